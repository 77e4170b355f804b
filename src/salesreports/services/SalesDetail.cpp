/*
 * Builds the sales and purchase detail reports. A SQL statement per side lists each voucher's item
 * lines, with the voucher's discount, other-cost and card-fee amounts repeated on every line.
 * FillDetail loads that statement and fixes the field kinds; on the sales side it also scales the
 * amounts by the price factor and adjusts the profit. Unless the item-only switch is set, it then
 * inserts one labelled row per nonzero adjustment after each voucher's last line. The report
 * functions build descriptors whose Fill reads that switch and calls FillSaleDetail or
 * FillPurchaseDetail.
 */
#include "salesreports/services/SalesDetail.h"

#include "base/Currency.h"
#include "salesreports/services/SalesLabels.h"
#include "services/Options.h"

namespace {

// What differs between the sales and the purchase detail.
struct TDetailKind
{
    // These partner fields are copied from a voucher's last line onto its inserted adjustment
    // rows.
    QString PartnerIdField;
    QString PartnerNameField;
    QString PartnerAliasField; // empty: the purchase rows carry no partner code
    // Set only for sales. It turns on the price-factor and profit fix-ups and the profit of the
    // inserted rows.
    bool WithProfit = false;
};

const TDetailKind SaleKind{QStringLiteral("customerid"), QStringLiteral("customername"),
                           QStringLiteral("customeralias"), true};
const TDetailKind PurchaseKind{QStringLiteral("supplierid"), QStringLiteral("suppliername"), QString(),
                               false};

// These fields are made Figure whatever kind the load gave them; names are matched without regard
// to case.
const QStringList AmountFields = {QStringLiteral("quantity"),    QStringLiteral("unitprice"),
                                  QStringLiteral("supplyprice"), QStringLiteral("tax"),
                                  QStringLiteral("totalprice"),  QStringLiteral("salecost"),
                                  QStringLiteral("profit"),      QStringLiteral("adj1"),
                                  QStringLiteral("adj2"),        QStringLiteral("adj3")};

// Returns zero for a field the statement lacks (index -1), such as profit on the purchase side, so
// callers need no test.
Currency Amount(const TReportTable &table, int row, int field)
{
    return field < 0 ? Currency() : table.Figure(row, field);
}

// A missing field is left alone.
void SetAmount(TReportTable &table, int row, int field, Currency value)
{
    if (field >= 0)
        table.SetFigure(row, field, value);
}

// The rows with the fix-ups run on each, and after the last line of every voucher its discount,
// other-cost and card-fee rows. The rows are read straight into the table and the voucher rows inserted
// after, so that no row is copied.
void FillDetail(TReportTable &table, const QString &sql, const TDetailKind &kind, bool itemOnly)
{
    table.Load({sql});
    const QStringList names = table.FieldNames();
    // Any other field still of Unknown kind becomes Text.
    for (int f = 0; f < table.FieldCount(); ++f) {
        if (AmountFields.contains(names.at(f), Qt::CaseInsensitive))
            table.SetKind(f, TReportFieldKind::Figure);
        else if (table.Kind(f) == TReportFieldKind::Unknown)
            table.SetKind(f, TReportFieldKind::Text);
    }

    // The indexes are looked up once. On the purchase side, pricefactor and profit are -1; they
    // are only reached through Amount and SetAmount, or not at all.
    const int transactId = table.FieldIndex(QStringLiteral("transactid"));
    const int transactDate = table.FieldIndex(QStringLiteral("transactdate"));
    const int quantity = table.FieldIndex(QStringLiteral("quantity"));
    const int priceFactor = table.FieldIndex(QStringLiteral("pricefactor"));
    const int supplyPrice = table.FieldIndex(QStringLiteral("supplyprice"));
    const int tax = table.FieldIndex(QStringLiteral("tax"));
    const int totalPrice = table.FieldIndex(QStringLiteral("totalprice"));
    const int profit = table.FieldIndex(QStringLiteral("profit"));
    const int remark = table.FieldIndex(QStringLiteral("remark"));
    const int subItemName = table.FieldIndex(QStringLiteral("subitemname"));
    const int adjustments[3] = {table.FieldIndex(QStringLiteral("adj1")),
                                table.FieldIndex(QStringLiteral("adj2")),
                                table.FieldIndex(QStringLiteral("adj3"))};
    const QString labels[3] = {QStringLiteral("(할인액)"), QStringLiteral("(제비용)"),
                               QStringLiteral("(카드수수료)")};
    // The alias is added only when the kind names one. A field the table lacks stays -1 and is
    // skipped when copied.
    QList<int> partnerFields = {table.FieldIndex(kind.PartnerIdField),
                                table.FieldIndex(kind.PartnerNameField)};
    if (!kind.PartnerAliasField.isEmpty())
        partnerFields << table.FieldIndex(kind.PartnerAliasField);

    const int rows = table.RowCount();
    if (kind.WithProfit) {
        for (int row = 0; row < rows; ++row) {
            table.SetFigure(row, quantity, table.Figure(row, quantity));
            // An empty price factor (no sale type) shows no amounts.
            const Currency factor(table.Integer(row, priceFactor));
            // Example with factor -1: supply 1000, tax 100 and total 1100 become -1000, -100 and
            // -1100. The purchase statement does this scaling in SQL instead.
            for (int field : {supplyPrice, tax, totalPrice})
                SetAmount(table, row, field, Amount(table, row, field) * factor);
            // The SQL profit is factor × (supply + tax) + stockvalue, so it includes the tax; with
            // StockValueIncludeTax 0 the tax, already scaled above, is taken off. Example: supply
            // 1000, tax 100, factor 1 and stockvalue -700 give 400 from SQL and 300 here.
            if (StockValueIncludeTax == 0)
                SetAmount(table, row, profit, Amount(table, row, profit) - Amount(table, row, tax));
            // A remark of several lines is joined into one, with spaces.
            if (!table.IsNull(row, remark))
                table.SetValue(row, remark, JoinLines(table.Text(row, remark), QStringLiteral(" ")));
        }
    }
    // The item-only switch skips the adjustment rows, but only after the per-row fix-ups have run.
    if (itemOnly)
        return;

    // The voucher rows each voucher's last line takes after it.
    std::vector<std::pair<int, int>> inserted;
    // inserted holds, for each voucher, the position after its last line (counted before any
    // insertion) and how many rows go there. lastRows holds that last line's original index, in
    // the same order.
    std::vector<int> lastRows;
    for (int row = 0; row < rows; ++row) {
        // A row is its voucher's last line when it is the table's last row or the next row has
        // another transactid, so the rows of one voucher must be adjacent.
        if (row + 1 < rows && table.Value(row + 1, transactId) == table.Value(row, transactId))
            continue;
        // Every line of a voucher carries the same adj values, so the last line's are the
        // voucher's. Only nonzero ones get a row.
        int count = 0;
        for (int k = 0; k < 3; ++k)
            count += Amount(table, row, adjustments[k]) == Currency() ? 0 : 1;
        if (count > 0) {
            inserted.emplace_back(row + 1, count);
            lastRows.push_back(row);
        }
    }
    // All rows go in with one call; the loop below reads the stored positions as they were before
    // insertion.
    table.InsertRows(inserted);
    int shift = 0;
    // shift counts the rows already inserted above the current voucher. Example: last lines at 2
    // and 5 with 2 and 1 adjustments give inserted {(3,2),(6,1)}. The first voucher then fills
    // rows 3–4; the second's last line moves to 7 and fills row 8.
    for (std::size_t v = 0; v < lastRows.size(); ++v) {
        const int lastRow = lastRows[v] + shift;
        int row = lastRow;
        for (int k = 0; k < 3; ++k) {
            const Currency value = Amount(table, lastRow, adjustments[k]);
            if (value == Currency())
                continue;
            // The discount is shown negative and the other cost and card fee positive, so summing
            // TotalPrice takes the discount off. Example: discount 500 and card fee 200 give rows
            // (할인액) -500 and (카드수수료) 200.
            const Currency signedValue = k == 0 ? -value : value;
            // row advances only for a nonzero adjustment, so the adjustments fill the inserted
            // rows in order, without gaps.
            ++row;
            // The date is cut to its first 10 characters, and the voucher id and partner fields
            // are copied, so the row keeps to its voucher's day and still tracks to it.
            table.SetValue(row, transactDate, table.Text(lastRow, transactDate).left(10));
            table.SetValue(row, transactId, table.Value(lastRow, transactId));
            for (int field : std::as_const(partnerFields)) {
                if (field >= 0)
                    table.SetValue(row, field, table.Value(lastRow, field));
            }
            table.SetValue(row, subItemName, labels[k]);
            // Only the total, and on the sales side the profit, carry the amount; supply price and
            // tax are not set.
            SetAmount(table, row, totalPrice, signedValue);
            if (kind.WithProfit)
                SetAmount(table, row, profit, signedValue);
        }
        shift += inserted[v].second;
    }
}

// The condition columns are the voucher's entry date, the item table alias c, the employee alias
// and the partner alias, as both statements join them.
TConditionColumns DetailColumns(const QString &voucherAlias)
{
    return {voucherAlias + QStringLiteral(".entered"), QStringLiteral("c"), QStringLiteral("h.alias"),
            QStringLiteral("d.alias")};
}

void DetailDescriptor(TReportDescriptor &report)
{
    report.WholeNumberFields = {QStringLiteral("SupplyPrice"), QStringLiteral("Tax"),
                                QStringLiteral("TotalPrice")};
    report.Subtotals.MarkerField = QStringLiteral("SubItemName");
    // The levels group on the date directly, since every row here, inserted ones included, has a
    // date.
    report.Subtotals.Levels = {DayTotalLevel(QStringLiteral("TransactDate")),
                               MonthTotalLevel(QStringLiteral("TransactDate")), RunningTotalLevel()};
    // The switch stored under ShowItemOnlyKey is off by default and becomes the itemOnly argument
    // in Fill.
    report.Switches = {{QStringLiteral("할인액/제비용/카드수수료 표시안함"),
                        QStringLiteral("mnuShowItemOnly"), ShowItemOnlyKey, false, true}};
    report.TrackField = QStringLiteral("TransactId");
}

} // namespace

// Sales vouchers are transacttype 10. Only profit is scaled by pricefactor here; FillDetail scales
// supply, tax and total. salecost is the negated stockvalue. The order keeps each voucher's lines
// together, in inventorytrack key order.
QString SaleDetailStatement(const TReportConditions &conditions)
{
    return QStringLiteral(
               "select f.entered as transactdate, f.pkid as transactid, f.busipartid as customerid, "
               "d.alias as customeralias, d.shortname as customername, h.fullname as inchargename, "
               "a.itemno, a.itemid, c.alias as Itemalias, c.itemname, c.subitemname, c.shortname, "
               "c.stockunit, a.quantityout as quantity, a.invtype2 as saletype, g.pricefactor, "
               "g.stockfactor, a.unitprice, a.supplyprice, a.tax, a.supplyprice + a.tax as totalprice, "
               "-a.stockvalue as salecost, a.stockvaluestate, "
               "g.pricefactor * (a.supplyprice + a.tax) + a.stockvalue as profit, f.remark, "
               "b.discount as adj1, b.salecost as adj2, b.cardfee as adj3 "
               "from transactlog f left join sale b on b.transactid = f.pkid "
               "left join inventorytrack a on a.transactid = f.pkid "
               "left join item c on a.itemid = c.pkid "
               "left join busipart d on f.busipartid = d.pkid "
               "left join saletype g on g.saletype = a.invtype2 "
               "left join employee h on h.pkid = f.inchargeid "
               "where f.transacttype = 10 ") +
           MakeConditionSql(conditions, DetailColumns(QStringLiteral("f"))) +
           QStringLiteral("order by f.entered, b.transactid, a.pkid ");
}

// Purchase vouchers are transacttype 20. Unlike the sales statement, supply, tax and total are
// scaled by pricefactor here. There is no cost, profit or pricefactor column, and itemno is the
// inventorytrack key.
QString PurchaseDetailStatement(const TReportConditions &conditions)
{
    return QStringLiteral(
               "select e.entered as transactdate, e.pkid as transactid, e.busipartid as supplierid, "
               "d.shortname as suppliername, h.fullname as inchargename, a.pkid as itemno, a.itemid, "
               "c.alias as Itemalias, c.itemname, c.subitemname, c.shortname, a.invtype2 as purchasetype, "
               "c.stockunit, a.quantityin as quantity, a.unitprice, "
               "a.supplyprice * g.pricefactor as supplyprice, a.tax * g.pricefactor as tax, "
               "a.supplyprice * g.pricefactor + a.tax * g.pricefactor as totalprice, e.remark, "
               "b.discount as adj1, b.purchasecost as adj2, b.cardfee as adj3 "
               "from transactlog e left join purchase b on b.transactid = e.pkid "
               "left join inventorytrack a on a.transactid = e.pkid "
               "left join item c on a.itemid = c.pkid "
               "left join busipart d on e.busipartid = d.pkid "
               "left join purchasetype g on g.purchasetype = a.invtype2 "
               "left join employee h on h.pkid = e.inchargeid "
               "where e.transacttype = 20 ") +
           MakeConditionSql(conditions, DetailColumns(QStringLiteral("e"))) +
           QStringLiteral("order by e.entered, b.transactid, a.pkid ");
}

void FillSaleDetail(TReportTable &table, const TReportConditions &conditions, bool itemOnly)
{
    FillDetail(table, SaleDetailStatement(conditions), SaleKind, itemOnly);
}

void FillPurchaseDetail(TReportTable &table, const TReportConditions &conditions, bool itemOnly)
{
    FillDetail(table, PurchaseDetailStatement(conditions), PurchaseKind, itemOnly);
}

TReportDescriptor SaleDetailReport()
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmSaleDetail");
    report.Title = QStringLiteral("매출명세서");
    report.FunctionCode = SaleDetailCode;
    report.HelpContext = 13001;
    report.FormSerial = 1;
    report.Columns = {
        {QStringLiteral("TransactDate"), QStringLiteral("매출일자"), 80, true},
        {QStringLiteral("CustomerName"), QStringLiteral("매출처(고객)명"), 128, true},
        {QStringLiteral("inchargename"), QStringLiteral("담당사원"), 64, true},
        {QStringLiteral("ItemAlias"), QStringLiteral("상품코드"), 64, false},
        {QStringLiteral("ItemName"), QStringLiteral("품목명"), 128, true},
        {QStringLiteral("SubItemName"), QStringLiteral("규격"), 128, true},
        {QStringLiteral("ShortName"), QStringLiteral("상세규격"), 128, true},
        {QStringLiteral("StockUnit"), QStringLiteral("단위"), 64, true},
        {QStringLiteral("saletype"), QStringLiteral("구분"), 64, true},
        {QStringLiteral("Quantity"), QStringLiteral("수량"), 64, true},
        {QStringLiteral("UnitPrice"), QStringLiteral("단가"), 64, true},
        {QStringLiteral("SupplyPrice"), QStringLiteral("공급가액"), 64, true},
        {QStringLiteral("Tax"), QStringLiteral("세액"), 64, true},
        {QStringLiteral("TotalPrice"), QStringLiteral("매출합계"), 64, true},
        {QStringLiteral("SaleCost"), QStringLiteral("매출원가"), 64, true},
        {QStringLiteral("Profit"), QStringLiteral("매출이익"), 64, true},
        {QStringLiteral("Remark"), QStringLiteral("메모"), 64, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
    };
    report.Fill = [](TReportTable &table, const TReportContext &context) {
        // A switch that was never set counts as off.
        FillSaleDetail(table, context.Conditions, context.Switches.value(ShowItemOnlyKey, false));
    };
    DetailDescriptor(report);
    report.CentredFields = {QStringLiteral("Remark")};
    // The sales report also sums cost and profit; the purchase report sums only quantity and
    // amounts.
    report.Subtotals.SummedFields = {QStringLiteral("Quantity"), QStringLiteral("SupplyPrice"),
                                     QStringLiteral("Tax"),      QStringLiteral("TotalPrice"),
                                     QStringLiteral("SaleCost"), QStringLiteral("Profit")};
    report.Labels = {PeriodReportLabel(QStringLiteral("매출기간:")),
                     PartnerReportLabel(QStringLiteral("매출처(고객):"), QStringLiteral("lblCustomer")),
                     ItemReportLabel(QStringLiteral("매출상품:")),
                     InChargeReportLabel(QStringLiteral("담당사원:"))};
    report.PrintLines = {{QStringLiteral("매출기간: "), 0},
                         {QStringLiteral("매출처: "), 1},
                         {QStringLiteral("매출상품: "), 2},
                         {QStringLiteral("담당사원: "), 3}};
    report.PreviewLines = report.PrintLines;
    // A cost still waiting for the background costing is not a number yet.
    const TFieldRef transactId(QStringLiteral("transactid"));
    const TFieldRef saleCost(QStringLiteral("salecost"));
    const TFieldRef state(QStringLiteral("stockvaluestate"));
    // Captures the TFieldRefs by value and resolves their indexes on each call. A cost cell of a
    // row with a transactid and a stockvaluestate above 0 shows (계산중); any other cell returns
    // nullopt and keeps its value.
    report.CellValue = [=](const TReportTable &table, int row, int field) -> std::optional<QVariant> {
        if (field == saleCost.Index(table) && !table.IsNull(row, transactId.Index(table)) &&
            table.Integer(row, state.Index(table)) > 0)
            return QVariant(QStringLiteral("(계산중)"));
        return std::nullopt;
    };
    return report;
}

// Laid out like the sales report, but without cost, profit, the cost cell override or the centred
// remark.
TReportDescriptor PurchaseDetailReport()
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmPurchaseDetail");
    report.Title = QStringLiteral("매입명세서");
    report.FunctionCode = PurchaseDetailCode;
    report.HelpContext = 14001;
    report.FormSerial = 2;
    report.Columns = {
        {QStringLiteral("TransactDate"), QStringLiteral("매입일자"), 80, true},
        {QStringLiteral("SupplierName"), QStringLiteral("매입처명"), 128, true},
        {QStringLiteral("inchargename"), QStringLiteral("담당사원"), 64, true},
        {QStringLiteral("ItemAlias"), QStringLiteral("상품코드"), 64, false},
        {QStringLiteral("ItemName"), QStringLiteral("품목명"), 128, true},
        {QStringLiteral("SubItemName"), QStringLiteral("규격"), 128, true},
        {QStringLiteral("ShortName"), QStringLiteral("상세규격"), 128, true},
        {QStringLiteral("PurchaseType"), QStringLiteral("구분"), 48, true},
        {QStringLiteral("StockUnit"), QStringLiteral("단위"), 64, true},
        {QStringLiteral("Quantity"), QStringLiteral("수량"), 64, true},
        {QStringLiteral("UnitPrice"), QStringLiteral("단가"), 64, true},
        {QStringLiteral("SupplyPrice"), QStringLiteral("공급가액"), 64, true},
        {QStringLiteral("Tax"), QStringLiteral("세액"), 64, true},
        {QStringLiteral("TotalPrice"), QStringLiteral("매입합계"), 64, true},
        {QStringLiteral("remark"), QStringLiteral("메모"), 64, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
    };
    report.Fill = [](TReportTable &table, const TReportContext &context) {
        FillPurchaseDetail(table, context.Conditions, context.Switches.value(ShowItemOnlyKey, false));
    };
    DetailDescriptor(report);
    report.Subtotals.SummedFields = {QStringLiteral("Quantity"), QStringLiteral("SupplyPrice"),
                                     QStringLiteral("Tax"), QStringLiteral("TotalPrice")};
    report.Labels = {PeriodReportLabel(QStringLiteral("매입기간:")),
                     PartnerReportLabel(QStringLiteral("매입처:"), QStringLiteral("lblSupplier")),
                     ItemReportLabel(QStringLiteral("매입상품:")),
                     InChargeReportLabel(QStringLiteral("담당사원:"))};
    report.PrintLines = {{QStringLiteral("매입기간: "), 0},
                         {QStringLiteral("매입처: "), 1},
                         {QStringLiteral("매입상품: "), 2},
                         {QStringLiteral("담당사원: "), 3}};
    report.PreviewLines = report.PrintLines;
    return report;
}
