/*
 * Checks TPaymentLines and the card text helpers, mostly without a database; a few tests open a
 * company of their own. A card text is a fixed 60-character layout that BuildCardPaymentText
 * writes, ParseCardPaymentText reads back and CardTextNumber reads by position. CardFee sums
 * surcharges read from the lines' texts, and CardFeeOf computes one surcharge exactly. Other tests
 * cover the sign each window gives a line type in TotalAmount, the descending temporary keys for
 * rows and notes, the 50-byte list text, and Load.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/Options.h"
#include "vouchers/services/PaymentLines.h"

using namespace Fixture;

namespace {

Currency C(double value)
{
    return Currency::fromDouble(value);
}

TPaymentRow Row(TPaymentLines &lines, int type, double amount, int refId = 0, const QString &opposite = {})
{
    // Rows are made for voucher 0 on one date; the returned row carries the key the lines gave it,
    // which temporaryKeysRunDown compares.
    TPaymentRow row = lines.NewRow(0, QDate(2024, 3, 5), 0);
    row.TransactType = type;
    row.Amount = C(amount);
    row.RefId = refId;
    row.Opposite = opposite;
    lines.Append(row);
    return row;
}

} // namespace

class TestPaymentLines : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // init runs before every test function, so each test starts from the same amount options.
        AmountFraction = 0;
        AmountFPDigit = 0;
    }

    // Card picked with the fee rate 2.5 and an amount of 10,000.
    void cardTextPositions()
    {
        TCardPaymentText fields;
        fields.InstallmentMonth = QStringLiteral("3");
        fields.ApprovalNumber = QStringLiteral("A-1234");
        fields.MemberName = QStringLiteral("홍길동");
        fields.Date = QDate(2024, 3, 5);
        fields.Amount = C(10000);
        fields.FeeRate = C(2.5);
        fields.CardFeeRate = C(2.5);
        // The field widths are 2 for the installment, 20 for the approval number, 10 for the
        // member name, 8 for the date as yyyyMMdd, 10 for the amount, and 5 each for the two
        // rates, all right-justified; 60 in all.
        const QString text = BuildCardPaymentText(fields);
        QCOMPARE(text.size(), 60);
        QCOMPARE(text.mid(0, 2), QStringLiteral(" 3"));
        QCOMPARE(text.mid(2, 20), QStringLiteral("              A-1234"));
        // The name field pads by characters, not bytes: the three-character name takes seven
        // spaces.
        QCOMPARE(text.mid(22, 10), QStringLiteral("       홍길동"));
        QCOMPARE(text.mid(32, 8), QStringLiteral("20240305"));
        QCOMPARE(text.mid(40, 10), QStringLiteral("     10000"));
        QCOMPARE(text.mid(50, 5), QStringLiteral("  2.5"));
        QCOMPARE(text.mid(55, 5), QStringLiteral("  2.5"));
        // CardTextNumber takes one-based inclusive positions: 41 to 50 is the same span as mid(40,
        // 10).
        QCOMPARE(CardTextNumber(text, 41, 50), C(10000));

        TCardPaymentText back;
        QVERIFY(ParseCardPaymentText(text, back));
        QCOMPARE(back.InstallmentMonth, QStringLiteral("3"));
        QCOMPARE(back.ApprovalNumber, QStringLiteral("A-1234"));
        QCOMPARE(back.MemberName, QStringLiteral("홍길동"));
        QCOMPARE(back.Date, QDate(2024, 3, 5));
        QCOMPARE(back.Amount, C(10000));
        QCOMPARE(back.FeeRate, C(2.5));
        QCOMPARE(back.CardFeeRate, C(2.5));
    }

    void cardTextOverflowMovesLaterFields()
    {
        TCardPaymentText fields;
        // A three-character installment overflows its two-character field and moves the date one
        // place right, to 33; the text is still 60 characters long.
        fields.InstallmentMonth = QStringLiteral("120");
        fields.Date = QDate(2024, 1, 31);
        fields.Amount = C(500);
        const QString text = BuildCardPaymentText(fields);
        QCOMPARE(text.size(), 60);
        QCOMPARE(text.mid(33, 8), QStringLiteral("20240131"));
        TCardPaymentText back;
        back.MemberName = QStringLiteral("untouched");
        // A 59-character text is refused, and the fields passed in keep their values.
        QVERIFY(!ParseCardPaymentText(text.left(59), back));
        QCOMPARE(back.MemberName, QStringLiteral("untouched"));
        // Read at the fixed positions anyway, as the fee sum does.
        QCOMPARE(CardTextNumber(QStringLiteral("short"), 41, 50), C(0));
    }

    void signsPerWindow_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<double>("total");
        QTest::newRow("receipt") << int(TPaymentWindow::Receipt) << 7000.0;
        QTest::newRow("payment") << int(TPaymentWindow::Payment) << -7000.0;
        QTest::newRow("sale") << int(TPaymentWindow::Sale) << 7000.0;
        QTest::newRow("purchase") << int(TPaymentWindow::Purchase) << -7000.0;
        QTest::newRow("in/out") << int(TPaymentWindow::InOut) << 7000.0;
    }

    void signsPerWindow()
    {
        QFETCH(int, window);
        QFETCH(double, total);
        TPaymentLines lines(static_cast<TPaymentWindow>(window));
        // Lines of 10,000 and 3,000 give 10,000 − 3,000 = 7,000, negated in the payment and
        // purchase windows.
        Row(lines, 201, 10000);
        Row(lines, 202, 3000);
        QCOMPARE(lines.TotalAmount(), C(total));
    }

    void linesThatCountNothing()
    {
        TPaymentLines lines(TPaymentWindow::Sale);
        // In a sale these six types add nothing to the total; in the in/out window the first three
        // count, 3 × 1,000 = 3,000.
        for (const int type : {211, 212, 215, 224, 225, 226})
            Row(lines, type, 1000);
        QCOMPARE(lines.TotalAmount(), C(0));
        TPaymentLines inout(TPaymentWindow::InOut);
        for (const int type : {211, 212, 215})
            Row(inout, type, 1000);
        QCOMPARE(inout.TotalAmount(), C(3000));
    }

    void noteIssuedCountsNegativeInASale()
    {
        TPaymentLines lines(TPaymentWindow::Sale);
        Row(lines, 221, 500000);
        Row(lines, 222, 200000);
        Row(lines, 223, 100000);
        Row(lines, 231, 10250);
        // 500,000 − 200,000 − 100,000 + 10,250 = 210,250: in a sale the 222 and 223 lines
        // subtract.
        QCOMPARE(lines.TotalAmount(), C(500000 - 200000 - 100000 + 10250));
    }

    // Base 10,000 at a surcharge rate of 3 adds 300; the own fee rate does not count here.
    void cardFeeSum()
    {
        TPaymentLines lines(TPaymentWindow::Sale);
        TCardPaymentText fields;
        fields.Amount = C(10000);
        fields.FeeRate = C(3);
        fields.CardFeeRate = C(1.5);
        Row(lines, 231, 10300, 1, BuildCardPaymentText(fields));
        fields.Amount = C(999);
        fields.FeeRate = C(2.5);
        // 999 at 2.5 % is 24.975, cut to 24; with 300 from the first line that makes 324. The line
        // amounts, base plus fee, are not read.
        Row(lines, 232, 1023, 1, BuildCardPaymentText(fields));
        Row(lines, 201, 5000, 0, BuildCardPaymentText(fields)); // not a card line
        QCOMPARE(lines.CardFee(), C(300 + 24));
    }

    // The surcharge and the card company's fee of eleven-digit amounts at rates of four decimals, exactly:
    // a double makes 99,999,999,998 × 50.0001 % 50,000,099,999 (its 50,000,099,998.999998 rounded up
    // before the cut).
    void cardFeesAreExact_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("fee");
        QTest::newRow("50.0001 %") << "99999999998"
                                   << "50.0001"
                                   << "50000099998";
        QTest::newRow("53.1101 %") << "87654321099"
                                   << "53.1101"
                                   << "46553297589";
        // 99,999,999,999 × 0.999999 = 99,999,899,999.000001, cut to 99,999,899,999.
        QTest::newRow("99.9999 % of the largest") << "99999999999"
                                                  << "99.9999"
                                                  << "99999899999";
        // −12,345,678,901 × 2.5 % = −308,641,972.525, which is cut toward zero rather than rounded
        // down to −308,641,973.
        QTest::newRow("a negative amount cut toward zero") << "-12345678901"
                                                           << "2.5"
                                                           << "-308641972";
    }

    void cardFeesAreExact()
    {
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, fee);
        // Amount and rate go in as strings, so no double enters before CardFeeOf, and the fee is
        // compared as text.
        QCOMPARE(CardFeeOf(Currency::fromVariant(amount), Currency::fromVariant(rate)).toString(), fee);
    }

    // The lines' surcharges read back from their card texts: the widest base the text holds at the widest
    // rate, and the sum of two.
    void cardFeeSumOfWideLines()
    {
        TPaymentLines lines(TPaymentWindow::Sale);
        TCardPaymentText fields;
        fields.Amount = Currency::fromVariant(QStringLiteral("9999999999"));
        fields.FeeRate = Currency::fromVariant(QStringLiteral("99.99"));
        // 9,999,999,999 × 99.99 % = 9,998,999,999.0001, cut to 9,998,999,999; the line amount is
        // base plus fee.
        Row(lines, 231, 19998999998, 1, BuildCardPaymentText(fields));
        fields.Amount = Currency::fromVariant(QStringLiteral("8765432109"));
        fields.FeeRate = Currency::fromVariant(QStringLiteral("3.125"));
        // 8,765,432,109 × 3.125 % = 273,919,753.40625, cut to 273,919,753; the sum is
        // 9,998,999,999 + 273,919,753 = 10,272,919,752.
        Row(lines, 231, 9039351862, 1, BuildCardPaymentText(fields));
        QCOMPARE(lines.CardFee().toString(), QStringLiteral("10272919752"));
    }

    void temporaryKeysRunDown()
    {
        TPaymentLines lines;
        // Row keys count down from 0.
        QCOMPARE(Row(lines, 201, 1).PKId, 0);
        QCOMPARE(Row(lines, 201, 1).PKId, -1);
        QVERIFY(lines.Remove(-1));
        // A removed key is not handed out again: the next one is −2, and −1 can no longer be
        // removed.
        QCOMPARE(Row(lines, 201, 1).PKId, -2);
        QVERIFY(!lines.Remove(-1));
    }

    void noteIdsStayUnique()
    {
        TPaymentLines lines;
        // Note ids also start at 0 and move down once a note is stored under one.
        QCOMPARE(lines.NewNoteId(), 0);
        TNoteRecord first;
        first.PKId = lines.NewNoteId();
        first.NoteNumber = QStringLiteral("가1");
        lines.StoreNote(first);
        QCOMPARE(lines.NewNoteId(), -1);
        const TPaymentRow row = Row(lines, 221, 1000, first.PKId);
        // Deleting the line keeps its note, so the next new note does not take the id again.
        QVERIFY(lines.Remove(row.PKId));
        QCOMPARE(lines.DeletedNoteIds, QList<int>{0});
        // The deleted line's note id 0 is listed in DeletedNoteIds and still counts as used.
        QCOMPARE(lines.NewNoteId(), -1);
        first.NoteNumber = QStringLiteral("가2");
        // Storing a note under an id already pending replaces that note instead of adding a second
        // one.
        lines.StoreNote(first);
        QCOMPARE(int(lines.PendingNotes.size()), 1);
        QCOMPARE(lines.PendingNotes.front().NoteNumber, QStringLiteral("가2"));
    }

    void listTextIsCutAtFiftyBytes()
    {
        TTestCompany company;
        // A card name of 21 non-ASCII characters counts 42 bytes at two per character, so the text
        // cannot hold the name and the amount within 50 bytes.
        const int card = AddCreditCard(QStringLiteral("C1"), QString(21, QChar(0xAC00)));
        TPaymentLines lines(TPaymentWindow::Sale);
        const TPaymentRow row = Row(lines, 231, 1234567, card);
        const QString text = lines.ListText(row);
        int bytes = 0;
        // Bytes are counted as one for each ASCII character and two for any other.
        for (const QChar c : text)
            bytes += c.unicode() < 128 ? 1 : 2;
        QVERIFY(bytes <= 50);
        QVERIFY(!text.contains(QLatin1Char('\t'))); // the amount fell off; drawn whole
        const TPaymentRow cash = Row(lines, 201, 1234567);
        // A line with no reference shows its label, a tab, and the amount with thousands
        // separators.
        QCOMPARE(lines.ListText(cash), QStringLiteral("현금입금: \t1,234,567"));
        const int bank = AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("123-45"));
        const TPaymentRow deposit = Row(lines, 213, 700, bank);
        // A bank line adds the bankbook's name and account number, joined by a comma, before the
        // tab.
        QCOMPARE(lines.ListText(deposit), QStringLiteral("은행으로 수금: 국민,123-45\t700"));
    }

    void loadReadsTheVoucherAndItsNotes()
    {
        TTestCompany company;
        const int voucher = AddVoucher(10, QStringLiteral("2024-03-05"), 0, C(0));
        const int note = AddNote(QStringLiteral("자12345678"), C(500000));
        AddPayment(voucher, QStringLiteral("2024-03-05"), 201, 0, C(1000));
        AddPayment(voucher, QStringLiteral("2024-03-05"), 221, 0, C(500000), note);
        // A payment of the next voucher, which Load must leave out.
        AddPayment(voucher + 1, QStringLiteral("2024-03-05"), 201, 0, C(7));
        TPaymentLines lines(TPaymentWindow::Sale);
        // A leftover deleted id that Load has to clear.
        lines.DeletedNoteIds = {99};
        lines.Load(voucher);
        QCOMPARE(lines.Count(), 2);
        QVERIFY(lines.DeletedNoteIds.isEmpty());
        QCOMPARE(int(lines.PendingNotes.size()), 1);
        QCOMPARE(lines.PendingNotes.front().NoteNumber, QStringLiteral("자12345678"));
        // With one stored note loaded, the next new note id is −1 rather than 0.
        QCOMPARE(lines.NewNoteId(), -1);
        // 1,000 + 500,000 in the sale window.
        QCOMPARE(lines.TotalAmount(), C(501000));
        // Loading voucher 0 leaves the lines empty.
        lines.Load(0);
        QCOMPARE(lines.Count(), 0);
    }
};

QB_TEST_MAIN(TestPaymentLines)
#include "tst_paymentlines.moc"
