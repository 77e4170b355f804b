/*
 * Builds two partner balance reports over busipart. The summary gives each partner's receivable
 * and payable as of one date. The detail gives a carried-forward balance, the period's movements
 * and the closing balance over a period. The statement functions combine the partner range, a
 * display filter on the balance's sign and a sort clause checked against known fields, with the
 * balances coming from MonthTotals::PartnerBalancesSql. Both descriptors read the display filter
 * through a shared int at statement and label time, and the summary corrects its "구분" text after
 * loading through FixUpReceivePaySummary.
 */
#include "ledgers/services/ReceivePaySummary.h"

#include "data/Dbacc.h"
#include "services/AmountCompare.h"
#include "services/Common.h"
#include "services/MonthTotals.h"

#include <QMap>

namespace {

// Only the partner column is set, so only the partner range of conditions goes into the clause,
// applied to aliasColumn.
QString PartnerRangeSql(const TReportConditions &conditions, const QString &aliasColumn)
{
    TConditionColumns columns;
    columns.Partner = aliasColumn;
    return MakeConditionSql(conditions, columns);
}

// Any value outside 0..4 falls back to 0, which shows all partners. The same index serves
// ReceivePayDisplayFilters and the Tests lists of both statements.
int FilterIndex(int displayFilter)
{
    return displayFilter >= 0 && displayFilter <= 4 ? displayFilter : 0;
}

QList<TReportLabel> Labels(const std::shared_ptr<int> &displayFilter, bool period)
{
    return {
        {QStringLiteral("검색기간:"), QStringLiteral("lblDate"), QString(),
         [period](const TReportConditions &conditions) {
             // The summary passes period false and shows only its as-of date, DateFrom, since its
             // statement ignores DateTo.
             if (period)
                 return PeriodLabel(conditions);
             return QStringLiteral("%1  현재").arg(DateToYmd(conditions.DateFrom));
         }},
        {QStringLiteral("거래처:"), QStringLiteral("lblCustomer"), QString(),
         [](const TReportConditions &conditions) {
             return PartnerLabel(conditions, QStringLiteral("(전체거래처)"));
         }},
        {QStringLiteral("거래처표시:"), QStringLiteral("lblSummaryType"), QString(),
         [displayFilter](const TReportConditions &) {
             return ReceivePayDisplayFilters().at(FilterIndex(*displayFilter));
         }},
    };
}

// Only the period and partner get header lines; the display-filter label has none.
QList<THeaderLine> HeaderLines()
{
    return {{QStringLiteral("검색기간: "), 0}, {QStringLiteral("거래처: "), 1}};
}

} // namespace

// The indexes match the Tests of both statements: 1 is a zero balance, 2 non-zero, 3 positive
// (receivable) and 4 negative (payable).
QStringList ReceivePayDisplayFilters()
{
    return {QStringLiteral("모든 거래처를 표시"), QStringLiteral("상계액이 0 인 거래처만 표시"),
            QStringLiteral("상계액이 0 이 아닌 거래처만 표시"), QStringLiteral("미수액이 있는 거래처만 표시"),
            QStringLiteral("미지급액이 있는 거래처만 표시")};
}

// Orders by column position in the summary's select *, where 1 is busipartid and 2 to 8 are the
// mapped fields; lastdate at 9 has no entry. An empty field sorts by alias, and an unknown one
// maps to 0 and yields an empty clause, so the statement falls back to "order by 1". For example,
// "Payable" descending gives "order by 6 desc".
QString ReceivePaySummaryOrder(const QString &sortField, bool ascending)
{
    static const QMap<QString, int> Positions = {{QStringLiteral("busipartalias"), 2},
                                                 {QStringLiteral("busipartname"), 3},
                                                 {QStringLiteral("phonenumber"), 4},
                                                 {QStringLiteral("receivable"), 5},
                                                 {QStringLiteral("payable"), 6},
                                                 {QStringLiteral("bal"), 7},
                                                 {QStringLiteral("dc"), 8}};
    const int position =
        Positions.value(sortField.isEmpty() ? QStringLiteral("busipartalias") : sortField.toLower());
    if (position <= 0)
        return QString();
    return QStringLiteral("order by %1%2").arg(position).arg(ascending ? QString() : QStringLiteral(" desc"));
}

// Unlike the summary, an unknown field leaves the detail with no order clause at all. For example,
// "B1" descending gives "order by b1 desc".
QString ReceivePayDetailOrder(const QString &sortField, bool ascending)
{
    static const QStringList Fields = {
        QStringLiteral("bpid"),        QStringLiteral("bpalias"), QStringLiteral("bpname"),
        QStringLiteral("phonenumber"), QStringLiteral("b0"),      QStringLiteral("r"),
        QStringLiteral("p"),           QStringLiteral("b1"),      QStringLiteral("rp")};
    // Only a field of the result orders, so no text of the caller reaches the statement.
    const QString field = sortField.isEmpty() ? QStringLiteral("bpalias") : sortField.toLower();
    if (!Fields.contains(field))
        return QString();
    return QStringLiteral("order by %1%2").arg(field, ascending ? QString() : QStringLiteral(" desc"));
}

// DateFrom is the as-of date and DateTo plays no part. Receivable and Payable are the partner's
// credit and debt from the month balances, and bal is their difference. dc starts as "(미수)" on
// every row, and FixUpReceivePaySummary relabels the negative ones.
TReportSql ReceivePaySummaryStatement(const TReportConditions &conditions, int displayFilter,
                                      const QString &sortField, bool ascending)
{
    static const QStringList Tests = {QString(), QStringLiteral("= 0"), QStringLiteral("<> 0"),
                                      QStringLiteral("> 0"), QStringLiteral("< 0")};
    const int filter = FilterIndex(displayFilter);
    const QString ymd = DateToYmd(conditions.DateFrom);
    TSQLStatement st;
    // A partner is listed once it has a row up to the date; its last one is found by the partner's index.
    st.AddLine(QStringLiteral(
        "select * from (select b.pkid as busipartid, b.alias as BusipartAlias, b.shortname as BusipartName, "
        "b.phonenumber, coalesce(pb.credit, 0) as Receivable, coalesce(pb.debt, 0) as Payable, "
        "coalesce(pb.credit, 0) - coalesce(pb.debt, 0) as bal, '(미수)  ' as dc, "
        "(select max(a.transactdate) from receivepay a where a.busipartid = b.pkid and "
        "a.transactdate <= :date:) as lastdate from busipart b "));
    st.SetString(QStringLiteral(":date:"), ymd);
    // The balance SQL is appended after GetText with the date passed straight to
    // PartnerBalancesSql. The left join keeps partners without a balance row as zeros, and the
    // outer lastdate test then drops partners with no receivepay row up to the date.
    QString sql = st.GetText() + QStringLiteral("left join (") + MonthTotals::PartnerBalancesSql(ymd, true) +
                  QStringLiteral(") pb on pb.busipartid = b.pkid where (0=0) ") +
                  PartnerRangeSql(conditions, QStringLiteral("b.alias")) +
                  QStringLiteral(") where lastdate is not null ");
    // The sign is taken through AmountSignSql, and its result is compared with zero.
    if (filter > 0)
        sql += QStringLiteral("and %1 %2 ").arg(AmountSignSql(QStringLiteral("bal")), Tests.at(filter));
    // Partners tie in the order of their keys, as they came grouped by partner.
    const QString order = ReceivePaySummaryOrder(sortField, ascending);
    return {sql + QLatin1Char('\n') +
                (order.isEmpty() ? QStringLiteral("order by 1") : order + QStringLiteral(", 1")),
            {QStringLiteral("Receivable"), QStringLiteral("Payable"), QStringLiteral("bal")}};
}

// Every partner in range is listed even without movement, because missing sums become 0. r is
// receivablec minus receivabled and p is debtd minus debtc within the period, both ends included.
// b1 is credit minus debt as of DateTo.
TReportSql ReceivePayDetailStatement(const TReportConditions &conditions, int displayFilter,
                                     const QString &sortField, bool ascending)
{
    static const QStringList Tests = {QString(), QStringLiteral("=0 "), QStringLiteral("<>0 "),
                                      QStringLiteral(">0 "), QStringLiteral("<0 ")};
    const int filter = FilterIndex(displayFilter);
    const QString balance = AmountSignSql(QStringLiteral("b1"));
    TSQLStatement st;
    // The carried-forward balance is derived backward from the closing one. For example, b1 500, r
    // 300 and p 100 give b0 = 500 - 300 + 100 = 300, which with the period's moves returns to 500.
    // rp labels the sign of b1 and is empty at zero.
    st.AddLine(QStringLiteral("select bpid, bpalias, bpname, phonenumber, b1-r+p as b0, r, p, b1, "
                              "case when %1>0 then '(미수)' when %1<0 then '(미지급)' else '' end as rp "
                              "from (select ")
                   .arg(balance));
    st.AddLine(QStringLiteral("bp.pkid as bpid, bp.alias as bpalias, bp.shortname as bpname, "
                              "bp.phonenumber, coalesce(t1.sr,0) as r, coalesce(t1.sp,0) as p, "
                              "coalesce(t2.sb,0) as b1 from (busipart bp "));
    st.AddLine(
        QStringLiteral("left join (select busipartid, %1 as sr, %2 as sp from "
                       "receivepay where transactdate>=:from: and transactdate<=:to: group by "
                       "busipartid) t1 on t1.busipartid=bp.pkid) ")
            .arg(ReportFigureNetSumSql({QStringLiteral("receivablec")}, {QStringLiteral("receivabled")}),
                 ReportFigureNetSumSql({QStringLiteral("debtd")}, {QStringLiteral("debtc")})));
    st.AddLine(QStringLiteral("left join (select busipartid, credit - debt as sb from ("));
    // Both dates are bound on st before its text is taken; the balance SQL appended afterwards
    // gets the closing date directly.
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    QString sql = st.GetText() + MonthTotals::PartnerBalancesSql(DateToYmd(conditions.DateTo), true) +
                  QStringLiteral(")) t2 on t2.busipartid=bp.pkid where (1=1) ") +
                  PartnerRangeSql(conditions, QStringLiteral("bp.alias")) + QStringLiteral(") x ");
    // The filter tests the sign of b1, the closing balance, in the outer select over x.
    if (filter > 0)
        sql += QStringLiteral("where ") + balance + Tests.at(filter);
    return {sql + ReceivePayDetailOrder(sortField, ascending),
            {QStringLiteral("b0"), QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("b1")}};
}

// Leaves the table as it is when either field is missing. Rows with a zero or positive balance
// keep the statement's "(미수)" text.
void FixUpReceivePaySummary(TReportTable &table)
{
    const int bal = table.FieldIndex(QStringLiteral("bal"));
    const int dc = table.FieldIndex(QStringLiteral("dc"));
    if (bal < 0 || dc < 0)
        return;
    for (int row = 0; row < table.RowCount(); ++row) {
        if (AmountSign(table.Figure(row, bal)) < 0)
            table.SetValue(row, dc, QStringLiteral("(미지급)"));
    }
}

TReportDescriptor ReceivePaySummaryReport(const std::shared_ptr<int> &displayFilter)
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmReceivePaySummary");
    report.Title = QStringLiteral("미수미지급집계");
    report.FunctionCode = ReceivePaySummaryCode;
    report.HelpContext = 17002;
    report.FormSerial = 2;
    report.Columns = {
        {QStringLiteral("BusipartAlias"), QStringLiteral("거래처코드"), 64, true},
        {QStringLiteral("BusipartName"), QStringLiteral("거래처명"), 128, true},
        {QStringLiteral("PhoneNumber"), QStringLiteral("전화번호"), 128, true},
        {QStringLiteral("Receivable"), QStringLiteral("미수액"), 96, true},
        {QStringLiteral("Payable"), QStringLiteral("미지급액"), 96, true},
        {QStringLiteral("bal"), QStringLiteral("상계액"), 96, true},
        {QStringLiteral("dc"), QStringLiteral("구분"), 64, true},
        {QStringLiteral("lastdate"), QStringLiteral("최종거래"), 80, false},
    };
    report.Statement = [displayFilter](const TReportContext &context) {
        return ReceivePaySummaryStatement(context.Conditions, *displayFilter, context.SortField,
                                          context.SortAscending);
    };
    // The dc text for negative balances is set here on the loaded rows rather than in SQL.
    report.FixUpRows = &FixUpReceivePaySummary;
    // A negative balance keeps its minus sign.
    report.WholeNumberFields = {QStringLiteral("Receivable"), QStringLiteral("Payable"),
                                QStringLiteral("bal")};
    report.Subtotals.SummedFields = {QStringLiteral("Receivable"), QStringLiteral("Payable"),
                                     QStringLiteral("bal")};
    report.Subtotals.MarkerField = QStringLiteral("BusipartName");
    report.Subtotals.Levels = {RunningTotalLevel()};
    report.Labels = Labels(displayFilter, false);
    report.PrintLines = HeaderLines();
    report.PreviewLines = HeaderLines();
    // The frame is given the same order function the statement builds its clause with.
    report.SortClause = &ReceivePaySummaryOrder;
    return report;
}

TReportDescriptor ReceivePayDetailReport(const std::shared_ptr<int> &displayFilter)
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmReceivePayDetail");
    report.Title = QStringLiteral("기간내미수미지급현황");
    report.FunctionCode = ReceivePayDetailCode;
    report.HelpContext = 17002;
    report.Columns = {
        {QStringLiteral("bpalias"), QStringLiteral("거래처코드"), 72, true},
        {QStringLiteral("bpname"), QStringLiteral("거래처명"), 128, true},
        {QStringLiteral("phonenumber"), QStringLiteral("전화번호"), 128, true},
        {QStringLiteral("b0"), QStringLiteral("이월상계액"), 96, true},
        {QStringLiteral("r"), QStringLiteral("기간내미수"), 96, true},
        {QStringLiteral("p"), QStringLiteral("기간내미지급"), 96, true},
        {QStringLiteral("b1"), QStringLiteral("상계액"), 96, true},
        {QStringLiteral("rp"), QStringLiteral("구분"), 64, true},
    };
    report.Statement = [displayFilter](const TReportContext &context) {
        return ReceivePayDetailStatement(context.Conditions, *displayFilter, context.SortField,
                                         context.SortAscending);
    };
    report.WholeNumberFields = {QStringLiteral("b0"), QStringLiteral("r"), QStringLiteral("p"),
                                QStringLiteral("b1")};
    // Copied after WholeNumberFields is set, so the subtotals sum b0, r, p and b1.
    report.Subtotals.SummedFields = report.WholeNumberFields;
    report.Subtotals.MarkerField = QStringLiteral("phonenumber");
    report.Subtotals.Levels = {RunningTotalLevel()};
    report.Labels = Labels(displayFilter, true);
    report.PrintLines = HeaderLines();
    report.PreviewLines = HeaderLines();
    report.SortClause = &ReceivePayDetailOrder;
    return report;
}
