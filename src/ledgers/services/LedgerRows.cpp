/*
 * Builds the shared pieces of partner ledgers: a windowed SQL column for the running balance, the
 * balance of a row from the opening sum, detail lines for a voucher's charges, an index of item
 * lines by voucher, and the subquery of a partner's vouchers in the period. TVoucherLines is
 * loaded once with one statement, and Rows then gives each voucher's row range into Table().
 */
#include "ledgers/services/LedgerRows.h"

#include "base/Currency.h"
#include "data/Dbacc.h"
#include "services/Common.h"

QString RunningBalanceColumn(const QString &increase, const QString &decrease, const QString &name)
{
    // The default frame takes in the peers of the row, so two rows of one voucher share one balance.
    return QStringLiteral("%1 over (order by a.transactdate, a.transactid) as %2")
        .arg(ReportFigureNetSumSql({QStringLiteral("a.") + increase}, {QStringLiteral("a.") + decrease}),
             name);
}

Currency RunningBalance(Currency opening, const TReportTable &ledger, int row, int field)
{
    // The column holds 1/10000 units, so it is taken raw with fromRaw rather than read as a
    // figure.
    return opening + Currency::fromRaw(ledger.Integer(row, field));
}

void AddVoucherCharges(const TReportTable &ledger, int row, const std::array<int, 3> &fields,
                       const std::function<void(const QString &text, Currency amount)> &detail)
{
    const Currency discount = ledger.Figure(row, fields[0]);
    const Currency cost = ledger.Figure(row, fields[1]);
    const Currency cardFee = ledger.Figure(row, fields[2]);
    // A zero charge adds no line; the discount goes out negated so the detail shows it as taken
    // away.
    if (!discount.isZero())
        detail(QStringLiteral(">> 할인액"), -discount);
    if (!cost.isZero())
        detail(QStringLiteral(">> 제비용"), cost);
    if (!cardFee.isZero())
        detail(QStringLiteral(">> 카드수수료"), cardFee);
}

void TVoucherLines::Load(const QString &sql)
{
    // Cleared first so a reload keeps no ranges from an earlier statement.
    m_rows.clear();
    m_table.Load({sql});
    const int id = m_table.FieldIndex(QStringLiteral("transactid"));
    for (int row = 0; row < m_table.RowCount(); ++row) {
        // operator[] inserts {0, 0} for a voucher seen first, and second == 0 marks that case;
        // because the statement is ordered by transactid, rows 3, 4 and 5 of voucher 7 end as {3,
        // 6}.
        auto &range = m_rows[m_table.Integer(row, id)];
        if (range.second == 0)
            range.first = row;
        range.second = row + 1;
    }
}

std::pair<int, int> TVoucherLines::Rows(qint64 transactId) const
{
    // An unknown voucher gets {0, 0}, an empty range, so a loop over it does nothing.
    return m_rows.value(transactId, {0, 0});
}

QString LedgerVouchersClause(const TReportConditions &conditions)
{
    TSQLStatement st;
    // Only BpFrom's partner is matched, and both dates are inclusive, compared as Ymd text.
    st.AddLine(QStringLiteral("(select v.transactid from receivepay v where (v.busipartid=:bp:) and "
                              "(v.transactdate >= :from: and v.transactdate <= :to:)) "));
    st.SetInt64(QStringLiteral(":bp:"), conditions.BpFrom.PKId);
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    return st.GetText();
}
