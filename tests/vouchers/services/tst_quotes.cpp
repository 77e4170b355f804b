/*
 * Exercises the quote service against a test company database: numbering, saving, reading and
 * deleting quotes, line arithmetic, reference phrases, the list statement and the printable
 * document. Each test slot runs on a fresh TTestCompany created in init and deleted in cleanup,
 * with the amount globals reset first. The helpers build lines and quotes through ComputeQuoteLine
 * and RecalcQuoteTotals, so every fixture quote carries computed amounts before SaveQuote sees it.
 * Value and ListedNumbers read back through plain SQL or a report table, so the checks see what
 * reached the tables rather than the in-memory object. The tests rely on SaveQuote filling QuoteNo
 * on the quote passed to it.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/Options.h"
#include "services/ReportTable.h"
#include "vouchers/services/QuoteDocument.h"
#include "vouchers/services/QuoteRefs.h"
#include "vouchers/services/Quotes.h"

using namespace Fixture;

namespace {

// Lets expectations be written as plain numbers and compared as Currency.
Currency C(double value)
{
    return Currency::fromDouble(value);
}

// Runs ComputeQuoteLine so SupplyPrice and Tax are filled before the line is used; the default
// taxType 1 puts tax on top, as in lineAmounts, where 2 × 5500 gives supply 11000 and tax 1100.
TQuoteLine Line(int itemNo, const QString &name, double quantity, double price, int taxType = 1)
{
    TQuoteLine line;
    line.ItemNo = itemNo;
    line.ItemName = name;
    line.Quantity = C(quantity);
    line.UnitPrice = C(price);
    ComputeQuoteLine(line, taxType);
    return line;
}

// One line of 2 × 5500 with totals recomputed; a customerId of 0 stands for a customer typed in
// without a partner, which is how theListsPeriodAndCustomers uses it.
TQuote Quote(const QDate &date, const QString &customer = QStringLiteral("가나상사"), int customerId = 0)
{
    TQuote quote;
    quote.Entered = date;
    quote.CustomerName = customer;
    quote.CustomerId = customerId;
    quote.Lines = {Line(1, QStringLiteral("볼펜"), 2, 5500)};
    RecalcQuoteTotals(quote);
    return quote;
}

// Gives the first column of the first row, or a null QVariant when the query returns no row; count
// queries always return one.
QVariant Value(const QString &sql)
{
    const auto q = OpenDataSet(sql);
    return NextRow(*q) ? q->value(0) : QVariant();
}

// Collects the quoteno column in row order, so comparisons check the listing's order as well as
// its membership.
QStringList ListedNumbers(const TReportConditions &conditions)
{
    TReportTable table;
    table.Load({QuoteListStatement(conditions)});
    QStringList numbers;
    for (int row = 0; row < table.RowCount(); ++row)
        numbers << table.Text(row, table.FieldIndex(QStringLiteral("quoteno")));
    return numbers;
}

} // namespace

class TestQuotes : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;

private slots:
    void init()
    {
        m_company = new TTestCompany;
        // With both globals at zero, line amounts drop their fractions, as the "cut to whole
        // units" row shows (1.5 × 3.3 = 4.95 becomes 4).
        AmountFraction = 0;
        AmountFPDigit = 0;
    }

    void cleanup()
    {
        delete m_company;
        m_company = nullptr;
    }

    void numbersRunPerMonth()
    {
        // Asking for the next number does not take it: the quote saved for the same date still
        // receives 0001.
        QCOMPARE(NextQuoteNumber(QDate(2024, 3, 5)), QStringLiteral("2024030001"));
        QStringList numbers;
        // Numbers are year, month and a four-digit sequence per month; 2 March, saved after
        // April's first quote, continues March with 0004 instead of starting over.
        for (const QDate &date : {QDate(2024, 3, 5), QDate(2024, 3, 20), QDate(2024, 3, 31),
                                  QDate(2024, 4, 1), QDate(2024, 3, 2)}) {
            TQuote quote = Quote(date);
            SaveQuote(quote);
            numbers << quote.QuoteNo;
        }
        QCOMPARE(numbers, QStringList({QStringLiteral("2024030001"), QStringLiteral("2024030002"),
                                       QStringLiteral("2024030003"), QStringLiteral("2024040001"),
                                       QStringLiteral("2024030004")}));
        // Another year's March does not continue this one's sequence.
        QCOMPARE(NextQuoteNumber(QDate(2025, 3, 1)), QStringLiteral("2025030001"));
    }

    void aSavedQuoteKeepsItsNumber()
    {
        TQuote quote = Quote(QDate(2024, 3, 5));
        SaveQuote(quote);
        QCOMPARE(quote.QuoteNo, QStringLiteral("2024030001"));
        // Moved into another month and saved again: the same quote, the same number, no copy.
        quote.Entered = QDate(2024, 5, 9);
        quote.CustomerAttn = QStringLiteral("김과장");
        quote.Lines.push_back(Line(2, QStringLiteral("노트"), 3, 1000));
        SaveQuote(quote);
        QCOMPARE(quote.QuoteNo, QStringLiteral("2024030001"));
        // One header row and two item rows: saving again replaces the quote's line set instead of
        // adding to it.
        QCOMPARE(Value(QStringLiteral("select count(*) from quote")).toInt(), 1);
        QCOMPARE(Value(QStringLiteral("select count(*) from quoteitem")).toInt(), 2);
        QCOMPARE(Value(QStringLiteral("select entered from quote")).toString(), QStringLiteral("2024-05-09"));
        // May's sequence is untouched because the moved quote kept its March number.
        QCOMPARE(NextQuoteNumber(QDate(2024, 5, 1)), QStringLiteral("2024050001"));
    }

    void theMonthsNumbersCanRunOut()
    {
        // 9999 is the last value the four-digit sequence can hold, so the next May number has no
        // room and an EDatabaseError is expected instead of a wrap.
        ExecQuery(QStringLiteral("insert into quote (quoteno, entered) values ('2024059999', '2024-05-01')"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, NextQuoteNumber(QDate(2024, 5, 2)));
        TQuote quote = Quote(QDate(2024, 5, 2));
        // SaveQuote fails the same way, leaves QuoteNo empty, and writes neither a header nor
        // lines.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveQuote(quote));
        QVERIFY(quote.QuoteNo.isEmpty());
        QCOMPARE(Value(QStringLiteral("select count(*) from quote")).toInt(), 1);
        QCOMPARE(Value(QStringLiteral("select count(*) from quoteitem")).toInt(), 0);
    }

    void aFailedSaveWritesNothing()
    {
        TQuote stored = Quote(QDate(2024, 3, 5));
        SaveQuote(stored);
        // The trigger aborts any insert of a line named BOOM, so the save fails after the header
        // row would have gone in; the checks below show that the whole save is undone.
        ExecQuery(
            QStringLiteral("create trigger refuse_boom before insert on quoteitem when new.itemname = 'BOOM' "
                           "begin select raise(abort, 'line refused'); end"));
        // A new quote: no quote row, no number taken.
        TQuote fresh = Quote(QDate(2024, 3, 6));
        fresh.Lines.push_back(Line(2, QStringLiteral("BOOM"), 1, 1));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveQuote(fresh));
        QVERIFY(fresh.QuoteNo.isEmpty());
        QCOMPARE(Value(QStringLiteral("select count(*) from quote")).toInt(), 1);
        // A stored quote: its old rows stay as they were.
        TQuote changed = stored;
        changed.CustomerName = QStringLiteral("바뀐상사");
        changed.Lines.push_back(Line(2, QStringLiteral("BOOM"), 1, 1));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, SaveQuote(changed));
        TQuote read;
        QVERIFY(ReadQuote(stored.QuoteNo, read));
        QCOMPARE(read.CustomerName, QStringLiteral("가나상사"));
        QCOMPARE(int(read.Lines.size()), 1);
        // The failed new quote took no number, so March's next number is still 0002.
        QCOMPARE(NextQuoteNumber(QDate(2024, 3, 1)), QStringLiteral("2024030002"));
    }

    // The remark is the one box without a length of its own: a text pasted into it saves while it is shorter
    // than SQLite's limit of a value in the program's books; a longer one is refused in the program's words,
    // nothing written.
    void aRemarkPastTheLengthOfAValueIsRefused()
    {
        TQuote quote = Quote(QDate(2024, 3, 5));
        // 1,000,000 letters at three UTF-8 bytes each is 3,000,000 bytes, which must still fit.
        quote.Remark = QString(1000000, QChar(0xAC00)); // 가, three bytes each
        SaveQuote(quote);
        TQuote read;
        QVERIFY(ReadQuote(quote.QuoteNo, read));
        QCOMPARE(read.Remark, quote.Remark);

        TQuote longer = Quote(QDate(2024, 3, 6));
        // 3,000,000 letters is 9,000,000 bytes, which must be refused.
        longer.Remark = QString(3000000, QChar(0xAC00));
        try {
            SaveQuote(longer);
            QFAIL("a remark of 9 MB was saved");
        } catch (const EDatabaseError &e) {
            // startsWith lets the message carry more text after the program's own sentence.
            QVERIFY2(e.Message().startsWith(QStringLiteral(
                         "자료가 사업장 파일에 담을 수 있는 크기보다 큽니다. 아무것도 저장하지 않았습니다.")),
                     qPrintable(e.Message()));
        }
        QVERIFY(longer.QuoteNo.isEmpty());
        QCOMPARE(Value(QStringLiteral("select count(*) from quote")).toInt(), 1);
    }

    void valuesAreStoredAsTyped()
    {
        // The name holds quotes and an SQL fragment, the attention line a colon-prefixed word, and
        // the remark a newline and quotes; each must come back exactly as typed, with no row lost.
        TQuote quote = Quote(QDate(2024, 3, 5), QStringLiteral("O'Brien'); delete from quote; --"));
        quote.CustomerAttn = QStringLiteral(":quoteno: 님");
        quote.Remark = QStringLiteral("첫 줄\n둘째 줄 'x'");
        quote.Lines.front().Remark = QStringLiteral("it's");
        // Four decimal places in quantity and price must survive the round trip.
        quote.Lines.front().Quantity = C(1.2345);
        quote.Lines.front().UnitPrice = C(0.0001);
        quote.TaxType = 2;
        SaveQuote(quote);
        TQuote read;
        QVERIFY(ReadQuote(quote.QuoteNo, read));
        QCOMPARE(read.CustomerName, quote.CustomerName);
        QCOMPARE(read.CustomerAttn, quote.CustomerAttn);
        QCOMPARE(read.Remark, quote.Remark);
        QCOMPARE(read.TaxType, 2);
        QCOMPARE(read.Lines.front().Remark, QStringLiteral("it's"));
        QCOMPARE(read.Lines.front().Quantity, C(1.2345));
        QCOMPARE(read.Lines.front().UnitPrice, C(0.0001));
        QCOMPARE(read.SupplyPrice, quote.SupplyPrice);
        QCOMPARE(Value(QStringLiteral("select portable from quote")).toString(), QStringLiteral("Y"));
        // The line number goes in as a number, so the lines sort by it.
        QCOMPARE(Value(QStringLiteral("select typeof(itemno) from quoteitem")).toString(),
                 QStringLiteral("integer"));
    }

    void linesComeBackInNumberOrder()
    {
        TQuote quote = Quote(QDate(2024, 3, 5));
        // Stored out of order as 10, 2 and 9; a text sort would give 10, 2, 9, while the numeric
        // sort expected here gives 2, 9, 10.
        quote.Lines = {Line(10, QStringLiteral("열"), 1, 1), Line(2, QStringLiteral("둘"), 1, 1),
                       Line(9, QStringLiteral("아홉"), 1, 1)};
        SaveQuote(quote);
        TQuote read;
        QVERIFY(ReadQuote(quote.QuoteNo, read));
        QStringList names;
        for (const TQuoteLine &line : read.Lines)
            names << line.ItemName;
        QCOMPARE(names, QStringList({QStringLiteral("둘"), QStringLiteral("아홉"), QStringLiteral("열")}));
        // An unknown number makes ReadQuote return false.
        QVERIFY(!ReadQuote(QStringLiteral("2099010001"), read));
    }

    void deleteRemovesQuoteAndLines()
    {
        TQuote kept = Quote(QDate(2024, 3, 5));
        SaveQuote(kept);
        TQuote gone = Quote(QDate(2024, 3, 6));
        SaveQuote(gone);
        // Only the given quote's header and lines go; the other quote's single line stays.
        DeleteQuoteRows(gone.QuoteNo);
        QCOMPARE(Value(QStringLiteral("select count(*) from quote")).toInt(), 1);
        QCOMPARE(Value(QStringLiteral("select count(*) from quoteitem")).toInt(), 1);
        QCOMPARE(Value(QStringLiteral("select quoteno from quoteitem")).toString(), kept.QuoteNo);
    }

    void lineAmounts_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("taxType");
        QTest::addColumn<double>("supply");
        QTest::addColumn<double>("tax");
        QTest::newRow("on top") << 2.0 << 5500.0 << 1 << 11000.0 << 1100.0;
        // With tax included, the gross 11000 splits into supply 10000 and tax 1000.
        QTest::newRow("included") << 2.0 << 5500.0 << 2 << 10000.0 << 1000.0;
        QTest::newRow("thousand on top") << 1000.0 << 15.0 << 1 << 15000.0 << 1500.0;
        // 15000 / 1.1 = 13636.36 keeps 13636 as supply, and tax takes the remaining 1364, so
        // supply plus tax equals the gross 15000.
        QTest::newRow("thousand included") << 1000.0 << 15.0 << 2 << 13636.0 << 1364.0;
        // Types 3 and 4 both leave the supply as typed and add no tax.
        QTest::newRow("zero rate") << 2.0 << 5500.0 << 3 << 11000.0 << 0.0;
        QTest::newRow("exempt") << 2.0 << 5500.0 << 4 << 11000.0 << 0.0;
        QTest::newRow("no quantity") << 0.0 << 15.0 << 1 << 0.0 << 0.0;
        // 4.95 is cut to 4, and 10% of 4 is 0.4, which is cut to 0.
        QTest::newRow("cut to whole units") << 1.5 << 3.3 << 1 << 4.0 << 0.0;
    }

    void lineAmounts()
    {
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(int, taxType);
        QFETCH(double, supply);
        QFETCH(double, tax);
        const TQuoteLine line = Line(1, QStringLiteral("x"), quantity, price, taxType);
        QCOMPARE(line.SupplyPrice, C(supply));
        QCOMPARE(line.Tax, C(tax));
        // Amount() is expected to equal supply plus tax.
        QCOMPARE(line.Amount(), C(supply + tax));
    }

    void theTreatmentSwitchRecomputesEveryLine()
    {
        TQuote quote;
        quote.Lines = {Line(1, QStringLiteral("a"), 2, 5500, 1), Line(2, QStringLiteral("b"), 1000, 15, 1)};
        RecalcQuoteTotals(quote);
        // At type 1: 12100 + 16500 = 28600.
        QCOMPARE(quote.Amount, C(12100 + 16500));
        // RecalcQuoteLines touches only the lines, so RecalcQuoteTotals must follow before the
        // quote's own totals are read.
        RecalcQuoteLines(quote.Lines, 2);
        RecalcQuoteTotals(quote);
        QCOMPARE(quote.Lines.at(0).SupplyPrice, C(10000));
        QCOMPARE(quote.Lines.at(0).Tax, C(1000));
        QCOMPARE(quote.Lines.at(1).SupplyPrice, C(13636));
        QCOMPARE(quote.SupplyPrice, C(23636));
        QCOMPARE(quote.Tax, C(2364));
        // Under type 2 the same unit prices are read as gross: 10000 + 13636 = 23636 supply and
        // 1000 + 1364 = 2364 tax, which totals the gross 26000.
        QCOMPARE(quote.Amount, C(26000));
        // The unit prices stay; back to 1 gives the first figures again.
        RecalcQuoteLines(quote.Lines, 1);
        QCOMPARE(quote.Lines.at(0).Amount(), C(12100));
        QCOMPARE(quote.Lines.at(0).UnitPrice, C(5500));
    }

    void lineNumbers()
    {
        std::vector<TQuoteLine> lines;
        // An empty list starts at 1.
        QCOMPARE(NextQuoteLineNumber(lines), 1);
        lines = {Line(1, QStringLiteral("a"), 1, 1), Line(2, QStringLiteral("b"), 1, 1),
                 Line(7, QStringLiteral("c"), 1, 1)};
        // The next number is the highest ItemNo plus one (7 gives 8); the gap at 3 to 6 is not
        // filled.
        QCOMPARE(NextQuoteLineNumber(lines), 8);
        std::swap(lines[0], lines[2]);
        // Numbers are reassigned 1, 2, 3 by position, so the moved line "c" becomes 1.
        RenumberQuoteLines(lines);
        QCOMPARE(lines.at(0).ItemName, QStringLiteral("c"));
        QCOMPARE(lines.at(0).ItemNo, 1);
        QCOMPARE(lines.at(2).ItemNo, 3);
    }

    void phrasesOfOneCondition()
    {
        InsertQuoteRef(QStringLiteral("C"), QStringLiteral("발주 후 7일"));
        InsertQuoteRef(QStringLiteral("C"), QStringLiteral("계약 후 즉시"));
        InsertQuoteRef(QStringLiteral("C"), QStringLiteral("ASAP 협의"));
        InsertQuoteRef(QStringLiteral("A"), QStringLiteral("발행일로부터 30일"));
        InsertQuoteRef(QStringLiteral("B"), QStringLiteral("현금"));
        const auto texts = [](const std::vector<TQuoteRef> &refs) {
            QStringList list;
            for (const TQuoteRef &ref : refs)
                list << ref.RefText;
            return list;
        };
        // Phrases are kept per condition code and listed in text order; the Latin "ASAP" sorts
        // before the Korean texts.
        QCOMPARE(texts(ReadQuoteRefs(QStringLiteral("C"), QString())),
                 QStringList({QStringLiteral("ASAP 협의"), QStringLiteral("계약 후 즉시"),
                              QStringLiteral("발주 후 7일")}));
        // Anywhere inside, letters without regard to case; other conditions never.
        QCOMPARE(texts(ReadQuoteRefs(QStringLiteral("C"), QStringLiteral("asap"))),
                 QStringList({QStringLiteral("ASAP 협의")}));
        QCOMPARE(texts(ReadQuoteRefs(QStringLiteral("C"), QStringLiteral("후"))),
                 QStringList({QStringLiteral("계약 후 즉시"), QStringLiteral("발주 후 7일")}));
        QCOMPARE(texts(ReadQuoteRefs(QStringLiteral("C"), QStringLiteral("30일"))), QStringList());
        // A filter carrying a quote and an SQL fragment matches nothing rather than everything.
        QCOMPARE(texts(ReadQuoteRefs(QStringLiteral("C"), QStringLiteral("' or 1=1 --"))), QStringList());

        // An empty text is accepted, and the new row's id is positive.
        const int id = InsertQuoteRef(QStringLiteral("D"), QString());
        QVERIFY(id > 0);
        UpdateQuoteRef(id, QStringLiteral("귀사 '창고'"));
        QCOMPARE(texts(ReadQuoteRefs(QStringLiteral("D"), QString())),
                 QStringList({QStringLiteral("귀사 '창고'")}));
        DeleteQuoteRefRow(id);
        QVERIFY(ReadQuoteRefs(QStringLiteral("D"), QString()).empty());
        QCOMPARE(QuoteRefTitle(QStringLiteral("C")), QStringLiteral("납기일"));
        QCOMPARE(QuoteRefTitle(QStringLiteral("E")), QStringLiteral("견적조건"));
        // C and E have titles; an unknown code gives an empty string.
        QCOMPARE(QuoteRefTitle(QStringLiteral("F")), QString());
    }

    void theListsPeriodAndCustomers()
    {
        const int a = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        // The apostrophe in this partner code is carried through to the list's filter and output.
        const int b = AddPartner(QStringLiteral("C002'"), QStringLiteral("다라상사"));
        const int c = AddPartner(QStringLiteral("C003"), QStringLiteral("마바상사"));
        TQuote q1 = Quote(QDate(2024, 3, 5), QStringLiteral("가나상사"), a);
        TQuote q2 = Quote(QDate(2024, 3, 6), QStringLiteral("다라상사"), b);
        TQuote q3 = Quote(QDate(2024, 3, 7), QStringLiteral("마바상사"), c);
        TQuote typed = Quote(QDate(2024, 3, 6), QStringLiteral("손님"), 0);
        TQuote april = Quote(QDate(2024, 4, 1), QStringLiteral("가나상사"), a);
        for (TQuote *quote : {&q1, &q2, &q3, &typed, &april})
            SaveQuote(*quote);

        TReportConditions conditions;
        conditions.DateFrom = QDate(2024, 3, 6);
        conditions.DateTo = QDate(2024, 3, 6);
        // The listing is in number order, not date order: typed (3/6, number 0004) comes after q3
        // (3/7, number 0003) in the wider period below.
        QCOMPARE(ListedNumbers(conditions), QStringList({q2.QuoteNo, typed.QuoteNo}));
        conditions.DateFrom = QDate(2024, 3, 1);
        conditions.DateTo = QDate(2024, 3, 31);
        QCOMPARE(ListedNumbers(conditions), QStringList({q1.QuoteNo, q2.QuoteNo, q3.QuoteNo, typed.QuoteNo}));
        // By partner code, a quote in the code carried as typed; typed customers drop out.
        conditions.BpFrom.PKId = b;
        conditions.BpFrom.Alias = QStringLiteral("C002'");
        // BpFrom alone is a lower bound on the partner code: C002' and C003 qualify, C001 does
        // not, and typed customers with no partner drop out.
        QCOMPARE(ListedNumbers(conditions), QStringList({q2.QuoteNo, q3.QuoteNo}));
        // Setting BpTo to the same partner narrows the range to that one code.
        conditions.BpTo = conditions.BpFrom;
        QCOMPARE(ListedNumbers(conditions), QStringList({q2.QuoteNo}));

        TReportTable table;
        table.Load({QuoteListStatement(conditions)});
        QCOMPARE(table.Text(0, table.FieldIndex(QStringLiteral("customeralias"))), QStringLiteral("C002'"));
        QCOMPARE(table.Text(0, table.FieldIndex(QStringLiteral("customername"))), QStringLiteral("다라상사"));
    }

    void theSheetsDocument()
    {
        // With userinfo emptied, the document's company fields come back empty.
        ExecQuery(QStringLiteral("delete from userinfo"));
        TQuote quote = Quote(QDate(2024, 3, 5));
        quote.Lines.front().ItemName = QStringLiteral("아주아주긴상품이름입니다정말로길어요");
        quote.Lines.front().StockUnit = QStringLiteral("box-box-box");
        quote.Lines.front().Remark = QStringLiteral("비고는열바이트까지");
        SaveQuote(quote);
        TQuoteDocument document = LoadQuoteDocument(quote.QuoteNo);
        QCOMPARE(document.LegalName, QString());
        QCOMPARE(document.Quote.QuoteNo, quote.QuoteNo);
        QCOMPARE(document.Quote.Entered, QDate(2024, 3, 5));
        // Korean letters take two bytes of the sheet's room.
        QCOMPARE(document.Quote.Lines.front().ItemName, QStringLiteral("아주아주긴상품이름입니다정말로"));
        QCOMPARE(document.Quote.Lines.front().StockUnit, QStringLiteral("box-bo"));
        QCOMPARE(document.Quote.Lines.front().Remark, QStringLiteral("비고는열바"));

        ExecQuery(QStringLiteral("insert into userinfo (legalname, orn, phonenumber) values ('퀼브룩', "
                                 "'123-45-67890', '02-1234-5678')"));
        document = LoadQuoteDocument(quote.QuoteNo);
        QCOMPARE(document.LegalName, QStringLiteral("퀼브룩"));
        QCOMPARE(document.ORN, QStringLiteral("123-45-67890"));
        // An unknown number gives an empty quote with no lines instead of an error.
        document = LoadQuoteDocument(QStringLiteral("없는번호"));
        QVERIFY(document.Quote.QuoteNo.isEmpty());
        QVERIFY(document.Quote.Lines.empty());
        // A letter that does not fit whole is dropped, never split: 3 bytes hold "ab" (2) but not
        // "가" (2 more), while 4 hold both.
        QCOMPARE(CutToBytes(QStringLiteral("ab가나"), 3), QStringLiteral("ab"));
        QCOMPARE(CutToBytes(QStringLiteral("ab가나"), 4), QStringLiteral("ab가"));
    }
};

QB_TEST_MAIN(TestQuotes)
#include "tst_quotes.moc"
