/*
 * Builds the per-item stock statement, the one movement report filled by code rather than by a
 * plain statement. FillInventoryTrack2 loads the movements in item order and inserts a
 * carried-forward row in front of each item's first movement. It seeds that row from StockAt at
 * the start date, then walks the rows keeping a running quantity, a running value and a
 * pending-cost count. The appended pricenetstate field carries that count, so the chained cell
 * callbacks can show a remaining value as pending. The descriptor wires the fill, the per-item
 * subtotal level and those callbacks.
 */
#include "inventory/services/InventoryTrack2.h"

#include "base/Currency.h"
#include "data/Dbacc.h"
#include "inventory/services/StockReports.h"
#include "services/Common.h"

// quantitynet and pricenet are selected as 0.0 so the table has numeric columns for the running
// figures written later. Ordering by item first keeps each item's movements together, which the
// fill relies on when it finds item boundaries by comparing the item ids of adjacent rows.
QString InventoryTrack2Statement(const TReportConditions &conditions)
{
    // The item id after the item's keys keeps the movements of items with equal keys apart.
    return QStringLiteral(
               "select a.transactid, a.transactdate, a.itemno, a.itemid, c.alias, c.itemname, c.subitemname, "
               "c.shortname, c.stockunit, a.quantityin, a.quantityout, 0.0 as quantitynet, "
               "a.stockvalue / (a.quantityin-a.quantityout) as unitprice, a.stockvalue as price, "
               "a.stockvaluestate, 0.0 as pricenet, b.busipartid, bp.shortname as busipartname "
               "from ((inventorytrack a left join transactlog b on a.transactid=b.pkid) "
               "left join item c on a.itemid=c.pkid) "
               "left join busipart bp on bp.pkid=b.busipartid "
               "where (a.quantityin<>0 or a.quantityout<>0) ") +
           MakeConditionSql(conditions,
                            {QStringLiteral("a.transactdate"), QStringLiteral("c"), QString(), QString()}) +
           QStringLiteral("order by c.alias, c.subitemname, a.itemid, a.transactdate, "
                          "a.transactid, a.itemno ");
}

// The movements are read straight into the table and each item's carried row inserted before its first
// movement, so that no row is copied; the item's names stand on the carried row alone.
void FillInventoryTrack2(TReportTable &table, const TReportConditions &conditions)
{
    // The movements and the stock carried before them from one state of the books.
    const TReadTransaction snapshot;
    // The load is outside the try block. If it throws, the catch below does not run; only failures
    // after the load clear the table.
    table.Load({InventoryTrack2Statement(conditions)});
    try {
        // The field count before the append is the index the appended field takes, which netState
        // reuses instead of looking the name up.
        const int moves = table.FieldCount();
        // How many movements up to the row still wait for their cost: the remaining value is not known.
        table.AppendField(QStringLiteral("pricenetstate"), TReportFieldKind::Integer);
        const auto field = [&table](const char *name) { return table.FieldIndex(QLatin1String(name)); };
        const int transactId = field("transactid");
        const int transactDate = field("transactdate");
        const int itemId = field("itemid");
        const int quantityIn = field("quantityin");
        const int quantityOut = field("quantityout");
        const int price = field("price");
        const int state = field("stockvaluestate");
        const int quantityNet = field("quantitynet");
        const int priceNet = field("pricenet");
        const int partnerName = field("busipartname");
        const int netState = moves;
        const QList<int> nameFields = {field("alias"), field("itemname"), field("subitemname"),
                                       field("shortname"), field("stockunit")};

        // Each pair is a loaded row index and a count of 1, meaning one blank row goes in before
        // that row. For item ids 7, 7, 9 the pairs are (0,1) and (2,1).
        std::vector<std::pair<int, int>> openings;
        for (int row = 0; row < table.RowCount(); ++row) {
            if (row == 0 || table.Integer(row, itemId) != table.Integer(row - 1, itemId))
                openings.emplace_back(row, 1);
        }
        // After the insertion, each original row moves down by the number of rows inserted before
        // it, which the index test below accounts for.
        table.InsertRows(openings);

        // The stock before the period from the kept totals: a few probes per item, whatever the years
        // before.
        const QHash<int, TStockAt> carriedOf = StockAt(conditions.DateFrom, false);
        Currency quantity;
        Currency value;
        qint64 pending = 0;
        std::size_t next = 0;
        for (int row = 0; row < table.RowCount(); ++row) {
            // The k-th opening, at original row r, now stands at r + k. With pairs (0,1) and (2,1)
            // the inserted rows are rows 0 and 3, and the item 9 movement follows at row 4.
            if (next < openings.size() && row == openings[next].first + int(next)) {
                ++next;
                // The inserted row is blank, so its item id and names are taken from the row
                // below, which by construction is that item's first movement.
                const qint64 item = table.Integer(row + 1, itemId);
                // QHash::value yields a default-constructed TStockAt for an item with no kept
                // totals and no pending movements.
                const TStockAt carried = carriedOf.value(int(item));
                quantity = carried.Quantity;
                value = carried.Value;
                pending = carried.Pending;
                table.SetValue(row, transactId, CarriedForwardTransactId);
                // DateToYmd of the start date dates the carried row on the first day of the
                // period.
                table.SetValue(row, transactDate, DateToYmd(conditions.DateFrom));
                table.SetValue(row, itemId, item);
                for (const int name : nameFields)
                    table.SetValue(row, name, table.Value(row + 1, name));
                // The carried row shows the opening balance as its remaining quantity and value
                // and has no in or out quantity of its own.
                table.SetFigure(row, quantityNet, quantity);
                table.SetFigure(row, priceNet, value);
                table.SetValue(row, netState, pending);
                table.SetValue(row, partnerName, QStringLiteral("(전일이월)"));
                continue;
            }
            // Each movement adds its net quantity and signed value to the balance. Carried 10
            // units worth 5000, a receipt of 4 worth 2000, then an issue of 3 worth -1500 leave 14
            // worth 7000, then 11 worth 5500.
            quantity += table.Figure(row, quantityIn) - table.Figure(row, quantityOut);
            value += table.Figure(row, price);
            // Once a pending movement is met, the count stays above zero for the rest of the item,
            // so every later remaining value shows as pending. The count restarts from the next
            // item's carried row.
            if (table.Integer(row, state) > 0)
                ++pending;
            for (const int name : nameFields)
                table.SetValue(row, name, QVariant());
            table.SetFigure(row, quantityNet, quantity);
            table.SetFigure(row, priceNet, value);
            table.SetValue(row, netState, pending);
        }
    } catch (...) {
        // Any failure after the load clears the table, so no half-built rows (inserted but without
        // running figures) remain, and the exception goes on to the caller.
        table.Clear();
        throw;
    }
}

TReportDescriptor InventoryTrack2Report()
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmInventoryTrack2");
    report.Title = QStringLiteral("품목별입출고명세서");
    report.DialogCaption = report.Title;
    report.FunctionCode = InventoryTrack2Code;
    report.HelpContext = 15003;
    report.ShowBeforeBuild = true;
    report.Columns = {
        {QStringLiteral("TransactDate"), QStringLiteral("입출고일자"), 80, true},
        {QStringLiteral("Alias"), QStringLiteral("상품코드"), 64, false},
        {QStringLiteral("ItemName"), QStringLiteral("품목명"), 128, true},
        {QStringLiteral("SubItemName"), QStringLiteral("규격"), 128, true},
        {QStringLiteral("ShortName"), QStringLiteral("상세규격"), 128, true},
        {QStringLiteral("StockUnit"), QStringLiteral("단위"), 64, true},
        {QStringLiteral("QuantityIn"), QStringLiteral("입고수량"), 64, true},
        {QStringLiteral("QuantityOut"), QStringLiteral("출고수량"), 64, true},
        {QStringLiteral("quantitynet"), QStringLiteral("남은재고수량"), 80, true},
        {QStringLiteral("UnitPrice"), QStringLiteral("단가(원가)"), 64, true},
        {QStringLiteral("Price"), QStringLiteral("재고증감액"), 64, true},
        {QStringLiteral("PriceNet"), QStringLiteral("남은재고금액"), 80, true},
        {QStringLiteral("BusiPartName"), QStringLiteral("입출고처"), 128, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
    };
    // Fill takes the place of the Statement used by the other movement reports, since these rows
    // need the inserted carried rows and the running figures.
    report.Fill = [](TReportTable &table, const TReportContext &context) {
        FillInventoryTrack2(table, context.Conditions);
    };
    report.FixUpRows = [](TReportTable &table) {
        // Opening and adjustment rows read from the database get their partner texts here; the
        // carried rows already got theirs in the fill.
        MarkStockRows(table, QStringLiteral("(초기이월)"), QStringLiteral("(재고조정)"));
    };
    // The running columns quantitynet and pricenet are not summed, since adding balances together
    // would count stock more than once.
    report.Subtotals.SummedFields = {QStringLiteral("Price"), QStringLiteral("QuantityIn"),
                                     QStringLiteral("QuantityOut")};
    report.Subtotals.MarkerField = QStringLiteral("SubItemName");
    // Each item closes with its day, month and total rows.
    TSubtotalLevel itemTotal = RunningTotalLevel();
    const TFieldRef item(QStringLiteral("itemid"));
    // The running-total level is regrouped by item id as a decimal text key. TFieldRef resolves
    // the index against whichever table is passed on each call.
    itemTotal.GroupOf = [item](const TReportTable &table, int row) {
        return QString::number(table.Integer(row, item.Index(table)));
    };
    report.Subtotals.Levels = {DayTotalLevel(QStringLiteral("TransactDate")),
                               MonthTotalLevel(QStringLiteral("TransactDate")), itemTotal};

    // The statement gives empty condition columns for person in charge and partner, so only the
    // period and item labels apply; mid(0, 2) drops the other two.
    report.Labels =
        StockReportLabels(QStringLiteral("입출고기간:"), QStringLiteral("입출고상품:"), QString(), QString())
            .mid(0, 2);
    report.PrintLines = {{QStringLiteral("입출고기간: "), 0}, {QStringLiteral("입출고상품: "), 1}};
    report.PreviewLines = report.PrintLines;

    // The callbacks chain from the outside in. pricenet is tested against pricenetstate first,
    // then price against stockvaluestate, and only the remaining cells reach the stock callbacks.
    // A row's remaining value can therefore show as pending while its own cost is known.
    const TCellValue stock =
        PendingCostCells({QStringLiteral("price")}, QStringLiteral("stockvaluestate"), StockCellValue(false));
    report.CellValue = PendingCostCells({QStringLiteral("pricenet")}, QStringLiteral("pricenetstate"), stock);
    report.CellColor = PendingCostColors(
        {QStringLiteral("pricenet")}, QStringLiteral("pricenetstate"),
        PendingCostColors({QStringLiteral("price")}, QStringLiteral("stockvaluestate"), &StockCellColor));
    report.TrackField = QStringLiteral("TransactId");
    return report;
}
