/*
 * Builds the tax invoice summary and register windows on the report frame, and the summary's own
 * filter dialog. The summary window and its condition editor share one TTaxBillChoice through a
 * shared_ptr: Summary captures it in the EditConditions closure, which loads the dialog from the
 * current conditions and that choice and writes the dates and the choice back only when the dialog
 * is accepted. The register gets its dialog from WithSalesDialog with a fixed layout instead.
 * ShowTaxBillSummary and ShowTaxBillDetail open either window through OpenReport, starting from
 * today's conditions.
 */
#include "salesreports/windows/TaxBillReports.h"

#include "base/Dialogs.h"
#include "masters/windows/ConditionParts.h"
#include "salesreports/windows/SalesCondition.h"
#include "salesreports/windows/SalesReportWindows.h"
#include "services/Common.h"
#include "windows/DatePicker.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>

namespace {

// Wraps the service's summary descriptor with a condition editor. The closure copies the caption
// and holds its own reference to the choice, so the choice outlives this call and stays the same
// object the window keeps in m_choice.
TReportDescriptor Summary(const std::shared_ptr<TTaxBillChoice> &choice)
{
    TReportDescriptor report = TaxBillSummaryReport(choice);
    const QString caption = report.DialogCaption;
    report.EditConditions = [choice, caption](TReportConditions &conditions) {
        TfrmTaxBillSummaryCondition dialog(QApplication::activeWindow());
        dialog.setWindowTitle(caption);
        dialog.SetValues(conditions.DateFrom, conditions.DateTo, *choice);
        // On a refused dialog nothing is written back, so both the conditions and the shared
        // choice keep their previous values.
        if (!RunConditionDialog(dialog, caption))
            return false;
        conditions.DateFrom = dialog.DateFrom();
        conditions.DateTo = dialog.DateTo();
        *choice = dialog.Choice();
        return true;
    };
    return report;
}

// The register has no dialog class of its own; its conditions are edited through the common sales
// condition dialog built from this layout.
TReportDescriptor Register()
{
    const TSalesConditionLayout layout{QStringLiteral("TfrmTaxbillDetailCondition"),
                                       320,
                                       QStringLiteral("Customer"),
                                       CustomerFilter,
                                       true,
                                       false,
                                       false};
    return WithSalesDialog(TaxBillDetailReport(), layout);
}

} // namespace

TfrmTaxBillSummary::TfrmTaxBillSummary(QWidget *parent)
    : TfrmTaxBillSummary(std::make_shared<TTaxBillChoice>(), parent)
{}

// Base classes are initialised before members, so Summary still receives the pointer before the
// move into m_choice empties the parameter. Both therefore point at one choice, and Choice()
// returns what the dialog last accepted.
TfrmTaxBillSummary::TfrmTaxBillSummary(std::shared_ptr<TTaxBillChoice> choice, QWidget *parent)
    : TfrmReport(Summary(choice), parent)
    , m_choice(std::move(choice))
{
    // The window's caption carries the title with its blank; the layout section does not.
    setWindowTitle(QStringLiteral("%1 - %2").arg(QStringLiteral("세금계산서 합계표"), CompanyLegalName));
    // This summary has no "보고서추적" at all, nor the separator before it.
    const QList<QAction *> tools = ToolBar1->actions();
    const qsizetype track = tools.indexOf(actTrackSource);
    // track > 0 covers both a missing action, where indexOf gives -1, and an action in first
    // place, which has no separator before it.
    if (track > 0 && tools.at(track - 1)->isSeparator())
        tools.at(track - 1)->setVisible(false);
    actTrackSource->setVisible(false);
}

TfrmTaxBillDetail::TfrmTaxBillDetail(QWidget *parent)
    : TfrmReport(Register(), parent)
{}

TfrmTaxBillSummaryCondition::TfrmTaxBillSummaryCondition(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TfrmTaxBillSummaryCondition"));
    QTabWidget *pages = nullptr;
    QWidget *page = MakeConditionPage(this, pages, 284, 240);

    // Each caption sits 16 above its control: the tops 4, 72 and 116 pair with the controls at 20,
    // 88 and 132.
    const auto label = [page](const QString &text, int top) {
        auto *l = new QLabel(text, page);
        l->setGeometry(8, top, 240, 16);
    };
    label(QStringLiteral("검색기간"), 4);
    eDateFrom = new TDatePicker(QDate::currentDate(), page);
    eDateFrom->setObjectName(QStringLiteral("eDateFrom"));
    eDateFrom->setGeometry(8, 20, 240, 20);
    eDateTo = new TDatePicker(QDate::currentDate(), page);
    eDateTo->setObjectName(QStringLiteral("eDateTo"));
    eDateTo->setGeometry(8, 44, 240, 20);
    label(QStringLiteral("검색구분"), 72);
    eTaxBillType = new QComboBox(page);
    eTaxBillType->setObjectName(QStringLiteral("eTaxBillType"));
    eTaxBillType->setGeometry(8, 88, 240, 22);
    eTaxBillType->addItems(TaxBillTypeTexts());
    label(QStringLiteral("세액처리"), 116);
    eTaxTypeGroup = new QComboBox(page);
    eTaxTypeGroup->setObjectName(QStringLiteral("eTaxTypeGroup"));
    eTaxTypeGroup->setGeometry(8, 132, 240, 22);
    eTaxTypeGroup->addItems(TaxTypeGroupTexts());

    Button1 = new QPushButton(QStringLiteral("확인"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Both buttons are right-aligned in the 284-wide dialog with an 8 margin. Button2 sits at
    // 284-8-75 = 201, and Button1 one 75-wide button plus a 6 gap further left, at 284-8-150-6 =
    // 120.
    Button1->setGeometry(284 - 8 - 2 * 75 - 6, 208, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("취소"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(284 - 8 - 75, 208, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Each control gets the filter, and so does the line edit inside it where there is one, so the
    // keys are caught wherever focus actually lands.
    for (QWidget *control :
         std::initializer_list<QWidget *>{eDateFrom, eDateTo, eTaxBillType, eTaxTypeGroup}) {
        control->installEventFilter(this);
        if (auto *inner = control->findChild<QLineEdit *>())
            inner->installEventFilter(this);
    }
    // Centres the dialog on the primary screen's available area. Without a primary screen it stays
    // where Qt places it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmTaxBillSummaryCondition::SetValues(const QDate &from, const QDate &to, const TTaxBillChoice &choice)
{
    eDateFrom->setDate(from);
    eDateTo->setDate(to);
    // Indexes are clamped to 0..2, so a stored 5 shows index 2 and a negative value shows index 0.
    eTaxBillType->setCurrentIndex(qBound(0, choice.TaxBillType, 2));
    eTaxTypeGroup->setCurrentIndex(qBound(0, choice.TaxTypeGroup, 2));
}

QDate TfrmTaxBillSummaryCondition::DateFrom() const
{
    return eDateFrom->date();
}

QDate TfrmTaxBillSummaryCondition::DateTo() const
{
    return eDateTo->date();
}

TTaxBillChoice TfrmTaxBillSummaryCondition::Choice() const
{
    // Returns the raw combo indexes in the same order SetValues reads them, so a round trip keeps
    // the choice.
    return {eTaxBillType->currentIndex(), eTaxTypeGroup->currentIndex()};
}

bool TfrmTaxBillSummaryCondition::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Inside the filtered controls, Return and Enter step focus forward and are swallowed. The
        // default 확인 button therefore fires only when focus is on an unfiltered widget.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Escape) {
            // Escape cancels from any filtered control, the same as 취소.
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TfrmTaxBillSummary *ShowTaxBillSummary()
{
    // Both openers start from TodayConditions; the summary's choice starts from a
    // default-constructed TTaxBillChoice.
    return OpenReport<TfrmTaxBillSummary>(TaxBillSummaryCode, TodayConditions());
}

TfrmTaxBillDetail *ShowTaxBillDetail()
{
    return OpenReport<TfrmTaxBillDetail>(TaxBillDetailCode, TodayConditions());
}
