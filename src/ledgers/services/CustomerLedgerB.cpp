/*
 * Builds the second customer-ledger form for one partner: an opening receivable row, then only
 * sale vouchers, receipts and carry-over rows, each followed for sales by its item lines and
 * charge lines. The running balance of each row comes from a column computed in the ledger query
 * and adjusted by the opening sum through RunningBalance. The item lines of every sale in the
 * period are read at once into TVoucherLines and looked up by voucher id. The table is built in a
 * local copy and moved into the caller's table at the end. CustomerLedgerBReport starts from the
 * customer partner-ledger descriptor and replaces its columns, fill and subtotals.
 */
#include "ledgers/services/CustomerLedgerB.h"

#include "base/Currency.h"
#include "data/Dbacc.h"
#include "ledgers/services/LedgerRows.h"
#include "ledgers/services/PartnerLedger.h"
#include "services/Common.h"
#include "services/MonthTotals.h"

namespace {

// Output column names. Their order must match enum Field, since all writes below index by the
// enum.
const QStringList Fields = {
    QStringLiteral("transactdate"),  QStringLiteral("transacttype"), QStringLiteral("itemalias"),
    QStringLiteral("itemname"),      QStringLiteral("subitemname"),  QStringLiteral("shortname"),
    QStringLiteral("stockunit"),     QStringLiteral("saletype"),     QStringLiteral("quantity"),
    QStringLiteral("unitprice"),     QStringLiteral("supplyprice"),  QStringLiteral("tax"),
    QStringLiteral("receivablec"),   QStringLiteral("receivabled"),  QStringLiteral("receivediscount"),
    QStringLiteral("amountbalance"), QStringLiteral("remark"),       QStringLiteral("transactid")};

// fQuantity through fBalance are the figure columns; the kind list in FillCustomerLedgerB relies
// on that range.
enum Field {
    fDate,
    fType,
    fAlias,
    fName,
    fSubName,
    fShortName,
    fUnit,
    fSaleType,
    fQuantity,
    fUnitPrice,
    fSupply,
    fTax,
    fIncrease,
    fDecrease,
    fDiscount,
    fBalance,
    fRemark,
    fId
};

// As the first form's: the running balance covers every row of the partner up to this one by (date,
// voucher id); the sale's amounts read 0 for any other voucher.
QString LedgerStatement(const TReportConditions &conditions)
{
    // The sale join is coalesced to 0, so receipts and other vouchers read zero supply, tax and
    // charges.
    TSQLStatement st;
    st.AddLine(QStringLiteral("select a.pkid, a.transactdate, a.transactid, a.receivablec, a.receivabled, "
                              "b.remark, b.transacttype, coalesce(c.totalprice,0) as totalprice, "
                              "coalesce(c.itemprice,0) as supplyprice, coalesce(c.tax,0) as tax, c.taxtype, "
                              "coalesce(c.discount,0) as discount, coalesce(c.salecost,0) as salecost, "
                              "coalesce(c.cardfee,0) as cardfee, ") +
               RunningBalanceColumn(QStringLiteral("receivablec"), QStringLiteral("receivabled"),
                                    QStringLiteral("amountbalance")));
    st.AddLine(QStringLiteral("from (receivepay a left join transactlog b on a.transactid=b.pkid) "
                              "left join sale c on a.transactid=c.transactid "));
    st.AddLine(QStringLiteral("where (a.busipartid=:bp:) and (a.transactdate >= :from: and a.transactdate "
                              "<= :to:) "));
    st.AddLine(QStringLiteral("order by a.transactdate, a.transactid, a.pkid "));
    st.SetInt64(QStringLiteral(":bp:"), conditions.BpFrom.PKId);
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    return st.GetText();
}

// A line's sign comes from its sale type; a sub-type without one counts nothing. Every sale of the
// period at once, by voucher.
QString ItemLinesStatement(const TReportConditions &conditions)
{
    TSQLStatement st;
    // Quantity and unit price are read as stored. Only supply, tax and total are scaled by the
    // sale type's price factor, which is 0 when the sub-type has no sale-type row.
    st.AddLine(QStringLiteral("select a.transactid, b.alias as itemalias, b.itemname, b.subitemname, "
                              "b.shortname, b.stockunit, a.invtype2, a.quantityout, a.unitprice, "
                              "coalesce(s.pricefactor,0)*a.supplyprice as supplyprice, "
                              "coalesce(s.pricefactor,0)*a.tax as tax, "
                              "coalesce(s.pricefactor,0)*(a.supplyprice+a.tax) as totalprice "));
    st.AddLine(QStringLiteral("from (inventorytrack a left join item b on a.itemid=b.pkid) "
                              "left join saletype s on s.saletype=a.invtype2 "));
    // Only sale lines are read, ordered so each voucher's lines are contiguous.
    st.AddLine(QStringLiteral("where (a.transactid in ") + LedgerVouchersClause(conditions) +
               QStringLiteral(") and (a.invtype='매출') order by a.transactid, a.itemno, a.pkid "));
    return st.GetText();
}

} // namespace

void FillCustomerLedgerB(TReportTable &table, const TReportConditions &conditions)
{
    QList<TReportFieldKind> kinds;
    for (int f = 0; f < Fields.size(); ++f) {
        // The voucher id is an integer, quantity through balance are figures, and the rest are
        // text.
        if (f == fId)
            kinds << TReportFieldKind::Integer;
        else if (f >= fQuantity && f <= fBalance)
            kinds << TReportFieldKind::Figure;
        else
            kinds << TReportFieldKind::Text;
    }
    TReportTable out;
    out.SetFields(Fields, kinds);
    // Even without a partner the caller's table is replaced, keeping only the columns.
    if (conditions.BpFrom.PKId <= 0) {
        table = std::move(out);
        return;
    }

    // Only the receivable half of the pair is used, since this form shows no payable.
    const Currency openingSum =
        MonthTotals::PartnerBalance(conditions.BpFrom.PKId, DateToYmd(conditions.DateFrom), false).first;
    int row = out.AppendRow();
    out.SetValue(row, fType, QStringLiteral("(전일미수)"));
    out.SetFigure(row, fBalance, openingSum);

    TReportTable ledger;
    ledger.Load({LedgerStatement(conditions)});
    const auto field = [&ledger](const char *name) { return ledger.FieldIndex(QLatin1String(name)); };
    const int date = field("transactdate"), id = field("transactid"), inc = field("receivablec"),
              dec = field("receivabled"), remark = field("remark"), kind = field("transacttype"),
              supply = field("supplyprice"), tax = field("tax"), discount = field("discount"),
              cost = field("salecost"), cardFee = field("cardfee"), balance = field("amountbalance");
    TVoucherLines voucherLines;
    // Unlike the partner ledger, the item lines are always loaded because this form always shows
    // them.
    voucherLines.Load({ItemLinesStatement(conditions)});
    const TReportTable &lines = voucherLines.Table();
    const auto at = [&lines](const char *name) { return lines.FieldIndex(QLatin1String(name)); };

    // Appends a charge line with its label in the item-name column and its amount in the increase
    // column. This is the callback handed to AddVoucherCharges.
    const auto detail = [&out](const QString &text, Currency amount) {
        const int line = out.AppendRow();
        out.SetValue(line, fName, text);
        out.SetFigure(line, fIncrease, amount);
    };

    for (int r = 0; r < ledger.RowCount(); ++r) {
        const qint64 transactId = ledger.Integer(r, id);
        const bool hasKind = !ledger.IsNull(r, kind);
        const int voucherKind = hasKind ? int(ledger.Integer(r, kind)) : 0;
        QString type;
        // Only carry-over rows, sales (10) and receipts (30) get a row; every other voucher is
        // skipped. The balance is read per row rather than summed here, so skipping a row does not
        // shift the later balances.
        if (transactId == -1)
            type = QStringLiteral("(이월처리)");
        else if (hasKind && voucherKind == 10)
            type = QStringLiteral("상품판매");
        else if (hasKind && voucherKind == 30)
            type = QStringLiteral("외상대 수금");
        else
            continue;

        row = out.AppendRow();
        out.SetValue(row, fDate, ledger.Text(r, date));
        out.SetValue(row, fId, transactId);
        out.SetValue(row, fType, type);
        if (!ledger.IsNull(r, remark))
            out.SetValue(row, fRemark, ledger.Text(r, remark));
        out.SetFigure(row, fSupply, ledger.Figure(r, supply));
        out.SetFigure(row, fTax, ledger.Figure(r, tax));
        const Currency increase = ledger.Figure(r, inc);
        // A receipt that lowers the receivable by itself was granted a discount.
        const bool receiptDiscount = transactId != -1 && voucherKind == 30 && increase < Currency();
        out.SetFigure(row, fIncrease, receiptDiscount ? Currency() : increase);
        out.SetFigure(row, fDiscount, receiptDiscount ? -increase : Currency());
        out.SetFigure(row, fDecrease, ledger.Figure(r, dec));
        // The row's balance combines the opening sum with the query's running-balance column.
        out.SetFigure(row, fBalance, RunningBalance(openingSum, ledger, r, balance));

        // Only sale vouchers have item and charge lines.
        if (transactId == -1 || voucherKind != 10)
            continue;
        // A half-open range of line rows for this voucher; first == last means no lines.
        const auto [first, last] = voucherLines.Rows(transactId);
        for (int l = first; l < last; ++l) {
            const int line = out.AppendRow();
            out.SetValue(line, fAlias, lines.Text(l, at("itemalias")));
            out.SetValue(line, fName, lines.Text(l, at("itemname")));
            out.SetValue(line, fSubName, lines.Text(l, at("subitemname")));
            out.SetValue(line, fShortName, lines.Text(l, at("shortname")));
            out.SetValue(line, fUnit, lines.Text(l, at("stockunit")));
            out.SetValue(line, fSaleType, lines.Text(l, at("invtype2")).trimmed());
            out.SetFigure(line, fQuantity, lines.Figure(l, at("quantityout")));
            out.SetFigure(line, fUnitPrice, lines.Figure(l, at("unitprice")));
            out.SetFigure(line, fSupply, lines.Figure(l, at("supplyprice")));
            out.SetFigure(line, fTax, lines.Figure(l, at("tax")));
            out.SetFigure(line, fIncrease, lines.Figure(l, at("totalprice")));
        }
        // The discount, cost and card-fee columns of this ledger row are passed with the appender
        // above.
        AddVoucherCharges(ledger, r, {discount, cost, cardFee}, detail);
    }
    table = std::move(out);
}

TReportDescriptor CustomerLedgerBReport()
{
    // Fields not set below keep the customer partner-ledger values.
    TReportDescriptor report = PartnerLedgerReport(TLedgerSide::Customer);
    report.FormClass = QStringLiteral("TfrmCustomerLedgerB");
    // The layout must not mix with the first form's seven columns.
    report.Title = QStringLiteral("매출처원장(B)");
    // The dialog and messages keep the shared caption while the window title names this form.
    report.DialogCaption = QStringLiteral("매출처원장");
    report.MessageCaption = report.DialogCaption;
    report.FunctionCode = CustomerLedgerBCode;
    report.HelpContext = 13002;
    const QStringList captions = {"날짜",     "거래내용", "상품코드",   "품목명",   "규격",     "상세규격",
                                  "단위",     "구분",     "수량",       "단가",     "공급가액", "세액",
                                  "매출합계", "수금액",   "수금에누리", "미수잔액", "메모",     "전표번호"};
    // 64 pixels, wider only where the column's own texts would be cut: the date, the kinds and the
    // subtotal labels ("(일계: 2026-12-01)").
    QList<int> widths(Fields.size(), 64);
    widths[fDate] = 80;
    widths[fType] = 72;
    widths[fName] = 112;
    // The base descriptor's columns are dropped and rebuilt from Fields, so widths and captions
    // follow this form's eighteen columns.
    report.Columns.clear();
    for (int i = 0; i < Fields.size(); ++i)
        report.Columns.append(
            {Fields.at(i), captions.at(i), widths.at(i), i != fAlias && i != fRemark && i != fId});
    report.Fill = [](TReportTable &table, const TReportContext &context) {
        FillCustomerLedgerB(table, context.Conditions);
    };
    report.WholeNumberFields = {QStringLiteral("receivablec"), QStringLiteral("receivabled"),
                                QStringLiteral("amountbalance")};
    report.Subtotals.SummedFields = {QStringLiteral("supplyprice"), QStringLiteral("tax"),
                                     QStringLiteral("receivablec"), QStringLiteral("receivabled"),
                                     QStringLiteral("receivediscount")};
    // Charge lines write their labels into itemname, which is why itemname is the marker column.
    report.Subtotals.MarkerField = QStringLiteral("itemname");
    TSubtotalLevel running = RunningTotalLevel();
    // No closing rows after the opening row alone, as in the first form.
    running.GroupOf = [](const TReportTable &, int) { return QStringLiteral("all"); };
    report.Subtotals.Levels = {DayTotalLevel(QStringLiteral("transactdate")),
                               MonthTotalLevel(QStringLiteral("transactdate")), running};
    const TFieldRef transactId(QStringLiteral("transactid"));
    // Only rows with a voucher id count, which leaves out the opening row, item lines and charge
    // lines.
    report.Subtotals.Counts = [transactId](const TReportTable &table, int row) {
        return !table.IsNull(row, transactId.Index(table));
    };
    report.TrackField = QStringLiteral("transactid");
    return report;
}
