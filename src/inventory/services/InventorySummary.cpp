/*
 * Builds the whole-stock status report: per item, the stock before the period, receipts and issues
 * within it, stock and cost value at its end, and the optimal stock. The Fill lambda first writes
 * per-item figures into the connection's temp table qb_stockat through FillStockAtTable, then
 * loads InventorySummaryStatement. That statement left-joins every item to that table and to the
 * period's movement sums from inventorytrack. Both steps run under one TReadTransaction.
 * InventorySummaryOrder builds the order clause, used both by the statement and as the
 * descriptor's SortClause.
 */
#include "inventory/services/InventorySummary.h"

#include "data/Dbacc.h"
#include "inventory/services/StockReports.h"
#include "services/Common.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// Indexed like the filters array of InventorySummaryStatement: all items, q1 zero, q1 nonzero, any
// receipt or issue in the period, and q1 below the optimal stock.
QStringList SummaryTypeTexts()
{
    return {QStringLiteral("모든 상품을 표시"), QStringLiteral("재고가 없는 상품만 표시"),
            QStringLiteral("재고가 있는 상품만 표시"), QStringLiteral("재고에 변동이 있는 상품만 표시"),
            QStringLiteral("적정재고 미만의 상품만 표시")};
}

// Compares sortField case-insensitively. Any of the three name fields sorts by name, 규격 and 상세규격
// together, and an unknown field yields an empty string, meaning no order clause. For example
// ("QIN", false) gives "order by inv1.qin desc".
QString InventorySummaryOrder(const QString &sortField, bool ascending)
{
    const QString field = sortField.toLower();
    QStringList columns;
    if (field == QLatin1String("alias"))
        columns = {QStringLiteral("i.alias"), QStringLiteral("i.itemname"), QStringLiteral("i.subitemname")};
    else if (field == QLatin1String("itemname") || field == QLatin1String("subitemname") ||
             field == QLatin1String("shortname"))
        columns = {QStringLiteral("i.itemname"), QStringLiteral("i.subitemname"),
                   QStringLiteral("i.shortname")};
    else if (field == QLatin1String("optimalstock"))
        columns = {QStringLiteral("i.optimalstock")};
    else if (field == QLatin1String("q0"))
        columns = {QStringLiteral("inv0.q0")};
    else if (field == QLatin1String("qin"))
        columns = {QStringLiteral("inv1.qin")};
    else if (field == QLatin1String("qout"))
        columns = {QStringLiteral("inv1.qout")};
    else if (field == QLatin1String("q1"))
        columns = {QStringLiteral("inv2.q1")};
    else if (field == QLatin1String("p1"))
        columns = {QStringLiteral("inv2.p1")};
    else
        return QString();
    // desc is added to every column, so the tie-breaking columns run in the same direction as the
    // first.
    if (!ascending) {
        for (QString &column : columns)
            column += QStringLiteral(" desc");
    }
    return QStringLiteral("order by ") + columns.join(QStringLiteral(", "));
}

// before is the stock at DateFrom and after the stock at DateTo, with different second arguments.
// Only items present in after get a row, and an item missing from before takes the quantity of a
// default TStockAt.
void FillStockAtTable(const TReportConditions &conditions)
{
    // One state of the books; the scratch table of this connection is written without the company's
    // write lock, so also while another copy saves and on read-only books.
    const TReadTransaction snapshot;
    const QHash<int, TStockAt> before = StockAt(conditions.DateFrom, false);
    const QHash<int, TStockAt> after = StockAt(conditions.DateTo, true);
    QSqlDatabase db = DbConnection();
    QSqlQuery query(db);
    const auto exec = [&query](const QString &sql) {
        if (!query.exec(sql))
            throw EDatabaseError(SqlErrorText(query.lastError()));
    };
    // The value in whole 1/10000, as the kept totals hold it: a REAL holds no more than 2^53 of them.
    exec(QStringLiteral("create temp table if not exists qb_stockat (itemid INTEGER PRIMARY KEY, q0 REAL, "
                        "q1 REAL, p1units INTEGER, p1state INTEGER)"));
    // The temp table outlives each call on this connection, so it is emptied first, or rows from a
    // previous run would stay behind.
    exec(QStringLiteral("delete from temp.qb_stockat"));
    // Prepared once, then executed per item with positional binds in the column order of the
    // insert.
    if (!query.prepare(QStringLiteral("insert into temp.qb_stockat (itemid, q0, q1, p1units, p1state) "
                                      "values (?, ?, ?, ?, ?)")))
        throw EDatabaseError(SqlErrorText(query.lastError()));
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        query.addBindValue(it.key());
        query.addBindValue(before.value(it.key()).Quantity.toDouble());
        query.addBindValue(it->Quantity.toDouble());
        // The value goes in as its raw integer count rather than a double, so p1 stays exact.
        query.addBindValue(qint64(it->Value.raw()));
        // Pending lands in p1state; the report's cell callbacks treat a value above 0 as a cost
        // still pending.
        query.addBindValue(it->Pending);
        if (!query.exec())
            throw EDatabaseError(SqlErrorText(query.lastError()));
    }
}

// Items are the driving table, so an item with no qb_stockat row and no movements still appears,
// its figures turned to 0 by iif. An empty sortField falls back to alias order.
QString InventorySummaryStatement(const TReportConditions &conditions, int displayFilter,
                                  const QString &sortField, bool ascending)
{
    // Indexed by displayFilter, and any value outside 0 to 4 falls back to index 0, which adds no
    // filter.
    static const char *const filters[] = {"", "and inv2.q1=0 ", "and inv2.q1<>0 ",
                                          "and (inv1.qin<>0 or inv1.qout<>0) ",
                                          "and inv2.q1<i.optimalstock "};
    TSQLStatement st;
    st.AddLine(QStringLiteral("select"));
    st.AddLine(QStringLiteral(
        "  i.pkid as itemid, i.alias, i.itemname, i.subitemname,i.shortname, i.optimalstock,"));
    st.AddLine(QStringLiteral("  iif(inv0.q0 is null,0,inv0.q0) as q0,"));
    st.AddLine(QStringLiteral(
        "  iif(inv1.qin is null,0,inv1.qin) as qin, iif(inv1.qout is null,0,inv1.qout) as qout,"));
    st.AddLine(QStringLiteral(
        "  iif(inv2.q1 is null,0,inv2.q1) as q1, iif(inv2.p1 is null,0,inv2.p1) as p1, inv2.p1state"));
    st.AddLine(QStringLiteral("from (("));
    st.AddLine(QStringLiteral("  item i"));
    st.AddLine(QStringLiteral("left join"));
    st.AddLine(QStringLiteral("  (select itemid, q0 from temp.qb_stockat) inv0 on inv0.itemid=i.pkid )"));
    st.AddLine(QStringLiteral("left join"));
    st.AddLine(QStringLiteral("  ("));
    st.AddLine(QStringLiteral(
        "    select itemid, sum(quantityin) as qin, sum(quantityout) as qout from inventorytrack"));
    st.AddLine(QStringLiteral("    where transactdate>=:date1: and transactdate<=:date2:"));
    st.AddLine(QStringLiteral("    group by itemid"));
    st.AddLine(QStringLiteral("  ) inv1 on inv1.itemid=i.pkid )"));
    st.AddLine(QStringLiteral("left join"));
    st.AddLine(QStringLiteral(
        "  (select itemid, q1, p1units as p1, p1state from temp.qb_stockat) inv2 on inv2.itemid=i.pkid"));
    // (1=1) lets every clause appended afterwards begin with and.
    st.AddLine(QStringLiteral("where (1=1)"));
    st.SetString(QStringLiteral(":date1:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":date2:"), DateToYmd(conditions.DateTo));
    // The item clauses come quoted already; they join after the dates are set, so that no item text is
    // ever taken for a token.
    return st.GetText() +
           MakeConditionSql(conditions, {QString(), QStringLiteral("i"), QString(), QString()}) +
           QLatin1String(filters[displayFilter >= 0 && displayFilter <= 4 ? displayFilter : 0]) +
           QStringLiteral("\r\n") +
           InventorySummaryOrder(sortField.isEmpty() ? QStringLiteral("alias") : sortField, ascending);
}

TReportDescriptor InventorySummaryReport(const std::shared_ptr<TInventorySummaryState> &state)
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmInventorySummary");
    report.Title = QStringLiteral("전체재고현황");
    report.DialogCaption = QStringLiteral("재고현황");
    report.FunctionCode = InventorySummaryCode;
    report.HelpContext = 15004;
    report.Columns = {
        {QStringLiteral("Alias"), QStringLiteral("상품코드"), 64, true},
        {QStringLiteral("ItemName"), QStringLiteral("품목명"), 128, true},
        {QStringLiteral("SubItemName"), QStringLiteral("규격"), 128, true},
        {QStringLiteral("shortname"), QStringLiteral("상세규격"), 128, true},
        {QStringLiteral("q0"), QStringLiteral("이전재고"), 64, true},
        {QStringLiteral("qin"), QStringLiteral("기간내입고"), 64, true},
        {QStringLiteral("qout"), QStringLiteral("기간내출고"), 64, true},
        {QStringLiteral("q1"), QStringLiteral("재고수량"), 64, true},
        {QStringLiteral("p1"), QStringLiteral("재고금액(원가)"), 88, true},
        {QStringLiteral("optimalstock"), QStringLiteral("적정재고"), 64, true},
    };
    // p1 is named as the unit field because it holds whole 1/10000 counts copied from p1units.
    report.Fill = [state](TReportTable &table, const TReportContext &context) {
        // The stock before and after the period and the movements within it from one state of the books.
        const TReadTransaction snapshot;
        FillStockAtTable(context.Conditions);
        table.Load({InventorySummaryStatement(context.Conditions, state->DisplayFilter, context.SortField,
                                              context.SortAscending),
                    {QStringLiteral("p1")}});
    };
    // The same function that orders the fill serves as the sort clause the frame asks for.
    report.SortClause = &InventorySummaryOrder;
    report.Subtotals.SummedFields = {QStringLiteral("q0"), QStringLiteral("qin"), QStringLiteral("qout"),
                                     QStringLiteral("q1"), QStringLiteral("p1")};
    report.Subtotals.MarkerField = QStringLiteral("SubItemName");
    report.Subtotals.Levels = {RunningTotalLevel()};

    const QString allItems = QStringLiteral("(전체상품)");
    TReportLabel period;
    period.Caption = QStringLiteral("입출고기간:");
    period.ObjectName = QStringLiteral("lblDate");
    period.InitialText = QStringLiteral("(전체기간)");
    // The period label always shows both dates, even though its initial text reads as the whole
    // period.
    period.Text = [](const TReportConditions &c) {
        return QStringLiteral("%1 부터 %2 까지").arg(DateToYmd(c.DateFrom), DateToYmd(c.DateTo));
    };
    TReportLabel items;
    items.Caption = QStringLiteral("입출고상품:");
    items.ObjectName = QStringLiteral("lblItem");
    items.InitialText = allItems;
    items.Text = [allItems](const TReportConditions &c) { return ItemLabel(c, allItems); };
    TReportLabel shown;
    shown.Caption = QStringLiteral("상품표시:");
    shown.ObjectName = QStringLiteral("lblSummaryType");
    shown.InitialText = SummaryTypeTexts().first();
    // value() gives an empty text for a DisplayFilter outside 0 to 4, while the statement then
    // applies no filter.
    shown.Text = [state](const TReportConditions &) {
        return SummaryTypeTexts().value(state->DisplayFilter);
    };
    report.Labels = {period, items, shown};
    // Print lines pick the labels by index: 0 the period, 1 the items, 2 the display choice.
    report.PrintLines = {
        {QStringLiteral("날짜: "), 0}, {QStringLiteral("조회상품: "), 1}, {QStringLiteral("상품표시: "), 2}};
    report.PreviewLines = report.PrintLines;

    const TFieldRef q1(QStringLiteral("q1"));
    const TFieldRef optimal(QStringLiteral("optimalstock"));
    const TFieldRef p1(QStringLiteral("p1"));
    const TFieldRef p1State(QStringLiteral("p1state"));
    // Only the p1 column is overridden: a p1state above 0 shows the pending-cost text instead of
    // the amount, a null stays empty, and otherwise the figure is shown. Other columns return
    // nullopt and keep their default.
    report.CellValue = [p1, p1State](const TReportTable &table, int row,
                                     int field) -> std::optional<QVariant> {
        if (field != p1.Index(table))
            return std::nullopt;
        if (table.Integer(row, p1State.Index(table)) > 0)
            return QVariant(PendingCostText());
        if (table.IsNull(row, field))
            return QVariant();
        return QVariant::fromValue(table.Figure(row, field));
    };
    // q1 turns red when it is below the row's optimalstock, and p1 turns red while its cost is
    // pending; every other cell keeps the default colour.
    report.CellColor = [q1, optimal, p1, p1State](const TReportTable &table, int row, int field) {
        if (field == q1.Index(table) && table.Figure(row, field) < table.Figure(row, optimal.Index(table)))
            return QColor(Qt::red);
        if (field == p1.Index(table) && table.Integer(row, p1State.Index(table)) > 0)
            return QColor(Qt::red);
        return QColor();
    };
    return report;
}
