/*
 * Checks that the queue of stock-valuation jobs leaves every movement with the same value a full
 * recalculation gives. Each test builds a company with one supplier, one customer and three items,
 * then saves purchase and sale vouchers through the same recalculate-then-save path a voucher
 * window uses. Queued jobs run through Drain, either at chosen points or at random moments. Values
 * are read from inventorytrack by pkid and compared with traced amounts, or with a snapshot taken
 * after TStockValueCalc recalculates everything. The random test also checks the period totals
 * kept by TStockRun and MonthTotals against sums taken straight from the tables.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "inventory/services/StockValueCalc.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"
#include "services/MonthTotals.h"
#include "services/Options.h"
#include "services/StockRun.h"
#include "vouchers/services/PurchaseVoucherSave.h"
#include "vouchers/services/SaleVoucherSave.h"

#include <QRandomGenerator>

#include <map>

using namespace Fixture;

namespace {

// Number of items init creates; pickItem draws an index below it, so it must not exceed the size
// of m_items.
constexpr int ItemCount = 3;

// Builds a new purchase line with SeqNo and ItemNo both taken from itemNo. Its derived figures use
// tax type 3 at rate 10, the same pair TVoucher puts on every header, so line figures and header
// totals are computed alike.
TPurchaseLine PurchaseLine(int itemId, int itemNo, const QString &type, int quantity, int unitPrice)
{
    TPurchaseLine line;
    line.SeqNo = itemNo;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    line.PurchaseType = type;
    line.Quantity = Currency(quantity);
    line.UnitPrice = Currency(unitPrice);
    SetPurchaseLineFigures(line, TPurchaseTypeFactors(), 3, Currency(10));
    line.State = lsNew;
    return line;
}

// The line as the window leaves it when the user picks another kind, quantity and price.
void ChangePurchaseLine(TPurchaseLine &line, const QString &type, int quantity, int unitPrice)
{
    line.PurchaseType = type;
    line.Quantity = Currency(quantity);
    line.UnitPrice = Currency(unitPrice);
    SetPurchaseLineFigures(line, TPurchaseTypeFactors(), 3, Currency(10));
    line.State = lsChanged;
}

// The stock movement is minus the quantity times the stock factor the kind yields, so a quantity
// of 5 with factor f gives QuantityOut -5f. The price is fixed at 150 because these tests check
// cost values, not sale prices. State is left to the caller: SaleLine sets lsNew, and edits set
// lsChanged themselves.
void ChangeSaleLine(TSaleLine &line, const QString &kind, int quantity)
{
    line.SaleType = kind;
    SaleKindFactors(kind, line.StockFactor, line.PriceFactor);
    line.Quantity = Currency(quantity);
    line.QuantityOut = -line.Quantity * Currency(line.StockFactor);
    line.UnitPrice = Currency(150);
    LineAmounts(line.Quantity, line.UnitPrice, 3, Currency(10), line.SupplyPrice, line.Tax);
}

// SeqNo and ItemNo both take itemNo; the kind, quantity and figures come from ChangeSaleLine, so
// new and edited lines are filled the same way.
TSaleLine SaleLine(int itemId, int itemNo, const QString &kind, int quantity)
{
    TSaleLine line;
    line.SeqNo = itemNo;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    ChangeSaleLine(line, kind, quantity);
    line.State = lsNew;
    return line;
}

// A voucher as its window holds it between saves.
template<class THeader, class TLine, TPaymentWindow Window> struct TVoucher
{
    THeader header;
    TVoucherLineSet<TLine> lines;
    // The payment lines are built for the window kind given as the template argument.
    TPaymentLines payments{Window};

    // Tax type 3 at rate 10 matches the figures the line builders compute.
    explicit TVoucher(const QDate &date)
    {
        header.Date = date;
        header.TaxType = 3;
        header.TaxRate = Currency(10);
    }
};
using TPurchase = TVoucher<TPurchaseHeader, TPurchaseLine, TPaymentWindow::Purchase>;
using TSale = TVoucher<TSaleHeader, TSaleLine, TPaymentWindow::Sale>;

// Totals are recalculated from the lines before each save, as the window does; the voucher object
// is kept so it can be changed and saved again.
void Save(TPurchase &v)
{
    RecalcItemTotals(v.header, v.lines);
    SavePurchaseVoucher(v.header, v.lines, v.payments);
}

void Save(TSale &v)
{
    RecalcItemTotals(v.header, v.lines);
    SaveSaleVoucher(v.header, v.lines, v.payments);
}

// Runs waiting jobs until none remain, but stops after 1000 rounds so a queue that never empties
// ends the loop instead of hanging the test; callers check JobCount themselves where it matters.
void Drain()
{
    for (int guard = 0; guard < 1000 && CalcStockValue().JobCount() > 0; ++guard)
        CalcStockValue().ProcessJob();
}

Currency Value(int pkid)
{
    return QueryCurrency(QStringLiteral("select stockvalue from inventorytrack where pkid=%1").arg(pkid));
}

// Recalculation log that drops every message, given to TStockValueCalc, which takes a log.
class TQuietLog : public TStockValueCalcLog
{
public:
    void Add(const QString &) override {}
    void ReplaceLast(const QString &) override {}
};

// Every movement: its value and whether it still waits, as "pkid value state".
QStringList Values()
{
    QStringList rows;
    const auto q = OpenDataSet(
        QStringLiteral("select pkid, stockvalue, stockvaluestate from inventorytrack order by pkid"));
    while (NextRow(*q)) {
        // The value is written as the raw Currency integer, so two snapshots compare exactly.
        rows << QStringLiteral("%1 %2 %3")
                    .arg(q->value(0).toInt())
                    .arg(Currency::fromVariant(q->value(1)).raw())
                    .arg(q->value(2).toInt());
    }
    return rows;
}

} // namespace

// Each test gets a fresh company from init; cleanup runs any jobs still waiting before the company
// is dropped.
class TestCostingQueue : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestCompany> m_company;
    int m_supplier = 0;
    int m_customer = 0;
    QList<int> m_items;

private slots:
    void init()
    {
        // Options are reset before the company is made so a valuation chosen by one data row does
        // not carry into the next test; the data rows name StockValuation 0 first in, first out.
        AmountFraction = 0;
        AmountFPDigit = 0;
        StockValueIncludeTax = 0;
        StockValuation = 0;
        m_company = std::make_unique<TTestCompany>();
        m_supplier = AddPartner(QStringLiteral("S1"), QStringLiteral("공급상사"), QStringLiteral("매입처"));
        m_customer = AddPartner(QStringLiteral("C1"), QStringLiteral("고객상사"), QStringLiteral("매출처"));
        m_items.clear();
        for (int i = 1; i <= ItemCount; ++i) {
            m_items << AddItem(QStringLiteral("I%1").arg(i), QStringLiteral("상품%1").arg(i));
            // Every item starts with a purchase price of 90.
            ExecQuery(QStringLiteral("update item set purchaseprice=90 where pkid=%1").arg(m_items.last()));
        }
    }
    void cleanup()
    {
        Drain();
        m_company.reset();
    }

    // A line saved, then changed or deleted while its job waits: the job values the line as it now
    // stands, or leaves it alone.
    void jobOfAChangedLine()
    {
        // Opening stock of 10 at 100, so any cost later drawn from this item is 100 per unit.
        TPurchase stock(QDate(2024, 3, 1));
        stock.header.SupplierId = m_supplier;
        stock.lines.Append(PurchaseLine(m_items[0], 1, QStringLiteral("매입"), 10, 100));
        Save(stock);

        // A return to the supplier of 2, changed into a purchase of 2 at 100 before its job ran.
        TPurchase v(QDate(2024, 3, 5));
        v.header.SupplierId = m_supplier;
        v.lines.Append(PurchaseLine(m_items[0], 1, QStringLiteral("환출"), 2, 100));
        Save(v);
        const int line = v.lines.Lines[0].PKId;
        // Saving the return queues one job for its line.
        QCOMPARE(CalcStockValue().JobCount(), 1);
        ChangePurchaseLine(v.lines.Lines[0], QStringLiteral("매입"), 2, 100);
        Save(v);
        // The purchase value, 2 × 100 = 200, is stored already after the second save, before any
        // job has run.
        QCOMPARE(Value(line), Currency(200));

        // A sale of 2 changed into 5 before its job ran; a second line deleted before its job ran.
        TSale sale(QDate(2024, 3, 6));
        sale.header.CustomerId = m_customer;
        sale.lines.Append(SaleLine(m_items[0], 1, QStringLiteral("매출"), 2));
        sale.lines.Append(SaleLine(m_items[0], 2, QStringLiteral("매출"), 1));
        Save(sale);
        ChangeSaleLine(sale.lines.Lines[0], QStringLiteral("매출"), 5);
        sale.lines.Lines[0].State = lsChanged;
        sale.lines.Current = 1;
        sale.lines.DeleteCurrent();
        Save(sale);
        QCOMPARE(CalcStockValue().JobCount(), 4);

        // After the drain the changed sale line is costed at its new quantity: 5 units from stock
        // bought at 100 give -500. Three movements remain: the opening purchase, the changed line
        // and the kept sale line; the deleted line leaves none.
        Drain();
        QCOMPARE(CalcStockValue().JobCount(), 0);
        QCOMPARE(Value(line), Currency(200));
        QCOMPARE(Value(sale.lines.Lines[0].PKId), Currency(-500));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from inventorytrack where stockvaluestate<>0")),
                 0);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from inventorytrack")), 3);
    }

    // Vouchers entered in date order, their lines changed and deleted while their jobs wait, the queue run
    // at random moments: every value is the one a fresh recalculation gives.
    void queueAgreesWithTheRecalculation_data()
    {
        // valuation goes into StockValuation; seed makes each row's random sequence repeatable.
        QTest::addColumn<int>("valuation");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("first in, first out") << 0 << 1u;
        QTest::newRow("first in, first out, another seed") << 0 << 2u;
        QTest::newRow("moving average") << 1 << 3u;
    }
    void queueAgreesWithTheRecalculation()
    {
        QFETCH(int, valuation);
        QFETCH(quint32, seed);
        StockValuation = valuation;
        QRandomGenerator random(seed);
        // The moving average is exact only while every receipt of an item has one price.
        const auto price = [&](int item) {
            // With the moving average, items 0, 1 and 2 keep prices 100, 110 and 120; otherwise
            // each call draws a price from 90 to 119.
            return valuation == 1 ? 100 + 10 * item : 90 + int(random.bounded(30));
        };
        const auto pickItem = [&] { return int(random.bounded(ItemCount)); };

        // A large opening purchase of 400 per item gives later issues stock to draw on.
        QDate date(2024, 1, 1);
        TPurchase opening(date);
        opening.header.SupplierId = m_supplier;
        for (int i = 0; i < ItemCount; ++i)
            opening.lines.Append(PurchaseLine(m_items[i], i + 1, QStringLiteral("매입"), 400, price(i)));
        Save(opening);

        // Vouchers saved since the queue last ran: their lines' jobs still wait.
        std::vector<TPurchase> purchases;
        std::vector<TSale> sales;
        int changes = 0;
        // Each of the 120 steps draws 0 to 9: 0 or 1 drains the queue and forgets the waiting
        // vouchers, whose jobs have then run; 2 to 4 edits a waiting voucher when there is one;
        // anything else saves a new voucher.
        for (int step = 0; step < 120; ++step) {
            const int action = int(random.bounded(10));
            if (action < 2) {
                Drain();
                purchases.clear();
                sales.clear();
            } else if (action < 5 && (!purchases.empty() || !sales.empty())) {
                // Change or delete a line of a waiting voucher and save it again.
                const bool purchase = sales.empty() || (!purchases.empty() && random.bounded(2) == 0);
                // Only lines whose job waits: a receipt made an issue would queue a job behind later ones.
                const auto changeOrDelete = [&](auto &v, const auto &queued, const auto &change) {
                    QList<int> lines;
                    for (int n = 0; n < v.lines.VisibleCount(); ++n) {
                        if (queued(v.lines.Visible(n)))
                            lines << n;
                    }
                    // A voucher with no qualifying line is neither saved again nor counted as a
                    // change.
                    if (lines.isEmpty())
                        return;
                    v.lines.Current = lines[int(random.bounded(quint32(lines.size())))];
                    // Deleting happens one time in four and only while another visible line
                    // remains, so a voucher never loses its last line.
                    if (v.lines.VisibleCount() > 1 && random.bounded(4) == 0)
                        v.lines.DeleteCurrent();
                    else
                        change(*v.lines.CurrentLine());
                    Save(v);
                    ++changes;
                };
                if (purchase) {
                    const auto returned = [](const TPurchaseLine &line) {
                        return line.PurchaseType == QStringLiteral("환출");
                    };
                    // The changed line may move to another item and kind; price(item) keeps the
                    // moving-average case at that item's single price.
                    changeOrDelete(purchases[random.bounded(quint32(purchases.size()))], returned,
                                   [&](TPurchaseLine &line) {
                                       const bool back = random.bounded(2) == 0;
                                       const int item = pickItem();
                                       line.ItemId = m_items[item];
                                       ChangePurchaseLine(
                                           line, back ? QStringLiteral("환출") : QStringLiteral("매입"),
                                           1 + int(random.bounded(back ? 5 : 20)), price(item));
                                   });
                } else {
                    const auto any = [](const TSaleLine &) { return true; };
                    changeOrDelete(sales[random.bounded(quint32(sales.size()))], any, [&](TSaleLine &line) {
                        // One change in three makes the sale line a 환입 of 1 to 3 units; otherwise
                        // it becomes a 매출 of 1 to 9.
                        const bool back = random.bounded(3) == 0;
                        line.ItemId = m_items[pickItem()];
                        ChangeSaleLine(line, back ? QStringLiteral("환입") : QStringLiteral("매출"),
                                       1 + int(random.bounded(back ? 3 : 10)));
                        line.State = lsChanged;
                    });
                }
            } else {
                // Dates advance 0 to 2 days per new voucher, so vouchers are entered in date order
                // and several can share a day.
                date = date.addDays(int(random.bounded(3)));
                const int count = 1 + int(random.bounded(3));
                // One new voucher in three is a purchase; its lines are 환출 one time in three,
                // while sale lines are 환입 one time in four.
                if (random.bounded(3) == 0) {
                    TPurchase v(date);
                    v.header.SupplierId = m_supplier;
                    for (int n = 1; n <= count; ++n) {
                        const bool back = random.bounded(3) == 0;
                        const int item = pickItem();
                        v.lines.Append(PurchaseLine(m_items[item], n,
                                                    back ? QStringLiteral("환출") : QStringLiteral("매입"),
                                                    1 + int(random.bounded(back ? 5 : 20)), price(item)));
                    }
                    Save(v);
                    purchases.push_back(std::move(v));
                } else {
                    TSale v(date);
                    v.header.CustomerId = m_customer;
                    for (int n = 1; n <= count; ++n) {
                        const bool back = random.bounded(4) == 0;
                        v.lines.Append(SaleLine(m_items[pickItem()], n,
                                                back ? QStringLiteral("환입") : QStringLiteral("매출"),
                                                1 + int(random.bounded(back ? 3 : 10))));
                    }
                    Save(v);
                    sales.push_back(std::move(v));
                }
            }
        }
        // The last waiting jobs run before the snapshot; a full recalculation with empty bounds
        // then rewrites the values. Equal snapshots mean the queue and the recalculation agree row
        // by row, state included.
        Drain();
        // Requires enough edits that the run actually exercised changed and deleted lines.
        QVERIFY(changes > 10);
        const QStringList queued = Values();
        TQuietLog log;
        TStockValueCalc calc(log);
        QVERIFY(calc.RecalcItemRange({}, {}));
        QCOMPARE(queued, Values());

        // The values in, out and of sales kept at a date are what the overall summary summed over every
        // movement before: the sales' lines by their voucher's date, the others by their own.
        const auto summed = [](const QString &condition, const QDate &day) {
            return QueryCurrencyDef(QStringLiteral("select sum(stockvalue) from inventorytrack where %1")
                                        .arg(condition.arg(DateToYmd(day))),
                                    Currency());
        };
        TStockRun run;
        // Checked every fifth day, from the first voucher date through the day after the last one.
        for (QDate day(2024, 1, 1); day <= date.addDays(1); day = day.addDays(5)) {
            const TStockValues kept = run.ValuesBefore(day);
            QCOMPARE(kept.SaleValue,
                     summed(QStringLiteral("transactid in (select s.transactid from sale s join "
                                           "transactlog t on t.pkid = s.transactid where "
                                           "t.entered < '%1')"),
                            day));
            QCOMPARE(kept.ValueIn, summed(QStringLiteral("quantityin <> 0 and transactdate < '%1'"), day));
            QCOMPARE(kept.ValueOut, summed(QStringLiteral("quantityout <> 0 and transactdate < '%1'"), day));
            QCOMPARE(kept.Value, summed(QStringLiteral("transactdate < '%1'"), day));

            // And so are the receivables, payables and sales the saves wrote, by month and day.
            const auto sum = [&day](const QString &sql) {
                return QueryCurrencyDef(sql.arg(DateToYmd(day)), Currency());
            };
            // The first two entries, netted, are compared with the receivable credit-minus-debit
            // sum, and the last two, reversed, with the payable debit-minus-credit sum.
            const std::array<Currency, 4> rp = MonthTotals::ReceivePay(DateToYmd(day), false);
            QCOMPARE(rp[0] - rp[1],
                     sum(QStringLiteral("select sum(receivablec - receivabled) from receivepay "
                                        "where transactdate < '%1'")));
            QCOMPARE(
                rp[3] - rp[2],
                sum(QStringLiteral("select sum(debtd - debtc) from receivepay where transactdate < '%1'")));
            const auto [total, tax] = MonthTotals::Sales(DateToYmd(day), false);
            // The two-argument arg puts the column into %1 and a literal %1 where %2 stood, which
            // sum then replaces with the date.
            const QString sales =
                QStringLiteral("select sum(s.%1) from sale s join transactlog t on t.pkid = "
                               "s.transactid where t.entered < '%2'");
            QCOMPARE(total, sum(sales.arg(QStringLiteral("totalprice"), QStringLiteral("%1"))));
            QCOMPARE(tax, sum(sales.arg(QStringLiteral("tax"), QStringLiteral("%1"))));
        }
    }
};

QB_TEST_MAIN(TestCostingQueue)
#include "tst_costingqueue.moc"
