/*
 * Tests the stock value recalculation run against a fresh company database, checking the costs it
 * writes to movement rows, the lines and progress it reports, and how it stops partway through.
 * Helpers in the anonymous namespace insert receipts, issues, returns and opening stock straight
 * into the movement table, and read values and states back by row id. A recording log stands in
 * for the run's output: it keeps every call, can ask the run to stop after a set number of message
 * pumps, and can run a hook at each pump. Options are reset before each test, and most tests end
 * by checking the kept totals against the movements.
 */
#include "Fixtures.h"
#include "ProgressRecorder.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "inventory/services/StockValueCalc.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/KeptTables.h"
#include "services/Options.h"
#include "services/StockRun.h"

#include <functional>

using namespace Fixture;

namespace {

// Dates are offsets in days from one fixed base, so tests order movements by small integers only.
QDate Day(int d)
{
    return QDate(2026, 3, 1).addDays(d);
}

// Builds one movement line from the given fields and inserts it through the controller. The
// returned id is the row key that Value and State query by. The sort key is made from voucher,
// line number and date, so rows of one day sort by voucher.
int Move(int day, int voucher, int itemNo, int item, Currency in, Currency out, Currency price,
         const QString &invType, const QString &invType2, Currency value, int state)
{
    TInventoryLine line;
    line.TransactDate = Day(day).toString(Qt::ISODate);
    line.TransactId = voucher;
    line.ItemNo = itemNo;
    line.ItemId = item;
    line.InvType = invType;
    line.InvType2 = invType2;
    line.QuantityIn = in;
    line.QuantityOut = out;
    line.UnitPrice = price;
    line.StockValue = value;
    line.StockValueState = state;
    line.SKey = TdmBLL::MakeSKey(voucher, itemNo, Day(day));
    return TInventoryController::Insert(line);
}

// A purchase line of a voucher with that VAT treatment (none: no purchase row at all).
int Purchase(int day, int voucher, int item, Currency quantity, Currency price, int taxType = 1,
             const QString &subType = QStringLiteral("매입"), const QString &invType = QStringLiteral("매입"))
{
    // A purchase header is added only for a positive tax type and only when none exists yet for
    // that voucher. A type of 0 therefore leaves the voucher without a purchase row, and a second
    // receipt on the same voucher keeps the first row's type.
    if (taxType > 0 &&
        QueryInteger(QStringLiteral("select count(*) from purchase where transactid=%1").arg(voucher)) == 0)
        ExecQuery(QStringLiteral("insert into purchase (transactid, taxtype) values (%1, %2)")
                      .arg(voucher)
                      .arg(taxType));
    // The receipt is stored holding -1 with state 0, so a run must always rewrite its value. That
    // rewrite counts as a change in the log even when every issue already holds its cost.
    return Move(day, voucher, 1, item, quantity, Currency(), price, invType, subType, Currency(-1), 0);
}

int Opening(int day, int item, Currency quantity, Currency price)
{
    // Opening stock uses voucher -1 and the item id as its line number, with a zero value.
    return Move(day, -1, item, item, quantity, Currency(), price, QStringLiteral("이월"),
                QStringLiteral("이월"), Currency(), 0);
}

// A sale line as the save leaves it: waiting for its cost, or valued by the queue already.
int Sale(int day, int voucher, int item, Currency quantity, Currency value = Currency(), int state = 1)
{
    // Issues put the quantity on the out side with no unit price. By default they hold a zero
    // value and are marked waiting (state 1).
    return Move(day, voucher, 1, item, Currency(), quantity, Currency(), QStringLiteral("매출"),
                QStringLiteral("매출"), value, state);
}

int SaleReturn(int day, int voucher, int item, Currency quantity)
{
    // A return is an issue with a negative out quantity, so its cost comes out positive. The trace
    // in returnsOfGoodsSold shows this: 2 x 70 = 140.
    return Move(day, voucher, 1, item, Currency(), -quantity, Currency(), QStringLiteral("매출"),
                QStringLiteral("환입"), Currency(), 1);
}

Currency Value(int pkid)
{
    return QueryCurrency(QStringLiteral("select stockvalue from inventorytrack where pkid=%1").arg(pkid));
}

int State(int pkid)
{
    return QueryInteger(QStringLiteral("select stockvaluestate from inventorytrack where pkid=%1").arg(pkid));
}

int Item(const QString &alias, int purchasePrice = 0)
{
    // The purchase price set here is the fallback unit cost when an item has no receipt to take a
    // cost from.
    const int id = AddItem(alias, QStringLiteral("상품") + alias);
    ExecQuery(QStringLiteral("update item set purchaseprice=%1 where pkid=%2").arg(purchasePrice).arg(id));
    return id;
}

TItemRecord Record(int id)
{
    // Only the key and alias are filled, which is all the range bounds of RecalcItemRange are
    // given here.
    TItemRecord record;
    record.PKId = id;
    record.Alias = QueryString(QStringLiteral("select alias from item where pkid=%1").arg(id));
    return record;
}

// Every call the run makes, "+" for a new line and "=" for a replaced one.
class TRecordingLog : public TStockValueCalcLog
{
public:
    void Add(const QString &line) override
    {
        // Calls keeps the full history with a marker, while Lines holds the current text of each
        // line. The first Add of an item and its later ReplaceLast calls therefore leave one entry
        // in Lines.
        Calls << QLatin1Char('+') + line;
        Lines << line;
    }
    void ReplaceLast(const QString &line) override
    {
        Calls << QLatin1Char('=') + line;
        // Overwrites the newest line, so an item's status line ends up as its final status.
        Lines.last() = line;
    }
    QString BeginItem(const QString &caption, int number, int count) override
    {
        // Stored as "number/count caption". The ranges test takes the alias from between the
        // parentheses, and oneBarOverTheRange uses the list's size as the number of items begun.
        Items << QStringLiteral("%1/%2 %3").arg(number).arg(count).arg(caption);
        return caption;
    }
    void ProcessMessages() override
    {
        // Counts every pump, and StopRequested compares against this count. With StopAfter 5 the
        // run sees a stop request from the sixth pump on.
        ++Processed;
        if (OnMessages)
            OnMessages();
    }
    // A negative StopAfter never asks to stop.
    bool StopRequested() const override { return StopAfter >= 0 && Processed > StopAfter; }
    void SetProgress(int position, int maximum) override
    {
        Progress.Record(position, maximum);
        // Pairs each progress position with how many items had begun by then, so a test can pick
        // out the positions reported within one item.
        ItemAt << int(Items.size());
    }

    TProgressRecord Progress;
    QList<int> ItemAt; // the items begun when each position came
    QStringList Calls;
    QStringList Lines;
    QStringList Items;
    int Processed = 0;
    int StopAfter = -1;
    // Runs inside each pump, letting a test look at or change shared state while the run is in
    // progress.
    std::function<void()> OnMessages;
};

QString Line(const QString &caption, const QString &status)
{
    return TStockValueCalc::LogLine(caption, status);
}

bool RunAll(TRecordingLog &log)
{
    // Empty records as both bounds select every item.
    TStockValueCalc calc(log);
    return calc.RecalcItemRange({}, {});
}

int Changes()
{
    // SQLite's total_changes counts rows written over the connection. Comparing it before and
    // after a run shows whether the run wrote anything at all.
    return QueryInteger(QStringLiteral("select total_changes()"));
}

// The kept totals of every item agree with the movements as they are now: at once when the run rebuilt
// them, else once brought up to date.
void VerifyKeptTotals(bool rebuilt = true)
{
    // After a complete run, no item with movements may still be marked dirty. A stopped run may
    // leave marks, which is why the check can be switched off.
    QVERIFY(!rebuilt || QueryInteger(QStringLiteral("select count(*) from stockrundirty where itemid in "
                                                    "(select itemid from inventorytrack)")) == 0);
    // Verify returns one text per disagreement between the kept totals and the movements, and
    // these are joined into the failure message.
    const QStringList differences = KeptTables::Verify();
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

} // namespace

// Each test opens its own TTestCompany and sets the global options it needs after init has cleared
// them.
class TestStockValueCalc : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Options are globals shared by every test, so each test starts from valuation 0 with no
        // tax and no rounding set.
        StockValuation = 0;
        StockValueIncludeTax = 0;
        AmountFraction = 0;
        AmountFPDigit = 0;
    }

    void twoReceiptsTwoIssues_data()
    {
        QTest::addColumn<int>("valuation");
        QTest::addColumn<Currency>("first");
        QTest::addColumn<Currency>("second");
        // First in, first out: 10 at 1000 plus 5 at 1200 gives 16000. The next issue of 10 finds 5
        // at 1200 left and takes the other 5 at the last receipt's 1200, giving 12000.
        QTest::newRow("first in, first out") << 0 << Currency(-16000) << Currency(-12000);
        // Moving average: 22000 / 20 = 1100, so 15 units cost 16500. The 5 left at 1100 give 5500,
        // and the 5 short take the last receipt's 1200, giving 6000, for 11500 in all.
        QTest::newRow("moving average") << 1 << Currency(-16500) << Currency(-11500);
        QTest::newRow("no cost") << 2 << Currency() << Currency();
    }
    void twoReceiptsTwoIssues()
    {
        QFETCH(int, valuation);
        QFETCH(Currency, first);
        QFETCH(Currency, second);
        TTestCompany company;
        StockValuation = valuation;
        const int item = Item(QStringLiteral("A"), 900);
        Purchase(0, 1, item, Currency(10), Currency(1000));
        Purchase(1, 2, item, Currency(10), Currency(1200));
        // Both issues start at -1, so the run must overwrite them, and the log reports two changed
        // rows.
        const int issue1 = Sale(2, 3, item, Currency(15), Currency(-1));
        const int issue2 = Sale(3, 4, item, Currency(10), Currency(-1));

        TRecordingLog log;
        QVERIFY(RunAll(log));
        QCOMPARE(Value(issue1), first);
        QCOMPARE(Value(issue2), second);
        QCOMPARE(State(issue1), 0);
        QCOMPARE(State(issue2), 0);
        const QString caption =
            TStockValueCalc::ItemCaption(QStringLiteral("A"), QStringLiteral("상품A"), QString(), QString());
        // The item's line, then an empty line, then the closing line.
        QCOMPARE(log.Lines, (QStringList{Line(caption, QStringLiteral("완료(2항목 변경됨)")), QString(),
                                         QStringLiteral("작업완료.")}));
        VerifyKeptTotals();
    }

    void logOfOneItem()
    {
        TTestCompany company;
        const int item = Item(QStringLiteral("A"));
        Purchase(0, 1, item, Currency(200), Currency(10));
        // 120 issues already costed at 1 x 10, matching the single receipt of 200 at 10, so the
        // run finds nothing to change on them.
        for (int i = 0; i < 120; ++i)
            Sale(1, 10 + i, item, Currency(1), Currency(-10), 0);
        TRecordingLog log;
        QVERIFY(RunAll(log));
        const QString caption =
            TStockValueCalc::ItemCaption(QStringLiteral("A"), QStringLiteral("상품A"), QString(), QString());
        // Only one item exists, so the single BeginItem call reports 1 of 1.
        QCOMPARE(log.Items, QStringList{QStringLiteral("1/1 ") + caption});
        // Every issue already holds its cost: the receipt is rewritten (it held -1), no issue is.
        QCOMPARE(log.Calls, (QStringList{QLatin1Char('+') + Line(caption, QStringLiteral("작업 준비중")),
                                         QLatin1Char('=') + Line(caption, QStringLiteral("입고단가 갱신중")),
                                         QLatin1Char('=') + Line(caption, QStringLiteral("입고목록 작성중")),
                                         QLatin1Char('=') + Line(caption, QStringLiteral("출고목록 작성중")),
                                         QLatin1Char('=') + Line(caption, QStringLiteral("계산중")),
                                         QLatin1Char('=') + Line(caption, QStringLiteral("계산중(50)")),
                                         QLatin1Char('=') + Line(caption, QStringLiteral("계산중(100)")),
                                         QLatin1Char('=') + Line(caption, QStringLiteral("완료")),
                                         QStringLiteral("+"), QStringLiteral("+작업완료.")}));
        // Messages at the start of the run, of the item and after every issue.
        QCOMPARE(log.Processed, 1 + 1 + 120);
    }

    void logLinesKeepTheirColumns()
    {
        // The caption is padded to 50 columns and the status to 26, with each Korean character
        // taking two columns. "(A) 사과" is 6 characters but 8 columns wide, and gets 42 spaces of
        // padding.
        QCOMPARE(TStockValueCalc::LogLine(QStringLiteral("(A) 사과"), QStringLiteral("완료")),
                 QStringLiteral("(A) 사과") + QString(50 - 8, QLatin1Char(' ')) + QStringLiteral("완료") +
                     QString(26 - 4, QLatin1Char(' ')));
        const QString longName(60, QLatin1Char('x'));
        // A caption longer than its column is not cut; the status simply follows it.
        QCOMPARE(TStockValueCalc::LogLine(longName, QStringLiteral("계산중(50)")).left(60), longName);
        // The caption is the alias in parentheses, a space, the name, a space and the third part,
        // with the fourth part appended directly.
        QCOMPARE(TStockValueCalc::ItemCaption(QStringLiteral("A1"), QStringLiteral("사과"),
                                              QStringLiteral("10kg"), QStringLiteral("특")),
                 QStringLiteral("(A1) 사과 10kg특"));
    }

    void receiptValues_data()
    {
        QTest::addColumn<int>("includeTax");
        QTest::addColumn<int>("taxType");
        QTest::addColumn<QString>("invType");
        QTest::addColumn<QString>("subType");
        QTest::addColumn<Currency>("quantity");
        QTest::addColumn<Currency>("price");
        QTest::addColumn<Currency>("value");
        const QString purchase = QStringLiteral("매입");
        QTest::newRow("VAT on top, costs with VAT")
            << 1 << 1 << purchase << purchase << Currency(3) << Currency(1000) << Currency(3300);
        QTest::newRow("VAT inside, costs with VAT")
            << 1 << 2 << purchase << purchase << Currency(3) << Currency(1000) << Currency(3000);
        QTest::newRow("zero rate, costs with VAT")
            << 1 << 3 << purchase << purchase << Currency(3) << Currency(1000) << Currency(3000);
        QTest::newRow("VAT on top, costs without")
            << 0 << 1 << purchase << purchase << Currency(3) << Currency(1000) << Currency(3000);
        // Inside, with costs excluding tax: 3000 / 1.1 = 2727.27, stored as 2727.
        QTest::newRow("VAT inside, taken out")
            << 0 << 2 << purchase << purchase << Currency(3) << Currency(1000) << Currency(2727);
        QTest::newRow("tax free, costs without")
            << 0 << 4 << purchase << purchase << Currency(3) << Currency(1000) << Currency(3000);
        QTest::newRow("no purchase voucher")
            << 1 << 0 << purchase << purchase << Currency(3) << Currency(1000) << Currency(3000);
        // A price factor of 0 for this subtype values the receipt at zero.
        QTest::newRow("donation: price factor 0")
            << 1 << 1 << purchase << QStringLiteral("기증") << Currency(3) << Currency(1000) << Currency();
        // The kind with spaces around it does not match, so no factor applies and only the on-top
        // tax is added.
        QTest::newRow("kind with spaces: no price factor looked up")
            << 1 << 1 << QStringLiteral(" 매입 ") << QStringLiteral("기증") << Currency(3) << Currency(1000)
            << Currency(3300);
        // Not a purchase: four decimals, halves to even, not rounded by the options.
        QTest::newRow("opening stock")
            << 1 << 0 << QStringLiteral("이월") << QStringLiteral("이월") << Currency::fromRaw(25000)
            << Currency::fromRaw(3333333) << Currency::fromRaw(8333332);
    }
    void receiptValues()
    {
        QFETCH(int, includeTax);
        QFETCH(int, taxType);
        QFETCH(QString, invType);
        QFETCH(QString, subType);
        QFETCH(Currency, quantity);
        QFETCH(Currency, price);
        QFETCH(Currency, value);
        TTestCompany company;
        StockValueIncludeTax = includeTax;
        const int item = Item(QStringLiteral("A"));
        const int receipt = Purchase(0, 1, item, quantity, price, taxType, subType, invType);
        TRecordingLog log;
        QVERIFY(RunAll(log));
        QCOMPARE(Value(receipt), value);
        QCOMPARE(State(receipt), 0);
    }

    // The run reads the purchases' tax types once: each receipt must still get the one the probe into
    // purchase by its voucher gives (the first row of the voucher; none for a missing voucher or key).
    void receiptTaxTypesAsTheVoucherProbeGivesThem()
    {
        TTestCompany company;
        StockValueIncludeTax = 1;
        const int item = Item(QStringLiteral("A"));
        const auto purchaseRow = [](const QString &transactId, const QString &taxType) {
            ExecQuery(QStringLiteral("insert into purchase (transactid, taxtype) values (%1, %2)")
                          .arg(transactId, taxType));
        };
        // Voucher 1 gets two purchase rows, and the receipt must take the first one's type 2. Rows
        // for voucher 0 and a null voucher must match no receipt.
        purchaseRow(QStringLiteral("1"), QStringLiteral("2"));
        purchaseRow(QStringLiteral("1"), QStringLiteral("1")); // a second row of voucher 1
        purchaseRow(QStringLiteral("2"), QStringLiteral("null"));
        purchaseRow(QStringLiteral("0"), QStringLiteral("1"));
        purchaseRow(QStringLiteral("null"), QStringLiteral("1"));
        // Type 0 makes Purchase add no row of its own, so these receipts see only the rows
        // inserted above.
        const int twoRows = Purchase(0, 1, item, Currency(3), Currency(1000), 0);
        const int noType = Purchase(1, 2, item, Currency(3), Currency(1000), 0);
        const int noVoucher = Purchase(2, 3, item, Currency(3), Currency(1000), 0);
        const int onTop = Purchase(3, 4, item, Currency(3), Currency(1000), 1);
        const int noKey = Purchase(4, 5, item, Currency(3), Currency(1000), 0);
        // With a null voucher the probe matches nothing, just as for a voucher with no purchase
        // row.
        ExecQuery(QStringLiteral("update inventorytrack set transactid=null where pkid=%1").arg(noKey));

        TStockRun run;
        int receipts = 0;
        // The tax type read for each movement is compared with the subquery the run's own reading
        // must agree with.
        for (const TStockMovement &m : run.Movements().ReadMovements(item)) {
            const int probed = QueryInteger(QStringLiteral("select (select p.taxtype from purchase p where "
                                                           "p.transactid = inv.transactid limit 1) "
                                                           "from inventorytrack inv where inv.pkid=%1")
                                                .arg(m.PKId));
            QCOMPARE(m.TaxType, probed);
            ++receipts;
        }
        QCOMPARE(receipts, 5);

        TRecordingLog log;
        QVERIFY(RunAll(log));
        const struct
        {
            int Receipt;
            Currency Value;
        } expected[] = {{twoRows, Currency(3000)}, // inside: the first row's type
                        {noType, Currency(3000)},
                        {noVoucher, Currency(3000)},
                        {onTop, Currency(3300)},
                        {noKey, Currency(3000)}};
        for (const auto &e : expected)
            QCOMPARE(Value(e.Receipt), e.Value);
    }

    void receiptsRoundByTheOptions()
    {
        TTestCompany company;
        StockValueIncludeTax = 1;
        AmountFPDigit = 1;
        const int item = Item(QStringLiteral("A"));
        // 3 x 333.35 x 1.1 = 1,100.055: one decimal by the options.
        const int receipt = Purchase(0, 1, item, Currency(3), Currency::fromRaw(3333500));
        // Cut to one decimal, 1100.055 becomes 1100.0.
        AmountFraction = 1; // cut
        TRecordingLog log;
        QVERIFY(RunAll(log));
        QCOMPARE(Value(receipt), Currency::fromRaw(11000000));
        // Rounding to one decimal instead gives 1100.1. The second run rewrites the same receipt,
        // showing a run replaces values that were already stored.
        AmountFraction = 0;
        QVERIFY(RunAll(log));
        QCOMPARE(Value(receipt), Currency::fromRaw(11001000));
    }

    void returnsOfGoodsSold()
    {
        TTestCompany company;
        const int item = Item(QStringLiteral("A"), 70);
        const int early = SaleReturn(0, 1, item, Currency(2));
        Purchase(1, 2, item, Currency(10), Currency(1000));
        // The opening stock sorts first, so on day 2 the purchase at 1000 is the latest receipt: 3
        // x 1000 = 3000.
        Opening(1, item, Currency(4), Currency(10)); // sorts before the purchase of its day
        const int late = SaleReturn(2, 3, item, Currency(3));
        TRecordingLog log;
        QVERIFY(RunAll(log));
        // Before any receipt: the purchase price; after: the latest kind-1 receipt's unit cost.
        QCOMPARE(Value(early), Currency(140));
        QCOMPARE(Value(late), Currency(3000));
        QCOMPARE(State(early), 0);
        QCOMPARE(State(late), 0);
        VerifyKeptTotals();
    }

    void issuesAcrossTheReceipts_data()
    {
        QTest::addColumn<int>("valuation");
        QTest::addColumn<QList<int>>("receipts"); // day, quantity, price per receipt
        QTest::addColumn<QList<int>>("issues");   // day, quantity per issue
        QTest::addColumn<QList<int>>("costs");
        // First in, first out: the oldest receipt first, whatever its date against the issue's.
        QTest::newRow("issue before any receipt")
            << 0 << QList<int>{5, 10, 100} << QList<int>{1, 4} << QList<int>{-400};
        QTest::newRow("more than received: the last receipt used")
            << 0 << QList<int>{1, 10, 100, 2, 5, 120} << QList<int>{3, 20} << QList<int>{-2200};
        QTest::newRow("nothing received: the purchase price")
            << 0 << QList<int>{} << QList<int>{3, 4} << QList<int>{-280};
        // 6 x 100 = 600. Next, 4 x 100 + 2 x 200 = 800. Last, 6 x 200 = 1200.
        QTest::newRow("layers carry over") << 0 << QList<int>{1, 10, 100, 2, 10, 200}
                                           << QList<int>{3, 6, 4, 6, 5, 6} << QList<int>{-600, -800, -1200};
        // Moving average: short of stock, later receipts are taken in; short still, the last one's cost.
        QTest::newRow("average takes later receipts")
            << 1 << QList<int>{1, 10, 100, 5, 10, 200} << QList<int>{3, 15} << QList<int>{-2250};
        QTest::newRow("average short of everything")
            << 1 << QList<int>{1, 10, 100, 5, 10, 200} << QList<int>{3, 25} << QList<int>{-4000};
        QTest::newRow("average before any receipt")
            << 1 << QList<int>{} << QList<int>{3, 4} << QList<int>{-280};
        QTest::newRow("average runs on") << 1 << QList<int>{1, 10, 100, 2, 10, 200}
                                         << QList<int>{3, 5, 4, 10, 5, 5} << QList<int>{-750, -1500, -750};
    }
    void issuesAcrossTheReceipts()
    {
        QFETCH(int, valuation);
        QFETCH(QList<int>, receipts);
        QFETCH(QList<int>, issues);
        QFETCH(QList<int>, costs);
        TTestCompany company;
        StockValuation = valuation;
        const int item = Item(QStringLiteral("A"), 70);
        // The receipts list is read in triples and the issues list in pairs. A trailing group that
        // is incomplete is ignored.
        for (int i = 0; i + 2 < receipts.size(); i += 3)
            Purchase(receipts[i], 100 + i, item, Currency(receipts[i + 1]), Currency(receipts[i + 2]));
        QList<int> rows;
        for (int i = 0; i + 1 < issues.size(); i += 2)
            rows << Sale(issues[i], 200 + i, item, Currency(issues[i + 1]));
        TRecordingLog log;
        QVERIFY(RunAll(log));
        QList<int> stored;
        for (const int row : rows)
            stored << int(Value(row).toDouble());
        QCOMPARE(stored, costs);
        VerifyKeptTotals();
    }

    void waitingRowsAreWritten()
    {
        TTestCompany company;
        const int item = Item(QStringLiteral("A"));
        const int receipt = Purchase(0, 1, item, Currency(10), Currency(100));
        // 10 x 100 = 1000 is already the right value, so only the waiting mark is wrong.
        ExecQuery(QStringLiteral("update inventorytrack set stockvalue=1000, stockvaluestate=1 where pkid=%1")
                      .arg(receipt));
        // Already holding its cost, but still marked waiting.
        const int issue = Sale(1, 2, item, Currency(3), Currency(-300), 1);
        TRecordingLog log;
        QVERIFY(RunAll(log));
        QCOMPARE(State(receipt), 0);
        QCOMPARE(State(issue), 0);
        // The value stays at 3 x 100, and only the state is cleared.
        QCOMPARE(Value(issue), Currency(-300));
        QVERIFY(log.Lines.first().contains(QStringLiteral("완료(1항목 변경됨)")));
    }

    void secondRunChangesNothing_data()
    {
        QTest::addColumn<int>("valuation");
        QTest::newRow("first in, first out") << 0;
        QTest::newRow("moving average") << 1;
        QTest::newRow("no cost") << 2;
    }
    void secondRunChangesNothing()
    {
        QFETCH(int, valuation);
        TTestCompany company;
        StockValuation = valuation;
        StockValueIncludeTax = 1;
        AmountFPDigit = 2;
        // Five items mixing returns, receipts of every tax type, fractional quantities, opening
        // stock and rounding. The first run has plenty to rewrite, and the second must find it all
        // already in place.
        for (int i = 0; i < 5; ++i) {
            const int item = Item(QStringLiteral("I%1").arg(i), 50 + i);
            SaleReturn(0, 10 * i + 1, item, Currency(1));
            Purchase(1, 10 * i + 2, item, Currency(7), Currency::fromRaw(1234567), 1 + i % 4);
            Sale(2, 10 * i + 3, item, Currency::fromRaw(45000));
            Purchase(3, 10 * i + 4, item, Currency(3), Currency::fromRaw(990001), 2);
            Sale(4, 10 * i + 5, item, Currency(20));
            Opening(5, item, Currency(2), Currency::fromRaw(12345));
            Sale(6, 10 * i + 6, item, Currency::fromRaw(33333));
        }
        TRecordingLog first;
        QVERIFY(RunAll(first));
        const int changes = Changes();
        TRecordingLog second;
        QVERIFY(RunAll(second));
        QCOMPARE(Changes(), changes); // not one row written
        // One line per item, then the empty line and the closing line.
        QCOMPARE(second.Lines.size(), 5 + 2);
        for (int i = 0; i < 5; ++i)
            QVERIFY2(second.Lines[i].trimmed().endsWith(QStringLiteral("완료")), qPrintable(second.Lines[i]));
        VerifyKeptTotals();
    }

    void itemWithoutMovements()
    {
        TTestCompany company;
        Item(QStringLiteral("A"));
        const int changes = Changes();
        TRecordingLog log;
        QVERIFY(RunAll(log));
        // An item with no movements gets a done line but causes no write.
        QCOMPARE(Changes(), changes);
        QVERIFY(log.Lines.first().trimmed().endsWith(QStringLiteral("완료")));
    }

    void ranges_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("aliases");
        QTest::newRow("no item chosen: all, by alias")
            << QString() << QString() << QStringList{"A", "B", "C", "D"};
        QTest::newRow("from only") << "B" << QString() << QStringList{"B", "C", "D"};
        QTest::newRow("to only") << QString() << "B" << QStringList{"A", "B"};
        QTest::newRow("one item") << "C"
                                  << "C" << QStringList{"C"};
        // A from-bound after the to-bound selects no item, yet the run still succeeds and writes
        // its closing lines.
        QTest::newRow("reversed: nothing") << "D"
                                           << "B" << QStringList{};
    }
    void ranges()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, aliases);
        TTestCompany company;
        QHash<QString, int> ids;
        // Items are created out of alias order, so the visiting order in the log shows the run
        // sorts by alias.
        for (const char *alias : {"C", "A", "D", "B"})
            ids.insert(QLatin1String(alias), Item(QLatin1String(alias)));
        TRecordingLog log;
        TStockValueCalc calc(log);
        QVERIFY(calc.RecalcItemRange(from.isEmpty() ? TItemRecord() : Record(ids.value(from)),
                                     to.isEmpty() ? TItemRecord() : Record(ids.value(to))));
        QStringList seen;
        for (const QString &item : std::as_const(log.Items))
            seen << item.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
        QCOMPARE(seen, aliases);
        QCOMPARE(log.Lines.mid(log.Lines.size() - 2), (QStringList{QString(), QStringLiteral("작업완료.")}));
    }

    // One bar over the range: it never starts again for an item, each item takes the share of its
    // movements (and one for itself), and it is full when the last item is done.
    void oneBarOverTheRange()
    {
        TTestCompany company;
        const int a = Item(QStringLiteral("A"));
        Purchase(0, 1, a, Currency(100), Currency(10));
        for (int i = 0; i < 20; ++i)
            Sale(1, 10 + i, a, Currency(1));
        Item(QStringLiteral("B"));
        const int c = Item(QStringLiteral("C"));
        Purchase(0, 2, c, Currency(100), Currency(10));
        for (int i = 0; i < 5; ++i)
            Sale(2, 40 + i, c, Currency(1));
        TRecordingLog log;
        QVERIFY(RunAll(log));
        QVERIFY(log.Progress.Monotonic());
        QVERIFY(log.Progress.ReachedEnd());
        // The bar reaches full exactly once, at the end.
        QCOMPARE(log.Progress.Shares.count(1.0), 1);
        // A weighs 21 + 1 of 22 + 1 + 7: its issues move the bar up to its share, one by one.
        double endOfA = 0;
        int movesInA = 0;
        for (int i = 0; i < log.Progress.Shares.size(); ++i) {
            // Only positions reported while the first item, A, was the latest begun.
            if (log.ItemAt.at(i) == 1) {
                movesInA += log.Progress.Shares.at(i) > endOfA ? 1 : 0;
                endOfA = log.Progress.Shares.at(i);
            }
        }
        // A has 21 movements plus 1 for itself, B has 0 + 1, and C has 6 + 1, for a total of 30.
        // A's share is 22 / 30, which the recorder gives as 0.733.
        QCOMPARE(endOfA, 0.733);
        // Each of A's 20 issues moves the bar forward at least once.
        QVERIFY(movesInA >= 20);
    }

    void stopKeepsWhatWasWritten()
    {
        TTestCompany company;
        QList<int> first;
        const int a = Item(QStringLiteral("A"));
        Purchase(0, 1, a, Currency(100), Currency(10));
        for (int i = 0; i < 10; ++i)
            first << Sale(1, 10 + i, a, Currency(1), Currency(-1));
        const int b = Item(QStringLiteral("B"));
        Purchase(0, 2, b, Currency(100), Currency(10));
        const int untouched = Sale(1, 30, b, Currency(1), Currency(-1));

        TRecordingLog log;
        // The sixth pump comes after the fourth issue is written, so four issues hold their cost
        // of 1 x 10 and the other six keep -1.
        log.StopAfter = 1 + 1 + 3; // asked during the fourth issue: the run, the item, three issues
        TStockValueCalc calc(log);
        QVERIFY(!calc.RecalcItemRange({}, {}));
        QVERIFY(calc.Stopped());
        QList<int> values;
        for (const int row : first)
            values << int(Value(row).toDouble());
        QCOMPARE(values, (QList<int>{-10, -10, -10, -10, -1, -1, -1, -1, -1, -1}));
        // Item B is never begun, so its issue keeps its -1.
        QCOMPARE(Value(untouched), Currency(-1));
        QCOMPARE(log.Items.size(), 1);
        // The item's line is left at its in-progress status, followed by the empty line and the
        // stop message.
        QCOMPARE(log.Lines.mid(1), (QStringList{QString(), QStringLiteral("작업을 중단하였습니다.")}));
        QVERIFY(log.Lines.first().contains(QStringLiteral("계산중")));
        VerifyKeptTotals(false);
    }

    void stopBetweenItems()
    {
        TTestCompany company;
        Item(QStringLiteral("A"));
        Item(QStringLiteral("B"));
        TRecordingLog log;
        // Pumps 1 and 2 come at the run start and at A's start. The stop request is seen before B
        // begins.
        log.StopAfter = 1; // asked while the first item starts, which has no issue to stop after
        TStockValueCalc calc(log);
        QVERIFY(!calc.RecalcItemRange({}, {}));
        QCOMPARE(log.Items.size(), 1);
        QCOMPARE(log.Lines.mid(1), (QStringList{QString(), QStringLiteral("작업을 중단하였습니다.")}));
    }

    void backgroundCostingWaits()
    {
        TTestCompany company;
        const int item = Item(QStringLiteral("A"));
        Purchase(0, 1, item, Currency(10), Currency(100));
        const int queued = Sale(1, 2, item, Currency(2));
        TCalcStockValue &queue = CalcStockValue();
        const QString skey = TdmBLL::MakeSKey(2, 1, Day(1));
        // A background job for the same issue row the run will value.
        const TCalcStockValueJob job{queued, item, Day(1), 2, 1, Currency(), Currency(2), skey};
        queue.AddJob(job);
        queue.Start();
        QList<bool> paused;
        QList<int> waiting;
        TRecordingLog log;
        log.OnMessages = [&] {
            // Pumped three times, at the run start, at the item start and after its one issue. The
            // queue stays paused each time.
            paused << queue.Paused();
            waiting << queue.JobCount();
            // A save during the run queues its line; it is valued after the run.
            if (waiting.size() == 2)
                queue.AddJob(job);
        };
        // The item's job is not drained before the run but dropped after the item: the run values the
        // row itself, and the job would only overwrite that.
        QVERIFY(RunAll(log));
        QCOMPARE(paused, (QList<bool>{true, true, true}));
        QCOMPARE(waiting, (QList<int>{1, 1, 2}));
        // Both jobs for the item are dropped after the item, so nothing is left to overwrite the
        // run's value of 2 x 100.
        QCOMPARE(queue.JobCount(), 0);
        QCOMPARE(State(queued), 0);
        QCOMPARE(Value(queued), Currency(-200));
        QVERIFY(!queue.Paused());
        // Stops the queue started above.
        queue.Stop();
    }

    void keptTotalsAfterTheRun()
    {
        TTestCompany company;
        StockValuation = 1;
        const int a = Item(QStringLiteral("A"), 10);
        const int b = Item(QStringLiteral("B"), 20);
        for (int i = 0; i < 30; ++i) {
            const int item = i % 2 ? a : b;
            // Two items alternate, with receipts on every third day at varied tax types and
            // prices. Returns come on some other days and fractional issues on the rest.
            if (i % 3 == 0)
                Purchase(i, 100 + i, item, Currency(5 + i % 4), Currency::fromRaw(1000000 + 1234 * i),
                         1 + i % 5);
            else if (i % 7 == 0)
                SaleReturn(i, 100 + i, item, Currency(1));
            else
                Sale(i, 100 + i, item, Currency::fromRaw(20000 + 3 * i));
        }
        TRecordingLog log;
        QVERIFY(RunAll(log));
        VerifyKeptTotals();
        // The queue's costing reads the rebuilt totals: a new issue after everything takes the average.
        TdmBLL bll;
        // With moving average, a one-unit issue after everything costs exactly the item's average
        // unit value, read from the rebuilt totals.
        QCOMPARE(bll.IssueCost(a, 1, Day(40), 1, Currency(1), QString()), bll.AverageUnitValue(a));
    }
};

QB_TEST_MAIN(TestStockValueCalc)
#include "tst_stockvaluecalc.moc"
