/*
 * Sets up the quote list "견적현황" as a report window and adds quote actions to it. QuoteListReport
 * describes the columns, the statement builder, the header labels and the condition dialog, and
 * TfrmReport builds the result into Data and shows it in DataView. Each action reads the current
 * row's quote number through CurrentQuoteNo and calls the matching quote routine. It rebuilds the
 * report where the list may have changed, and after an edit GoToQuote selects the same quote
 * again. ShowQuoteDetail checks the right before it opens the window.
 */
#include "vouchers/windows/QuoteDetail.h"

#include "print/ReportModel.h"
#include "services/Permission.h"
#include "vouchers/services/Quotes.h"
#include "vouchers/windows/QuoteCondition.h"
#include "vouchers/windows/QuoteEditor.h"
#include "vouchers/windows/QuotePreview.h"
#include "vouchers/windows/SaleEditor.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>

namespace {

// The same function code serves the report descriptor and the permission check in ShowQuoteDetail.
constexpr int QuoteListCode = 210102;
const QString Title = QStringLiteral("견적현황");

TReportDescriptor QuoteListReport()
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmQuoteDetail");
    report.Title = Title;
    report.DialogCaption = Title;
    report.FunctionCode = QuoteListCode;
    report.HelpContext = 190102;
    report.DefaultWidth = 640;
    report.DefaultHeight = 480;
    // The number and the date are widened to show whole in the installed face.
    report.Columns = {
        {QStringLiteral("quoteno"), QStringLiteral("견적번호"), 84, true},
        {QStringLiteral("entered"), QStringLiteral("견적일자"), 80, true},
        {QStringLiteral("customeralias"), QStringLiteral("거래처코드"), 64, true},
        {QStringLiteral("customername"), QStringLiteral("거래처명"), 96, true},
        {QStringLiteral("quotevalidity"), QStringLiteral("유효일"), 128, true},
        {QStringLiteral("paycondition"), QStringLiteral("결제조건"), 128, true},
        {QStringLiteral("deliverydate"), QStringLiteral("납기일"), 128, true},
        {QStringLiteral("deliveryplace"), QStringLiteral("납기장소"), 128, true},
        {QStringLiteral("quotecondition"), QStringLiteral("견적조건"), 128, true},
        {QStringLiteral("supplyprice"), QStringLiteral("공급가액"), 96, true},
        {QStringLiteral("tax"), QStringLiteral("세액"), 96, true},
        {QStringLiteral("amount"), QStringLiteral("합계금액"), 96, true},
    };
    // The statement is produced again from the current conditions on every build, so a changed
    // period or customer range takes effect on the next build.
    report.Statement = [](const TReportContext &context) -> TReportSql {
        return {QuoteListStatement(context.Conditions)};
    };
    // These amount fields are shown as whole numbers.
    report.WholeNumberFields = {QStringLiteral("supplyprice"), QStringLiteral("tax"),
                                QStringLiteral("price")};
    // Each label has a caption, a widget name, a starting text and a function that makes its text
    // from the conditions. The customer label gets "(전체업체)" both as its starting text and as the
    // fallback PartnerLabel is given.
    report.Labels = {
        {QStringLiteral("조회기간:"), QStringLiteral("lblDate"), QString(),
         [](const TReportConditions &conditions) { return PeriodLabel(conditions); }},
        {QStringLiteral("거래처:"), QStringLiteral("lblCustomer"), QStringLiteral("(전체업체)"),
         [](const TReportConditions &conditions) {
             return PartnerLabel(conditions, QStringLiteral("(전체업체)"));
         }},
    };
    // Print lines refer to the labels by index: 0 is the period and 1 is the customer. The preview
    // uses the same pair.
    report.PrintLines = {{QStringLiteral("조회기간: "), 0}, {QStringLiteral("거래처: "), 1}};
    report.PreviewLines = report.PrintLines;
    // The report frame calls this to change the conditions. A false return leaves them untouched,
    // because EditQuoteConditions writes back only on OK.
    report.EditConditions = [](TReportConditions &conditions) {
        return EditQuoteConditions(Title, conditions);
    };
    return report;
}

// Looks for a top-level menu whose caption matches exactly. It returns nullptr when none does, and
// the constructor then just skips adding actions to that menu.
QMenu *MenuTitled(QMenuBar *bar, const QString &title)
{
    for (QAction *action : bar->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

} // namespace

TfrmQuoteDetail::TfrmQuoteDetail(QWidget *parent)
    : TfrmReport(QuoteListReport(), parent)
{
    // Actions are parented to the window and named after the members that hold them.
    const auto make = [this](const QString &name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *action = new QAction(style()->standardIcon(icon), caption, this);
        action->setObjectName(name);
        return action;
    };
    actNewQuote = make(QStringLiteral("actNewQuote"), QStringLiteral("새 견적 추가"), QStyle::SP_FileIcon);
    actEditQuote =
        make(QStringLiteral("actEditQuote"), QStringLiteral("수정"), QStyle::SP_FileDialogDetailedView);
    actDeleteQuote = make(QStringLiteral("actDeleteQuote"), QStringLiteral("삭제"), QStyle::SP_TrashIcon);
    actPrintQuote =
        make(QStringLiteral("actPrintQuote"), QStringLiteral("견적인쇄"), QStyle::SP_DialogSaveButton);
    actSale = make(QStringLiteral("actSale"), QStringLiteral("매출처리"), QStyle::SP_ArrowRight);
    connect(actNewQuote, &QAction::triggered, this, &TfrmQuoteDetail::actNewQuoteExecute);
    connect(actEditQuote, &QAction::triggered, this, &TfrmQuoteDetail::actEditQuoteExecute);
    connect(actDeleteQuote, &QAction::triggered, this, &TfrmQuoteDetail::actDeleteQuoteExecute);
    connect(actPrintQuote, &QAction::triggered, this, &TfrmQuoteDetail::actPrintQuoteExecute);
    connect(actSale, &QAction::triggered, this, &TfrmQuoteDetail::actSaleExecute);

    // The list prints through its preview and tracks nothing but its own quotes.
    actPrint->setVisible(false);
    // Both actions stay in place but are hidden, so their menu and toolbar entries disappear.
    actTrackSource->setVisible(false);
    ToolBar1->addAction(actNewQuote);
    ToolBar1->addAction(actEditQuote);
    ToolBar1->addAction(actDeleteQuote);
    ToolBar1->addSeparator();
    ToolBar1->addAction(actPrintQuote);
    ToolBar1->addAction(actSale);
    // Gives every tool button a pointing-hand cursor, the inherited ones included. widgetForAction
    // returns null for separators, which are skipped.
    for (QAction *action : ToolBar1->actions()) {
        if (QWidget *button = ToolBar1->widgetForAction(action))
            button->setCursor(Qt::PointingHandCursor);
    }
    if (QMenu *edit = MenuTitled(menuBar(), QStringLiteral("편집"))) {
        edit->addSeparator();
        edit->addAction(actNewQuote);
        edit->addAction(actEditQuote);
        edit->addAction(actDeleteQuote);
        edit->addSeparator();
        edit->addAction(actSale);
    }
    if (QMenu *file = MenuTitled(menuBar(), QStringLiteral("파일"))) {
        // The quote print entry goes just before the printer-setup entry of the file menu.
        QAction *before = actPrinterSetup;
        file->insertAction(before, actPrintQuote);
    }
    // Double-clicking any cell edits that row's quote, the same as Enter in the filter below.
    connect(DataView, &QTableView::doubleClicked, this, [this] { actEditQuoteExecute(); });
    DataView->installEventFilter(this);
}

QString TfrmQuoteDetail::CurrentQuoteNo() const
{
    if (Data->rowCount() == 0)
        return {};
    const QModelIndex current = DataView->currentIndex();
    // With no current index the first row is used. TableRow turns the view row into a row of
    // Data's table, and a negative result is treated as no quote.
    const int row = Data->TableRow(current.isValid() ? current.row() : 0);
    if (row < 0)
        return {};
    const TReportTable &table = Data->Table();
    return table.Text(row, table.FieldIndex(QStringLiteral("quoteno")));
}

void TfrmQuoteDetail::GoToQuote(const QString &quoteNo)
{
    if (Data->rowCount() == 0)
        return;
    // Uses the first column that is not hidden, so the current cell lands on a shown cell. If
    // every column before the last is hidden, the last one is used.
    int column = 0;
    while (column < Data->columnCount() - 1 && DataView->isColumnHidden(column))
        ++column;
    const TReportTable &table = Data->Table();
    const int field = table.FieldIndex(QStringLiteral("quoteno"));
    // Defaults to row 0, so a quote that is no longer listed leaves the first row current.
    int found = 0;
    for (int row = 0; row < Data->rowCount(); ++row) {
        const int tableRow = Data->TableRow(row);
        if (tableRow >= 0 && table.Text(tableRow, field) == quoteNo) {
            found = row;
            break;
        }
    }
    DataView->setCurrentIndex(Data->index(found, column));
    DataView->scrollTo(Data->index(found, column));
}

void TfrmQuoteDetail::actNewQuoteExecute()
{
    NewQuote();
    // The list is rebuilt whatever NewQuote returned.
    BuildReport();
}

void TfrmQuoteDetail::actEditQuoteExecute()
{
    const QString quoteNo = CurrentQuoteNo();
    if (quoteNo.isEmpty())
        return;
    EditQuote(quoteNo);
    // The list is rebuilt whatever EditQuote returned. The same quote is then found again by its
    // number, because the rebuilt rows may differ.
    BuildReport();
    GoToQuote(quoteNo);
}

void TfrmQuoteDetail::actDeleteQuoteExecute()
{
    const QString quoteNo = CurrentQuoteNo();
    if (quoteNo.isEmpty())
        return;
    // Rebuilds only when the delete went through. A refused right, a declined question or a
    // database error leaves the list as it is.
    if (DeleteQuote(quoteNo))
        BuildReport();
}

void TfrmQuoteDetail::actPrintQuoteExecute()
{
    const QString quoteNo = CurrentQuoteNo();
    if (!quoteNo.isEmpty())
        ShowQuotePreview(quoteNo);
}

void TfrmQuoteDetail::actSaleExecute()
{
    const QString quoteNo = CurrentQuoteNo();
    if (!quoteNo.isEmpty())
        NewSaleVoucherFromQuote(quoteNo);
}

bool TfrmQuoteDetail::eventFilter(QObject *watched, QEvent *event)
{
    // Key shortcuts on the list: Insert adds, Delete deletes, and Return or Enter edits. Other
    // keys and other widgets go on to the report frame's filter.
    if (watched == DataView && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Insert:
            actNewQuoteExecute();
            return true;
        case Qt::Key_Delete:
            actDeleteQuoteExecute();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            actEditQuoteExecute();
            return true;
        default:
            break;
        }
    }
    return TfrmReport::eventFilter(watched, event);
}

TfrmQuoteDetail *ShowQuoteDetail()
{
    if (PermissionDenied(QuoteListCode, false))
        return nullptr;
    auto *form = new TfrmQuoteDetail;
    // Open builds and shows the report. The window is returned only when Open succeeds.
    return form->Open() ? form : nullptr;
}
