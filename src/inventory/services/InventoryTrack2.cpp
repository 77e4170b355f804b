#include "inventory/services/InventoryTrack2.h"

#include "base/Currency.h"
#include "data/Dbacc.h"
#include "inventory/services/StockReports.h"
#include "services/Common.h"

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

void FillInventoryTrack2(TReportTable &table, const TReportConditions &conditions)
{
    TReportTable moves;
    moves.Load(InventoryTrack2Statement(conditions));

    QStringList names = moves.FieldNames();
    QList<TReportFieldKind> kinds;
    for (int f = 0; f < moves.FieldCount(); ++f)
        kinds.append(moves.Kind(f));
    // How many movements up to the row still wait for their cost: the remaining value is not known.
    names.append(QStringLiteral("pricenetstate"));
    kinds.append(TReportFieldKind::Integer);
    table.SetFields(names, kinds);

    const auto field = [&moves](const char *name) { return moves.FieldIndex(QLatin1String(name)); };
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
    const int netState = moves.FieldCount();
    const QList<int> nameFields = {field("alias"), field("itemname"), field("subitemname"),
                                   field("shortname"), field("stockunit")};

    bool first = true;
    qint64 previousItem = 0;
    Currency quantity;
    Currency value;
    qint64 pending = 0;
    try {
        // The stock before the period from the kept totals: a few probes per item, whatever the years
        // before.
        const QHash<int, TStockAt> carriedOf = StockAt(conditions.DateFrom, false);
        TReportRowCopy copy(table, moves);
        for (int row = 0; row < moves.RowCount(); ++row) {
            const qint64 item = moves.Integer(row, itemId);
            if (first || item != previousItem) {
                const TStockAt carried = carriedOf.value(int(item));
                quantity = carried.Quantity;
                value = carried.Value;
                pending = carried.Pending;
                const int opening = table.AppendRow();
                table.SetValue(opening, transactId, CarriedForwardTransactId);
                table.SetValue(opening, transactDate, DateToYmd(conditions.DateFrom));
                table.SetValue(opening, itemId, item);
                for (const int name : nameFields)
                    table.SetValue(opening, name, moves.Value(row, name));
                table.SetValue(opening, quantityNet, quantity.toDouble());
                table.SetValue(opening, priceNet, value.toDouble());
                table.SetValue(opening, netState, pending);
                table.SetValue(opening, partnerName, QStringLiteral("(전일이월)"));
                first = false;
                previousItem = item;
            }
            quantity += Currency::fromDouble(moves.Number(row, quantityIn)) -
                        Currency::fromDouble(moves.Number(row, quantityOut));
            value += Currency::fromDouble(moves.Number(row, price));
            if (moves.Integer(row, state) > 0)
                ++pending;
            const int out = table.AppendRow();
            for (int f = 0; f < moves.FieldCount(); ++f) {
                if (!nameFields.contains(f))
                    copy.Copy(row, out, f);
            }
            table.SetValue(out, quantityNet, quantity.toDouble());
            table.SetValue(out, priceNet, value.toDouble());
            table.SetValue(out, netState, pending);
        }
    } catch (...) {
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
    report.Fill = [](TReportTable &table, const TReportContext &context) {
        FillInventoryTrack2(table, context.Conditions);
    };
    report.FixUpRows = [](TReportTable &table) {
        MarkStockRows(table, QStringLiteral("(초기이월)"), QStringLiteral("(재고조정)"));
    };
    report.Subtotals.SummedFields = {QStringLiteral("Price"), QStringLiteral("QuantityIn"),
                                     QStringLiteral("QuantityOut")};
    report.Subtotals.MarkerField = QStringLiteral("SubItemName");
    // Each item closes with its day, month and total rows.
    TSubtotalLevel itemTotal = RunningTotalLevel();
    const TFieldRef item(QStringLiteral("itemid"));
    itemTotal.GroupOf = [item](const TReportTable &table, int row) {
        return QString::number(table.Integer(row, item.Index(table)));
    };
    report.Subtotals.Levels = {DayTotalLevel(QStringLiteral("TransactDate")),
                               MonthTotalLevel(QStringLiteral("TransactDate")), itemTotal};

    report.Labels =
        StockReportLabels(QStringLiteral("입출고기간:"), QStringLiteral("입출고상품:"), QString(), QString())
            .mid(0, 2);
    report.PrintLines = {{QStringLiteral("입출고기간: "), 0}, {QStringLiteral("입출고상품: "), 1}};
    report.PreviewLines = report.PrintLines;

    const TCellValue stock =
        PendingCostCells({QStringLiteral("price")}, QStringLiteral("stockvaluestate"), StockCellValue(false));
    report.CellValue = PendingCostCells({QStringLiteral("pricenet")}, QStringLiteral("pricenetstate"), stock);
    report.CellColor = PendingCostColors(
        {QStringLiteral("pricenet")}, QStringLiteral("pricenetstate"),
        PendingCostColors({QStringLiteral("price")}, QStringLiteral("stockvaluestate"), &StockCellColor));
    report.TrackField = QStringLiteral("TransactId");
    return report;
}
