/*
 * Describes the eight sales and purchase summaries and builds their SQL. SummaryReport takes the
 * window class, title, function code and help context from a table indexed by side and
 * TSummaryKind, then assembles the columns, subtotal levels and header labels for that kind. Its
 * Statement closure calls SummaryStatement, which groups the inventory lines of the side's
 * vouchers by the kind's keys. On the sales side, ApplyProfitOption runs as the row fix-up after
 * loading. GroupLevel builds the item, partner and spec subtotal levels between which the
 * descriptor chooses.
 */
#include "salesreports/services/SalesSummaries.h"

#include "base/Currency.h"
#include "services/Options.h"

namespace {

// Every kind except Partner lists items, so only those kinds name an item filter column.
bool HasItem(TSummaryKind kind)
{
    return kind != TSummaryKind::Partner;
}

// Every kind except Item lists partners, so only those kinds name the partner filter column.
bool HasPartner(TSummaryKind kind)
{
    return kind != TSummaryKind::Item;
}

// A subtotal kind over a group key; an empty key keeps the row in the group before it.
TSubtotalLevel GroupLevel(const QString &caption, const QString &name, const QStringList &keyFields,
                          const QString &labelFormat, const QString &labelField)
{
    TSubtotalLevel level;
    level.Caption = caption;
    // The key doubles as the suffix of the menu object name, so 'ShowItemTotal' gives
    // 'mnuShowItemTotal'.
    level.ObjectName = QStringLiteral("mnu") + name;
    level.Key = name;
    QList<TFieldRef> keys;
    for (const QString &field : keyFields)
        keys.append(TFieldRef(field));
    const TFieldRef first(keyFields.first());
    level.GroupOf = [keys, first](const TReportTable &table, int row) {
        // Only the first key field decides whether a row has a key; the later fields may be empty.
        if (table.Text(row, first.Index(table)).isEmpty())
            return QString();
        QStringList parts;
        for (const TFieldRef &key : keys)
            parts.append(table.Text(row, key.Index(table)));
        // Joining with a control character instead of a blank keeps alias 'A' with spec 'B C'
        // apart from alias 'A B' with spec 'C'.
        return parts.join(QChar(0x1f));
    };
    const TFieldRef label(labelField);
    // The label reads the group's last row; format '(품목합계: %1)' with ItemName 'X' gives '(품목합계:
    // X)'.
    level.Label = [label, labelFormat](const TReportTable &table, int lastRow) {
        return labelFormat.arg(table.Text(lastRow, label.Index(table)));
    };
    return level;
}

TReportDescriptor SummaryReport(bool sales, TSummaryKind kind)
{
    // Sales give CustomerAlias and CustomerName, and purchases give SupplierAlias and
    // SupplierName.
    const QString party = sales ? QStringLiteral("Customer") : QStringLiteral("Supplier");
    const QString partyAlias = party + QStringLiteral("Alias");
    const QString partyName = party + QStringLiteral("Name");

    TReportDescriptor report;
    struct TMember
    {
        QString Class;
        QString Title;
        int Code;
        int Help;
    };
    // Rows are indexed by side (0 for purchases, 1 for sales) and columns by the enum order Item,
    // Partner, PartnerItem, ItemPartner. Reordering either the enum or this table changes which
    // window a kind opens.
    const TMember members[2][4] = {
        {{QStringLiteral("TfrmPurchaseSummaryItem"), QStringLiteral("상품별 매입집계표"),
          PurchaseSummaryItemCode, 14003},
         {QStringLiteral("TfrmPurchaseSummarySupplier"), QStringLiteral("업체별 매입집계표"),
          PurchaseSummarySupplierCode, 14005},
         {QStringLiteral("TfrmPurchaseSummarySupplierItem"), QStringLiteral("업체별 매입집계표(상세)"),
          PurchaseSummarySupplierItemCode, 14006},
         {QStringLiteral("TfrmPurchaseSummaryItemSupplier"), QStringLiteral("상품별 매입집계표(상세)"),
          PurchaseSummaryItemSupplierCode, 14004}},
        {{QStringLiteral("TfrmSaleSummaryItem"), QStringLiteral("상품별 매출집계표"), SaleSummaryItemCode,
          13003},
         {QStringLiteral("TfrmSaleSummaryCustomer"), QStringLiteral("업체별 매출집계표"),
          SaleSummaryCustomerCode, 13005},
         {QStringLiteral("TfrmSaleSummaryCustomerItem"), QStringLiteral("업체별 매출집계표(상세)"),
          SaleSummaryCustomerItemCode, 13006},
         {QStringLiteral("TfrmSaleSummaryItemCustomer"), QStringLiteral("상품별 매출집계표(상세)"),
          SaleSummaryItemCustomerCode, 13004}}};
    // int(kind) relies on the enum values running from 0 to 3 in declaration order; sales with
    // PartnerItem picks members[1][2], TfrmSaleSummaryCustomerItem.
    const TMember &member = members[sales ? 1 : 0][int(kind)];
    report.FormClass = member.Class;
    report.Title = member.Title;
    report.FunctionCode = member.Code;
    report.HelpContext = member.Help;

    const QList<TReportColumn> item = {{QStringLiteral("ItemAlias"), QStringLiteral("상품코드"), 64, true},
                                       {QStringLiteral("ItemName"), QStringLiteral("품목명"), 128, true},
                                       {QStringLiteral("SubItemName"), QStringLiteral("규격"), 128, true},
                                       {QStringLiteral("ShortName"), QStringLiteral("상세규격"), 128, true}};
    // Only the sales summary by item and partner captions the partner columns with 거래처; every
    // other variant uses 업체.
    const bool tradeCaptions = sales && kind == TSummaryKind::ItemPartner;
    const QList<TReportColumn> partner = {
        {partyAlias, tradeCaptions ? QStringLiteral("거래처코드") : QStringLiteral("업체코드"), 64, true},
        {partyName, tradeCaptions ? QStringLiteral("거래처명") : QStringLiteral("업체명"), 128, true}};
    QList<TReportColumn> figures = {
        {QStringLiteral("Quantity"), QStringLiteral("수량"), 64, true},
        {QStringLiteral("SupplyPrice"), QStringLiteral("공급가액"), 64, true},
        {QStringLiteral("Tax"), QStringLiteral("세액"), 64, true},
        {QStringLiteral("Price"), sales ? QStringLiteral("매출합계") : QStringLiteral("매입합계"), 64, true}};
    // Cost of sales and profit exist only on the sales side, matching the two extra figures the
    // statement selects for sales.
    if (sales)
        figures += {{QStringLiteral("SaleCost"), QStringLiteral("매출원가"), 64, true},
                    {QStringLiteral("Profit"), QStringLiteral("매출이익"), 64, true}};
    switch (kind) {
    case TSummaryKind::Item:
        report.Columns = item + figures;
        break;
    case TSummaryKind::Partner:
        report.Columns = partner + figures;
        break;
    case TSummaryKind::PartnerItem:
        report.Columns = partner + item + figures;
        break;
    case TSummaryKind::ItemPartner:
        report.Columns = item + partner + figures;
        break;
    }

    // The supply value's column was once captioned "매출액"; a layout stored then shows the new caption.
    if (sales)
        report.RenamedCaptions.insert(QStringLiteral("매출액"), QStringLiteral("공급가액"));

    // Side and kind are captured by value, so the descriptor can outlive this call and still build
    // the statement for the current conditions.
    report.Statement = [sales, kind](const TReportContext &context) {
        return SummaryStatement(sales, kind, context.Conditions);
    };
    // StockValueIncludeTax is read each time the fix-up runs rather than being captured here.
    if (sales)
        report.FixUpRows = [](TReportTable &table) { ApplyProfitOption(table, StockValueIncludeTax); };
    // The purchases by item show every figure with the amount decimals.
    if (sales || kind != TSummaryKind::Item)
        report.WholeNumberFields = {QStringLiteral("SupplyPrice"), QStringLiteral("Tax"),
                                    QStringLiteral("Price")};

    // Each row's total is its supply value plus its tax, so the sum of the totals is a subtotal's
    // supply value plus its tax.
    report.Subtotals.SummedFields = {QStringLiteral("Quantity"), QStringLiteral("SupplyPrice"),
                                     QStringLiteral("Tax"), QStringLiteral("Price")};
    // Cost and profit subtotal as plain sums of the rows' values, like the other figures.
    if (sales)
        report.Subtotals.SummedFields += {QStringLiteral("SaleCost"), QStringLiteral("Profit")};
    // One item level serves both the item summary and the item-partner summary; it groups by
    // ItemAlias and takes its label from the last row's ItemName.
    const TSubtotalLevel itemTotal = GroupLevel(
        QStringLiteral("품목별집계표시"), QStringLiteral("ShowItemTotal"), {QStringLiteral("ItemAlias")},
        QStringLiteral("(품목합계: %1)"), QStringLiteral("ItemName"));
    switch (kind) {
    case TSummaryKind::Item:
        report.Subtotals.MarkerField = QStringLiteral("SubItemName");
        report.Subtotals.Levels = {itemTotal, RunningTotalLevel()};
        break;
    case TSummaryKind::Partner:
        report.Subtotals.MarkerField = partyName;
        report.Subtotals.Levels = {RunningTotalLevel()};
        break;
    case TSummaryKind::PartnerItem:
        report.Subtotals.MarkerField = QStringLiteral("SubItemName");
        // The partner level keys on the alias, and its key is ShowCustomerTotal on the sales side,
        // which gives the menu object mnuShowCustomerTotal.
        report.Subtotals.Levels = {GroupLevel(QStringLiteral("업체별집계표시"),
                                              QStringLiteral("Show") + party + QStringLiteral("Total"),
                                              {partyAlias}, QStringLiteral("(업체합계: %1)"), partyName),
                                   RunningTotalLevel()};
        break;
    case TSummaryKind::ItemPartner:
        report.Subtotals.MarkerField = partyName;
        // The spec level keys on alias plus spec name, so equal spec names under different items
        // close separate subtotals.
        report.Subtotals.Levels = {
            GroupLevel(QStringLiteral("규격별집계표시"), QStringLiteral("ShowSubItemTotal"),
                       {QStringLiteral("ItemAlias"), QStringLiteral("SubItemName")},
                       QStringLiteral("(규격합계: %1)"), QStringLiteral("SubItemName")),
            itemTotal, RunningTotalLevel()};
        break;
    }

    const QString side = sales ? QStringLiteral("매출") : QStringLiteral("매입");
    const TReportLabel period{side + QStringLiteral("기간:"), QStringLiteral("lblDate"), QString(),
                              [](const TReportConditions &c) { return PeriodLabel(c); }};
    const TReportLabel goods{
        side + QStringLiteral("상품:"), QStringLiteral("lblItem"), QString(),
        [](const TReportConditions &c) { return ItemLabel(c, QStringLiteral("(전체상품)")); }};
    // The object name follows the side (lblCustomer or lblSupplier), while the caption follows
    // tradeCaptions.
    const TReportLabel parties{
        tradeCaptions ? QStringLiteral("매출처(고객):") : side + QStringLiteral("업체:"),
        sales ? QStringLiteral("lblCustomer") : QStringLiteral("lblSupplier"), QString(),
        [](const TReportConditions &c) { return PartnerLabel(c, QStringLiteral("(전체업체)")); }};
    const QString periodLine = side + QStringLiteral("기간: ");
    const QString goodsLine = side + QStringLiteral("상품: ");
    const QString partyLine = side + QStringLiteral("업체: ");
    // Each print line points at a label by its index in report.Labels, so for each kind both lists
    // are built in the same order.
    switch (kind) {
    case TSummaryKind::Item:
        report.Labels = {period, goods};
        report.PrintLines = {{periodLine, 0}, {goodsLine, 1}};
        break;
    case TSummaryKind::Partner:
        report.Labels = {period, parties};
        report.PrintLines = {{periodLine, 0}, {partyLine, 1}};
        break;
    case TSummaryKind::PartnerItem:
        report.Labels = {period, parties, goods};
        report.PrintLines = {{periodLine, 0}, {partyLine, 1}, {goodsLine, 2}};
        break;
    case TSummaryKind::ItemPartner:
        report.Labels = {period, goods, parties};
        report.PrintLines = {{periodLine, 0}, {goodsLine, 1}, {partyLine, 2}};
        break;
    }
    report.PreviewLines = report.PrintLines;
    return report;
}

} // namespace

// keys go into SELECT with their aliases, keyColumns into GROUP BY without them, and order into
// ORDER BY; the three are chosen together for each kind.
TReportSql SummaryStatement(bool sales, TSummaryKind kind, const TReportConditions &conditions)
{
    const QString party = sales ? QStringLiteral("customer") : QStringLiteral("supplier");
    QStringList keys;
    QStringList keyColumns;
    QStringList order;
    // The item id is grouped on but not ordered on, so two items with the same alias and names
    // stay separate rows.
    const QStringList itemKeys = {QStringLiteral("a.itemid"), QStringLiteral("c.alias as itemalias"),
                                  QStringLiteral("c.itemname"), QStringLiteral("c.subitemname"),
                                  QStringLiteral("c.shortname")};
    const QStringList itemColumns = {QStringLiteral("a.itemid"), QStringLiteral("c.alias"),
                                     QStringLiteral("c.itemname"), QStringLiteral("c.subitemname"),
                                     QStringLiteral("c.shortname")};
    const QStringList itemOrder = {QStringLiteral("c.alias"), QStringLiteral("c.itemname"),
                                   QStringLiteral("c.subitemname"), QStringLiteral("c.shortname")};
    const QStringList partyKeys = {QStringLiteral("b.busipartid as %1id").arg(party),
                                   QStringLiteral("d.alias as %1alias").arg(party),
                                   QStringLiteral("d.shortname as %1name").arg(party)};
    const QStringList partyColumns = {QStringLiteral("b.busipartid"), QStringLiteral("d.alias"),
                                      QStringLiteral("d.shortname")};
    switch (kind) {
    case TSummaryKind::Item:
        keys = itemKeys;
        keyColumns = itemColumns;
        order = itemOrder;
        break;
    case TSummaryKind::Partner:
        keys = partyKeys;
        keyColumns = partyColumns;
        order = {QStringLiteral("d.alias"), QStringLiteral("d.shortname")};
        break;
    case TSummaryKind::PartnerItem:
        keys = partyKeys + itemKeys;
        keyColumns = partyColumns + itemColumns;
        order = QStringList{QStringLiteral("d.alias"), QStringLiteral("d.shortname")} + itemOrder;
        break;
    case TSummaryKind::ItemPartner:
        keys = itemKeys + partyKeys;
        keyColumns = itemColumns + partyColumns;
        // The item-partner order ends with the partner alias alone, while the partner-first kinds
        // also order by short name.
        order = itemOrder + QStringList{QStringLiteral("d.alias")};
        break;
    }
    // A line whose kind has no factor (no row in the kinds table) adds nothing to the money figures, which
    // are summed exactly, in whole 1/10000 (the statement's unit fields).
    QStringList units;
    // Each money column adds its alias to units, which is returned with the statement; coalesce
    // turns a group with no priced line into 0.
    const auto money = [&units](const QString &sum, const QString &name) {
        units << name;
        return QStringLiteral("coalesce(%1, 0) as %2").arg(sum, name);
    };
    // A line's supply price and tax are within the figures' limit, which their sum in a double holds.
    const QString price =
        ReportFigureSumSql(QStringLiteral("a.supplyprice*e.pricefactor + a.tax*e.pricefactor"));
    QStringList figures = {
        sales ? QStringLiteral("sum(a.quantityout) as quantity")
              : QStringLiteral("sum(a.quantityin) as quantity"),
        money(ReportFigureSumSql(QStringLiteral("a.supplyprice*e.pricefactor")),
              QStringLiteral("supplyprice")),
        money(ReportFigureSumSql(QStringLiteral("a.tax*e.pricefactor")), QStringLiteral("tax")),
        money(price, QStringLiteral("price"))};
    // A line's cost has no such limit, so the profit is the price less the cost counted apart, less the
    // cost of the lines without a factor, which have no profit. SQLite computes an aggregate written twice
    // once, so a line's figures are counted no more often than the columns need.
    if (sales) {
        // The cost is the negated stock value, so a line with stock value -500 counts 500 toward
        // the cost.
        const QString cost = ReportFigureSumSql(QStringLiteral("-a.stockvalue"));
        // Take a priced line with price 1100 and stock value -500 and an unpriced line with stock
        // value -300. They give cost 800 and profit 1100 - 800 - (-300) = 600, which is the priced
        // line's own margin.
        figures << money(cost, QStringLiteral("salecost"))
                << money(
                       QStringLiteral("coalesce(%1, 0) - coalesce(%2, 0) - coalesce(sum(iif(e.pricefactor is "
                                      "null, %3, 0)), 0)")
                           .arg(price, cost, ReportFigureCountSql(QStringLiteral("a.stockvalue"))),
                       QStringLiteral("profit"));
    }
    // A left join keeps lines whose invtype2 has no kind row in the quantity and the cost, with
    // e.pricefactor null.
    const QString kinds = sales ? QStringLiteral("left join saletype e on e.saletype=a.invtype2 ")
                                : QStringLiteral("left join purchasetype e on e.purchasetype=a.invtype2 ");
    // The date filter works on the voucher's entered date, and the item and partner filters apply
    // only to kinds that show those columns.
    TConditionColumns columns;
    columns.Date = QStringLiteral("b.entered");
    if (HasItem(kind))
        columns.Item = QStringLiteral("c");
    if (HasPartner(kind))
        columns.Partner = QStringLiteral("d.alias");
    // Quantity is summed plainly rather than through money, so it is not among the units.
    return {QStringLiteral("select ") + keys.join(QStringLiteral(", ")) + QStringLiteral(", ") +
                figures.join(QStringLiteral(", ")) +
                QStringLiteral(" from inventorytrack a inner join transactlog b on a.transactid=b.pkid "
                               "left join item c on c.pkid=a.itemid "
                               "left join busipart d on d.pkid=b.busipartid ") +
                kinds + QStringLiteral("where b.transacttype=%1 ").arg(sales ? 10 : 20) +
                MakeConditionSql(conditions, columns) + QStringLiteral("group by ") +
                keyColumns.join(QStringLiteral(", ")) + QStringLiteral(" order by ") +
                order.join(QStringLiteral(", ")) + QLatin1Char(' '),
            units};
}

// A nonzero option leaves the profit as computed, and zero lowers each row's profit by its tax, so
// profit 600 with tax 100 becomes 500. A table without either field is left unchanged.
void ApplyProfitOption(TReportTable &table, int stockValueIncludeTax)
{
    if (stockValueIncludeTax != 0)
        return;
    const int profit = table.FieldIndex(QStringLiteral("Profit"));
    const int tax = table.FieldIndex(QStringLiteral("Tax"));
    if (profit < 0 || tax < 0)
        return;
    for (int row = 0; row < table.RowCount(); ++row) {
        // Exact to the currency unit, not to the last bit of a double.
        const Currency lowered = table.Figure(row, profit) - table.Figure(row, tax);
        table.SetFigure(row, profit, lowered);
    }
}

TReportDescriptor SaleSummaryReport(TSummaryKind kind)
{
    return SummaryReport(true, kind);
}

TReportDescriptor PurchaseSummaryReport(TSummaryKind kind)
{
    return SummaryReport(false, kind);
}
