/*
 * Keeps each partner's opening receivable and payable as a receivepay row of transaction -1. Rows
 * are created in bulk for partners that lack one, and they are listed and re-read through one
 * shared join with the partner table. PostOpeningReceivable edits one row at a time: it runs the
 * checks, writes both amounts and recomputes the partner's totals inside one transaction, then
 * returns the row read back from the table.
 */
#include "masters/services/OpeningReceivables.h"

#include "data/Dbacc.h"
#include "masters/services/OpeningBalances.h"
#include "services/BLL.h"
#include "services/SaveChecks.h"
#include "services/WriteTransaction.h"

#include <QSqlQuery>

namespace {

// The left join keeps a row whose partner is gone, with an empty code and name.
const QString ReceivableColumns = QStringLiteral(
    "select a.pkid, a.busipartid, b.alias, b.shortname, a.transactdate, a.receivablec, a.debtd "
    "from receivepay a left join busipart b on b.pkid = a.busipartid "
    "where a.transactid = -1");

TOpeningReceivableRow ReadRow(const QSqlQuery &q)
{
    TOpeningReceivableRow row;
    row.PKId = q.value(0).toLongLong();
    row.BusiPartId = q.value(1).toInt();
    row.Alias = q.value(2).toString();
    row.ShortName = q.value(3).toString();
    row.TransactDate = q.value(4).toString();
    row.ReceivableC = Currency::fromVariant(q.value(5));
    row.DebtD = Currency::fromVariant(q.value(6));
    return row;
}

TOpeningReceivableRow ReadOne(qint64 pkid)
{
    // The filter is appended with "and", which only works because the shared query ends in a where
    // clause.
    const auto q = OpenDataSet(SqlWithId(ReceivableColumns + QStringLiteral(" and a.pkid = :id:"), pkid));
    if (!NextRow(*q))
        throw EDatabaseError(QStringLiteral("이월 자료를 찾을 수 없습니다. 최신자료로 갱신하세요."));
    return ReadRow(*q);
}

} // namespace

int CreateMissingOpeningReceivables(const QDate &today)
{
    // not exists rather than not in: one stray NULL partner id would make "not in" match nothing.
    const QString missing = QStringLiteral("from busipart b where not exists (select 1 from receivepay r "
                                           "where r.transactid=-1 and r.busipartid=b.pkid)");
    // All four amounts start at zero, and only partners matched by the not-exists clause get a
    // row.
    return InsertMissingOpeningRows(
        QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                       "receivabled, debtc, debtd) select -1, :today:, b.pkid, 0, 0, 0, 0 "),
        missing, today);
}

QList<TOpeningReceivableRow> ReadOpeningReceivables()
{
    QList<TOpeningReceivableRow> rows;
    const auto q = OpenDataSet(ReceivableColumns + QStringLiteral(" order by a.pkid"));
    while (NextRow(*q))
        rows.append(ReadRow(*q));
    return rows;
}

TOpeningReceivableRow PostOpeningReceivable(qint64 pkid, const QString &date, Currency receivable,
                                            Currency payable)
{
    const QString ymd = CheckOpeningDate(date);
    // Reading first gives the partner key for the checks and the totals, and throws when the row
    // is gone before any write.
    const TOpeningReceivableRow before = ReadOne(pkid);
    // The amounts are rounded before the checks, so the range and balance checks see the values
    // that will be stored.
    const Currency receivableC = RoundOpeningAmount(receivable);
    const Currency debtD = RoundOpeningAmount(payable);
    RunWriteTransaction([&] {
        // Inside the transaction: what the checks read still holds when the row is written, and a damaged
        // kept table they meet is repaired as every write's is.
        CheckOpeningSave([&] {
            CheckPartnerExists(before.BusiPartId);
            CheckAmountInRange(QStringLiteral("이월 미수금"), receivableC);
            CheckAmountInRange(QStringLiteral("이월 미지급금"), debtD);
            CheckPartnerBalance(TPartnerBalance::Receivable, before.BusiPartId, OpeningTransactId,
                                receivableC);
            CheckPartnerBalance(TPartnerBalance::Payable, before.BusiPartId, OpeningTransactId, debtD);
        });
        TSQLStatement st;
        // A NULL decrease column becomes 0, while a stored value is kept as it is.
        st.AddLine(
            QStringLiteral("update receivepay set transactdate=:transactdate:, receivablec=:receivablec:, "
                           "debtd=:debtd:, receivabled=coalesce(receivabled, 0), debtc=coalesce(debtc, 0) "
                           "where pkid=:pkid: and transactid=-1"));
        st.SetString(QStringLiteral(":transactdate:"), ymd);
        st.SetFloat(QStringLiteral(":receivablec:"), receivableC);
        st.SetFloat(QStringLiteral(":debtd:"), debtD);
        st.SetInt64(QStringLiteral(":pkid:"), pkid);
        ExecQuery(st.GetText());
        // The totals are recomputed in the same transaction as the row, so they commit or roll
        // back together with it.
        TdmBLL().RefreshPartnerTotals(before.BusiPartId);
    });
    // Re-reading after the commit returns the rounded values as stored, with the partner's current
    // code and name.
    return ReadOne(pkid);
}
