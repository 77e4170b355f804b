/*
 * Tests the period-close carry-forward routines. Each test writes old books into a test company
 * through the fixture helpers. TCloseFixture then copies the template into a temporary folder,
 * attaches the old file as src and hands a TPeriodCloseContext to one or more CarryForward
 * routines. The checks read the new file's main tables as '|'-joined text and compare them, the
 * TCarried row count and two totals, and the wizard log lines against hand-worked figures.
 * Context() closes the shared connection, so every source row is written before it is called, and
 * the global options AmountFPDigit and AmountFraction are set per data row after the source rows
 * and reset around every test.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "masters/services/CompanyDataFile.h"
#include "masters/services/PeriodCloseCarry.h"
#include "masters/services/WizardLog.h"
#include "services/Options.h"
#include "services/StockRun.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace {

// The close date every test uses. Carried rows are dated to it, rows dated on it still count (the
// 2024-03-31 movements, receipts and payments below are all carried), and rows from 2024-04-01 on
// are left out.
const QString CloseDate = QStringLiteral("2024-03-31");

// A stock movement with its value (positive in, negative out).
int Move(int transactId, const QString &date, int itemId, Currency in, Currency out, Currency value,
         const QString &invType = QStringLiteral("매입"))
{
    TInventoryLine line;
    line.TransactDate = date;
    line.TransactId = transactId;
    line.ItemNo = 1;
    line.ItemId = itemId;
    line.InvType = invType;
    line.InvType2 = invType;
    line.QuantityIn = in;
    line.QuantityOut = out;
    line.StockValue = value;
    line.SKey = Fixture::SKey(date, transactId, 1);
    return TInventoryController::Insert(line);
}

// Stock books written out of order: back-dated receipts and issues, returns, an opening row, an earlier
// closing's carried row, a stock adjustment, deleted movements, a movement moved to another item and a
// changed value. The last item has no movements.
QList<int> OutOfOrderStock()
{
    // Four items, but the loop below draws only the first three, so the fourth keeps no movements.
    QList<int> items;
    for (int i = 1; i <= 4; ++i)
        items << Fixture::AddItem(QStringLiteral("I%1").arg(i), QStringLiteral("품목"));
    // A fixed seed makes every run write the same 80 movements. Dates run up to 149 days past 1
    // January, so some fall after the close date.
    QRandomGenerator random(188);
    QList<int> keys;
    for (int n = 0; n < 80; ++n) {
        const int item = items.at(int(random.bounded(3)));
        const QString date = QDate(2024, 1, 1).addDays(int(random.bounded(150))).toString(Qt::ISODate);
        const bool in = random.bounded(3) != 0;
        // A return takes the stock back the other way.
        const double quantity = (n % 7 == 0 ? -1 : 1) * (1 + random.bounded(9) + (n % 4 == 0 ? 0.25 : 0));
        // Every seventh movement (n = 0, 7, 14, …) has a negative quantity, and every fourth adds
        // a quarter, so n = 0 gives −(1 + r + 0.25). Receipts are valued at quantity × (100.37 +
        // n) and issues at −quantity × 95.5, so an issue's value has the opposite sign of its
        // quantity.
        const double value = in ? quantity * (100.37 + n) : -quantity * 95.5;
        // Receipts are tied to a voucher of type 20 and issues to one of type 10.
        const int voucher = Fixture::AddVoucher(in ? 20 : 10, date, 0, Currency(1));
        keys << Move(voucher, date, item, Currency::fromDouble(in ? quantity : 0),
                     Currency::fromDouble(in ? 0 : quantity), Currency::fromDouble(value),
                     in ? QStringLiteral("매입") : QStringLiteral("매출"));
    }
    // Rows with transaction −1 and the carried type: one on the period's first day for the third
    // item, and one dated the day before the period for the first item, as an earlier closing
    // leaves it.
    Move(-1, QStringLiteral("2024-01-01"), items.at(2), Currency(12), Currency(0), Currency(1212),
         QStringLiteral("이월"));
    Move(-1, QStringLiteral("2023-12-31"), items.at(0), Currency(4), Currency(0), Currency(400),
         QStringLiteral("이월"));
    // A stock adjustment with the largest int as its transaction number: an issue of 3 valued at
    // −300.5.
    Move(2147483647, QStringLiteral("2024-02-15"), items.at(0), Currency(0), Currency(3),
         Currency::fromDouble(-300.5), QStringLiteral("조정"));
    // Raw SQL edits after insertion: three movements are deleted, one is moved to the second item
    // and one value is doubled, so the carried totals cannot be worked out from the rows as they
    // were written.
    for (const int gone : {keys.at(4), keys.at(17), keys.at(33)})
        ExecQuery(QStringLiteral("delete from inventorytrack where pkid = %1").arg(gone));
    ExecQuery(QStringLiteral("update inventorytrack set itemid = %1 where pkid = %2")
                  .arg(items.at(1))
                  .arg(keys.at(8)));
    ExecQuery(QStringLiteral("update inventorytrack set stockvalue = stockvalue * 2 where pkid = %1")
                  .arg(keys.at(9)));
    return items;
}

// Writes one receivepay2 ledger row through named placeholders. In the tests, refType 1 points
// refId at a partner, 2 at an employee, 3 at a card, 4 at a note and 0 at nothing. Rows with
// accType 1 carry their balance as debit and rows with accType 2 as credit.
void Ledger(int transactId, const QString &date, const QString &accName, int refType, int refId, Currency dr,
            Currency cr, int accType, const QString &description = QString())
{
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("insert into receivepay2 (transactid, transactdate, accname, reftype, refid, dr, cr, "
                       "acctype, description) values (:t:, :d:, :a:, :rt:, :ri:, :dr:, :cr:, :at:, :desc:)"));
    st.SetInt64(QStringLiteral(":t:"), transactId);
    st.SetString(QStringLiteral(":d:"), date);
    st.SetString(QStringLiteral(":a:"), accName);
    st.SetInt64(QStringLiteral(":rt:"), refType);
    st.SetInt64(QStringLiteral(":ri:"), refId);
    st.SetFloat(QStringLiteral(":dr:"), dr);
    st.SetFloat(QStringLiteral(":cr:"), cr);
    st.SetInt64(QStringLiteral(":at:"), accType);
    st.SetString(QStringLiteral(":desc:"), description);
    ExecQuery(st.GetText());
}

// Writes one receivepay row by formatting the values into the SQL text. The receivables test
// balances a partner as rc − rd for receivables and dd − dc for debts.
void Receivable(int transactId, const QString &date, int partner, Currency rc, Currency rd, Currency dc,
                Currency dd)
{
    ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                             "receivabled, debtc, debtd) values (%1, '%2', %3, %4, %5, %6, %7)")
                  .arg(transactId)
                  .arg(date)
                  .arg(partner)
                  .arg(rc.toString(), rd.toString(), dc.toString(), dd.toString()));
}

// Creates a note and records who holds it. An issued note is self-published and not owned, with
// the partner in transfertoid; a received one is owned, with the partner in receivefromid. Every
// note gets the same publisher, which the carried note keeps.
int Note(const QString &number, Currency amount, bool issued, int partner)
{
    const int note = Fixture::AddNote(number, amount);
    ExecQuery(QStringLiteral("update [note] set selfpublished = %1, owned = %2, %3 = %4, publisher = 'P사' "
                             "where pkid = %5")
                  .arg(issued ? 1 : 0)
                  .arg(issued ? 0 : 1)
                  .arg(issued ? QStringLiteral("transfertoid") : QStringLiteral("receivefromid"))
                  .arg(partner)
                  .arg(note));
    return note;
}

// The old books in a company folder, the new ones made from the template, joined on one connection.
class TCloseFixture
{
public:
    // Copies the template into a fresh temporary folder as the new books, and aborts the run if
    // the copy fails. Owner read and write permissions are set so the copy can be written even
    // when the template file is read-only.
    TCloseFixture()
    {
        m_target = QDir(m_dir.path()).filePath(QStringLiteral("defaultnew.mdb"));
        if (!QFile::copy(QStringLiteral(QB_TEMPLATE_FILE), m_target))
            qFatal("cannot copy the template");
        QFile::setPermissions(m_target, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Closes the old books and joins them to the new ones.
    TPeriodCloseContext &Context()
    {
        // Drops the connection the fixture helpers wrote through before opening the new file. That
        // is why every test writes its source rows first and only then calls this method.
        CloseDbConnection();
        m_db = std::make_unique<TCompanyDataFile>(m_target);
        // The old books appear under the schema name src while the new file stays main, which is
        // why the checks query main.* tables.
        m_db->Attach(m_source.DatabaseFile(), QStringLiteral("src"));
        // No kept stock totals are passed, so the stock carry sums the movements unless a test
        // assigns Stock, as stockFromTheKeptTotals does.
        m_context =
            std::make_unique<TPeriodCloseContext>(TPeriodCloseContext{*m_db, CloseDate, Log, std::nullopt});
        return *m_context;
    }

    // The new database's rows as text, one line per row, columns joined by '|'.
    QStringList Rows(const QString &sql)
    {
        // Each value goes through QVariant::toString, so numbers print as they are stored (650.4,
        // 1000.04), and the expected strings depend on that form.
        const auto query = m_db->Open(sql);
        QStringList rows;
        while (NextRow(*query)) {
            QStringList values;
            for (int i = 0; i < query->record().count(); ++i)
                values << query->value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // The carry routines report through this log; the tests read its Lines and Position after a
    // run.
    TWizardLogLines Log;

private:
    // Declared first, so it is destroyed last, after the new file's connection and context.
    TTestCompany m_source;
    // Declared before m_db and m_context, so the new file is closed before the temporary folder is
    // removed.
    QTemporaryDir m_dir;
    QString m_target;
    std::unique_ptr<TCompanyDataFile> m_db;
    // Replaced on each Context() call and holding a reference to *m_db. It is declared after m_db,
    // so it is destroyed first.
    std::unique_ptr<TPeriodCloseContext> m_context;
};

} // namespace

class TestPeriodCloseCarry : public QObject
{
    Q_OBJECT

private slots:
    // Every test starts with whole amounts and fraction 0. The data rows show that fraction 0
    // rounds halves up and fraction 1 cuts.
    void init()
    {
        AmountFraction = 0;
        AmountFPDigit = 0;
    }
    // Resets the global amount options after closing the connection, so one data row's digits
    // cannot leak into the next test.
    void cleanup()
    {
        CloseDbConnection();
        init();
    }

    // Slots ending in _data supply the rows that QtTest feeds to the test of the same name.
    void stock_data();
    void stock();
    void stockKeysAndLog();
    void stockFromTheKeptTotals();
    void receivables();
    void cash();
    void bankAccounts();
    void notes();
    void otherBalances();
    void fractionsCarriedAsTheBooksHold_data();
    void fractionsCarriedAsTheBooksHold();
};

void TestPeriodCloseCarry::stock_data()
{
    // Item 1 holds 1 opening + 2 bought = 3 units for 4000 + 6000 = 10000; its April issue is past
    // the close. Its unit price is 10000 / 3 = 3333.33…, shown as 3333 with no decimals and
    // 3333.33 with two. Item 3 sold 2 on the close day without stock, giving −2, −500 and
    // inouttype 2. Items 2 and 4 get zero rows with inouttype 0.
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("fraction");
    QTest::addColumn<QString>("expected");
    // item|quantity|unit price|value|inouttype
    QTest::newRow("whole amounts") << 0 << 0
                                   << QStringLiteral("1|3|3333|10000|1;2|0|0|0|0;3|-2|250|-500|2;4|0|0|0|0;"
                                                     "5|1.5|667|1000|1");
    // Item 5's unit price is 1000 / 1.5 = 666.666…, so it is 667 when rounded to whole amounts and
    // 666.67 with two decimals.
    QTest::newRow("two decimals") << 2 << 0
                                  << QStringLiteral("1|3|3333.33|10000|1;2|0|0|0|0;3|-2|250|-500|2;4|0|0|0|0;"
                                                    "5|1.5|666.67|1000|1");
    // With fraction 1 the price is cut instead, giving 666 for item 5, while item 1's 3333.33
    // gives 3333 either way. The quantity 1.5 stays as it is in every row.
    QTest::newRow("cut below the unit")
        << 0 << 1
        << QStringLiteral("1|3|3333|10000|1;2|0|0|0|0;3|-2|250|-500|2;4|0|0|0|0;"
                          "5|1.5|666|1000|1");
}

void TestPeriodCloseCarry::stock()
{
    QFETCH(int, digits);
    QFETCH(int, fraction);
    QFETCH(QString, expected);
    TCloseFixture fixture;
    const int bought = Fixture::AddItem(QStringLiteral("I1"), QStringLiteral("볼펜"));
    Fixture::AddItem(QStringLiteral("I2"), QStringLiteral("안 움직인 품목"));
    const int oversold = Fixture::AddItem(QStringLiteral("I3"), QStringLiteral("마이너스 재고"));
    const int later = Fixture::AddItem(QStringLiteral("I4"), QStringLiteral("마감 후 입고"));
    const int half = Fixture::AddItem(QStringLiteral("I5"), QStringLiteral("소수 수량"));
    const int purchase = Fixture::AddVoucher(20, QStringLiteral("2024-03-10"), 0, Currency(10000));
    Move(-1, QStringLiteral("2024-01-01"), bought, Currency(1), Currency(0), Currency(4000),
         QStringLiteral("이월"));
    Move(purchase, QStringLiteral("2024-03-10"), bought, Currency(2), Currency(0), Currency(6000));
    Move(purchase, QStringLiteral("2024-03-31"), oversold, Currency(0), Currency(2), Currency(-500));
    Move(purchase, QStringLiteral("2024-04-01"), later, Currency(5), Currency(0), Currency(500));
    Move(purchase, QStringLiteral("2024-04-01"), bought, Currency(0), Currency(1), Currency(-3333));
    Move(purchase, QStringLiteral("2024-02-01"), half, Currency::fromDouble(1.5), Currency(0),
         Currency(1000));
    // Set after the source rows and before the carry; the carried unit prices follow these
    // options.
    AmountFPDigit = digits;
    AmountFraction = fraction;

    TPeriodCloseContext &context = fixture.Context();
    const TCarried carried = CarryForwardStock(context);
    const QStringList rows =
        fixture.Rows(QStringLiteral("select itemid, quantityin, unitprice, stockvalue, inouttype from "
                                    "main.inventorytrack order by itemid"));
    QCOMPARE(rows.join(QLatin1Char(';')), expected);
    // One row per item, moved or not. First is the quantity sum 3 + 0 − 2 + 0 + 1.5 = 2.5 and
    // Second the value sum 10000 − 500 + 1000 = 10500, checked against sums taken from the new
    // file.
    QCOMPARE(carried.Rows, 5);
    QCOMPARE(fixture.Rows(QStringLiteral("select sum(quantityin), sum(stockvalue) from main.inventorytrack")),
             QStringList{carried.First.toString() + QLatin1Char('|') + carried.Second.toString()});
    // What the routine reports is what the new file holds.
    const TCarried inTarget = CarriedStockInTarget(context.Db, CloseDate);
    QCOMPARE(inTarget.Rows, carried.Rows);
    QCOMPARE(inTarget.First, carried.First);
    QCOMPARE(inTarget.Second, carried.Second);
}

void TestPeriodCloseCarry::stockKeysAndLog()
{
    TCloseFixture fixture;
    // Writing 55 items and deleting the second leaves 54, the count both the log line and Position
    // report. The check on pkid 6 relies on a fresh company numbering these items from 1.
    for (int i = 1; i <= 55; ++i)
        Fixture::AddItem(QStringLiteral("I%1").arg(i), QStringLiteral("품목"));
    ExecQuery(QStringLiteral("delete from item where pkid = 2"));
    // Only items exist, so every carried row is zero, which isolates the key, type and zero
    // columns the check reads.
    CarryForwardStock(fixture.Context());
    // The fifth item in key order (pkid 6, since 2 is gone) is line 5 of the carried stock.
    QCOMPARE(
        fixture.Rows(QStringLiteral("select itemno, skey, transactid, transactdate, invtype, invtype2, "
                                    "pricetype, quantityout, supplyprice, tax, stockvaluestate "
                                    "from main.inventorytrack where itemid = 6")),
        QStringList{QStringLiteral("5|2024-03-3121474836462147483652|-1|2024-03-31|이월|이월||0|0|0|0")});
    // The stock log line carries the item count in parentheses.
    QCOMPARE(fixture.Log.Lines, QStringList{QStringLiteral("상품재고이월 작성 완료 (54)")});
    QCOMPARE(fixture.Log.Position, 54);
}

// The stock the open company's kept totals give carries the same rows as the summed movements.
void TestPeriodCloseCarry::stockFromTheKeptTotals()
{
    TCloseFixture fixture;
    // The returned item keys are not needed, because the two carries are compared row by row.
    OutOfOrderStock();
    AmountFPDigit = 2;
    // The kept totals through the close date are worked out before Context() closes the connection
    // and joins the two files.
    const QHash<int, TStockAtDate> kept = TStockRun().StockThrough(QDate::fromString(CloseDate, Qt::ISODate));

    TPeriodCloseContext &context = fixture.Context();
    const QString carriedRows =
        QStringLiteral("select itemid, itemno, skey, quantityin, unitprice, stockvalue, inouttype "
                       "from main.inventorytrack order by pkid");
    const TCarried summed = CarryForwardStock(context);
    const QStringList summedRows = fixture.Rows(carriedRows);
    // All four items are carried, including the unmoved fourth. The non-zero sums stop the later
    // comparison from passing on two empty results.
    QCOMPARE(summedRows.size(), 4);
    QVERIFY(summed.First != Currency() && summed.Second != Currency());
    // Empties the carried stock in the new file so the second carry starts from an empty table.
    context.Db.Exec(QStringLiteral("delete from main.inventorytrack"));

    // The second run takes its figures from these totals; its rows in key order and its three
    // totals must equal the first run's.
    context.Stock = kept;
    const TCarried fromKept = CarryForwardStock(context);
    QCOMPARE(fixture.Rows(carriedRows), summedRows);
    QCOMPARE(fromKept.Rows, summed.Rows);
    QCOMPARE(fromKept.First, summed.First);
    QCOMPARE(fromKept.Second, summed.Second);
}

void TestPeriodCloseCarry::receivables()
{
    TCloseFixture fixture;
    const int customer = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("매출처"));
    const int quiet = Fixture::AddPartner(QStringLiteral("P2"), QStringLiteral("거래 없음"));
    const int supplier =
        Fixture::AddPartner(QStringLiteral("P3"), QStringLiteral("매입처"), QStringLiteral("매입처"));
    // The customer has 100 opening, 400 raised and 200 collected on the close day, so 300 is
    // carried; the 300 collected in April is after the close.
    Receivable(-1, QStringLiteral("2024-01-01"), customer, Currency(100), Currency(0), Currency(0),
               Currency(0));
    Receivable(5, QStringLiteral("2024-02-01"), customer, Currency(400), Currency(0), Currency(0),
               Currency(0));
    Receivable(6, QStringLiteral("2024-03-31"), customer, Currency(0), Currency(200), Currency(0),
               Currency(0));
    Receivable(7, QStringLiteral("2024-04-01"), customer, Currency(0), Currency(300), Currency(0),
               Currency(0));
    // The supplier's debt is 1000.4 − 400 = 600.4, which is carried as 600 under the whole-amount
    // options set by init.
    Receivable(8, QStringLiteral("2024-03-01"), supplier, Currency(0), Currency(0), Currency(400),
               Currency::fromDouble(1000.4));

    const TCarried carried = CarryForwardReceivables(fixture.Context());
    QCOMPARE(
        fixture.Rows(QStringLiteral("select busipartid, transactid, transactdate, receivablec, receivabled, "
                                    "debtc, debtd from main.receivepay order by busipartid")),
        (QStringList{QStringLiteral("%1|-1|2024-03-31|300|0|0|0").arg(customer),
                     QStringLiteral("%1|-1|2024-03-31|0|0|0|0").arg(quiet),
                     QStringLiteral("%1|-1|2024-03-31|0|0|0|600").arg(supplier)}));
    // Every partner gets a row, including the quiet one with zeros, dated to the close with
    // transaction −1. First sums receivables (300) and Second sums debts (600).
    QCOMPARE(carried.Rows, 3);
    QCOMPARE(carried.First, Currency(300));
    QCOMPARE(carried.Second, Currency(600));
    QCOMPARE(fixture.Log.Lines, QStringList{QStringLiteral("미수미지급이월 작성 완료 (3)")});
}

void TestPeriodCloseCarry::cash()
{
    TCloseFixture fixture;
    Fixture::AddPayment(-1, QStringLiteral("2024-01-01"), 201, 0, Currency(1000));
    Fixture::AddPayment(3, QStringLiteral("2024-02-01"), 201, 1, Currency::fromDouble(100.4));
    Fixture::AddPayment(4, QStringLiteral("2024-02-02"), 202, 1, Currency(300));
    Fixture::AddPayment(5, QStringLiteral("2024-02-03"), 211, 0, Currency(200), 1);
    Fixture::AddPayment(6, QStringLiteral("2024-03-31"), 212, 0, Currency(50), 1);
    Fixture::AddPayment(-1, QStringLiteral("2024-01-01"), 211, 0, Currency(9999), 1); // the bank's opening
    Fixture::AddPayment(7, QStringLiteral("2024-04-01"), 201, 1, Currency(7000));     // after the close
    TPeriodCloseContext &context = fixture.Context();
    // 1000 + 100.4 − 300 − 200 + 50 = 650.4: types 201 and 212 add, 202 and 211 subtract, and
    // neither the bank's opening row nor the April row counts.
    QCOMPARE(QueryCashBalance(context.Db, CloseDate), Currency::fromDouble(650.4));

    const TCarried carried = CarryForwardCash(context);
    // The balance becomes a single type-201 row with no partner or references. Its fraction stays
    // even though init set whole amounts, and the cash log line has no count.
    QCOMPARE(fixture.Rows(
                 QStringLiteral("select transactid, transactdate, transacttype, busipartid, amount, refid, "
                                "refid2, opposite from main.payment")),
             QStringList{QStringLiteral("-1|2024-03-31|201|0|650.4|0|0|")});
    QCOMPARE(carried.First, Currency::fromDouble(650.4));
    QCOMPARE(fixture.Log.Lines, QStringList{QStringLiteral("현금이월 작성 완료")});
}

void TestPeriodCloseCarry::bankAccounts()
{
    TCloseFixture fixture;
    const int a = Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("한빛은행"), QStringLiteral("1"));
    const int b = Fixture::AddBankbook(QStringLiteral("B2"), QStringLiteral("다온은행"), QStringLiteral("2"));
    const int unused =
        Fixture::AddBankbook(QStringLiteral("B3"), QStringLiteral("안 쓰는 통장"), QStringLiteral("3"));
    Fixture::AddPayment(-1, QStringLiteral("2024-01-01"), 211, 0, Currency(1000000), a);
    Fixture::AddPayment(3, QStringLiteral("2024-02-01"), 215, 0, Currency(300000), a, b);
    Fixture::AddPayment(4, QStringLiteral("2024-02-02"), 213, 1, Currency(50000), b);
    Fixture::AddPayment(5, QStringLiteral("2024-03-31"), 214, 1, Currency(100), a);
    Fixture::AddPayment(6, QStringLiteral("2024-04-01"), 215, 0, Currency(777), b, a);
    Fixture::AddPayment(7, QStringLiteral("2024-04-01"), 211, 0, Currency(5), unused);

    // Account a: 1000000 opening − 300000 moved to b − 100 on type 214 = 699900. Account b: 300000
    // + 50000 on type 213 = 350000. The April rows are past the close, and the unused book, moved
    // only in April, gets no row.
    const TCarried carried = CarryForwardBankAccounts(fixture.Context());
    QCOMPARE(
        fixture.Rows(QStringLiteral("select refid, transactid, transactdate, transacttype, amount, refid2 "
                                    "from main.payment order by refid")),
        (QStringList{QStringLiteral("%1|-1|2024-03-31|211|699900|0").arg(a),
                     QStringLiteral("%1|-1|2024-03-31|211|350000|0").arg(b)}));
    // Each carried account becomes one type-211 row with refid2 0. First is 699900 + 350000 =
    // 1049900.
    QCOMPARE(carried.Rows, 2);
    QCOMPARE(carried.First, Currency(1049900));
}

void TestPeriodCloseCarry::notes()
{
    TCloseFixture fixture;
    const int customer = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("매출처"));
    const int supplier = Fixture::AddPartner(QStringLiteral("P2"), QStringLiteral("매입처"));
    const int paidInMarch = Note(QStringLiteral("가0001"), Currency(1000), false, customer);
    const int paidInApril = Note(QStringLiteral("가0002"), Currency(2000), false, customer);
    const int issued = Note(QStringLiteral("자0003"), Currency(3000), true, supplier);
    const int endorsed = Note(QStringLiteral("가0004"), Currency(4000), false, customer);
    const int receivedLater = Note(QStringLiteral("가0005"), Currency(5000), false, customer);
    const int twice = Note(QStringLiteral("가0006"), Currency(6000), false, customer);
    const int opening = Note(QStringLiteral("가0007"), Currency(7000), false, customer);
    // Repaid through the ledger on 15 March, before the close, so this note is not carried, while
    // the note repaid on 15 April still is.
    Fixture::AddPayment(10, QStringLiteral("2024-02-01"), 221, customer, Currency(1000), paidInMarch);
    Ledger(20, QStringLiteral("2024-03-15"), QStringLiteral("받을어음"), 4, paidInMarch, Currency(0),
           Currency(1000), 1, QStringLiteral("받을어음 만기상환"));
    Fixture::AddPayment(11, QStringLiteral("2024-02-01"), 221, customer, Currency(2000), paidInApril);
    Ledger(21, QStringLiteral("2024-04-15"), QStringLiteral("받을어음"), 4, paidInApril, Currency(0),
           Currency(2000), 1, QStringLiteral("받을어음 만기상환"));
    // An issued note still unpaid at the close, carried on the payable side as type 222.
    Fixture::AddPayment(12, QStringLiteral("2024-01-05"), 222, supplier, Currency(3000), issued);
    Fixture::AddPayment(13, QStringLiteral("2024-02-01"), 221, customer, Currency(4000), endorsed);
    // Endorsed to the supplier with type 223 on 2 March, so this note leaves the books.
    Fixture::AddPayment(14, QStringLiteral("2024-03-02"), 223, supplier, Currency(4000), endorsed);
    // Received only after the close, so this note is not carried.
    Fixture::AddPayment(15, QStringLiteral("2024-04-01"), 221, customer, Currency(5000), receivedLater);
    Fixture::AddPayment(16, QStringLiteral("2024-01-01"), 221, customer, Currency(6000), twice);
    // Received twice, yet carried once at its 6000.
    Fixture::AddPayment(17, QStringLiteral("2024-03-01"), 221, customer, Currency(6000), twice);
    // An opening note as the opening notes window writes it: its partner is the ledger row's text.
    Fixture::AddPayment(-1, QStringLiteral("2024-01-01"), 221, customer, Currency(7000), opening);
    Ledger(-1, QStringLiteral("2024-01-01"), QStringLiteral("받을어음"), 4, opening, Currency(7000),
           Currency(0), 1, QStringLiteral("매출처"));
    // Ledger rows without a note (refid 0): the opening 70 is carried and the April 5 is not.
    Ledger(-1, QStringLiteral("2024-01-01"), QStringLiteral("받을어음"), 4, 0, Currency(70), Currency(0), 1);
    Ledger(30, QStringLiteral("2024-04-01"), QStringLiteral("받을어음"), 4, 0, Currency(5), Currency(0), 1);

    TPeriodCloseContext &context = fixture.Context();
    const TCarried carried = CarryForwardNotes(context);
    // Carried notes keep their source pkid, number, amount and publisher.
    QCOMPARE(fixture.Rows(QStringLiteral(
                 "select pkid, notenumber, amount, publisher from main.\"note\" order by pkid")),
             (QStringList{QStringLiteral("%1|가0002|2000|P사").arg(paidInApril),
                          QStringLiteral("%1|자0003|3000|P사").arg(issued),
                          QStringLiteral("%1|가0006|6000|P사").arg(twice),
                          QStringLiteral("%1|가0007|7000|P사").arg(opening)}));
    QCOMPARE(fixture.Rows(
                 QStringLiteral("select refid, transactid, transactdate, transacttype, busipartid, amount "
                                "from main.payment order by refid")),
             (QStringList{QStringLiteral("%1|-1|2024-03-31|221|%2|2000").arg(paidInApril).arg(customer),
                          QStringLiteral("%1|-1|2024-03-31|222|%2|3000").arg(issued).arg(supplier),
                          QStringLiteral("%1|-1|2024-03-31|221|%2|6000").arg(twice).arg(customer),
                          QStringLiteral("%1|-1|2024-03-31|221|%2|7000").arg(opening).arg(customer)}));
    // A refid-0 row is written for each note account, even the payable one that holds 0 on both
    // sides.
    QCOMPARE(
        fixture.Rows(QStringLiteral("select refid, accname, reftype, refname, dr, cr, acctype, description "
                                    "from main.receivepay2 order by accname, refid")),
        // Every carried row reads "초기이월", the notes received on vouchers and the opening ones alike.
        (QStringList{QStringLiteral("0|받을어음|4||70|0|1|초기이월"),
                     QStringLiteral("%1|받을어음|4|가0002|2000|0|1|초기이월").arg(paidInApril),
                     QStringLiteral("%1|받을어음|4|가0006|6000|0|1|초기이월").arg(twice),
                     QStringLiteral("%1|받을어음|4|가0007|7000|0|1|초기이월").arg(opening),
                     QStringLiteral("0|지급어음|4||0|0|2|초기이월"),
                     QStringLiteral("%1|지급어음|4|자0003|0|3000|2|초기이월").arg(issued)}));
    // First = 2000 + 6000 + 7000 + 70 = 15070 on the received side, and Second = 3000 issued. Rows
    // counts the four notes, not the refid-0 ledger rows.
    QCOMPARE(carried.Rows, 4);
    QCOMPARE(carried.First, Currency(15070));
    QCOMPARE(carried.Second, Currency(3000));
    QCOMPARE(fixture.Log.Lines, QStringList{QStringLiteral("어음이월 작성 완료(4)")});
    const TCarried inTarget = CarriedNotesInTarget(context.Db, CloseDate);
    QCOMPARE(inTarget.Rows, carried.Rows);
    QCOMPARE(inTarget.First, carried.First);
}

void TestPeriodCloseCarry::otherBalances()
{
    TCloseFixture fixture;
    const int partner = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("거래처"));
    const int employee = Fixture::AddEmployee(QStringLiteral("E1"), QStringLiteral("김사원"));
    const int card = Fixture::AddCreditCard(QStringLiteral("C1"), QStringLiteral("한빛카드"));
    // The card balance is 1000 − 300 = 700; the April 100 is past the close.
    Ledger(-1, QStringLiteral("2024-01-01"), QStringLiteral("카드채권"), 3, card, Currency(1000), Currency(0),
           1);
    Ledger(5, QStringLiteral("2024-03-01"), QStringLiteral("카드채권"), 3, card, Currency(0), Currency(300),
           1);
    Ledger(6, QStringLiteral("2024-04-01"), QStringLiteral("카드채권"), 3, card, Currency(0), Currency(100),
           1);
    Ledger(7, QStringLiteral("2024-03-01"), QStringLiteral("가지급금"), 2, employee,
           Currency::fromDouble(50.5), Currency(0), 1);
    // Debit and credit cancel, yet the loan row is still carried with a zero balance.
    Ledger(8, QStringLiteral("2024-03-01"), QStringLiteral("대여금"), 1, partner, Currency(10), Currency(10),
           1);
    // AccType 2 carries the credit balance 80 − 30 = 50.
    Ledger(9, QStringLiteral("2024-03-01"), QStringLiteral("예수금"), 1, partner, Currency(30), Currency(80),
           2);
    // Note accounts (refType 4) are absent from the result, because the notes carry writes them.
    Ledger(10, QStringLiteral("2024-03-01"), QStringLiteral("받을어음"), 4, 9, Currency(500), Currency(0), 1);
    Ledger(11, QStringLiteral("2024-03-01"), QStringLiteral("지급어음"), 4, 9, Currency(0), Currency(500), 2);
    // A group without a related kind, as the opening window writes it.
    Ledger(12, QStringLiteral("2024-03-01"), QStringLiteral("선급금"), 0, 0, Currency(30), Currency(0), 1);

    const TCarried carried = CarryForwardOtherBalances(fixture.Context());
    // refalias and refname come from the partner, employee and card masters, and the row with no
    // related kind gets a fixed placeholder name.
    QCOMPARE(fixture.Rows(QStringLiteral("select accname, reftype, refid, refalias, refname, dr, cr, bal, "
                                         "description, acctype, transactid, transactdate "
                                         "from main.receivepay2 order by acctype, accname")),
             (QStringList{
                 QStringLiteral("가지급금|2|%1|E1|김사원|50.5|0|0|초기이월|1|-1|2024-03-31").arg(employee),
                 QStringLiteral("대여금|1|%1|P1|거래처|0|0|0|초기이월|1|-1|2024-03-31").arg(partner),
                 QStringLiteral("선급금|0|0||(관련항목 없음)|30|0|0|초기이월|1|-1|2024-03-31"),
                 QStringLiteral("카드채권|3|%1|C1|한빛카드|700|0|0|초기이월|1|-1|2024-03-31").arg(card),
                 QStringLiteral("예수금|1|%1|P1|거래처|0|50|0|초기이월|2|-1|2024-03-31").arg(partner)}));
    QCOMPARE(carried.Rows, 5);
    // First = 50.5 + 0 + 30 + 700 = 780.5 from the accType-1 rows, and Second = 50. The 50.5 keeps
    // its fraction under whole-amount options.
    QCOMPARE(carried.First, Currency::fromDouble(780.5));
    QCOMPARE(carried.Second, Currency(50));
    // The first line counts the four accType-1 rows. The second shows 5, the same as Rows, not the
    // single credit row.
    QCOMPARE(fixture.Log.Lines, (QStringList{QStringLiteral("기타채권이월 작성 완료(4)"),
                                             QStringLiteral("기타채무이월 작성 완료(5)")}));
}

void TestPeriodCloseCarry::fractionsCarriedAsTheBooksHold_data()
{
    // Digit and fraction combinations that would each change amounts such as 1000.04 or 0.45 if
    // the carried balances were rounded.
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("fraction");
    QTest::newRow("whole amounts, halves up") << 0 << 0;
    QTest::newRow("whole amounts, cut") << 0 << 1;
    QTest::newRow("one decimal") << 1 << 0;
}

// Cash, bank accounts, notes and other balances carry what the books add up to, whatever the rounding
// of amounts: the option rounds what is typed, and a closing changes no balance.
void TestPeriodCloseCarry::fractionsCarriedAsTheBooksHold()
{
    QFETCH(int, digits);
    QFETCH(int, fraction);
    TCloseFixture fixture;
    const int customer = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("매출처"));
    const int a = Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("한빛은행"), QStringLiteral("1"));
    const int b = Fixture::AddBankbook(QStringLiteral("B2"), QStringLiteral("다온은행"), QStringLiteral("2"));
    const int c = Fixture::AddBankbook(QStringLiteral("B3"), QStringLiteral("새날은행"), QStringLiteral("3"));
    Fixture::AddPayment(-1, QStringLiteral("2024-01-01"), 201, 0, Currency::fromDouble(-173500.3));
    Fixture::AddPayment(3, QStringLiteral("2024-02-01"), 201, customer, Currency::fromDouble(44.5));
    Fixture::AddPayment(-1, QStringLiteral("2024-01-01"), 211, 0, Currency::fromDouble(1000.5), a);
    Fixture::AddPayment(4, QStringLiteral("2024-02-02"), 215, 0, Currency::fromDouble(0.46), a, b);
    Fixture::AddPayment(5, QStringLiteral("2024-02-03"), 214, customer, Currency::fromDouble(20.05), c);
    const int note = Note(QStringLiteral("가0001"), Currency::fromDouble(1234.56), false, customer);
    Fixture::AddPayment(6, QStringLiteral("2024-02-04"), 221, customer, Currency::fromDouble(1234.56), note);
    Ledger(-1, QStringLiteral("2024-01-01"), QStringLiteral("받을어음"), 4, 0, Currency::fromDouble(70.5),
           Currency(0), 1);
    Ledger(-1, QStringLiteral("2024-01-01"), QStringLiteral("지급어음"), 4, 0, Currency(0),
           Currency::fromDouble(0.45), 2);
    Ledger(7, QStringLiteral("2024-03-01"), QStringLiteral("대여금"), 1, customer,
           Currency::fromDouble(10.75), Currency(0), 1);
    Ledger(8, QStringLiteral("2024-03-01"), QStringLiteral("예수금"), 1, customer, Currency(0),
           Currency::fromDouble(99.95), 2);
    // Set after the source rows and before the carries.
    AmountFPDigit = digits;
    AmountFraction = fraction;

    TPeriodCloseContext &context = fixture.Context();
    // All four routines run on one context. Payment rows for cash, banks and notes land in one
    // table, hence the combined check.
    CarryForwardCash(context);
    CarryForwardBankAccounts(context);
    CarryForwardNotes(context);
    CarryForwardOtherBalances(context);
    // Cash: −173500.3 + 44.5 = −173455.8. Account a: 1000.5 − 0.46 moved to b = 1000.04. Account c
    // lost 20.05 on type 214, giving −20.05. The note's 1234.56 keeps its cents.
    QCOMPARE(fixture.Rows(QStringLiteral("select transacttype, refid, amount from main.payment "
                                         "order by transacttype, refid")),
             (QStringList{QStringLiteral("201|0|-173455.8"), QStringLiteral("211|%1|1000.04").arg(a),
                          QStringLiteral("211|%1|0.46").arg(b), QStringLiteral("211|%1|-20.05").arg(c),
                          QStringLiteral("221|%1|1234.56").arg(note)}));
    // The note's ledger row 1234.56 is written although the source ledger holds none for it; the
    // refid-0 amounts 70.5 and 0.45 keep their fractions.
    QCOMPARE(fixture.Rows(QStringLiteral("select accname, refid, dr, cr from main.receivepay2 "
                                         "order by acctype, accname, refid")),
             (QStringList{
                 QStringLiteral("대여금|%1|10.75|0").arg(customer), QStringLiteral("받을어음|0|70.5|0"),
                 QStringLiteral("받을어음|%1|1234.56|0").arg(note),
                 QStringLiteral("예수금|%1|0|99.95").arg(customer), QStringLiteral("지급어음|0|0|0.45")}));
    QCOMPARE(CarriedCashInTarget(context.Db, CloseDate).First, Currency::fromDouble(-173455.8));
    // The bank total is 1000.04 + 0.46 − 20.05 = 980.45, read back from the new file.
    QCOMPARE(CarriedBankAccountsInTarget(context.Db, CloseDate).First, Currency::fromDouble(980.45));
}

QB_TEST_MAIN(TestPeriodCloseCarry)
#include "tst_periodclosecarry.moc"
