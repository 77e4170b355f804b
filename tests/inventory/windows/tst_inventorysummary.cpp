/*
 * Tests the inventory summary window against a small costing fixture. MakeBooks records items and
 * movements through Move. Build opens the window on a period and display filter and builds its
 * report. Each test reads the grid back through Rows as '|'-joined field values, checked against
 * figures traced by hand from the fixture, so a change in costing, filtering or totals shows up as
 * a changed string. Further tests drive title-click sorting, the total switch, tracking into the
 * in/out statement, the condition dialog, the record opener, and the grid, printout, text and
 * workbook output of values too large for double arithmetic.
 */
#include "../StockReportBooks.h"
#include "ReportTestCase.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "Workbook.h"
#include "base/IniFile.h"
#include "inventory/services/InventoryOpeners.h"
#include "inventory/services/InventorySummary.h"
#include "inventory/windows/InventoryCondition.h"
#include "inventory/windows/InventorySummary.h"
#include "inventory/windows/InventoryTrack.h"
#include "print/FormLayout.h"
#include "services/BLL.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <memory>

using namespace Fixture;
using namespace StockBooks;

namespace {

// The items of the costing fixture: bolts bought before and during March and sold in March, nuts
// bought and sold in February, washers never moved, pins sold without stock.
struct TBooks
{
    // Item ids returned by AddItem; they stay zero until MakeBooks fills them.
    int Bolt = 0;
    int Nut = 0;
    int Washer = 0;
    int Pin = 0;
};

// A receipt at its value, or an issue valued by the costing as the background queue would.
void Move(int itemId, const QString &date, double in, double out, double receiptValue = 0, int state = 0)
{
    // Receipts take voucher kind 20 and issues kind 10; the returned voucher is used both in the
    // costing call and in the stored movement.
    const int voucher = Voucher(in != 0 ? 20 : 10, date, 0);
    Currency value = Currency::fromDouble(receiptValue);
    if (out != 0) {
        value = TdmBLL().CalcLineStockValue(itemId, voucher, QDate::fromString(date, Qt::ISODate), 1,
                                            Currency::fromDouble(in), Currency::fromDouble(out),
                                            SKey(date, voucher, 1));
    }
    // A state above zero stores a zero value; the pending-cost test uses state 1 and expects the
    // grid to show the pending marker in place of a figure. The in-flag also picks both text
    // labels.
    AddMove({date, voucher, itemId, in, out, state > 0 ? 0 : value.toDouble(), in != 0 ? "매입" : "매출",
             in != 0 ? "매입" : "매출", 0, 0, 0, state});
}

TBooks MakeBooks()
{
    TBooks books;
    books.Bolt = AddItem(QStringLiteral("A1"), QStringLiteral("볼트"));
    books.Nut = AddItem(QStringLiteral("B1"), QStringLiteral("너트"));
    books.Washer = AddItem(QStringLiteral("C1"), QStringLiteral("와셔"));
    books.Pin = AddItem(QStringLiteral("D1"), QStringLiteral("핀"));
    // The third argument shows up as the optimalstock field: 10 for the bolts, 3 for the washers,
    // 0 for the rest.
    SetItemKeys(books.Bolt, QStringLiteral("M8"), QString(), 10);
    SetItemKeys(books.Washer, QString(), QString(), 3);
    // The pin is only ever issued, so its costing falls back on this purchase price: 2 at 30 gives
    // the -60 stock value in March.
    ExecQuery(QStringLiteral("update item set purchaseprice=30 where pkid=%1").arg(books.Pin));
    // 100 each. Together with the March lot of 5 at 600 (120 each), the 7 left after the issue are
    // worth 2 at 100 plus 5 at 120, that is 800.
    Move(books.Bolt, QStringLiteral("2024-02-10"), 10, 0, 1000);
    Move(books.Bolt, QStringLiteral("2024-03-01"), 5, 0, 600);
    Move(books.Bolt, QStringLiteral("2024-03-10"), 0, 8); // first in, first out: 8 at 100
    // Dated after March, so it must not reach any March figure.
    Move(books.Bolt, QStringLiteral("2024-04-05"), 10, 0, 1300);
    // Nuts are fully received and issued in February: they end March with no stock but have moved,
    // unlike the washers.
    Move(books.Nut, QStringLiteral("2024-02-01"), 4, 0, 200);
    Move(books.Nut, QStringLiteral("2024-02-20"), 0, 4);
    Move(books.Pin, QStringLiteral("2024-03-05"), 0, 2); // no receipt: the purchase price
    return books;
}

// The period every test starts from; the February bolt receipt falls before it and makes the
// opening stock of 10.
const TReportConditions March = Period(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
// Fields read for each row, in the order of the '|'-joined strings expected below; an empty field,
// such as the total row's alias, stays an empty slot.
const QStringList Fields = {"Alias", "SubItemName", "q0", "qin", "qout", "q1", "p1", "optimalstock"};

} // namespace

class TestInventorySummary : public TReportTestCase
{
    Q_OBJECT
private:
    // Returns nullptr when BuildReport fails, so every caller checks the result with QVERIFY
    // before reading the grid.
    std::unique_ptr<TfrmInventorySummary> Build(const TReportConditions &conditions, int filter = 0)
    {
        auto form = std::make_unique<TfrmInventorySummary>();
        // Conditions and filter are set before BuildReport, which reads them.
        form->Conditions() = conditions;
        form->SetDisplayFilter(filter);
        if (!form->BuildReport())
            return nullptr;
        return form;
    }

protected:
    void SetUp() override
    {
        TReportTestCase::SetUp();
        // Set after the base setup so that the expected stock values, traced under this setting,
        // do not depend on an earlier test.
        StockValuation = 0;
    }

private slots:
    // An item that never moved is listed only when every item is; a movement on the first day of the
    // period counts as a receipt of the period.
    void displayFilters_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("expected");
        // Bolts: 10 opening, 5 received on the first day, 8 issued, 7 left worth 800. Total row:
        // 10, 5, 10 out (8 bolts and 2 pins), 5 left, 740 = 800 - 60, and no optimal stock.
        QTest::newRow("0 every item")
            << 0
            << QStringList{"A1|M8|10|5|8|7|800|10", "B1||0|0|0|0|0|0", "C1||0|0|0|0|0|3",
                           "D1||0|0|2|-2|-60|0", "|(누계)|10|5|10|5|740|"};
        // Nuts have no stock but moved in February; the washers have none either but never moved,
        // so only the nuts pass. The total row sums just the rows shown.
        QTest::newRow("1 without stock") << 1 << QStringList{"B1||0|0|0|0|0|0", "|(누계)|0|0|0|0|0|"};
        // Stock below zero is stock too.
        QTest::newRow("2 with stock")
            << 2 << QStringList{"A1|M8|10|5|8|7|800|10", "D1||0|0|2|-2|-60|0", "|(누계)|10|5|10|5|740|"};
        // The bolts and pins moved in March; the nuts moved only in February.
        QTest::newRow("3 moved in the period")
            << 3 << QStringList{"A1|M8|10|5|8|7|800|10", "D1||0|0|2|-2|-60|0", "|(누계)|10|5|10|5|740|"};
        // Bolts at 7 are below 10 and pins at -2 below 0; the washers, at 0 below 3, are left out
        // because they never moved.
        QTest::newRow("4 below the optimal stock")
            << 4 << QStringList{"A1|M8|10|5|8|7|800|10", "D1||0|0|2|-2|-60|0", "|(누계)|10|5|10|5|740|"};
    }
    void displayFilters()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, expected);
        MakeBooks();
        const auto form = Build(March, filter);
        QVERIFY(form);
        QCOMPARE(Rows(*form, Fields), expected);
        // The label names the chosen filter, in the order SummaryTypeTexts lists them.
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("lblSummaryType"))->text(),
                 SummaryTypeTexts().at(filter));
        // No stock and no optimal stock: not below it.
        if (filter == 0)
            QVERIFY(!FontColor(*form, 1, QStringLiteral("q1")).isValid());
    }

    void belowOptimalStockAndPendingCostAreRed()
    {
        const TBooks books = MakeBooks();
        // An issue with state 1 stores no value, leaving the nut's cost pending: its stock goes to
        // -1 and its value shows the pending marker.
        Move(books.Nut, QStringLiteral("2024-03-20"), 0, 1, 0, 1);
        const auto form = Build(March);
        QVERIFY(form);
        // The total value 740 adds only the bolts' 800 and the pins' -60; the total quantity is 7
        // - 1 + 0 - 2 = 4.
        QCOMPARE(Rows(*form, {"Alias", "q1", "p1"}),
                 (QStringList{"A1|7|800", "B1|-1|(계산중)", "C1|0|0", "D1|-2|-60", "|4|740"}));
        QCOMPARE(FontColor(*form, 0, QStringLiteral("q1")), QColor(Qt::red)); // 7 below 10
        // A negative value, such as the pins' -60, is not coloured; only the pending value is.
        QVERIFY(!FontColor(*form, 3, QStringLiteral("p1")).isValid());
        QCOMPARE(FontColor(*form, 1, QStringLiteral("q1")), QColor(Qt::red)); // -1 below 0
        QCOMPARE(FontColor(*form, 1, QStringLiteral("p1")), QColor(Qt::red));
        QVERIFY(!FontColor(*form, 0, QStringLiteral("p1")).isValid());
        QCOMPARE(FontColor(*form, 2, QStringLiteral("q1")), QColor(Qt::red)); // 0 below 3
        // The total row keeps its own summary colour.
        QCOMPARE(FontColor(*form, 4, QStringLiteral("p1")), SummaryFontColor);
    }

    // The first click on a title sorts ascending, the next descending, another title ascending again;
    // items without movements have no sums and come first.
    void titleClicksSort()
    {
        MakeBooks();
        const auto form = Build(March);
        QVERIFY(form);
        // Columns are looked up by field name, so the test does not depend on column order.
        const int q1 = GridFieldIndex(form->DataView->model(), QStringLiteral("q1"));
        const int name = GridFieldIndex(form->DataView->model(), QStringLiteral("ItemName"));
        QHeaderView *header = form->DataView->horizontalHeader();
        // No sort indicator before the first click.
        QVERIFY(!header->isSortIndicatorShown());
        // Joins the aliases of the rows in grid order; trimming drops the space left by the total
        // row's empty alias.
        const auto aliases = [&form] {
            QStringList shown;
            for (const QString &row : Rows(*form, {"Alias"}))
                shown << row;
            return shown.join(QLatin1Char(' ')).trimmed();
        };
        form->DataViewTitleBtnClick(q1);
        // The washers have no sum and come first, then pins -2, nuts 0, bolts 7.
        QCOMPARE(aliases(), QStringLiteral("C1 D1 B1 A1"));
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), q1);
        // Up while ascending.
        QCOMPARE(DrawnSortMark(header, q1), QStyleOptionHeader::SortUp);
        form->DataViewTitleBtnClick(q1);
        // Reversed, with the washers now last.
        QCOMPARE(aliases(), QStringLiteral("A1 B1 D1 C1"));
        QCOMPARE(DrawnSortMark(header, q1), QStyleOptionHeader::SortDown);
        form->DataViewTitleBtnClick(name);
        // Another column sorts ascending, here by item name, whatever the previous direction was.
        QCOMPARE(aliases(), QStringLiteral("B1 A1 C1 D1"));
        QCOMPARE(header->sortIndicatorSection(), name);
        QCOMPARE(DrawnSortMark(header, name), QStyleOptionHeader::SortUp);
    }

    // The item range works on the item table itself, quotes and all.
    void itemRange()
    {
        const TBooks books = MakeBooks();
        // The doubled quote in SQL stores a single quote in the pin's name, which the range
        // condition must carry through.
        ExecQuery(QStringLiteral("update item set itemname='핀''s' where pkid=%1").arg(books.Pin));
        TReportConditions conditions = March;
        // The range runs from the washers to the pins.
        conditions.ItemFrom.PKId = books.Washer;
        conditions.ItemFrom.Alias = QStringLiteral("C1");
        conditions.ItemFrom.ItemName = QStringLiteral("와셔");
        conditions.ItemTo.PKId = books.Pin;
        conditions.ItemTo.Alias = QStringLiteral("D1");
        conditions.ItemTo.ItemName = QStringLiteral("핀's");
        const auto all = Build(conditions);
        QVERIFY(all);
        // Only the two items in range and the total; the washers never moved, so with filter 3
        // only the pins remain.
        QCOMPARE(Rows(*all, {"Alias"}), (QStringList{"C1", "D1", ""}));
        const auto moved = Build(conditions, 3);
        QVERIFY(moved);
        QCOMPARE(Rows(*moved, {"Alias"}), (QStringList{"D1", ""}));
    }

    // An item's stock value of twelve whole digits and four decimals (two purchases of 3 at
    // 33,333,333,333.3333, kept as typed with "처리안함") and the total of several such keep their last
    // decimal in the grid, the printout and both exports: summed as doubles, this total would read ...2204
    // and show .220.
    void largeFiguresKeepTheirLastDecimal()
    {
        // With these settings the grid shows three decimals, while stored values keep four.
        AmountFraction = 2;
        AmountFPDigit = 3;
        const int gold = AddItem(QStringLiteral("A1"), QStringLiteral("금괴"));
        // Two receipts of 3, each valued 99,999,999,999.9999, so the gold's stock value is
        // 199,999,999,999.9998.
        for (const QString &date : {QStringLiteral("2024-03-05"), QStringLiteral("2024-03-06")})
            AddMove({date, Voucher(20, date, 0), gold, 3, 0, 99999999999.9999, QStringLiteral("매입"),
                     QStringLiteral("매입"), 33333333333.3333, 99999999999.9999});
        const double values[] = {83514369515.4292, 32065358286.0822, 86918517238.9249, 80752301725.7029,
                                 11066895984.0815};
        for (int i = 0; i < 5; ++i) {
            // Aliases B1 to F1, each with one receipt of 1 at the values above.
            const int item =
                AddItem(QStringLiteral("%1%2").arg(QChar(u'B' + i)).arg(1), QStringLiteral("은괴"));
            AddMove({QStringLiteral("2024-03-07"), Voucher(20, QStringLiteral("2024-03-07"), 0), item, 1, 0,
                     values[i], QStringLiteral("매입"), QStringLiteral("매입"), values[i], values[i]});
        }
        const auto form = Build(March);
        QVERIFY(form);
        QCOMPARE(Rows(*form, {"Alias", "q1", "p1"}),
                 (QStringList{"A1|6.000|200,000,000,000.000", "B1|1.000|83,514,369,515.429",
                              "C1|1.000|32,065,358,286.082", "D1|1.000|86,918,517,238.925",
                              "E1|1.000|80,752,301,725.703", "F1|1.000|11,066,895,984.082",
                              "|11.000|494,317,442,750.221"}));
        const QAbstractItemModel *model = form->DataView->model();
        const int p1 = GridFieldIndex(model, QStringLiteral("p1"));
        // Raw values count ten-thousandths: 199,999,999,999.9998 is 1999999999999998, and the
        // total 494,317,442,750.2205 is 4943174427502205, which rounds to .221 at three decimals.
        QCOMPARE(model->index(0, p1).data(Qt::EditRole).value<Currency>(),
                 Currency::fromRaw(1999999999999998));
        QCOMPARE(model->index(6, p1).data(Qt::EditRole).value<Currency>(),
                 Currency::fromRaw(4943174427502205));

        // The printout shows the rounded three-decimal figures.
        const QString printed = PrintedText(*form, CompanyFolder() + QStringLiteral("/재고.pdf"));
        QVERIFY2(printed.contains(QStringLiteral("200,000,000,000.000")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("494,317,442,750.221")), qPrintable(printed));

        // The text export keeps all four decimals, between tabs.
        const QString text = ExportedText(*form, CompanyFolder(), QStringLiteral("재고.txt"));
        QVERIFY2(text.contains(QStringLiteral("\t199999999999.9998\t")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\t494317442750.2205\t")), qPrintable(text));

        TScriptedResponder responder;
        const QString workbook = CompanyFolder() + QStringLiteral("/재고.xlsx");
        // Answers the save dialog that N5 opens with the workbook path.
        responder.Queue(TDialogs::Ok, workbook);
        form->N5->trigger();
        const QMap<QString, TCell> cells = ReadSheet(workbook);
        // The stock value is the ninth column; the item rows and the total under the titles.
        QCOMPARE(cells.value(QStringLiteral("I1")).Value, QStringLiteral("재고금액(원가)"));
        // Stored as a number, not text, with all four decimals; I8 is the total, below the six
        // item rows that start at I2.
        QVERIFY(!cells.value(QStringLiteral("I2")).IsText);
        QCOMPARE(cells.value(QStringLiteral("I2")).Value, QStringLiteral("199999999999.9998"));
        QCOMPARE(cells.value(QStringLiteral("I8")).Value, QStringLiteral("494317442750.2205"));
    }

    void totalSwitchKeepsTheRows()
    {
        MakeBooks();
        const auto form = Build(March);
        QVERIFY(form);
        // The summary offers a total switch but no date-total switch.
        QAction *total = form->SwitchAction(QStringLiteral("ShowTotal"));
        QVERIFY(total);
        QVERIFY(!form->SwitchAction(QStringLiteral("ShowDateTotal")));
        // The first trigger hides the total row, leaving the four items; the second brings it back
        // as a fifth row.
        total->trigger();
        QCOMPARE(Rows(*form, {"Alias"}), (QStringList{"A1", "B1", "C1", "D1"}));
        total->trigger();
        QCOMPARE(Rows(*form, {"Alias"}).size(), 5);
    }

    // "보고서추적": the in/out statement of the row's item for the same period; the total row opens it
    // for every item.
    void trackingOpensTheStatement()
    {
        const TBooks books = MakeBooks();
        const auto form = Build(March);
        QVERIFY(form);
        const QAbstractItemModel *model = form->DataView->model();
        // Row 0 is the bolts; column 1 is just a cell in that row.
        form->DataView->setCurrentIndex(model->index(0, 1));
        form->actTrackSource->trigger();
        QCOMPARE(ShownWindows<TfrmInventoryTrack>().size(), 1);
        TfrmInventoryTrack *statement = ShownWindows<TfrmInventoryTrack>().first();
        QCOMPARE(statement->Conditions().ItemFrom.PKId, books.Bolt);
        QCOMPARE(statement->Conditions().ItemTo.ItemName, QStringLiteral("볼트"));
        QCOMPARE(statement->Conditions().DateFrom, QDate(2024, 3, 1));
        QCOMPARE(statement->Conditions().DateTo, QDate(2024, 3, 31));
        // The bolt's two movements of March, their two days, the month and the running total.
        QCOMPARE(statement->DataView->model()->rowCount(), 6);
        // Closing and flushing deferred deletions leaves no statement window behind, so the next
        // count of one is the new window.
        statement->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Row 4 is the total row; its statement has no item bound, PKId 0.
        form->DataView->setCurrentIndex(model->index(4, 1));
        form->actTrackSource->trigger();
        QCOMPARE(ShownWindows<TfrmInventoryTrack>().size(), 1);
        statement = ShownWindows<TfrmInventoryTrack>().first();
        QCOMPARE(statement->Conditions().ItemFrom.PKId, 0);
        QCOMPARE(statement->Conditions().DateFrom, QDate(2024, 3, 1));
        statement->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The dialog shows the period, the items and the display filter only; OK takes the filter back.
    void conditionDialog()
    {
        MakeBooks();
        const auto form = Build(March, 1);
        QVERIFY(form);
        bool looked = false;
        // Runs when the dialog opens. It checks which condition fields are hidden and that the
        // dialog starts from the form's filter 1 and period, then changes the filter and period
        // before OK.
        TDialogDriver<TfrmInventoryCondition> driver([&looked](TfrmInventoryCondition &dialog) {
            looked = true;
            QCOMPARE(dialog.windowTitle(), QStringLiteral("재고현황"));
            QVERIFY(dialog.eInChargeFrom->isHidden());
            QVERIFY(dialog.eBpFrom->isHidden());
            QVERIFY(!dialog.eSummaryType->isHidden());
            QVERIFY(!dialog.lblSummaryType->isHidden());
            QCOMPARE(dialog.eSummaryType->currentIndex(), 1);
            QCOMPARE(dialog.DateFrom, QDate(2024, 3, 1));
            dialog.eSummaryType->setCurrentIndex(3);
            dialog.DateTo = QDate(2024, 2, 29);
            dialog.DateFrom = QDate(2024, 2, 1);
        });
        form->actChangeCondition->trigger();
        QVERIFY(looked);
        QCOMPARE(driver.Asked.size(), 1);
        QCOMPARE(driver.Asked.first().caption, QStringLiteral("재고현황"));
        // OK copied the filter and period back and rebuilt the report, as the header lines and
        // rows show.
        QCOMPARE(form->DisplayFilter(), 3);
        QCOMPARE(form->Conditions().DateFrom, QDate(2024, 2, 1));
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("lblDate"))->text(),
                 QStringLiteral("2024-02-01 부터 2024-02-29 까지"));
        // HeaderLines(false) gives the period, item range and filter lines.
        QCOMPARE(form->HeaderLines(false),
                 (QStringList{"날짜: 2024-02-01 부터 2024-02-29 까지", "조회상품: (전체상품)",
                              "상품표시: 재고에 변동이 있는 상품만 표시"}));
        // Moved in February: the bolts and the nuts.
        QCOMPARE(Rows(*form, {"Alias", "qin", "qout"}), (QStringList{"A1|10|0", "B1|4|4", "|14|4"}));
    }

    void openers()
    {
        const TBooks books = MakeBooks();
        // Registers the openers so OpenFunctionForRecord can find the summary by its function
        // code.
        RegisterInventoryOpeners();
        QVERIFY(OpenFunctionForRecord(InventorySummaryCode, books.Nut));
        TfrmInventorySummary *form = nullptr;
        // The opened window is looked up among the visible top-level widgets.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<TfrmInventorySummary *>(widget); found && found->isVisible())
                form = found;
        }
        QVERIFY(form);
        QCOMPARE(form->objectName(), QStringLiteral("TfrmInventorySummary"));
        QCOMPARE(form->Conditions().ItemFrom.PKId, books.Nut);
        QCOMPARE(form->Conditions().ItemTo.PKId, books.Nut);
        // Opened for a record, the summary covers that one item from today; the nuts are still
        // listed, with the total, though they did not move in this period.
        QCOMPARE(form->Conditions().DateFrom, QDate::currentDate());
        QCOMPARE(Rows(*form, {"Alias"}), (QStringList{"B1", ""}));
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Unregistered so that later tests see no opener left over from this one.
        UnregisterFunctionOpener(InventorySummaryCode);
    }
};

// The moc output included after this line provides the meta-object code of the Q_OBJECT class in
// this source, through which the private slots are found as test functions.
QB_TEST_MAIN(TestInventorySummary)
#include "tst_inventorysummary.moc"
