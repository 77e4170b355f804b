/*
 * Keeps the quote-condition phrases in quoteref, each filed under a one-letter code, and maps a
 * code to its title. Listing reads the table directly. Update and delete run inside a write
 * transaction; insert runs its statement outside one.
 */
#include "vouchers/services/QuoteRefs.h"

#include "data/Dbacc.h"
#include "masters/services/PickLists.h"
#include "services/WriteTransaction.h"

QString QuoteRefTitle(const QString &refCode)
{
    static const QStringList titles = {QStringLiteral("견적유효일"), QStringLiteral("결제조건"),
                                       QStringLiteral("납기일"), QStringLiteral("납기장소"),
                                       QStringLiteral("견적조건")};
    // Codes longer than one letter are rejected, as is the empty code.
    if (refCode.size() != 1)
        return {};
    // The letter is upper-cased, so "c" works as "C": 'C' - 'A' = 2 gives "납기일"; any letter
    // outside A to E gives an index outside the list, and value() returns an empty string.
    return titles.value(refCode.at(0).toUpper().unicode() - 'A');
}

std::vector<TQuoteRef> ReadQuoteRefs(const QString &refCode, const QString &search)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select * from quoteref"));
    // Only rows of the given code are listed, and the stored text is lowered before the
    // comparison.
    st.AddLine(QStringLiteral("where (refcode=:refcode:) and lower(reftext) like :pattern:"));
    st.AddLine(QStringLiteral("order by reftext"));
    st.SetString(QStringLiteral(":refcode:"), refCode);
    st.SetString(QStringLiteral(":pattern:"), SearchPattern(search));
    const auto q = OpenDataSet(st.GetText());
    std::vector<TQuoteRef> refs;
    while (NextRow(*q))
        refs.push_back(
            {q->value(QStringLiteral("refid")).toInt(), q->value(QStringLiteral("reftext")).toString()});
    return refs;
}

int InsertQuoteRef(const QString &refCode, const QString &refText)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into quoteref (refcode, reftext) values (:refcode:, :reftext:)"));
    st.SetString(QStringLiteral(":refcode:"), refCode);
    st.SetString(QStringLiteral(":reftext:"), refText);
    // The key ExecInsert reports for the new row, narrowed to int.
    return int(ExecInsert(st.GetText()));
}

void UpdateQuoteRef(int refId, const QString &refText)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("update quoteref set reftext=:reftext: where refid=:refid:"));
    st.SetString(QStringLiteral(":reftext:"), refText);
    st.SetInt64(QStringLiteral(":refid:"), refId);
    // Inside a transaction a failing statement throws instead of only being shown.
    RunWriteTransaction([&] { ExecQuery(st.GetText()); });
}

void DeleteQuoteRefRow(int refId)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("delete from quoteref where refid=:refid:"));
    st.SetInt64(QStringLiteral(":refid:"), refId);
    // As with the update, the transaction makes a failure throw.
    RunWriteTransaction([&] { ExecQuery(st.GetText()); });
}
