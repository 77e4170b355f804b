/*
 * Builds the SQL text for the item price table and the per-partner and per-item price lists, plus
 * the labels that describe their ranges. ItemRangeCondition turns a from-item and a to-item into
 * lexicographic comparisons over item columns, appended after a statement's where clause.
 * NewestPriceLines supplies a derived table that ranks each partner's and item's sale, purchase
 * and adjusted-price lines by skey, and the list statements keep only rank 1. Values are quoted
 * into the text rather than bound.
 */
#include "masters/services/PriceLists.h"

#include "data/Dbacc.h"

namespace {

QString Quoted(const QString &value)
{
    return TSQLStatement::QuotedString(value);
}

struct TRangeColumn
{
    const char *Column;
    QString TItemRecord::*Value;
};

// The column order is the comparison order: CodeSpec compares code then 규격, the other choice adds
// item name before 규격 and the detail after it.
QList<TRangeColumn> RangeColumns(TItemRangeFields fields)
{
    if (fields == TItemRangeFields::CodeSpec)
        return {{"alias", &TItemRecord::Alias}, {"subitemname", &TItemRecord::SubItemName}};
    return {{"alias", &TItemRecord::Alias},
            {"itemname", &TItemRecord::ItemName},
            {"subitemname", &TItemRecord::SubItemName},
            {"shortname", &TItemRecord::ShortName}};
}

// One bound: the tuple is after the bound's (or equal to it, through the last column's comparison).
QString BoundCondition(const QString &prefix, const QList<TRangeColumn> &columns, const TItemRecord &bound,
                       const QString &strict, const QString &inclusive)
{
    QStringList alternatives;
    // Example with columns alias and subitemname and a from-bound ('A', 'S'): (alias > 'A') or
    // (alias = 'A' and subitemname >= 'S'). Each alternative fixes the earlier columns as equal
    // and tests column i.
    for (int i = 0; i < columns.size(); ++i) {
        QStringList terms;
        for (int j = 0; j <= i; ++j) {
            // coalesce() drops the column's collation; items compare without regard to case everywhere.
            const QString column = QStringLiteral("coalesce(%1%2,'') collate nocase")
                                       .arg(prefix, QLatin1String(columns.at(j).Column));
            // Only the last column takes the inclusive operator, so a row equal to the bound on
            // every column still lies in the range.
            const QString op = j < i ? QStringLiteral("=") : (i + 1 < columns.size() ? strict : inclusive);
            terms.append(QStringLiteral("%1 %2 %3").arg(column, op, Quoted(bound.*(columns.at(j).Value))));
        }
        alternatives.append(QLatin1Char('(') + terms.join(QStringLiteral(" and ")) + QLatin1Char(')'));
    }
    return QStringLiteral("and (") + alternatives.join(QStringLiteral(" or ")) + QStringLiteral(") ");
}

// Per partner and item the newest sale or purchase line, or the adjusted price when that is newer. key:
// the column of inventorytrack/prctable every row must match, with its value.
QStringList NewestPriceLines(const QString &keyColumn, int keyValue)
{
    const QString key = QString::number(keyValue);
    // For a partner key the voucher lines are matched through the voucher header's partner. For an
    // item key they are matched on the line's own column, and prctable rows always use keyColumn
    // directly.
    const QString lineKey = keyColumn == QLatin1String("busipartid") ? QStringLiteral("trs.busipartid")
                                                                     : QStringLiteral("inv.") + keyColumn;
    // Sale ('매출') and purchase ('매입') lines are unioned with the adjusted-price rows of prctable,
    // whose date is taken as the first ten characters of their skey. The ranking partitions by
    // partner and item only, so whatever the price type, just one row per pair gets newest=1.
    return {QStringLiteral("from ("),
            QStringLiteral("  select"),
            QStringLiteral("    busipartid, itemid, pricetype, price, transactdate,"),
            QStringLiteral(
                "    row_number() over (partition by busipartid, itemid order by skey desc) as newest"),
            QStringLiteral("  from ("),
            QStringLiteral("    select"),
            QStringLiteral("      trs.busipartid, inv.itemid, inv.pricetype, inv.unitprice as price,"),
            QStringLiteral("      inv.transactdate, inv.skey"),
            QStringLiteral("    from"),
            QStringLiteral("      inventorytrack inv"),
            QStringLiteral("    inner join"),
            QStringLiteral("      transactlog trs on trs.pkid=inv.transactid"),
            QStringLiteral("    where"),
            QStringLiteral("      (inv.invtype='매출' or inv.invtype='매입') and %1=%2").arg(lineKey, key),
            QStringLiteral("    union all"),
            QStringLiteral("    select busipartid, itemid, pricetype, price, substr(skey,1,10), skey"),
            QStringLiteral("    from prctable"),
            QStringLiteral("    where itemno=%1 and %2=%3").arg(AdjustedPriceItemNo).arg(keyColumn, key),
            QStringLiteral("  )"),
            QStringLiteral(") a")};
}

QString Joined(const QStringList &lines)
{
    // The trailing newline keeps conditions appended after the joined lines on a line of their
    // own.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

QString ItemRangeCondition(const QString &prefix, TItemRangeFields fields, const TItemRecord &from,
                           const TItemRecord &to)
{
    const QList<TRangeColumn> columns = RangeColumns(fields);
    QString condition;
    if (from.PKId > 0)
        condition += BoundCondition(prefix, columns, from, QStringLiteral(">"), QStringLiteral(">="));
    if (to.PKId > 0)
        condition += BoundCondition(prefix, columns, to, QStringLiteral("<"), QStringLiteral("<="));
    return condition;
}

QString PriceTableStatement(const TPriceTableConditions &conditions)
{
    // The (0=0) lets the range terms, which each start with "and", follow directly.
    return QStringLiteral("select a.pkid, a.alias, a.itemname, a.subitemname, a.shortname, a.purchaseprice, "
                          "a.wholesaleprice, a.retailprice from item a where (0=0) ") +
           ItemRangeCondition(QStringLiteral("a."), TItemRangeFields::CodeNameSpecDetail, conditions.ItemFrom,
                              conditions.ItemTo) +
           QStringLiteral("order by a.alias, a.subitemname, a.shortname ");
}

QString PriceListForBusiPartStatement(const TPriceListForBusiPartConditions &conditions)
{
    QStringList lines{QStringLiteral("select"),
                      QStringLiteral("  a.itemid, c.alias, c.itemname, c.subitemname, c.shortname,"),
                      QStringLiteral("  a.busipartid,"),
                      QStringLiteral("  a.pricetype, a.price, a.transactdate")};
    lines += NewestPriceLines(QStringLiteral("busipartid"), conditions.BusiPart.PKId);
    // The left join keeps a price row whose item record is gone; its item columns are then null,
    // which the range terms read as empty.
    lines += {QStringLiteral("left join"), QStringLiteral("  item c on c.pkid=a.itemid"),
              QStringLiteral("where (a.newest=1) ")};
    return Joined(lines) +
           ItemRangeCondition(QStringLiteral("c."), TItemRangeFields::CodeNameSpecDetail, conditions.ItemFrom,
                              conditions.ItemTo) +
           QStringLiteral("order by c.alias, c.subitemname, c.shortname, a.pricetype ");
}

QString PriceListForItemStatement(const TPriceListForItemConditions &conditions)
{
    QStringList lines{QStringLiteral("select"), QStringLiteral("  a.itemid, a.busipartid,"),
                      QStringLiteral("  c.alias, c.shortname,"),
                      QStringLiteral("  a.pricetype, a.price, a.transactdate")};
    lines += NewestPriceLines(QStringLiteral("itemid"), conditions.Item.PKId);
    lines += {QStringLiteral("left join"), QStringLiteral("  busipart c on c.pkid=a.busipartid"),
              QStringLiteral("where (a.newest=1) ")};
    QString sql = Joined(lines);
    // Here the partner bounds compare c.alias as stored, with no coalesce or nocase, so a null
    // alias matches neither bound.
    if (conditions.BusiPartFrom.PKId > 0)
        sql += QStringLiteral("and (c.alias >= %1) ").arg(Quoted(conditions.BusiPartFrom.Alias));
    if (conditions.BusiPartTo.PKId > 0)
        sql += QStringLiteral("and (c.alias <= %1) ").arg(Quoted(conditions.BusiPartTo.Alias));
    return sql + QStringLiteral("order by c.alias, a.pricetype ");
}

QString ItemNameSpecDetail(const TItemRecord &item)
{
    return QStringLiteral("%1, %2, %3").arg(item.ItemName, item.SubItemName, item.ShortName);
}

QString ItemNameSpec(const TItemRecord &item)
{
    return QStringLiteral("%1, %2").arg(item.ItemName, item.SubItemName);
}

QString ItemRangeLabel(const TItemRecord &from, const TItemRecord &to)
{
    // A label is built only where a bound was chosen; with just one bound, the other side of "부터 …
    // 까지" is left blank.
    if (from.PKId <= 0 && to.PKId <= 0)
        return QStringLiteral("(전체상품)");
    const auto text = [](const TItemRecord &item) {
        return item.PKId > 0 ? ItemNameSpecDetail(item) : QString();
    };
    return QStringLiteral("%1  부터  %2  까지").arg(text(from), text(to));
}

QString BusiPartLabel(const TBusiPartRecord &partner)
{
    // An unchosen partner (PKId 0 or below) shows the fixed "none selected" text instead of a
    // name.
    return partner.PKId > 0 ? partner.ShortName : QStringLiteral("(선택된 업체 없음)");
}

QString ItemLabel(const TItemRecord &item)
{
    return item.PKId > 0 ? ItemNameSpec(item) : QStringLiteral("(선택된 상품 없음)");
}

QString BusiPartRangeLabel(const TBusiPartRecord &from, const TBusiPartRecord &to)
{
    if (from.PKId <= 0 && to.PKId <= 0)
        return QStringLiteral("(전체업체)");
    // Like ItemRangeLabel, except that each chosen side shows the partner's short name only.
    return QStringLiteral("%1  부터  %2  까지")
        .arg(from.PKId > 0 ? from.ShortName : QString(), to.PKId > 0 ? to.ShortName : QString());
}
