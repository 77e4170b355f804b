/*
 * Puts the customer, supplier and business-partner ledgers on the report frame, each built from a
 * report descriptor and a set of texts. Hooked wraps the descriptor so that every fill first calls
 * a shared hook, and so that the filter is the partner condition dialog. The window's constructor
 * body points that hook at the empty-state label. Print and preview are rerouted through a check
 * that refuses without a partner. The openers check the right, seed the conditions with today's
 * period or with a partner and period, and open the window.
 */
#include "ledgers/windows/PartnerLedger.h"

#include "base/Dialogs.h"
#include "print/PrtReport.h"
#include "print/ReportModel.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Permission.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QTableView>

namespace {

using THook = std::shared_ptr<std::function<void(bool)>>;

// The frame's build runs the fill; the hook lets the window show its message when there is no partner.
TReportDescriptor Hooked(TReportDescriptor report, const TLedgerWindowTexts &texts, const THook &hook)
{
    // The old fill is captured by value so the new one can run it after the hook. The hook is
    // shared because it starts as an empty function and gets its target only in the window's
    // constructor body.
    const auto fill = report.Fill;
    report.Fill = [fill, hook](TReportTable &table, const TReportContext &context) {
        // An empty hook is skipped, so a fill before the constructor body has set it shows no
        // message.
        if (*hook)
            (*hook)(context.Conditions.BpFrom.PKId <= 0);
        fill(table, context);
    };
    // With WholeCaption the caption is the report title followed by the company's legal name, as
    // BpTexts asks; otherwise it is the descriptor's DialogCaption, and MessageCaption is left as
    // it was.
    const QString caption = texts.WholeCaption ? QStringLiteral("%1 - %2").arg(report.Title, CompanyLegalName)
                                               : report.DialogCaption;
    if (texts.WholeCaption)
        report.MessageCaption = caption;
    const TfrmPartnerLedgerCondition::TNames names = texts.Names;
    report.EditConditions = [caption, names](TReportConditions &conditions) {
        return EditPartnerLedgerConditions(caption, names, conditions);
    };
    return report;
}

TLedgerWindowTexts CustomerTexts()
{
    return {QStringLiteral("매출처를 선택하세요."), QStringLiteral("선택된 매출처가 없습니다."),
            QStringLiteral("매출처원장(A)"), CustomerLedgerConditionNames()};
}

TLedgerWindowTexts SupplierTexts()
{
    return {QStringLiteral("매입처를 선택하세요."), QStringLiteral("선택된 매입처가 없습니다."),
            QStringLiteral("매입처원장"), SupplierLedgerConditionNames()};
}

TLedgerWindowTexts BpTexts()
{
    return {QStringLiteral("거래처를 선택하세요."),
            QStringLiteral("선택된 거래처가 없습니다."),
            QStringLiteral("거래처원장"),
            {QStringLiteral("TfrmBpLedgerCondition"), QStringLiteral("lblBp"), QStringLiteral("eBp"),
             QStringLiteral("btnFindBp"), QString()},
            true};
}

// Builds one-partner conditions on top of today's. The period is taken only when both dates are
// valid, so the openers that pass null dates keep today's period. Both ends of the partner range
// get the same record.
TReportConditions PartnerConditions(int partnerId, const QDate &from, const QDate &to)
{
    TReportConditions conditions = TodayConditions();
    if (from.isValid() && to.isValid()) {
        conditions.DateFrom = from;
        conditions.DateTo = to;
    }
    // An id without a partner row keeps the id: its rows (none, as a rule) are listed.
    conditions.BpFrom.PKId = partnerId;
    // Ids of zero or less are stored as they are and never loaded. The shared data module is used
    // when it exists, else a temporary one.
    if (partnerId > 0) {
        if (dmBLL)
            dmBLL->LoadBusiPart(conditions.BpFrom);
        else
            TdmBLL().LoadBusiPart(conditions.BpFrom);
    }
    conditions.BpTo = conditions.BpFrom;
    return conditions;
}

// Conditions are stored before Open, so the first build already runs on them.
template<typename Form> Form *Open(int code, const TReportConditions &conditions)
{
    if (PermissionDenied(code, false))
        return nullptr;
    auto *form = new Form;
    form->Conditions() = conditions;
    return form->Open() ? form : nullptr;
}

} // namespace

// The hook object is made here, before the base frame is built from the hooked descriptor, so the
// fill lambda and the constructor body share one function.
TfrmPartnerLedger::TfrmPartnerLedger(TReportDescriptor descriptor, const TLedgerWindowTexts &texts,
                                     QWidget *parent)
    : TfrmPartnerLedger(std::move(descriptor), texts, parent, std::make_shared<std::function<void(bool)>>())
{}

TfrmPartnerLedger::TfrmPartnerLedger(TReportDescriptor descriptor, const TLedgerWindowTexts &texts,
                                     QWidget *parent, const THook &emptyHook)
    : TfrmReport(Hooked(std::move(descriptor), texts, emptyHook), parent)
    , m_texts(texts)
{
    // The label is a sibling of the grid and is drawn over it. It uses the base colour as its
    // background and the dark colour for its text, and starts hidden.
    OnViewMsg = new QLabel(texts.NoPartner, DataView->parentWidget());
    OnViewMsg->setObjectName(QStringLiteral("OnViewMsg"));
    OnViewMsg->setAlignment(Qt::AlignCenter);
    OnViewMsg->setAutoFillBackground(true);
    QPalette palette = OnViewMsg->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Dark));
    OnViewMsg->setPalette(palette);
    OnViewMsg->hide();
    // The grid is laid out after the window's own resize: follow the grid itself.
    DataView->installEventFilter(this);
    *emptyHook = [this](bool empty) {
        OnViewMsg->setVisible(empty);
        // Only showing the label needs placing it and raising it above the grid; hiding needs
        // neither.
        if (empty) {
            FormResize();
            OnViewMsg->raise();
        }
    };

    // The frame's own slots are disconnected first; otherwise a click would run both the check and
    // the unguarded print.
    disconnect(actPrint, &QAction::triggered, this, &TfrmReport::actPrintExecute);
    disconnect(actPreview, &QAction::triggered, this, &TfrmReport::actPreviewExecute);
    connect(actPrint, &QAction::triggered, this, [this] { PrintChecked(false); });
    connect(actPreview, &QAction::triggered, this, [this] { PrintChecked(true); });
}

void TfrmPartnerLedger::PrintChecked(bool preview)
{
    // The check reads the window's current conditions, so a partner chosen in the filter dialog
    // counts.
    if (Conditions().BpFrom.PKId <= 0) {
        TDialogs::MessageBox(m_texts.Guard, m_texts.GuardCaption, TDialogs::Warning, TDialogs::Ok);
        return;
    }
    if (preview)
        actPreviewExecute();
    else
        actPrintExecute();
}

QString TfrmPartnerLedger::PrintSubject() const
{
    const TReportConditions &conditions = Conditions();
    return conditions.BpFrom.PKId > 0 ? conditions.BpFrom.ShortName : QString();
}

bool TfrmPartnerLedger::eventFilter(QObject *watched, QEvent *event)
{
    // The frame's answer is returned, so the grid still gets its resize and move events.
    if (watched == DataView && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        FormResize();
    return TfrmReport::eventFilter(watched, event);
}

void TfrmPartnerLedger::FormResize()
{
    // The label spans the grid less one pixel on each side and starts at the grid's vertical
    // middle. For example, a grid at left 0, top 40, 600 wide and 400 high gives a label at x 1, y
    // 240, 598 wide and its hint height plus 8 high.
    const QRect grid = DataView->geometry();
    const int height = OnViewMsg->sizeHint().height() + 8;
    OnViewMsg->setGeometry(grid.left() + 1, grid.top() + grid.height() / 2, grid.width() - 2, height);
}

TfrmCustomerLedger::TfrmCustomerLedger(QWidget *parent)
    : TfrmPartnerLedger(PartnerLedgerReport(TLedgerSide::Customer), CustomerTexts(), parent)
{}

TfrmSupplierLedger::TfrmSupplierLedger(QWidget *parent)
    : TfrmPartnerLedger(PartnerLedgerReport(TLedgerSide::Supplier), SupplierTexts(), parent)
{}

TfrmBpLedger::TfrmBpLedger(QWidget *parent)
    : TfrmPartnerLedger(BpLedgerReport(), BpTexts(), parent)
{
    // Every build hands the model a new table and announces its columns again; the switch then decides
    // the detail columns anew.
    connect(Data, &QAbstractItemModel::headerDataChanged, this, &TfrmBpLedger::ShowDetailColumns);
}

void TfrmBpLedger::showEvent(QShowEvent *event)
{
    // The stored layout is applied on the first show; the switch overrides it.
    TfrmPartnerLedger::showEvent(event);
    ShowDetailColumns();
}

void TfrmBpLedger::ShowDetailColumns()
{
    // Detail columns missing from this build's fields are skipped, as indexOf gives -1 for them.
    const bool detail = SwitchOn(QStringLiteral("ShowDetail"));
    const QStringList fields = Data->ColumnFields();
    for (const QString &field : BpLedgerDetailFields()) {
        const int column = fields.indexOf(field);
        if (column >= 0)
            DataView->setColumnHidden(column, !detail);
    }
}

TfrmCustomerLedger *ShowCustomerLedger()
{
    return Open<TfrmCustomerLedger>(CustomerLedgerCode, TodayConditions());
}

TfrmCustomerLedger *ShowCustomerLedgerForPartner(int partnerId)
{
    return Open<TfrmCustomerLedger>(CustomerLedgerCode, PartnerConditions(partnerId, QDate(), QDate()));
}

TfrmCustomerLedger *ShowCustomerLedgerForPartnerPeriod(int partnerId, const QDate &from, const QDate &to)
{
    return Open<TfrmCustomerLedger>(CustomerLedgerCode, PartnerConditions(partnerId, from, to));
}

TfrmSupplierLedger *ShowSupplierLedger()
{
    return Open<TfrmSupplierLedger>(SupplierLedgerCode, TodayConditions());
}

TfrmSupplierLedger *ShowSupplierLedgerForPartner(int partnerId)
{
    return Open<TfrmSupplierLedger>(SupplierLedgerCode, PartnerConditions(partnerId, QDate(), QDate()));
}

TfrmSupplierLedger *ShowSupplierLedgerForPartnerPeriod(int partnerId, const QDate &from, const QDate &to)
{
    return Open<TfrmSupplierLedger>(SupplierLedgerCode, PartnerConditions(partnerId, from, to));
}

TfrmBpLedger *ShowBpLedger()
{
    return Open<TfrmBpLedger>(BpLedgerCode, TodayConditions());
}
