/*
 * Tests the receipts and issues tracking reports. Each case seeds fresh books with MakeTrackBooks,
 * adds vouchers and stock movements through Voucher and AddMove, builds a TfrmInventoryTrackIn or
 * TfrmInventoryTrackOut for a period, and reads its table back as rows with fields joined by '|'.
 * SetUp turns StockValueIncludeTax on before every case, so profits count amounts with tax unless
 * a case sets the flag itself. The openers case registers the function openers and opens windows
 * by function code. It then sets SecureMode and PermissionList, and resets both and the
 * registrations at its end.
 */
#include "../StockReportBooks.h"
#include "TestSupport.h"
#include "inventory/services/InventoryOpeners.h"
#include "inventory/services/InventoryTrackInOut.h"
#include "inventory/windows/InventoryTrackInOut.h"
#include "print/FormLayout.h"
#include "services/FunctionOpeners.h"

#include <QLabel>
#include <QMenuBar>

using namespace Fixture;
using namespace StockBooks;

namespace {

// The single day used by movementRows and saleAmountInWholeUnits; both the movements and the
// report period fall on it.
const QString Day = QStringLiteral("2024-03-04");

// Receipts columns, in the order of the expected receipts rows; ItemRows finds the ItemName column
// by its position in this list.
const QStringList ReceiptFields = {"TransactDate", "ItemName",     "QuantityIn",   "UnitPrice",
                                   "Price",        "BusiPartName", "InChargeName", "TransactId"};
// Issues columns, in the order of the expected issues rows: amount at cost (Price), sale amount
// (SalePrice), then Profit.
const QStringList IssueFields = {"ItemName", "QuantityOut",  "UnitPrice", "Price",     "SalePrice",
                                 "Profit",   "BusiPartName", "saletype",  "TransactId"};

// The table rows alone (subtotal rows have no item name and are left out).
QStringList ItemRows(const TfrmReport &form, const QStringList &fields)
{
    QStringList rows;
    // Rows yields one string per table line, with the requested fields in order. A line is kept
    // only when the field at the ItemName position is filled.
    for (const QString &row : Rows(form, fields)) {
        if (!row.section(QLatin1Char('|'), fields.indexOf(QStringLiteral("ItemName")),
                         fields.indexOf(QStringLiteral("ItemName")))
                 .isEmpty())
            rows << row;
    }
    // Empty when the report shows no item line, which the cases without an expected row rely on.
    return rows;
}

} // namespace

class TestInventoryTrackInOut : public TReportTestCase
{
    Q_OBJECT

protected:
    void SetUp() override
    {
        // The base setup runs first, so the flag below is set on top of whatever it prepares.
        TReportTestCase::SetUp();
        // Every case starts with stock values that include tax; movementRows overrides this per
        // data row.
        StockValueIncludeTax = 1;
    }

private slots:
    // The receipts list every movement with a quantity in, negative ones included; the issues show the sale
    // amount and profit of every kind of issue, the profit on the amount without VAT when the stock values
    // exclude the tax. "#" stands for the voucher number.
    void movementRows_data()
    {
        QTest::addColumn<bool>("issues");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("includeTax");
        QTest::addColumn<QString>("expected");
        // "#" is replaced by the voucher id after the report is built. Rows with no voucher
        // (opening stock, adjustments) leave it out.
        QTest::newRow("receipts: purchase")
            << false << "purchase" << 1 << "2024-03-04|볼트|10|500|5,000|가나상사|김영수|#";
        // Voucher id -1 is the opening stock: it shows "(이월처리)" as the partner, with no clerk and
        // no voucher number.
        QTest::newRow("receipts: opening stock")
            << false << "opening" << 1 << "2024-03-04|볼트|3|400|1,200|(이월처리)||";
        // The adjustment row keeps an empty partner and shows its id.
        QTest::newRow("receipts: stock adjustment")
            << false << "adjustment in" << 1 << "2024-03-04|너트|2|450|900|||2147483647";
        // The twelfth value 1 marks the cost as pending, so unit price and amount show "(계산중)"
        // beside the -2 quantity.
        QTest::newRow("receipts: purchase return, cost pending")
            << false << "purchase return" << 1 << "2024-03-04|너트|-2|(계산중)|(계산중)|가나상사||#";
        // A sale moves nothing in, so the receipts report must have no item line; the issues
        // purchase row is the mirror case.
        QTest::newRow("receipts: sale") << false << "sale" << 1 << "";
        // Worked sale: the stored value -70,000 for 10 units shows as amount 70,000 and unit price
        // 7,000. The sale amount is 100,000 + 10,000 = 110,000, so the profit is 110,000 - 70,000
        // = 40,000 with tax and 100,000 - 70,000 = 30,000 without.
        QTest::newRow("issues: sale, values with tax")
            << true << "sale" << 1 << "볼트|10|7,000|70,000|110,000|40,000|오닐무역|매출|#";
        QTest::newRow("issues: sale, values without tax")
            << true << "sale" << 0 << "볼트|10|7,000|70,000|110,000|30,000|오닐무역|매출|#";
        // A returned sale: a negative quantity out, the amount and the profit turned round.
        QTest::newRow("issues: sale return")
            << true << "sale return" << 0 << "너트|-2|300|-600|-22,000|-19,400|오닐무역|환입|#";
        // Worked return above: -(20,000 + 2,000) = -22,000 sale amount and -20,000 - (-600) =
        // -19,400 profit without tax. The donation here has no sale amount, so its profit is
        // -1,500.
        QTest::newRow("issues: donation")
            << true << "donation" << 0 << "너트|3|500|1,500|0|-1,500|오닐무역|기증|#";
        // The adjustment shows "(재고조정)" as its partner and its id, with profit 0 although its
        // amount is 500.
        QTest::newRow("issues: stock adjustment")
            << true << "adjustment out" << 0 << "너트|1|500|500|0|0|(재고조정)||2147483647";
        // An assembly voucher (kind 70, partner 0) gives an empty partner and zero sale amount and
        // profit.
        QTest::newRow("issues: assembly issue")
            << true << "assembly" << 1 << "볼트|2|100|200|0|0||조립출고|#";
        // The pending cost fills every cost column with "(계산중)", while the sale amount 10,000 +
        // 1,000 = 11,000 still shows.
        QTest::newRow("issues: cost pending")
            << true << "pending" << 1 << "볼트|1|(계산중)|(계산중)|11,000|(계산중)|오닐무역|매출|#";
        QTest::newRow("issues: purchase") << true << "purchase" << 1 << "";
    }
    void movementRows()
    {
        QFETCH(bool, issues);
        QFETCH(QString, kind);
        QFETCH(int, includeTax);
        QFETCH(QString, expected);
        // Set before the books and report are built, so the report reads this row's tax setting
        // instead of the one from SetUp.
        StockValueIncludeTax = includeTax;
        const TTrackBooks books = MakeTrackBooks();
        // Stays 0 for movements without a voucher; their expected rows hold no '#', so the
        // replacement below does nothing.
        int id = 0;
        if (kind == QLatin1String("purchase")) {
            id = Voucher(20, Day, books.Supplier, books.Clerk);
            AddMove({Day, id, books.Bolt, 10, 0, 5000, "매입", "매입"});
        } else if (kind == QLatin1String("opening")) {
            AddMove({Day, -1, books.Bolt, 3, 0, 1200});
        } else if (kind == QLatin1String("adjustment in")) {
            AddMove({Day, 2147483647, books.Nut, 2, 0, 900});
        } else if (kind == QLatin1String("purchase return")) {
            id = Voucher(20, Day, books.Supplier);
            AddMove({Day, id, books.Nut, -2, 0, 0, "매입", "환출", 0, 0, 0, 1});
        } else if (kind == QLatin1String("sale")) {
            id = Voucher(10, Day, books.Customer);
            AddMove({Day, id, books.Bolt, 0, 10, -70000, "매출", "매출", 10000, 100000, 10000});
        } else if (kind == QLatin1String("sale return")) {
            id = Voucher(10, Day, books.Customer);
            AddMove({Day, id, books.Nut, 0, -2, 600, "매출", "환입", 10000, 20000, 2000});
        } else if (kind == QLatin1String("donation")) {
            id = Voucher(10, Day, books.Customer);
            AddMove({Day, id, books.Nut, 0, 3, -1500, "매출", "기증", 0, 0, 0});
        } else if (kind == QLatin1String("adjustment out")) {
            AddMove({Day, 2147483647, books.Nut, 0, 1, -500});
        } else if (kind == QLatin1String("assembly")) {
            id = Voucher(70, Day, 0);
            AddMove({Day, id, books.Bolt, 0, 2, -200, "조립", "조립출고"});
        } else {
            id = Voucher(10, Day, books.Customer);
            AddMove({Day, id, books.Bolt, 0, 1, 0, "매출", "매출", 10000, 10000, 1000, 1});
        }
        // Both forms are held as TfrmReport, so the checks below serve either report.
        const auto form =
            issues ? std::unique_ptr<TfrmReport>(BuiltReport<TfrmInventoryTrackOut>(Period(Day, Day)))
                   : std::unique_ptr<TfrmReport>(BuiltReport<TfrmInventoryTrackIn>(Period(Day, Day)));
        QVERIFY(form);
        // An empty expectation compares against an empty list, so the report must show no item
        // line at all.
        expected.replace(QLatin1Char('#'), QString::number(id));
        QCOMPARE(ItemRows(*form, issues ? IssueFields : ReceiptFields),
                 expected.isEmpty() ? QStringList() : QStringList{expected});
    }

    void issueTotalsAndColours()
    {
        const TTrackBooks books = MakeTrackBooks();
        const int sale = Voucher(10, QStringLiteral("2024-03-04"), books.Customer);
        AddMove({"2024-03-04", sale, books.Bolt, 0, 10, -70000, "매출", "매출", 10000, 100000, 10000});
        // The thirteenth value 1 marks the cost as pending, with nothing stored; this is the
        // second item line, checked for colours below.
        AddMove({"2024-03-04", sale, books.Nut, 0, 1, 0, "매출", "매출", 5000, 5000, 500, 1, 2});
        // A line in a second month makes the report emit separate day and month subtotals before
        // the running total.
        const int later = Voucher(10, QStringLiteral("2024-04-01"), books.Customer);
        AddMove({"2024-04-01", later, books.Nut, 0, -2, 600, "매출", "환입", 1000, 2000, 200});
        const auto form = BuiltReport<TfrmInventoryTrackOut>(Period("2024-03-01", "2024-04-30"));
        QVERIFY(form);
        // Keeps the subtotal rows, whose first field begins with '('. Day 2024-03-04: 10 + 1 = 11
        // units, 70,000 + 0, sale 110,000 + 5,500 = 115,500, profit 40,000 + 5,500 = 45,500. Day
        // 2024-04-01: -2, -600, -2,200, and -2,200 + 600 = -1,600. The running total adds both.
        QStringList totals;
        for (const QString &row :
             Rows(*form, {"SubItemName", "QuantityOut", "Price", "SalePrice", "Profit"})) {
            if (row.startsWith(QLatin1Char('(')))
                totals << row;
        }
        // The pending row adds its stored value (0) and its sale amount.
        QCOMPARE(totals,
                 (QStringList{"(일계: 2024-03-04)|11|70,000|115,500|45,500",
                              "(월계: 2024-03)|11|70,000|115,500|45,500",
                              "(일계: 2024-04-01)|-2|-600|-2,200|-1,600",
                              "(월계: 2024-04)|-2|-600|-2,200|-1,600", "(누계)|9|69,400|113,300|43,900"}));
        // Rows 0 and 1 are the two item lines of 2024-03-04, and row 2 is the day subtotal drawn
        // in SummaryFontColor. An invalid colour means no colour was set.
        QCOMPARE(FontColor(*form, 0, QStringLiteral("QuantityOut")), QColor(Qt::red));
        QCOMPARE(FontColor(*form, 1, QStringLiteral("UnitPrice")), QColor(Qt::red));
        QCOMPARE(FontColor(*form, 1, QStringLiteral("Profit")), QColor(Qt::red));
        QVERIFY(!FontColor(*form, 0, QStringLiteral("UnitPrice")).isValid());
        QCOMPARE(FontColor(*form, 2, QStringLiteral("Price")), SummaryFontColor);
    }

    // The sale amount shows whole units whatever the decimals of amounts; the rest shows them.
    void saleAmountInWholeUnits()
    {
        // With two decimals the sale amount 100.5 + 10.05 = 110.55 shows as 111, while the amount
        // 70.25 and the profit 110.55 - 70.25 = 40.30 keep their decimals. The item line and the
        // three totals repeat the same values.
        AmountFPDigit = 2;
        const TTrackBooks books = MakeTrackBooks();
        const int sale = Voucher(10, Day, books.Customer);
        AddMove({Day, sale, books.Bolt, 0, 1, -70.25, "매출", "매출", 100.5, 100.5, 10.05});
        const auto form = BuiltReport<TfrmInventoryTrackOut>(Period(Day, Day));
        QVERIFY(form);
        QCOMPARE(Rows(*form, {"SalePrice", "Price", "Profit"}),
                 (QStringList{"111|70.25|40.30", "111|70.25|40.30", "111|70.25|40.30", "111|70.25|40.30"}));
    }

    void headerLinesAndCaptions()
    {
        const TTrackBooks books = MakeTrackBooks();
        TReportConditions conditions = Period("2024-01-01", "2024-01-31");
        // Only the from end of the partner range is filled, so the partner header line shows an
        // empty to end.
        conditions.BpFrom.PKId = books.Customer;
        conditions.BpFrom.ShortName = QStringLiteral("오닐무역");
        conditions.BpFrom.Alias = QStringLiteral("C1");
        const auto in = BuiltReport<TfrmInventoryTrackIn>(conditions);
        QVERIFY(in);
        QCOMPARE(in->windowTitle().section(QLatin1Char(' '), 0, 0), QStringLiteral("입고명세서"));
        QCOMPARE(in->HeaderLines(false),
                 (QStringList{"입고기간: 2024-01-01  부터  2024-01-31  까지", "입고상품: (전체상품)",
                              "입고담당: (전체사원)", "입고거래처: 오닐무역  부터    까지"}));
        // The receipts window gives the same header lines whichever flag is passed.
        QCOMPARE(in->HeaderLines(true), in->HeaderLines(false));
        QStringList menus;
        for (const QAction *menu : in->menuBar()->actions())
            menus << menu->text();
        QCOMPARE(menus, (QStringList{"파일(&F)", "편집(&E)", "보기(&V)", "도움말(&H)"}));

        const auto out = BuiltReport<TfrmInventoryTrackOut>(conditions);
        QVERIFY(out);
        QCOMPARE(out->HeaderLines(true).first(),
                 QStringLiteral("출고기간: 2024-01-01  부터  2024-01-31  까지"));
        QCOMPARE(out->HeaderLines(true).last(), QStringLiteral("출고거래처: 오닐무역  부터    까지"));
        QStringList titles;
        // Reads the column captions from the model's horizontal header, in column order.
        for (int c = 0; c < out->DataView->model()->columnCount(); ++c)
            titles << out->DataView->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"출고일자", "상품코드", "품목명", "규격", "상세규격", "단위",
                                      "출고수량", "단가(원가)", "재고금액", "매출액", "매출이익", "출고처",
                                      "출고담당", "출고형태", "전표번호"}));
    }

    // A partner range keeps only the lines of vouchers with partners inside it, quotes and all.
    void partnerRangeOnTheIssuesPartner()
    {
        const TTrackBooks books = MakeTrackBooks();
        // The partner code holds a single quote, so the range filter must match it even with the
        // quote.
        const int quoted = AddPartner(QStringLiteral("Q'1"), QStringLiteral("작은따옴표"));
        AddMove({Day, Voucher(10, Day, books.Customer), books.Bolt, 0, 1, -100, "매출", "매출"});
        AddMove({Day, Voucher(10, Day, quoted), books.Nut, 0, 1, -100, "매출", "매출"});
        // The adjustment has no voucher and so no partner; a partner range leaves it out.
        AddMove({Day, 2147483647, books.Nut, 0, 1, -100});
        TReportConditions conditions = Period(Day, Day);
        conditions.BpFrom.PKId = conditions.BpTo.PKId = quoted;
        conditions.BpFrom.Alias = conditions.BpTo.Alias = QStringLiteral("Q'1");
        const auto form = BuiltReport<TfrmInventoryTrackOut>(conditions);
        QVERIFY(form);
        QCOMPARE(ItemRows(*form, {"ItemName", "BusiPartName"}), QStringList{"너트|작은따옴표"});
    }

    void openers()
    {
        const TTrackBooks books = MakeTrackBooks();
        RegisterInventoryOpeners();
        // The quick-search link names the item; the menu opens every item.
        QVERIFY(OpenFunctionForRecord(InventoryTrackInCode, books.Nut));
        QCOMPARE(ShownWindows<TfrmInventoryTrackIn>().size(), 1);
        TfrmReport *form = ShownWindows<TfrmInventoryTrackIn>().first();
        QCOMPARE(form->objectName(), QStringLiteral("TfrmInventoryTrackIn"));
        // Opened for one item, the window covers today and takes that item for the item range.
        QCOMPARE(form->Conditions().DateFrom, QDate::currentDate());
        QCOMPARE(form->Conditions().ItemFrom.PKId, books.Nut);
        QCOMPARE(form->Conditions().ItemTo.ItemName, QStringLiteral("너트"));
        DeleteWindows<TfrmReport>();
        QVERIFY(OpenFunctionForRecord(InventoryTrackOutCode, books.Bolt));
        form = ShownWindows<TfrmInventoryTrackOut>().first();
        QCOMPARE(form->objectName(), QStringLiteral("TfrmInventoryTrackOut"));
        QCOMPARE(form->Conditions().ItemFrom.Alias, QStringLiteral("A1"));
        DeleteWindows<TfrmReport>();
        // Opened from the menu, no item is chosen (PKId 0) and the period still ends today.
        QVERIFY(OpenFunction(InventoryTrackOutCode));
        form = ShownWindows<TfrmInventoryTrackOut>().first();
        QCOMPARE(form->Conditions().ItemFrom.PKId, 0);
        QCOMPARE(form->Conditions().DateTo, QDate::currentDate());
        DeleteWindows<TfrmReport>();

        // A refused right opens nothing, with the message naming the code.
        TScriptedResponder responder;
        // With code 10101 refused, the receipts window does not open and one message is asked,
        // while the issues window still opens.
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("10101=N"), QStringLiteral("10201=Y")};
        QVERIFY(!ShowInventoryTrackInForItem(books.Nut));
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (10101)"));
        TfrmInventoryTrackOut *out = ShowInventoryTrackOut();
        QVERIFY(out);
        out->close();
        // Restores the permission globals and removes both openers so later cases start without
        // them.
        SecureMode = 0;
        PermissionList.clear();
        // Runs the deletions posted when windows close, so no window outlives the case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UnregisterFunctionOpener(InventoryTrackInCode);
        UnregisterFunctionOpener(InventoryTrackOutCode);
    }
};

QB_TEST_MAIN(TestInventoryTrackInOut)
#include "tst_inventorytrackinout.moc"
