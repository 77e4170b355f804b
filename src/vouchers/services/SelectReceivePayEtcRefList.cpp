/*
 * Lists each related party of the other receivables and payables once. The statement takes a
 * party's alias and name from the master table of its reftype. It keeps a party only when the
 * alias and name together are not empty and their lowered "alias|name" text matches the search
 * pattern. The optional extra filter and the ordering are added after the where clause.
 * ReadReceivePayEtcRefs runs the statement and copies the kind, id, alias and name of each row
 * into a record.
 */
#include "vouchers/services/SelectReceivePayEtcRefList.h"

#include "data/Dbacc.h"
#include "masters/services/PickLists.h"

#include <QSqlQuery>

QString ReceivePayEtcRefStatement(const QString &extraFilter, const QString &search)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select distinct reftype, refid,"));
    st.AddLine(QStringLiteral("  case reftype when 1 then '거래처' when 2 then '사원' when 3 then '신용카드' "
                              "when 4 then '어음' end as reftypetext,"));
    st.AddLine(QStringLiteral("  refalias, refname"));
    st.AddLine(QStringLiteral("from ("));
    st.AddLine(QStringLiteral("  select r2.reftype, r2.refid,"));
    // A note has no alias column, so its alias is ''. The nocase collation makes the outer
    // comparisons and the ordering ignore case.
    st.AddLine(
        QStringLiteral("    (case r2.reftype when 1 then bp.alias when 2 then emp.alias when 3 then cc.alias "
                       "when 4 then '' end) collate nocase as refalias,"));
    st.AddLine(
        QStringLiteral("    (case r2.reftype when 1 then bp.shortname when 2 then emp.fullname when 3 then "
                       "cc.name when 4 then nt.notenumber end) collate nocase as refname"));
    st.AddLine(QStringLiteral("  from receivepay2 r2"));
    // Each kind reads only its own table: one lookup by key per row.
    st.AddLine(QStringLiteral("  left join busipart bp on r2.reftype = 1 and bp.pkid = r2.refid"));
    st.AddLine(QStringLiteral("  left join employee emp on r2.reftype = 2 and emp.pkid = r2.refid"));
    st.AddLine(QStringLiteral("  left join creditcard cc on r2.reftype = 3 and cc.pkid = r2.refid"));
    st.AddLine(QStringLiteral("  left join [note] nt on r2.reftype = 4 and nt.pkid = r2.refid"));
    st.AddLine(QStringLiteral(")"));
    // When the master row is missing, or the kind is not 1 to 4, the alias and name are null. The
    // concatenation is then null as well, so the condition is not true and the row drops out.
    st.AddLine(QStringLiteral("where (refalias || refname <> '') and lower(refalias || '|' || refname) like "
                              ":pattern:"));
    st.SetString(QStringLiteral(":pattern:"), SearchPattern(search));
    QString text = st.GetText();
    if (!extraFilter.trimmed().isEmpty())
        text += QStringLiteral("\nand (%1)").arg(LowerAscii(extraFilter));
    return text + QStringLiteral("\norder by reftype, refalias");
}

std::vector<TReceivePayEtcRef> ReadReceivePayEtcRefs(const QString &extraFilter, const QString &search)
{
    std::vector<TReceivePayEtcRef> rows;
    const auto q = OpenDataSet(ReceivePayEtcRefStatement(extraFilter, search));
    while (NextRow(*q)) {
        TReceivePayEtcRef ref;
        // Column 2 holds the kind's caption and is skipped; the indices follow the order of the
        // select list.
        ref.RefType = q->value(0).toInt();
        ref.RefId = q->value(1).toInt();
        ref.RefAlias = q->value(3).toString();
        ref.RefName = q->value(4).toString();
        rows.push_back(ref);
    }
    return rows;
}
