/*
 * Builds the stock receipts and stock issues reports, twins that share one base descriptor from
 * Common. They differ in their statement, columns, row fix-ups and cell callbacks. Each statement
 * reads the movements with a nonzero quantity in its own direction and applies the frame's
 * conditions, passing the partner alias that matches its own join. The issues statement also
 * computes each sale's amount and gross profit in SQL. AdjustIssueProfit then takes the tax part
 * off that profit when the stock values exclude tax.
 */
#include "inventory/services/InventoryTrackInOut.h"

#include "base/Currency.h"
#include "inventory/services/StockReports.h"
#include "services/Options.h"

namespace {

// The condition columns are date, item table, person in charge and partner. Only the partner alias
// differs, because the receipts statement joins busipart as e and the issues statement joins it as
// g.
TConditionColumns Columns(const QString &partnerAlias)
{
    return {QStringLiteral("a.transactdate"), QStringLiteral("c"), QStringLiteral("d.alias"),
            partnerAlias + QStringLiteral(".alias")};
}

// What the twins share: columns but the ones that differ, summary rows, markers.
TReportDescriptor Common(bool issues)
{
    // in is the prefix of every caption, label and print line: the issue word when issues is set,
    // the receipt word otherwise.
    const QString in = issues ? QStringLiteral("출고") : QStringLiteral("입고");
    TReportDescriptor report;
    report.DialogCaption = in + QStringLiteral("명세서");
    report.Title = report.DialogCaption;
    report.Subtotals.MarkerField = QStringLiteral("SubItemName");
    report.Subtotals.Levels = {DayTotalLevel(QStringLiteral("TransactDate")),
                               MonthTotalLevel(QStringLiteral("TransactDate")), RunningTotalLevel()};
    report.Labels = StockReportLabels(in + QStringLiteral("기간:"), in + QStringLiteral("상품:"),
                                      in + QStringLiteral("담당:"), in + QStringLiteral("거래처:"));
    // Print and preview both show all four condition lines, labels 0 to 3.
    report.PrintLines = {{in + QStringLiteral("기간: "), 0},
                         {in + QStringLiteral("상품: "), 1},
                         {in + QStringLiteral("담당: "), 2},
                         {in + QStringLiteral("거래처: "), 3}};
    report.PreviewLines = report.PrintLines;
    // Price and profit cells turn red while the row's cost is pending; all other cells take the
    // stock colours.
    report.CellColor = PendingCostColors({QStringLiteral("price"), QStringLiteral("profit")},
                                         QStringLiteral("stockvaluestate"), &StockCellColor);
    report.TrackField = QStringLiteral("TransactId");
    return report;
}

} // namespace

// Only receipts (quantityin nonzero) are read, and price is the stock value as stored. A receipt
// of 5 worth 12500 shows a unit price of 2500.
QString InventoryTrackInStatement(const TReportConditions &conditions)
{
    return QStringLiteral(
               "select a.transactid, a.transactdate, a.itemno, a.itemid, c.alias, c.itemname, c.subitemname, "
               "c.shortname, c.stockunit, a.quantityin, "
               "a.stockvalue / (a.quantityin-a.quantityout) as unitprice, a.stockvalue as price, "
               "a.stockvaluestate, b.busipartid, e.shortname as busipartname, b.inchargeid, "
               "d.alias as inchargealias, d.fullname as inchargename "
               "from (((inventorytrack a left join transactlog b on a.transactid=b.pkid) "
               "left join item c on a.itemid=c.pkid) "
               "left join employee d on b.inchargeid=d.pkid) "
               "left join busipart e on e.pkid=b.busipartid "
               "where (a.quantityin <> 0) ") +
           MakeConditionSql(conditions, Columns(QStringLiteral("e"))) +
           QStringLiteral("order by a.transactdate, a.transactid, a.itemno ");
}

// Price negates the stored value, so an issue with value -3000 shows 3000. For a sale (invtype
// '매출'), saleprice is the sub-type's factor times supply plus tax, and profit adds the stock value
// to it: factor 1, supply 10000, tax 1000 and value -7000 give sale 11000 and profit 4000. Other
// issue types get 0 for all three. The saletype join matches on invtype2; a sale with no matching
// sub-type gets a null factor and so null sale figures.
QString InventoryTrackOutStatement(const TReportConditions &conditions)
{
    return QStringLiteral(
               "select a.transactid, a.transactdate, a.itemno, a.itemid, c.alias, c.itemname, c.subitemname, "
               "c.shortname, c.stockunit, a.quantityout, "
               "a.stockvalue/(a.quantityin-a.quantityout) as unitprice, -a.stockvalue as price, "
               "a.stockvaluestate, b.busipartid, g.shortname as busipartname, b.inchargeid, "
               "d.alias as inchargealias, d.fullname as inchargename, a.invtype, a.invtype2 as saletype, "
               "a.supplyprice, a.tax, "
               "iif(a.invtype='매출', h.pricefactor*(a.supplyprice+a.tax), 0) as saleprice, "
               "iif(a.invtype='매출', h.pricefactor*(a.supplyprice+a.tax)+a.stockvalue, 0) as profit, "
               "iif(a.invtype='매출', h.pricefactor, 0) as pricefactor "
               "from ((((inventorytrack a left join transactlog b on a.transactid=b.pkid) "
               "left join item c on a.itemid=c.pkid) "
               "left join employee d on b.inchargeid=d.pkid) "
               "left join busipart g on g.pkid=b.busipartid) "
               "left join saletype h on h.saletype=a.invtype2 "
               "where (a.quantityout <> 0) ") +
           MakeConditionSql(conditions, Columns(QStringLiteral("g"))) +
           QStringLiteral("order by a.transactdate, a.transactid, a.itemno ");
}

void AdjustIssueProfit(TReportTable &table, int includeTax)
{
    // Any nonzero includeTax leaves the profit as the statement computed it, tax included.
    if (includeTax != 0)
        return;
    const int invType = table.FieldIndex(QStringLiteral("invtype"));
    const int profit = table.FieldIndex(QStringLiteral("profit"));
    const int tax = table.FieldIndex(QStringLiteral("tax"));
    const int factor = table.FieldIndex(QStringLiteral("pricefactor"));
    // A table missing any of the four fields, such as the receipts table, is left untouched.
    if (invType < 0 || profit < 0 || tax < 0 || factor < 0)
        return;
    for (int row = 0; row < table.RowCount(); ++row) {
        // The type is trimmed before the comparison, so a padded value still matches. A null
        // profit, as from a sale with no sub-type factor, is skipped.
        if (table.Text(row, invType).trimmed() != QStringLiteral("매출") || table.IsNull(row, profit))
            continue;
        // Taking off tax times factor leaves factor times supply plus the stock value. With tax
        // 1000 and factor 1, a profit of 4000 becomes 3000.
        const Currency value = table.Figure(row, profit) - table.Figure(row, tax) * table.Figure(row, factor);
        table.SetFigure(row, profit, value);
    }
}

TReportDescriptor InventoryTrackInReport()
{
    TReportDescriptor report = Common(false);
    report.FormClass = QStringLiteral("TfrmInventoryTrackIn");
    report.FunctionCode = InventoryTrackInCode;
    report.HelpContext = 15001;
    report.Columns = {
        {QStringLiteral("TransactDate"), QStringLiteral("입고일자"), 80, true},
        {QStringLiteral("Alias"), QStringLiteral("상품코드"), 64, false},
        {QStringLiteral("ItemName"), QStringLiteral("품목명"), 128, true},
        {QStringLiteral("SubItemName"), QStringLiteral("규격"), 128, true},
        {QStringLiteral("ShortName"), QStringLiteral("상세규격"), 128, true},
        {QStringLiteral("StockUnit"), QStringLiteral("단위"), 64, true},
        {QStringLiteral("QuantityIn"), QStringLiteral("입고수량"), 64, true},
        {QStringLiteral("UnitPrice"), QStringLiteral("단가(원가)"), 64, true},
        {QStringLiteral("Price"), QStringLiteral("재고금액"), 64, true},
        {QStringLiteral("BusiPartName"), QStringLiteral("입고처"), 128, true},
        {QStringLiteral("InChargeName"), QStringLiteral("입고담당"), 128, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
    };
    report.Statement = [](const TReportContext &context) -> TReportSql {
        return {InventoryTrackInStatement(context.Conditions)};
    };
    // Adjustment rows keep an empty partner here.
    report.FixUpRows = [](TReportTable &table) {
        MarkRows(table, QStringLiteral("TransactId"), OpeningTransactId, QStringLiteral("BusiPartName"),
                 QStringLiteral("(이월처리)"));
    };
    // Only the receipt quantity and the value are summed; the unit price is per row.
    report.Subtotals.SummedFields = {QStringLiteral("Price"), QStringLiteral("QuantityIn")};
    // Price shows the pending text while its state is above zero. Other cells go to
    // StockCellValue(false), which blanks only the opening voucher id and formats the unit price.
    report.CellValue =
        PendingCostCells({QStringLiteral("price")}, QStringLiteral("stockvaluestate"), StockCellValue(false));
    return report;
}

TReportDescriptor InventoryTrackOutReport()
{
    TReportDescriptor report = Common(true);
    report.FormClass = QStringLiteral("TfrmInventoryTrackOut");
    report.FunctionCode = InventoryTrackOutCode;
    report.HelpContext = 15002;
    report.Columns = {
        {QStringLiteral("TransactDate"), QStringLiteral("출고일자"), 80, true},
        {QStringLiteral("Alias"), QStringLiteral("상품코드"), 64, false},
        {QStringLiteral("ItemName"), QStringLiteral("품목명"), 128, true},
        {QStringLiteral("SubItemName"), QStringLiteral("규격"), 128, true},
        {QStringLiteral("ShortName"), QStringLiteral("상세규격"), 128, true},
        {QStringLiteral("StockUnit"), QStringLiteral("단위"), 64, true},
        {QStringLiteral("QuantityOut"), QStringLiteral("출고수량"), 64, true},
        {QStringLiteral("UnitPrice"), QStringLiteral("단가(원가)"), 64, true},
        {QStringLiteral("Price"), QStringLiteral("재고금액"), 64, true},
        {QStringLiteral("SalePrice"), QStringLiteral("매출액"), 64, true},
        {QStringLiteral("Profit"), QStringLiteral("매출이익"), 64, true},
        {QStringLiteral("BusiPartName"), QStringLiteral("출고처"), 128, true},
        {QStringLiteral("InChargeName"), QStringLiteral("출고담당"), 128, true},
        {QStringLiteral("saletype"), QStringLiteral("출고형태"), 64, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
    };
    report.Statement = [](const TReportContext &context) -> TReportSql {
        return {InventoryTrackOutStatement(context.Conditions)};
    };
    report.FixUpRows = [](TReportTable &table) {
        MarkStockRows(table, QStringLiteral("(이월처리)"), QStringLiteral("(재고조정)"));
        // StockValueIncludeTax comes from Options.h; with 0, sale profits lose their tax part.
        AdjustIssueProfit(table, StockValueIncludeTax);
    };
    report.WholeNumberFields = {QStringLiteral("saleprice")};
    // Sale amount and profit are summed along with price and quantity, so the day, month and
    // running totals show sales and gross profit too.
    report.Subtotals.SummedFields = {QStringLiteral("Price"), QStringLiteral("QuantityOut"),
                                     QStringLiteral("saleprice"), QStringLiteral("profit")};
    // The profit of a sale whose cost is pending is not known either.
    report.CellValue = PendingCostCells({QStringLiteral("price"), QStringLiteral("profit")},
                                        QStringLiteral("stockvaluestate"), StockCellValue(false));
    return report;
}
