/*
 * Drives the report window through its whole life against a small test company: a test descriptor
 * supplies columns, a counted SQL statement, subtotal levels, labels and a track field, and each
 * test builds or opens a window from it and checks the grid rows, alignments, column widths,
 * switches, stored layout, condition dialog, sorting, voucher tracking and preview. The ini file
 * is removed before every test, so a stored layout exists only when a test writes one under the
 * report's title. The shared statement counter shows which actions re-run the query and which only
 * lay out the rows already fetched.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "print/CustomPreview2.h"
#include "print/GridColumns.h"
#include "print/PrintPreview.h"
#include "print/ReportModel.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/VoucherOpeners.h"
#include "windows/ReportWindow.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include <memory>

using namespace Fixture;

namespace {

// Serves as the window title and as the ini section the stored layout is read from and written to.
const QString Title = QStringLiteral("시험보고서");

// Inserts one stock movement with item number 1 and a key built from date, transaction id and that
// item number, returning what the controller's insert returns.
int Movement(const QString &date, int transactId, int itemId, double in, double out, double value)
{
    TInventoryLine line;
    line.TransactDate = date;
    line.TransactId = transactId;
    line.ItemNo = 1;
    line.ItemId = itemId;
    line.QuantityIn = Currency::fromDouble(in);
    line.QuantityOut = Currency::fromDouble(out);
    line.StockValue = Currency::fromDouble(value);
    line.SKey = SKey(date, transactId, 1);
    return TInventoryController::Insert(line);
}

// A report over the stock movements, counting the statements it hands out.
struct TTestReport
{
    // Both are shared pointers so that every copy of the statement lambda, including the one held
    // by the form's own descriptor, bumps and reads the same counter and bad SQL the test holds.
    std::shared_ptr<int> Statements = std::make_shared<int>(0);
    std::shared_ptr<QString> BadSql = std::make_shared<QString>();

    // The descriptor is built fresh on each call, so a test may alter its copy without touching
    // other tests.
    TReportDescriptor Descriptor() const
    {
        TReportDescriptor report;
        report.FormClass = QStringLiteral("TfrmTestReport");
        report.Title = Title;
        report.FunctionCode = 10301;
        report.FormSerial = 2;
        // The fourth value is true for the five shown columns; TransactId starts hidden, which is
        // why the field menu's last action is unchecked until triggered.
        report.Columns = {{QStringLiteral("TransactDate"), QStringLiteral("일자"), 70, true},
                          {QStringLiteral("ItemName"), QStringLiteral("품목명"), 120, true},
                          {QStringLiteral("SubItemName"), QStringLiteral("규격"), 100, true},
                          {QStringLiteral("QuantityIn"), QStringLiteral("입고"), 60, true},
                          {QStringLiteral("Price"), QStringLiteral("금액"), 80, true},
                          {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 60, false}};
        // Captured by value as shared pointers, so the lambda outlives this temporary struct
        // without dangling.
        const auto statements = Statements;
        const auto bad = BadSql;
        report.Statement = [statements, bad](const TReportContext &context) -> TReportSql {
            ++*statements;
            // Any non-empty BadSql replaces the whole statement, letting the failure tests make
            // the next build fail.
            if (!bad->isEmpty())
                return {*bad};
            return {QStringLiteral(
                        "select a.transactid, a.transactdate, c.itemname, c.subitemname, a.quantityin, "
                        "a.stockvalue as price from inventorytrack a left join item c on "
                        "a.itemid=c.pkid where 1=1 ") +
                    MakeConditionSql(context.Conditions, {QStringLiteral("a.transactdate"),
                                                          QStringLiteral("c"), QString(), QString()}) +
                    QStringLiteral("order by a.transactdate, a.transactid")};
        };
        // Day totals come before month totals, which come before the running total, and that is
        // the order the subtotal rows appear in under each date; their labels go in the
        // SubItemName column.
        report.Subtotals.SummedFields = {QStringLiteral("Price"), QStringLiteral("QuantityIn")};
        report.Subtotals.MarkerField = QStringLiteral("SubItemName");
        report.Subtotals.Levels = {DayTotalLevel(QStringLiteral("TransactDate")),
                                   MonthTotalLevel(QStringLiteral("TransactDate")), RunningTotalLevel()};
        TReportLabel period;
        period.Caption = QStringLiteral("기간:");
        period.ObjectName = QStringLiteral("lblDate");
        // The period label feeds both the on-screen lblDate label and, as label 0, the print and
        // preview header lines.
        period.Text = &PeriodLabel;
        TReportLabel items;
        items.Caption = QStringLiteral("상품:");
        items.ObjectName = QStringLiteral("lblItem");
        // With no item chosen the item label falls back to the all-items text, which is what the
        // preview header shows in the condition test.
        items.Text = [](const TReportConditions &c) { return ItemLabel(c, QStringLiteral("(전체상품)")); };
        report.Labels = {period, items};
        // Printing carries only the period line; the preview adds the item line as well.
        report.PrintLines = {{QStringLiteral("기간: "), 0}};
        report.PreviewLines = {{QStringLiteral("기간: "), 0}, {QStringLiteral("상품: "), 1}};
        // The row's TransactId is handed to the voucher opener when tracking the source.
        report.TrackField = QStringLiteral("TransactId");
        return report;
    }
};

// Runs from 2024-01-01 to 2024-02-29, so all three fixture movements, on 01-31 and 02-01, fall
// inside it.
TReportConditions January()
{
    TReportConditions conditions;
    conditions.DateFrom = QDate(2024, 1, 1);
    conditions.DateTo = QDate(2024, 2, 29);
    return conditions;
}

// The grid as shown: the marker column's text on subtotal rows, the date on the others.
QStringList Shown(const TfrmReport &form)
{
    // Subtotal rows have an empty date, so each row is read as its date or, failing that, the
    // marker column's label, followed by the price; for example the first day subtotal reads as
    // its label plus 2,500.
    QStringList rows;
    const QAbstractItemModel *model = form.DataView->model();
    const int date = GridFieldIndex(model, QStringLiteral("TransactDate"));
    const int marker = GridFieldIndex(model, QStringLiteral("SubItemName"));
    const int price = GridFieldIndex(model, QStringLiteral("Price"));
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString first = model->index(r, date).data().toString();
        rows << (first.isEmpty() ? model->index(r, marker).data().toString() : first) + QLatin1Char(' ') +
                    model->index(r, price).data().toString();
    }
    return rows;
}

QString StoredValue(const QString &key)
{
    return TIniFile(CustomIniFile()).ReadString(Title, key, QStringLiteral("<none>"));
}

} // namespace

class TestReportWindow : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestCompany> m_company;
    int m_bolt = 0;
    int m_nut = 0;
    int m_voucher = 0;

private slots:
    void init()
    {
        // Removing the file first means no layout or switch stored by an earlier test reaches this
        // one.
        QFile::remove(CustomIniFile());
        // Whole-number amounts, which the expected strings such as "1,000" rely on; one test
        // changes this and resets it.
        AmountFPDigit = 0;
        m_company = std::make_unique<TTestCompany>();
        m_bolt = AddItem(QStringLiteral("A1"), QStringLiteral("볼트"));
        m_nut = AddItem(QStringLiteral("B1"), QStringLiteral("너트"));
        // Only m_voucher is a real voucher of kind 20; the movements for m_voucher + 1 and + 2 use
        // ids with no voucher behind them.
        m_voucher = AddVoucher(20, QStringLiteral("2024-01-31"), 0, Currency(1));
        // Prices of 1000 and 1500 on 01-31 and 240 on 02-01 give day and month totals of 2,500 and
        // 240 and a running total of 2,740.
        Movement(QStringLiteral("2024-01-31"), m_voucher, m_bolt, 10, 0, 1000);
        Movement(QStringLiteral("2024-01-31"), m_voucher + 1, m_nut, 5, 0, 1500);
        Movement(QStringLiteral("2024-02-01"), m_voucher + 2, m_bolt, 2, 0, 240);
    }
    void cleanup() { m_company.reset(); }

    void buildLaysOutRowsAndTotals()
    {
        TTestReport test;
        // QPointer keeps the form safe to test and delete even though the window may delete itself
        // on close.
        QPointer<TfrmReport> form = new TfrmReport(test.Descriptor());
        form->Conditions() = January();
        // Building without showing is enough to fill the grid; the window need not be visible.
        QVERIFY(form->BuildReport());
        QCOMPARE(Shown(*form),
                 (QStringList{"2024-01-31 1,000", "2024-01-31 1,500", "(일계: 2024-01-31) 2,500",
                              "(월계: 2024-01) 2,500", "2024-02-01 240", "(일계: 2024-02-01) 240",
                              "(월계: 2024-02) 240", "(누계) 2,740"}));
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("완료"));
        QVERIFY(form->DataView->isEnabled());
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("lblDate"))->text(),
                 QStringLiteral("2024-01-01  부터  2024-02-29  까지"));
        QCOMPARE(form->windowTitle(), Title + QStringLiteral(" - ") + CompanyLegalName);
        // Subtotal rows are drawn in the summary colours; report rows keep the grid's.
        QCOMPARE(form->DataView->model()->index(2, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
                 SummaryRowColor);
        // Row 2 is the first day subtotal, drawn in the summary colour, while row 0 is a report
        // row with no background role.
        QVERIFY(!form->DataView->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
        delete form;
    }

    // A column the program fills with its own label or figure is as wide as that text: the day totals'
    // labels in a narrow text column, amounts with two decimals in a narrow amount column.
    void filledColumnsFitTheirTexts_data()
    {
        // The number of amount decimals changes how wide the widest figure is, so the check runs
        // with 0 and with 2.
        QTest::addColumn<int>("decimals");
        QTest::newRow("whole amounts") << 0;
        QTest::newRow("two amount decimals") << 2;
    }

    void filledColumnsFitTheirTexts()
    {
        QFETCH(int, decimals);
        AmountFPDigit = decimals;
        // A large extra movement makes the running total 1000 + 1500 + 240 + 123456789.25 =
        // 123,459,529.25, wider than a 40-pixel column can hold.
        Movement(QStringLiteral("2024-02-01"), m_voucher + 3, m_nut, 1, 0, 123456789.25);
        TTestReport test;
        TReportDescriptor descriptor = test.Descriptor();
        // Columns 2 and 4 are SubItemName and Price in the descriptor's order; narrowing both
        // forces the window to widen them to fit.
        descriptor.Columns[2].Width = 40; // the marker column, under the day totals' labels
        descriptor.Columns[4].Width = 40; // the amounts
        QPointer<TfrmReport> form = new TfrmReport(descriptor);
        form->Conditions() = January();
        QVERIFY(form->BuildReport());
        // Showing the form puts the final column widths in place before they are measured.
        form->show();
        const QAbstractItemModel *model = form->DataView->model();
        const QFontMetrics metrics(form->DataView->font());
        QStringList checked;
        for (const char *field : {"SubItemName", "Price"}) {
            const int column = GridFieldIndex(model, QLatin1String(field));
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString text = model->index(r, column).data().toString();
                // Strictly less than the column width, with the offending text named in the
                // failure message.
                QVERIFY2(metrics.horizontalAdvance(text) < form->DataView->columnWidth(column),
                         qPrintable(text));
                checked << text;
            }
        }
        QVERIFY(checked.contains(QStringLiteral("(일계: 2024-02-01)")));
        // The running total of the amounts, the widest figure.
        QVERIFY(checked.contains(decimals == 2 ? QStringLiteral("123,459,529.25")
                                               : QStringLiteral("123,459,529")));
        // A column no program text needs keeps its width.
        QCOMPARE(form->DataView->columnWidth(GridFieldIndex(model, QStringLiteral("ItemName"))), 120);
        delete form;
        // Reset so the global setting does not leak; init also resets it before the next test.
        AmountFPDigit = 0;
    }

    void alignments()
    {
        TTestReport test;
        TReportDescriptor descriptor = test.Descriptor();
        // Given in lower case, yet SubItemName cells come out centred, so the field match ignores
        // case.
        descriptor.CentredFields = {QStringLiteral("subitemname")};
        auto *form = new TfrmReport(descriptor);
        const QAbstractItemModel *model = form->DataView->model();
        const auto header = [model](const QString &field) {
            return Qt::Alignment(
                       model->headerData(GridFieldIndex(model, field), Qt::Horizontal, Qt::TextAlignmentRole)
                           .toInt()) &
                   Qt::AlignHorizontal_Mask;
        };
        // Before the first build no field is known to be a number.
        QCOMPARE(header(QStringLiteral("Price")), Qt::AlignLeft);
        // Before this build Price is left-aligned in the header; only the fetched data shows it is
        // numeric and turns it right-aligned.
        form->Conditions() = January();
        QVERIFY(form->BuildReport());
        QCOMPARE(header(QStringLiteral("Price")), Qt::AlignRight);
        QCOMPARE(header(QStringLiteral("ItemName")), Qt::AlignLeft);
        const auto cell = [model](const QString &field) {
            return Qt::Alignment(
                       model->index(0, GridFieldIndex(model, field)).data(Qt::TextAlignmentRole).toInt()) &
                   Qt::AlignHorizontal_Mask;
        };
        // Cell alignment is read from row 0, a report row: numbers right, the centred field
        // centred, the date left.
        QCOMPARE(cell(QStringLiteral("QuantityIn")), Qt::AlignRight);
        QCOMPARE(cell(QStringLiteral("SubItemName")), Qt::AlignHCenter);
        QCOMPARE(cell(QStringLiteral("TransactDate")), Qt::AlignLeft);
        delete form;
    }

    void switchesLayOutTheRowsInMemoryAgain()
    {
        TTestReport test;
        auto *form = new TfrmReport(test.Descriptor());
        form->Conditions() = January();
        QVERIFY(form->BuildReport());
        const QStringList all = Shown(*form);
        // One build has run the statement exactly once; the later asserts check no switch adds to
        // this.
        QCOMPARE(*test.Statements, 1);
        // Rows that vanish from the books meanwhile stay: the switches never run the query.
        ExecQuery(QStringLiteral("delete from inventorytrack"));
        QAction *month = form->SwitchAction(QStringLiteral("ShowMonthTotal"));
        month->trigger();
        // The month total switch starts checked, so one trigger turns it off and drops both month
        // subtotal rows.
        QVERIFY(!month->isChecked());
        QCOMPARE(Shown(*form),
                 (QStringList{"2024-01-31 1,000", "2024-01-31 1,500", "(일계: 2024-01-31) 2,500",
                              "2024-02-01 240", "(일계: 2024-02-01) 240", "(누계) 2,740"}));
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("완료"));
        month->trigger();
        // Turning the switch back on restores exactly the rows of the first build.
        QCOMPARE(Shown(*form), all);
        form->SwitchAction(QStringLiteral("ShowDateTotal"))->trigger();
        // Two triggers of the day total switch leave it as it was, and the rows must match again.
        form->SwitchAction(QStringLiteral("ShowDateTotal"))->trigger();
        QCOMPARE(Shown(*form), all);
        QCOMPARE(*test.Statements, 1);
        delete form;
    }

    // The stored switches are in force from the first build, so menu and rows agree.
    void storedSwitchesGovernTheFirstBuild()
    {
        {
            // The inner block closes the ini writer before the form reads the file; FormSerial 2
            // matches the descriptor, so the stored switch is honoured.
            TIniFile ini(CustomIniFile());
            ini.WriteInteger(Title, QStringLiteral("FormSerial"), 2);
            ini.WriteBool(Title, QStringLiteral("ShowDateTotal"), false);
        }
        TTestReport test;
        QPointer<TfrmReport> form = new TfrmReport(test.Descriptor());
        form->Conditions() = January();
        // Open builds and shows the window in one step, failing only when the build fails.
        QVERIFY(form->Open());
        QVERIFY(form->isVisible());
        QVERIFY(!form->SwitchAction(QStringLiteral("ShowDateTotal"))->isChecked());
        // With day totals stored off, the first build already lacks every day subtotal row and the
        // menu agrees.
        QVERIFY(!Shown(*form).join(QLatin1Char('|')).contains(QStringLiteral("(일계")));
        QVERIFY(Shown(*form).contains(QStringLiteral("(월계: 2024-01) 2,500")));
        form->close();
        // Closing schedules the window's own deletion; flushing deferred deletes lets the QPointer
        // prove it happened.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form.isNull());
        // The switch's state is written back on close as 0.
        QCOMPARE(StoredValue(QStringLiteral("ShowDateTotal")), QStringLiteral("0"));
    }

    // A window built before it is shown takes the stored switches with its layout, rows included.
    void showingABuiltWindowAppliesTheStoredSwitches()
    {
        {
            TIniFile ini(CustomIniFile());
            ini.WriteInteger(Title, QStringLiteral("FormSerial"), 2);
            ini.WriteBool(Title, QStringLiteral("ShowDateTotal"), false);
        }
        TTestReport test;
        auto *form = new TfrmReport(test.Descriptor());
        form->Conditions() = January();
        QVERIFY(form->BuildReport());
        // Built but not yet shown, the window still shows day totals because the stored switches
        // are not yet applied.
        QVERIFY(Shown(*form).join(QLatin1Char('|')).contains(QStringLiteral("(일계")));
        form->show();
        QVERIFY(!form->SwitchAction(QStringLiteral("ShowDateTotal"))->isChecked());
        // Showing applies the stored switch and lays the rows out again from memory, which the
        // unchanged statement count confirms.
        QVERIFY(!Shown(*form).join(QLatin1Char('|')).contains(QStringLiteral("(일계")));
        QCOMPARE(*test.Statements, 1);
        form->close();
    }

    void layoutVersion_data()
    {
        // The stored FormSerial is compared with the descriptor's 2: equal keeps the stored
        // layout, lower or absent discards it.
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same version keeps the layout") << 2 << true;
        QTest::newRow("older version resets it") << 1 << false;
        QTest::newRow("no version resets it") << 0 << false;
    }

    void layoutVersion()
    {
        QFETCH(int, stored);
        QFETCH(bool, kept);
        {
            TIniFile ini(CustomIniFile());
            // A stored value of 0 writes no FormSerial key at all, covering the missing-version
            // case.
            if (stored > 0)
                ini.WriteInteger(Title, QStringLiteral("FormSerial"), stored);
            ini.WriteInteger(Title, QStringLiteral("Width"), 777);
            ini.WriteBool(Title, QStringLiteral("ShowMonthTotal"), false);
            // Item0 and Item0Caption move Price to the first column under a new caption; Item4
            // places TransactDate elsewhere.
            ini.WriteString(Title, QStringLiteral("Item0"), QStringLiteral("Price"));
            ini.WriteString(Title, QStringLiteral("Item0Caption"), QStringLiteral("돈"));
            ini.WriteString(Title, QStringLiteral("Item4"), QStringLiteral("TransactDate"));
        }
        TTestReport test;
        auto *form = new TfrmReport(test.Descriptor());
        form->Conditions() = January();
        QVERIFY(form->Open());
        const QList<TGridColumn> columns = GridColumns(form->DataView);
        // Each stored setting either applies or gives way to the descriptor's defaults, all
        // together by version.
        QCOMPARE(form->width() == 777, kept);
        QCOMPARE(form->SwitchAction(QStringLiteral("ShowMonthTotal"))->isChecked(), !kept);
        QCOMPARE(Shown(*form).join(QLatin1Char('|')).contains(QStringLiteral("(월계")), !kept);
        QCOMPARE(columns.first().FieldName, kept ? QStringLiteral("Price") : QStringLiteral("TransactDate"));
        QCOMPARE(columns.first().Title, kept ? QStringLiteral("돈") : QStringLiteral("일자"));
        // In every case the current version is written back, so the next open keeps whatever is
        // stored then.
        QCOMPARE(StoredValue(QStringLiteral("FormSerial")), QStringLiteral("2"));
        form->close();
    }

    void closingStoresTheLayout()
    {
        TTestReport test;
        auto *form = new TfrmReport(test.Descriptor());
        form->Conditions() = January();
        QVERIFY(form->Open());
        QHeaderView *header = form->DataView->horizontalHeader();
        // Moves logical column 1, ItemName, to the front, making the visual order ItemName,
        // TransactDate, SubItemName, QuantityIn and so on.
        header->moveSection(header->visualIndex(1), 0);
        // Section 3 is QuantityIn, which stays at visual position 3 after the move, so its width
        // is stored as Item3Width.
        header->resizeSection(3, 91);
        // Fills the field menu with one action per report column in the grid's visual order, so
        // ItemName comes first and the hidden TransactId last.
        form->N2Click();
        QCOMPARE(form->mnuFields->actions().size(), 6);
        QCOMPARE(form->mnuFields->actions().at(0)->text(), QStringLiteral("품목명"));
        QVERIFY(!form->mnuFields->actions().at(5)->isChecked());
        form->mnuFields->actions().at(5)->trigger(); // shows "전표번호"
        // Turns the running total off so its stored value becomes 0, while the untouched day total
        // switch is stored as 1.
        form->SwitchAction(QStringLiteral("ShowTotal"))->trigger();
        form->close();
        // Items are stored by visual position, not by the descriptor's order.
        QCOMPARE(StoredValue(QStringLiteral("Item0")), QStringLiteral("ItemName"));
        QCOMPARE(StoredValue(QStringLiteral("Item1")), QStringLiteral("TransactDate"));
        QCOMPARE(StoredValue(QStringLiteral("Item3Width")), QStringLiteral("91"));
        QCOMPARE(StoredValue(QStringLiteral("Item5")), QStringLiteral("TransactId"));
        QCOMPARE(StoredValue(QStringLiteral("Item5Visible")), QStringLiteral("1"));
        // Only the report's columns are stored, not every field of its statement.
        QCOMPARE(StoredValue(QStringLiteral("Item6")), QStringLiteral("<none>"));
        QCOMPARE(StoredValue(QStringLiteral("ShowTotal")), QStringLiteral("0"));
        QCOMPARE(StoredValue(QStringLiteral("ShowDateTotal")), QStringLiteral("1"));
    }

    void conditionDialogRoundTrip()
    {
        TTestReport test;
        TReportDescriptor descriptor = test.Descriptor();
        auto answer = std::make_shared<bool>(true);
        // Always moves the dates to 2024-02-01, then answers whatever the test has set, so a
        // refused dialog can be told from an accepted one.
        descriptor.EditConditions = [answer](TReportConditions &conditions) {
            conditions.DateFrom = QDate(2024, 2, 1);
            conditions.DateTo = QDate(2024, 2, 1);
            return *answer;
        };
        auto *form = new TfrmReport(descriptor);
        form->Conditions() = January();
        QVERIFY(form->BuildReport());
        *answer = false;
        // Refused: neither the query nor the form's conditions change, even though the dialog
        // altered its own conditions.
        form->actChangeCondition->trigger();
        QCOMPARE(*test.Statements, 1);
        QCOMPARE(form->Conditions().DateFrom, QDate(2024, 1, 1));
        *answer = true;
        // Accepted: the statement runs again with the February-only period, leaving just the 240
        // movement and its subtotals.
        form->actChangeCondition->trigger();
        QCOMPARE(*test.Statements, 2);
        QCOMPARE(Shown(*form), (QStringList{"2024-02-01 240", "(일계: 2024-02-01) 240", "(월계: 2024-02) 240",
                                            "(누계) 240"}));
        // False gives the print header lines and true the preview's, matching PrintLines and
        // PreviewLines in the descriptor.
        QCOMPARE(form->HeaderLines(false),
                 QStringList{QStringLiteral("기간: 2024-02-01  부터  2024-02-01  까지")});
        QCOMPARE(form->HeaderLines(true),
                 (QStringList{QStringLiteral("기간: 2024-02-01  부터  2024-02-01  까지"),
                              QStringLiteral("상품: (전체상품)")}));
        // Refresh re-runs the statement with the current conditions.
        form->actRefresh->trigger();
        QCOMPARE(*test.Statements, 3);
        delete form;
    }

    // A failing statement shows its error and leaves an empty grid, never the rows of an earlier build.
    void aFailingBuildShowsNoRows()
    {
        // Records each message the window asks for instead of showing a dialog, so the tests can
        // count and inspect them.
        TScriptedResponder responder;
        TTestReport test;
        auto *form = new TfrmReport(test.Descriptor());
        form->Conditions() = January();
        QVERIFY(form->BuildReport());
        QVERIFY(form->DataView->model()->rowCount() > 0);
        *test.BadSql = QStringLiteral("select * from no_such_table");
        QVERIFY(!form->BuildReport());
        // The failed build clears the grid rather than keeping the rows of the build before it.
        QCOMPARE(form->DataView->model()->rowCount(), 0);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().icon, TDialogs::Critical);
        QVERIFY(responder.Asked.first().text.contains(QStringLiteral("no_such_table")));
        // The failure path still restores the status text, the grid's enabled state and the
        // cursor.
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("완료"));
        QVERIFY(form->DataView->isEnabled());
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        delete form;
    }

    void aFailingFirstBuildOpensNoWindow()
    {
        TScriptedResponder responder;
        TTestReport test;
        *test.BadSql = QStringLiteral("select nonsense(");
        QPointer<TfrmReport> form = new TfrmReport(test.Descriptor());
        // Open reports the failure after one error message, and the window deletes itself instead
        // of showing.
        QVERIFY(!form->Open());
        QCOMPARE(responder.Asked.size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form.isNull());
    }

    void titleClicksAreRefused()
    {
        TScriptedResponder responder;
        TTestReport test;
        auto *form = new TfrmReport(test.Descriptor());
        form->Conditions() = January();
        QVERIFY(form->BuildReport());
        // The header's signal is emitted directly; a report without a sort clause answers with an
        // information message and runs no query.
        form->DataView->horizontalHeader()->sectionClicked(1);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text,
                 QStringLiteral("이 보고서에서는 정렬기능을 사용할 수 없습니다."));
        QCOMPARE(responder.Asked.first().caption, Title);
        QCOMPARE(responder.Asked.first().icon, TDialogs::Information);
        QCOMPARE(*test.Statements, 1);
        delete form;
    }

    void titleClicksSortWhereTheReportAllows()
    {
        TTestReport test;
        TReportDescriptor descriptor = test.Descriptor();
        auto orders = std::make_shared<QStringList>();
        // Only Price has an order clause; any other field yields an empty string.
        descriptor.SortClause = [](const QString &field, bool ascending) {
            return field.compare(QLatin1String("Price"), Qt::CaseInsensitive) == 0
                       ? QStringLiteral("order by price ") + (ascending ? QString() : QStringLiteral("desc"))
                       : QString();
        };
        const auto statement = descriptor.Statement;
        // Wraps the original statement to record the sort field and direction each build is given.
        descriptor.Statement = [orders, statement](const TReportContext &context) {
            orders->append(context.SortField +
                           (context.SortAscending ? QStringLiteral("+") : QStringLiteral("-")));
            return statement(context);
        };
        auto *form = new TfrmReport(descriptor);
        form->Conditions() = January();
        QVERIFY(form->BuildReport());
        const int price = GridFieldIndex(form->DataView->model(), QStringLiteral("Price"));
        form->DataView->horizontalHeader()->sectionClicked(price);
        form->DataView->horizontalHeader()->sectionClicked(price);
        // A field without an order clause still becomes the sort field, in the database's order.
        form->DataView->horizontalHeader()->sectionClicked(0);
        // The first build has no sort field and sorts ascending; clicking Price twice goes
        // ascending then descending; column 0 gives TransactDate ascending with no clause.
        QCOMPARE(*orders, (QStringList{"+", "Price+", "Price-", "TransactDate+"}));
        delete form;
    }

    void trackingOpensTheVoucherOfTheRow()
    {
        QList<int> opened;
        TVoucherOpener opener;
        opener.OpenVoucher = [&opened](int id) { opened << id; };
        // Kind 20 matches the voucher added in init, so tracking can reach it through this opener.
        RegisterVoucherOpener(20, opener);
        TTestReport test;
        auto *form = new TfrmReport(test.Descriptor());
        form->Conditions() = January();
        QVERIFY(form->BuildReport());
        QVERIFY(form->actTrackSource->isEnabled());
        // Row 0 is the 01-31 movement whose TransactId is m_voucher.
        form->DataView->setCurrentIndex(form->DataView->model()->index(0, 0));
        form->actTrackSource->trigger();
        QCOMPARE(opened, QList<int>{m_voucher});
        // A subtotal row names no voucher.
        form->DataView->setCurrentIndex(form->DataView->model()->index(2, 0));
        form->actTrackSource->trigger();
        // A row whose id names no voucher opens nothing either.
        form->DataView->setCurrentIndex(form->DataView->model()->index(1, 0));
        form->actTrackSource->trigger();
        QCOMPARE(opened, QList<int>{m_voucher});
        // Unregistered so the opener, which captures a local list by reference, does not outlive
        // this test.
        UnregisterVoucherOpener(20);
        delete form;
    }

    void previewOfAnEmptyReport_data()
    {
        // Chooses whether the descriptor asks the window to say so when there is nothing to show.
        QTest::addColumn<bool>("says");
        QTest::newRow("through the grid printout: nothing") << false;
        QTest::newRow("through the report's own preview: a message") << true;
    }

    void previewOfAnEmptyReport()
    {
        QFETCH(bool, says);
        TScriptedResponder responder;
        TTestReport test;
        TReportDescriptor descriptor = test.Descriptor();
        descriptor.PreviewSaysWhenEmpty = says;
        auto *form = new TfrmReport(descriptor);
        TReportConditions none;
        // A single day before every fixture movement, so the build succeeds with no rows.
        none.DateFrom = none.DateTo = QDate(2023, 1, 1);
        form->Conditions() = none;
        QVERIFY(form->BuildReport());
        QCOMPARE(form->DataView->model()->rowCount(), 0);
        form->actPreview->trigger();
        form->actPrint->trigger();
        // Both actions run, yet when the flag is set only one message appears between them, and
        // none when it is clear.
        QCOMPARE(responder.Asked.size(), says ? 1 : 0);
        if (says)
            QCOMPARE(responder.Asked.first().text, QStringLiteral("인쇄할 데이터가 없습니다."));
        delete form;
    }

    void previewShowsTheReportPages()
    {
        TTestReport test;
        auto *form = new TfrmReport(test.Descriptor());
        form->Conditions() = January();
        QVERIFY(form->BuildReport());
        QString caption;
        int pages = 0;
        // The preview runs modally, so a timer polls every 20 ms until the modal preview has laid
        // out its pages, records them, and closes it to let the trigger return.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *preview = qobject_cast<TfrmCustomPreview2 *>(QApplication::activeModalWidget());
            if (!preview || preview->PrintPreview->TotalPages() == 0)
                return;
            caption = preview->windowTitle();
            pages = preview->PrintPreview->TotalPages();
            preview->btnClose->click();
        });
        poll.start();
        form->actPreview->trigger();
        poll.stop();
        // Three report rows and their five subtotal rows fit on a single page.
        QCOMPARE(caption, Title + QStringLiteral(" - 미리보기"));
        QCOMPARE(pages, 1);
        delete form;
    }
};

QB_TEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
