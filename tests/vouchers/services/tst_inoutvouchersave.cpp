/*
 * Checks how SaveInOutVoucher turns an in/out voucher and its payment lines into stored rows: the
 * transactlog header, the inout row, the receivepay2 postings, the payment rows, and the flags of
 * any note the voucher names. Each test builds a TVoucher, sets its account item, related party
 * and lines, saves it, and reads the tables back with plain SQL through the helpers below. One
 * test company is created in initTestCase and shared by every test, along with the ids of one
 * partner, one employee, one card and five account items. Rows written by one test stay for the
 * next, so checks filter by the saved voucher's id. The later tests cover re-saving, rollback on a
 * failing statement, refusal of a stale window's save, loading back, and the header and line
 * change tests.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/VoucherList.h"
#include "vouchers/services/InOutVoucher.h"
#include "vouchers/services/InOutVoucherSave.h"
#include "vouchers/services/VoucherStamp.h"

#include <QSqlQuery>

using namespace Fixture;

namespace {

Currency C(double value)
{
    return Currency::fromDouble(value);
}

QVariant Value(const QString &sql)
{
    // Returns the first column of the first row, or a null QVariant when the query yields none;
    // toInt on that null gives 0, so AccountByAlias returns 0 for an unknown alias.
    const auto q = OpenDataSet(sql);
    return NextRow(*q) ? q->value(0) : QVariant();
}

Currency Money(const QString &sql)
{
    return Currency::fromVariant(Value(sql));
}

int Count(const QString &sql)
{
    // The argument is a table name, optionally followed by a where clause; e.g. Count("payment
    // where transactid=5") runs select count(*) from payment where transactid=5.
    return Value(QStringLiteral("select count(*) from ") + sql).toInt();
}

int AddAccount(const QString &alias, const QString &group, const QString &name, int inoutType, int acct,
               int refType)
{
    // The three texts go in through one multi-argument arg call, which fills %1 to %3 in a single
    // pass, so a % sign inside a name is not taken for a later placeholder; the three numbers then
    // fill %4 to %6 in turn.
    return int(ExecInsert(QStringLiteral("insert into inoutaccount (alias, groupname, name, inouttype, acct, "
                                         "reftype) values ('%1', '%2', '%3', %4, %5, %6)")
                              .arg(alias, group, name)
                              .arg(inoutType)
                              .arg(acct)
                              .arg(refType)));
}

int AccountByAlias(const QString &alias)
{
    return Value(QStringLiteral("select pkid from inoutaccount where alias='%1'").arg(alias)).toInt();
}

TInOutAccount Account(int id)
{
    // Only the key is set here; the fields the tests later read, such as Name and RefType, come
    // from the stored row through LoadInOutAccount.
    TInOutAccount account;
    account.PKId = id;
    TdmBLL().LoadInOutAccount(account);
    return account;
}

// The note flags as "owned selfpublished expired discounted cleared dishonored".
QString NoteFlags(int id)
{
    const auto q = OpenDataSet(
        QStringLiteral("select owned, selfpublished, expired, discounted, cleared, dishonored from [note] "
                       "where pkid=%1")
            .arg(id));
    // A missing note row reads as "gone" instead of six flags.
    if (!NextRow(*q))
        return QStringLiteral("gone");
    QStringList flags;
    for (int c = 0; c < 6; ++c)
        flags << q->value(c).toString();
    return flags.join(QLatin1Char(' '));
}

// Pairs a voucher header with the payment lines of the in/out window, the unit SaveInOutVoucher
// writes. Its date and memo are the values later checks expect back: 2024-03-05 on postings and
// payments, and the memo that failureLeavesNothingBehind still finds stored.
struct TVoucher
{
    TInOutVoucher v;
    TPaymentLines p{TPaymentWindow::InOut};

    TVoucher()
    {
        v.Date = QDate(2024, 3, 5);
        v.Remark = QStringLiteral("메모");
    }
    // Each line is made from the voucher's current Id and Date, so a line added after a save
    // carries the saved voucher's id. The returned row carries the key and RefId the lines hold
    // for it.
    TPaymentRow Line(int type, double amount, int refId = 0, const QString &opposite = QString())
    {
        TPaymentRow row = p.NewRow(v.Id, v.Date, 0);
        row.TransactType = type;
        row.Amount = C(amount);
        row.RefId = refId;
        row.Opposite = opposite;
        p.Append(row);
        return row;
    }
    // After a successful save v.Id holds the stored key; after a thrown database error the tests
    // expect it back at 0.
    void Save() { SaveInOutVoucher(v, p); }
};

// Builds a 60-character card text for the base amount, then puts ownRate into its last five
// characters, where the card company's fee rate sits; e.g. "3.5" becomes "  3.5". cardLines reads
// the posted rate from there.
QString CardText(double base, const QString &ownRate)
{
    TCardPaymentText text;
    text.InstallmentMonth = QStringLiteral("0");
    text.Date = QDate(2024, 3, 5);
    text.Amount = C(base);
    return BuildCardPaymentText(text).left(55) + ownRate.rightJustified(5);
}

} // namespace

class TestInOutVoucherSave : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    int m_partner = 0;
    int m_employee = 0;
    int m_card = 0;
    int m_expense = 0;
    int m_income = 0;
    int m_advance = 0;
    int m_payable = 0;
    int m_cardNamedLikeNote = 0;
    // Cache for changeTests: its first data row saves one voucher and keeps its id, total and
    // loaded form here, and every later row reuses them, because Qt runs each data row on this
    // same object.
    int m_changeId = 0;
    Currency m_changeTotal;
    TInOutVoucher m_changeVoucher;

    // A note received on a sale, held by the company.
    int ReceivedNote(const QString &number, double amount)
    {
        const int note = AddNote(number, C(amount));
        const int sale = AddVoucher(10, QStringLiteral("2024-02-01"), m_partner, C(amount));
        // The sale's payment line names the note, and RefreshNoteState derives the note's flags
        // from its lines; noteDiscountFollowsTheVoucher expects "1 0 0 0 0 0" from this.
        AddPayment(sale, QStringLiteral("2024-02-01"), 221, m_partner, C(amount), note);
        TdmBLL().RefreshNoteState(note);
        return note;
    }

    // Mirrors ReceivedNote through a type 20 voucher and a 222 line; accountRowPerKind uses it
    // only for the SYS3001 row.
    int IssuedNote(const QString &number, double amount)
    {
        const int note = AddNote(number, C(amount));
        const int purchase = AddVoucher(20, QStringLiteral("2024-02-01"), m_partner, C(amount));
        AddPayment(purchase, QStringLiteral("2024-02-01"), 222, m_partner, C(amount), note);
        TdmBLL().RefreshNoteState(note);
        return note;
    }

    // Fills the voucher's party fields for the given kind; the party column of
    // accountRowPerKind_data is passed here unchanged. A note gives its number as RefName and its
    // face amount as NoteAmount and leaves RefAlias as it was; any other kind leaves all the party
    // fields untouched.
    void SetParty(TInOutVoucher &v, int kind, int noteId)
    {
        switch (kind) {
        case rkBusiPart:
            v.RefId = m_partner;
            v.RefAlias = QStringLiteral("C001");
            v.RefName = QStringLiteral("가나상사");
            break;
        case rkEmployee:
            v.RefId = m_employee;
            v.RefAlias = QStringLiteral("E01");
            v.RefName = QStringLiteral("김사원");
            break;
        case rkCard:
            v.RefId = m_card;
            v.RefAlias = QStringLiteral("K1");
            v.RefName = QStringLiteral("국민카드");
            break;
        case rkNote: {
            TNoteRecord note;
            note.PKId = noteId;
            TdmBLL().LoadNote(note);
            v.RefId = noteId;
            v.RefName = note.NoteNumber;
            v.NoteAmount = note.Amount;
            break;
        }
        default:
            break;
        }
    }

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        // These global options are set before any voucher is built, so every save in the class
        // runs under the same amount settings; TestPaymentLines::init sets them the same way.
        AmountFraction = 0;
        AmountFPDigit = 0;
        m_partner = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        m_employee = AddEmployee(QStringLiteral("E01"), QStringLiteral("김사원"));
        m_card = AddCreditCard(QStringLiteral("K1"), QStringLiteral("국민카드"), 2.5);
        // AddAccount takes alias, group, name, inout type, acct and reftype;
        // accountRowPerKind_data repeats each item's group and name as the expected accname and
        // description.
        m_expense = AddAccount(QStringLiteral("A01"), QStringLiteral("판매관리비"),
                               QStringLiteral("사무용품비"), 1, 5, 0);
        m_income = AddAccount(QStringLiteral("A02"), QStringLiteral("영업외수익"),
                              QStringLiteral("임대료수입"), 0, 6, 1);
        m_advance = AddAccount(QStringLiteral("A03"), QStringLiteral("임직원단기채권"),
                               QStringLiteral("가불금"), 1, 1, 2);
        m_payable = AddAccount(QStringLiteral("A04"), QStringLiteral("미지급금"), QStringLiteral("외상 비품"),
                               0, 3, 1);
        // Named like the note-discount item's description, but with reftype 3 and no note
        // involved; accountRowPerKind expects it to post the line amount, not a face amount.
        m_cardNamedLikeNote = AddAccount(QStringLiteral("A05"), QStringLiteral("카드채권"),
                                         QStringLiteral("받을어음 할인"), 0, 2, 3);
    }

    void cleanupTestCase() { delete m_company; }

    // The account item's row in the other receivables and payables, by its kind and related party.
    void accountRowPerKind_data()
    {
        QTest::addColumn<QString>("account"); // alias; empty: none chosen
        QTest::addColumn<int>("party");       // the related-party kind set on the voucher
        QTest::addColumn<int>("lineType");
        QTest::addColumn<double>("lineAmount");
        // posts says whether a receivepay2 row for the account item is expected. accName through
        // inoutRefType describe that row and the inout row, and headerPartner and headerEmployee
        // say whether the transactlog header names the partner or the employee.
        QTest::addColumn<bool>("posts");
        QTest::addColumn<QString>("accName");
        QTest::addColumn<QString>("description");
        QTest::addColumn<double>("dr");
        QTest::addColumn<double>("cr");
        QTest::addColumn<int>("accType");
        QTest::addColumn<int>("inoutRefType");
        QTest::addColumn<bool>("headerPartner");
        QTest::addColumn<bool>("headerEmployee");

        QTest::newRow("expense, cash out") << "A01" << 0 << 202 << 30000.0 << true << "판매관리비"
                                           << "사무용품비" << 30000.0 << 0.0 << 0 << 0 << false << false;
        QTest::newRow("advance to an employee") << "A03" << 2 << 202 << 500000.0 << true << "임직원단기채권"
                                                << "가불금" << 500000.0 << 0.0 << 1 << 2 << false << true;
        QTest::newRow("income from a partner") << "A02" << 1 << 213 << 200000.0 << true << "영업외수익"
                                               << "임대료수입" << 0.0 << 200000.0 << 0 << 1 << true << false;
        QTest::newRow("payable increase") << "A04" << 1 << 201 << 80000.0 << true << "미지급금"
                                          << "외상 비품" << 0.0 << 80000.0 << 2 << 1 << true << false;
        // A 980,000 line against a note with a face amount of 1,000,000 posts the note's 1,000,000
        // as cr; the next row has no note and posts the line's own 980,000.
        QTest::newRow("note discounted: its face amount")
            << "SYS2002" << 4 << 213 << 980000.0 << true << "받을어음"
            << "받을어음 할인" << 0.0 << 1000000.0 << 1 << 4 << false << false;
        QTest::newRow("note discount, no note chosen")
            << "SYS2002" << 0 << 213 << 980000.0 << true << "받을어음"
            << "받을어음 할인" << 0.0 << 980000.0 << 1 << 4 << false << false;
        // The issued note also has a face amount of 1,000,000, so the dr is that amount rather
        // than the 700,000 of the line.
        QTest::newRow("issued note paid: its face amount")
            << "SYS3001" << 4 << 214 << 700000.0 << true << "지급어음"
            << "지급어음 만기상환" << 1000000.0 << 0.0 << 2 << 4 << false << false;
        QTest::newRow("card item under a note's name posts the total")
            << "A05" << 3 << 213 << 50000.0 << true << "카드채권"
            << "받을어음 할인" << 0.0 << 50000.0 << 1 << 3 << false << false;
        // Without an account item nothing is posted and the inout row's reftype is -1, yet the
        // header still carries the line amount.
        QTest::newRow("no account item") << "" << 0 << 202 << 10000.0 << false << ""
                                         << "" << 0.0 << 0.0 << 0 << -1 << false << false;
    }

    void accountRowPerKind()
    {
        QFETCH(QString, account);
        QFETCH(int, party);
        QFETCH(int, lineType);
        QFETCH(double, lineAmount);
        QFETCH(bool, posts);
        QFETCH(QString, accName);
        QFETCH(QString, description);
        QFETCH(double, dr);
        QFETCH(double, cr);
        QFETCH(int, accType);
        QFETCH(int, inoutRefType);
        QFETCH(bool, headerPartner);
        QFETCH(bool, headerEmployee);

        TVoucher x;
        if (!account.isEmpty())
            x.v.Account = Account(AccountByAlias(account));
        int note = 0;
        // The data tag doubles as the note number, so each row's note is distinct within the
        // shared database.
        const QString number = QString::fromUtf8(QTest::currentDataTag());
        // Only the SYS3001 row needs an issued note; every other note row uses a received one.
        // Both kinds are created with a face amount of 1,000,000.
        if (party == rkNote)
            note = account == QLatin1String("SYS3001") ? IssuedNote(number, 1000000)
                                                       : ReceivedNote(number, 1000000);
        SetParty(x.v, party, note);
        x.Line(lineType, lineAmount);
        x.Save();
        const int id = x.v.Id;
        QVERIFY(id > 0);

        // Every in/out header is checked for transacttype 50 and the line amount; the busipart and
        // incharge columns are filled only for a partner or an employee party.
        QCOMPARE(Value(QStringLiteral("select transacttype from transactlog where pkid=%1").arg(id)).toInt(),
                 50);
        QCOMPARE(Money(QStringLiteral("select amount from transactlog where pkid=%1").arg(id)),
                 C(lineAmount));
        QCOMPARE(Value(QStringLiteral("select busipartid from transactlog where pkid=%1").arg(id)).toInt(),
                 headerPartner ? m_partner : 0);
        QCOMPARE(
            Value(QStringLiteral("select busipartname from transactlog where pkid=%1").arg(id)).toString(),
            headerPartner ? QStringLiteral("가나상사") : QString());
        QCOMPARE(Value(QStringLiteral("select inchargeid from transactlog where pkid=%1").arg(id)).toInt(),
                 headerEmployee ? m_employee : 0);
        QCOMPARE(
            Value(QStringLiteral("select inchargename from transactlog where pkid=%1").arg(id)).toString(),
            headerEmployee ? QStringLiteral("김사원") : QString());
        QCOMPARE(Value(QStringLiteral("select reftype from inout where transactid=%1").arg(id)).toInt(),
                 inoutRefType);
        QCOMPARE(Money(QStringLiteral("select amount from inout where transactid=%1").arg(id)),
                 C(lineAmount));

        // The cash and bank lines post nothing: the only row is the account item's.
        QCOMPARE(Count(QStringLiteral("receivepay2 where transactid=%1").arg(id)), posts ? 1 : 0);
        // The payment row exists whether or not the account item posts.
        QCOMPARE(Count(QStringLiteral("payment where transactid=%1").arg(id)), 1);
        if (!posts)
            return;
        const auto q =
            OpenDataSet(QStringLiteral("select accname, description, dr, cr, acctype, reftype, refid, "
                                       "refalias, refname, transactdate from receivepay2 where "
                                       "transactid=%1")
                            .arg(id));
        QVERIFY(NextRow(*q));
        QCOMPARE(q->value(0).toString(), accName);
        QCOMPARE(q->value(1).toString(), description);
        QCOMPARE(Currency::fromVariant(q->value(2)), C(dr));
        QCOMPARE(Currency::fromVariant(q->value(3)), C(cr));
        QCOMPARE(q->value(4).toInt(), accType);
        // With no party, the posting's reftype falls back to the account item's own RefType (e.g.
        // 0 for A01, as added in initTestCase); otherwise it is the party kind.
        QCOMPARE(q->value(5).toInt(),
                 party == 0 && !account.isEmpty() ? Account(AccountByAlias(account)).RefType : party);
        // The party fields are compared with what SetParty put on the voucher, so a note posting
        // carries the note's id and number.
        QCOMPARE(q->value(6).toInt(), x.v.RefId);
        QCOMPARE(q->value(7).toString(), x.v.RefAlias);
        QCOMPARE(q->value(8).toString(), x.v.RefName);
        QCOMPARE(q->value(9).toString(), QStringLiteral("2024-03-05"));
    }

    // A card receipt posts the card company's rate from its text; a card payment posts the amount owed.
    void cardLines_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("ownRate");
        QTest::addColumn<QString>("accName");
        QTest::addColumn<double>("dr");
        QTest::addColumn<double>("cr");
        QTest::addColumn<int>("accType");
        QTest::newRow("receipt at 3.5") << 231 << "3.5"
                                        << "카드채권" << 100000.0 << 3500.0 << 1;
        QTest::newRow("receipt, fraction cut") << 231 << "2.33"
                                               << "카드채권" << 100000.0 << 2330.0 << 1;
        QTest::newRow("receipt, rate unreadable") << 231 << "x.y"
                                                  << "카드채권" << 100000.0 << 0.0 << 1;
        QTest::newRow("payment") << 232 << "3.5"
                                 << "카드채무" << 0.0 << 100000.0 << 2;
    }

    void cardLines()
    {
        QFETCH(int, type);
        QFETCH(QString, ownRate);
        QFETCH(QString, accName);
        QFETCH(double, dr);
        QFETCH(double, cr);
        QFETCH(int, accType);
        TVoucher x;
        // The account item and partner only give the voucher its header; the query below picks the
        // card line's own posting by its accname.
        x.v.Account = Account(m_income);
        SetParty(x.v, rkBusiPart, 0);
        // refId ties the line to the card, and the text carries the 100,000 base with the rate
        // under test in its last five characters.
        x.Line(type, 100000, m_card, CardText(100000, ownRate));
        x.Save();
        const auto q =
            OpenDataSet(QStringLiteral("select dr, cr, acctype, refid, refalias, refname, description from "
                                       "receivepay2 where transactid=%1 and accname='%2'")
                            .arg(x.v.Id)
                            .arg(accName));
        // For a receipt at 3.5 the posting is dr 100,000 and cr 100,000 × 3.5 / 100 = 3,500; at
        // 2.33 the cr is 2,330, and an unreadable rate gives 0. A payment posts cr 100,000 under a
        // different accname and acctype.
        QVERIFY(NextRow(*q));
        QCOMPARE(Currency::fromVariant(q->value(0)), C(dr));
        QCOMPARE(Currency::fromVariant(q->value(1)), C(cr));
        QCOMPARE(q->value(2).toInt(), accType);
        QCOMPARE(q->value(3).toInt(), m_card);
        QCOMPARE(q->value(4).toString(), QStringLiteral("K1"));
        QCOMPARE(q->value(5).toString(), QStringLiteral("국민카드"));
        // The line's posting names the voucher's related party.
        QCOMPARE(q->value(6).toString(), QStringLiteral("가나상사"));
        // The voucher has exactly one posting of that accname.
        QVERIFY(!NextRow(*q));
    }

    // Discounting a received note marks it discounted; naming another note instead gives the first back
    // to the company; deleting the voucher gives the second back.
    void noteDiscountFollowsTheVoucher()
    {
        const int first = ReceivedNote(QStringLiteral("가12345678"), 1000000);
        const int second = ReceivedNote(QStringLiteral("가87654321"), 500000);
        QCOMPARE(NoteFlags(first), QStringLiteral("1 0 0 0 0 0"));

        TVoucher x;
        x.v.Account = Account(AccountByAlias(QStringLiteral("SYS2002")));
        SetParty(x.v, rkNote, first);
        // The line pays 980,000 into a new bankbook, less than the note's 1,000,000; the posting
        // checked below still carries the face amount.
        x.Line(213, 980000,
               AddBankbook(QStringLiteral("B1"), QStringLiteral("국민은행"), QStringLiteral("1-2")));
        x.Save();
        // The note is no longer owned, and is now expired and discounted.
        QCOMPARE(NoteFlags(first), QStringLiteral("0 0 1 1 0 0"));
        QCOMPARE(Money(QStringLiteral("select cr from receivepay2 where transactid=%1 and refid=%2")
                           .arg(x.v.Id)
                           .arg(first)),
                 C(1000000));

        // x keeps its Id from the first save, so this save is on the same voucher and moves the
        // discount from the first note to the second.
        SetParty(x.v, rkNote, second);
        x.Save();
        QCOMPARE(NoteFlags(first), QStringLiteral("1 0 0 0 0 0"));
        QCOMPARE(NoteFlags(second), QStringLiteral("0 0 1 1 0 0"));

        // Deleting with type 50, the header's transacttype, gives the note the voucher named last
        // back to the company.
        QVERIFY(TdmBLL().DeleteVoucher(x.v.Id, 50));
        QCOMPARE(NoteFlags(second), QStringLiteral("1 0 0 0 0 0"));
    }

    // A card that is the related party and on a payment line keeps both postings.
    void oneRowPerPosting()
    {
        TVoucher x;
        x.v.Account = Account(AccountByAlias(QStringLiteral("SYS1001")));
        SetParty(x.v, rkCard, 0);
        // The two lines total 60,000 + 40,000 = 100,000. The account item's posting, with the card
        // as party, takes that whole amount as cr, and the card line adds its own dr posting of
        // 40,000 described by the card's name. Both rows carry reftype 3 and the card's id, and
        // neither replaces the other.
        x.Line(213, 60000);
        x.Line(231, 40000, m_card, CardText(40000, QStringLiteral("2")));
        x.Save();
        QCOMPARE(Count(QStringLiteral("receivepay2 where transactid=%1 and reftype=3 and refid=%2")
                           .arg(x.v.Id)
                           .arg(m_card)),
                 2);
        QCOMPARE(
            Money(QStringLiteral("select cr from receivepay2 where transactid=%1 and accname='카드채권' and "
                                 "description='카드사로부터 카드매출 결제'")
                      .arg(x.v.Id)),
            C(100000));
        QCOMPARE(
            Money(QStringLiteral("select dr from receivepay2 where transactid=%1 and description='국민카드'")
                      .arg(x.v.Id)),
            C(40000));
    }

    // The amount is every line's amount whatever its type; texts are stored as typed.
    void totalAndTexts()
    {
        // The alias, name and memo hold single quotes and words between colons; each must come
        // back exactly as typed in the header, the inout row and the postings.
        const int partner = AddPartner(QStringLiteral("Q'1"), QStringLiteral("O'Neil ':remark:'"));
        TVoucher x;
        x.v.Account = Account(m_income);
        x.v.RefId = partner;
        x.v.RefAlias = QStringLiteral("Q'1");
        x.v.RefName = QStringLiteral("O'Neil ':remark:'");
        x.v.Remark = QStringLiteral("it's ':busipartid:' 메모");
        x.Line(201, 10000);
        // The two lines have different types, yet the header amount is 10,000 + 5,000 = 15,000.
        x.Line(231, 5000, m_card, CardText(5000, QStringLiteral("0")));
        x.Save();
        QCOMPARE(Money(QStringLiteral("select amount from transactlog where pkid=%1").arg(x.v.Id)), C(15000));
        QCOMPARE(Value(QStringLiteral("select remark from transactlog where pkid=%1").arg(x.v.Id)).toString(),
                 x.v.Remark);
        QCOMPARE(Value(QStringLiteral("select busipartname from transactlog where pkid=%1").arg(x.v.Id))
                     .toString(),
                 x.v.RefName);
        QCOMPARE(
            Value(QStringLiteral("select refname from inout where transactid=%1").arg(x.v.Id)).toString(),
            x.v.RefName);
        QCOMPARE(Value(QStringLiteral("select refalias from receivepay2 where transactid=%1 and reftype=1")
                           .arg(x.v.Id))
                     .toString(),
                 x.v.RefAlias);
        // The card line's posting is described by the voucher's party name, as in cardLines.
        QCOMPARE(Value(QStringLiteral("select description from receivepay2 where transactid=%1 and reftype=3")
                           .arg(x.v.Id))
                     .toString(),
                 x.v.RefName);
        // Listed in the day's vouchers under the account item's name.
        const auto q = OpenDataSet(BuildVoucherListStatement(QDate(2024, 3, 5), 0));
        bool listed = false;
        while (NextRow(*q))
            listed |= q->value(0).toInt() == x.v.Id &&
                      q->value(QStringLiteral("trstypename")).toString() == QStringLiteral("임대료수입");
        QVERIFY(listed);
    }

    // Saved again unchanged, the header and the in/out row are not rewritten; the postings and the
    // payment dates are. A changed memo rewrites the header only.
    void unchangedSaveRewritesNoHeader()
    {
        TVoucher x;
        x.v.Account = Account(m_expense);
        x.Line(202, 30000);
        x.Save();
        const int id = x.v.Id;
        // Loading gives the lines their stored keys, as a window that reopens the voucher would
        // have them.
        x.p.Load(id);
        // The triggers log each update of transactlog or inout into this table, so any rewrite of
        // either one is counted.
        ExecQuery(QStringLiteral("create table written (name text)"));
        ExecQuery(
            QStringLiteral("create trigger written_tl after update on transactlog begin insert into written "
                           "values ('transactlog'); end"));
        ExecQuery(QStringLiteral("create trigger written_io after update on inout begin insert into written "
                                 "values ('inout'); end"));
        // The moved payment date shows whether the save rewrites payment rows: it must come back
        // as the voucher date 2024-03-05. The stamp is read only after this update.
        ExecQuery(QStringLiteral("update payment set transactdate='1999-01-01' where transactid=%1").arg(id));
        x.v.Stamp = StoredVoucherStamp(id); // as a window that loads the voucher now
        // A posting written again gets a higher pkid, which shows it was replaced rather than left
        // alone.
        const int postingBefore =
            Value(QStringLiteral("select pkid from receivepay2 where transactid=%1").arg(id)).toInt();

        x.Save();
        QCOMPARE(Count(QStringLiteral("written")), 0);
        QVERIFY(Value(QStringLiteral("select pkid from receivepay2 where transactid=%1").arg(id)).toInt() >
                postingBefore);
        // The old posting is gone, not kept beside the new one.
        QCOMPARE(Count(QStringLiteral("receivepay2 where transactid=%1").arg(id)), 1);
        QCOMPARE(
            Value(QStringLiteral("select transactdate from payment where transactid=%1").arg(id)).toString(),
            QStringLiteral("2024-03-05"));

        x.v.Remark = QStringLiteral("다른 메모");
        x.Save();
        // A memo edit changes only the header row, as changeTests also expects.
        QCOMPARE(Count(QStringLiteral("written where name='transactlog'")), 1);
        QCOMPARE(Count(QStringLiteral("written where name='inout'")), 0);
        // The log table and both triggers are removed, so the saves of later tests are not logged.
        ExecQuery(QStringLiteral("drop table written"));
        ExecQuery(QStringLiteral("drop trigger written_tl"));
        ExecQuery(QStringLiteral("drop trigger written_io"));
    }

    // A partner item changed to one without a related party: the header no longer names the partner,
    // though date, memo and amount stayed.
    void headerFollowsTheKind()
    {
        TVoucher x;
        x.v.Account = Account(m_income);
        SetParty(x.v, rkBusiPart, 0);
        x.Line(201, 20000);
        x.Save();
        QCOMPARE(
            Value(QStringLiteral("select busipartid from transactlog where pkid=%1").arg(x.v.Id)).toInt(),
            m_partner);
        // The lines get their stored keys before the voucher is switched to an expense item with
        // no party.
        x.p.Load(x.v.Id);
        x.v.Account = Account(m_expense);
        x.v.ClearRef();
        x.Save();
        QCOMPARE(
            Value(QStringLiteral("select busipartid from transactlog where pkid=%1").arg(x.v.Id)).toInt(), 0);
        QCOMPARE(Value(QStringLiteral("select busipartname from transactlog where pkid=%1").arg(x.v.Id))
                     .toString(),
                 QString());
        QCOMPARE(
            Value(QStringLiteral("select inoutaccountid from inout where transactid=%1").arg(x.v.Id)).toInt(),
            m_expense);
    }

    // A failing statement writes nothing, and leaves the voucher and its lines as they were.
    void failureLeavesNothingBehind()
    {
        const int vouchersBefore = Count(QStringLiteral("transactlog"));
        const int notesBefore = Count(QStringLiteral("[note]"));
        TVoucher x;
        x.v.Account = Account(m_income);
        SetParty(x.v, rkBusiPart, 0);
        x.Line(201, 10000);
        // NewNoteId hands out a temporary id, and StoreNote keeps the note pending in the lines;
        // the failed save must not leave that note in [note].
        const TPaymentRow noteLine = x.Line(221, 50000, x.p.NewNoteId());
        TNoteRecord note;
        note.PKId = noteLine.RefId;
        note.NoteNumber = QStringLiteral("새어음1");
        note.Amount = Currency(50000);
        x.p.StoreNote(note);
        // The trigger aborts any insert into inout, so the save throws EDatabaseError; the counts
        // below show that nothing it wrote stayed.
        ExecQuery(QStringLiteral("create trigger refuse_inout before insert on inout begin select "
                                 "raise(abort, 'inout refused'); end"));
        bool thrown = false;
        try {
            x.Save();
        } catch (const EDatabaseError &) {
            thrown = true;
        }
        ExecQuery(QStringLiteral("drop trigger refuse_inout"));
        QVERIFY(thrown);
        // The Id is back at 0, and the lines keep their temporary keys and the link to the pending
        // note, so the same TVoucher can be saved again once the trigger is gone.
        QCOMPARE(x.v.Id, 0);
        QCOMPARE(Count(QStringLiteral("transactlog")), vouchersBefore);
        QCOMPARE(Count(QStringLiteral("[note]")), notesBefore);
        // No payment row was left pointing at voucher 0.
        QCOMPARE(Count(QStringLiteral("payment where transactid=0")), 0);
        QCOMPARE(x.p.Count(), 2);
        QVERIFY(x.p.Rows()[0].PKId <= 0 && x.p.Rows()[1].PKId <= 0);
        QCOMPARE(x.p.Rows()[1].RefId, note.PKId);

        // Saved once, a failing second save keeps the stored voucher whole.
        x.Save();
        const int id = x.v.Id;
        x.p.Load(id);
        // There are two postings before the failing save; the trigger below refuses any new
        // posting.
        const int postings = Count(QStringLiteral("receivepay2 where transactid=%1").arg(id));
        QCOMPARE(postings, 2);
        x.v.Remark = QStringLiteral("바뀐 메모");
        ExecQuery(QStringLiteral("create trigger refuse_ledger before insert on receivepay2 begin select "
                                 "raise(abort, 'ledger refused'); end"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, x.Save());
        ExecQuery(QStringLiteral("drop trigger refuse_ledger"));
        // The stored memo is still the one from the first save, while the in-memory voucher keeps
        // the edit for another try.
        QCOMPARE(Value(QStringLiteral("select remark from transactlog where pkid=%1").arg(id)).toString(),
                 QStringLiteral("메모"));
        QCOMPARE(Count(QStringLiteral("receivepay2 where transactid=%1").arg(id)), postings);
        QCOMPARE(x.v.Remark, QStringLiteral("바뀐 메모"));
    }

    // A voucher deleted elsewhere is not written again under a new number.
    void deletedVoucherIsRefused()
    {
        TVoucher x;
        x.v.Account = Account(m_expense);
        x.Line(202, 1000);
        x.Save();
        x.p.Load(x.v.Id);
        // The voucher is deleted while x still holds its Id and its loaded lines.
        QVERIFY(TdmBLL().DeleteVoucher(x.v.Id, 50));
        const int vouchers = Count(QStringLiteral("transactlog"));
        // The save throws instead of inserting a new header, so transactlog keeps its count.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, x.Save());
        QCOMPARE(Count(QStringLiteral("transactlog")), vouchers);
    }

    // Two windows load one voucher; the second's save after the first's is refused and writes nothing.
    void aSaveOverChangesMadeSinceTheLoadIsRefused()
    {
        TVoucher x;
        x.v.Account = Account(m_expense);
        x.Line(202, 1000);
        x.Save();
        TVoucher first;
        TVoucher second;
        // Both windows load the same stored state.
        QVERIFY(LoadInOutVoucher(x.v.Id, first.v));
        QVERIFY(LoadInOutVoucher(x.v.Id, second.v));
        first.p.Load(x.v.Id);
        second.p.Load(x.v.Id);
        first.v.Remark = QStringLiteral("첫 창");
        first.Save();
        second.Line(202, 500);
        // The first window changed the voucher after the second one loaded it, so the second
        // window's save throws EVoucherChanged and its added line is not written.
        QVERIFY_THROWS_EXCEPTION(EVoucherChanged, second.Save());
        QCOMPARE(Count(QStringLiteral("payment where transactid=%1").arg(x.v.Id)), 1);
        QCOMPARE(Value(QStringLiteral("select remark from transactlog where pkid=%1").arg(x.v.Id)).toString(),
                 QStringLiteral("첫 창"));
        // The first window saves again without reloading, and the payment count rises to 2, so its
        // own earlier save kept it current.
        first.Line(202, 300);
        first.Save();
        QCOMPARE(Count(QStringLiteral("payment where transactid=%1").arg(x.v.Id)), 2);
    }

    // Read back: the account item, and the party by its current master row.
    void loadReadsCurrentNames()
    {
        TVoucher x;
        x.v.Account = Account(m_advance);
        SetParty(x.v, rkEmployee, 0);
        x.v.Remark = QStringLiteral("가불");
        x.Line(202, 300000);
        x.Save();
        // The lines' total, which the change tests compare with the stored amount.
        const Currency total = InOutTotal(x.p);

        TInOutVoucher loaded;
        QVERIFY(LoadInOutVoucher(x.v.Id, loaded));
        QCOMPARE(loaded.Date, QDate(2024, 3, 5));
        QCOMPARE(loaded.Remark, QStringLiteral("가불"));
        QCOMPARE(loaded.Account.Name, QStringLiteral("가불금"));
        QCOMPARE(loaded.RefKind(), int(rkEmployee));
        QCOMPARE(loaded.RefId, m_employee);
        QCOMPARE(loaded.RefAlias, QStringLiteral("E01"));
        QCOMPARE(loaded.RefName, QStringLiteral("김사원"));
        // The direction follows the account item: m_advance, added with inout type 1, reads as an
        // expense.
        QCOMPARE(InOutDirectionOf(loaded.Account), int(idExpense));
        const TInOutStored stored = ReadInOutStored(x.v.Id);
        // Right after loading, neither the header nor the inout row differs from what is stored.
        QVERIFY(!IsHeaderChanged(loaded, total, stored));
        QVERIFY(!IsInOutLineChanged(loaded, total, stored));

        // Renaming the employee in the master table shows that loading reads the party's current
        // name, and that the inout row's stored name then counts as changed.
        ExecQuery(QStringLiteral("update employee set fullname='김대리' where pkid=%1").arg(m_employee));
        QVERIFY(LoadInOutVoucher(x.v.Id, loaded));
        QCOMPARE(loaded.RefName, QStringLiteral("김대리"));
        QVERIFY(IsInOutLineChanged(loaded, total, stored));
        // Restores the shared master row for the tests that follow.
        ExecQuery(QStringLiteral("update employee set fullname='김사원' where pkid=%1").arg(m_employee));

        TInOutVoucher none;
        // Loading a voucher that does not exist returns false.
        QVERIFY(!LoadInOutVoucher(987654, none));
    }

    // What each change of the window counts as.
    void changeTests_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("line");
        // The memo touches only the header and the account item only the inout row; the date, the
        // total and the party touch both.
        QTest::newRow("nothing") << "" << false << false;
        QTest::newRow("date") << "date" << true << true;
        QTest::newRow("memo") << "memo" << true << false;
        QTest::newRow("total") << "total" << true << true;
        QTest::newRow("account item") << "account" << false << true;
        QTest::newRow("related party") << "party" << true << true;
    }

    void changeTests()
    {
        QFETCH(QString, change);
        QFETCH(bool, header);
        QFETCH(bool, line);
        // One stored voucher for every row.
        if (m_changeId == 0) {
            TVoucher x;
            x.v.Account = Account(m_income);
            SetParty(x.v, rkBusiPart, 0);
            x.Line(201, 45000);
            x.Save();
            m_changeId = x.v.Id;
            m_changeTotal = InOutTotal(x.p);
            QVERIFY(LoadInOutVoucher(m_changeId, m_changeVoucher));
        }
        const int id = m_changeId;
        // Working copies, so a change made for one row does not reach the next.
        TInOutVoucher v = m_changeVoucher;
        Currency t = m_changeTotal;
        if (change == QLatin1String("date"))
            v.Date = v.Date.addDays(1);
        else if (change == QLatin1String("memo"))
            v.Remark += QLatin1Char('!');
        else if (change == QLatin1String("total"))
            t += C(1);
        else if (change == QLatin1String("account"))
            v.Account = Account(m_payable);
        else if (change == QLatin1String("party"))
            v.RefId = AddPartner(QStringLiteral("C%1").arg(id), QStringLiteral("다른상사"));
        const TInOutStored stored = ReadInOutStored(id);
        QCOMPARE(IsHeaderChanged(v, t, stored), header);
        QCOMPARE(IsInOutLineChanged(v, t, stored), line);
        // An empty TInOutStored, as for a voucher with no stored rows, counts as changed for both
        // the header and the line, whatever the edit.
        QVERIFY(IsHeaderChanged(v, t, TInOutStored()));
        QVERIFY(IsInOutLineChanged(v, t, TInOutStored()));
    }
};

QB_TEST_MAIN(TestInOutVoucherSave)
#include "tst_inoutvouchersave.moc"
