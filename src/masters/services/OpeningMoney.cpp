/*
 * Reads and writes the opening bank balances and the opening cash balance, all kept as payment
 * rows with transactid -1. There is one transacttype 211 row per bankbook, its refid being the
 * bankbook's pkid, and the transacttype 201 row holds the cash. CreateMissingOpeningBankRows gives
 * every account its zero row before ReadOpeningBankRows lists them. Each save checks the date,
 * rounds the amount and runs the save checks. It then writes inside a write transaction and reads
 * the row back, so the caller gets the stored values.
 */
#include "masters/services/OpeningMoney.h"

#include "data/Dbacc.h"
#include "masters/services/OpeningBalances.h"
#include "services/SaveChecks.h"
#include "services/WriteTransaction.h"

#include <QSqlQuery>

namespace {

// The left join keeps a row whose bankbook is gone, with empty alias, bank name and account
// number.
const QString BankColumns =
    QStringLiteral("select a.pkid, a.refid, b.alias, b.bankname, b.accountnumber, a.transactdate, a.amount "
                   "from payment a left join bankbook b on b.pkid = a.refid "
                   "where a.transactid = -1 and a.transacttype = 211");

// The column positions must follow the order of BankColumns' select list.
TOpeningBankRow ReadRow(const QSqlQuery &q)
{
    TOpeningBankRow row;
    row.PKId = q.value(0).toLongLong();
    row.BankbookId = q.value(1).toInt();
    row.Alias = q.value(2).toString();
    row.BankName = q.value(3).toString();
    row.AccountNumber = q.value(4).toString();
    row.TransactDate = q.value(5).toString();
    row.Amount = Currency::fromVariant(q.value(6));
    return row;
}

TOpeningBankRow ReadOne(qint64 pkid)
{
    // The pkid filter is appended to BankColumns' where clause; no row means it was deleted
    // meanwhile.
    const auto q = OpenDataSet(SqlWithId(BankColumns + QStringLiteral(" and a.pkid = :id:"), pkid));
    if (!NextRow(*q))
        throw EDatabaseError(QStringLiteral("이월 자료를 찾을 수 없습니다. 최신자료로 갱신하세요."));
    return ReadRow(*q);
}

} // namespace

int CreateMissingOpeningBankRows(const QDate &today)
{
    const QString missing = QStringLiteral("from bankbook b where not exists (select 1 from payment p where "
                                           "p.transactid=-1 and p.transacttype=211 and p.refid=b.pkid)");
    return InsertMissingOpeningRows(
        QStringLiteral("insert into payment (transactid, transactdate, transacttype, busipartid, amount, "
                       "refid, refid2, opposite) select -1, :today:, 211, 0, 0, b.pkid, 0, '' "),
        missing, today);
}

QList<TOpeningBankRow> ReadOpeningBankRows()
{
    QList<TOpeningBankRow> rows;
    const auto q = OpenDataSet(BankColumns + QStringLiteral(" order by a.pkid"));
    while (NextRow(*q))
        rows.append(ReadRow(*q));
    return rows;
}

TOpeningBankRow PostOpeningBankRow(qint64 pkid, const QString &date, Currency amount)
{
    const QString ymd = CheckOpeningDate(date);
    // Read before anything is written: this fails early for a vanished row and supplies the
    // BankbookId the account check needs.
    const TOpeningBankRow before = ReadOne(pkid);
    const Currency rounded = RoundOpeningAmount(amount);
    CheckOpeningSave([&] {
        CheckBankAccountExists(before.BankbookId);
        CheckAmountInRange(QStringLiteral("이월금액"), rounded);
    });
    RunWriteTransaction([&] {
        TSQLStatement st;
        // The transactid and type filters mean a pkid of any other payment row changes nothing.
        st.AddLine(QStringLiteral("update payment set transactdate=:transactdate:, amount=:amount: "
                                  "where pkid=:pkid: and transactid=-1 and transacttype=211"));
        st.SetString(QStringLiteral(":transactdate:"), ymd);
        st.SetFloat(QStringLiteral(":amount:"), rounded);
        st.SetInt64(QStringLiteral(":pkid:"), pkid);
        ExecQuery(st.GetText());
    });
    // Read back, so the window shows what is stored, such as the rounded amount.
    return ReadOne(pkid);
}

TOpeningCash ReadOpeningCash()
{
    TOpeningCash cash;
    const auto q =
        OpenDataSet(QStringLiteral("select pkid, transactdate, amount from payment "
                                   "where transactid=-1 and transacttype=201 order by pkid limit 1"));
    if (NextRow(*q)) {
        cash.PKId = q->value(0).toLongLong();
        cash.TransactDate = q->value(1).toString();
        cash.Amount = Currency::fromVariant(q->value(2));
    }
    // With no row, PKId stays 0; SaveOpeningCash takes that to mean an insert.
    return cash;
}

TOpeningCash SaveOpeningCash(const QString &date, Currency amount)
{
    const QString ymd = CheckOpeningDate(date);
    const Currency rounded = RoundOpeningAmount(amount);
    CheckOpeningSave([&] { CheckAmountInRange(QStringLiteral("이월금액"), rounded); });
    RunWriteTransaction([&] {
        // Read inside the transaction, so the choice between insert and update is made with the
        // same data the write changes.
        const TOpeningCash existing = ReadOpeningCash();
        TSQLStatement st;
        if (existing.PKId == 0) {
            st.AddLine(
                QStringLiteral("insert into payment (transactid, transactdate, transacttype, busipartid, "
                               "amount, refid, refid2, opposite) values (-1, :transactdate:, 201, 0, "
                               ":amount:, 0, 0, '')"));
        } else {
            st.AddLine(QStringLiteral("update payment set transactdate=:transactdate:, amount=:amount: "
                                      "where pkid=:pkid:"));
            st.SetInt64(QStringLiteral(":pkid:"), existing.PKId);
        }
        st.SetString(QStringLiteral(":transactdate:"), ymd);
        st.SetFloat(QStringLiteral(":amount:"), rounded);
        ExecQuery(st.GetText());
    });
    return ReadOpeningCash();
}
