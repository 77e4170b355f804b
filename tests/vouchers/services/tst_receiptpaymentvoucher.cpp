/*
 * Drives the receipt and payment voucher service against a test company database. Each test builds
 * a header with Header and lines in a TPaymentLines bound to the window of its voucher type, then
 * calls SaveReceivePayVoucher. It then reads the written rows back from transactlog, receivepay,
 * receivepay2, payment and busipart with plain SQL. All slots share one customer, supplier,
 * employee, card and bankbook made in initTestCase, so tests that move partner totals read the
 * total just before and compare differences. Other slots cover line totals by type and window,
 * header change detection, rollback of a failed save, refusal of a stale save, and deletion.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "vouchers/services/ReceiptPaymentVoucher.h"
#include "vouchers/services/VoucherStamp.h"

using namespace Fixture;

namespace {

// Writes a receivepay row with transaction id -1, outside any voucher, then asks the business
// layer to recompute the partner's stored totals; without that refresh the busipart totals the
// tests read would not include the balance.
void AddOpeningBalance(int partner, double receivable, double payable)
{
    ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                             "receivabled, debtc, debtd) values (-1, '2024-01-01', %1, %2, 0, 0, %3)")
                  .arg(partner)
                  .arg(receivable)
                  .arg(payable));
    TdmBLL().RefreshPartnerTotals(partner);
}

// Appends one line dated 2024-03-05 to a line set; the amount goes through C, and refId names the
// card, bankbook or note the line points at.
void AddRow(TPaymentLines &payments, int type, double amount, int refId = 0, const QString &opposite = {})
{
    TPaymentRow row = payments.NewRow(0, QDate(2024, 3, 5), 0);
    row.TransactType = type;
    row.Amount = C(amount);
    row.RefId = refId;
    row.Opposite = opposite;
    payments.Append(row);
}

// A card line as the card dialog makes it: base plus the whole surcharge, the rates in the card text.
void AddCardRow(TPaymentLines &payments, int type, int cardId, double base, double rate, double ownRate)
{
    TCardPaymentText text;
    text.InstallmentMonth = QStringLiteral("0");
    text.Date = QDate(2024, 3, 5);
    text.Amount = C(base);
    text.FeeRate = C(rate);
    text.CardFeeRate = C(ownRate);
    // The line amount is the base plus the surcharge truncated to whole units: base 100,000 at
    // rate 3 gives 100,000 + 3,000 = 103,000; the card's own rate travels only in the text.
    AddRow(payments, type, base + double(SafeTrunc(base * rate / 100)), cardId, BuildCardPaymentText(text));
}

} // namespace

// Slots run in declaration order against the one company made in initTestCase, so balances and
// rows carry over from test to test.
class TestReceiptPaymentVoucher : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    int m_customer = 0;
    int m_supplier = 0;
    int m_employee = 0;
    int m_card = 0;
    int m_bank = 0;

    // Builds an unsaved header (no Id) of the given voucher type for the partner, dated like the
    // lines and with the fixture employee in charge.
    TReceivePayHeader Header(int type, int partner, const QString &name)
    {
        TReceivePayHeader h;
        h.TransactType = type;
        h.Date = QDate(2024, 3, 5);
        h.PartnerId = partner;
        h.PartnerName = name;
        h.InChargeId = m_employee;
        h.InChargeName = QStringLiteral("김수금");
        return h;
    }

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        // Both options are set to 0 for the whole case, so C and the service keep amounts in whole
        // units.
        AmountFraction = 0;
        AmountFPDigit = 0;
        m_customer = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        m_supplier = AddPartner(QStringLiteral("S001"), QStringLiteral("다라물산"), QStringLiteral("매입처"));
        m_employee = AddEmployee(QStringLiteral("E01"), QStringLiteral("김수금"));
        m_card = AddCreditCard(QStringLiteral("K1"), QStringLiteral("국민카드"), 2);
        m_bank = AddBankbook(QStringLiteral("B1"), QStringLiteral("한빛은행"), QStringLiteral("123-45"));
        // The customer starts owing 200,000 and the supplier being owed 300,000, so receipts and
        // payments lower real totals.
        AddOpeningBalance(m_customer, 200000, 0);
        AddOpeningBalance(m_supplier, 0, 300000);
    }

    void cleanupTestCase() { delete m_company; }

    // Cash 50,000 with a discount of 1,000: the customer's receivable falls by 51,000.
    void receiptRows()
    {
        const Currency before =
            Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer));
        TReceivePayHeader h = Header(ReceiptVoucherType, m_customer, QStringLiteral("가나상사"));
        h.Remark = QStringLiteral("3월분 O'Neil");
        TPaymentLines payments(ReceivePayWindow(ReceiptVoucherType));
        AddRow(payments, 201, 50000);
        // The discount is passed apart from the lines; the save fills h.Id and each line's
        // TransactId and PKId.
        SaveReceivePayVoucher(h, C(1000), payments);

        const int id = h.Id;
        QVERIFY(id > 0);
        const auto t = OpenDataSet(QStringLiteral("select entered, transacttype, amount, busipartid, "
                                                  "busipartname, inchargeid, inchargename, remark from "
                                                  "transactlog where pkid=%1")
                                       .arg(id));
        QVERIFY(NextRow(*t));
        QCOMPARE(t->value(0).toString(), QStringLiteral("2024-03-05"));
        // 30 is the header type written for a receipt; the stored amount is the line total 50,000,
        // without the discount.
        QCOMPARE(t->value(1).toInt(), 30);
        QCOMPARE(Currency::fromVariant(t->value(2)), C(50000));
        QCOMPARE(t->value(3).toInt(), m_customer);
        QCOMPARE(t->value(4).toString(), QStringLiteral("가나상사"));
        QCOMPARE(t->value(5).toInt(), m_employee);
        QCOMPARE(t->value(6).toString(), QStringLiteral("김수금"));
        QCOMPARE(t->value(7).toString(), QStringLiteral("3월분 O'Neil"));

        const auto r =
            OpenDataSet(QStringLiteral("select transactdate, busipartid, receivablec, receivabled, "
                                       "debtc, debtd from receivepay where transactid=%1")
                            .arg(id));
        QVERIFY(NextRow(*r));
        QCOMPARE(r->value(0).toString(), QStringLiteral("2024-03-05"));
        QCOMPARE(r->value(1).toInt(), m_customer);
        // The discount is written as a negative receivablec and the cash as receivabled, so the
        // credit total drops by 50,000 + 1,000 = 51,000.
        QCOMPARE(Currency::fromVariant(r->value(2)), C(-1000));
        QCOMPARE(Currency::fromVariant(r->value(3)), C(50000));
        QCOMPARE(Currency::fromVariant(r->value(4)), C(0));
        QCOMPARE(Currency::fromVariant(r->value(5)), C(0));
        QVERIFY(!NextRow(*r));

        QCOMPARE(Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer)),
                 before - C(51000));
        QCOMPARE(payments.Rows().front().TransactId, id);
        QVERIFY(payments.Rows().front().PKId > 0);
        QCOMPARE(Value(QStringLiteral("select busipartid from payment where transactid=%1").arg(id)).toInt(),
                 m_customer);
        // A plain line posts no ledger row; only lines like the card and note ones in later tests
        // write receivepay2.
        QCOMPARE(CountWhere(QStringLiteral("receivepay2"), QStringLiteral("transactid"), id), 0);

        // Read back as the window opens it.
        TReceivePayHeader loaded;
        QVERIFY(LoadReceivePayHeader(id, ReceiptVoucherType, loaded));
        QCOMPARE(loaded.PartnerName, QStringLiteral("가나상사"));
        QCOMPARE(loaded.InChargeName, QStringLiteral("김수금"));
        QCOMPARE(loaded.Date, QDate(2024, 3, 5));
        QCOMPARE(LoadReceivePayDiscount(id, ReceiptVoucherType), C(1000));
        // Loading with the other voucher type fails, so a receipt does not open in the payment
        // window.
        QVERIFY(!LoadReceivePayHeader(id, PaymentVoucherType, loaded));
        // The change test is given 50,000, the stored amount without the discount, and finds
        // nothing changed.
        QVERIFY(!ReceivePayHeaderChanged(h, C(50000)));
    }

    // Cash 30,000 paid with a discount of 500: the supplier's payable falls by 30,500.
    void paymentRows()
    {
        const Currency before =
            Money(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(m_supplier));
        TReceivePayHeader h = Header(PaymentVoucherType, m_supplier, QStringLiteral("다라물산"));
        TPaymentLines payments(ReceivePayWindow(PaymentVoucherType));
        AddRow(payments, 202, 30000);
        SaveReceivePayVoucher(h, C(500), payments);

        const int id = h.Id;
        QCOMPARE(Value(QStringLiteral("select transacttype from transactlog where pkid=%1").arg(id)).toInt(),
                 40);
        QCOMPARE(Money(QStringLiteral("select amount from transactlog where pkid=%1").arg(id)), C(30000));
        const QString row = QStringLiteral(" from receivepay where transactid=%1").arg(id);
        QCOMPARE(Money(QStringLiteral("select receivablec") + row), C(0));
        QCOMPARE(Money(QStringLiteral("select receivabled") + row), C(0));
        // For a payment the amount lands in debtc and the discount as -500 in debtd, mirroring the
        // receipt's columns; the payable falls by 30,000 + 500.
        QCOMPARE(Money(QStringLiteral("select debtc") + row), C(30000));
        QCOMPARE(Money(QStringLiteral("select debtd") + row), C(-500));
        QCOMPARE(Money(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(m_supplier)),
                 before - C(30500));
        QCOMPARE(LoadReceivePayDiscount(id, PaymentVoucherType), C(500));
        // The balance helper reads the payable side for a payment voucher and matches the busipart
        // total after the save.
        QCOMPARE(ReceivePayPartnerBalance(PaymentVoucherType, m_supplier), before - C(30500));
    }

    // Base 100,000 with a surcharge of 3 % on a card whose own rate is 2 %.
    void cardReceiptWithSurchargeAndCardRate()
    {
        TReceivePayHeader h = Header(ReceiptVoucherType, m_customer, QStringLiteral("가나상사"));
        TPaymentLines payments(ReceivePayWindow(ReceiptVoucherType));
        AddCardRow(payments, 231, m_card, 100000, 3, 2);
        // The line holds base plus surcharge, and CardFee gives the 3,000 surcharge part alone.
        QCOMPARE(payments.Rows().front().Amount, C(103000));
        QCOMPARE(ReceivePayPaymentTotal(payments), C(103000));
        QCOMPARE(payments.CardFee(), C(3000));
        SaveReceivePayVoucher(h, Currency(), payments);

        const int id = h.Id;
        // receivabled takes only the base 100,000, while transactlog keeps the full 103,000.
        QCOMPARE(Money(QStringLiteral("select receivabled from receivepay where transactid=%1").arg(id)),
                 C(100000));
        QCOMPARE(Money(QStringLiteral("select amount from transactlog where pkid=%1").arg(id)), C(103000));
        const auto q =
            OpenDataSet(QStringLiteral("select accname, reftype, refid, refalias, refname, dr, cr, "
                                       "acctype, description from receivepay2 where transactid=%1")
                            .arg(id));
        QVERIFY(NextRow(*q));
        QCOMPARE(q->value(0).toString(), QStringLiteral("카드채권"));
        QCOMPARE(q->value(1).toInt(), 3);
        QCOMPARE(q->value(2).toInt(), m_card);
        QCOMPARE(q->value(3).toString(), QStringLiteral("K1"));
        QCOMPARE(q->value(4).toString(), QStringLiteral("국민카드"));
        QCOMPARE(Currency::fromVariant(q->value(5)), C(103000));
        // The debit is the whole line and the credit the card's own 2 % of it: 103,000 × 2 / 100 =
        // 2,060.
        QCOMPARE(Currency::fromVariant(q->value(6)), C(2060));
        QCOMPARE(q->value(7).toInt(), 1);
        QCOMPARE(q->value(8).toString(), QStringLiteral("가나상사"));
        QVERIFY(!NextRow(*q));
    }

    // A bank transfer and a card in a payment voucher: the card posts "카드채무"; a receipt's card type
    // counts negative there and posts nothing.
    void cardPaymentPostsCardDebt()
    {
        const Currency before =
            Money(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(m_supplier));
        TReceivePayHeader h = Header(PaymentVoucherType, m_supplier, QStringLiteral("다라물산"));
        TPaymentLines payments(ReceivePayWindow(PaymentVoucherType));
        AddRow(payments, 214, 40000, m_bank);
        // Both card lines have surcharge rates 0, so each line's amount equals its base.
        AddCardRow(payments, 232, m_card, 100000, 0, 0);
        AddCardRow(payments, 231, m_card, 5000, 0, 0);
        // 40,000 and 100,000 count positive and the 5,000 line of type 231 counts negative in a
        // payment window: 135,000.
        QCOMPARE(ReceivePayPaymentTotal(payments), C(135000));
        SaveReceivePayVoucher(h, Currency(), payments);

        const int id = h.Id;
        QCOMPARE(Money(QStringLiteral("select debtc from receivepay where transactid=%1").arg(id)),
                 C(135000));
        QCOMPARE(Money(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(m_supplier)),
                 before - C(135000));
        const auto q = OpenDataSet(
            QStringLiteral("select accname, dr, cr, acctype from receivepay2 where transactid=%1").arg(id));
        QVERIFY(NextRow(*q));
        // Only the type 232 line posts, as a credit of 100,000 with acctype 2; the bank line and
        // the type 231 line add no ledger row, though all three lines are stored in payment.
        QCOMPARE(q->value(0).toString(), QStringLiteral("카드채무"));
        QCOMPARE(Currency::fromVariant(q->value(1)), C(0));
        QCOMPARE(Currency::fromVariant(q->value(2)), C(100000));
        QCOMPARE(q->value(3).toInt(), 2);
        QVERIFY(!NextRow(*q));
        QCOMPARE(CountWhere(QStringLiteral("payment"), QStringLiteral("transactid"), id), 3);
    }

    // Expected sign of each line type in a receipt window and in a payment window: 1 adds, -1
    // subtracts, 0 leaves the total alone; only 221 counts positive in both.
    void paymentTotalSigns_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("receipt");
        QTest::addColumn<int>("payment");
        const struct
        {
            int type, receipt, payment;
        } cases[] = {{201, 1, -1}, {202, -1, 1}, {211, 0, 0}, {212, 0, 0},  {213, 1, -1},
                     {214, -1, 1}, {215, 0, 0},  {221, 1, 1}, {222, -1, 1}, {223, -1, 1},
                     {224, 0, 0},  {225, 0, 0},  {226, 0, 0}, {231, 1, -1}, {232, -1, 1}};
        for (const auto &c : cases)
            QTest::addRow("%d", c.type) << c.type << c.receipt << c.payment;
    }

    // One line of 1,000 of each type in each window.
    void paymentTotalSigns()
    {
        QFETCH(int, type);
        QFETCH(int, receipt);
        QFETCH(int, payment);
        TPaymentLines inReceipt(ReceivePayWindow(ReceiptVoucherType));
        TPaymentLines inPayment(ReceivePayWindow(PaymentVoucherType));
        AddRow(inReceipt, type, 1000);
        AddRow(inPayment, type, 1000);
        // A single 1,000 line makes each total its sign times 1,000.
        QCOMPARE(ReceivePayPaymentTotal(inReceipt), C(1000 * receipt));
        QCOMPARE(ReceivePayPaymentTotal(inPayment), C(1000 * payment));
    }

    // 10,000 in and 3,000 out: 7,000 in a receipt, -7,000 in a payment.
    void mixedCashLines()
    {
        for (const int type : {ReceiptVoucherType, PaymentVoucherType}) {
            TPaymentLines payments(ReceivePayWindow(type));
            AddRow(payments, 201, 10000);
            AddRow(payments, 202, 3000);
            // The same two lines give opposite totals in the two windows, as 201 and 202 swap
            // signs between them.
            QCOMPARE(ReceivePayPaymentTotal(payments), C(type == ReceiptVoucherType ? 7000 : -7000));
        }
    }

    // A held note passed on to the supplier: it adds to the payment and names the supplier.
    void noteTransferredInPayment()
    {
        const int note = AddNote(QStringLiteral("가12345"), C(20000));
        // The note is marked as held before it is passed on; the save then records the supplier's
        // id and name as its transferee.
        ExecQuery(QStringLiteral("update [note] set owned=1 where pkid=%1").arg(note));
        TReceivePayHeader h = Header(PaymentVoucherType, m_supplier, QStringLiteral("다라물산"));
        TPaymentLines payments(ReceivePayWindow(PaymentVoucherType));
        AddRow(payments, 223, 20000, note);
        QCOMPARE(ReceivePayPaymentTotal(payments), C(20000));
        SaveReceivePayVoucher(h, Currency(), payments);
        QCOMPARE(Value(QStringLiteral("select transfertoid from [note] where pkid=%1").arg(note)).toInt(),
                 m_supplier);
        QCOMPARE(Value(QStringLiteral("select transferto from [note] where pkid=%1").arg(note)).toString(),
                 QStringLiteral("다라물산"));
        // The note posts a ledger credit with reftype 4 and its amount joins the supplier's debtc.
        QCOMPARE(
            Money(QStringLiteral("select cr from receivepay2 where transactid=%1 and reftype=4").arg(h.Id)),
            C(20000));
        QCOMPARE(Money(QStringLiteral("select debtc from receivepay where transactid=%1").arg(h.Id)),
                 C(20000));
    }

    // What the close question compares with: every header field and the amount.
    void headerChanges()
    {
        TReceivePayHeader h = Header(ReceiptVoucherType, m_customer, QStringLiteral("가나상사"));
        h.Remark = QStringLiteral("메모");
        // A header not yet stored counts as changed.
        QVERIFY(ReceivePayHeaderChanged(h, C(0))); // not stored yet
        TPaymentLines payments(ReceivePayWindow(ReceiptVoucherType));
        AddRow(payments, 201, 7000);
        SaveReceivePayVoucher(h, Currency(), payments);
        QVERIFY(!ReceivePayHeaderChanged(h, C(7000)));
        // One unit more than the stored 7,000 counts as a change.
        QVERIFY(ReceivePayHeaderChanged(h, C(7001)));
        const std::function<void(TReceivePayHeader &)> changes[] = {
            [](TReceivePayHeader &c) { c.Date = c.Date.addDays(1); },
            [this](TReceivePayHeader &c) { c.PartnerId = m_supplier; },
            [](TReceivePayHeader &c) { c.PartnerName = QStringLiteral("가나"); },
            [](TReceivePayHeader &c) { c.InChargeId = 0; },
            [](TReceivePayHeader &c) { c.InChargeName.clear(); },
            [](TReceivePayHeader &c) { c.Remark = QStringLiteral("메모2"); },
        };
        for (const auto &change : changes) {
            // Each change is made on a copy, so every field is tried alone against the stored
            // voucher.
            TReceivePayHeader changed = h;
            change(changed);
            QVERIFY(ReceivePayHeaderChanged(changed, C(7000)));
        }
        // The stored memo is cut to 50 characters; the longer memo typed is not a change after its save.
        h.Remark = QString(60, QLatin1Char('x'));
        // With h.Id already set this save updates the same voucher.
        SaveReceivePayVoucher(h, Currency(), payments);
        QCOMPARE(Value(QStringLiteral("select remark from transactlog where pkid=%1").arg(h.Id)).toString(),
                 QString(50, QLatin1Char('x')));
        // The 60-character memo in h still reads as unchanged against the 50 characters stored.
        QVERIFY(!ReceivePayHeaderChanged(h, C(7000)));
    }

    // Moving a stored receipt to another customer refreshes the totals of both.
    void partnerChangedOnStoredVoucher()
    {
        const int other = AddPartner(QStringLiteral("C002"), QStringLiteral("마바상회"));
        const Currency customerBefore =
            Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer));
        TReceivePayHeader h = Header(ReceiptVoucherType, m_customer, QStringLiteral("가나상사"));
        TPaymentLines payments(ReceivePayWindow(ReceiptVoucherType));
        AddRow(payments, 201, 9000);
        // 9,000 received plus 1,000 discount lowers the customer by 10,000.
        SaveReceivePayVoucher(h, C(1000), payments);
        QCOMPARE(Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer)),
                 customerBefore - C(10000));
        h.PartnerId = other;
        h.PartnerName = QStringLiteral("마바상회");
        // Saving with h.Id set rewrites the same voucher under the new partner.
        SaveReceivePayVoucher(h, C(1000), payments);
        QCOMPARE(Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer)),
                 customerBefore);
        // The new partner has no opening balance, so its total is just this voucher's -10,000,
        // while the first customer is back to its starting total.
        QCOMPARE(Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(other)),
                 C(-10000));
        QCOMPARE(
            Value(QStringLiteral("select busipartid from payment where transactid=%1").arg(h.Id)).toInt(),
            other);
    }

    // A statement that fails leaves the books, the header and the lines as they were.
    void failedSaveWritesNothing()
    {
        TReceivePayHeader h = Header(ReceiptVoucherType, m_customer, QStringLiteral("가나상사"));
        TPaymentLines payments(ReceivePayWindow(ReceiptVoucherType));
        AddRow(payments, 201, 5000);
        AddCardRow(payments, 231, m_card, 10000, 0, 2);
        // The snapshot is taken before the trigger exists, so the comparison after dropping it
        // sees only what the save left behind.
        const QString before = DatabaseSnapshot();
        // The trigger aborts any insert into receivepay2; the card line is what makes this save
        // write there.
        ExecQuery(QStringLiteral("create trigger fail_ledger before insert on receivepay2 begin select "
                                 "raise(abort, 'ledger refused'); end"));
        bool thrown = false;
        try {
            SaveReceivePayVoucher(h, C(100), payments);
        } catch (const EDatabaseError &e) {
            thrown = true;
            QVERIFY(e.Message().contains(QStringLiteral("ledger refused")));
        }
        // The trigger is dropped before the checks below, so later tests can post ledger rows
        // again.
        ExecQuery(QStringLiteral("drop trigger fail_ledger"));
        QVERIFY(thrown);
        QCOMPARE(DatabaseSnapshot(), before);
        // The header Id and the line PKIds are expected at their values from before the save: 0
        // for the header and the first line, -1 for the card line.
        QCOMPARE(h.Id, 0);
        QCOMPARE(payments.Rows().front().PKId, 0);
        QCOMPARE(payments.Rows().back().PKId, -1);

        // Retried without the trigger, the same header and lines save normally and write both
        // lines.
        SaveReceivePayVoucher(h, C(100), payments);
        QVERIFY(h.Id > 0);
        QCOMPARE(CountWhere(QStringLiteral("payment"), QStringLiteral("transactid"), h.Id), 2);
    }

    // Two windows load one receipt; the second's save after the first's is refused and writes nothing.
    void aSaveOverChangesMadeSinceTheLoadIsRefused()
    {
        TReceivePayHeader h = Header(ReceiptVoucherType, m_customer, QStringLiteral("가나상사"));
        TPaymentLines payments(ReceivePayWindow(ReceiptVoucherType));
        AddRow(payments, 201, 1000);
        SaveReceivePayVoucher(h, Currency(), payments);
        TReceivePayHeader first;
        TReceivePayHeader second;
        QVERIFY(LoadReceivePayHeader(h.Id, ReceiptVoucherType, first));
        QVERIFY(LoadReceivePayHeader(h.Id, ReceiptVoucherType, second));
        TPaymentLines firstLines(ReceivePayWindow(ReceiptVoucherType));
        TPaymentLines secondLines(ReceivePayWindow(ReceiptVoucherType));
        // Both windows load header and lines of the same voucher before either saves.
        firstLines.Load(h.Id);
        secondLines.Load(h.Id);
        AddRow(firstLines, 201, 2000);
        // This save changes the stored voucher after the second window loaded it.
        SaveReceivePayVoucher(first, Currency(), firstLines);

        second.Remark = QStringLiteral("늦은 창");
        const QString before = DatabaseSnapshot();
        // The second window's save throws EVoucherChanged, and the unchanged snapshot shows not
        // even part of it was written.
        QVERIFY_THROWS_EXCEPTION(EVoucherChanged, SaveReceivePayVoucher(second, C(500), secondLines));
        QCOMPARE(DatabaseSnapshot(), before);
        // The first window's stamp follows its own save.
        first.Remark = QStringLiteral("첫 창");
        // A further save from the first window is accepted, so its own earlier save left it
        // holding the current stamp.
        SaveReceivePayVoucher(first, Currency(), firstLines);
        QCOMPARE(QueryString(QStringLiteral("select remark from transactlog where pkid=%1").arg(h.Id)),
                 QStringLiteral("첫 창"));
    }

    // A voucher deleted meanwhile is not written again under its old number.
    void deletedVoucherIsNotResaved()
    {
        TReceivePayHeader h = Header(ReceiptVoucherType, m_customer, QStringLiteral("가나상사"));
        TPaymentLines payments(ReceivePayWindow(ReceiptVoucherType));
        AddRow(payments, 201, 1000);
        SaveReceivePayVoucher(h, Currency(), payments);
        // The header still holds the Id of the voucher just deleted.
        QVERIFY(TdmBLL().DeleteVoucher(h.Id, ReceiptVoucherType));
        const QString before = DatabaseSnapshot();
        // Saving under the removed Id throws EDatabaseError, and the snapshot shows no row was
        // created under that number.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveReceivePayVoucher(h, Currency(), payments));
        QCOMPARE(DatabaseSnapshot(), before);
    }

    // The core's delete takes the voucher out and gives the customer back its receivable.
    void deleteThroughTheCascade()
    {
        const Currency before =
            Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer));
        TReceivePayHeader h = Header(ReceiptVoucherType, m_customer, QStringLiteral("가나상사"));
        TPaymentLines payments(ReceivePayWindow(ReceiptVoucherType));
        AddRow(payments, 201, 4000);
        AddCardRow(payments, 231, m_card, 6000, 0, 2);
        SaveReceivePayVoucher(h, C(500), payments);
        // 4,000 cash, 6,000 card and the 500 discount take 10,500 off the customer.
        QCOMPARE(Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer)),
                 before - C(10500));
        QVERIFY(TdmBLL().DeleteVoucher(h.Id, ReceiptVoucherType));
        // The delete clears the voucher's rows from receivepay, receivepay2 and payment, and its
        // transactlog header.
        for (const char *table : {"receivepay", "receivepay2", "payment"})
            QCOMPARE(CountWhere(QString::fromLatin1(table), QStringLiteral("transactid"), h.Id), 0);
        QCOMPARE(CountWhere(QStringLiteral("transactlog"), QStringLiteral("pkid"), h.Id), 0);
        // The customer's total returns to its value from before the save.
        QCOMPARE(Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer)),
                 before);
    }
};

QB_TEST_MAIN(TestReceiptPaymentVoucher)
#include "tst_receiptpaymentvoucher.moc"
