/*
 * Exercises TdmBLL's postings on a fresh company database: receivepay rows and partner totals,
 * receivepay2 ledger rows, promissory notes in [note] and the state derived for them, and cash,
 * bankbook and in/out account balances. Each test opens a TTestCompany, writes rows through TdmBLL
 * or directly with the helpers below, calls the method under test and reads the tables back with
 * QueryInteger, QueryString, QueryCurrency or OpenDataSet. Amounts are Currency values built from
 * doubles, down to 0.0001, so a wrong sign or bound shows in the sum. The upsert writers are
 * expected to raise EDatabaseError, while the readers tested near the end answer zero or empty.
 */
#include "TestSupport.h"
#include "data/DAL.h"
#include "data/Dbacc.h"
#include "services/BLL.h"

#include <QSqlQuery>

// Readable amounts in QCOMPARE failures.
char *toString(const Currency &value)
{
    // QTest calls this overload to print Currency values in a failed QCOMPARE and frees the
    // returned buffer with delete[], which is why the text is copied with qstrdup.
    return qstrdup(value.toString().toUtf8().constData());
}

namespace {

Currency Money(double value)
{
    // Every amount the tests pass or expect goes through here, e.g. Money(0.0001) for the smallest
    // step they use.
    return Currency::fromDouble(value);
}

void Exec(const QString &sql)
{
    // Runs one statement through a fresh TdmDAL.
    TdmDAL().ExecSQL(sql);
}

int Count(const QString &sql)
{
    // Also used on selects of a single id, such as the transactid left after a delete, compared
    // the same way as a count.
    return QueryInteger(sql);
}

// Adds one payment line. transacttype is the kind of movement, refid the bankbook or note the line
// belongs to, and refid2 the receiving bankbook of a transfer; transactid -1 marks an opening
// line.
void AddPayment(int transactId, const QString &date, int type, double amount, int refId = 0, int refId2 = 0)
{
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("insert into payment (transactid, transactdate, transacttype, amount, refid, refid2) "
                       "values (:t:, :d:, :type:, :a:, :r:, :r2:)"));
    st.SetInt64(QStringLiteral(":t:"), transactId);
    st.SetString(QStringLiteral(":d:"), date);
    st.SetInt64(QStringLiteral(":type:"), type);
    st.SetFloat(QStringLiteral(":a:"), amount);
    st.SetInt64(QStringLiteral(":r:"), refId);
    st.SetInt64(QStringLiteral(":r2:"), refId2);
    Exec(st.GetText());
}

// Adds one in/out line; the voucher is fixed at 1 while the tests vary account, date and amount.
void AddInOut(int accountId, const QString &date, double amount)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into inout (transactid, transactdate, inoutaccountid, amount) "
                              "values (1, :d:, :acc:, :a:)"));
    st.SetString(QStringLiteral(":d:"), date);
    st.SetInt64(QStringLiteral(":acc:"), accountId);
    st.SetFloat(QStringLiteral(":a:"), amount);
    Exec(st.GetText());
}

// Adds a ledger line of voucher 9 with reftype 4 pointing at a note, carrying the text that
// RefreshNoteState reads to tell discounted, cleared and dishonored notes apart.
void AddLedgerDescription(int noteId, const QString &description)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into receivepay2 (transactid, reftype, refid, description) "
                              "values (9, 4, :id:, :desc:)"));
    st.SetInt64(QStringLiteral(":id:"), noteId);
    st.SetString(QStringLiteral(":desc:"), description);
    Exec(st.GetText());
}

// A note with every flag set and endorsement data, so that each value the refresh writes is visible.
int AddFlaggedNote()
{
    // The transfer fields written here, 9, the partner name and 2024-05-01, are the values
    // refreshNoteState expects when the transfer is kept.
    return static_cast<int>(
        ExecInsert(QStringLiteral("insert into [note] (notenumber, amount, owned, selfpublished, expired, "
                                  "cleared, dishonored, discounted, transfertoid, transferto, transferdate) "
                                  "values ('가1234', 500, 1, 1, 1, 1, 1, 1, 9, '(주)대한', '2024-05-01')")));
}

QString NoteText(int noteId, const QString &column)
{
    // The column name is spliced into the select, so only the tests' own column names go here.
    return QueryString(QStringLiteral("select %1 from [note] where pkid=%2").arg(column).arg(noteId));
}

bool NoteFlag(int noteId, const QString &flag)
{
    // Any nonzero value counts as set.
    return QueryInteger(QStringLiteral("select %1 from [note] where pkid=%2").arg(flag).arg(noteId)) != 0;
}

// The six flag columns; refreshNoteState checks each, so a flag the data row does not name must
// read 0.
const QStringList NoteFlags{QStringLiteral("owned"),      QStringLiteral("selfpublished"),
                            QStringLiteral("expired"),    QStringLiteral("cleared"),
                            QStringLiteral("discounted"), QStringLiteral("dishonored")};

} // namespace

class TestPostings : public QObject
{
    Q_OBJECT
private slots:
    // --- trade receivables and payables ---

    void upsertReceivePayKeepsOneRowPerVoucher()
    {
        // UpsertReceivePay takes voucher, date, partner and then receivablec, receivabled, debtc
        // and debtd, as the select below reads them back. The second call for voucher 5 replaces
        // every column of the first, negative and 0.0001 amounts included, rather than adding a
        // row.
        TTestCompany company;
        const TdmBLL bll;
        // Voucher 4 is a neighbour whose row must stay as written.
        bll.UpsertReceivePay(4, QStringLiteral("2024-03-01"), 2, Money(1), Money(1), Money(1), Money(1));
        // Plain 0 converts to a zero Currency.
        bll.UpsertReceivePay(5, QStringLiteral("2024-03-02"), 1, Money(100), 0, 0, Money(7));
        bll.UpsertReceivePay(5, QStringLiteral("2024-03-09"), 3, Money(1234.5678), Money(0.0001), Money(2.5),
                             Money(-3.25));

        QCOMPARE(Count(QStringLiteral("select count(*) from receivepay where transactid=5")), 1);
        const auto row =
            OpenDataSet(QStringLiteral("select transactdate, busipartid, receivablec, receivabled, "
                                       "debtc, debtd from receivepay where transactid=5"));
        QVERIFY(row->next());
        QCOMPARE(row->value(0).toString(), QStringLiteral("2024-03-09"));
        QCOMPARE(row->value(1).toInt(), 3);
        QCOMPARE(Currency::fromVariant(row->value(2)), Money(1234.5678));
        QCOMPARE(Currency::fromVariant(row->value(3)), Money(0.0001));
        QCOMPARE(Currency::fromVariant(row->value(4)), Money(2.5));
        QCOMPARE(Currency::fromVariant(row->value(5)), Money(-3.25));
        // The other voucher's row is not rewritten.
        QCOMPARE(QueryCurrency(QStringLiteral("select receivablec from receivepay where transactid=4")),
                 Money(1));
        QCOMPARE(QueryInteger(QStringLiteral("select busipartid from receivepay where transactid=4")), 2);
    }

    // Totals follow credit = sum of receivablec - receivabled and debt = sum of debtd - debtc over
    // the partner's rows, opening ones included: (100.1234 - 20) + 50 = 130.1234 and 300 - 5 =
    // 295. With no rows both become zero, overwriting the 99 the partner started with.
    void refreshPartnerTotals_data()
    {
        QTest::addColumn<bool>("withRows");
        QTest::addColumn<Currency>("credit");
        QTest::addColumn<Currency>("debt");
        // Opening rows count; the other partner's rows do not.
        QTest::newRow("vouchers and opening") << true << Money(130.1234) << Money(295);
        QTest::newRow("no rows writes zeros") << false << Currency() << Currency();
    }
    void refreshPartnerTotals()
    {
        QFETCH(bool, withRows);
        QFETCH(Currency, credit);
        QFETCH(Currency, debt);
        TTestCompany company;
        const TdmBLL bll;
        // Starts at 99 so that a refresh writing nothing would show.
        const int partner = static_cast<int>(ExecInsert(
            QStringLiteral("insert into busipart (alias, totalcredit, totaldebt) values ('A', 99, 99)")));
        // The next partner id gets 1000 of each, which must not leak into this partner's totals.
        bll.UpsertReceivePay(1, QStringLiteral("2024-01-01"), partner + 1, Money(1000), 0, 0, Money(1000));
        if (withRows) {
            bll.UpsertReceivePay(2, QStringLiteral("2024-01-02"), partner, Money(100.1234), Money(20),
                                 Money(5), Money(300));
            // Voucher -1 is the opening row.
            bll.UpsertReceivePay(-1, QStringLiteral("2023-12-31"), partner, Money(50), 0, 0, 0);
        }
        bll.RefreshPartnerTotals(partner);
        QCOMPARE(QueryCurrency(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(partner)),
                 credit);
        QCOMPARE(QueryCurrency(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(partner)),
                 debt);
    }

    // Partner 1 has (500 - 120.5) + 0.0001 = 379.5001 receivable and (70 - 10) + 30 = 90 debt;
    // partner 2's 9999 stays out.
    void partnerBalancesAndLastTransact()
    {
        TTestCompany company;
        const TdmBLL bll;
        bll.UpsertReceivePay(1, QStringLiteral("2024-01-01"), 1, Money(500), Money(120.5), Money(10),
                             Money(70));
        bll.UpsertReceivePay(2, QStringLiteral("2024-01-02"), 1, Money(0.0001), 0, 0, Money(30));
        bll.UpsertReceivePay(3, QStringLiteral("2024-01-03"), 2, Money(9999), 0, 0, Money(9999));
        // Entered dates go in out of order: the last transaction is the latest date, 2024-03-05,
        // not the last row added.
        Exec(QStringLiteral("insert into transactlog (entered, busipartid) values "
                            "('2024-02-10', 1), ('2024-03-05', 1), ('2024-12-31', 2), ('2024-01-20', 1)"));

        QCOMPARE(bll.PartnerReceivable(1), Money(379.5001));
        QCOMPARE(bll.PartnerDebt(1), Money(90));
        QCOMPARE(bll.PartnerLastTransact(1), QStringLiteral("2024-03-05"));
        // A partner with no rows gets zero and an empty date.
        QCOMPARE(bll.PartnerReceivable(3), Currency());
        QCOMPARE(bll.PartnerDebt(3), Currency());
        QCOMPARE(bll.PartnerLastTransact(3), QString());
    }

    // Voucher -1 marks the opening rows; each delete removes only the given partner's or item's
    // opening row.
    void openingDeletesTouchOnlyOpeningRows()
    {
        TTestCompany company;
        const TdmBLL bll;
        bll.UpsertReceivePay(-1, QStringLiteral("2023-12-31"), 1, Money(10), 0, 0, 0);
        bll.UpsertReceivePay(-1, QStringLiteral("2023-12-31"), 2, Money(10), 0, 0, 0);
        bll.UpsertReceivePay(8, QStringLiteral("2024-01-05"), 1, Money(10), 0, 0, 0);
        Exec(QStringLiteral(
            "insert into inventorytrack (transactid, itemid) values (-1, 1), (-1, 2), (8, 1)"));

        bll.DeleteOpeningReceivePay(1);
        bll.DeleteOpeningStock(1);

        QCOMPARE(Count(QStringLiteral("select count(*) from receivepay where busipartid=1")), 1);
        // The one row left for partner 1 is voucher 8.
        QCOMPARE(Count(QStringLiteral("select transactid from receivepay where busipartid=1")), 8);
        QCOMPARE(Count(QStringLiteral("select count(*) from receivepay where busipartid=2")), 1);
        QCOMPARE(Count(QStringLiteral("select count(*) from inventorytrack where itemid=1")), 1);
        QCOMPARE(Count(QStringLiteral("select transactid from inventorytrack where itemid=1")), 8);
        QCOMPARE(Count(QStringLiteral("select count(*) from inventorytrack where itemid=2")), 1);
    }

    // With the table gone the upsert raises EDatabaseError.
    void failedWriteRaises()
    {
        TTestCompany company;
        const TdmBLL bll;
        Exec(QStringLiteral("drop table receivepay"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 bll.UpsertReceivePay(1, QStringLiteral("2024-01-01"), 1, 0, 0, 0, 0));
    }

    // --- other receivables and payables ---

    void mainRowLeavesCardNoteAndOtherVouchers()
    {
        // UpsertAccountLedger takes voucher, acctype, date, account name, reftype, refid, alias,
        // name, debit, credit and description. The main upsert keeps one row per voucher among
        // reftypes other than 3 and 4: the second main call for voucher 7 rewrites that row, while
        // the card and note rows and voucher 8 stay.
        TTestCompany company;
        const TdmBLL bll;
        bll.UpsertAccountLedger(7, 1, QStringLiteral("2024-04-01"), QStringLiteral("카드채권"), 3, 2,
                                QStringLiteral("C02"), QStringLiteral("국민카드"), Money(50), 0, QString());
        bll.UpsertAccountLedger(7, 1, QStringLiteral("2024-04-01"), QStringLiteral("받을어음"), 4, 6,
                                QStringLiteral("N06"), QStringLiteral("가1234"), Money(60), 0, QString());
        bll.UpsertAccountLedgerMain(8, 0, QStringLiteral("2024-04-02"), QStringLiteral("미수금"), 1, 3,
                                    QStringLiteral("P03"), QStringLiteral("(주)한빛"), Money(80), 0,
                                    QStringLiteral("다른 전표"));

        bll.UpsertAccountLedgerMain(7, 1, QStringLiteral("2024-04-01"), QStringLiteral("미수금"), 1, 4,
                                    QStringLiteral("P04"), QStringLiteral("대성상사"), Money(10), 0,
                                    QStringLiteral("처음"));
        // Changes reftype from 1 to 2 and refid from 4 to 5, yet rewrites the same row.
        bll.UpsertAccountLedgerMain(7, 2, QStringLiteral("2024-04-03"), QStringLiteral("미지급금"), 2, 5,
                                    QStringLiteral("E05"), QStringLiteral("김철수"), 0, Money(12.3456),
                                    QStringLiteral("고침"));

        // The card row, the note row and one main row.
        QCOMPARE(Count(QStringLiteral("select count(*) from receivepay2 where transactid=7")), 3);
        const auto main = OpenDataSet(QStringLiteral(
            "select transactdate, accname, reftype, refid, refalias, refname, dr, cr, description, acctype "
            "from receivepay2 where transactid=7 and reftype not in (3,4)"));
        QVERIFY(main->next());
        QCOMPARE(main->value(0).toString(), QStringLiteral("2024-04-03"));
        QCOMPARE(main->value(1).toString(), QStringLiteral("미지급금"));
        QCOMPARE(main->value(2).toInt(), 2);
        QCOMPARE(main->value(3).toInt(), 5);
        QCOMPARE(main->value(4).toString(), QStringLiteral("E05"));
        QCOMPARE(main->value(5).toString(), QStringLiteral("김철수"));
        QCOMPARE(Currency::fromVariant(main->value(6)), Currency());
        QCOMPARE(Currency::fromVariant(main->value(7)), Money(12.3456));
        QCOMPARE(main->value(8).toString(), QStringLiteral("고침"));
        QCOMPARE(main->value(9).toInt(), 2);
        QVERIFY(!main->next());

        // Each kept row reads back with its own account, party and debit.
        QCOMPARE(QueryString(QStringLiteral("select accname || refname || dr from receivepay2 "
                                            "where transactid=7 and reftype=3")),
                 QStringLiteral("카드채권국민카드50.0"));
        QCOMPARE(QueryString(QStringLiteral("select accname || refname || dr from receivepay2 "
                                            "where transactid=7 and reftype=4")),
                 QStringLiteral("받을어음가123460.0"));
        QCOMPARE(QueryString(QStringLiteral("select description || refname || dr from receivepay2 "
                                            "where transactid=8")),
                 QStringLiteral("다른 전표(주)한빛80.0"));
    }

    // A card row is keyed by voucher, reftype and refid: the third call, for refid 1 again,
    // rewrites every other column of the first, while refid 2 keeps its own row with 200.
    void ledgerRowPerVoucherAndParty()
    {
        TTestCompany company;
        const TdmBLL bll;
        bll.UpsertAccountLedger(3, 1, QStringLiteral("2024-05-01"), QStringLiteral("카드채권"), 3, 1,
                                QStringLiteral("C01"), QStringLiteral("신한카드"), Money(100), 0, QString());
        bll.UpsertAccountLedger(3, 1, QStringLiteral("2024-05-01"), QStringLiteral("카드채권"), 3, 2,
                                QStringLiteral("C02"), QStringLiteral("국민카드"), Money(200), 0, QString());
        bll.UpsertAccountLedger(3, 2, QStringLiteral("2024-05-04"), QStringLiteral("카드채무"), 3, 1,
                                QStringLiteral("C1"), QStringLiteral("신한"), Money(1), Money(9876.5432),
                                QStringLiteral("변경"));

        QCOMPARE(Count(QStringLiteral("select count(*) from receivepay2 where transactid=3")), 2);
        const auto row =
            OpenDataSet(QStringLiteral("select transactdate, accname, refalias, refname, dr, cr, "
                                       "description, acctype from receivepay2 "
                                       "where transactid=3 and reftype=3 and refid=1"));
        QVERIFY(row->next());
        QCOMPARE(row->value(0).toString(), QStringLiteral("2024-05-04"));
        QCOMPARE(row->value(1).toString(), QStringLiteral("카드채무"));
        QCOMPARE(row->value(2).toString(), QStringLiteral("C1"));
        QCOMPARE(row->value(3).toString(), QStringLiteral("신한"));
        QCOMPARE(Currency::fromVariant(row->value(4)), Money(1));
        QCOMPARE(Currency::fromVariant(row->value(5)), Money(9876.5432));
        QCOMPARE(row->value(6).toString(), QStringLiteral("변경"));
        QCOMPARE(row->value(7).toInt(), 2);
        QCOMPARE(QueryCurrency(QStringLiteral("select dr from receivepay2 where transactid=3 and refid=2")),
                 Money(200));
    }

    // Texts with quotes, a statement ending and words shaped like the statement's own tokens must
    // be stored exactly as typed.
    void textsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophe") << QStringLiteral("O'Brien's");
        QTest::newRow("korean quote") << QStringLiteral("'한빛' 상사");
        QTest::newRow("statement end") << QStringLiteral("x'); delete from receivepay2; --");
        // Shaped like the :name: tokens TSQLStatement replaces, so a token filled in twice would
        // show.
        QTest::newRow("token look-alike") << QStringLiteral(":refname: :transactid:");
    }
    void textsStoredAsTyped()
    {
        QFETCH(QString, text);
        TTestCompany company;
        const TdmBLL bll;
        // The second pass updates the rows the first inserted; the count of 2 below shows no row
        // was added.
        for (int pass = 0; pass < 2; ++pass) { // insert, then update
            bll.UpsertAccountLedger(1, 1, QStringLiteral("2024-05-01"), text, 3, 1, text, text, 0, 0, text);
            bll.UpsertAccountLedgerMain(1, 1, QStringLiteral("2024-05-01"), text, 1, 1, text, text, 0, 0,
                                        text);
        }
        QCOMPARE(Count(QStringLiteral("select count(*) from receivepay2")), 2);
        // All four text columns hold the same text in both rows.
        QCOMPARE(Count(QStringLiteral("select count(*) from receivepay2 where accname=refalias and "
                                      "refalias=refname and refname=description")),
                 2);
        QCOMPARE(QueryString(QStringLiteral("select refname from receivepay2 where reftype=3")), text);
        QCOMPARE(QueryString(QStringLiteral("select refname from receivepay2 where reftype=1")), text);

        // SaveNote's texts go through the same check.
        TNoteRecord note;
        note.Publisher = text;
        note.TransferTo = text;
        bll.SaveNote(note);
        QCOMPARE(NoteText(note.PKId, QStringLiteral("publisher")), text);
        QCOMPARE(NoteText(note.PKId, QStringLiteral("transferto")), text);
    }

    // Deleting voucher 4 takes its card and main rows together and leaves voucher 5.
    void deleteAccountLedgerTakesOneVoucher()
    {
        TTestCompany company;
        const TdmBLL bll;
        for (int voucher : {4, 5})
            bll.UpsertAccountLedger(voucher, 1, QStringLiteral("2024-05-01"), QStringLiteral("카드채권"), 3,
                                    1, QString(), QString(), Money(1), 0, QString());
        bll.UpsertAccountLedgerMain(4, 0, QStringLiteral("2024-05-01"), QStringLiteral("미수금"), 1, 1,
                                    QString(), QString(), Money(1), 0, QString());
        bll.DeleteAccountLedger(4);
        QCOMPARE(Count(QStringLiteral("select count(*) from receivepay2 where transactid=4")), 0);
        QCOMPARE(Count(QStringLiteral("select count(*) from receivepay2 where transactid=5")), 1);
    }

    // Sums debit minus credit for one card under the account name of vouchers 1 to 4, before a
    // date: card 3 has 100.25 - 30.0001 = 70.2499 before 2024-02-01, and 120.2499 a day later when
    // voucher 3 joins. Card 4 and the other account name stay out, and a date equal to the first
    // row's counts nothing.
    void cardReceivableBefore()
    {
        TTestCompany company;
        const TdmBLL bll;
        // Fixes acctype 1 and reftype 3 so only voucher, date, account, card and amounts vary.
        const auto post = [&bll](int voucher, const QString &date, const QString &accName, int card,
                                 double dr, double cr) {
            bll.UpsertAccountLedger(voucher, 1, date, accName, 3, card, QString(), QString(), Money(dr),
                                    Money(cr), QString());
        };
        post(1, QStringLiteral("2024-01-10"), QStringLiteral("카드채권"), 3, 100.25, 0);
        post(2, QStringLiteral("2024-01-20"), QStringLiteral("카드채권"), 3, 0, 30.0001);
        post(3, QStringLiteral("2024-02-01"), QStringLiteral("카드채권"), 3, 50, 0); // on the date: left out
        post(4, QStringLiteral("2024-01-15"), QStringLiteral("카드채권"), 4, 1000, 0);
        post(5, QStringLiteral("2024-01-15"), QStringLiteral("카드채무"), 3, 2000, 0);

        QCOMPARE(bll.CardReceivableBefore(3, QStringLiteral("2024-02-01")), Money(70.2499));
        QCOMPARE(bll.CardReceivableBefore(3, QStringLiteral("2024-02-02")), Money(120.2499));
        QCOMPARE(bll.CardReceivableBefore(3, QStringLiteral("2024-01-10")), Currency());
        // A card with no rows gives zero.
        QCOMPARE(bll.CardReceivableBefore(9, QStringLiteral("2025-01-01")), Currency());
    }

    // --- promissory notes ---

    void saveNoteNewThenEdit()
    {
        // SaveNote writes a note's details but not its flags: a new note gets its own key, and an
        // edit leaves the flags as the database holds them for RefreshNoteState to set.
        TTestCompany company;
        const TdmBLL bll;
        // A row saved first, read back as key 1 at the end, which neither save may touch.
        ExecInsert(QStringLiteral("insert into [note] (notenumber) values ('other')"));

        TNoteRecord note;
        note.PKId = 999; // no such row: a new one is made with its own key
        note.NoteNumber = QStringLiteral("자가12345678");
        note.Publisher = QStringLiteral("(주)대한");
        note.PublishDate = QStringLiteral("2024-01-05");
        note.Payer = QStringLiteral("국민은행");
        note.PayDate = QStringLiteral("2024-04-05");
        note.Amount = Currency::fromVariant(QStringLiteral("1234.5678"));
        note.LinkedBankbookId = 2;
        note.ReceiveFromId = 3;
        note.ReceiveFrom = QStringLiteral("한빛");
        note.ReceiveDate = QStringLiteral("2024-01-06");
        // Owned is set in the record, yet the saved row reads 0 because SaveNote does not write
        // flags.
        note.Owned = true;
        bll.SaveNote(note);
        // SaveNote wrote the new key back into the record.
        const int key = note.PKId;
        QVERIFY(key != 999);
        QCOMPARE(
            Count(QStringLiteral("select count(*) from [note] where pkid=%1 and notenumber='자가12345678'")
                      .arg(key)),
            1);
        QVERIFY(!NoteFlag(key, QStringLiteral("owned")));

        // The flags belong to RefreshNoteState; an edit keeps what the database holds.
        Exec(QStringLiteral("update [note] set expired=1, discounted=1 where pkid=%1").arg(key));
        note.Publisher = QStringLiteral("대한 O'Neil");
        note.Amount = Currency::fromVariant(QStringLiteral("0.0001"));
        note.TransferToId = 7;
        note.TransferTo = QStringLiteral("세원");
        note.TransferDate = QStringLiteral("2024-02-01");
        // Expired is false in the record, yet the database's 1 survives the edit.
        note.Expired = false;
        bll.SaveNote(note);

        // An edit keeps the key and adds no row.
        QCOMPARE(note.PKId, key);
        QCOMPARE(Count(QStringLiteral("select count(*) from [note]")), 2);
        const auto row = OpenDataSet(
            QStringLiteral(
                "select notenumber, publisher, publishdate, payer, paydate, amount, linkedbankbookid, "
                "receivefromid, receivefrom, receivedate, transfertoid, transferto, transferdate "
                "from [note] where pkid=%1")
                .arg(key));
        QVERIFY(row->next());
        const QVariantList expected{QStringLiteral("자가12345678"),
                                    QStringLiteral("대한 O'Neil"),
                                    QStringLiteral("2024-01-05"),
                                    QStringLiteral("국민은행"),
                                    QStringLiteral("2024-04-05"),
                                    0.0001,
                                    2,
                                    3,
                                    QStringLiteral("한빛"),
                                    QStringLiteral("2024-01-06"),
                                    7,
                                    QStringLiteral("세원"),
                                    QStringLiteral("2024-02-01")};
        // Compared as text, so 0.0001 and the ids match however the driver types them.
        for (int column = 0; column < expected.size(); ++column)
            QCOMPARE(row->value(column).toString(), expected.at(column).toString());
        QVERIFY(NoteFlag(key, QStringLiteral("expired")));
        QVERIFY(NoteFlag(key, QStringLiteral("discounted")));
        QVERIFY(!NoteFlag(key, QStringLiteral("owned")));
        QCOMPARE(NoteText(1, QStringLiteral("notenumber")), QStringLiteral("other"));
    }

    // Payment type 221 marks the note received and 222 issued; a 223 line after 221 leaves it
    // expired and no longer owned. A ledger text for discount, redemption at maturity or dishonor
    // adds expired and the matching flag; other text changes nothing. With no such payment
    // pointing at the note, its row is deleted. In these rows the endorsement fields are emptied
    // exactly when owned is the only flag left.
    void refreshNoteState_data()
    {
        QTest::addColumn<QList<int>>("paymentTypes");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<bool>("otherNote"); // the lines refer to another note
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<bool>("transferCleared");

        // Splits a space-separated list of flag names.
        const auto flags = [](const char *names) {
            return QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts);
        };
        QTest::newRow("received") << QList<int>{221} << QStringList() << false << true << flags("owned")
                                  << true;
        QTest::newRow("received, discounted")
            << QList<int>{221} << QStringList{QStringLiteral("받을어음 할인")} << false << true
            << flags("expired discounted") << false;
        QTest::newRow("received, endorsed")
            << QList<int>{221, 223} << QStringList() << false << true << flags("expired") << false;
        QTest::newRow("received, cleared")
            << QList<int>{221} << QStringList{QStringLiteral("받을어음 만기상환")} << false << true
            << flags("expired cleared") << false;
        QTest::newRow("received, dishonored")
            << QList<int>{221} << QStringList{QStringLiteral("받을어음 부도")} << false << true
            << flags("expired dishonored") << false;
        QTest::newRow("issued") << QList<int>{222} << QStringList() << false << true << flags("selfpublished")
                                << false;
        QTest::newRow("issued, discounted")
            << QList<int>{222} << QStringList{QStringLiteral("지급어음 할인")} << false << true
            << flags("selfpublished expired discounted") << false;
        QTest::newRow("received and issued") << QList<int>{221, 222} << QStringList() << false << true
                                             << flags("owned selfpublished") << false;
        // A ledger text that is none of the three leaves the note held as plain received.
        QTest::newRow("other posting text") << QList<int>{221} << QStringList{QStringLiteral("받을어음 회수")}
                                            << false << true << flags("owned") << true;
        // No lines at all: the note is removed.
        QTest::newRow("nothing refers")
            << QList<int>() << QStringList() << false << false << QStringList() << false;
        // Lines that point only at the other note remove this one.
        QTest::newRow("only another note")
            << QList<int>{221, 222} << QStringList{QStringLiteral("받을어음 할인")} << true << false
            << QStringList() << false;
        // A cash line whose refid equals the note's key does not keep the note.
        QTest::newRow("cash line on the note's id")
            << QList<int>{201} << QStringList() << false << false << QStringList() << false;
    }
    void refreshNoteState()
    {
        QFETCH(QList<int>, paymentTypes);
        QFETCH(QStringList, descriptions);
        QFETCH(bool, otherNote);
        QFETCH(bool, kept);
        QFETCH(QStringList, flags);
        QFETCH(bool, transferCleared);
        TTestCompany company;
        const TdmBLL bll;
        // Both notes start with every flag set and transfer data filled, so each flag the refresh
        // clears, and each it keeps, is visible.
        const int note = AddFlaggedNote();
        const int other = AddFlaggedNote();
        const int target = otherNote ? other : note;
        for (int type : paymentTypes)
            AddPayment(1, QStringLiteral("2024-05-01"), type, 500, target);
        for (const QString &description : descriptions)
            AddLedgerDescription(target, description);

        // Only note is refreshed; other must survive every row, showing the refresh touches one
        // note.
        bll.RefreshNoteState(note);

        QCOMPARE(Count(QStringLiteral("select count(*) from [note] where pkid=%1").arg(note)), kept ? 1 : 0);
        QCOMPARE(Count(QStringLiteral("select count(*) from [note] where pkid=%1").arg(other)), 1);
        // A deleted note has no flags to check.
        if (!kept)
            return;
        for (const QString &flag : NoteFlags)
            QVERIFY2(NoteFlag(note, flag) == flags.contains(flag), qPrintable(flag));
        // transfertoid read as a number: 0 when cleared, otherwise the 9 AddFlaggedNote wrote.
        QCOMPARE(Count(QStringLiteral("select transfertoid from [note] where pkid=%1").arg(note)),
                 transferCleared ? 0 : 9);
        QCOMPARE(NoteText(note, QStringLiteral("transferto")),
                 transferCleared ? QString() : QStringLiteral("(주)대한"));
        QCOMPARE(NoteText(note, QStringLiteral("transferdate")),
                 transferCleared ? QString() : QStringLiteral("2024-05-01"));
    }

    void endorsementUndoneHoldsNoteAgain()
    {
        // Follows one note through receipt, endorsement and the deletion of each voucher,
        // refreshing after every step.
        TTestCompany company;
        const TdmBLL bll;
        TNoteRecord note;
        note.NoteNumber = QStringLiteral("가0001");
        // A new note with only its number; SaveNote fills in PKId.
        bll.SaveNote(note);
        // Voucher 10 receives the note.
        AddPayment(10, QStringLiteral("2024-05-01"), 221, 500, note.PKId);
        bll.RefreshNoteState(note.PKId);
        QVERIFY(NoteFlag(note.PKId, QStringLiteral("owned")));

        // Endorsed away by a payment voucher.
        AddPayment(11, QStringLiteral("2024-05-10"), 223, 500, note.PKId);
        note.TransferToId = 4;
        note.TransferTo = QStringLiteral("세원");
        note.TransferDate = QStringLiteral("2024-05-10");
        // The transfer details are saved before the refresh, which then decides the flags.
        bll.SaveNote(note);
        bll.RefreshNoteState(note.PKId);
        QVERIFY(!NoteFlag(note.PKId, QStringLiteral("owned")));
        QVERIFY(NoteFlag(note.PKId, QStringLiteral("expired")));
        QCOMPARE(NoteText(note.PKId, QStringLiteral("transferto")), QStringLiteral("세원"));

        // That payment voucher deleted.
        Exec(QStringLiteral("delete from payment where transactid=11"));
        // Without the 223 line the note is held again, no longer expired, and the endorsement
        // fields are emptied.
        bll.RefreshNoteState(note.PKId);
        QVERIFY(NoteFlag(note.PKId, QStringLiteral("owned")));
        QVERIFY(!NoteFlag(note.PKId, QStringLiteral("expired")));
        QCOMPARE(Count(QStringLiteral("select transfertoid from [note] where pkid=%1").arg(note.PKId)), 0);
        QCOMPARE(NoteText(note.PKId, QStringLiteral("transferto")), QString());
        QCOMPARE(NoteText(note.PKId, QStringLiteral("transferdate")), QString());

        // The sale that received it deleted too: nothing refers to the note any more.
        Exec(QStringLiteral("delete from payment where transactid=10"));
        bll.RefreshNoteState(note.PKId);
        QCOMPARE(Count(QStringLiteral("select count(*) from [note]")), 0);
    }

    // --- cash, bank and in/out balances ---

    void cashBalance()
    {
        // Cash follows 201 in, 202 out, 211 out to the bank and 212 back from it; opening 211 and
        // 212 lines and type 213 leave cash alone. Here 1000 - 100 + 300.5 - 50 - 200 + 75.2501 =
        // 1025.7501.
        TTestCompany company;
        const TdmBLL bll;
        // An empty payment table gives zero.
        QCOMPARE(bll.CashBalance(), Currency());
        AddPayment(-1, QStringLiteral("2023-12-31"), 201, 1000);
        AddPayment(-1, QStringLiteral("2023-12-31"), 202, 100);
        AddPayment(-1, QStringLiteral("2023-12-31"), 211, 5000, 1); // opening bank rows move no cash
        AddPayment(-1, QStringLiteral("2023-12-31"), 212, 7000, 1);
        AddPayment(1, QStringLiteral("2024-01-02"), 201, 300.5);
        AddPayment(2, QStringLiteral("2024-01-03"), 202, 50);
        AddPayment(3, QStringLiteral("2024-01-04"), 211, 200, 1);     // cash into the bank
        AddPayment(4, QStringLiteral("2024-01-05"), 212, 75.2501, 1); // cash out of the bank
        AddPayment(5, QStringLiteral("2024-01-06"), 213, 9999, 1);
        QCOMPARE(bll.CashBalance(), Money(1025.7501));
    }

    // Only lines dated before the given date count: 2024-01-02 sees the opening 1000 - 100 = 900,
    // 2024-01-04 adds 300.5 - 50 = 1150.5 but leaves out that day's 200 to the bank, and
    // 2023-12-31 precedes the opening date.
    void cashBalanceBefore_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<Currency>("balance");
        QTest::newRow("before everything") << QStringLiteral("2023-12-31") << Currency();
        QTest::newRow("opening only") << QStringLiteral("2024-01-02") << Money(900);
        QTest::newRow("the date itself left out") << QStringLiteral("2024-01-04") << Money(1150.5);
        QTest::newRow("all") << QStringLiteral("2024-02-01") << Money(1025.7501);
    }
    void cashBalanceBefore()
    {
        QFETCH(QString, date);
        QFETCH(Currency, balance);
        TTestCompany company;
        const TdmBLL bll;
        // Opening lines are dated 2024-01-01 here, so a date on or before it sees nothing.
        AddPayment(-1, QStringLiteral("2024-01-01"), 201, 1000);
        AddPayment(-1, QStringLiteral("2024-01-01"), 202, 100);
        AddPayment(-1, QStringLiteral("2024-01-01"), 211, 5000, 1);
        AddPayment(-1, QStringLiteral("2024-01-01"), 212, 7000, 1);
        AddPayment(1, QStringLiteral("2024-01-02"), 201, 300.5);
        AddPayment(2, QStringLiteral("2024-01-03"), 202, 50);
        AddPayment(3, QStringLiteral("2024-01-04"), 211, 200, 1);
        AddPayment(4, QStringLiteral("2024-01-05"), 212, 75.2501, 1);
        AddPayment(5, QStringLiteral("2024-01-06"), 213, 9999, 1);
        QCOMPARE(bll.CashBalanceBefore(date), balance);
    }

    // A bankbook gains from 211 and 213 and loses to 212 and 214, counting lines up to and
    // including the date: account 1 on 2024-01-15 has 1000 + 500.0001 - 100 - 50 = 1350.0001. A
    // 215 transfer of 300 gives 1050.0001 and 10 + 300 = 310, and the 20.5 sent back gives 289.5
    // and 1070.5001.
    void bankbookBalance_data()
    {
        QTest::addColumn<int>("account"); // 1 and 2 have rows, 3 has none
        QTest::addColumn<QString>("date");
        QTest::addColumn<Currency>("balance");
        QTest::newRow("before any row") << 1 << QStringLiteral("2023-12-31") << Currency();
        QTest::newRow("deposits and withdrawals") << 1 << QStringLiteral("2024-01-15") << Money(1350.0001);
        QTest::newRow("sending account, date included")
            << 1 << QStringLiteral("2024-01-20") << Money(1050.0001);
        QTest::newRow("receiving account, date included") << 2 << QStringLiteral("2024-01-20") << Money(310);
        QTest::newRow("transfer back, sender") << 2 << QStringLiteral("2024-01-25") << Money(289.5);
        QTest::newRow("transfer back, receiver") << 1 << QStringLiteral("2024-01-25") << Money(1070.5001);
        QTest::newRow("account without rows") << 3 << QStringLiteral("2024-12-31") << Currency();
        QTest::newRow("no such account") << 99 << QStringLiteral("2024-12-31") << Currency();
    }
    void bankbookBalance()
    {
        QFETCH(int, account);
        QFETCH(QString, date);
        QFETCH(Currency, balance);
        TTestCompany company;
        const TdmBLL bll;
        // Bankbook 3 exists but has no lines; 99 does not exist at all.
        Exec(QStringLiteral("insert into bankbook (pkid, alias) values (1, 'B1'), (2, 'B2'), (3, 'B3')"));
        AddPayment(1, QStringLiteral("2024-01-01"), 211, 1000, 1);
        AddPayment(2, QStringLiteral("2024-01-02"), 211, 10, 2);
        AddPayment(3, QStringLiteral("2024-01-05"), 213, 500.0001, 1);
        AddPayment(4, QStringLiteral("2024-01-10"), 212, 100, 1);
        AddPayment(5, QStringLiteral("2024-01-15"), 214, 50, 1);
        // A transfer from bankbook 1 (refid) to bankbook 2 (refid2).
        AddPayment(6, QStringLiteral("2024-01-20"), 215, 300, 1, 2);
        AddPayment(7, QStringLiteral("2024-01-25"), 215, 20.5, 2, 1);
        AddPayment(8, QStringLiteral("2024-01-03"), 201, 9999, 1); // a cash line is no bank movement
        AddPayment(9, QStringLiteral("2024-01-03"), 221, 8888, 1); // nor is a note line
        QCOMPARE(bll.BankbookBalance(account, date), balance);
    }

    // With payment and transactlog gone, these readers answer zero or empty instead of raising,
    // unlike the writer in failedWriteRaises.
    void readersThatNeverRaise()
    {
        TTestCompany company;
        const TdmBLL bll;
        Exec(QStringLiteral("drop table payment"));
        Exec(QStringLiteral("drop table transactlog"));
        QCOMPARE(bll.CashBalanceBefore(QStringLiteral("2024-01-01")), Currency());
        QCOMPARE(bll.BankbookBalance(1, QStringLiteral("2024-01-01")), Currency());
        QCOMPARE(bll.PartnerLastTransact(1), QString());
    }

    // The month total covers the calendar month of the date and the year total its calendar year:
    // 2024-02-15 takes 10 + 100, 29 February included, and the year 1 + 10 + 100 + 1000 + 0.0001 =
    // 1111.0001 without 2023's 10000. Accounts 0 and -1 give zero though lines carry those ids.
    void inOutAccountTotals_data()
    {
        QTest::addColumn<int>("account");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<Currency>("month");
        QTest::addColumn<Currency>("year");
        // Amounts are distinct powers of ten so that any wrong bound shows in the sum.
        QTest::newRow("February of a leap year") << 5 << QDate(2024, 2, 15) << Money(110) << Money(1111.0001);
        QTest::newRow("last day of January") << 5 << QDate(2024, 1, 31) << Money(1) << Money(1111.0001);
        QTest::newRow("March") << 5 << QDate(2024, 3, 1) << Money(1000) << Money(1111.0001);
        QTest::newRow("December before") << 5 << QDate(2023, 12, 1) << Money(10000) << Money(10000);
        // 31 December falls inside both its month and its year.
        QTest::newRow("year end is counted") << 5 << QDate(2024, 12, 31) << Money(0.0001) << Money(1111.0001);
        QTest::newRow("account without lines") << 6 << QDate(2024, 2, 1) << Currency() << Currency();
        QTest::newRow("no account") << 0 << QDate(2024, 2, 1) << Currency() << Currency();
        QTest::newRow("negative id") << -1 << QDate(2024, 2, 1) << Currency() << Currency();
    }
    void inOutAccountTotals()
    {
        QFETCH(int, account);
        QFETCH(QDate, date);
        QFETCH(Currency, month);
        QFETCH(Currency, year);
        TTestCompany company;
        const TdmBLL bll;
        AddInOut(5, QStringLiteral("2023-12-31"), 10000);
        AddInOut(5, QStringLiteral("2024-01-31"), 1);
        AddInOut(5, QStringLiteral("2024-02-01"), 10);
        AddInOut(5, QStringLiteral("2024-02-29"), 100);
        AddInOut(5, QStringLiteral("2024-03-01"), 1000);
        AddInOut(5, QStringLiteral("2024-12-31"), 0.0001);
        AddInOut(7, QStringLiteral("2024-02-10"), 100000);
        // Lines on 0 and -1 exist only to show that such ids match nothing.
        AddInOut(0, QStringLiteral("2024-02-10"), 200000); // lines without an account
        AddInOut(-1, QStringLiteral("2024-02-10"), 300000);
        QCOMPARE(bll.InOutAccountMonthTotal(account, date), month);
        QCOMPARE(bll.InOutAccountYearTotal(account, date), year);
    }

    // The last date is the latest by value, 2024-03-01, whatever the insertion order; an account
    // with no lines, and account 0 despite having a line, give an invalid QDate.
    void inOutAccountLastDate()
    {
        TTestCompany company;
        const TdmBLL bll;
        AddInOut(5, QStringLiteral("2024-02-29"), 1);
        AddInOut(5, QStringLiteral("2024-03-01"), 1);
        AddInOut(5, QStringLiteral("2023-12-31"), 1);
        AddInOut(7, QStringLiteral("2025-01-01"), 1);
        AddInOut(0, QStringLiteral("2025-06-01"), 1);
        QCOMPARE(bll.InOutAccountLastDate(5), QDate(2024, 3, 1));
        QVERIFY(!bll.InOutAccountLastDate(6).isValid());
        QVERIFY(!bll.InOutAccountLastDate(0).isValid());
    }
};

QB_TEST_MAIN(TestPostings)
#include "tst_postings.moc"
