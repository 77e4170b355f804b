/*
 * Tests the per-item statement that opens each item's block with a carried-forward row and keeps a
 * running quantity and value through the block. BoltExample gives a bolt 5 units before March, one
 * purchase and one sale in March, and the cases build March or April reports and compare joined
 * cells from Rows. They cover two items, items with equal keys, a cost still pending, and the
 * opener with a condition dialog that shows only the period and the items.
 */
#include "../StockReportBooks.h"
#include "TestSupport.h"
#include "inventory/services/InventoryOpeners.h"
#include "inventory/services/InventoryTrack2.h"
#include "inventory/windows/InventoryCondition.h"
#include "inventory/windows/InventoryTrack2.h"
#include "print/FormLayout.h"
#include "services/FunctionOpeners.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Fixture;
using namespace StockBooks;

namespace {

// Rows joins these columns with '|'; quantitynet and PriceNet are the running quantity and value.
const QStringList Fields = {"TransactDate", "ItemName",  "SubItemName", "QuantityIn", "QuantityOut",
                            "quantitynet",  "UnitPrice", "Price",       "PriceNet",   "BusiPartName"};

// Most cases report March, so the February purchase only feeds the carried-forward row.
const TReportConditions March = Period(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));

// The example: 5 units worth 5,000 before March, 3 received at 3,300 and 4 issued at 4,400 in it.
void BoltExample(const TTrackBooks &books)
{
    // Worked numbers: 5 units at 5,000 carried in; 3 more at 3,300 make 8 worth 8,300; 4 issued at
    // -4,400 leave 4 worth 3,900.
    AddMove(
        {"2024-02-10", Voucher(20, "2024-02-10", books.Supplier), books.Bolt, 5, 0, 5000, "매입", "매입"});
    AddMove(
        {"2024-03-05", Voucher(20, "2024-03-05", books.Supplier), books.Bolt, 3, 0, 3300, "매입", "매입"});
    AddMove(
        {"2024-03-12", Voucher(10, "2024-03-12", books.Customer), books.Bolt, 0, 4, -4400, "매출", "매출"});
}

} // namespace

class TestInventoryTrack2 : public TReportTestCase
{
    Q_OBJECT

private slots:
    void carriedForwardAndRunningStock()
    {
        const TTrackBooks books = MakeTrackBooks();
        BoltExample(books);
        const auto form = BuiltReport<TfrmInventoryTrack2>(March);
        QVERIFY(form);
        // The block opens on the first day of the period, so that day closes with zero sums.
        QCOMPARE(Rows(*form, Fields),
                 (QStringList{
                     "2024-03-01|볼트||||5|||5,000|(전일이월)", "||(일계: 2024-03-01)|0|0|||0||",
                     "2024-03-05|||3|0|8|1,100|3,300|8,300|가나상사", "||(일계: 2024-03-05)|3|0|||3,300||",
                     "2024-03-12|||0|4|4|1,100|-4,400|3,900|오닐무역", "||(일계: 2024-03-12)|0|4|||-4,400||",
                     "||(월계: 2024-03)|3|4|||-1,100||", "||(누계)|3|4|||-1,100||"}));
        // The carried-forward row names no voucher: tracking opens nothing.
        QCOMPARE(Cell(*form, 0, QStringLiteral("TransactId")), QStringLiteral("-9"));
        form->DataView->setCurrentIndex(form->DataView->model()->index(0, 0));
        form->actTrackSource->trigger();
        int vouchers = 0;
        // Counts the visible top-level windows other than the report; zero means tracking opened
        // no voucher window.
        for (QWidget *widget : QApplication::topLevelWidgets())
            vouchers += widget->isVisible() && widget != form.get() ? 1 : 0;
        QCOMPARE(vouchers, 0);
    }

    // Each item closes with its own totals before the next item's carried-forward row; an item without
    // earlier movements starts at nothing.
    void twoItems()
    {
        const TTrackBooks books = MakeTrackBooks();
        BoltExample(books);
        // An opening movement with voucher id -1 for the nut, which has nothing before March.
        AddMove({"2024-03-12", -1, books.Nut, 2, 0, 100});
        const auto form = BuiltReport<TfrmInventoryTrack2>(March);
        QVERIFY(form);
        QStringList rows = Rows(
            *form, {"TransactDate", "ItemName", "SubItemName", "quantitynet", "PriceNet", "BusiPartName"});
        // The bolt block takes rows 0 to 7, so the nut block starts at row 8; its carried-forward
        // row shows 0 and the opening row is labelled separately.
        QCOMPARE(rows.mid(7),
                 (QStringList{"||(누계)|||", "2024-03-01|너트||0|0|(전일이월)", "||(일계: 2024-03-01)|||",
                              "2024-03-12|||2|100|(초기이월)", "||(일계: 2024-03-12)|||",
                              "||(월계: 2024-03)|||", "||(누계)|||"}));
        QCOMPARE(rows.at(0), QStringLiteral("2024-03-01|볼트||5|5,000|(전일이월)"));

        // Without the per-item totals the carried-forward rows and running values stay as they were.
        form->SwitchAction(QStringLiteral("ShowTotal"))->trigger();
        rows = Rows(*form, {"TransactDate", "SubItemName", "quantitynet", "PriceNet", "BusiPartName"});
        QVERIFY(!rows.join(QLatin1Char(' ')).contains(QStringLiteral("(누계)")));
        // Without the cumulative rows 12 rows remain, and the running values are unchanged.
        QCOMPARE(rows.size(), 12);
        QVERIFY(rows.contains(QStringLiteral("2024-03-12||4|3,900|오닐무역")));
        QVERIFY(rows.contains(QStringLiteral("2024-03-01||0|0|(전일이월)")));
    }

    // Articles share their code: items with the same code and spec still keep their blocks apart.
    void itemsWithEqualKeysStayApart()
    {
        const TTrackBooks books = MakeTrackBooks();
        // The new item gets the same code and name as the bolt, and below both also get the same
        // two keys.
        const int red = AddItem(QStringLiteral("A1"), QStringLiteral("볼트"));
        SetItemKeys(books.Bolt, QStringLiteral("M8"), QStringLiteral("흑색"));
        SetItemKeys(red, QStringLiteral("M8"), QStringLiteral("흑색"));
        for (int day = 1; day <= 4; ++day) {
            const QString date = QStringLiteral("2024-03-0%1").arg(day);
            // Odd days go to the bolt and even days to the new item, so their movements interleave
            // by date.
            AddMove({date, Voucher(20, date, books.Supplier), day % 2 ? books.Bolt : red, 1, 0, 100, "매입",
                     "매입"});
        }
        const auto form = BuiltReport<TfrmInventoryTrack2>(March);
        QVERIFY(form);
        QStringList carried;
        for (const QString &row : Rows(*form, {"BusiPartName", "quantitynet"})) {
            if (row.startsWith(QStringLiteral("가나상사")) || row.startsWith(QStringLiteral("(전일이월)")))
                carried << row;
        }
        // Each item gets its own carried-forward row at 0 and a running quantity of 1 then 2;
        // merged blocks would have shown up to 4.
        QCOMPARE(carried, (QStringList{"(전일이월)|0", "가나상사|1", "가나상사|2", "(전일이월)|0",
                                       "가나상사|1", "가나상사|2"}));
    }

    // A cost still being worked out: the change and every remaining value from it on are not known.
    void pendingCost()
    {
        const TTrackBooks books = MakeTrackBooks();
        BoltExample(books);
        // The twelfth initializer marks this sale's cost as pending; its price is 0.
        AddMove({"2024-03-20", Voucher(10, "2024-03-20", books.Customer), books.Bolt, 0, 1, 0, "매출", "매출",
                 0, 0, 0, 1});
        AddMove({"2024-03-25", Voucher(20, "2024-03-25", books.Supplier), books.Bolt, 2, 0, 2000, "매입",
                 "매입"});
        const auto form = BuiltReport<TfrmInventoryTrack2>(March);
        QVERIFY(form);
        const QStringList rows =
            Rows(*form, {"TransactDate", "quantitynet", "UnitPrice", "Price", "PriceNet"});
        QVERIFY(rows.contains(QStringLiteral("2024-03-12|4|1,100|-4,400|3,900")));
        QVERIFY(rows.contains(QStringLiteral("2024-03-20|3|(계산중)|(계산중)|(계산중)")));
        // The quantity keeps running (3 + 2 = 5) and this row's own cost is known, 2,000 / 2 =
        // 1,000, but the running value stays pending after the earlier unknown cost.
        QVERIFY(rows.contains(QStringLiteral("2024-03-25|5|1,000|2,000|(계산중)")));
        const int pending = int(rows.indexOf(QStringLiteral("2024-03-20|3|(계산중)|(계산중)|(계산중)")));
        QCOMPARE(FontColor(*form, pending, QStringLiteral("PriceNet")), QColor(Qt::red));
        QCOMPARE(FontColor(*form, pending, QStringLiteral("UnitPrice")), QColor(Qt::red));

        // A later period starts from a value that is not known either.
        const auto april = BuiltReport<TfrmInventoryTrack2>(Period("2024-04-01", "2024-04-30"));
        QVERIFY(april);
        QCOMPARE(april->DataView->model()->rowCount(), 0);
        AddMove({"2024-04-02", Voucher(20, "2024-04-02", books.Supplier), books.Bolt, 1, 0, 1000, "매입",
                 "매입"});
        // BuildReport rebuilds the same window after the April movement is added, and its
        // carried-forward row shows 5 units with the value still pending.
        QVERIFY(april->BuildReport());
        QCOMPARE(Rows(*april, {"BusiPartName", "quantitynet", "PriceNet"}).mid(0, 1),
                 QStringList{"(전일이월)|5|(계산중)"});
    }

    // Shown before it is built; the dialog offers the period and the items only.
    void openerAndDialog()
    {
        const TTrackBooks books = MakeTrackBooks();
        BoltExample(books);
        RegisterInventoryOpeners();
        // Opening by code shows the window before it is built, with today's period.
        QVERIFY(OpenFunction(InventoryTrack2Code));
        TfrmInventoryTrack2 *form = ShownWindow<TfrmInventoryTrack2>();
        QVERIFY(form);
        QCOMPARE(form->Conditions().DateFrom, QDate::currentDate());
        // Only the period and the item lines are printed, with no employee or partner lines.
        QCOMPARE(form->HeaderLines(true).size(), 2);

        bool looked = false;
        // The driver runs on the condition dialog while it is shown, checks that only the period
        // and items are offered, and sets the March period on the dialog's members.
        TDialogDriver<TfrmInventoryCondition> driver([&looked](TfrmInventoryCondition &dialog) {
            looked = true;
            QVERIFY(dialog.eInChargeFrom->isHidden());
            QVERIFY(dialog.eBpTo->isHidden());
            QVERIFY(dialog.eSummaryType->isHidden());
            QVERIFY(!dialog.eItemFrom->isHidden());
            dialog.DateFrom = QDate(2024, 3, 1);
            dialog.DateTo = QDate(2024, 3, 31);
        });
        form->actChangeCondition->trigger();
        QVERIFY(looked);
        QCOMPARE(driver.Asked.last().caption, QStringLiteral("품목별입출고명세서"));
        QCOMPARE(form->Conditions().DateTo, QDate(2024, 3, 31));
        // After the dialog returns, the report is rebuilt for March: the bolt block's eight rows.
        QCOMPARE(form->DataView->model()->rowCount(), 8);
        DeleteWindows<TfrmReport>();
        UnregisterFunctionOpener(InventoryTrack2Code);
    }
};

QB_TEST_MAIN(TestInventoryTrack2)
#include "tst_inventorytrack2.moc"
