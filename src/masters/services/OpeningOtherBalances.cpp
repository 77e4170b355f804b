/*
 * Keeps the opening rows of other receivables and payables in receivepay2 under transaction -1;
 * one table holds both tabs, told apart by acctype. Every insert and update first goes through
 * Prepare, which checks the date, normalizes a row without a related kind, rounds the amount and
 * checks the related party and the range. SetRow then binds the same fields for both statements.
 * The amount is stored as dr for acctype 1 and as cr otherwise, and ReadOtherBalances reads back
 * the same column, so the two must stay in step.
 */
#include "masters/services/OpeningOtherBalances.h"

#include "data/Dbacc.h"
#include "masters/services/OpeningBalances.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/SaveChecks.h"
#include "services/WriteTransaction.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// Any accType other than 1 stores the amount as a credit; bal is always written as 0 and the
// description is always the fixed opening text.
void SetRow(TSQLStatement &st, int accType, const TOtherBalanceRow &row)
{
    st.SetInt64(QStringLiteral(":transactid:"), OpeningTransactId);
    st.SetString(QStringLiteral(":transactdate:"), row.TransactDate);
    st.SetString(QStringLiteral(":accname:"), row.GroupName);
    st.SetInt64(QStringLiteral(":reftype:"), row.RefType);
    st.SetInt64(QStringLiteral(":refid:"), row.RefId);
    st.SetString(QStringLiteral(":refalias:"), row.RefAlias);
    st.SetString(QStringLiteral(":refname:"), row.RefName);
    st.SetFloat(QStringLiteral(":dr:"), accType == 1 ? row.Amount : Currency());
    st.SetFloat(QStringLiteral(":cr:"), accType == 1 ? Currency() : row.Amount);
    st.SetFloat(QStringLiteral(":bal:"), Currency());
    st.SetString(QStringLiteral(":description:"), QStringLiteral("초기이월"));
    st.SetInt64(QStringLiteral(":acctype:"), accType);
}

// Because normalizing comes before the checks, a row of kind 0 is checked with RefId 0 and skips
// the party check; a bad date throws before anything else runs.
void Prepare(TOtherBalanceRow &row)
{
    row.TransactDate = CheckOpeningDate(row.TransactDate);
    NormalizeOtherBalance(row);
    row.Amount = RoundOpeningAmount(row.Amount);
    CheckOpeningSave([&row] {
        // Kind 0, or any unknown kind, has no existence check; only the range check applies.
        switch (row.RefType) {
        case 1:
            CheckPartnerExists(row.RefId);
            break;
        case 2:
            CheckEmployeeExists(row.RefId);
            break;
        case 3:
            CheckCreditCardExists(row.RefId);
            break;
        default:
            break;
        }
        CheckAmountInRange(QStringLiteral("이월금액"), row.Amount);
    });
}

} // namespace

bool TOtherBalanceRow::SameKey(const TOtherBalanceRow &other) const
{
    return GroupName == other.GroupName && RefType == other.RefType && RefId == other.RefId;
}

QList<TOtherBalanceRow> ReadOtherBalances(int accType)
{
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("select pkid, accname, reftype, refid, refalias, refname, transactdate, dr, cr"));
    st.AddLine(QStringLiteral("from receivepay2"));
    // The note accounts are left out because they hold the ledger rows that the opening note save
    // writes under those names.
    st.AddLine(QStringLiteral("where transactid=-1 and acctype=:acctype: and accname <> :noteaccount:"));
    st.AddLine(QStringLiteral("order by accname, reftype, refalias, refname"));
    st.SetInt64(QStringLiteral(":acctype:"), accType);
    st.SetString(QStringLiteral(":noteaccount:"),
                 accType == 1 ? QStringLiteral("받을어음") : QStringLiteral("지급어음"));
    QList<TOtherBalanceRow> rows;
    const auto q = OpenDataSet(st.GetText());
    while (NextRow(*q)) {
        TOtherBalanceRow row;
        row.PKId = q->value(0).toLongLong();
        row.GroupName = q->value(1).toString();
        row.RefType = q->value(2).toInt();
        row.RefId = q->value(3).toInt();
        row.RefAlias = q->value(4).toString();
        row.RefName = q->value(5).toString();
        row.TransactDate = q->value(6).toString();
        // Column 7 (dr) is read for acctype 1 and column 8 (cr) otherwise, mirroring SetRow.
        row.Amount = Currency::fromVariant(q->value(accType == 1 ? 7 : 8));
        rows.append(row);
    }
    // Group name, then related code, as the grid sorts them.
    std::stable_sort(rows.begin(), rows.end(), [](const TOtherBalanceRow &a, const TOtherBalanceRow &b) {
        const int byGroup = QString::compare(a.GroupName, b.GroupName);
        return byGroup != 0 ? byGroup < 0 : QString::compare(a.RefAlias, b.RefAlias) < 0;
    });
    return rows;
}

// Rows with PKId 0, the unsaved blank row, never count as duplicates. Example: given [A key 5,
// blank key 0], both with the same key as row, and except -1, the result is 0.
int FindOtherBalanceDuplicate(const QList<TOtherBalanceRow> &rows, const TOtherBalanceRow &row, int except)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (i != except && rows.at(i).PKId != 0 && rows.at(i).SameKey(row))
            return i;
    }
    return -1;
}

// Only rows of kind 0 are changed; a row with a related kind keeps its id, code and name as given.
void NormalizeOtherBalance(TOtherBalanceRow &row)
{
    if (row.RefType != 0)
        return;
    row.RefId = 0;
    row.RefAlias.clear();
    row.RefName = QString::fromUtf8(NoRelatedParty);
}

Currency OtherBalanceAmount(const QString &text)
{
    // Text that fails to parse gives 0 rather than an error.
    const TFigure figure = ParseFigure(text, TFigureRule::Exact().Optional());
    return figure.Ok ? RoundOpeningAmount(figure.Value) : Currency();
}

void InsertOtherBalance(int accType, TOtherBalanceRow &row)
{
    Prepare(row);
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into receivepay2 (transactid, transactdate, accname, reftype, refid, "
                              "refalias, refname, dr, cr, bal, description, acctype) values (:transactid:, "
                              ":transactdate:, :accname:, :reftype:, :refid:, :refalias:, :refname:, :dr:, "
                              ":cr:, :bal:, :description:, :acctype:)"));
    SetRow(st, accType, row);
    qint64 key = 0;
    // PKId is set only after the transaction returns, so a row whose insert throws keeps its old
    // key.
    RunWriteTransaction([&] { key = ExecInsert(st.GetText()); });
    row.PKId = key;
}

void UpdateOtherBalance(int accType, TOtherBalanceRow &row)
{
    Prepare(row);
    RunWriteTransaction([&] {
        TSQLStatement st;
        st.AddLine(QStringLiteral("update receivepay2 set transactdate=:transactdate:, accname=:accname:, "
                                  "reftype=:reftype:, refid=:refid:, refalias=:refalias:, refname=:refname:, "
                                  "dr=:dr:, cr=:cr:, bal=:bal:, description=:description:, acctype=:acctype: "
                                  "where pkid=:pkid: and transactid=:transactid:"));
        SetRow(st, accType, row);
        st.SetInt64(QStringLiteral(":pkid:"), row.PKId);
        ExecQuery(st.GetText());
        // An update on a key with no row changes nothing without any error; this count turns that
        // case into an error inside the transaction.
        if (QueryInteger(
                SqlWithId(QStringLiteral("select count(*) from receivepay2 where pkid=:id:"), row.PKId)) == 0)
            throw EDatabaseError(QStringLiteral("이월 자료를 찾을 수 없습니다. 창을 다시 여십시오."));
    });
}

void DeleteOtherBalance(qint64 pkid)
{
    // Only rows of transaction -1 are deleted; a missing key deletes nothing and raises no error.
    RunWriteTransaction([&] {
        ExecQuery(
            SqlWithId(QStringLiteral("delete from receivepay2 where pkid=:id: and transactid=-1"), pkid));
    });
}
