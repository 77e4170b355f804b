/*
 * Builds the customer and the supplier ledger of a single partner. The ledger opens with an
 * opening-balance row, then lists one row per sale or collection (purchase or payment) voucher in
 * the period with its running balance. Each sale or purchase is followed by detail rows for its
 * item lines, its tax and its charges. Every text and column name that differs between the two
 * sides lives in one of two static TSide records picked by SideOf, so FillPartnerLedger and
 * PartnerLedgerReport share one code path. FillPartnerLedger loads the ledger rows and all item
 * lines in two queries, then walks the ledger once, slicing the item lines by voucher id.
 */
#include "ledgers/services/PartnerLedger.h"

#include "base/Currency.h"
#include "data/Dbacc.h"
#include "ledgers/services/LedgerRows.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/MonthTotals.h"
#include "vouchers/services/SaleVoucher.h"

namespace {

// Per-side constants. The two instances in SideOf are initialized by position, so a field added or
// moved here must be added at the same place in both initializer lists.
struct TSide
{
    QString Title;
    QString Increase; // field of the first amount
    QString Decrease;
    QString IncreaseColumn; // in receivepay
    QString DecreaseColumn;
    QString OpeningText;
    QString VoucherTable;
    QString CostColumn;
    // These are compared with transactlog's transacttype. VoucherKind rows get item detail rows,
    // SettleKind rows get only their own line, and any other type is left out of the listing.
    int VoucherKind = 0;
    int SettleKind = 0;
    QString VoucherText;
    QString SettleText;
    QString InvType;
    // Names the inventorytrack column that is read as an item line's quantity.
    QString QuantityColumn;
    // Item lines with this sub type get a negative sign in ItemSign.
    QString ReturnType;
    QString PeriodCaption;
    QString PartnerCaption;
    QString PartnerLabel;
    // Only the supplier record sets this, so only supplier figures pass through
    // RoundFigureByOption.
    bool Rounded = false;
};

const TSide &SideOf(TLedgerSide side)
{
    static const TSide customer{QStringLiteral("매출처원장"),
                                QStringLiteral("ReceivableC"),
                                QStringLiteral("ReceivableD"),
                                QStringLiteral("receivablec"),
                                QStringLiteral("receivabled"),
                                QStringLiteral("(전일미수)"),
                                QStringLiteral("sale"),
                                QStringLiteral("salecost"),
                                10,
                                30,
                                QStringLiteral("상품판매"),
                                QStringLiteral("외상대 수금"),
                                QStringLiteral("매출"),
                                QStringLiteral("quantityout"),
                                QStringLiteral("환입"),
                                QStringLiteral("매출기간:"),
                                QStringLiteral("매출처:"),
                                QStringLiteral("lblCustomer"),
                                false};
    static const TSide supplier{QStringLiteral("매입처원장"),
                                QStringLiteral("DebtD"),
                                QStringLiteral("DebtC"),
                                QStringLiteral("debtd"),
                                QStringLiteral("debtc"),
                                QStringLiteral("(전일미지급)"),
                                QStringLiteral("purchase"),
                                QStringLiteral("purchasecost"),
                                20,
                                40,
                                QStringLiteral("상품구매"),
                                QStringLiteral("외상대 지급"),
                                QStringLiteral("매입"),
                                QStringLiteral("quantityin"),
                                QStringLiteral("환출"),
                                QStringLiteral("매입기간:"),
                                QStringLiteral("매입처:"),
                                QStringLiteral("lblSupplier"),
                                true};
    // Any side other than Customer gets the supplier record.
    return side == TLedgerSide::Customer ? customer : supplier;
}

Currency Rounded(const TSide &side, Currency value)
{
    return side.Rounded ? RoundFigureByOption(value) : value;
}

// The partner's receivable (payable) before the period.
Currency OpeningSum(TLedgerSide which, const TReportConditions &conditions)
{
    // The first member of the pair is taken for the customer side and the second for the supplier
    // side.
    const auto [credit, debt] =
        MonthTotals::PartnerBalance(conditions.BpFrom.PKId, DateToYmd(conditions.DateFrom), false);
    return which == TLedgerSide::Customer ? credit : debt;
}

// The running balance covers every row of the partner up to this one by (date, voucher id), earlier
// periods (the opening sum) and other voucher kinds included.
QString LedgerStatement(const TSide &side, const TReportConditions &conditions)
{
    const QString &inc = side.IncreaseColumn;
    const QString &dec = side.DecreaseColumn;
    TSQLStatement st;
    // amountbalance is the column that FillPartnerLedger later passes to RunningBalance. The cost
    // column comes from the side, so the same select serves both voucher tables.
    st.AddLine(QStringLiteral("select a.pkid, a.transactdate, a.transactid, a.%1, a.%2, b.remark, "
                              "b.transacttype, c.totalprice, c.tax, c.taxtype, c.discount, c.%3, c.cardfee, ")
                   .arg(inc, dec, side.CostColumn) +
               RunningBalanceColumn(inc, dec, QStringLiteral("amountbalance")));
    // The left joins keep receivepay rows that have no transactlog or voucher row; such rows have
    // a null transacttype and null voucher columns.
    st.AddLine(QStringLiteral("from (receivepay a left join transactlog b on a.transactid=b.pkid) "));
    st.AddLine(QStringLiteral("left join %1 c on a.transactid=c.transactid ").arg(side.VoucherTable));
    st.AddLine(QStringLiteral("where (a.busipartid=:bp:) "));
    st.AddLine(QStringLiteral("and (a.transactdate >= :from: and a.transactdate <= :to:) "));
    // pkid breaks ties within one voucher, so the row order, and with it the running balance, is
    // fully determined.
    st.AddLine(QStringLiteral("order by a.transactdate, a.transactid, a.pkid "));
    // The partner id is bound as a 64-bit integer and the dates as text.
    st.SetInt64(QStringLiteral(":bp:"), conditions.BpFrom.PKId);
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    return st.GetText();
}

// The item lines of every sale (or purchase) the ledger lists, by voucher.
QString ItemLinesStatement(const TSide &side, const TReportConditions &conditions)
{
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("select a.transactid, a.invtype2, a.%1 as quantity, a.unitprice, a.supplyprice, "
                       "b.itemname, b.subitemname, b.shortname, b.stockunit ")
            .arg(side.QuantityColumn));
    st.AddLine(QStringLiteral("from inventorytrack a left join item b on a.itemid=b.pkid "));
    // LedgerVouchersClause supplies the voucher ids for the same conditions. Ordering by
    // transactid keeps each voucher's lines in one run, in item-number order.
    st.AddLine(QStringLiteral("where (a.transactid in ") + LedgerVouchersClause(conditions) +
               QStringLiteral(") and (a.invtype=:type:) order by a.transactid, a.itemno, a.pkid "));
    // Only inventory lines of the side's InvType are read.
    st.SetString(QStringLiteral(":type:"), side.InvType);
    return st.GetText();
}

// Returns the sign for an item line's supply price: -1 for the side's return sub type, 0 for the
// three listed sub types, and 1 otherwise. Example: a 10,000 line of the return type shows as
// -10,000, and one of the listed types shows as 0.
int ItemSign(const TSide &side, const QString &subType)
{
    if (subType == side.ReturnType)
        return -1;
    if (subType == QStringLiteral("기증") || subType == QStringLiteral("지원") ||
        subType == QStringLiteral("샘플"))
        return 0;
    return 1;
}

QString TaxTypeText(int taxType)
{
    const QString name = TaxTypeName(taxType);
    // A treatment outside the known codes still says which one it was.
    return name.isEmpty() ? QString::number(taxType) : name;
}

// Column positions in the output table, in the order SetFields declares them.
struct TFields
{
    int Date, Id, Increase, Decrease, Balance, Summary, Remark;
};

} // namespace

// Formats a detail line as ">>", then item, sub item and short name, then the quantity with its
// unit and "@" with the unit price, both formatted with AmountDisplayFormat. A non-empty sub type
// is appended in parentheses. The fill clears the sub type when it equals the side's InvType, so
// ordinary lines carry no suffix.
QString LedgerItemText(const QString &itemName, const QString &subItemName, const QString &shortName,
                       Currency quantity, const QString &stockUnit, Currency unitPrice,
                       const QString &subType)
{
    QString text = QStringLiteral(">> %1, %2, %3 %4%5 @%6")
                       .arg(itemName, subItemName, shortName, FormatFigure(AmountDisplayFormat(), quantity),
                            stockUnit, FormatFigure(AmountDisplayFormat(), unitPrice));
    if (!subType.isEmpty())
        text += QStringLiteral(" (") + subType + QLatin1Char(')');
    return text;
}

// True only for texts starting with one of the three bracketed subtotal prefixes. Other bracketed
// texts, such as the opening row's, do not match.
bool IsLedgerSubtotalText(const QString &text)
{
    return text.startsWith(QStringLiteral("(일계")) || text.startsWith(QStringLiteral("(월계")) ||
           text.startsWith(QStringLiteral("(누계"));
}

// Fills the ledger of BpFrom only; the upper end of the partner range is not read here.
void FillPartnerLedger(TReportTable &table, TLedgerSide which, const TReportConditions &conditions)
{
    const TSide &side = SideOf(which);
    // The fields are set before the partner check, so even an empty ledger has its columns.
    table.SetFields(
        {QStringLiteral("TransactDate"), QStringLiteral("TransactId"), side.Increase, side.Decrease,
         QStringLiteral("AmountBalance"), QStringLiteral("TransactSummary"), QStringLiteral("Remark")},
        {TReportFieldKind::Text, TReportFieldKind::Integer, TReportFieldKind::Figure,
         TReportFieldKind::Figure, TReportFieldKind::Figure, TReportFieldKind::Text, TReportFieldKind::Text});
    // With no partner chosen, the table stays empty, without even an opening row.
    if (conditions.BpFrom.PKId <= 0)
        return;
    const TFields f{0, 1, 2, 3, 4, 5, 6};

    // The opening row holds only a summary and a balance; its TransactId stays null, so the
    // report's Counts callback skips it.
    const Currency openingSum = OpeningSum(which, conditions);
    int row = table.AppendRow();
    table.SetValue(row, f.Summary, side.OpeningText);
    table.SetFigure(row, f.Balance, Rounded(side, openingSum));

    TReportTable ledger;
    // Both queries run once, before the loop; the item lines of every listed voucher arrive
    // together and are sliced per voucher below.
    ledger.Load({LedgerStatement(side, conditions)});
    const auto field = [&ledger](const QString &name) { return ledger.FieldIndex(name); };
    const int date = field(QStringLiteral("transactdate"));
    const int id = field(QStringLiteral("transactid"));
    const int inc = field(side.IncreaseColumn);
    const int dec = field(side.DecreaseColumn);
    const int remark = field(QStringLiteral("remark"));
    const int kind = field(QStringLiteral("transacttype"));
    const int tax = field(QStringLiteral("tax"));
    const int taxType = field(QStringLiteral("taxtype"));
    const int discount = field(QStringLiteral("discount"));
    const int cost = field(side.CostColumn);
    const int cardFee = field(QStringLiteral("cardfee"));
    const int balance = field(QStringLiteral("amountbalance"));
    TVoucherLines voucherLines;
    voucherLines.Load({ItemLinesStatement(side, conditions)});
    const TReportTable &lines = voucherLines.Table();

    // Adds a detail row with only the summary text and an amount in the increase column. Date and
    // voucher id stay empty, so Counts does not count the row.
    const auto detail = [&](const QString &text, Currency amount) {
        const int line = table.AppendRow();
        table.SetValue(line, f.Summary, text);
        table.SetFigure(line, f.Increase, amount);
    };

    for (int r = 0; r < ledger.RowCount(); ++r) {
        const qint64 transactId = ledger.Integer(r, id);
        // A row with no transactlog match has a null type and is treated as kind 0, which matches
        // neither side's kinds.
        const bool hasKind = !ledger.IsNull(r, kind);
        const int voucherKind = hasKind ? int(ledger.Integer(r, kind)) : 0;
        QString summary;
        // Voucher id -1 is the carry-forward row and is shown whatever its type. Other rows are
        // shown only for the side's voucher or settle kind. Skipped rows still move later balances
        // through the SQL running column.
        if (transactId == -1)
            summary = QStringLiteral("(이월처리)");
        else if (hasKind && voucherKind == side.VoucherKind)
            summary = side.VoucherText;
        else if (hasKind && voucherKind == side.SettleKind)
            summary = side.SettleText;
        else
            continue;

        row = table.AppendRow();
        table.SetValue(row, f.Date, ledger.Text(r, date));
        table.SetValue(row, f.Id, transactId);
        if (!ledger.IsNull(r, remark))
            table.SetValue(row, f.Remark, ledger.Text(r, remark));
        table.SetValue(row, f.Summary, summary);
        table.SetFigure(row, f.Increase, Rounded(side, ledger.Figure(r, inc)));
        table.SetFigure(row, f.Decrease, Rounded(side, ledger.Figure(r, dec)));
        // RunningBalance is given the opening sum and the row's amountbalance column, so the shown
        // balance includes the rows skipped above.
        table.SetFigure(row, f.Balance, Rounded(side, RunningBalance(openingSum, ledger, r, balance)));

        // Only sale (purchase) vouchers get detail rows; settle rows and the carry-forward row
        // stop here.
        if (transactId == -1 || voucherKind != side.VoucherKind)
            continue;
        // The half-open range [first, last) of this voucher's lines in the preloaded item table.
        const auto [first, last] = voucherLines.Rows(transactId);
        for (int l = first; l < last; ++l) {
            const auto text = [&lines, l](const char *name) {
                return lines.Text(l, lines.FieldIndex(QLatin1String(name)));
            };
            // The sub type is trimmed before the comparison, so trailing spaces do not block the
            // match with InvType.
            QString subType = text("invtype2").trimmed();
            if (subType == side.InvType)
                subType.clear();
            const Currency supply = lines.Figure(l, lines.FieldIndex(QStringLiteral("supplyprice")));
            detail(LedgerItemText(text("itemname"), text("subitemname"), text("shortname"),
                                  lines.Figure(l, lines.FieldIndex(QStringLiteral("quantity"))),
                                  text("stockunit"),
                                  lines.Figure(l, lines.FieldIndex(QStringLiteral("unitprice"))), subType),
                   Rounded(side, supply) * ItemSign(side, subType));
        }
        // A tax row is added only for a non-zero tax, labelled with the voucher's tax type through
        // TaxTypeText.
        if (!ledger.Figure(r, tax).isZero())
            detail(QStringLiteral(">> 부가세 (") + TaxTypeText(int(ledger.Integer(r, taxType))) +
                       QLatin1Char(')'),
                   Rounded(side, ledger.Figure(r, tax)));
        // The discount, cost and card-fee columns are passed by index, and the charge rows are
        // added through the same detail helper.
        AddVoucherCharges(ledger, r, {discount, cost, cardFee}, detail);
    }
}

// Builds the ledger descriptor for one side; since the fill reads only BpFrom, the report always
// covers a single partner.
TReportDescriptor PartnerLedgerReport(TLedgerSide which)
{
    const TSide &side = SideOf(which);
    TReportDescriptor report;
    const bool customer = which == TLedgerSide::Customer;
    report.FormClass = customer ? QStringLiteral("TfrmCustomerLedger") : QStringLiteral("TfrmSupplierLedger");
    report.Title = side.Title;
    report.DialogCaption = side.Title;
    report.FunctionCode = customer ? CustomerLedgerCode : SupplierLedgerCode;
    report.HelpContext = customer ? 13002 : 14002;
    report.Columns = {
        // Wide enough for a whole "yyyy-mm-dd" in the grid and on paper.
        {QStringLiteral("TransactDate"), QStringLiteral("날짜"), 80, true},
        {QStringLiteral("TransactSummary"), QStringLiteral("거래내용"), 320, true},
        {side.Increase, customer ? QStringLiteral("매출액") : QStringLiteral("매입액"), 64, true},
        {side.Decrease, customer ? QStringLiteral("수금액") : QStringLiteral("지급액"), 64, true},
        {QStringLiteral("AmountBalance"),
         customer ? QStringLiteral("미수잔액") : QStringLiteral("미지급잔액"), 64, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
        {QStringLiteral("Remark"), QStringLiteral("메모"), 120, false},
    };
    // which is captured by value, so each descriptor keeps its side.
    report.Fill = [which](TReportTable &table, const TReportContext &context) {
        FillPartnerLedger(table, which, context.Conditions);
    };
    // The balance is a whole-number field but is not summed: subtotal rows add only the increase
    // and decrease columns.
    report.WholeNumberFields = {side.Increase, side.Decrease, QStringLiteral("AmountBalance")};
    report.Subtotals.SummedFields = {side.Increase, side.Decrease};
    report.Subtotals.MarkerField = QStringLiteral("TransactSummary");
    TSubtotalLevel running = RunningTotalLevel();
    // A ledger showing only its opening row has no closing rows: grouping the running total makes it
    // close only after some voucher row was counted.
    running.GroupOf = [](const TReportTable &, int) { return QStringLiteral("all"); };
    report.Subtotals.Levels = {DayTotalLevel(QStringLiteral("TransactDate")),
                               MonthTotalLevel(QStringLiteral("TransactDate")), running};
    const TFieldRef transactId(QStringLiteral("TransactId"));
    // Only rows with a voucher id are counted; the opening row and every detail row leave
    // TransactId null.
    report.Subtotals.Counts = [transactId](const TReportTable &table, int row) {
        return !table.IsNull(row, transactId.Index(table));
    };
    const QString noPartner = QStringLiteral("(선택된 업체 없음)");
    report.Labels = {
        {side.PeriodCaption, QStringLiteral("lblDate"), QStringLiteral("(전체기간)"),
         [](const TReportConditions &conditions) {
             // Without a partner, the period label shows the whole-period text even when dates are
             // set, matching the empty table.
             if (conditions.BpFrom.PKId <= 0)
                 return QStringLiteral("(전체기간)");
             return QStringLiteral("%1  부터  %2  까지")
                 .arg(DateToYmd(conditions.DateFrom), DateToYmd(conditions.DateTo));
         }},
        {side.PartnerCaption, side.PartnerLabel, noPartner,
         [noPartner](const TReportConditions &conditions) {
             return conditions.BpFrom.PKId > 0 ? conditions.BpFrom.ShortName : noPartner;
         }},
    };
    // The print and preview lines refer to the two labels by index, period first.
    report.PrintLines = {{side.PeriodCaption + QLatin1Char(' '), 0},
                         {side.PartnerCaption + QLatin1Char(' '), 1}};
    report.PreviewLines = report.PrintLines;
    report.TrackField = QStringLiteral("TransactId");
    return report;
}
