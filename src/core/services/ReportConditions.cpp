/*
 * Turns a report window's conditions into the tail of an SQL where clause and into the texts of
 * its header labels. MakeConditionSql adds one "and (...) " piece for each condition whose column
 * name is not empty and whose range end is closed. Each value is set through TSQLStatement, so it
 * goes into the SQL as a string. Items are compared key part by key part. The label functions give
 * "from 부터 to 까지", or the caller's "all" text when both ends are open.
 */
#include "services/ReportConditions.h"

#include "data/Dbacc.h"
#include "services/Common.h"

namespace {

// An item key part as the pick dialog orders it: NULL as empty text, letters without regard to case.
QString ItemKey(const QString &itemAlias, const char *column)
{
    // For example, ItemKey("c", "alias") gives "coalesce(c.alias,'') collate nocase", so a NULL
    // sorts as empty text and letters compare without regard to case.
    return QStringLiteral("coalesce(%1.%2,'') collate nocase").arg(itemAlias, QLatin1String(column));
}

// Rows whose item sorts after (from-end) or before (to-end) the given item, the last key part inclusive.
void AddItemBound(TSQLStatement &st, const QString &itemAlias, const TItemRecord &item, bool from)
{
    const QString k1 = ItemKey(itemAlias, "alias");
    const QString k2 = ItemKey(itemAlias, "itemname");
    const QString k3 = ItemKey(itemAlias, "subitemname");
    const QString k4 = ItemKey(itemAlias, "shortname");
    // The earlier key parts must compare strictly, and only the last part may be equal, so the
    // bound item itself passes. With a from-end of (A, Pen, Red, S), a row (A, Pen, Red, S) passes
    // the fourth test through ">=", and a row (A, Pen, Blue, X) fails every test.
    const QString beyond = from ? QStringLiteral(">") : QStringLiteral("<");
    const QString last = from ? QStringLiteral(">=") : QStringLiteral("<=");
    st.AddLine(QStringLiteral("and ((%1 %5 :alias:) or (%1 = :alias: and %2 %5 :name:) or "
                              "(%1 = :alias: and %2 = :name: and %3 %5 :spec:) or "
                              "(%1 = :alias: and %2 = :name: and %3 = :spec: and %4 %6 :detail:)) ")
                   .arg(k1, k2, k3, k4, beyond, last));
    st.SetString(QStringLiteral(":alias:"), item.Alias);
    st.SetString(QStringLiteral(":name:"), item.ItemName);
    st.SetString(QStringLiteral(":spec:"), item.SubItemName);
    st.SetString(QStringLiteral(":detail:"), item.ShortName);
}

// Both ends are inclusive: ">=" for the from-end and "<=" for the to-end.
void AddCodeBound(TSQLStatement &st, const QString &column, const QString &code, bool from)
{
    st.AddLine(QStringLiteral("and (%1 %2 :code:) ")
                   .arg(column, from ? QStringLiteral(">=") : QStringLiteral("<=")));
    st.SetString(QStringLiteral(":code:"), code);
}

QString ItemEndText(const TItemRecord &item, bool withDetail)
{
    // An open end gives an empty text when the detail is wanted, and ", " when it is not.
    if (item.PKId <= 0)
        return withDetail ? QString() : QStringLiteral(", ");
    QString text = item.ItemName + QStringLiteral(", ") + item.SubItemName;
    if (withDetail)
        text += QStringLiteral(", ") + item.ShortName;
    return text;
}

} // namespace

TReportConditions TodayConditions()
{
    TReportConditions conditions;
    conditions.DateFrom = QDate::currentDate();
    conditions.DateTo = conditions.DateFrom;
    return conditions;
}

QString MakeConditionSql(const TReportConditions &conditions, const TConditionColumns &columns)
{
    QString sql;
    // Both dates are inclusive and are compared as DateToYmd texts.
    if (!columns.Date.isEmpty()) {
        TSQLStatement st;
        st.AddLine(QStringLiteral("and (%1 >= :from: and %1 <= :to:) ").arg(columns.Date));
        st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
        st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
        sql += st.GetText();
    }
    if (!columns.Item.isEmpty()) {
        // An item end whose PKId is 0 or less adds nothing, so that side of the range stays open.
        if (conditions.ItemFrom.PKId > 0) {
            TSQLStatement st;
            AddItemBound(st, columns.Item, conditions.ItemFrom, true);
            sql += st.GetText();
        }
        if (conditions.ItemTo.PKId > 0) {
            TSQLStatement st;
            AddItemBound(st, columns.Item, conditions.ItemTo, false);
            sql += st.GetText();
        }
    }
    // Employees and partners are bounded by their Alias code and not by their key. An empty column
    // name leaves the whole condition out.
    const auto addCodes = [&sql](const QString &column, int fromId, const QString &fromCode, int toId,
                                 const QString &toCode) {
        if (column.isEmpty())
            return;
        if (fromId > 0) {
            TSQLStatement st;
            AddCodeBound(st, column, fromCode, true);
            sql += st.GetText();
        }
        if (toId > 0) {
            TSQLStatement st;
            AddCodeBound(st, column, toCode, false);
            sql += st.GetText();
        }
    };
    addCodes(columns.InCharge, conditions.InChargeFrom.PKId, conditions.InChargeFrom.Alias,
             conditions.InChargeTo.PKId, conditions.InChargeTo.Alias);
    addCodes(columns.Partner, conditions.BpFrom.PKId, conditions.BpFrom.Alias, conditions.BpTo.PKId,
             conditions.BpTo.Alias);
    return sql;
}

QString RangeText(const QString &from, const QString &to)
{
    return QStringLiteral("%1  부터  %2  까지").arg(from, to);
}

QString PeriodLabel(const TReportConditions &conditions)
{
    return RangeText(DateToYmd(conditions.DateFrom), DateToYmd(conditions.DateTo));
}

QString ItemLabel(const TReportConditions &conditions, const QString &allText, bool withDetail)
{
    // The "all" text is used only when both ends are open. With one end closed, the open end shows
    // as empty text inside RangeText.
    if (conditions.ItemFrom.PKId <= 0 && conditions.ItemTo.PKId <= 0)
        return allText;
    return RangeText(ItemEndText(conditions.ItemFrom, withDetail),
                     ItemEndText(conditions.ItemTo, withDetail));
}

QString InChargeLabel(const TReportConditions &conditions, const QString &allText)
{
    if (conditions.InChargeFrom.PKId <= 0 && conditions.InChargeTo.PKId <= 0)
        return allText;
    // An open end is shown as an empty text, not as the full name of an employee whose PKId is 0
    // or less.
    return RangeText(conditions.InChargeFrom.PKId > 0 ? conditions.InChargeFrom.FullName : QString(),
                     conditions.InChargeTo.PKId > 0 ? conditions.InChargeTo.FullName : QString());
}

QString PartnerLabel(const TReportConditions &conditions, const QString &allText)
{
    if (conditions.BpFrom.PKId <= 0 && conditions.BpTo.PKId <= 0)
        return allText;
    return RangeText(conditions.BpFrom.PKId > 0 ? conditions.BpFrom.ShortName : QString(),
                     conditions.BpTo.PKId > 0 ? conditions.BpTo.ShortName : QString());
}
