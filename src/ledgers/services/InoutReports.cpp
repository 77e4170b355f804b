/*
 * Builds the SQL and the report descriptors for the expense and income reports. ItemConditionSql
 * writes the date, kind, group and item-code filter that both statements share.
 * InoutDetailStatement adds optional reference bounds and lists each posting;
 * InoutSummaryStatement sums the postings per item. The descriptor builders capture a shared
 * TInoutConditions, so their statements and labels read the conditions as they stand when run, not
 * when the descriptor was built.
 */
#include "ledgers/services/InoutReports.h"

#include "data/Dbacc.h"
#include "services/Common.h"

namespace {

void AddBound(TSQLStatement &st, const QString &condition, const QString &value)
{
    // The line is added and its :value: set at once, so each optional bound in ItemConditionSql
    // gets its own value under the same token name.
    st.AddLine(condition);
    st.SetString(QStringLiteral(":value:"), value);
}

// The item ranges compare codes; the reference ranges the kind, code and name of the posting, so a
// posting without code or name (NULL) is outside every set range.
QString ItemConditionSql(const TReportConditions &conditions, const TInoutConditions &inout,
                         const QString &dateColumn)
{
    TSQLStatement st;
    // Both ends are inclusive and are compared as the text DateToYmd produces.
    st.AddLine(QStringLiteral("and (%1 >= :from: and %1 <= :to:) ").arg(dateColumn));
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    st.AddLine(QStringLiteral("and (b.acct = :acct:) "));
    st.SetInt64(QStringLiteral(":acct:"), inout.Acct);
    // An empty group name adds no group filter.
    if (!inout.GroupName.isEmpty())
        AddBound(st, QStringLiteral("and (b.groupname = :value:) "), inout.GroupName);
    // A PKId above 0 marks a bound that has been set. The comparison is on the alias text, so
    // codes are ordered as strings.
    if (inout.InoutAccountFrom.PKId > 0)
        AddBound(st, QStringLiteral("and (b.Alias >= :value:) "), inout.InoutAccountFrom.Alias);
    if (inout.InoutAccountTo.PKId > 0)
        AddBound(st, QStringLiteral("and (b.Alias <= :value:) "), inout.InoutAccountTo.Alias);
    return st.GetText();
}

QString RefKey(const QString &alias)
{
    // Joins the kind, code and name into one text such as "2|A01|Name", so a reference range can
    // be tested with a single string comparison.
    return QStringLiteral("(cast(%1.RefType as text)||'|'||%1.RefAlias||'|'||%1.RefName)").arg(alias);
}

} // namespace

QString RefBound(const TReceivePayEtcRef &ref, bool withName)
{
    // Builds the bound in the same "kind|code" shape as RefKey, adding "|name" when withName is
    // set.
    QString text = QString::number(ref.RefType) + QLatin1Char('|') + ref.RefAlias;
    if (withName)
        text += QLatin1Char('|') + ref.RefName;
    return text;
}

QString InoutDetailStatement(const TReportConditions &conditions, const TInoutConditions &inout)
{
    TSQLStatement st;
    // An acct of 5 puts the amount in the expense column, and any other acct puts it in the income
    // column. The other column is 0 and both are cast to real.
    st.AddLine(QStringLiteral(
        "select a.transactid, a.transactdate, a.inoutaccountid, b.alias, b.groupname, b.name, b.acct, "
        "a.reftype, a.refid, a.refname, cast(iif(b.acct=5, a.amount, 0) as real) as expense, "
        "cast(iif(b.acct=5, 0, a.amount) as real) as income, c.remark "
        "from ((inout a left join inoutaccount b on a.inoutaccountid=b.pkid) "
        "left join transactlog c on a.transactid=c.pkid) "
        "left join receivepay2 d on a.transactid=d.transactid "
        "where (0=0) and (d.acctype=0) "));
    // Each part sets its own values, so no typed text is ever scanned for another part's token.
    TSQLStatement refs;
    if (inout.RefFrom.RefId > 0) {
        refs.AddLine(QStringLiteral("and (%1 >= :reffrom:) ").arg(RefKey(QStringLiteral("d"))));
        refs.SetString(QStringLiteral(":reffrom:"), RefBound(inout.RefFrom));
    }
    if (inout.RefTo.RefId > 0) {
        refs.AddLine(QStringLiteral("and (%1 <= :refto:) ").arg(RefKey(QStringLiteral("d"))));
        refs.SetString(QStringLiteral(":refto:"), RefBound(inout.RefTo));
    }
    // The order of the parts is the base select, the shared item conditions, the reference bounds,
    // and finally the ordering by date and voucher.
    return st.GetText() + ItemConditionSql(conditions, inout, QStringLiteral("a.transactdate")) +
           refs.GetText() + QStringLiteral("order by a.transactdate, a.transactid ");
}

TReportSql InoutSummaryStatement(const TReportConditions &conditions, const TInoutConditions &inout)
{
    // The item table is "b" in the shared condition; here it is the left side of the join.
    QString where = ItemConditionSql(conditions, inout, QStringLiteral("l.transactdate"));
    const QString amount = ReportFigureSumSql(QStringLiteral("l.amount"));
    // Postings join to items on the left, and the shared conditions filter the joined rows by
    // date, kind, group and code.
    return {QStringLiteral("select b.pkid, b.alias, b.groupname, b.name, %1 as amount "
                           "from inoutaccount b left join inout l on b.pkid=l.inoutaccountid where (0=0) ")
                    .arg(amount) +
                where +
                QStringLiteral("group by b.pkid, b.alias, b.groupname, b.name, b.acct having %1 <> 0 "
                               "order by b.alias, b.groupname, b.name ")
                    .arg(amount),
            {QStringLiteral("amount")}};
}

QString InoutAcctLabel(const TInoutConditions &inout)
{
    // An acct of 5 is labelled "비용", and any other value "수익". A set group is added in brackets.
    QString text = inout.Acct == 5 ? QStringLiteral("비용") : QStringLiteral("수익");
    if (!inout.GroupName.isEmpty())
        text += QStringLiteral(" (") + inout.GroupName + QLatin1Char(')');
    return text;
}

QString InoutAccountLabel(const TInoutConditions &inout)
{
    // With neither bound set, the label reads "(전체항목)"; otherwise it shows the range of item
    // names.
    if (inout.InoutAccountFrom.PKId <= 0 && inout.InoutAccountTo.PKId <= 0)
        return QStringLiteral("(전체항목)");
    return RangeText(inout.InoutAccountFrom.Name, inout.InoutAccountTo.Name);
}

QString InoutRefLabel(const TReceivePayEtcRef &from, const TReceivePayEtcRef &to)
{
    if (from.RefId <= 0 && to.RefId <= 0)
        return QStringLiteral("(전체항목)");
    return RangeText(from.RefName, to.RefName);
}

namespace {

// The lambdas hold the shared_ptr, so a label reads the conditions when it is shown. withRef adds
// a fourth label for the reference range.
QList<TReportLabel> Labels(const std::shared_ptr<TInoutConditions> &inout, bool withRef)
{
    QList<TReportLabel> labels = {
        {QStringLiteral("검색기간:"), QStringLiteral("lblDate"), QString(),
         [](const TReportConditions &conditions) { return PeriodLabel(conditions); }},
        {QStringLiteral("항목구분:"), QStringLiteral("lblAcct"), QString(),
         [inout](const TReportConditions &) { return InoutAcctLabel(*inout); }},
        {QStringLiteral("검색항목:"), QStringLiteral("lblInoutAccount"), QString(),
         [inout](const TReportConditions &) { return InoutAccountLabel(*inout); }},
    };
    if (withRef)
        labels.append(
            {QStringLiteral("관련항목:"), QStringLiteral("lblRef"), QString(),
             [inout](const TReportConditions &) { return InoutRefLabel(inout->RefFrom, inout->RefTo); }});
    return labels;
}

} // namespace

TReportDescriptor InoutDetailReport(const std::shared_ptr<TInoutConditions> &inout)
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmInoutDetail");
    report.Title = QStringLiteral("비용수익명세서");
    report.FunctionCode = InoutDetailCode;
    report.HelpContext = 19001;
    report.Columns = {
        // Wide enough for "yyyy-mm-dd" in the grid and on the page.
        {QStringLiteral("TransactDate"), QStringLiteral("날짜"), 80, true},
        {QStringLiteral("GroupName"), QStringLiteral("그룹명"), 128, true},
        {QStringLiteral("Name"), QStringLiteral("항목명"), 128, true},
        {QStringLiteral("RefName"), QStringLiteral("관련항목명"), 128, true},
        {QStringLiteral("Expense"), QStringLiteral("비용"), 64, true},
        {QStringLiteral("Income"), QStringLiteral("수익"), 64, true},
        {QStringLiteral("Remark"), QStringLiteral("적요"), 64, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, true},
    };
    // The statement is built from *inout each time it runs, so changes made to the shared
    // conditions after this call are picked up.
    report.Statement = [inout](const TReportContext &context) -> TReportSql {
        return {InoutDetailStatement(context.Conditions, *inout)};
    };
    // Subtotals are taken per day, per month and as a running total of the expense and income
    // columns.
    report.WholeNumberFields = {QStringLiteral("Expense"), QStringLiteral("Income")};
    report.Subtotals.SummedFields = {QStringLiteral("Expense"), QStringLiteral("Income")};
    report.Subtotals.MarkerField = QStringLiteral("Name");
    report.Subtotals.Levels = {DayTotalLevel(QStringLiteral("TransactDate")),
                               MonthTotalLevel(QStringLiteral("TransactDate")), RunningTotalLevel()};
    report.Labels = Labels(inout, true);
    report.PrintLines = {{QStringLiteral("검색기간: "), 0},
                         {QStringLiteral("항목구분: "), 1},
                         {QStringLiteral("검색항목: "), 2}};
    report.PreviewLines = report.PrintLines;
    report.TrackField = QStringLiteral("TransactId");
    return report;
}

TReportDescriptor InoutSummaryReport(const std::shared_ptr<TInoutConditions> &inout)
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmInoutSummary");
    report.Title = QStringLiteral("비용수익집계표");
    report.FunctionCode = InoutSummaryCode;
    report.HelpContext = 19002;
    report.Columns = {
        {QStringLiteral("alias"), QStringLiteral("코드"), 64, true},
        {QStringLiteral("groupname"), QStringLiteral("그룹명"), 128, true},
        {QStringLiteral("Name"), QStringLiteral("항목명"), 128, true},
        {QStringLiteral("Amount"), QStringLiteral("합계금액"), 64, true},
    };
    // The summary statement sums per item, so its subtotals are per group and a running total.
    report.Statement = [inout](const TReportContext &context) {
        return InoutSummaryStatement(context.Conditions, *inout);
    };
    report.WholeNumberFields = {QStringLiteral("Amount")};
    report.Subtotals.SummedFields = {QStringLiteral("Amount")};
    report.Subtotals.MarkerField = QStringLiteral("Name");

    TSubtotalLevel group;
    group.Caption = QStringLiteral("그룹합계표시");
    group.ObjectName = QStringLiteral("mnuShowGroupTotal");
    group.Key = QStringLiteral("ShowGroupTotal");
    const TFieldRef groupName(QStringLiteral("GroupName"));
    // An item without a group is a group of its own (empty), not a part of the one before it.
    group.GroupOf = [groupName](const TReportTable &table, int row) {
        const QString name = table.Text(row, groupName.Index(table));
        return name.isNull() ? QStringLiteral("") : name;
    };
    // Cut to the width of the Name field, as the label is stored there.
    group.Label = [groupName](const TReportTable &table, int lastRow) {
        return QStringLiteral("(그룹합계: %1)").arg(table.Text(lastRow, groupName.Index(table))).left(30);
    };
    report.Subtotals.Levels = {group, RunningTotalLevel()};
    report.Labels = Labels(inout, false);
    report.PrintLines = {{QStringLiteral("검색기간: "), 0}, {QStringLiteral("검색항목: "), 2}};
    report.PreviewLines = report.PrintLines;
    return report;
}
