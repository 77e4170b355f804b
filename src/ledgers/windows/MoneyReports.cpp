/*
 * Turns the service-layer descriptors into the three money report windows and adds the functions
 * that open them. Each window's descriptor gets an EditConditions closure that runs the matching
 * filter dialog. That closure works on state held by shared_ptr together with the window, so
 * Bankbook() and Range() and the dialog edit the same record. The statement window also wraps
 * Fill, so that before every fill a callback installed by the window updates its "choose an
 * account" overlay. The openers check a permission, seed the conditions, and return the window
 * only if its first Open succeeds.
 */
#include "ledgers/windows/MoneyReports.h"

#include "ledgers/windows/MoneyConditions.h"
#include "services/BLL.h"
#include "services/Permission.h"

#include <QEvent>
#include <QLabel>
#include <QTableView>

namespace {

// Uses the global business-data object when one exists, otherwise a temporary TdmBLL for this one
// load.
void LoadBankbook(TBankbookRecord &bankbook)
{
    // An id without a row keeps the id with empty names.
    if (dmBLL)
        dmBLL->LoadBankbook(bankbook);
    else
        TdmBLL().LoadBankbook(bankbook);
}

TReportDescriptor CashReport()
{
    TReportDescriptor report = CashTrackReport();
    const QString caption = report.DialogCaption;
    // The caption is captured by value, so the closure stays valid after the local descriptor is
    // gone.
    report.EditConditions = [caption](TReportConditions &conditions) {
        return EditCashTrackConditions(caption, conditions);
    };
    return report;
}

// When this runs, building holds an empty function. The window fills it in only after TfrmReport
// has been constructed, which is why the wrapped Fill tests it before calling.
TReportDescriptor BankbookReport(const std::shared_ptr<TBankbookRecord> &bankbook,
                                 const std::shared_ptr<std::function<void()>> &building)
{
    TReportDescriptor report = BankbookTrackReport(bankbook);
    const QString caption = report.DialogCaption;
    report.EditConditions = [caption, bankbook](TReportConditions &conditions) {
        return EditBankbookTrackConditions(caption, conditions, *bankbook);
    };
    // The original Fill is copied out first, so the replacement can call it after the overlay
    // update.
    const auto fill = report.Fill;
    report.Fill = [fill, building](TReportTable &table, const TReportContext &context) {
        if (*building)
            (*building)();
        fill(table, context);
    };
    return report;
}

TReportDescriptor SummaryReport(const std::shared_ptr<TBankbookRange> &range)
{
    TReportDescriptor report = BankbookSummaryReport(range);
    const QString caption = report.DialogCaption;
    report.EditConditions = [caption, range](TReportConditions &conditions) {
        return EditBankbookSummaryConditions(caption, conditions, *range);
    };
    // The total row names no account: the statement opens without one.
    report.Track = [](const TReportTable &table, int row) {
        // A negative row, the total row, gives id 0. The statement then opens with no account and
        // shows its message, because id 0 skips the load.
        const qint64 id = row >= 0 ? table.Integer(row, table.FieldIndex(QStringLiteral("bankbookid"))) : 0;
        ShowBankbookTrackForBankbook(int(id));
    };
    return report;
}

template<typename Form> Form *Open(Form *form)
{
    // The form is returned only when its Open reports success; otherwise the caller gets nullptr.
    return form->Open() ? form : nullptr;
}

} // namespace

TfrmCashTrack::TfrmCashTrack(QWidget *parent)
    : TfrmReport(CashReport(), parent)
{}

// Each window gets its own fresh record and callback holder, shared only with its own descriptor.
TfrmBankbookTrack::TfrmBankbookTrack(QWidget *parent)
    : TfrmBankbookTrack(std::make_shared<TBankbookRecord>(), std::make_shared<std::function<void()>>(),
                        parent)
{}

TfrmBankbookTrack::TfrmBankbookTrack(std::shared_ptr<TBankbookRecord> bankbook,
                                     std::shared_ptr<std::function<void()>> building, QWidget *parent)
    : TfrmReport(BankbookReport(bankbook, building), parent)
    , m_bankbook(std::move(bankbook))
{
    // The overlay is a child of the grid, so it draws over the grid's area.
    OnViewMsg = new QLabel(QStringLiteral("은행계좌를 선택하세요."), DataView);
    OnViewMsg->setObjectName(QStringLiteral("OnViewMsg"));
    OnViewMsg->setAlignment(Qt::AlignCenter);
    OnViewMsg->setAutoFillBackground(true);
    // The grid's base colour is used as the label background so the overlay hides the rows behind
    // it. The text is grey.
    QPalette palette = OnViewMsg->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, Qt::gray);
    OnViewMsg->setPalette(palette);
    OnViewMsg->setVisible(m_bankbook->PKId <= 0);
    *building = [this] {
        OnViewMsg->setVisible(m_bankbook->PKId <= 0);
        PlaceMessage();
    };
    DataView->installEventFilter(this);
    PlaceMessage();
}

void TfrmBankbookTrack::PlaceMessage()
{
    const QRect area = DataView->rect();
    // Centred vertically with a 1-pixel inset on each side. A 400x300 grid gives a 398x24 label at
    // y = 150, and qMax keeps a very narrow grid from giving a negative width.
    OnViewMsg->setGeometry(1, area.height() / 2, qMax(0, area.width() - 2), 24);
}

bool TfrmBankbookTrack::eventFilter(QObject *watched, QEvent *event)
{
    // Resize and Show both re-place the overlay, so it follows the grid's size.
    if (watched == DataView && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        PlaceMessage();
    return TfrmReport::eventFilter(watched, event);
}

TfrmBankbookSummary::TfrmBankbookSummary(QWidget *parent)
    : TfrmBankbookSummary(std::make_shared<TBankbookRange>(), parent)
{}

TfrmBankbookSummary::TfrmBankbookSummary(std::shared_ptr<TBankbookRange> range, QWidget *parent)
    : TfrmReport(SummaryReport(range), parent)
    , m_range(std::move(range))
{}

TfrmCashTrack *ShowCashTrack()
{
    return ShowCashTrackForPeriod(QDate::currentDate(), QDate::currentDate());
}

TfrmCashTrack *ShowCashTrackForPeriod(const QDate &from, const QDate &to)
{
    if (PermissionDenied(CashTrackCode, false))
        return nullptr;
    auto *form = new TfrmCashTrack;
    // Today's defaults first, then only the period is overridden.
    form->Conditions() = TodayConditions();
    form->Conditions().DateFrom = from;
    form->Conditions().DateTo = to;
    return Open(form);
}

TfrmBankbookTrack *ShowBankbookTrack()
{
    if (PermissionDenied(BankbookTrackCode, false))
        return nullptr;
    auto *form = new TfrmBankbookTrack;
    form->Conditions() = TodayConditions();
    return Open(form);
}

TfrmBankbookTrack *ShowBankbookTrackForBankbook(int bankbookId)
{
    if (PermissionDenied(BankbookTrackCode, false))
        return nullptr;
    auto *form = new TfrmBankbookTrack;
    form->Conditions() = TodayConditions();
    // The period runs from one month before today up to today, the end date that the defaults
    // leave in place.
    form->Conditions().DateFrom = QDate::currentDate().addMonths(-1);
    form->Bankbook().PKId = bankbookId;
    // A non-positive id is stored but not loaded, so the window opens on its "choose an account"
    // message.
    if (bankbookId > 0)
        LoadBankbook(form->Bankbook());
    return Open(form);
}

TfrmBankbookSummary *ShowBankbookSummary()
{
    return ShowBankbookSummaryForBankbook(0);
}

TfrmBankbookSummary *ShowBankbookSummaryForBankbook(int bankbookId)
{
    if (PermissionDenied(BankbookSummaryCode, false))
        return nullptr;
    auto *form = new TfrmBankbookSummary;
    form->Conditions() = TodayConditions();
    // A positive id makes the range a single account; otherwise the range stays as the default
    // record.
    if (bankbookId > 0) {
        form->Range().From.PKId = bankbookId;
        LoadBankbook(form->Range().From);
        form->Range().To = form->Range().From;
    }
    return Open(form);
}
