/*
 * Tests the saving of sale vouchers against a new test company for each test. Each test builds a
 * voucher in memory from lines made by NewLine and from card, cash or note payment rows, lets
 * Totals fill the header, calls Save and then reads the tables back with SQL. Later saves reuse
 * the same in-memory object, so the Id, PKIds and line states set by one save decide what the next
 * save updates, inserts or deletes. Some tests force a failure with an aborting trigger and
 * compare whole-database snapshots. Others load vouchers back with LoadSaleHeader and
 * LoadSaleLines to check renumbering and stale windows. Stock-value jobs are counted as
 * differences around a save.
 */
#include "Fixtures.h"
#include "ItemVoucherFixtures.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/Options.h"
#include "vouchers/services/SaleFromQuote.h"
#include "vouchers/services/SaleVoucherSave.h"
#include "vouchers/services/VoucherStamp.h"

#include <memory>
#include <vector>

using namespace Fixture;

namespace {

// Builds an unsaved line of the given kind for one item, using the item number also as the
// sequence number. SaleKindFactors sets the stock and price factors for that kind, so the sign of
// the out-quantity comes from the kind and not from the caller.
TSaleLine NewLine(int itemId, int itemNo, const QString &kind, double quantity, double unitPrice)
{
    TSaleLine line;
    line.SeqNo = itemNo;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    line.ItemName = QStringLiteral("상품%1").arg(itemId);
    line.SaleType = kind;
    SaleKindFactors(kind, line.StockFactor, line.PriceFactor);
    line.Quantity = C(quantity);
    // The out-quantity is the negated quantity times StockFactor. The tests expect a "매출" line of
    // 3 to store quantityout 3 and a "환입" line of 1 to store -1, so these two kinds carry opposite
    // stock factors.
    line.QuantityOut = -C(quantity) * Currency(line.StockFactor);
    line.UnitPrice = C(unitPrice);
    // Fills SupplyPrice and Tax from the quantity and unit price. With C(10) the tests' totals put
    // tax at one tenth of supply, e.g. 3 × 1000 gives 3000 and 300.
    LineAmounts(line.Quantity, line.UnitPrice, 1, C(10), line.SupplyPrice, line.Tax);
    // lsNew makes the save insert the line and give it a PKId. Tests later set State to lsChanged
    // or lsDeleted to stand for edits made in a window.
    line.State = lsNew;
    return line;
}

// Appends one payment row for card cardId dated 2024-03-05 and returns it. base is the amount
// before the fee, rate is the fee added to the charge, and ownRate is the card's own rate kept in
// the card text.
TPaymentRow CardRow(TPaymentLines &payments, int cardId, double base, double rate, double ownRate)
{
    TPaymentRow row = payments.NewRow(0, QDate(2024, 3, 5), 0);
    row.TransactType = 231;
    row.RefId = cardId;
    TCardPaymentText text;
    text.InstallmentMonth = QStringLiteral("1");
    text.Date = QDate(2024, 3, 5);
    text.Amount = C(base);
    text.FeeRate = C(rate);
    text.CardFeeRate = C(ownRate);
    // The card details are stored as text in Opposite; the first test expects this text to be 60
    // characters long once stored.
    row.Opposite = BuildCardPaymentText(text);
    // The charge adds the fee with its fraction dropped: base 10000 at rate 2.5 gives 10000 +
    // trunc(250.0) = 10250, and rate 0 leaves the base unchanged.
    row.Amount = C(base) + Currency(SafeTrunc(base * rate / 100));
    payments.Append(row);
    return row;
}

// Rows anywhere that carry the voucher's id.
int RowsOfVoucher(int id)
{
    // transactlog holds the voucher under its own id in pkid, while the six other tables link to
    // it by transactid. The sum therefore counts the voucher's rows across all seven tables.
    int rows = CountWhere(QStringLiteral("transactlog"), QStringLiteral("pkid"), id);
    for (const char *table : {"sale", "inventorytrack", "prctable", "receivepay", "receivepay2", "payment"})
        rows += CountWhere(QString::fromLatin1(table), QStringLiteral("transactid"), id);
    return rows;
}

// A voucher held as header, line set and payment lines, the way a sale window holds one. Save
// hands all three to SaveSaleVoucher; afterwards the tests read the Id, PKIds and line states from
// this object.
struct TVoucher : TItemVoucherInMemory<TSaleHeader, TSaleLine, TPaymentWindow::Sale>
{
    void Save() { SaveSaleVoucher(header, lines, payments); }
};

} // namespace

class TestSaleVoucherSave : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestCompany> m_company;
    // Ids of the partner, employee, two items and card that Fixtures adds to each new company.
    // They are read again in init because every test gets a fresh company.
    int m_customer = 0;
    int m_salesman = 0;
    int m_item = 0;
    int m_item2 = 0;
    int m_card = 0;

    // Returns an unsaved voucher dated date (yyyy-MM-dd) for the fixture customer and salesman.
    // Tests that need another customer or salesman change them on the returned copy.
    TVoucher Voucher(const QString &date = QStringLiteral("2024-03-05"))
    {
        TVoucher v = VoucherDated<TVoucher>(date);
        v.header.CustomerId = m_customer;
        v.header.CustomerName = QStringLiteral("가나상사");
        v.header.SalesmanId = m_salesman;
        return v;
    }

    void Fixtures()
    {
        m_customer = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        m_salesman = AddEmployee(QStringLiteral("E01"), QStringLiteral("김영업"));
        m_item = AddItem(QStringLiteral("I001"), QStringLiteral("볼펜"));
        m_item2 = AddItem(QStringLiteral("I002"), QStringLiteral("노트"));
        // The card is added with 2.5 as its third argument. CardRow passes its own rates and does
        // not read this value.
        m_card = AddCreditCard(QStringLiteral("K1"), QStringLiteral("국민카드"), 2.5);
    }

private slots:
    // Runs before each test. AmountFraction and AmountFPDigit are globals and are reset to 0
    // because one test raises AmountFraction to 2. A new company is then made, so ids and totals
    // start empty.
    void init()
    {
        AmountFraction = 0;
        AmountFPDigit = 0;
        m_company = std::make_unique<TTestCompany>();
        Fixtures();
    }

    // Drops the company after each test. The stock-value job queue outlives it, which is why the
    // tests count jobs as differences.
    void cleanup() { m_company.reset(); }

    // One sale, one return and a card receipt of 10,000 with the rate 2.5.
    void newVoucherWritesEveryTable()
    {
        TVoucher v = Voucher();
        v.header.Remark = QStringLiteral("메모");
        v.header.StatementRemark = QStringLiteral("명세서 메모");
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매출"), 3, 1000));
        v.lines.Append(NewLine(m_item2, 2, QStringLiteral("환입"), 1, 1000));
        CardRow(v.payments, m_card, 10000, 2.5, 2.5);
        // The sale 3 × 1000 less the return 1 × 1000 gives 2000, and tax is 200. The card fee of
        // 250 comes from CardRow's 10000 at 2.5.
        v.Totals();
        QCOMPARE(v.header.ItemPrice, C(2000));
        QCOMPARE(v.header.Tax, C(200));
        QCOMPARE(v.header.CardFee, C(250));
        // The queue outlives the test companies, so only what a save adds to it counts.
        const int jobs = CalcStockValue().JobCount();
        v.Save();
        // Two jobs, one for each line that moves stock.
        QCOMPARE(CalcStockValue().JobCount(), jobs + 2);

        const int id = v.header.Id;
        QVERIFY(id > 0);
        const QString where = QStringLiteral(" where transactid = %1").arg(id);
        QCOMPARE(Value(QStringLiteral("select entered from transactlog where pkid=%1").arg(id)).toString(),
                 QStringLiteral("2024-03-05"));
        QCOMPARE(Value(QStringLiteral("select transacttype from transactlog where pkid=%1").arg(id)).toInt(),
                 10);
        // The voucher amount is 2000 + 200 + 250 = 2450, so the card fee is charged to the
        // customer on top of goods and tax.
        QCOMPARE(Money(QStringLiteral("select amount from transactlog where pkid=%1").arg(id)), C(2450));
        QCOMPARE(Value(QStringLiteral("select inchargeid from transactlog where pkid=%1").arg(id)).toInt(),
                 m_salesman);
        QCOMPARE(Money(QStringLiteral("select totalprice from sale") + where), C(2450));
        QCOMPARE(Money(QStringLiteral("select cardfee from sale") + where), C(250));
        QCOMPARE(Value(QStringLiteral("select remark from sale") + where).toString(),
                 QStringLiteral("명세서 메모"));
        // The receivable rises by the voucher amount 2450 and falls by the card receipt of 10250,
        // which includes its fee.
        QCOMPARE(Money(QStringLiteral("select receivablec from receivepay") + where), C(2450));
        QCOMPARE(Money(QStringLiteral("select receivabled from receivepay") + where), C(10250));

        QCOMPARE(Count(QStringLiteral("inventorytrack") + where), 2);
        const auto q =
            OpenDataSet(QStringLiteral("select itemno, quantityout, inouttype, stockvaluestate, skey, "
                                       "invtype, invtype2, pkid from inventorytrack") +
                        where + QStringLiteral(" order by itemno"));
        int n = 0;
        while (NextRow(*q)) {
            ++n;
            QCOMPARE(q->value(0).toInt(), n);
            // Ordered by itemno, the sale line comes first with inouttype 3 and the return second
            // with 4. Both rows start at stockvaluestate 1 with an skey built from id, item number
            // and date.
            QCOMPARE(q->value(2).toInt(), n == 1 ? 3 : 4);
            QCOMPARE(Currency::fromVariant(q->value(1)), n == 1 ? C(3) : C(-1));
            QCOMPARE(q->value(3).toInt(), 1);
            QCOMPARE(q->value(4).toString(), TdmBLL::MakeSKey(id, n, QDate(2024, 3, 5)));
            // invtype holds "매출" on both rows, while invtype2 keeps each line's own kind.
            QCOMPARE(q->value(5).toString(), QStringLiteral("매출"));
            QCOMPARE(q->value(6).toString(), n == 1 ? QStringLiteral("매출") : QStringLiteral("환입"));
        }
        QCOMPARE(Count(QStringLiteral("prctable") + where), 2);

        QCOMPARE(Count(QStringLiteral("payment") + where), 1);
        QCOMPARE(Value(QStringLiteral("select busipartid from payment") + where).toInt(), m_customer);
        QCOMPARE(Money(QStringLiteral("select amount from payment") + where), C(10250));
        QCOMPARE(Value(QStringLiteral("select length(opposite) from payment") + where).toInt(), 60);
        QCOMPARE(Count(QStringLiteral("receivepay2") + where), 1);
        QCOMPARE(Value(QStringLiteral("select accname from receivepay2") + where).toString(),
                 QStringLiteral("카드채권"));
        QCOMPARE(Money(QStringLiteral("select dr from receivepay2") + where), C(10250));
        // The expected cr of 256 equals 2.5 percent of 10250 (256.25) with the fraction dropped.
        QCOMPARE(Money(QStringLiteral("select cr from receivepay2") + where), C(256));
        QCOMPARE(Value(QStringLiteral("select refname from receivepay2") + where).toString(),
                 QStringLiteral("국민카드"));
        QCOMPARE(Value(QStringLiteral("select description from receivepay2") + where).toString(),
                 QStringLiteral("가나상사"));
        // The customer's stored total is the voucher amount less the receipt: 2450 - 10250 =
        // -7800.
        QCOMPARE(Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer)),
                 C(2450 - 10250));

        // After the save every line is lsUnchanged and carries its PKId and SKey. A second Save of
        // the same object therefore updates these rows instead of inserting new ones.
        for (const TSaleLine &line : v.lines.Lines) {
            QCOMPARE(line.State, int(lsUnchanged));
            QVERIFY(line.PKId > 0);
            QCOMPARE(line.SKey, TdmBLL::MakeSKey(id, line.ItemNo, QDate(2024, 3, 5)));
        }
        QVERIFY(v.payments.Rows().front().PKId > 0);
        QCOMPARE(v.payments.Rows().front().TransactId, id);
    }

    // Saves a one-line voucher, raises the line to 5 and saves the same object again. The second
    // save must rewrite the stored rows in place, keeping the voucher id and the line's PKId.
    void secondSaveUpdates()
    {
        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매출"), 3, 1000));
        CardRow(v.payments, m_card, 1000, 0, 0);
        v.Totals();
        v.Save();
        const int id = v.header.Id;
        const int pkid = v.lines.Lines.front().PKId;
        TSaleLine &line = v.lines.Lines.front();
        line.Quantity = C(5);
        // QuantityOut is set directly instead of through the stock factor; for a "매출" line it
        // equals the quantity, just as NewLine produces.
        line.QuantityOut = C(5);
        LineAmounts(line.Quantity, line.UnitPrice, 1, C(10), line.SupplyPrice, line.Tax);
        line.State = lsChanged;
        v.Totals();
        v.Save();
        QCOMPARE(v.header.Id, id);
        QCOMPARE(Count(QStringLiteral("transactlog")), 1);
        // One row each in transactlog, sale, inventorytrack, prctable, receivepay, receivepay2 and
        // payment, so the update added no duplicates.
        QCOMPARE(RowsOfVoucher(id), 1 + 1 + 1 + 1 + 1 + 1 + 1);
        QCOMPARE(Money(QStringLiteral("select quantityout from inventorytrack where pkid=%1").arg(pkid)),
                 C(5));
        // 5 × 1000 = 5000 plus tax 500. The card row at rate 0 adds no fee, giving 5500.
        QCOMPARE(Money(QStringLiteral("select amount from transactlog where pkid=%1").arg(id)), C(5500));
        QCOMPARE(Money(QStringLiteral("select receivablec from receivepay where transactid=%1").arg(id)),
                 C(5500));
    }

    // A stored voucher saved through the service with only its header changed, no line marked: every row
    // it wrote follows the new date and customer (the movements with their ordering keys, the latest
    // prices, the receivable, the postings, the payments) and the kept totals those of the rows.
    void headerChangeMovesEveryRow_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("otherCustomer");
        QTest::addColumn<bool>("otherSalesman");
        QTest::addColumn<int>("jobs");
        // A change of date or customer expects one job per line, two here. A change of salesman
        // expects none, since it does not touch stock.
        QTest::newRow("date within the month") << QStringLiteral("2024-03-20") << false << false << 2;
        QTest::newRow("date into another month") << QStringLiteral("2024-04-02") << false << false << 2;
        QTest::newRow("customer") << QStringLiteral("2024-03-05") << true << false << 2;
        QTest::newRow("salesman") << QStringLiteral("2024-03-05") << false << true << 0;
    }
    void headerChangeMovesEveryRow()
    {
        QFETCH(QString, date);
        QFETCH(bool, otherCustomer);
        QFETCH(bool, otherSalesman);
        QFETCH(int, jobs);
        // A second partner and employee are made for every row, so the customer and salesman cases
        // have somewhere to move to.
        const int customer = AddPartner(QStringLiteral("C002"), QStringLiteral("다라상사"));
        const int salesman = AddEmployee(QStringLiteral("E02"), QStringLiteral("박영업"));
        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매출"), 3, 1000));
        v.lines.Append(NewLine(m_item2, 2, QStringLiteral("환입"), 1, 1000));
        for (TSaleLine &line : v.lines.Lines)
            line.PriceType = QStringLiteral("소매가");
        CardRow(v.payments, m_card, 1000, 0, 0);
        // A second payment row of 500 with type 201 besides the card row, so payments of two kinds
        // must follow the header.
        TPaymentRow cash = v.payments.NewRow(0, v.header.Date, m_customer);
        cash.TransactType = 201;
        cash.Amount = C(500);
        v.payments.Append(cash);
        v.Totals();
        v.Save();
        const int id = v.header.Id;
        // The movement keys as written by the first save, handed to the check for comparison with
        // the rows after the header change.
        const QStringList keys =
            Rows(QStringLiteral("select skey from inventorytrack where transactid=%1").arg(id));

        v.header.Date = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        if (otherCustomer) {
            v.header.CustomerId = customer;
            v.header.CustomerName = QStringLiteral("다라상사");
        }
        if (otherSalesman)
            v.header.SalesmanId = salesman;
        const int queued = CalcStockValue().JobCount();
        v.Save();

        // Passes the voucher id and the new date, then the expected salesman and customer and the
        // other of the two customers. It also passes the jobs the second save queued, the jobs
        // this row expects, and the keys read after the first save.
        CheckHeaderFollowed({id, date, otherSalesman ? salesman : m_salesman,
                             otherCustomer ? customer : m_customer, otherCustomer ? m_customer : customer,
                             CalcStockValue().JobCount() - queued, jobs, keys});
    }

    void monthChangeResetsTheStatementNumber_data()
    {
        QTest::addColumn<QString>("newDate");
        QTest::addColumn<int>("invoiceNo");
        // Starting from 2024-03-31, a move into April expects invoiceno 0, while a date still in
        // March keeps the 7 written below.
        QTest::newRow("into April") << QStringLiteral("2024-04-01") << 0;
        QTest::newRow("within March") << QStringLiteral("2024-03-15") << 7;
    }

    void monthChangeResetsTheStatementNumber()
    {
        QFETCH(QString, newDate);
        QFETCH(int, invoiceNo);
        TVoucher v = Voucher(QStringLiteral("2024-03-31"));
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매출"), 1, 1000));
        // A second line of quantity 0, which moves no stock and so adds no stock-value job.
        v.lines.Append(NewLine(m_item2, 2, QStringLiteral("매출"), 0, 1000));
        v.payments.Append([&] {
            TPaymentRow row = v.payments.NewRow(0, v.header.Date, m_customer);
            row.TransactType = 201;
            row.Amount = C(500);
            return row;
        }());
        v.Totals();
        v.Save();
        const int id = v.header.Id;
        // The statement number is set straight in the sale row, so the test can see whether the
        // date change clears it.
        ExecQuery(QStringLiteral("update sale set invoiceno = 7 where transactid = %1").arg(id));
        const int jobsBefore = CalcStockValue().JobCount();

        // The window marks every line changed when the date changes.
        v.header.Date = QDate::fromString(newDate, QStringLiteral("yyyy-MM-dd"));
        v.lines.MarkAllChanged();
        v.Save();
        QCOMPARE(Value(QStringLiteral("select invoiceno from sale where transactid=%1").arg(id)).toInt(),
                 invoiceNo);
        const auto q =
            OpenDataSet(QStringLiteral("select itemno, skey, transactdate from inventorytrack where "
                                       "transactid=%1")
                            .arg(id));
        int lines = 0;
        while (NextRow(*q)) {
            ++lines;
            // Each movement's skey is rebuilt from the new date, and its transactdate follows the
            // new date.
            QCOMPARE(q->value(1).toString(), TdmBLL::MakeSKey(id, q->value(0).toInt(), v.header.Date));
            QCOMPARE(q->value(2).toString(), newDate);
        }
        QCOMPARE(lines, 2);
        // The latest-price rows' skey must begin with the new date string, which the like pattern
        // checks.
        QCOMPARE(
            Count(QStringLiteral("prctable where transactid=%1 and skey like '%2%'").arg(id).arg(newDate)),
            2);
        QCOMPARE(
            Value(QStringLiteral("select transactdate from payment where transactid=%1").arg(id)).toString(),
            newDate);
        // A job for the line with a quantity out, none for the line of quantity 0.
        QCOMPARE(CalcStockValue().JobCount(), jobsBefore + 1);
    }

    void zeroQuantityAndReturnMovements()
    {
        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매출"), 0, 1000));
        v.lines.Append(NewLine(m_item2, 2, QStringLiteral("환입"), 2, 5000));
        v.Totals();
        // The return's 2 × 5000 counts negative, giving item price -10000 and tax -1000; the line
        // of quantity 0 adds nothing.
        QCOMPARE(v.header.ItemPrice, C(-10000));
        QCOMPARE(v.header.Tax, C(-1000));
        const int jobs = CalcStockValue().JobCount();
        v.Save();
        // A job for the return only.
        QCOMPARE(CalcStockValue().JobCount(), jobs + 1);
        const int zero = v.lines.Lines[0].PKId;
        const int back = v.lines.Lines[1].PKId;
        // A line of quantity 0 is stored with inouttype 0 and stockvaluestate 0, unlike the 3 and
        // 1 that the moving sale line gets in the first test.
        QCOMPARE(
            Value(QStringLiteral("select inouttype from inventorytrack where pkid=%1").arg(zero)).toInt(), 0);
        QCOMPARE(Value(QStringLiteral("select stockvaluestate from inventorytrack where pkid=%1").arg(zero))
                     .toInt(),
                 0);
        QCOMPARE(
            Value(QStringLiteral("select inouttype from inventorytrack where pkid=%1").arg(back)).toInt(), 4);
        QCOMPARE(Money(QStringLiteral("select quantityout from inventorytrack where pkid=%1").arg(back)),
                 C(-2));
        // m_item2 is new in this company, so the 2 returned is its whole stock on hand.
        QCOMPARE(TdmBLL().ItemOnHand(m_item2), 2.0);
    }

    // A statement that fails late in the save: nothing of the voucher is written, and what the user
    // typed is kept, so that the same save succeeds once the cause is gone.
    void failureLeavesNothingBehind()
    {
        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매출"), 3, 1000));
        CardRow(v.payments, m_card, 10000, 2.5, 2.5);
        // Adds a pending note payment of type 221, so the failure must also roll back a note
        // insert.
        AppendNotePayment(v.payments, v.header.Date, m_customer, 221, Note(QStringLiteral("가00001"), 5000));
        v.Totals();
        // The trigger aborts any update of busipart. The first test shows that a save updates the
        // customer's totalcredit, so rows written before that step must be undone.
        ExecQuery(QStringLiteral("create trigger fail_busipart before update on busipart begin select "
                                 "raise(abort, 'disk says no'); end"));
        // A snapshot of the whole database, compared afterwards to show that the failed save left
        // nothing written.
        const QString before = DatabaseSnapshot();
        const int jobs = CalcStockValue().JobCount();
        // A copy of the voucher as typed. It is used to show the save left behind neither a
        // payment PKId nor a changed NextPaymentId.
        const TVoucher typed = v;
        bool failed = false;
        try {
            v.Save();
        } catch (const EDatabaseError &e) {
            failed = true;
            QVERIFY(e.Message().contains(QStringLiteral("disk says no")));
        }
        QVERIFY(failed);
        QCOMPARE(DatabaseSnapshot(), before);
        QCOMPARE(CalcStockValue().JobCount(), jobs);
        // Id 0, lsNew and PKId 0 mean that a retried save inserts again instead of updating rows
        // that were rolled back.
        QCOMPARE(v.header.Id, 0);
        QCOMPARE(v.lines.Lines.front().State, int(lsNew));
        QCOMPARE(v.lines.Lines.front().PKId, 0);
        QCOMPARE(v.payments.Rows().front().PKId, typed.payments.Rows().front().PKId);
        // The note row's RefId is still 0, the value a received note row has before it is saved.
        QCOMPARE(v.payments.Rows().back().RefId, 0);
        QCOMPARE(v.payments.PendingNotes.front().PKId, 0);
        QCOMPARE(v.payments.NextPaymentId, typed.payments.NextPaymentId);

        // Once the trigger is gone, the same object saves in full: one voucher, one movement, the
        // card and note payments, one note and their two postings.
        ExecQuery(QStringLiteral("drop trigger fail_busipart"));
        v.Save();
        QCOMPARE(Count(QStringLiteral("transactlog")), 1);
        QCOMPARE(Count(QStringLiteral("inventorytrack")), 1);
        QCOMPARE(Count(QStringLiteral("payment")), 2);
        QCOMPARE(Count(QStringLiteral("[note]")), 1);
        QCOMPARE(Count(QStringLiteral("receivepay2")), 2);
    }

    // The same for a saved voucher: its rows stay as they were.
    void failedUpdateKeepsTheStoredVoucher()
    {
        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매출"), 3, 1000));
        v.Totals();
        v.Save();
        // The stored line is marked for deletion and a new line is added, so the save that fails
        // would both delete and insert.
        v.lines.Lines.front().State = lsDeleted;
        v.lines.Append(NewLine(m_item2, 2, QStringLiteral("매출"), 1, 700));
        v.Totals();
        ExecQuery(QStringLiteral("create trigger fail_busipart before update on busipart begin select "
                                 "raise(abort, 'no'); end"));
        const QString before = DatabaseSnapshot();
        // The save throws EDatabaseError and the snapshot is unchanged. The deletion mark and the
        // added line stay in memory for a retry.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, v.Save());
        QCOMPARE(DatabaseSnapshot(), before);
        QCOMPARE(int(v.lines.Lines.size()), 2);
        QCOMPARE(v.lines.Lines.front().State, int(lsDeleted));
    }

    // Each card line keeps its own posting, also with the same card twice.
    void sameCardTwiceKeepsTwoPostings()
    {
        TVoucher v = Voucher();
        // Both rows have rate 0, so no fee is added to the charge; each row's own rate of 2.5
        // gives its cr.
        CardRow(v.payments, m_card, 10000, 0, 2.5);
        CardRow(v.payments, m_card, 4000, 0, 2.5);
        v.Totals();
        v.Save();
        QCOMPARE(
            Count(
                QStringLiteral("receivepay2 where transactid=%1 and refid=%2").arg(v.header.Id).arg(m_card)),
            2);
        // dr totals the two charges, 10000 + 4000. cr is 2.5 percent of each: 250 + 100.
        QCOMPARE(
            Money(QStringLiteral("select sum(dr) from receivepay2 where transactid=%1").arg(v.header.Id)),
            C(14000));
        QCOMPARE(
            Money(QStringLiteral("select sum(cr) from receivepay2 where transactid=%1").arg(v.header.Id)),
            C(250 + 100));
        // A second save posts them again, not twice over.
        v.Save();
        QCOMPARE(Count(QStringLiteral("receivepay2 where transactid=%1").arg(v.header.Id)), 2);
    }

    void notesReceivedIssuedAndDeleted()
    {
        TVoucher v = Voucher();
        // Appends a note payment of the given type, with a pay date of 2024-06-30, for the fixture
        // customer at the voucher's date, and returns the row.
        const auto addNote = [&v, this](int type, const QString &number, double amount) {
            TNoteRecord note = Note(number, amount);
            note.PayDate = QStringLiteral("2024-06-30");
            return AppendNotePayment(v.payments, v.header.Date, m_customer, type, note);
        };
        // The received note's number contains an apostrophe, checked below to be stored exactly as
        // typed.
        const TPaymentRow received = addNote(221, QStringLiteral("자'00001"), 500000);
        const TPaymentRow issued = addNote(222, QStringLiteral("자00002"), 200000);
        // Before saving, the received note row has RefId 0 and the issued one -1. The save
        // replaces both with the pkid of the new note.
        QCOMPARE(received.RefId, 0);
        QCOMPARE(issued.RefId, -1);
        v.Save();
        const int id = v.header.Id;
        const int receivedNote = v.payments.Rows()[0].RefId;
        const int issuedNote = v.payments.Rows()[1].RefId;
        QVERIFY(receivedNote > 0);
        QVERIFY(issuedNote > 0 && issuedNote != receivedNote);
        QCOMPARE(
            Value(QStringLiteral("select refid from payment where pkid=%1").arg(v.payments.Rows()[0].PKId))
                .toInt(),
            receivedNote);
        QCOMPARE(
            Value(QStringLiteral("select notenumber from [note] where pkid=%1").arg(receivedNote)).toString(),
            QStringLiteral("자'00001"));
        QCOMPARE(
            Value(QStringLiteral("select receivefromid from [note] where pkid=%1").arg(receivedNote)).toInt(),
            m_customer);
        QCOMPARE(Value(QStringLiteral("select receivefrom from [note] where pkid=%1").arg(receivedNote))
                     .toString(),
                 QStringLiteral("가나상사"));
        // The received note is marked owned. The issued note is marked selfpublished, with the
        // customer as its transfer target.
        QCOMPARE(Value(QStringLiteral("select owned from [note] where pkid=%1").arg(receivedNote)).toInt(),
                 1);
        QCOMPARE(
            Value(QStringLiteral("select selfpublished from [note] where pkid=%1").arg(issuedNote)).toInt(),
            1);
        QCOMPARE(
            Value(QStringLiteral("select transfertoid from [note] where pkid=%1").arg(issuedNote)).toInt(),
            m_customer);
        const QString posting = QStringLiteral(" from receivepay2 where transactid=%1 and refid=%2");
        // Each note has its own posting, found by refid. The received note debits 500000 with
        // acctype 1, and the issued note credits 200000 with acctype 2.
        QCOMPARE(Value(QStringLiteral("select accname") + posting.arg(id).arg(receivedNote)).toString(),
                 QStringLiteral("받을어음"));
        QCOMPARE(Money(QStringLiteral("select dr") + posting.arg(id).arg(receivedNote)), C(500000));
        QCOMPARE(Value(QStringLiteral("select acctype") + posting.arg(id).arg(receivedNote)).toInt(), 1);
        QCOMPARE(Value(QStringLiteral("select accname") + posting.arg(id).arg(issuedNote)).toString(),
                 QStringLiteral("지급어음"));
        QCOMPARE(Money(QStringLiteral("select cr") + posting.arg(id).arg(issuedNote)), C(200000));
        QCOMPARE(Value(QStringLiteral("select acctype") + posting.arg(id).arg(issuedNote)).toInt(), 2);
        // The received note less the issued one, 500000 - 200000 = 300000, is taken off the
        // receivable.
        QCOMPARE(Money(QStringLiteral("select receivabled from receivepay where transactid=%1").arg(id)),
                 C(300000));

        // A saved note whose line is deleted goes with the next save; the other stays.
        QVERIFY(v.payments.Remove(v.payments.Rows()[0].PKId));
        v.Save();
        QCOMPARE(CountWhere(QStringLiteral("note"), QStringLiteral("pkid"), receivedNote), 0);
        QCOMPARE(CountWhere(QStringLiteral("note"), QStringLiteral("pkid"), issuedNote), 1);
        QCOMPARE(Count(QStringLiteral("payment where transactid=%1").arg(id)), 1);
        QCOMPARE(Count(QStringLiteral("receivepay2 where transactid=%1").arg(id)), 1);
    }

    void textsWithQuotesAreStoredExactly()
    {
        TVoucher v = Voucher();
        // The name and remarks hold single and double quotes, a word wrapped in colons and SQL
        // comment and statement text. Each must come back exactly as written.
        v.header.CustomerName = QStringLiteral("O'Neil's \"가게\"");
        v.header.Remark = QStringLiteral("it's ':pkid:' -- ok");
        v.header.StatementRemark = QStringLiteral("'; drop table sale; --");
        CardRow(v.payments, m_card, 100, 0, 0);
        v.Save();
        const int id = v.header.Id;
        // Remark goes to transactlog, StatementRemark to the sale row, and the customer name into
        // the card posting's description.
        QCOMPARE(Value(QStringLiteral("select remark from transactlog where pkid=%1").arg(id)).toString(),
                 QStringLiteral("it's ':pkid:' -- ok"));
        QCOMPARE(Value(QStringLiteral("select remark from sale where transactid=%1").arg(id)).toString(),
                 QStringLiteral("'; drop table sale; --"));
        QCOMPARE(Value(QStringLiteral("select description from receivepay2 where transactid=%1").arg(id))
                     .toString(),
                 QStringLiteral("O'Neil's \"가게\""));
    }

    void customerChangeRefreshesBothCustomers()
    {
        const int other = AddPartner(QStringLiteral("C002"), QStringLiteral("다라상사"));
        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매출"), 2, 1000));
        v.Totals();
        v.Save();
        // 2 × 1000 plus 200 tax gives 2200 on the first customer.
        QCOMPARE(Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer)),
                 C(2200));
        v.header.CustomerId = other;
        v.header.CustomerName = QStringLiteral("다라상사");
        // Every line is marked changed, as the window does, before the save moves the voucher to
        // the other customer.
        v.lines.MarkAllChanged();
        v.Save();
        // The old customer drops to 0 and the new one holds 2200, and the latest-price row moves
        // with the voucher.
        QCOMPARE(Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer)),
                 C(0));
        QCOMPARE(Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(other)), C(2200));
        QCOMPARE(Count(QStringLiteral("prctable where busipartid=%1").arg(m_customer)), 0);
        QCOMPARE(Count(QStringLiteral("prctable where busipartid=%1").arg(other)), 1);
    }

    // The balances and last date shown beside a voucher, read from the partner's kept totals and the index
    // of its vouchers, and the item's stock and average cost, read from its kept totals, stay those of
    // their rows through saves, edits, a change of customer and deletions, movements written out of date
    // order, without a key or date, and waiting for their cost.
    void customerAndItemFactsFollowTheRows()
    {
        const int other = AddPartner(QStringLiteral("C002"), QStringLiteral("다라상사"));
        // As summed over the rows before the kept totals: the quantity as doubles, the value and the
        // quantity in whole ten-thousandths, divided as money.
        const auto expectItem = [&] {
            const Currency onHand =
                C(Value(QStringLiteral(
                            "select sum(quantityin - quantityout) from inventorytrack where itemid=%1")
                            .arg(m_item))
                      .toDouble());
            // The expected cost is 0 when nothing is on hand; otherwise it is AverageUnitValue
            // rounded by option. Both ways of reading cost and stock below are compared against
            // these values.
            const Currency cost =
                onHand.isZero() ? Currency() : RoundFigureByOption(TdmBLL().AverageUnitValue(m_item));
            TItemInfo info;
            info.ItemId = m_item;
            info.BusiPartId = m_customer;
            // LoadItemInfo fills the on-hand quantity and average cost shown beside a line for
            // this item and customer.
            LoadItemInfo(info);
            QCOMPARE(info.OnHand, onHand);
            QCOMPARE(info.AverageCost, cost);
            QCOMPARE(C(TdmBLL().ItemOnHand(m_item)), onHand);
            QCOMPARE(TdmBLL().ItemAverageCost(m_item), cost);
        };
        // From here on, amounts keep two decimals; init sets this back to 0 for the next test.
        AmountFraction = 2;
        // A receipt dated before every sale but written after the first, one without a key or date and
        // one still waiting for its cost; values past four decimals rounded row by row.
        const auto receipt = [&](const QString &date, double quantity, double value, int state) {
            TInventoryLine line;
            line.TransactDate = date;
            line.ItemId = m_item;
            line.InvType = QStringLiteral("매입");
            line.QuantityIn = C(quantity);
            line.StockValueState = state;
            // A dated receipt gets an skey from its date, with 9000 + state as its number; an
            // undated receipt gets none.
            line.SKey = date.isEmpty() ? QString() : SKey(date, 9000 + state, 1);
            const int pkid = TInventoryController::Insert(line);
            // stockvalue is written with five decimals, so the kept totals must round row by row.
            // For an undated receipt the skey and transactdate are also set to null after the
            // insert.
            ExecQuery(QStringLiteral("update inventorytrack set stockvalue=%1%2 where pkid=%3")
                          .arg(value, 0, 'f', 5)
                          .arg(date.isEmpty() ? QStringLiteral(", skey=null, transactdate=null") : QString())
                          .arg(pkid));
            return pkid;
        };
        // Checks that the partner's receivable and payable match the sums of its receivepay rows
        // and that its last transaction matches the newest transactlog entry. It then rechecks the
        // item.
        const auto expectRows = [&](int partner) {
            TCustomerInfo info;
            LoadCustomerInfo(partner, info);
            const QString rows = QStringLiteral(" from receivepay where busipartid=%1").arg(partner);
            QCOMPARE(info.Receivable,
                     Money(QStringLiteral("select coalesce(sum(receivablec - receivabled), 0)") + rows));
            QCOMPARE(info.Payable, Money(QStringLiteral("select coalesce(sum(debtd - debtc), 0)") + rows));
            QCOMPARE(
                info.LastTransact,
                QueryStringDef(
                    QStringLiteral("select max(entered) from transactlog where busipartid=%1").arg(partner),
                    QString()));
            expectItem();
        };
        // An opening row under transaction id -1: 0.1234 of receivable and 777.5 as the last
        // argument, which is what PartnerDebt reports at the end.
        TdmBLL().UpsertReceivePay(-1, QStringLiteral("2023-12-31"), m_customer, C(0.1234), C(0), C(0),
                                  C(777.5));
        std::vector<TVoucher> vouchers;
        for (const char *date : {"2024-01-10", "2024-02-20", "2024-03-05"}) {
            TVoucher v = Voucher(QString::fromLatin1(date));
            // 3 × 1000.25 gives an amount with cents, which the two-decimal setting keeps.
            v.lines.Append(NewLine(m_item, 1, QStringLiteral("매출"), 3, 1000.25));
            CardRow(v.payments, m_card, 1000, 0, 0);
            v.Totals();
            v.Save();
            // The saved voucher is copied into the vector with its Id and line states, so later
            // edits save over the rows already stored.
            vouchers.push_back(v);
        }
        expectRows(m_customer);
        // Receipts written after the vouchers: one dated before every sale, one without a date or
        // key, and one with stockvaluestate 1.
        receipt(QStringLiteral("2023-12-20"), 10.5, 10000.12345, 0);
        const int keyless = receipt(QString(), 0.3, 333.33335, 0);
        receipt(QStringLiteral("2024-02-01"), 2.25, 1234.56789, 1);
        expectRows(m_customer);

        TSaleLine &line = vouchers[1].lines.Lines.front();
        line.Quantity = C(5);
        line.QuantityOut = C(5);
        LineAmounts(line.Quantity, line.UnitPrice, 1, C(10), line.SupplyPrice, line.Tax);
        line.State = lsChanged;
        vouchers[1].Totals();
        // The middle voucher's line is raised from 3 to 5 and saved as a change.
        vouchers[1].Save();
        expectRows(m_customer);

        vouchers[0].header.CustomerId = other;
        vouchers[0].lines.MarkAllChanged();
        // The oldest voucher moves to the other partner, so both partners must be checked
        // afterwards.
        vouchers[0].Save();
        expectRows(m_customer);
        expectRows(other);

        // The 10 passed with the id matches the transacttype the first test reads for these
        // vouchers.
        QVERIFY(TdmBLL().DeleteVoucher(vouchers[2].header.Id, 10));
        expectRows(m_customer);
        // The 2024-03-05 voucher is deleted and the 2024-01-10 voucher now belongs to the other
        // partner. The customer's last transaction therefore falls back to 2024-02-20.
        QCOMPARE(
            QueryStringDef(QStringLiteral("select lasttransact from busipart where pkid=%1").arg(m_customer),
                           QString()),
            QStringLiteral("2024-02-20"));
        QVERIFY(TdmBLL().DeleteVoucher(vouchers[0].header.Id, 10));
        expectRows(other);
        // Deleting the undated receipt changes the item's stock and cost, which are checked again.
        ExecQuery(QStringLiteral("delete from inventorytrack where pkid=%1").arg(keyless));
        expectRows(m_customer);

        // A partner record gone leaves its rows: their sum still counts.
        ExecQuery(QStringLiteral("delete from busipart where pkid=%1").arg(m_customer));
        // With no busipart record, PartnerReceivable still equals the sum over the rows, and the
        // debt is still the 777.5 of the opening row.
        QCOMPARE(
            TdmBLL().PartnerReceivable(m_customer),
            Money(QStringLiteral("select sum(receivablec - receivabled) from receivepay where busipartid=%1")
                      .arg(m_customer)));
        QCOMPARE(TdmBLL().PartnerDebt(m_customer), C(777.5));
    }

    // A partner's stored totals are written from its exact kept total after every change of its rows: past
    // 549,755,813,888 a REAL misses 1/10000, and a total kept by adding each row's change to it stayed off
    // once it came back below.
    void storedTotalsExactBackBelowTheLimit()
    {
        // Raw Currency counts ten-thousandths, as the trailing comment shows for this value.
        constexpr qint64 Opening = 999'999'999'980'003; // 99,999,999,998.0003
        const std::vector<int> sales = SalesPastTheRealLimit(m_customer, QStringLiteral("가나상사"), m_item);
        const auto stored = [this] {
            return Currency::fromVariant(
                Value(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer)));
        };
        // Five sales of 99,999,999,999 on top of the opening give 99,999,999,998.0003 +
        // 499,999,999,995 = 599,999,999,993.0003.
        const Currency peak = Currency::fromRaw(Opening) + C(5 * 99'999'999'999.0);
        QCOMPARE(TdmBLL().PartnerReceivable(m_customer), peak);
        QVERIFY(peak > C(549'755'813'888));

        // Deleting one sale leaves 599,999,999,993.0003 - 99,999,999,999 = 499,999,999,994.0003.
        // Both the row sum and the stored total must show every digit.
        QVERIFY(TdmBLL().DeleteVoucher(sales[2], 10));
        QCOMPARE(TdmBLL().PartnerReceivable(m_customer).toString(), QStringLiteral("499999999994.0003"));
        QCOMPARE(stored().toString(), QStringLiteral("499999999994.0003"));
        // Whoever writes the rows: one changed past the program.
        ExecQuery(QStringLiteral("update receivepay set receivablec = receivablec - 100000000000 where "
                                 "transactid = %1")
                      .arg(sales[0]));
        // The stored total follows a row changed by plain SQL, 100,000,000,000 less.
        QCOMPARE(stored().toString(), QStringLiteral("399999999994.0003"));
        // Verify returns no entries while the kept and stored totals agree. After a skew of
        // 0.0001, exactly one entry mentions totalcredit.
        QVERIFY(KeptTables::Verify().isEmpty());
        // A stored total 1/10000 off is found.
        ExecQuery(QStringLiteral("update busipart set totalcredit = totalcredit + 0.0001 where pkid=%1")
                      .arg(m_customer));
        QCOMPARE(KeptTables::Verify().filter(QStringLiteral("totalcredit")).size(), 1);
    }

    void storedTotalsPastWhatADoubleCounts_data()
    {
        QTest::addColumn<bool>("payable");
        QTest::addColumn<int>("sign");
        QTest::newRow("receivable") << false << 1;
        QTest::newRow("receivable below zero") << false << -1;
        QTest::newRow("payable") << true << 1;
        QTest::newRow("payable below zero") << true << -1;
    }
    // Past 900,719,925,474 a whole count of 1/10000 no longer fits a double: the stored total, written by
    // the rows' triggers alone, is still the kept total to within 1/10000 (a count turned into a double and
    // then divided was 2/10000 off: 973,516,505,130.2695 stored as .2697).
    void storedTotalsPastWhatADoubleCounts()
    {
        QFETCH(bool, payable);
        QFETCH(int, sign);
        // Writes one receivepay row for transactId, with raw on the rising side when sign is
        // positive and on the falling side otherwise. Payable rows use the debt arguments and
        // receivable rows the receivable ones.
        const auto write = [&](int transactId, qint64 raw) {
            const Currency amount = Currency::fromRaw(raw);
            const Currency up = sign > 0 ? amount : Currency();
            const Currency down = sign > 0 ? Currency() : amount;
            if (payable)
                TdmBLL().UpsertReceivePay(transactId, QStringLiteral("2024-03-05"), m_customer, {}, {}, down,
                                          up);
            else
                TdmBLL().UpsertReceivePay(transactId, QStringLiteral("2024-03-05"), m_customer, up, down, {},
                                          {});
        };
        // The kept total in partnertotal must equal sign × total exactly as an integer. The stored
        // total in busipart may differ from it by at most one raw unit.
        const auto check = [&](qint64 total) {
            const QString side = payable ? QStringLiteral("debt") : QStringLiteral("credit");
            const qint64 kept = Value(QStringLiteral("select %1 from partnertotal where busipartid=%2")
                                          .arg(side)
                                          .arg(m_customer))
                                    .toLongLong();
            QCOMPARE(kept, sign * total);
            const qint64 stored =
                Money(QStringLiteral("select total%1 from busipart where pkid=%2").arg(side).arg(m_customer))
                    .raw();
            QVERIFY2(qAbs(stored - kept) <= 1,
                     qPrintable(QStringLiteral("stored %1, kept %2").arg(stored).arg(kept)));
        };
        // 4,999,999,999,999,999 + 4,735,165,051,302,696 = 9,735,165,051,302,695 raw, i.e.
        // 973,516,505,130.2695.
        write(-1, 4'999'999'999'999'999);
        write(9001, 4'735'165'051'302'696);
        check(9'735'165'051'302'695);
        // Stops after a failed first check, so the second check adds no follow-on failure.
        if (QTest::currentTestFailed())
            return;
        // Writing under -1 again replaces that row instead of adding to it: 4,999,999,999,999,985
        // + 4,735,165,051,302,696 = 9,735,165,051,302,681.
        write(-1, 4'999'999'999'999'985);
        check(9'735'165'051'302'681);
    }

    void deletingTheVoucherRemovesEveryRow()
    {
        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매출"), 3, 1000));
        CardRow(v.payments, m_card, 10000, 2.5, 2.5);
        AppendNotePayment(v.payments, v.header.Date, m_customer, 221, Note(QStringLiteral("가1"), 1000));
        v.Totals();
        v.Save();
        const int id = v.header.Id;
        // At least eight rows: the voucher, sale, movement, latest price, receivable, two payments
        // and their postings.
        QVERIFY(RowsOfVoucher(id) >= 8);
        QVERIFY(TdmBLL().DeleteVoucher(id, 10));
        QCOMPARE(RowsOfVoucher(id), 0);
        // The note is deleted with its voucher, and the customer's total returns to 0.
        QCOMPARE(Count(QStringLiteral("[note]")), 0);
        QCOMPARE(Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer)),
                 C(0));
    }

    void voucherWithoutCustomer()
    {
        TVoucher v = Voucher();
        v.header.CustomerId = 0;
        v.header.CustomerName.clear();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매출"), 1, 1000));
        v.Totals();
        v.Save();
        QCOMPARE(Value(QStringLiteral("select busipartid from transactlog where pkid=%1").arg(v.header.Id))
                     .toInt(),
                 0);
        // With no customer, no latest-price row is written.
        QCOMPARE(Count(QStringLiteral("prctable")), 0);
    }

    void renumberedLinesAreRewritten()
    {
        // Writes a voucher directly through the fixtures, bypassing the save. It has a bare sale
        // row and lines numbered 1, 2 and 5, each with a quantity equal to its number, so the
        // numbering has a gap.
        const int id = AddVoucher(10, QStringLiteral("2024-03-05"), m_customer, C(0));
        ExecQuery(
            QStringLiteral("insert into sale (transactid, taxtype, taxrate) values (%1, 1, 10)").arg(id));
        for (const int itemNo : {1, 2, 5})
            AddLine(id, QStringLiteral("2024-03-05"), itemNo, m_item, QStringLiteral("매출"),
                    QStringLiteral("최종단가"), C(itemNo), C(100));
        TVoucher v = Voucher();
        QVERIFY(LoadSaleHeader(id, v.header));
        QCOMPARE(v.header.CustomerName, QStringLiteral("가나상사"));
        bool renumbered = false;
        int nextSeq = 1;
        int nextItem = 1;
        // Loading closes the gap. The third line becomes item 3 and is marked lsChanged while
        // keeping quantity 5, renumbered is set, and the next sequence and item numbers both come
        // back as 4.
        LoadSaleLines(id, v.lines, renumbered, nextSeq, nextItem);
        QVERIFY(renumbered);
        QCOMPARE(nextItem, 4);
        QCOMPARE(nextSeq, 4);
        QCOMPARE(v.lines.Lines[2].ItemNo, 3);
        QCOMPARE(v.lines.Lines[2].State, int(lsChanged));
        QCOMPARE(v.lines.Lines[2].Quantity, C(5));
        QCOMPARE(v.lines.Lines[0].State, int(lsUnchanged));
        // The save writes the renumbered line as item 3 and leaves no row numbered 5.
        v.Save();
        QCOMPARE(Count(QStringLiteral("inventorytrack where transactid=%1 and itemno=3").arg(id)), 1);
        QCOMPARE(Count(QStringLiteral("inventorytrack where transactid=%1 and itemno=5").arg(id)), 0);
    }

    // Two windows load sale 1; the first adds a line and saves. The second's save would write its stale
    // amounts over the first's lines: it is refused and writes nothing.
    void aSaveOverChangesMadeSinceTheLoadIsRefused()
    {
        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매출"), 5, 1000));
        v.Totals();
        v.Save();
        // Builds a fresh voucher from the stored header, lines and payments, as a window opening
        // this sale would.
        const auto load = [this, &v] {
            TVoucher loaded = Voucher();
            bool renumbered = false;
            int nextSeq = 1;
            int nextItem = 1;
            if (LoadSaleHeader(v.header.Id, loaded.header))
                LoadSaleLines(v.header.Id, loaded.lines, renumbered, nextSeq, nextItem);
            loaded.payments.Load(v.header.Id);
            return loaded;
        };
        TVoucher first = load();
        TVoucher second = load();
        first.lines.Append(NewLine(m_item2, 2, QStringLiteral("매출"), 2, 1000));
        first.Totals();
        // The first window saves 5 + 2 units at 1000, which gives 7000 plus 700 tax, 7700.
        first.Save();

        TSaleLine &line = second.lines.Visible(0);
        line.Quantity = C(7);
        line.QuantityOut = C(7);
        LineAmounts(line.Quantity, line.UnitPrice, 1, C(10), line.SupplyPrice, line.Tax);
        line.State = lsChanged;
        second.Totals();
        const QString before = DatabaseSnapshot();
        // The save throws EVoucherChanged, nothing is written, and the first window's 7700
        // remains.
        QVERIFY_THROWS_EXCEPTION(EVoucherChanged, second.Save());
        QCOMPARE(DatabaseSnapshot(), before);
        QCOMPARE(Money(QStringLiteral("select amount from transactlog where pkid=%1").arg(v.header.Id)),
                 C(7700));

        // The costing, a rename and an issued statement change no voucher: the first window saves on.
        ExecQuery(QStringLiteral("update inventorytrack set stockvalue = 1, stockvaluestate = 0"));
        ExecQuery(QStringLiteral("update transactlog set busipartname = '새이름', inchargename = '새사원'"));
        ExecQuery(QStringLiteral("update sale set invoiceno = 7"));
        first.header.Remark = QStringLiteral("다시 저장");
        first.Save();
        QCOMPARE(QueryString(QStringLiteral("select remark from transactlog where pkid=%1").arg(v.header.Id)),
                 QStringLiteral("다시 저장"));
        // A window that loads afresh saves again.
        TVoucher third = load();
        third.header.Remark = QStringLiteral("셋째");
        // A window loaded after all those changes saves without throwing.
        third.Save();
    }

    // The line renumbered at the reopen after a middle line went: its new price is the latest price.
    void aRenumberedLineKeepsTheLatestPrice()
    {
        const int ruler = AddItem(QStringLiteral("I003"), QStringLiteral("자"));
        TVoucher v = Voucher();
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("매출"), 1, 1000));
        v.lines.Append(NewLine(m_item2, 2, QStringLiteral("매출"), 1, 800));
        v.lines.Append(NewLine(ruler, 3, QStringLiteral("매출"), 1, 500));
        v.Totals();
        v.Save();
        // Current = 1 selects the middle line, and DeleteCurrent marks it for the next save to
        // delete.
        v.lines.Current = 1;
        v.lines.DeleteCurrent();
        v.Totals();
        v.Save();

        TVoucher reopened = Voucher();
        QVERIFY(LoadSaleHeader(v.header.Id, reopened.header));
        bool renumbered = false;
        int nextSeq = 1;
        int nextItem = 1;
        // Reopening renumbers the last line from 3 to 2, so Visible(1) is the ruler line.
        LoadSaleLines(v.header.Id, reopened.lines, renumbered, nextSeq, nextItem);
        QVERIFY(renumbered);
        TSaleLine &last = reopened.lines.Visible(1);
        QCOMPARE(last.ItemId, ruler);
        last.UnitPrice = C(450);
        LineAmounts(last.Quantity, last.UnitPrice, 1, C(10), last.SupplyPrice, last.Tax);
        last.State = lsChanged;
        reopened.Totals();
        reopened.Save();

        QDate date;
        Currency price;
        QString priceType;
        // The latest price for this customer and item is the new 450, and only one price row for
        // the item remains after the renumbered save.
        QVERIFY(TdmBLL().LastPrice(m_customer, ruler, date, price, priceType));
        QCOMPARE(price, C(450));
        QCOMPARE(Count(QStringLiteral("prctable where itemid=%1").arg(ruler)), 1);
    }

    // A kind typed by hand is not in saletype: the quantity comes back all the same.
    void typedKindKeepsItsQuantity()
    {
        TVoucher v = Voucher();
        // "기타" goes through SaleKindFactors like any kind. After reloading, PriceFactor is 0 but
        // the quantity of 4 is kept.
        v.lines.Append(NewLine(m_item, 1, QStringLiteral("기타"), 4, 100));
        // Saved without calling Totals.
        v.Save();
        TSaleLineSet lines;
        bool renumbered = false;
        int seq = 1;
        int item = 1;
        LoadSaleLines(v.header.Id, lines, renumbered, seq, item);
        QCOMPARE(lines.Lines.front().Quantity, C(4));
        QCOMPARE(lines.Lines.front().PriceFactor, 0);
    }

    void quoteHandOver()
    {
        // The salesman is set on the customer record. The test expects ReadQuoteForSale to return
        // this salesman, since the quote row itself names none.
        ExecQuery(QStringLiteral("update busipart set inchargeid=%1 where pkid=%2")
                      .arg(m_salesman)
                      .arg(m_customer));
        // Quote number Q'1, with its quote doubled for SQL, stored with taxtype 0.
        ExecQuery(QStringLiteral("insert into quote (quoteno, customerid, taxtype) values ('Q''1', %1, 0)")
                      .arg(m_customer));
        // Three lines numbered 1 to 3, each with a quantity equal to its number. They store supply
        // 999 and tax 99, not the 1000 that quantity × price would give.
        for (int n = 1; n <= 3; ++n)
            ExecQuery(QStringLiteral(
                          "insert into quoteitem (quoteno, itemno, itemid, itemname, quantity, unitprice, "
                          "supplyprice, tax) values ('Q''1', %1, %2, '볼펜', %1, 1000, 999, 99)")
                          .arg(n)
                          .arg(m_item));
        const TQuoteForSale quote = ReadQuoteForSale(QStringLiteral("Q'1"));
        QCOMPARE(quote.CustomerId, m_customer);
        QCOMPARE(quote.CustomerName, QStringLiteral("가나상사"));
        QCOMPARE(quote.SalesmanId, m_salesman);
        QCOMPARE(quote.SalesmanName, QStringLiteral("김영업"));
        // The stored taxtype 0 reads back as TaxType 1.
        QCOMPARE(quote.TaxType, 1);
        QCOMPARE(int(quote.Lines.Lines.size()), 3);
        for (int n = 0; n < 3; ++n) {
            // Each line comes back new and numbered in order, keeps the stored supply of 999, has
            // its quantity as out-quantity and has the kind "매출".
            const TSaleLine &line = quote.Lines.Lines[size_t(n)];
            QCOMPARE(line.ItemNo, n + 1);
            QCOMPARE(line.SeqNo, n + 1);
            QCOMPARE(line.State, int(lsNew));
            QCOMPARE(line.SupplyPrice, C(999));
            QCOMPARE(line.QuantityOut, C(n + 1));
            QCOMPARE(line.SaleType, QStringLiteral("매출"));
        }
        // An unknown quote number gives customer 0, TaxType 1 and no lines.
        const TQuoteForSale none = ReadQuoteForSale(QStringLiteral("nothing"));
        QCOMPARE(none.CustomerId, 0);
        QCOMPARE(none.TaxType, 1);
        QVERIFY(none.Lines.Lines.empty());
    }
};

QB_TEST_MAIN(TestSaleVoucherSave)
#include "tst_salevouchersave.moc"
