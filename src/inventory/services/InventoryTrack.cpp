/*
 * Builds the stock in/out statement report from a single SQL statement. The statement lists every
 * inventorytrack movement with a nonzero quantity, joined to its voucher, item, person in charge
 * and partner, and narrowed by the frame's conditions. The descriptor then says how the frame
 * shows the rows: opening and adjustment rows get their partner texts through MarkStockRows, day,
 * month and running totals are added, and the shared stock callbacks format and colour the cells.
 * Nothing is kept between builds, so the report can be rebuilt for any conditions.
 */
#include "inventory/services/InventoryTrack.h"

#include "inventory/services/StockReports.h"

QString InventoryTrackStatement(const TReportConditions &conditions)
{
    // The left joins keep a movement whose voucher, item, employee or partner row is absent, with
    // those columns null. The unit price divides the stock value by the row's net quantity: a
    // receipt of 4 worth 10000 gives 2500, and an issue of 3 with value -900 gives 300.
    return QStringLiteral(
               "select a.transactid, a.transactdate, a.itemno, a.itemid, c.alias, c.itemname, c.subitemname,"
               "c.shortname, c.stockunit, a.quantityin, a.quantityout, "
               "a.stockvalue / (a.quantityin-a.quantityout) as unitprice, a.stockvalue as price, "
               "a.stockvaluestate, b.busipartid, e.shortname as busipartname, b.inchargeid, "
               "d.alias as inchargealias, d.fullname as inchargename "
               "from ((((inventorytrack a left join transactlog b on a.transactid=b.pkid) "
               "left join item c on a.itemid=c.pkid) "
               "left join employee d on b.inchargeid=d.pkid) "
               "left join busipart e on e.pkid=b.busipartid) "
               "where (a.quantityin<>0 or a.quantityout<>0) ") +
           MakeConditionSql(conditions, {QStringLiteral("a.transactdate"), QStringLiteral("c"),
                                         QStringLiteral("d.alias"), QStringLiteral("e.alias")}) +
           QStringLiteral("order by a.transactdate, a.transactid, a.itemno ");
}

TReportDescriptor InventoryTrackReport()
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmInventoryTrack");
    report.Title = QStringLiteral("입출고명세서");
    report.DialogCaption = QStringLiteral("입출고명세서");
    report.FunctionCode = InventoryTrackCode;
    report.HelpContext = 15003;
    report.FormSerial = 2;
    report.Columns = {
        {QStringLiteral("TransactDate"), QStringLiteral("입출고일자"), 80, true},
        {QStringLiteral("Alias"), QStringLiteral("상품코드"), 64, false},
        {QStringLiteral("ItemName"), QStringLiteral("품목명"), 128, true},
        {QStringLiteral("SubItemName"), QStringLiteral("규격"), 128, true},
        {QStringLiteral("ShortName"), QStringLiteral("상세규격"), 128, true},
        {QStringLiteral("StockUnit"), QStringLiteral("단위"), 64, true},
        {QStringLiteral("QuantityIn"), QStringLiteral("입고수량"), 64, true},
        {QStringLiteral("QuantityOut"), QStringLiteral("출고수량"), 64, true},
        {QStringLiteral("UnitPrice"), QStringLiteral("단가(원가)"), 64, true},
        {QStringLiteral("Price"), QStringLiteral("재고증감액"), 64, true},
        {QStringLiteral("BusiPartName"), QStringLiteral("입출고처"), 128, true},
        {QStringLiteral("InChargeName"), QStringLiteral("담당자명"), 128, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
    };
    // The rows come from this statement alone; there is no Fill callback, unlike the per-item
    // statement.
    report.Statement = [](const TReportContext &context) -> TReportSql {
        return {InventoryTrackStatement(context.Conditions)};
    };
    report.FixUpRows = [](TReportTable &table) {
        // Both texts go to MarkRows through MarkStockRows, keyed on the opening and adjustment
        // voucher ids, with the partner column as the one to fill.
        MarkStockRows(table, QStringLiteral("(이월처리)"), QStringLiteral("(재고조정)"));
    };
    report.Subtotals.SummedFields = {QStringLiteral("Price"), QStringLiteral("QuantityIn"),
                                     QStringLiteral("QuantityOut")};
    report.Subtotals.MarkerField = QStringLiteral("SubItemName");
    // Totals by day and by month of TransactDate, then a running total over the whole report.
    report.Subtotals.Levels = {DayTotalLevel(QStringLiteral("TransactDate")),
                               MonthTotalLevel(QStringLiteral("TransactDate")), RunningTotalLevel()};
    report.Labels = StockReportLabels(QStringLiteral("입출고기간:"), QStringLiteral("입출고상품:"),
                                      QStringLiteral("입출고담당:"), QStringLiteral("입출고거래처:"));
    // Printing shows only the period and item lines (labels 0 and 1), while the preview adds the
    // person-in-charge and partner lines (labels 2 and 3).
    report.PrintLines = {{QStringLiteral("입출고기간: "), 0}, {QStringLiteral("입출고상품: "), 1}};
    report.PreviewLines = {{QStringLiteral("입출고기간: "), 0},
                           {QStringLiteral("입출고상품: "), 1},
                           {QStringLiteral("입출고담당: "), 2},
                           {QStringLiteral("입출고거래처: "), 3}};
    report.PreviewSaysWhenEmpty = true;
    // With hideBelowOne set, the voucher column stays blank for any id below 1 and for the
    // adjustment id, so only real vouchers show a number.
    report.CellValue = StockCellValue(true);
    report.CellColor = &StockCellColor;
    report.TrackField = QStringLiteral("TransactId");
    return report;
}
