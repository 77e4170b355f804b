/*
 * Builds the partner ledger table for one business partner over a period, with receivable, payable
 * and net balance side by side. FillBpLedger starts with an opening row from
 * MonthTotals::PartnerBalance, then reads the partner's postings from LedgerStatement and keeps
 * both balances as running sums in posting order. With the detail switch it also loads every
 * listed voucher's item lines once through ItemLinesStatement and TVoucherLines, and writes them
 * under their voucher row. After the item lines come the discount, cost and card-fee lines of
 * sales and purchases. BpLedgerReport ties this fill to the window's columns, switch, labels and
 * subtotal levels.
 */
#include "ledgers/services/BpLedger.h"

#include "base/Currency.h"
#include "data/Dbacc.h"
#include "ledgers/services/LedgerRows.h"
#include "services/Common.h"
#include "services/MonthTotals.h"

namespace {

// Output column names. Their order must match enum Field, because every SetValue and SetFigure
// call below indexes by the enum, and BpLedgerDetailFields slices this list by enum positions.
const QStringList FieldNames = {
    QStringLiteral("transactdate"), QStringLiteral("transacttype"),  QStringLiteral("itemalias"),
    QStringLiteral("itemname"),     QStringLiteral("subitemname"),   QStringLiteral("shortname"),
    QStringLiteral("stockunit"),    QStringLiteral("invtype2"),      QStringLiteral("quantity"),
    QStringLiteral("unitprice"),    QStringLiteral("supplyprice"),   QStringLiteral("tax"),
    QStringLiteral("amt"),          QStringLiteral("receivablec"),   QStringLiteral("receivabled"),
    QStringLiteral("debtd"),        QStringLiteral("debtc"),         QStringLiteral("recvbalance"),
    QStringLiteral("debtbalance"),  QStringLiteral("amountbalance"), QStringLiteral("remark"),
    QStringLiteral("transactid")};

// Positions in FieldNames; fAlias through fAmt are the item-line columns, fRecvC through fBalance
// the posting and balance columns.
enum Field {
    fDate,
    fType,
    fAlias,
    fItemName,
    fSubItemName,
    fShortName,
    fUnit,
    fSubType,
    fQuantity,
    fUnitPrice,
    fSupply,
    fTax,
    fAmt,
    fRecvC,
    fRecvD,
    fDebtD,
    fDebtC,
    fRecvBalance,
    fDebtBalance,
    fBalance,
    fRemark,
    fId
};

// Selects every receive/pay posting of the partner in the period. It joins the voucher's kind and
// remark, and through the sale and purchase joins the discount, cost and card fee used for the
// adjustment lines. The ordering by date, voucher and posting id fixes the order the running
// balances follow.
QString LedgerStatement(const TReportConditions &conditions)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral(
        "select rp.transactdate, rp.transactid, rp.receivablec, rp.receivabled, rp.debtd, rp.debtc, "
        "trs.remark, trs.transacttype, s.discount as salediscount, s.salecost, s.cardfee as salecardfee, "
        "p.discount as purchasediscount, p.purchasecost, p.cardfee as purchasecardfee "
        "from ((receivepay rp left join transactlog trs on rp.transactid=trs.pkid) "
        "left join sale s on rp.transactid=s.transactid) "
        "left join purchase p on rp.transactid=p.transactid "));
    st.AddLine(QStringLiteral("where (rp.busipartid=:bp:) and (rp.transactdate >= :from: and "
                              "rp.transactdate <= :to:) order by rp.transactdate, rp.transactid, rp.pkid "));
    st.SetInt64(QStringLiteral(":bp:"), conditions.BpFrom.PKId);
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    return st.GetText();
}

// The item lines of every voucher the ledger lists, by voucher.
QString ItemLinesStatement(const TReportConditions &conditions)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral(
        "select a.transactid, a.invtype, a.invtype2, a.quantityin, a.quantityout, a.unitprice, "
        "a.supplyprice, a.tax, a.supplyprice + a.tax as totalprice, b.alias as itemalias, b.itemname, "
        "b.subitemname, b.shortname, b.stockunit from inventorytrack a left join item b on "
        "a.itemid=b.pkid "));
    // Only stock lines of kind 매출 or 매입 are read, ordered so that each voucher's lines are
    // contiguous and in item order.
    st.AddLine(QStringLiteral("where (a.transactid in ") + LedgerVouchersClause(conditions) +
               QStringLiteral(") and (a.invtype='매출' or a.invtype='매입') order by a.transactid, a.itemno, "
                              "a.pkid "));
    return st.GetText();
}

// Maps the voucher kind to its label, for example KindText(10, true) gives "(상품판매)". Any other
// kind gives an empty string whatever detail is, and the caller then leaves the type cell unset.
QString KindText(int kind, bool detail)
{
    QString text;
    switch (kind) {
    case 10:
        text = QStringLiteral("상품판매");
        break;
    case 20:
        text = QStringLiteral("상품구매");
        break;
    case 30:
        text = QStringLiteral("외상대수금");
        break;
    case 40:
        text = QStringLiteral("외상대지급");
        break;
    default:
        return QString();
    }
    return detail ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

} // namespace

// Any invType other than 매출 is treated as the purchase side. For example ("매출", "환입") gives -1,
// ("매입", "환출") gives -1, ("매입", "환입") gives 0, and ("매입", "대여") gives 1.
int SubtypeSign(const QString &invType, const QString &invType2)
{
    const bool sale = invType == QStringLiteral("매출");
    if (invType2 == (sale ? QStringLiteral("매출") : QStringLiteral("매입")) ||
        invType2 == QStringLiteral("대여"))
        return 1;
    if (invType2 == (sale ? QStringLiteral("환입") : QStringLiteral("환출")))
        return -1;
    return 0;
}

const QStringList &BpLedgerDetailFields()
{
    // mid(2, 12 - 2 + 1) takes the eleven names from itemalias through amt. The static list is
    // built once, on the first call.
    static const QStringList fields = FieldNames.mid(fAlias, fAmt - fAlias + 1);
    return fields;
}

void FillBpLedger(TReportTable &table, const TReportConditions &conditions, bool detail)
{
    QList<TReportFieldKind> kinds;
    for (int f = 0; f < FieldNames.size(); ++f) {
        // Indices 0 to 7 (date through sub-type) and the remark are text, the voucher id is an
        // integer, and all amounts and balances are figures.
        const bool text = f <= fSubType || f == fRemark;
        kinds << (f == fId ? TReportFieldKind::Integer
                  : text   ? TReportFieldKind::Text
                           : TReportFieldKind::Figure);
    }
    table.SetFields(FieldNames, kinds);
    // The fields are set before this check, so a report without a partner still has its columns
    // but no rows.
    if (conditions.BpFrom.PKId <= 0)
        return;

    // The receivable and payable before DateFrom. Both variables are then updated in place as the
    // running sums of the loop below.
    auto [receivable, debt] =
        MonthTotals::PartnerBalance(conditions.BpFrom.PKId, DateToYmd(conditions.DateFrom), false);
    int row = table.AppendRow();
    // The opening row has no date and no voucher id, so the subtotal Counts callback does not
    // count it.
    table.SetValue(row, fType, QStringLiteral("(전일이월)"));
    table.SetFigure(row, fRecvBalance, receivable);
    table.SetFigure(row, fDebtBalance, debt);
    table.SetFigure(row, fBalance, receivable - debt);

    TReportTable ledger;
    ledger.Load({LedgerStatement(conditions)});
    const auto field = [&ledger](const char *name) { return ledger.FieldIndex(QLatin1String(name)); };
    const int date = field("transactdate"), id = field("transactid"), recvC = field("receivablec"),
              recvD = field("receivabled"), debtD = field("debtd"), debtC = field("debtc"),
              remark = field("remark"), kind = field("transacttype");
    TVoucherLines voucherLines;
    // Item lines are loaded only with detail on. Without detail, the loop continues before Rows is
    // ever consulted.
    if (detail)
        voucherLines.Load({ItemLinesStatement(conditions)});
    const TReportTable &lines = voucherLines.Table();
    const auto lineField = [&lines](const char *name) { return lines.FieldIndex(QLatin1String(name)); };

    // Appends an adjustment line with its label in the item-name column and its amount in the
    // total column. Zero amounts add no line.
    const auto adjustment = [&table](const QString &text, Currency amount) {
        if (amount == Currency())
            return;
        const int line = table.AppendRow();
        table.SetValue(line, fItemName, text);
        table.SetFigure(line, fAmt, amount);
    };

    for (int r = 0; r < ledger.RowCount(); ++r) {
        const qint64 transactId = ledger.Integer(r, id);
        const int voucherKind = ledger.IsNull(r, kind) ? 0 : int(ledger.Integer(r, kind));
        row = table.AppendRow();
        table.SetValue(row, fDate, ledger.Text(r, date));
        table.SetValue(row, fId, transactId);
        if (!ledger.IsNull(r, remark))
            table.SetValue(row, fRemark, ledger.Text(r, remark));
        // A voucher id of -1 marks a carry-over posting, which gets "(이월처리)" whatever its kind.
        const QString text = transactId == -1 ? QStringLiteral("(이월처리)") : KindText(voucherKind, detail);
        if (!text.isEmpty())
            table.SetValue(row, fType, text);
        const Currency c = ledger.Figure(r, recvC), d = ledger.Figure(r, recvD), dd = ledger.Figure(r, debtD),
                       dc = ledger.Figure(r, debtC);
        table.SetFigure(row, fRecvC, c);
        table.SetFigure(row, fRecvD, d);
        table.SetFigure(row, fDebtD, dd);
        table.SetFigure(row, fDebtC, dc);
        // For example, with an opening receivable of 100 and payable of 40, a posting with c = 50
        // and dc = 10 gives receivable 150, payable 30 and balance 120.
        receivable = receivable + c - d;
        debt = debt + dd - dc;
        table.SetFigure(row, fRecvBalance, receivable);
        table.SetFigure(row, fDebtBalance, debt);
        table.SetFigure(row, fBalance, receivable - debt);

        // Carry-over rows (id -1) and rows without a voucher have no item lines to look up.
        if (!detail || transactId <= 0)
            continue;
        // A half-open range of rows in the line table for this voucher; first == last means no
        // lines.
        const auto [first, last] = voucherLines.Rows(transactId);
        for (int l = first; l < last; ++l) {
            const QString invType = lines.Text(l, lineField("invtype")).trimmed();
            const QString subType = lines.Text(l, lineField("invtype2"));
            // The sign is taken from the trimmed sub-type, while the cell shows the sub-type as
            // read.
            const int sign = SubtypeSign(invType, subType.trimmed());
            const int line = table.AppendRow();
            for (const auto &[target, source] :
                 {std::pair{fAlias, "itemalias"}, std::pair{fItemName, "itemname"},
                  std::pair{fSubItemName, "subitemname"}, std::pair{fShortName, "shortname"},
                  std::pair{fUnit, "stockunit"}})
                table.SetValue(line, target, lines.Text(l, lineField(source)));
            table.SetValue(line, fSubType, subType);
            const bool sale = invType == QStringLiteral("매출");
            // Quantity and unit price are shown unsigned, and only supply, tax and total take the
            // sign. For example a 환입 line with supply 10000 shows -10000.
            table.SetFigure(line, fQuantity, lines.Figure(l, lineField(sale ? "quantityout" : "quantityin")));
            table.SetFigure(line, fUnitPrice, lines.Figure(l, lineField("unitprice")));
            table.SetFigure(line, fSupply, lines.Figure(l, lineField("supplyprice")) * sign);
            table.SetFigure(line, fTax, lines.Figure(l, lineField("tax")) * sign);
            table.SetFigure(line, fAmt, lines.Figure(l, lineField("totalprice")) * sign);
        }
        const bool isSale = voucherKind == 10;
        // Only sale (10) and purchase (20) vouchers get adjustment lines. adj reads the sale
        // column for kind 10 and the purchase column for kind 20.
        if (voucherKind == 10 || voucherKind == 20) {
            const auto adj = [&](const char *saleColumn, const char *purchaseColumn) {
                return ledger.Figure(r, field(isSale ? saleColumn : purchaseColumn));
            };
            // The discount is negated so that it reads as a reduction beside the positive item
            // totals.
            adjustment(QStringLiteral(">> 할인액"), Currency() - adj("salediscount", "purchasediscount"));
            adjustment(QStringLiteral(">> 제비용"), adj("salecost", "purchasecost"));
            adjustment(QStringLiteral(">> 카드수수료"), adj("salecardfee", "purchasecardfee"));
        }
    }
}

TReportDescriptor BpLedgerReport()
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmBpLedger");
    report.Title = QStringLiteral("거래처원장");
    report.DialogCaption = report.Title;
    report.FunctionCode = BpLedgerCode;
    report.HelpContext = 13002;
    const QStringList captions = {"날짜",     "거래내용", "상품코드", "품목명",  "규격",     "상세규격",
                                  "단위",     "구분",     "수량",     "단가",    "공급가액", "세액",
                                  "합계",     "매출",     "수금",     "매입",    "지급",     "미수금",
                                  "미지급금", "잔액",     "메모",     "전표번호"};
    for (int f = 0; f < FieldNames.size(); ++f) {
        // The date and the subtotal labels ("(일계: 2026-12-01)") are shown whole.
        const int width = f == fDate ? 80 : f == fType ? 112 : 64;
        // The fourth value is false only for the item alias, remark and voucher-id columns.
        report.Columns.append(
            {FieldNames.at(f), captions.at(f), width, f != fAlias && f != fRemark && f != fId});
    }
    report.Switches = {{QStringLiteral("상세 매출매입내역 표시"), QStringLiteral("mnuShowDetail"),
                        QStringLiteral("ShowDetail"), false, true}};
    report.Fill = [](TReportTable &table, const TReportContext &context) {
        // A missing ShowDetail switch reads as false, matching the switch's own default.
        FillBpLedger(table, context.Conditions, context.Switches.value(QStringLiteral("ShowDetail"), false));
    };
    report.WholeNumberFields = {QStringLiteral("receivablec"), QStringLiteral("receivabled"),
                                QStringLiteral("amountbalance")};
    report.Subtotals.SummedFields = {QStringLiteral("receivablec"), QStringLiteral("receivabled"),
                                     QStringLiteral("debtc"), QStringLiteral("debtd")};
    report.Subtotals.MarkerField = QStringLiteral("transacttype");
    TSubtotalLevel running = RunningTotalLevel();
    // Closes only after some voucher row was counted, as the day and month rows do.
    running.GroupOf = [](const TReportTable &, int) { return QStringLiteral("all"); };
    report.Subtotals.Levels = {DayTotalLevel(QStringLiteral("transactdate")),
                               MonthTotalLevel(QStringLiteral("transactdate")), running};
    const TFieldRef transactId(QStringLiteral("transactid"));
    // Only rows with a voucher id count toward a subtotal. That leaves out the opening row, item
    // lines and adjustment lines, none of which set the id.
    report.Subtotals.Counts = [transactId](const TReportTable &table, int row) {
        return !table.IsNull(row, transactId.Index(table));
    };
    const QString noPartner = QStringLiteral("(선택된 업체 없음)");
    report.Labels = {
        {QStringLiteral("거래기간:"), QStringLiteral("lblDate"), QStringLiteral("(전체기간)"),
         [](const TReportConditions &conditions) {
             // Without a partner the period label falls back to the same text as its default.
             if (conditions.BpFrom.PKId <= 0)
                 return QStringLiteral("(전체기간)");
             return QStringLiteral("%1  부터  %2  까지")
                 .arg(DateToYmd(conditions.DateFrom), DateToYmd(conditions.DateTo));
         }},
        {QStringLiteral("거래처:"), QStringLiteral("lblBp"), noPartner,
         [noPartner](const TReportConditions &conditions) {
             return conditions.BpFrom.PKId > 0 ? conditions.BpFrom.ShortName : noPartner;
         }},
    };
    // The second value of each pair indexes report.Labels: 0 is the period label, 1 the partner
    // label.
    report.PrintLines = {{QStringLiteral("거래기간: "), 0}, {QStringLiteral("거래처: "), 1}};
    report.PreviewLines = report.PrintLines;
    report.TrackField = QStringLiteral("transactid");
    return report;
}
