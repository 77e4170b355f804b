/*
 * Builds the per-item totals of one kind of other receipt or issue. InvEtcSummaryStatement picks
 * one of four select shapes by side and by whether the kind is the side's return kind. It then
 * appends the date and item clauses, an equality on the chosen sub-type, and a grouping per item
 * and kind. Its money sums go through ReportFigureSumSql, and the returned TReportSql names them
 * as unit fields. Common wraps this in a descriptor whose Statement lambda reads the kind from the
 * shared TInvEtcSummaryState on every run.
 */
#include "inventory/services/InvEtcSummary.h"

#include "data/Dbacc.h"
#include "inventory/services/InvEtcDetail.h"
#include "inventory/services/StockReports.h"

namespace {

// The money sums come in 1/10000 (the statement's unit fields).
QString Statement(const QString &quantity, const QString &cost, const QString &where)
{
    // Quantity is summed plainly. The four money expressions are wrapped by ReportFigureSumSql,
    // and stockvaluestate is summed over the group's lines for the pending-cost cells.
    return QStringLiteral("select a.itemid as itemid, c.alias as Itemalias, c.itemname as itemname, "
                          "c.subitemname as subitemname, c.shortname as shortname, c.stockunit as stockunit, "
                          "a.invtype2 as inouttype, sum(%1) as quantity, %2 as supplyprice, %3 as tax, "
                          "%4 as price, %5 as cost, sum(a.stockvaluestate) as stockvaluestate "
                          "from inventorytrack a left join item c on a.itemid=c.pkid where (%6) ")
        .arg(quantity, ReportFigureSumSql(QStringLiteral("a.supplyprice")),
             ReportFigureSumSql(QStringLiteral("a.tax")),
             ReportFigureSumSql(QStringLiteral("a.supplyprice+a.tax")), ReportFigureSumSql(cost), where);
}

// Unlike the detail, there are no date, partner or voucher columns, because rows are grouped by
// item and kind only.
TReportDescriptor Common(bool issues, const std::shared_ptr<TInvEtcSummaryState> &state)
{
    const QString in = issues ? QStringLiteral("출고") : QStringLiteral("입고");
    TReportDescriptor report;
    report.Title = QStringLiteral("기타") + in + QStringLiteral("집계표");
    report.DialogCaption = report.Title;
    report.FormSerial = 1;
    report.Columns = {
        {QStringLiteral("ItemAlias"), QStringLiteral("상품코드"), 64, false},
        {QStringLiteral("ItemName"), QStringLiteral("품목명"), 128, true},
        {QStringLiteral("SubItemName"), QStringLiteral("규격"), 128, true},
        {QStringLiteral("ShortName"), QStringLiteral("상세규격"), 128, true},
        {QStringLiteral("StockUnit"), QStringLiteral("단위"), 64, true},
        {QStringLiteral("Quantity"), QStringLiteral("수량"), 64, true},
        {QStringLiteral("supplyprice"), QStringLiteral("공급가액"), 64, true},
        {QStringLiteral("tax"), QStringLiteral("세액"), 64, true},
        {QStringLiteral("price"), QStringLiteral("합계금액"), 64, true},
        {QStringLiteral("Cost"), QStringLiteral("원가"), 64, true},
    };
    // The kind is read from the shared state at each call, not copied when the descriptor is made.
    report.Statement = [issues, state](const TReportContext &context) {
        return InvEtcSummaryStatement(issues, context.Conditions, state->InoutType);
    };
    report.WholeNumberFields = {QStringLiteral("supplyprice")};
    report.Subtotals.SummedFields = {QStringLiteral("Quantity"), QStringLiteral("SupplyPrice"),
                                     QStringLiteral("tax"), QStringLiteral("price"), QStringLiteral("Cost")};
    report.Subtotals.MarkerField = QStringLiteral("SubItemName");
    report.Subtotals.Levels = {RunningTotalLevel()};

    const QString allItems = QStringLiteral("(전체상품)");
    report.Labels = {
        TReportLabel{in + QStringLiteral("기간:"), QStringLiteral("lblDate"), QStringLiteral("(전체기간)"),
                     &PeriodLabel},
        TReportLabel{in + QStringLiteral("구분:"), QStringLiteral("lblInoutType"), state->InoutType,
                     [state](const TReportConditions &) { return state->InoutType; }},
        TReportLabel{in + QStringLiteral("상품:"), QStringLiteral("lblItem"), allItems,
                     [allItems](const TReportConditions &c) { return ItemDetailLabel(c, allItems); }},
    };
    // Print lines take labels by index in the order period (0), item (2), kind (1), which differs
    // from the order of the labels themselves.
    report.PrintLines = {{in + QStringLiteral("기간: "), 0},
                         {in + QStringLiteral("상품: "), 2},
                         {in + QStringLiteral("구분: "), 1}};
    report.PreviewLines = report.PrintLines;
    report.CellValue = PendingCostCells({QStringLiteral("cost")}, QStringLiteral("stockvaluestate"), {});
    report.CellColor = PendingCostColors({QStringLiteral("cost")}, QStringLiteral("stockvaluestate"), {});
    // No tracking: a row stands for many vouchers.
    return report;
}

} // namespace

// returns is the side's first kind name: 환출 for issues, 환입 for receipts.
TReportSql InvEtcSummaryStatement(bool issues, const TReportConditions &conditions, const QString &inoutType)
{
    const QString returns = InvEtcKindNames(issues).first();
    QString sql;
    // The same signs as the detail's, so that the summary adds up the detail's lines.
    if (issues && inoutType == returns)
        sql = Statement(QStringLiteral("-a.quantityin"), QStringLiteral("-a.stockvalue"),
                        QStringLiteral("a.invtype='매입' and a.invtype2='환출'"));
    else if (issues)
        sql = Statement(QStringLiteral("a.quantityout"), QStringLiteral("a.stockvalue"),
                        QStringLiteral("a.invtype='매출' and a.invtype2<>'매출' and a.invtype2<>'환입'"));
    else if (inoutType == returns)
        sql = Statement(QStringLiteral("-a.quantityout"), QStringLiteral("a.stockvalue"),
                        QStringLiteral("a.invtype='매출' and a.invtype2='환입'"));
    else
        sql = Statement(QStringLiteral("a.quantityin"), QStringLiteral("a.stockvalue"),
                        QStringLiteral("a.invtype='매입' and a.invtype2<>'매입' and a.invtype2<>'환출'"));
    // The chosen kind goes through the :kind: token of TSQLStatement instead of being spliced into
    // the text the way the fixed clauses are.
    TSQLStatement kind;
    kind.AddLine(QStringLiteral("and (a.invtype2=:kind:) "));
    kind.SetString(QStringLiteral(":kind:"), inoutType);
    // Even the non-return branches end up restricted to the one chosen kind, since their where
    // only excludes the plain and return sub-types. For example, issues with 대여 sum a.quantityout
    // over sales of sub-type 대여 only. The second member lists the four money fields as unit
    // fields.
    return {sql +
                MakeConditionSql(conditions, {QStringLiteral("a.transactdate"), QStringLiteral("c"),
                                              QString(), QString()}) +
                kind.GetText() +
                QStringLiteral("group by a.itemid, c.alias, c.itemname, c.subitemname, c.shortname, "
                               "c.stockunit, a.invtype2 order by c.alias, c.subitemname, c.shortname "),
            {QStringLiteral("supplyprice"), QStringLiteral("tax"), QStringLiteral("price"),
             QStringLiteral("cost")}};
}

// The receipts summary: the shared base plus its form class, function code and help context.
TReportDescriptor InvEtcInSummaryReport(const std::shared_ptr<TInvEtcSummaryState> &state)
{
    TReportDescriptor report = Common(false, state);
    report.FormClass = QStringLiteral("TfrmInvEtcInSummary");
    report.FunctionCode = InvEtcInSummaryCode;
    report.HelpContext = 16002;
    return report;
}

// The issues summary: the same base with the issues side and its own form class, code and help
// context.
TReportDescriptor InvEtcOutSummaryReport(const std::shared_ptr<TInvEtcSummaryState> &state)
{
    TReportDescriptor report = Common(true, state);
    report.FormClass = QStringLiteral("TfrmInvEtcOutSummary");
    report.FunctionCode = InvEtcOutSummaryCode;
    report.HelpContext = 16004;
    return report;
}
