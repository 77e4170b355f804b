/*
 * Tests the opening-balance services against a test company's tables: stock, receivables and
 * payables, bank and cash balances, promissory notes and other balances. Each test creates a
 * TTestCompany before any other call, adds masters through Fixture, calls a service, then reads
 * the stored rows back through the helpers in the anonymous namespace and compares them column by
 * column. Some tests arm a trigger with RefuseWritesTo to make the database fail part-way, then
 * check that no earlier write was kept. The save-check test takes a text snapshot of every opening
 * table before and after a refused save and requires the two to match. init resets the global
 * rounding settings before each test, so a test that changes them cannot affect the next one.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "masters/services/OpeningBalances.h"
#include "masters/services/OpeningMoney.h"
#include "masters/services/OpeningNotes.h"
#include "masters/services/OpeningOtherBalances.h"
#include "masters/services/OpeningReceivables.h"
#include "masters/services/OpeningStock.h"
#include "masters/services/PickLists.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Options.h"

#include <QSqlQuery>

namespace {

// The opening date most tests use; DayText is the same day as stored text, and is what the
// transactdate columns are compared against.
const QDate Day(2024, 1, 15);
const QString DayText = QStringLiteral("2024-01-15");

// Returns every column of the query's first row in select order. If the query yields no row, the
// list is empty, so a comparison against an expected row fails instead of reading a stale record.
QVariantList RowOf(const QString &sql)
{
    // The returned object is used only through the pointer form, with NextRow stepping it one row
    // at a time.
    const auto q = OpenDataSet(sql);
    QVariantList values;
    if (NextRow(*q)) {
        for (int i = 0; i < q->record().count(); ++i)
            values << q->value(i);
    }
    return values;
}

// Reads the single integer a count query yields; a thin wrapper that keeps the assertions short.
int Count(const QString &sql)
{
    return QueryInteger(sql);
}

// Converts the first column of the first row to Currency, so sums and amounts compare with
// Currency's own equality rather than as doubles.
Currency Money(const QString &sql)
{
    return Currency::fromVariant(RowOf(sql).value(0));
}

// A statement the database refuses once the test arms it: a trigger that aborts writes to the table.
void RefuseWritesTo(const QString &table, const QString &event)
{
    // The trigger is named refuse_<table>_<event>, so each table and event pair can be armed at
    // most once per database. raise(abort) makes the statement fail, and the calling service sees
    // that failure as an error.
    ExecQuery(QStringLiteral("create trigger refuse_%1_%2 before %2 on %1 begin select raise(abort, "
                             "'refused by the test'); end")
                  .arg(table, event));
}

// Every row the opening saves write, as text.
QString OpeningTables()
{
    // The snapshot covers the six tables the opening saves write. Rows are ordered by pkid and
    // every column is joined as text, so any insert, delete or changed value alters the result.
    QStringList rows;
    for (const char *table : {"receivepay", "inventorytrack", "payment", "receivepay2", "note", "busipart"}) {
        const auto q =
            OpenDataSet(QStringLiteral("select * from [%1] order by pkid").arg(QLatin1String(table)));
        while (NextRow(*q)) {
            QStringList values;
            for (int i = 0; i < q->record().count(); ++i)
                values << q->value(i).toString();
            // Each line is prefixed with its table name, so rows with identical values in two
            // tables still produce different snapshots.
            rows << QLatin1String(table) + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
    }
    return rows.join(QLatin1Char('\n'));
}

// Finds an item's opening stock row through the service's own reader, not through SQL. If the item
// has no row, a default-constructed row is returned, whose fields the callers then compare.
TOpeningStockRow StockRowOf(int itemId)
{
    for (const TOpeningStockRow &row : ReadOpeningStock()) {
        if (row.ItemId == itemId)
            return row;
    }
    return {};
}

} // namespace

class TestOpeningBalances : public QObject
{
    Q_OBJECT

private slots:
    // stockPostKindsAndRounding sets AmountFPDigit per data row. Resetting both settings to zero
    // here means every other test rounds amounts to whole units, which is what their expected
    // values such as 1235 assume.
    void init()
    {
        AmountFraction = 0;
        AmountFPDigit = 0;
    }

    // --- opening stock ---

    void stockRowsAreMadeOncePerItem()
    {
        TTestCompany company;
        const int a = Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("사과"));
        const int b = Fixture::AddItem(QStringLiteral("B1"), QStringLiteral("배"));
        // Two items without an opening row give a count of two. The check below reads item a's new
        // row and expects zero quantities and values, the empty pricetype, and the fixed date in
        // transactdate and the key.
        QCOMPARE(CreateMissingOpeningStock(Day), 2);
        // The expected skey is the date text followed by two fixed ten-digit parts, the same form
        // stockPostValuesTheRow expects after a post.
        const QString key = DayText + QStringLiteral("2147483646") + QStringLiteral("2147483646");
        QCOMPARE(RowOf(SqlWithId(
                     QStringLiteral("select transactdate, transactid, itemno, invtype, invtype2, "
                                    "pricetype, quantityin, quantityout, unitprice, stockvalue, skey, "
                                    "inouttype, stockvaluestate from inventorytrack where itemid=:id:"),
                     a)),
                 QVariantList({DayText, -1, -1, QStringLiteral("이월"), QStringLiteral("이월"), QString(),
                               0.0, 0.0, 0.0, 0.0, key, 0, 0}));
        // The post gives item a a quantity of 3, so the later check can show that the second
        // creation pass leaves an existing row untouched.
        PostOpeningStock(StockRowOf(a).PKId, DayText, Currency(3), Currency(1500));

        // Only the item made in between gets a row; the others keep theirs as they are.
        const int c = Fixture::AddItem(QStringLiteral("C1"), QStringLiteral("감"));
        // Only item c lacks a row, so the count is 1 and c's row gets the new date. Rows for a and
        // b keep their earlier date and quantity, and a third pass with the first date creates
        // nothing.
        QCOMPARE(CreateMissingOpeningStock(QDate(2024, 2, 1)), 1);
        QCOMPARE(Count(QStringLiteral("select count(*) from inventorytrack where transactid=-1")), 3);
        QCOMPARE(StockRowOf(c).TransactDate, QStringLiteral("2024-02-01"));
        QCOMPARE(StockRowOf(a).QuantityIn, Currency(3));
        QCOMPARE(StockRowOf(b).TransactDate, DayText);
        QCOMPARE(CreateMissingOpeningStock(Day), 0);
    }

    void stockPostValuesTheRow()
    {
        TTestCompany company;
        const int item = Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("사과"));
        CreateMissingOpeningStock(Day);
        // The post date differs from the creation date on purpose: the stored row must take the
        // new date, and its key must start with it.
        const TOpeningStockRow stored = PostOpeningStock(StockRowOf(item).PKId, QStringLiteral("2024-03-05"),
                                                         Currency(3), Currency(1500));
        // The stock value is quantity times unit price: 3 × 1500 = 4500. The inout type for a
        // positive quantity is 1, and the valuation state is 0.
        QCOMPARE(stored.StockValue, Currency(4500));
        QCOMPARE(stored.InOutType, 1);
        QCOMPARE(stored.SKey,
                 QStringLiteral("2024-03-05") + QStringLiteral("2147483646") + QStringLiteral("2147483646"));
        QCOMPARE(stored.TransactDate, QStringLiteral("2024-03-05"));
        QCOMPARE(stored.StockValueState, 0);

        // What the stock reports stand on: the item's quantity and value read by the core.
        TItemRecord record;
        record.PKId = item;
        // LoadItem reads the item through the core business layer. OnHand 3 and AverageCost 1500
        // show that the opening row feeds the same figures other stock code reads.
        QVERIFY(TdmBLL().LoadItem(record));
        QCOMPARE(record.OnHand, 3.0);
        QCOMPARE(record.AverageCost, Currency(1500));
        QCOMPARE(Money(SqlWithId(
                     QStringLiteral("select sum(stockvalue) from inventorytrack where itemid=:id:"), item)),
                 Currency(4500));
    }

    // Each row gives a quantity, a price, the rounding digits and the expected value and inout
    // type. 0 × 1500 gives 0 with kind 0. -2 × 1000 gives -2000 with kind 2. 3 × 333.3333 =
    // 999.9999 rounds to 1000 with no decimals. 1.5 × 0.3333 = 0.49995 rounds to 0.5 with two
    // decimals.
    void stockPostKindsAndRounding_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind");
        QTest::newRow("zero quantity") << "0"
                                       << "1500" << 0 << "0" << 0;
        QTest::newRow("negative quantity") << "-2"
                                           << "1000" << 0 << "-2000" << 2;
        QTest::newRow("rounded to whole") << "3"
                                          << "333.3333" << 0 << "1000" << 1;
        QTest::newRow("rounded to two decimals") << "1.5"
                                                 << "0.3333" << 2 << "0.5" << 1;
    }

    void stockPostKindsAndRounding()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(int, digits);
        QFETCH(QString, value);
        QFETCH(int, kind);
        TTestCompany company;
        // Setting the digits after the company exists is what makes the post round the value to
        // this row's precision.
        AmountFPDigit = digits;
        const int item = Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("사과"));
        CreateMissingOpeningStock(Day);
        const TOpeningStockRow stored = PostOpeningStock(
            StockRowOf(item).PKId, DayText, Currency::fromVariant(quantity), Currency::fromVariant(price));
        QCOMPARE(stored.StockValue, Currency::fromVariant(value));
        QCOMPARE(stored.InOutType, kind);
        // Only the value is rounded; the unit price is stored exactly as passed, even when it has
        // more digits than the value.
        QCOMPARE(stored.UnitPrice, Currency::fromVariant(price));
    }

    // Each date is malformed in a different way: a day the month lacks, a month past 12, a missing
    // day, a short year, plain text, and an empty string.
    void stockPostRefusesBadDates_data()
    {
        QTest::addColumn<QString>("date");
        QTest::newRow("no such day") << "2024-02-30";
        QTest::newRow("month 13") << "2024-13-01";
        QTest::newRow("no day") << "2024-01";
        QTest::newRow("two-digit year") << "24-01-05";
        QTest::newRow("text") << "어제";
        QTest::newRow("empty") << "";
    }

    void stockPostRefusesBadDates()
    {
        QFETCH(QString, date);
        TTestCompany company;
        const int item = Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("사과"));
        CreateMissingOpeningStock(Day);
        const qint64 key = StockRowOf(item).PKId;
        // The refusal must come before any write. The row still carries the creation date and a
        // zero quantity afterwards.
        QVERIFY_THROWS_EXCEPTION(EOpeningRefused, PostOpeningStock(key, date, Currency(3), Currency(1500)));
        const TOpeningStockRow row = StockRowOf(item);
        QCOMPARE(row.TransactDate, DayText);
        QCOMPARE(row.QuantityIn, Currency());
    }

    // Every form a date box takes typed whole; a date with a part missing or a day the month lacks is
    // refused with the text as typed.
    void openingDateIsReadAsADateBoxReadsIt_data()
    {
        // An empty stored value marks a typed date that must be refused; any other row gives the
        // normalized yyyy-mm-dd text CheckOpeningDate must return.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("short month and day") << "2024-3-5"
                                             << "2024-03-05";
        QTest::newRow("blanks around") << " 2024-02-29 "
                                       << "2024-02-29";
        QTest::newRow("digits only") << "20261120"
                                     << "2026-11-20";
        QTest::newRow("points") << "2026.1.5"
                                << "2026-01-05";
        QTest::newRow("slashes") << "2026/2/28"
                                 << "2026-02-28";
        // Six digits are taken as year and month only, so a date without a day is refused, as is a
        // four-digit year alone.
        QTest::newRow("no day") << "202611"
                                << "";
        QTest::newRow("the year alone") << "2026"
                                        << "";
        QTest::newRow("a day the month lacks") << "20260230"
                                               << "";
        QTest::newRow("month 13") << "2026-13-01"
                                  << "";
        // Nine digits fit no date form, so the text is refused rather than cut short.
        QTest::newRow("a digit too many") << "202611201"
                                          << "";
        QTest::newRow("letters") << "today"
                                 << "";
    }

    void openingDateIsReadAsADateBoxReadsIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Accepted forms return early after comparing the normalized text; the rest of the method
        // handles the refused rows.
        if (!stored.isEmpty()) {
            QCOMPARE(CheckOpeningDate(typed), stored);
            return;
        }
        try {
            CheckOpeningDate(typed);
            QFAIL("taken");
        } catch (const EOpeningRefused &e) {
            // The refusal message quotes the typed text with its outer blanks trimmed, so the
            // expected text is built from typed.trimmed().
            QCOMPARE(e.Message(), QStringLiteral("이월일자가 올바르지 않습니다.\n'yyyy-mm-dd' 형식의 날짜를 "
                                                 "입력하세요. (%1)")
                                      .arg(typed.trimmed()));
        }
    }

    // A row inserted directly with transactid -1 already counts as the item's opening row, so the
    // creation pass adds nothing.
    void stockKeyKeepsTheLineOfACarriedRow()
    {
        TTestCompany company;
        const int item = Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("사과"));
        // A period closing's row: line number 5 in the key.
        TInventoryLine line;
        line.TransactDate = DayText;
        line.TransactId = -1;
        line.ItemNo = 5;
        line.ItemId = item;
        line.InvType = QStringLiteral("이월");
        // The key is built from line number 5 rather than the line a freshly created opening row
        // gets.
        line.SKey = TdmBLL::MakeKey(DayText, -1, 5);
        const int pkid = TInventoryController::Insert(line);
        QCOMPARE(CreateMissingOpeningStock(Day), 0);
        const TOpeningStockRow stored =
            PostOpeningStock(pkid, QStringLiteral("2024-01-20"), Currency(2), Currency(10));
        QCOMPARE(stored.SKey,
                 QStringLiteral("2024-01-20") + QStringLiteral("2147483646") + QStringLiteral("2147483652"));
    }

    void stockChangeRequeuesTheCostedMovements()
    {
        TTestCompany company;
        const int item = Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("사과"));
        const int other = Fixture::AddItem(QStringLiteral("B1"), QStringLiteral("배"));
        CreateMissingOpeningStock(Day);
        // A sale of 2 units of item and 1 unit of other on the first of the month, then a purchase
        // of 2 units of item on the next day; all these lines come after the opening date.
        const int sale = Fixture::AddVoucher(10, QStringLiteral("2024-02-01"), 0, Currency(1000));
        const int issue =
            Fixture::AddLine(sale, QStringLiteral("2024-02-01"), 1, item, QStringLiteral("매출"),
                             QStringLiteral("매출"), Currency(2), Currency(500));
        const int otherIssue =
            Fixture::AddLine(sale, QStringLiteral("2024-02-01"), 2, other, QStringLiteral("매출"),
                             QStringLiteral("매출"), Currency(1), Currency(500));
        const int purchase = Fixture::AddVoucher(20, QStringLiteral("2024-02-02"), 0, Currency(1000));
        const int receipt =
            Fixture::AddLine(purchase, QStringLiteral("2024-02-02"), 1, item, QStringLiteral("매입"),
                             QStringLiteral("매입"), Currency(2), Currency(500));
        // Clearing every valuation state to 0 gives a known baseline, so a 1 after the post can
        // only have been set by the post.
        ExecQuery(QStringLiteral("update inventorytrack set stockvaluestate=0"));
        // Reads one inventory line's stockvaluestate column, where 1 marks a line waiting to be
        // valued again.
        const auto state = [](int pkid) {
            return QueryInteger(SqlWithId(
                QStringLiteral("select stockvaluestate from inventorytrack where pkid=:id:"), pkid));
        };

        // Changing the opening layer from zero to 3 × 1500 must queue the sale of this item for
        // revaluation. The test expects the later purchase line and the other item's sale to stay
        // unqueued.
        PostOpeningStock(StockRowOf(item).PKId, DayText, Currency(3), Currency(1500));
        QCOMPARE(state(issue), 1);
        QVERIFY(CalcStockValue().Queued(issue));
        QCOMPARE(state(receipt), 0);
        QCOMPARE(state(otherIssue), 0);
        QVERIFY(!CalcStockValue().Queued(otherIssue));

        // Valued again, the issue takes the opening layer's price.
        while (CalcStockValue().JobCount() > 0)
            CalcStockValue().ProcessJob();
        // Valued against the opening layer, the issue of 2 units at 1500 gives 2 × 1500 = 3000
        // out, stored as -3000, and its state returns to 0.
        QCOMPARE(
            Money(SqlWithId(QStringLiteral("select stockvalue from inventorytrack where pkid=:id:"), issue)),
            Currency(-3000));
        QCOMPARE(state(issue), 0);

        // Posting what is already stored changes no cost: nothing is queued.
        PostOpeningStock(StockRowOf(item).PKId, DayText, Currency(3), Currency(1500));
        // Posting the stored quantity and price again leaves the issue's state at 0 and the job
        // queue empty.
        QCOMPARE(state(issue), 0);
        QCOMPARE(CalcStockValue().JobCount(), 0);
    }

    // --- opening receivables and payables ---

    void receivableRowsAndPartnerTotals()
    {
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        // The partner's totals start from a voucher posting 50000 of credit and, in the last
        // argument, 7000 of debt, so the opening amounts must add to existing totals rather than
        // replace them.
        const int voucher = Fixture::AddVoucher(10, QStringLiteral("2024-02-01"), partner, Currency(50000));
        TdmBLL().UpsertReceivePay(voucher, QStringLiteral("2024-02-01"), partner, Currency(50000), Currency(),
                                  Currency(), Currency(7000));
        // A partner with receivable activity gets one opening row, and a second pass creates none.
        QCOMPARE(CreateMissingOpeningReceivables(Day), 1);
        QCOMPARE(CreateMissingOpeningReceivables(Day), 0);
        QList<TOpeningReceivableRow> rows = ReadOpeningReceivables();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().ShortName, QStringLiteral("가나상사"));
        // The created row has the opening date and zero in all four amount columns until a post
        // fills them.
        QCOMPARE(
            RowOf(SqlWithId(QStringLiteral("select transactdate, receivablec, receivabled, debtc, debtd from "
                                           "receivepay where transactid=-1 and busipartid=:id:"),
                            partner)),
            QVariantList({DayText, 0.0, 0.0, 0.0, 0.0}));

        const TOpeningReceivableRow stored = PostOpeningReceivable(
            rows.first().PKId, DayText, Currency(100000), Currency::fromVariant("2500.4"));
        QCOMPARE(stored.ReceivableC, Currency(100000));
        QCOMPARE(stored.DebtD, Currency(2500));
        // The partner totals are the voucher amounts plus the opening ones: 50000 + 100000 =
        // 150000 and 7000 + 2500 = 9500.
        QCOMPARE(RowOf(SqlWithId(
                     QStringLiteral("select totalcredit, totaldebt from busipart where pkid=:id:"), partner)),
                 QVariantList({150000.0, 9500.0}));
    }

    void receivableFailureRollsBackTheRow()
    {
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        CreateMissingOpeningReceivables(Day);
        // Only the update of the partner totals is refused; the receivepay write comes earlier in
        // the same save.
        RefuseWritesTo(QStringLiteral("busipart"), QStringLiteral("update"));
        const qint64 key = ReadOpeningReceivables().first().PKId;
        // The database failure surfaces as EDatabaseError, not as EOpeningRefused, which is
        // reserved for refused input.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 PostOpeningReceivable(key, DayText, Currency(100000), Currency()));
        // The totals could not follow, so the opening amount is not kept either.
        QCOMPARE(Money(SqlWithId(QStringLiteral("select receivablec from receivepay where busipartid=:id:"),
                                 partner)),
                 Currency());
    }

    void receivableCreationIsAllOrNothing()
    {
        TTestCompany company;
        Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        Fixture::AddPartner(QStringLiteral("P2"), QStringLiteral("다라상사"));
        // Refusing inserts into receivepay makes the creation pass fail at its first row, for
        // either partner.
        RefuseWritesTo(QStringLiteral("receivepay"), QStringLiteral("insert"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, CreateMissingOpeningReceivables(Day));
        // With two partners and the failure on the first insert, a count of zero shows no row was
        // kept. The pass behaves as one unit.
        QCOMPARE(Count(QStringLiteral("select count(*) from receivepay")), 0);
    }

    // --- opening bank balances and cash ---

    void bankRowsRaiseTheAccountNotCash()
    {
        TTestCompany company;
        const int account =
            Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("111-01"));
        // One bankbook gives one opening row in payment, and a second pass finds it already there.
        QCOMPARE(CreateMissingOpeningBankRows(Day), 1);
        QCOMPARE(CreateMissingOpeningBankRows(Day), 0);
        // The created row refers to the bankbook through refid, has no partner, a zero amount and
        // transacttype 211, and is marked as an opening row by transactid -1.
        QCOMPARE(RowOf(SqlWithId(
                     QStringLiteral("select transactid, transactdate, transacttype, busipartid, amount, "
                                    "refid2, opposite from payment where refid=:id:"),
                     account)),
                 QVariantList({-1, DayText, 211, 0, 0.0, 0, QString()}));
        const qint64 key = ReadOpeningBankRows().first().PKId;
        const TOpeningBankRow stored = PostOpeningBankRow(key, DayText, Currency(1000000));
        QCOMPARE(stored.Amount, Currency(1000000));
        QCOMPARE(stored.BankName, QStringLiteral("국민"));
        const TdmBLL bll;
        // The opening amount counts toward the bankbook balance as of any later day, and the cash
        // balance stays zero.
        QCOMPARE(bll.BankbookBalance(account, QStringLiteral("2024-12-31")), Currency(1000000));
        QCOMPARE(bll.CashBalance(), Currency());
        // Asked for the day before the opening date, the bankbook balance is zero, so the row
        // counts only from its own date onward.
        QCOMPARE(bll.BankbookBalance(account, QStringLiteral("2024-01-14")), Currency());
    }

    void cashIsOneRowRoundedByTheOptions()
    {
        TTestCompany company;
        // Before any save there is no cash row, and the reader returns a record with PKId 0.
        QCOMPARE(ReadOpeningCash().PKId, 0);
        // Amounts are rounded by the options reset in init, so 1234.56 is stored as 1235.
        const TOpeningCash first = SaveOpeningCash(DayText, Currency::fromVariant("1234.56"));
        QCOMPARE(first.Amount, Currency(1235));
        // Cash is a payment row with transacttype 201 and no partner, bankbook or note reference.
        QCOMPARE(
            RowOf(QStringLiteral("select transactid, transactdate, transacttype, busipartid, amount, refid, "
                                 "refid2, opposite from payment")),
            QVariantList({-1, DayText, 201, 0, 1235.0, 0, 0, QString()}));
        // A second save updates the same row with the new date and amount; the payment table still
        // holds only that one row.
        const TOpeningCash second = SaveOpeningCash(QStringLiteral("2024-02-01"), Currency(500));
        QCOMPARE(second.PKId, first.PKId);
        QCOMPARE(Count(QStringLiteral("select count(*) from payment")), 1);
        QCOMPARE(TdmBLL().CashBalance(), Currency(500));
        // A day the month lacks is refused, and the stored amount stays at the last saved 500.
        QVERIFY_THROWS_EXCEPTION(EOpeningRefused, SaveOpeningCash(QStringLiteral("2024-02-31"), Currency(1)));
        QCOMPARE(ReadOpeningCash().Amount, Currency(500));
    }

    // --- the save checks the vouchers run ---

    // A record deleted in another window meanwhile and an amount beyond the limit are refused with a
    // message naming them, before anything is written.
    void savesRefuseLikeTheVouchers_data()
    {
        // kind selects both the damage done before the save and which save runs. message holds the
        // expected refusal text, with %1 filled by the key of the deleted record where there is
        // one.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message"); // %1: the deleted record's key
        const QString gone = QStringLiteral(" 삭제되어 없습니다. 다시 선택하십시오.");
        QTest::newRow("receivable, partner deleted") << 0 << QStringLiteral("거래처(번호 %1)가") + gone;
        QTest::newRow("receivable beyond the limit")
            << 1 << QStringLiteral("이월 미수금의 한도(99,999,999,999)를 넘었습니다.");
        QTest::newRow("payable beyond the partner's balance")
            << 2 << QStringLiteral("거래처의 미지급금의 한도(999,999,999,999)를 넘었습니다.");
        QTest::newRow("stock, item deleted") << 3 << QStringLiteral("상품(번호 %1)이") + gone;
        QTest::newRow("stock value beyond the limit")
            << 4 << QStringLiteral("금액(수량×단가)의 한도(99,999,999,999)를 넘었습니다.");
        QTest::newRow("bank account deleted") << 5 << QStringLiteral("은행계좌(번호 %1)가") + gone;
        QTest::newRow("cash beyond the limit")
            << 6 << QStringLiteral("이월금액의 한도(99,999,999,999)를 넘었습니다.");
        QTest::newRow("note, partner deleted") << 7 << QStringLiteral("거래처(번호 %1)가") + gone;
        QTest::newRow("note beyond the limit")
            << 8 << QStringLiteral("어음금액의 한도(99,999,999,999)를 넘었습니다.");
        QTest::newRow("other balance, employee deleted") << 9 << QStringLiteral("사원(번호 %1)이") + gone;
        QTest::newRow("other balance, card deleted") << 10 << QStringLiteral("신용카드(번호 %1)가") + gone;
        QTest::newRow("other balance, partner deleted") << 11 << QStringLiteral("거래처(번호 %1)가") + gone;
    }

    void savesRefuseLikeTheVouchers()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        const int item = Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("사과"));
        const int account =
            Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("111-01"));
        const int employee = Fixture::AddEmployee(QStringLiteral("E1"), QStringLiteral("홍길동"));
        const int card = Fixture::AddCreditCard(QStringLiteral("C1"), QStringLiteral("비자"));
        CreateMissingOpeningReceivables(Day);
        CreateMissingOpeningStock(Day);
        CreateMissingOpeningBankRows(Day);
        // One more than the largest amount the limit messages name: 100,000,000,000 against
        // 99,999,999,999.
        const Currency beyond(100'000'000'000LL);
        int deleted = 0;
        // Deletes the master row directly in SQL, as another window would, and records its key for
        // the expected message.
        const auto drop = [&deleted](const char *table, int id) {
            ExecQuery(
                SqlWithId(QStringLiteral("delete from %1 where pkid=:id:").arg(QLatin1String(table)), id));
            deleted = id;
        };
        const qint64 receivableRow = ReadOpeningReceivables().first().PKId;
        TOpeningNote note;
        note.OpeningDate = DayText;
        note.NoteNumber = QStringLiteral("가1");
        note.Amount = Currency(1000);
        note.PayDate = QStringLiteral("2024-04-15");
        note.BusiPartId = partner;
        TOtherBalanceRow other;
        other.GroupName = QStringLiteral("대여금");
        other.TransactDate = DayText;
        other.Amount = Currency(1000);
        // Partner deletion serves three saves: the receivable, the note and the other balance that
        // refers to a partner. Kinds 1, 4, 6 and 8 need no setup, because their amount alone
        // breaks the limit.
        switch (kind) {
        case 0:
        case 7:
        case 11:
            drop("busipart", partner);
            break;
        // The voucher leaves the partner's payable at 950,000,000,000. Adding 50,000,000,000 in
        // case 2 makes 1,000,000,000,000, one past 999,999,999,999.
        case 2: {
            // A voucher has already brought the payable near the partner's limit.
            const int voucher = Fixture::AddVoucher(20, QStringLiteral("2024-02-01"), partner, Currency());
            TdmBLL().UpsertReceivePay(voucher, QStringLiteral("2024-02-01"), partner, Currency(), Currency(),
                                      Currency(), Currency(950'000'000'000LL));
            break;
        }
        case 3:
            drop("item", item);
            break;
        case 5:
            drop("bankbook", account);
            break;
        case 9:
            drop("employee", employee);
            break;
        case 10:
            drop("creditcard", card);
            break;
        default:
            break;
        }
        // The snapshot is taken after all setup, so any difference afterwards can only come from
        // the refused save.
        const QString before = OpeningTables();
        QString refused;
        try {
            switch (kind) {
            case 0:
                PostOpeningReceivable(receivableRow, DayText, Currency(5), Currency());
                break;
            case 1:
                PostOpeningReceivable(receivableRow, DayText, beyond, Currency());
                break;
            case 2:
                PostOpeningReceivable(receivableRow, DayText, Currency(), Currency(50'000'000'000LL));
                break;
            case 3:
                PostOpeningStock(StockRowOf(item).PKId, DayText, Currency(1), Currency(5));
                break;
            case 4:
                // 100000 × 1,000,000,001 = 100,000,000,100,000, far past the limit on quantity
                // times price, while each factor on its own is a plain number.
                PostOpeningStock(StockRowOf(item).PKId, DayText, Currency(100000), Currency(1'000'000'001));
                break;
            case 5:
                PostOpeningBankRow(ReadOpeningBankRows().first().PKId, DayText, Currency(5));
                break;
            case 6:
                SaveOpeningCash(DayText, beyond);
                break;
            case 7:
                SaveOpeningNote(note);
                break;
            case 8:
                note.Amount = beyond;
                SaveOpeningNote(note);
                break;
            default:
                // Kind 9 gives RefType 2 with the deleted employee, kind 10 gives 3 with the
                // deleted card, and kind 11 gives 1 with the deleted partner. These match the
                // employee, card and partner messages.
                other.RefType = kind == 9 ? 2 : kind == 10 ? 3 : 1;
                other.RefId = deleted;
                InsertOtherBalance(1, other);
                break;
            }
            // Reached only if the save returned normally; the refusal exception skips it.
            QFAIL("the opening was saved");
        } catch (const EOpeningRefused &e) {
            refused = e.Message();
        }
        // Only messages that name a record carry %1; the limit messages are compared as they
        // stand.
        QCOMPARE(refused, message.contains(QLatin1String("%1")) ? message.arg(deleted) : message);
        // An identical snapshot proves the check ran before anything was written to any of the six
        // tables.
        QCOMPARE(OpeningTables(), before);
    }

    // The largest amounts are stored to the unit.
    void edgeAmountsAreStoredExactly()
    {
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        const int item = Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("사과"));
        CreateMissingOpeningReceivables(Day);
        CreateMissingOpeningStock(Day);
        // The largest amount each limit accepts must survive the save and the partner totals with
        // no loss of units.
        const Currency largest(99'999'999'999LL);
        const TOpeningReceivableRow receivable =
            PostOpeningReceivable(ReadOpeningReceivables().first().PKId, DayText, largest, largest);
        QCOMPARE(receivable.ReceivableC, largest);
        QCOMPARE(receivable.DebtD, largest);
        QCOMPARE(
            Money(SqlWithId(QStringLiteral("select totalcredit from busipart where pkid=:id:"), partner)),
            largest);
        const TOpeningStockRow stock =
            PostOpeningStock(StockRowOf(item).PKId, DayText, Currency(99999), Currency(1000010));
        QCOMPARE(stock.StockValue, Currency(99'999'999'990LL));
        // A negative amount at the limit's size is accepted for cash and stored as given.
        QCOMPARE(SaveOpeningCash(DayText, -largest).Amount, -largest);
    }

    // --- opening promissory notes ---

    void noteReceivedWritesThreeRows()
    {
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        TOpeningNote note;
        note.OpeningDate = DayText;
        note.NoteNumber = QStringLiteral("가12345678");
        note.Amount = Currency(1000000);
        note.PayDate = QStringLiteral("2024-04-15");
        note.BusiPartId = partner;
        note.BusiPartName = QStringLiteral("가나상사");
        note.Note.Publisher = QStringLiteral("발행인");
        note.Note.LinkedBankbookId = 7;
        // SaveOpeningNote fills in the new note key and payment key on the passed object, which
        // the checks below use.
        SaveOpeningNote(note);
        QVERIFY(note.Note.PKId > 0);
        QVERIFY(note.PaymentId > 0);

        // A received note is stored as owned and not self-published. The opening date becomes its
        // receive date and the partner becomes the one it came from, while the transfer date stays
        // empty.
        QCOMPARE(
            RowOf(QStringLiteral("select notenumber, amount, paydate, publisher, linkedbankbookid, owned, "
                                 "selfpublished, expired, discounted, cleared, dishonored, receivedate, "
                                 "receivefromid, receivefrom, transferdate from [note]")),
            QVariantList({QStringLiteral("가12345678"), 1000000.0, QStringLiteral("2024-04-15"),
                          QStringLiteral("발행인"), 7, 1, 0, 0, 0, 0, 0, DayText, partner,
                          QStringLiteral("가나상사"), QString()}));
        // The payment row uses transacttype 221 for a received note, refers to the note through
        // refid, and carries the partner and the amount.
        QCOMPARE(
            RowOf(QStringLiteral("select pkid, transactid, transactdate, transacttype, busipartid, amount, "
                                 "refid, refid2, opposite from payment")),
            QVariantList(
                {note.PaymentId, -1, DayText, 221, partner, 1000000.0, note.Note.PKId, 0, QString()}));
        // The ledger row books the received note as a debit under reftype 4 with acctype 1, named
        // by the note number and described by the partner name.
        QCOMPARE(
            RowOf(
                QStringLiteral("select transactid, transactdate, accname, reftype, refid, refalias, refname, "
                               "dr, cr, bal, description, acctype from receivepay2")),
            QVariantList({-1, DayText, QStringLiteral("받을어음"), 4, note.Note.PKId, QString(),
                          QStringLiteral("가12345678"), 1000000.0, 0.0, 0.0, QStringLiteral("가나상사"), 1}));

        // The note pick dialog's list of notes the company holds.
        TPickList owned(TPickMember::Note, JoinFilter(QString(), OwnedNoteRestriction));
        owned.Open(QString());
        QCOMPARE(owned.Count(), 1);
        QCOMPARE(owned.Value(0, QStringLiteral("notenumber")).toString(), QStringLiteral("가12345678"));

        // The opening grid reads the note back through its line type, which reports the note kind
        // and carries the partner and due date.
        const QList<TOpeningNoteLine> lines = ReadOpeningNotes();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().NoteType(), QStringLiteral("받을어음"));
        QCOMPARE(lines.first().BusiPartName, QStringLiteral("가나상사"));
        QCOMPARE(lines.first().PayDate, QStringLiteral("2024-04-15"));
    }

    void noteSwitchToIssuedRewritesTheSameRows()
    {
        TTestCompany company;
        const int p = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        const int q = Fixture::AddPartner(QStringLiteral("P2"), QStringLiteral("다라상사"));
        TOpeningNote note;
        note.OpeningDate = DayText;
        note.NoteNumber = QStringLiteral("N-1");
        note.Amount = Currency(1000000);
        note.PayDate = QStringLiteral("2024-04-15");
        note.BusiPartId = p;
        note.BusiPartName = QStringLiteral("가나상사");
        SaveOpeningNote(note);
        const int noteId = note.Note.PKId;
        const qint64 lineId = note.PaymentId;

        TNoteRecord loaded;
        loaded.PKId = noteId;
        QVERIFY(TdmBLL().LoadNote(loaded));
        // The change reuses the payment key and the loaded note record, so the save must update
        // those rows instead of adding new ones.
        TOpeningNote change;
        change.PaymentId = lineId;
        change.Issued = true;
        change.OpeningDate = QStringLiteral("2024-01-20");
        change.NoteNumber = QStringLiteral("N-1");
        change.Amount = Currency(1000000);
        change.PayDate = QStringLiteral("2024-04-15");
        change.BusiPartId = q;
        change.BusiPartName = QStringLiteral("다라상사");
        change.Note = loaded;
        SaveOpeningNote(change);

        // Both keys are unchanged, and each of the three tables still holds one row.
        QCOMPARE(change.PaymentId, lineId);
        QCOMPARE(change.Note.PKId, noteId);
        QCOMPARE(Count(QStringLiteral("select count(*) from [note]")), 1);
        QCOMPARE(Count(QStringLiteral("select count(*) from payment")), 1);
        QCOMPARE(Count(QStringLiteral("select count(*) from receivepay2")), 1);
        // Issued, the payment type becomes 222, and the partner and date follow the change.
        QCOMPARE(RowOf(QStringLiteral("select transacttype, busipartid, transactdate from payment")),
                 QVariantList({222, q, QStringLiteral("2024-01-20")}));
        // The ledger entry moves from debit to credit, with acctype 2 and the new partner as
        // description.
        QCOMPARE(RowOf(QStringLiteral("select accname, dr, cr, acctype, description from receivepay2")),
                 QVariantList({QStringLiteral("지급어음"), 0.0, 1000000.0, 2, QStringLiteral("다라상사")}));
        // The issued note is no longer owned and is self-published, and goes to the new partner on
        // the new date. Its receive fields keep the first save's date and partner.
        QCOMPARE(
            RowOf(QStringLiteral("select transferdate, transfertoid, transferto, receivedate, receivefromid, "
                                 "receivefrom, owned, selfpublished from [note]")),
            QVariantList({QStringLiteral("2024-01-20"), q, QStringLiteral("다라상사"), DayText, p,
                          QStringLiteral("가나상사"), 0, 1}));
    }

    void noteAmountIsRoundedByTheOptions()
    {
        TTestCompany company;
        TOpeningNote note;
        note.OpeningDate = DayText;
        note.Amount = Currency::fromVariant("1234.56");
        SaveOpeningNote(note);
        // One rounded amount, 1234.56 to 1235, is written to all three rows, so the payment, the
        // note and the ledger cannot disagree.
        QCOMPARE(Money(QStringLiteral("select amount from payment")), Currency(1235));
        QCOMPARE(Money(QStringLiteral("select amount from [note]")), Currency(1235));
        QCOMPARE(Money(QStringLiteral("select dr from receivepay2")), Currency(1235));
    }

    void noteSaveIsAllOrNothing()
    {
        TTestCompany company;
        // The ledger row is written after the note and payment rows, so failing it shows whether
        // the earlier two are undone.
        RefuseWritesTo(QStringLiteral("receivepay2"), QStringLiteral("insert"));
        TOpeningNote note;
        note.OpeningDate = DayText;
        note.NoteNumber = QStringLiteral("N-1");
        note.Amount = Currency(1000);
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveOpeningNote(note));
        QCOMPARE(Count(QStringLiteral("select count(*) from [note]")), 0);
        QCOMPARE(Count(QStringLiteral("select count(*) from payment")), 0);
        // On failure the passed object keeps payment key 0, so a retry saves a new note rather
        // than pointing at a line that was never kept.
        QCOMPARE(note.PaymentId, 0);
    }

    void noteWrittenAnewDropsTheOldLedgerRow()
    {
        TTestCompany company;
        TOpeningNote note;
        note.OpeningDate = DayText;
        note.NoteNumber = QStringLiteral("N-1");
        note.Amount = Currency(1000);
        SaveOpeningNote(note);
        const int oldNote = note.Note.PKId;
        // The note is gone meanwhile; the line and its ledger row stay.
        ExecQuery(SqlWithId(QStringLiteral("delete from [note] where pkid=:id:"), oldNote));
        TOpeningNote change;
        change.PaymentId = note.PaymentId;
        change.OpeningDate = DayText;
        change.NoteNumber = QStringLiteral("N-1");
        change.Amount = Currency(2000);
        // With its note missing, the save makes a new note and replaces the old ledger row,
        // leaving one ledger row that refers to the new note. The payment line's refid follows the
        // new key.
        SaveOpeningNote(change);
        QVERIFY(change.Note.PKId != oldNote);
        QCOMPARE(Count(QStringLiteral("select count(*) from receivepay2")), 1);
        QCOMPARE(Count(SqlWithId(QStringLiteral("select count(*) from receivepay2 where refid=:id:"),
                                 change.Note.PKId)),
                 1);
        QCOMPARE(QueryInteger(QStringLiteral("select refid from payment")), change.Note.PKId);
    }

    void noteDeleteRemovesAllThree()
    {
        TTestCompany company;
        TOpeningNote keep;
        keep.OpeningDate = DayText;
        keep.NoteNumber = QStringLiteral("N-KEEP");
        keep.Amount = Currency(500);
        // A second note stays in place, so the checks can show the delete is limited to one note's
        // three rows.
        SaveOpeningNote(keep);
        TOpeningNote note;
        note.OpeningDate = DayText;
        note.NoteNumber = QStringLiteral("N-1");
        note.Amount = Currency(1000);
        SaveOpeningNote(note);
        // The delete is keyed by the payment line and removes the note and ledger row it refers to
        // along with it.
        DeleteOpeningNote(note.PaymentId);
        QCOMPARE(
            Count(SqlWithId(QStringLiteral("select count(*) from [note] where pkid=:id:"), note.Note.PKId)),
            0);
        QCOMPARE(Count(SqlWithId(QStringLiteral("select count(*) from receivepay2 where refid=:id:"),
                                 note.Note.PKId)),
                 0);
        QCOMPARE(
            Count(SqlWithId(QStringLiteral("select count(*) from payment where pkid=:id:"), note.PaymentId)),
            0);
        QCOMPARE(Count(QStringLiteral("select count(*) from [note]")), 1);
        QCOMPARE(Count(QStringLiteral("select count(*) from payment")), 1);
        QCOMPARE(Count(QStringLiteral("select count(*) from receivepay2")), 1);
    }

    void noteUsedByAVoucherIsNotDeleted()
    {
        TTestCompany company;
        TOpeningNote note;
        note.OpeningDate = DayText;
        note.NoteNumber = QStringLiteral("N-1");
        note.Amount = Currency(1000);
        SaveOpeningNote(note);
        // A payment voucher endorsed the note away.
        const int voucher = Fixture::AddVoucher(40, QStringLiteral("2024-02-01"), 0, Currency(1000));
        // A payment of type 223 on a later voucher refers to the note, which marks the note as
        // used.
        Fixture::AddPayment(voucher, QStringLiteral("2024-02-01"), 223, 0, Currency(1000), note.Note.PKId);
        // The text returned names the voucher by number, so the user can find what holds the note.
        QVERIFY(
            OpeningNoteUsedByVoucher(note.Note.PKId).contains(QStringLiteral("(전표번호 %1)").arg(voucher)));
        // A used note is refused before anything is removed; all three opening rows are still
        // there.
        QVERIFY_THROWS_EXCEPTION(EOpeningRefused, DeleteOpeningNote(note.PaymentId));
        QCOMPARE(Count(QStringLiteral("select count(*) from [note]")), 1);
        QCOMPARE(Count(QStringLiteral("select count(*) from receivepay2")), 1);
        QCOMPARE(Count(QStringLiteral("select count(*) from payment where transactid=-1")), 1);
    }

    // --- other receivables and payables ---

    void otherBalanceWithoutRelatedKind()
    {
        TTestCompany company;
        TOtherBalanceRow row;
        row.GroupName = QStringLiteral("대여금");
        row.RefType = 0;
        row.RefId = 12;
        row.RefAlias = QStringLiteral("X");
        row.RefName = QStringLiteral("typed");
        row.TransactDate = DayText;
        // Typed amounts go through OtherBalanceAmount, which drops the grouping commas: 3,000
        // becomes 3000.
        row.Amount = OtherBalanceAmount(QStringLiteral("3,000"));
        InsertOtherBalance(1, row);
        QVERIFY(row.PKId > 0);
        // With RefType 0 the save keeps no related record: the typed key and alias are dropped and
        // a fixed name takes their place. The default description and acctype 1 come from tab 1.
        QCOMPARE(RowOf(QStringLiteral(
                     "select transactid, transactdate, accname, reftype, refid, refalias, refname, "
                     "dr, cr, bal, description, acctype from receivepay2")),
                 QVariantList({-1, DayText, QStringLiteral("대여금"), 0, 0, QString(),
                               QStringLiteral("(관련항목 없음)"), 3000.0, 0.0, 0.0,
                               QStringLiteral("초기이월"), 1}));
    }

    void otherBalanceAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Grouping commas are dropped, 99.5 rounds up to 100 under the whole-unit rounding from
        // init, and text that is not a number or is empty reads as 0.
        QTest::newRow("plain") << "1500"
                               << "1500";
        QTest::newRow("grouped") << "1,234,567"
                                 << "1234567";
        QTest::newRow("rounded") << "99.5"
                                 << "100";
        QTest::newRow("not a number") << "abc"
                                      << "0";
        QTest::newRow("empty") << ""
                               << "0";
    }

    void otherBalanceAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(OtherBalanceAmount(typed), Currency::fromVariant(stored));
    }

    void otherBalanceDuplicates()
    {
        // Builds a row with only the fields the duplicate check compares: group name, reference
        // type and reference key. The key is carried along for the row-being-changed case.
        const auto make = [](qint64 key, const char *group, int type, int id) {
            TOtherBalanceRow row;
            row.PKId = key;
            row.GroupName = QString::fromUtf8(group);
            row.RefType = type;
            row.RefId = id;
            return row;
        };
        const QList<TOtherBalanceRow> rows = {make(1, "대여금", 1, 5), make(2, "대여금", 1, 6),
                                              make(3, "가지급금", 2, 5)};
        // The candidate matches the second row on group, type and key, so index 1 is returned. A
        // different key, or a different type with the same key, finds nothing.
        QCOMPARE(FindOtherBalanceDuplicate(rows, make(0, "대여금", 1, 6), -1), 1);
        QCOMPARE(FindOtherBalanceDuplicate(rows, make(0, "대여금", 1, 7), -1), -1);
        QCOMPARE(FindOtherBalanceDuplicate(rows, make(0, "대여금", 2, 5), -1), -1);
        // The row being changed is no duplicate of itself.
        QCOMPARE(FindOtherBalanceDuplicate(rows, make(2, "대여금", 1, 6), 1), -1);
        // Edited to match the first row, the same row is reported at index 0 even while index 1 is
        // skipped.
        QCOMPARE(FindOtherBalanceDuplicate(rows, make(2, "대여금", 1, 5), 1), 0);
        // The blank row of an empty list counts as nothing.
        QCOMPARE(FindOtherBalanceDuplicate({make(0, "", 0, 0)}, make(0, "", 0, 0), -1), -1);
    }

    void otherBalanceChangeRewritesTheStoredRowOnItsTab()
    {
        TTestCompany company;
        const int employee = Fixture::AddEmployee(QStringLiteral("E1"), QStringLiteral("홍길동"));
        TOtherBalanceRow receivable;
        receivable.GroupName = QStringLiteral("선급금");
        receivable.TransactDate = DayText;
        receivable.Amount = Currency(100);
        InsertOtherBalance(1, receivable);
        // The same group and party on the payables tab.
        TOtherBalanceRow payable = receivable;
        payable.Amount = Currency(70);
        InsertOtherBalance(2, payable);

        receivable.GroupName = QStringLiteral("가지급금");
        receivable.RefType = 2;
        receivable.RefId = employee;
        receivable.RefAlias = QStringLiteral("E1");
        receivable.RefName = QStringLiteral("홍길동");
        receivable.Amount = Currency(250);
        // The update changes the group, the related employee and the amount of the tab 1 row. The
        // tab 2 copy keeps its group and its 70.
        UpdateOtherBalance(1, receivable);
        QCOMPARE(ReadOtherBalances(1).size(), 1);
        const TOtherBalanceRow stored = ReadOtherBalances(1).first();
        QCOMPARE(stored.GroupName, QStringLiteral("가지급금"));
        QCOMPARE(stored.RefId, employee);
        QCOMPARE(stored.RefName, QStringLiteral("홍길동"));
        QCOMPARE(stored.Amount, Currency(250));
        QCOMPARE(ReadOtherBalances(2).first().Amount, Currency(70));
        QCOMPARE(ReadOtherBalances(2).first().GroupName, QStringLiteral("선급금"));

        // Deleting by the stored key removes only the tab 1 row and leaves the payables tab as it
        // was.
        DeleteOtherBalance(stored.PKId);
        QCOMPARE(ReadOtherBalances(1).size(), 0);
        QCOMPARE(ReadOtherBalances(2).size(), 1);
    }

    void otherBalancesLeaveOutTheNoteAccounts()
    {
        TTestCompany company;
        const TdmBLL bll;
        // Ledger rows under the received-note and issued-note accounts, written directly, are
        // opening rows that the other-balance readers must not return.
        bll.UpsertAccountLedger(-1, 1, DayText, QStringLiteral("받을어음"), 4, 3, QString(),
                                QStringLiteral("N"), Currency(10), Currency(), QString());
        bll.UpsertAccountLedger(-1, 2, DayText, QStringLiteral("지급어음"), 4, 4, QString(),
                                QStringLiteral("N"), Currency(), Currency(10), QString());
        TOtherBalanceRow row;
        row.GroupName = QStringLiteral("미수금");
        row.TransactDate = DayText;
        InsertOtherBalance(1, row);
        TOtherBalanceRow b = row;
        b.GroupName = QStringLiteral("가수금");
        InsertOtherBalance(1, b);
        // Only the two saved groups come back on tab 1, in the order the test expects, and tab 2
        // shows neither note row.
        const QList<TOtherBalanceRow> receivables = ReadOtherBalances(1);
        QCOMPARE(receivables.size(), 2);
        QCOMPARE(receivables.at(0).GroupName, QStringLiteral("가수금"));
        QCOMPARE(receivables.at(1).GroupName, QStringLiteral("미수금"));
        QCOMPARE(ReadOtherBalances(2).size(), 0);
    }
};

// The macro builds the test program's main function for this class, and the moc include supplies
// the Qt meta-object code the private slots need.
QB_TEST_MAIN(TestOpeningBalances)
#include "tst_openingbalances.moc"
