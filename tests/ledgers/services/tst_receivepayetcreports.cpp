/*
 * Checks the receive/pay-etc ledger reports, which are the per-account detail with running
 * balances, the per-account-and-party summary, and the opening-balance lookup. For each test, init
 * builds a fresh TTestCompany, and MakeBooks seeds it two ways: in/out vouchers saved through
 * SaveInOutVoucher, and rows inserted straight into receivepay2. The reports fill a TReportTable.
 * Cell and Rows flatten that table into pipe-joined strings so a whole report can be compared with
 * a single QCOMPARE. Every date is checked against the March 2024 period, or against an earlier
 * month with no postings.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "ledgers/services/CardDetail.h"
#include "ledgers/services/ReceivePayEtcReports.h"
#include "services/BLL.h"
#include "services/Options.h"
#include "vouchers/services/InOutVoucher.h"
#include "vouchers/services/InOutVoucherSave.h"

#include <memory>

using namespace Fixture;

namespace {

// Binds each value through a named placeholder instead of splicing it into the SQL text. The value
// ExecInsert returns is narrowed to int, and MakeBooks passes it to Save as the account id.
int AddAccount(const QString &alias, const QString &group, const QString &name, int inoutType, int acct,
               int refType)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into inoutaccount (alias, groupname, name, inouttype, acct, reftype) "
                              "values (:alias:, :group:, :name:, :type:, :acct:, :ref:)"));
    st.SetString(QStringLiteral(":alias:"), alias);
    st.SetString(QStringLiteral(":group:"), group);
    st.SetString(QStringLiteral(":name:"), name);
    st.SetInt64(QStringLiteral(":type:"), inoutType);
    st.SetInt64(QStringLiteral(":acct:"), acct);
    st.SetInt64(QStringLiteral(":ref:"), refType);
    return int(ExecInsert(st.GetText()));
}

// An in/out voucher in cash for a related party, saved as the voucher window saves it.
void Save(const QString &date, int accountId, double amount, int refId, const QString &refAlias,
          const QString &refName)
{
    // Builds the voucher with a single cash payment line, as the voucher window would, so the
    // report reads whatever SaveInOutVoucher writes.
    TInOutVoucher v;
    v.Date = QDate::fromString(date, Qt::ISODate);
    v.Account.PKId = accountId;
    // Must run after PKId is set, because the InoutType read below comes from the loaded account.
    TdmBLL().LoadInOutAccount(v.Account);
    v.RefId = refId;
    v.RefAlias = refAlias;
    v.RefName = refName;
    TPaymentLines p(TPaymentWindow::InOut);
    TPaymentRow row = p.NewRow(0, v.Date, 0);
    // The loan account (inouttype 1) gets 202; the repayment and payable accounts (inouttype 0)
    // get 201.
    row.TransactType = v.Account.InoutType == 1 ? 202 : 201;
    row.Amount = Currency::fromDouble(amount);
    p.Append(row);
    SaveInOutVoucher(v, p);
}

// Writes receivepay2 directly, with no voucher. MakeBooks uses transactid -1 for the employee
// opening posting and 0 for the card postings. detailRows shows the -1 row with the remark
// "(초기이월)".
void Posting(int transactId, const QString &date, const QString &acc, int refType, int refId,
             const QString &alias, const QString &name, double dr, double cr, int accType)
{
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("insert into receivepay2 (transactid, transactdate, accname, reftype, refid, "
                       "refalias, refname, dr, cr, acctype) values (:t:, :d:, :acc:, :rt:, :ri:, :ra:, "
                       ":rn:, :dr:, :cr:, :at:)"));
    st.SetInt64(QStringLiteral(":t:"), transactId);
    st.SetString(QStringLiteral(":d:"), date);
    st.SetString(QStringLiteral(":acc:"), acc);
    st.SetInt64(QStringLiteral(":rt:"), refType);
    st.SetInt64(QStringLiteral(":ri:"), refId);
    st.SetString(QStringLiteral(":ra:"), alias);
    st.SetString(QStringLiteral(":rn:"), name);
    st.SetFloat(QStringLiteral(":dr:"), dr);
    st.SetFloat(QStringLiteral(":cr:"), cr);
    st.SetInt64(QStringLiteral(":at:"), accType);
    ExecInsert(st.GetText());
}

struct TBooks
{
    // Party ids returned by the fixtures, kept so tests can build party ranges and delete a party.
    int Kim = 0, Park = 0, Partner = 0, Card = 0;
};

// An employee loan with a repayment (and one before the period), a second employee's loan with an
// opening posting, a payable to a partner, and card receivables before and in the period.
TBooks MakeBooks()
{
    // The worked balances for March are as follows. 단기대여금 opens at 100000 from Kim's February
    // loan, then runs +5000 (Park's opening posting, dated the period's first day, so it counts
    // inside the period), +50000, -40000. 미지급금 has only the -20000 on the 10th. 카드채권 opens at 9000
    // from February and adds 3000.
    TBooks b;
    b.Kim = AddEmployee(QStringLiteral("E1"), QStringLiteral("김영수"));
    b.Park = AddEmployee(QStringLiteral("E2"), QStringLiteral("박민지"));
    b.Partner = AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
    b.Card = AddCreditCard(QStringLiteral("K1"), QStringLiteral("카드A"));
    const int loan =
        AddAccount(QStringLiteral("L1"), QStringLiteral("단기대여금"), QStringLiteral("사원대여"), 1, 1, 2);
    const int repay =
        AddAccount(QStringLiteral("L2"), QStringLiteral("단기대여금"), QStringLiteral("대여금회수"), 0, 2, 2);
    const int owe =
        AddAccount(QStringLiteral("M1"), QStringLiteral("미지급금"), QStringLiteral("미지급발생"), 0, 3, 1);
    Save(QStringLiteral("2024-02-15"), loan, 100000, b.Kim, QStringLiteral("E1"), QStringLiteral("김영수"));
    Save(QStringLiteral("2024-03-06"), loan, 50000, b.Park, QStringLiteral("E2"), QStringLiteral("박민지"));
    Save(QStringLiteral("2024-03-20"), repay, 40000, b.Kim, QStringLiteral("E1"), QStringLiteral("김영수"));
    Save(QStringLiteral("2024-03-10"), owe, 20000, b.Partner, QStringLiteral("P1"),
         QStringLiteral("가나상사"));
    Posting(-1, QStringLiteral("2024-03-01"), QStringLiteral("단기대여금"), 2, b.Park, QStringLiteral("E2"),
            QStringLiteral("박민지"), 5000, 0, 1);
    Posting(0, QStringLiteral("2024-02-01"), QStringLiteral("카드채권"), 3, b.Card, QStringLiteral("K1"),
            QStringLiteral("카드A"), 9000, 0, 1);
    Posting(0, QStringLiteral("2024-03-03"), QStringLiteral("카드채권"), 3, b.Card, QStringLiteral("K1"),
            QStringLiteral("카드A"), 3000, 0, 1);
    return b;
}

// Period used by most tests: 2024-03-01 through 2024-03-31.
TReportConditions March()
{
    TReportConditions conditions;
    conditions.DateFrom = QDate(2024, 3, 1);
    conditions.DateTo = QDate(2024, 3, 31);
    return conditions;
}

// A null cell gives an empty string. A numeric cell is cast to qint64, which drops the fraction
// (1462.99 reads "1462"), so the expected strings carry whole numbers only.
QString Cell(const TReportTable &table, int row, const char *field)
{
    const int f = table.FieldIndex(QLatin1String(field));
    if (table.IsNull(row, f))
        return QString();
    if (table.IsNumeric(f))
        return QString::number(qint64(table.Figure(row, f).toDouble()));
    return table.Text(row, f);
}

QStringList Rows(const TReportTable &table, const QList<const char *> &fields)
{
    // TableRows joins the listed fields of every row with '|', as the expected string lists show.
    return TableRows(table, fields, &Cell);
}

// Field order fixes the column order of every expected string in detailRows.
const QList<const char *> DetailFields = {"TransactDate", "accname", "name", "RefName",
                                          "dr",           "cr",      "bal",  "remark"};

TReceivePayEtcRef Ref(int type, int id, const QString &alias, const QString &name)
{
    TReceivePayEtcRef ref;
    ref.RefType = type;
    ref.RefId = id;
    ref.RefAlias = alias;
    ref.RefName = name;
    return ref;
}

} // namespace

class TestReceivePayEtcReports : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TTestCompany> m_company;

private slots:
    void init()
    {
        // QtTest runs init before each test function. Amount precision is reset to zero digits
        // before the company is built, so each test starts from the same option.
        AmountFPDigit = 0;
        m_company = std::make_unique<TTestCompany>();
    }
    // Dropping the company after each test keeps the books of one test out of the next.
    void cleanup() { m_company.reset(); }

    // Each account opens with its balance before the period; every balance is its own account's.
    void detailRows()
    {
        // The grand-total row (누계) sums all three accounts: dr 0+55000+3000 = 58000, cr
        // 20000+40000+0 = 60000, bal -2000. Each (합계) row's bal is the period's dr minus cr, not
        // the closing running balance. For example, 단기대여금 shows 15000, while its running balance
        // ends at 115000.
        MakeBooks();
        TReportTable table;
        FillReceivePayEtc(table, March(), {}, true, true);
        QCOMPARE(Rows(table, DetailFields),
                 (QStringList{"2024-03-01|미지급금||(전일이월)|||0|",
                              "2024-03-10|미지급금|미지급발생|가나상사|0|20000|-20000|",
                              "|||(합계)|0|20000|-20000|", "2024-03-01|단기대여금||(전일이월)|||100000|",
                              "2024-03-01|단기대여금||박민지|5000|0|105000|(초기이월)",
                              "2024-03-06|단기대여금|사원대여|박민지|50000|0|155000|",
                              "2024-03-20|단기대여금|대여금회수|김영수|0|40000|115000|",
                              "|||(합계)|55000|40000|15000|",
                              // A card receivable carried into the period opens the account too.
                              "2024-03-01|카드채권||(전일이월)|||9000|",
                              "2024-03-03|카드채권||카드A|3000|0|12000|", "|||(합계)|3000|0|3000|",
                              "|||(누계)|58000|60000|-2000|"}));
        // The carried-forward row has no transaction id. Row 4 is Park's receivepay2 posting,
        // whose -1 comes through unchanged.
        QVERIFY(Cell(table, 0, "TransactId").isEmpty());
        QCOMPARE(Cell(table, 4, "TransactId"), QStringLiteral("-1"));
    }

    void switchesOff()
    {
        MakeBooks();
        TReportTable table;
        // With both switches false, the (합계) and (누계) rows disappear. The eight remaining rows
        // keep the same running balances as in detailRows.
        FillReceivePayEtc(table, March(), {}, false, false);
        QCOMPARE(Rows(table, {"RefName", "bal"}),
                 (QStringList{"(전일이월)|0", "가나상사|-20000", "(전일이월)|100000", "박민지|105000",
                              "박민지|155000", "김영수|115000", "(전일이월)|9000", "카드A|12000"}));
    }

    void openingBalance_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<qint64>("balance");
        // Kim's 100000 loan on Feb 15 is the only posting before March 1 in 단기대여금, so the
        // unfiltered figure and the E1 figure are both 100000.
        QTest::newRow("every party") << "단기대여금"
                                     << ""
                                     << "" << qint64(100000);
        QTest::newRow("the borrower") << "단기대여금"
                                      << "E1"
                                      << "E1" << qint64(100000);
        // All of Park's postings fall on or after March 1, including the one dated March 1 itself,
        // so nothing carries forward for E2.
        QTest::newRow("another employee") << "단기대여금"
                                          << "E2"
                                          << "E2" << qint64(0);
        QTest::newRow("card account") << "카드채권"
                                      << ""
                                      << "" << qint64(9000);
        // No account has this name, so the balance is 0. The quote is taken as part of the value
        // and the lookup still runs.
        QTest::newRow("a quote in the name") << "단기'대여금"
                                             << ""
                                             << "" << qint64(0);
    }

    void openingBalance()
    {
        QFETCH(QString, account);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(qint64, balance);
        const TBooks b = MakeBooks();
        TReceivePayEtcConditions etc;
        // An empty code leaves the range end at its default. Party type 2 is the ref type the loan
        // accounts were created with. Any code other than "E1" resolves to Park.
        if (!from.isEmpty())
            etc.RefFrom = Ref(2, from == QLatin1String("E1") ? b.Kim : b.Park, from, QString());
        if (!to.isEmpty())
            etc.RefTo = Ref(2, to == QLatin1String("E1") ? b.Kim : b.Park, to, QString());
        QCOMPARE(AccountOpeningBalance(account, QDate(2024, 3, 1), etc), Currency(balance));
    }

    // The party range compares the party's current kind, code and name; a deleted party drops out.
    void partyRange()
    {
        const TBooks b = MakeBooks();
        TReceivePayEtcConditions etc;
        etc.RefFrom = Ref(2, b.Park, QStringLiteral("E2"), QStringLiteral("박민지"));
        etc.RefTo = etc.RefFrom;
        TReportTable table;
        FillReceivePayEtc(table, March(), etc, true, true);
        // Limited to Park, the loan account opens at 0 and runs 5000, then 55000. The only other
        // account shown is 미지급금, and only its opening row of 0 appears.
        QCOMPARE(Rows(table, {"RefName", "bal"}), (QStringList{"(전일이월)|0", "박민지|5000", "박민지|55000",
                                                               "(합계)|55000", "(누계)|55000"}));
        // After the employee row is deleted, the party range no longer matches any posting, and
        // the report comes back empty.
        ExecQuery(QStringLiteral("delete from employee where pkid=%1").arg(b.Park));
        FillReceivePayEtc(table, March(), etc, true, true);
        QCOMPARE(table.RowCount(), 0);
        FillReceivePayEtc(table, March(), {}, false, false);
        // Unfiltered, Park's postings remain at rows 3 and 4 with an empty RefName, so the name
        // comes from the current party row.
        QCOMPARE(Rows(table, {"RefName", "dr"}).mid(3, 2), (QStringList{"|5000", "|50000"}));
    }

    void accountRange()
    {
        MakeBooks();
        TReceivePayEtcConditions etc;
        etc.AccFrom = QStringLiteral("단기대여금");
        etc.AccTo = QStringLiteral("미지급금");
        TReportTable table;
        // The range 단기대여금 through 미지급금 keeps 2 rows of 미지급금 and 4 of 단기대여금, for 6 in all, and
        // drops the 2 card rows.
        FillReceivePayEtc(table, March(), etc, false, false);
        QCOMPARE(table.RowCount(), 6);
        etc.AccFrom = QStringLiteral("O'Neil");
        etc.AccTo = QString();
        // A start code containing a quote, with an empty end, returns all 8 rows, so the empty
        // AccTo sets no upper bound.
        FillReceivePayEtc(table, March(), etc, false, false);
        QCOMPARE(table.RowCount(), 8);
    }

    // Period figures per account and party; each account's balance runs on its own rows only, also when
    // its total rows are hidden.
    void summaryRows()
    {
        MakeBooks();
        TReportTable table;
        FillReceivePayEtcSummary(table, March(), {}, true, true);
        const QList<const char *> fields = {"accname", "RefName", "dr", "cr", "bal"};
        // Kim shows -40000 because only the March repayment falls in the period; the February loan
        // stays out. Park shows 5000 + 50000 = 55000.
        QCOMPARE(Rows(table, fields),
                 (QStringList{"단기대여금|김영수|0|40000|-40000", "단기대여금|박민지|55000|0|15000",
                              "|(합계)|55000|40000|15000", "미지급금|가나상사|0|20000|-20000",
                              "|(합계)|0|20000|-20000", "카드채권|카드A|3000|0|3000", "|(합계)|3000|0|3000",
                              "|(누계)|58000|60000|-2000"}));
        // With the first switch false and the second true, the per-account (합계) rows disappear and
        // the (누계) row stays.
        FillReceivePayEtcSummary(table, March(), {}, false, true);
        QCOMPARE(Rows(table, fields),
                 (QStringList{"단기대여금|김영수|0|40000|-40000", "단기대여금|박민지|55000|0|15000",
                              "미지급금|가나상사|0|20000|-20000", "카드채권|카드A|3000|0|3000",
                              "|(누계)|58000|60000|-2000"}));
    }

    // The card account's running balance here and the card report's unsettled balance are one figure,
    // fractions of the fees included: 1,500.50 - 37.51 before March, then 2,000 - 50.25 and a settlement
    // of 1,000.
    void cardBalanceAgreesWithTheCardReport()
    {
        const int card = AddCreditCard(QStringLiteral("K9"), QStringLiteral("카드Z"));
        // Every posting goes to one card party in the card-receivable account as a direct
        // receivepay2 row.
        const auto post = [card](const QString &date, double dr, double cr) {
            Posting(0, date, QStringLiteral("카드채권"), 3, card, QStringLiteral("K9"),
                    QStringLiteral("카드Z"), dr, cr, 1);
        };
        post(QStringLiteral("2024-02-10"), 1500.50, 37.51);
        post(QStringLiteral("2024-03-04"), 2000, 50.25);
        post(QStringLiteral("2024-03-20"), 0, 1000);
        TReportTable etc;
        FillReceivePayEtc(etc, March(), {}, false, false);
        // Opening 1500.50 - 37.51 = 1462.99, then + 2000 - 50.25 = 3412.74, then - 1000 = 2412.74.
        // Cell truncates these to the whole numbers shown.
        QCOMPARE(Rows(etc, {"RefName", "bal"}), (QStringList{"(전일이월)|1462", "카드Z|3412", "카드Z|2412"}));
        const int bal = etc.FieldIndex(QStringLiteral("bal"));
        // Figure keeps the cents even though AmountFPDigit is 0, so the exact amounts are checked
        // here.
        QCOMPARE(etc.Figure(0, bal), Currency::fromDouble(1462.99));
        QCOMPARE(etc.Figure(2, bal), Currency::fromDouble(2412.74));
        TCardRange range;
        TReportTable cards;
        FillCardDetail(cards, March(), range, false, false);
        // The last row of the card detail carries the same unsettled balance, 2412.74, for the
        // same period.
        QCOMPARE(cards.Figure(cards.RowCount() - 1, cards.FieldIndex(QStringLiteral("bal"))),
                 Currency::fromDouble(2412.74));
    }

    void emptyPeriod()
    {
        MakeBooks();
        TReportConditions conditions;
        conditions.DateFrom = QDate(2023, 1, 1);
        conditions.DateTo = QDate(2023, 1, 31);
        TReportTable table;
        // January 2023 comes before every posting, so no account has an opening balance or a row.
        // Even with both switches on, neither report emits total rows.
        FillReceivePayEtc(table, conditions, {}, true, true);
        QCOMPARE(table.RowCount(), 0);
        FillReceivePayEtcSummary(table, conditions, {}, true, true);
        QCOMPARE(table.RowCount(), 0);
    }
};

QB_TEST_MAIN(TestReceivePayEtcReports)
#include "tst_receivepayetcreports.moc"
