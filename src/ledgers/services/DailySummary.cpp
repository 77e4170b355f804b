/*
 * Gathers one day's figures from the database and renders them as the two daily summary pages.
 * Vouchers, Accounts and Banks each run one query for the day and return their rows largest first.
 * ComputeDailyBrief folds those lists into fixed arrays of display rows: four entries, a rest and
 * a total. ComputeDailyDetail keeps every row and sums the totals itself. Both start from
 * ComputeDailyAssets, which reads the end-of-day position through MonthTotals. DailySummaryHtml
 * and DailySummary3Html then turn a result into HTML with the small cell and row builders below,
 * and read no database themselves.
 */
#include "ledgers/services/DailySummary.h"

#include "data/Dbacc.h"
#include "ledgers/services/OverallSummary.h"
#include "services/Common.h"
#include "services/MonthTotals.h"
#include "services/ReportTable.h"

#include <QStringList>

namespace {

// The day's vouchers of one type, largest first; paid is the sum of each voucher's payment lines.
QList<TDailyVoucher> Vouchers(int type, const QDate &day)
{
    TSQLStatement st;
    // The columns are read back by position 0 to 4 in the loop below, so the select order and the
    // value(n) calls must change together.
    st.AddLine(QStringLiteral("select t.pkid, coalesce(b.shortname, ''), t.amount,"));
    st.AddLine(QStringLiteral("  (select %1 from payment p where p.transactid = t.pkid),")
                   .arg(ReportFigureSumSql(QStringLiteral("p.amount"))));
    st.AddLine(QStringLiteral("  coalesce(t.remark, '')"));
    // The left join keeps vouchers with no partner; coalesce gives them an empty name rather than
    // NULL.
    st.AddLine(QStringLiteral("from transactlog t left join busipart b on b.pkid = t.busipartid"));
    st.AddLine(QStringLiteral("where t.transacttype = :t: and t.entered = :d:"));
    // Ties on amount fall back to the partner name and then pkid. The order, and with it which
    // four vouchers the brief page shows, therefore does not vary between runs.
    st.AddLine(QStringLiteral("order by t.amount desc, coalesce(b.shortname, ''), t.pkid"));
    st.SetInt64(QStringLiteral(":t:"), type);
    // Both the voucher date and the day are compared as the text DateToYmd produces.
    st.SetString(QStringLiteral(":d:"), DateToYmd(day));
    QList<TDailyVoucher> list;
    const auto q = OpenDataSet(st.GetText());
    while (NextRow(*q)) {
        TDailyVoucher v;
        v.PKId = q->value(0).toLongLong();
        v.ShortName = q->value(1).toString();
        v.Amount = Currency::fromVariant(q->value(2));
        v.Paid = FigureSumValue(q->value(3));
        v.Remark = q->value(4).toString();
        list << v;
    }
    return list;
}

// The day's in/out rows of the accounts of one kind (0 in, 1 out) summed per account, and per voucher
// remark as well for the detailed page; largest first.
QList<TDailyAccount> Accounts(int inoutType, const QDate &day, bool byRemark)
{
    TSQLStatement st;
    // Without byRemark the remark is a constant empty string, so grouping by rem adds nothing and
    // each account yields one row. With it, each account splits into one row per distinct voucher
    // remark.
    const QString remark = byRemark ? QStringLiteral("coalesce(t.remark, '')") : QStringLiteral("''");
    st.AddLine(QStringLiteral("select coalesce(a.name, ''), ") + remark +
               QStringLiteral(" as rem, %1 as amt").arg(ReportFigureSumSql(QStringLiteral("i.amount"))));
    st.AddLine(QStringLiteral("from inout i join inoutaccount a on a.pkid = i.inoutaccountid"));
    // A left join, so in/out rows whose voucher is not found still count; their remark becomes
    // empty through coalesce.
    st.AddLine(QStringLiteral("  left join transactlog t on t.pkid = i.transactid"));
    st.AddLine(QStringLiteral("where a.inouttype = :k: and i.transactdate = :d:"));
    // Grouping on the account pkid as well as the name keeps two accounts with the same name
    // apart.
    st.AddLine(QStringLiteral("group by i.inoutaccountid, a.name, rem"));
    st.AddLine(QStringLiteral("order by amt desc, a.name, i.inoutaccountid, rem"));
    st.SetInt64(QStringLiteral(":k:"), inoutType);
    st.SetString(QStringLiteral(":d:"), DateToYmd(day));
    QList<TDailyAccount> list;
    const auto q = OpenDataSet(st.GetText());
    while (NextRow(*q))
        list << TDailyAccount{q->value(0).toString(), FigureSumValue(q->value(2)), q->value(1).toString()};
    return list;
}

// Every account with bank lines up to the day, with its balance and the day's lines: a transfer (215) goes
// out of refid and into refid2.
QList<TDailyBank> Banks(const QDate &day)
{
    // For example, a 215 line of 100 with refid 1 and refid2 2 joins to both accounts: account 2
    // gets 100 in and account 1 gets 100 out.
    const QString in =
        QStringLiteral("iif(b.transacttype in (211,213) or (b.transacttype=215 and b.refid2=a.pkid), "
                       "b.amount, 0)");
    const QString out =
        QStringLiteral("iif(b.transacttype in (212,214) or (b.transacttype=215 and b.refid=a.pkid), "
                       "b.amount, 0)");
    const QString ymd = DateToYmd(day);
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("select coalesce(a.bankname, ''), coalesce(a.accountnumber, ''), k.balance as bal,"));
    // Accounts with no lines on the day have no match in the left join below and show 0 in and 0
    // out.
    st.AddLine(QStringLiteral("  coalesce(t.intoday, 0), coalesce(t.outtoday, 0)"));
    st.AddLine(QStringLiteral("from (%1) k join bankbook a on a.pkid = k.bankbookid")
                   .arg(MonthTotals::BankBalancesSql(ymd, true)));
    // The day's lines read by their date, each counted for the accounts it names.
    st.AddLine(QStringLiteral("left join (select a.pkid as bankbookid, %1 as intoday, %2 as outtoday")
                   .arg(ReportFigureSumSql(in), ReportFigureSumSql(out)));
    st.AddLine(
        QStringLiteral("  from payment b cross join bankbook a on (b.refid = a.pkid or b.refid2 = a.pkid)"));
    // Only line types 211 to 215 dated on the day itself feed the in and out columns; the balance
    // comes from the subquery above.
    st.AddLine(QStringLiteral("  where b.transacttype between 211 and 215 and b.transactdate = :d:"));
    st.AddLine(QStringLiteral("  group by a.pkid) t on t.bankbookid = a.pkid"));
    // Largest balance first, because the brief page keeps only the first four accounts.
    st.AddLine(QStringLiteral("order by bal desc, a.bankname, a.accountnumber, a.pkid"));
    st.SetString(QStringLiteral(":d:"), ymd);
    QList<TDailyBank> list;
    const auto q = OpenDataSet(st.GetText());
    while (NextRow(*q)) {
        TDailyBank bank;
        bank.BankName = q->value(0).toString();
        bank.AccountNumber = q->value(1).toString();
        bank.Balance = FigureSumValue(q->value(2));
        bank.InToday = FigureSumValue(q->value(3));
        bank.OutToday = FigureSumValue(q->value(4));
        list << bank;
    }
    return list;
}

// Four vouchers, "(기타)" for the rest when there is a rest, and "합계".
void FoldVouchers(const QList<TDailyVoucher> &list, bool withPaid, std::array<TBriefRow, 6> &rows,
                  Currency &total, Currency &paid)
{
    Currency restAmount, restPaid;
    // The output figures are reset here, so the same variables can be passed again.
    // ComputeDailyBrief does this with its discarded paid total.
    total = paid = Currency(0);
    for (int i = 0; i < list.size(); ++i) {
        const TDailyVoucher &v = list.at(i);
        total += v.Amount;
        paid += v.Paid;
        // For example, amounts 50, 40, 30, 20, 10 and 5 fill rows 0 to 3 with 50 to 20, row 4
        // "(기타)" with 15, and row 5 "합계" with 155.
        if (i < 4) {
            rows[i] = {v.ShortName, FormatWhole(v.Amount), withPaid ? FormatWhole(v.Paid) : QString()};
        } else {
            restAmount += v.Amount;
            restPaid += v.Paid;
        }
    }
    // With four vouchers or fewer, row 4 keeps what the caller's array held; for a fresh
    // TDailyBrief that is an empty row.
    if (list.size() > 4)
        rows[4] = {QStringLiteral("(기타)"), FormatWhole(restAmount),
                   withPaid ? FormatWhole(restPaid) : QString()};
    // Without withPaid the paid text stays empty in every row, even though paid is still summed.
    rows[5] = {QStringLiteral("합계"), FormatWhole(total), withPaid ? FormatWhole(paid) : QString()};
}

// Four accounts (a zero sum leaves its row empty), the rest in "(기타)" when it is not zero.
Currency FoldAccounts(const QList<TDailyAccount> &list, std::array<TBriefRow, 5> &rows)
{
    // Every account adds to the returned total. A zero account among the first four uses up its
    // slot but leaves that row empty.
    Currency total, rest;
    for (int i = 0; i < list.size(); ++i) {
        const TDailyAccount &a = list.at(i);
        total += a.Amount;
        if (i >= 4)
            rest += a.Amount;
        else if (a.Amount != Currency(0))
            rows[i] = {a.Name, FormatWhole(a.Amount), QString()};
    }
    // For example, sums 30, 0, 20, 10, 5 and -5 fill rows 0, 2 and 3. The rest cancels to 0, so
    // row 4 stays empty, and the total is 60. There is no total row; the total is returned.
    if (rest != Currency(0))
        rows[4] = {QStringLiteral("(기타)"), FormatWhole(rest), QString()};
    return total;
}

// With paid set it sums the Paid figures, otherwise the Amount figures.
Currency Sum(const QList<TDailyVoucher> &list, bool paid)
{
    Currency sum;
    for (const TDailyVoucher &v : list)
        sum += paid ? v.Paid : v.Amount;
    return sum;
}

Currency Sum(const QList<TDailyAccount> &list)
{
    Currency sum;
    for (const TDailyAccount &a : list)
        sum += a.Amount;
    return sum;
}

// The page.

QString E(const QString &stored)
{
    // Stored texts (names, remarks) pass through here. Head and NumberCell insert their text
    // unescaped, so callers pass them fixed markup, formatted numbers or text already run through
    // E.
    return stored.toHtmlEscaped();
}

QString Head(const QString &text, const QString &attributes = QString())
{
    return QStringLiteral("  <td") + attributes + QLatin1Char('>') + text + QStringLiteral("</td>");
}

QString TextCell(const QString &stored)
{
    // The trailing &nbsp; gives the cell some content even when the stored text is empty.
    return QStringLiteral("  <td>") + E(stored) + QStringLiteral("&nbsp;</td>");
}

QString NumberCell(const QString &text)
{
    return QStringLiteral("  <td align=right>") + text + QStringLiteral("&nbsp;</td>");
}

QString Number(Currency value)
{
    return NumberCell(FormatWhole(value));
}

QString Row(const QStringList &cells, bool grey)
{
    // Grey marks band, heading and total rows; plain rows carry the data.
    return (grey ? QStringLiteral("<tr bgcolor=#e0e0e0>\n") : QStringLiteral("<tr>\n")) +
           cells.join(QLatin1Char('\n')) + QStringLiteral("\n</tr>\n");
}

QString PageHead()
{
    // Cells draw only their right and bottom borders and the table only its left and top ones.
    // Together, with no cell spacing, they form a single-line grid.
    return QStringLiteral(
        "<html><head><style>\n"
        "td{height:20px;font-size:12px;color:#000000;padding-left:4px;padding-top:2px; padding-right:4px; "
        "padding-bottom:2px; border-bottom: 1px solid #a0a0a0; border-right: 1px solid #a0a0a0; }\n"
        "table { border-left:1px solid #a0a0a0; border-top:1px solid #a0a0a0; }\n"
        "</style></head>\n<body>\n");
}

QString PageFoot()
{
    return QStringLiteral("<br>\n</body>\n</html>\n");
}

QString Title(const QString &title)
{
    // White borders override the grid style set in PageHead, so the title table and its cell show
    // no frame.
    const QString white =
        QStringLiteral("border-left:1px solid #ffffff; border-top:1px solid #ffffff; border-right:1px solid "
                       "#ffffff; border-bottom:1px solid #ffffff;");
    return QStringLiteral("<table border=0 cellpadding=0 style=\"") + white +
           QStringLiteral("\"><tr><td style=\"") + white +
           QStringLiteral(" padding-left:0px; padding-top:0px;\"><b>") + title +
           QStringLiteral("</b></td></tr></table>\n");
}

QString TableOpen()
{
    // Spacing and padding are 0 so the CSS borders of neighbouring cells meet.
    return QStringLiteral("<table width=100% border=0 cellspacing=0 cellpadding=0 align=center>\n");
}

// A four-column grid: cash and deposits on the left, claims and debts on the right. Blank head
// cells fill the left side of the last two rows. The table is left open, and both page builders
// close it themselves.
QString AssetSection(const TDailyAssets &a)
{
    const QString w25 = QStringLiteral(" width=25%");
    // Only the first data row carries width=25%, which sets the column widths for the rows after
    // it.
    auto number = [](Currency value, bool first) {
        return (first ? QStringLiteral("  <td width=25% align=right>")
                      : QStringLiteral("  <td align=right>")) +
               FormatWhole(value) + QStringLiteral("</td>");
    };
    QString html = Title(QStringLiteral("■ 자산현황")) + TableOpen();
    html += Row({Head(QStringLiteral("현금/예금"), QStringLiteral(" colspan=2")),
                 Head(QStringLiteral("채권/채무"), QStringLiteral(" colspan=2"))},
                true);
    html += Row({Head(QStringLiteral("현금"), w25), number(a.Cash, true), Head(QStringLiteral("미수금"), w25),
                 number(a.Receivables, true)},
                false);
    html += Row({Head(QStringLiteral("예금")), number(a.Deposits, false), Head(QStringLiteral("미지급금")),
                 number(a.Payables, false)},
                false);
    html += Row({Head(QStringLiteral("&nbsp;")), Head(QStringLiteral("&nbsp;")),
                 Head(QStringLiteral("기타채권")), number(a.OtherReceivables, false)},
                false);
    html += Row({Head(QStringLiteral("&nbsp;")), Head(QStringLiteral("&nbsp;")),
                 Head(QStringLiteral("기타채무")), number(a.OtherPayables, false)},
                false);
    return html;
}

// "매출수금현황" and "매입지급현황" of the brief page.
QString TradeSection(const QString &title, const QString &left, const QString &right,
                     const QString &amountHead, const std::array<TBriefRow, 6> &vouchers,
                     const std::array<TBriefRow, 6> &settlements, Currency total, Currency paid,
                     Currency settled)
{
    // The left three columns list the vouchers and the right two the settlements. Both arrays hold
    // text already formatted, so NumberCell is used here rather than Number.
    const QString w20 = QStringLiteral(" width=20%");
    QString html = Title(title) + TableOpen();
    html += Row({Head(left, QStringLiteral(" colspan=3")), Head(right, QStringLiteral(" colspan=2"))}, true);
    html += Row({Head(QStringLiteral("거래처명"), w20), Head(amountHead, w20),
                 Head(QStringLiteral("결제액"), w20), Head(QStringLiteral("거래처명"), w20),
                 Head(QStringLiteral("결제액"), w20)},
                false);
    for (int i = 0; i < 6; ++i) {
        html += Row({TextCell(vouchers[i].Name), NumberCell(vouchers[i].Amount), NumberCell(vouchers[i].Paid),
                     TextCell(settlements[i].Name), NumberCell(settlements[i].Amount)},
                    i == 5);
    }
    // The settled total adds the paid part of the vouchers to the separate settlements; the credit
    // total is the unpaid part. For example, sales of 155 with 60 paid and receipts of 40 give
    // 결제합계 100 and 외상합계 95.
    html += Row({QStringLiteral("  <td colspan=5 align=center>결제합계: ") + FormatWhole(paid + settled) +
                 QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;외상합계: ") +
                 FormatWhole(total - paid) + QStringLiteral("&nbsp;</td>")},
                true);
    return html + QStringLiteral("</table>\n");
}

// A detailed section of vouchers: with paid and unpaid columns (sales, purchases) or without.
QString DetailVouchers(const QString &title, const QString &band, const QString &amountHead,
                       const QList<TDailyVoucher> &list, bool withPaid, bool wideRemark)
{
    const QString w20 = QStringLiteral(" width=20%");
    QString html = Title(title) + TableOpen();
    // An empty band leaves out the band row, as the sales section does. The colspan matches the
    // five or three columns that follow.
    if (!band.isEmpty())
        html +=
            Row({Head(band, withPaid ? QStringLiteral(" colspan=5") : QStringLiteral(" colspan=3"))}, true);
    Currency amount, paid;
    if (withPaid) {
        html += Row({Head(QStringLiteral("거래처명"), w20), Head(amountHead, w20),
                     Head(QStringLiteral("결제액"), w20), Head(QStringLiteral("미결제액"), w20),
                     Head(QStringLiteral("비고"), w20)},
                    true);
        for (const TDailyVoucher &v : list) {
            // The unpaid column is worked out per row as Amount minus Paid. The footer does the
            // same with the summed figures.
            html += Row({TextCell(v.ShortName), Number(v.Amount), Number(v.Paid), Number(v.Amount - v.Paid),
                         TextCell(v.Remark)},
                        false);
            amount += v.Amount;
            paid += v.Paid;
        }
        html += Row({Head(QStringLiteral("합계")), Number(amount), Number(paid), Number(amount - paid),
                     Head(QStringLiteral("&nbsp;"))},
                    true);
    } else {
        // In this branch the amount column is always headed "결제액", and amountHead is not used.
        html += Row({Head(QStringLiteral("거래처명"), w20), Head(QStringLiteral("결제액"), w20),
                     Head(QStringLiteral("비고"), QStringLiteral(" width=60%"))},
                    true);
        for (const TDailyVoucher &v : list) {
            html += Row({TextCell(v.ShortName), Number(v.Amount),
                         wideRemark ? Head(E(v.Remark), QStringLiteral(" width=60%")) : TextCell(v.Remark)},
                        false);
            amount += v.Amount;
        }
        html += Row({Head(QStringLiteral("합계")), Number(amount),
                     wideRemark ? Head(QStringLiteral("&nbsp;"), QStringLiteral(" width=60%"))
                                : Head(QStringLiteral("&nbsp;"))},
                    true);
    }
    return html + QStringLiteral("</table><br>\n");
}

QString DetailAccounts(const QString &title, const QString &band, const QList<TDailyAccount> &list)
{
    const QString w20 = QStringLiteral(" width=20%");
    QString html = Title(title) + TableOpen();
    // Three columns: item name, summed amount and the remark the in/out rows were grouped by.
    html += Row({Head(band, QStringLiteral(" colspan=3"))}, true);
    html += Row({Head(QStringLiteral("항목명"), w20), Head(QStringLiteral("금액"), w20),
                 Head(QStringLiteral("비고"), QStringLiteral(" width=60%"))},
                true);
    Currency total;
    for (const TDailyAccount &a : list) {
        html += Row({TextCell(a.Name), Number(a.Amount), TextCell(a.Remark)}, false);
        total += a.Amount;
    }
    // The footer sums the rows shown, so it matches the table even though the account list was
    // already totalled elsewhere.
    html += Row({Head(QStringLiteral("합계&nbsp;")), Number(total), Head(QStringLiteral("&nbsp;"))}, true);
    return html + QStringLiteral("</table><br>\n");
}

} // namespace

TDailyAssets ComputeDailyAssets(const QDate &day)
{
    const QString ymd = DateToYmd(day);
    TDailyAssets a;
    // The payment sums are read once and shared by both the cash figure and the bank balances.
    const QList<MonthTotals::TPaymentSum> payments = MonthTotals::PaymentSums(ymd, true);
    a.Cash = MonthTotals::CashAndBanks(payments).Cash;
    // The deposits of the accounts on file.
    const QHash<int, Currency> banks = MonthTotals::BankbookStatementBalances(payments);
    // Only accounts listed in bankbook are counted. QHash::value gives a default-constructed
    // Currency for an account that has no balance entry.
    const auto q = OpenDataSet(QStringLiteral("select pkid from bankbook"));
    while (NextRow(*q))
        a.Deposits += banks.value(q->value(0).toInt());
    const std::array<Currency, 4> receivePay = MonthTotals::ReceivePay(ymd, true);
    // Receivables are element 0 minus element 1 of the ReceivePay result, and payables are element
    // 3 minus element 2.
    a.Receivables = receivePay[0] - receivePay[1];
    a.Payables = receivePay[3] - receivePay[2];
    // Kind 1 accounts add debit minus credit to the other receivables, and kind 2 accounts add
    // credit minus debit to the other payables.
    for (const MonthTotals::TAccountSums &account : MonthTotals::OtherAccounts(1, ymd, true))
        a.OtherReceivables += account.Dr - account.Cr;
    for (const MonthTotals::TAccountSums &account : MonthTotals::OtherAccounts(2, ymd, true))
        a.OtherPayables += account.Cr - account.Dr;
    return a;
}

TDailyBrief ComputeDailyBrief(const QDate &day)
{
    // A fresh TDailyBrief, so every row the fold steps leave untouched stays as empty texts.
    TDailyBrief b;
    b.Day = day;
    b.Assets = ComputeDailyAssets(day);
    // Voucher types 10, 20, 30 and 40 fill the sales, purchases, receipts and payments rows, in
    // that order.
    FoldVouchers(Vouchers(10, day), true, b.Sales, b.SalesTotal, b.SalesPaid);
    FoldVouchers(Vouchers(20, day), true, b.Purchases, b.PurchaseTotal, b.PurchasePaid);
    // Receipts and payments show no paid column, so their paid totals are discarded into this
    // variable.
    Currency unused;
    FoldVouchers(Vouchers(30, day), false, b.Receipts, b.ReceiptsTotal, unused);
    FoldVouchers(Vouchers(40, day), false, b.Payments, b.PaymentsTotal, unused);
    // The other receipts and expenses are grouped per account only, not per remark, for the brief
    // page.
    b.OtherReceiptsTotal = FoldAccounts(Accounts(0, day, false), b.OtherReceipts);
    b.OtherExpensesTotal = FoldAccounts(Accounts(1, day, false), b.OtherExpenses);
    const QList<TDailyBank> banks = Banks(day);
    Currency rest;
    // Banks arrive with the largest balance first, so the four largest get their own rows and the
    // rest are summed.
    for (int i = 0; i < banks.size(); ++i) {
        if (i < 4)
            b.Banks[i] = {banks.at(i).Label(), FormatWhole(banks.at(i).Balance), QString()};
        else
            rest += banks.at(i).Balance;
    }
    // The rest row appears only when the remaining balances do not cancel to zero.
    if (rest != Currency(0))
        b.Banks[4] = {QStringLiteral("기타"), FormatWhole(rest), QString()};
    return b;
}

TDailyDetail ComputeDailyDetail(const QDate &day)
{
    TDailyDetail d;
    d.Day = day;
    d.Assets = ComputeDailyAssets(day);
    // The detail page keeps every voucher of each type, not just four of them.
    d.Sales = Vouchers(10, day);
    d.Purchases = Vouchers(20, day);
    d.Receipts = Vouchers(30, day);
    d.Payments = Vouchers(40, day);
    // Receipts and payments carry no paid column; their own payment lines are their amount.
    for (TDailyVoucher &v : d.Receipts)
        v.Paid = Currency(0);
    for (TDailyVoucher &v : d.Payments)
        v.Paid = Currency(0);
    d.OtherReceipts = Accounts(0, day, true);
    d.OtherExpenses = Accounts(1, day, true);
    d.Banks = Banks(day);
    // The totals are summed from the lists in memory, so each section's footer agrees with its
    // rows.
    d.SalesTotal = Sum(d.Sales, false);
    d.SalesPaid = Sum(d.Sales, true);
    d.PurchaseTotal = Sum(d.Purchases, false);
    d.PurchasePaid = Sum(d.Purchases, true);
    d.ReceiptsTotal = Sum(d.Receipts, false);
    d.PaymentsTotal = Sum(d.Payments, false);
    d.OtherReceiptsTotal = Sum(d.OtherReceipts);
    d.OtherExpensesTotal = Sum(d.OtherExpenses);
    // BankTotal is summed from the end-of-day balances of the listed accounts.
    for (const TDailyBank &bank : d.Banks)
        d.BankTotal += bank.Balance;
    return d;
}

QString DailySummaryHtml(const TDailyBrief &b)
{
    // The asset table is closed here because AssetSection leaves it open.
    QString html = PageHead() + AssetSection(b.Assets) + QStringLiteral("</table>\n");
    html += TradeSection(QStringLiteral("■ 매출수금현황"), QStringLiteral("매출"), QStringLiteral("수금"),
                         QStringLiteral("매출금액"), b.Sales, b.Receipts, b.SalesTotal, b.SalesPaid,
                         b.ReceiptsTotal);
    html += TradeSection(QStringLiteral("■ 매입지급현황"), QStringLiteral("매입"), QStringLiteral("지급"),
                         QStringLiteral("매입금액"), b.Purchases, b.Payments, b.PurchaseTotal, b.PurchasePaid,
                         b.PaymentsTotal);

    html += Title(QStringLiteral("■ 기타입출금현황")) + TableOpen();
    html += Row({Head(QStringLiteral("기타입금"), QStringLiteral(" colspan=2")),
                 Head(QStringLiteral("기타출금"), QStringLiteral(" colspan=2"))},
                true);
    html += Row({Head(QStringLiteral("항목명"), QStringLiteral(" width=30%")),
                 Head(QStringLiteral("금액"), QStringLiteral(" width=20%")),
                 Head(QStringLiteral("항목명"), QStringLiteral(" width=30%")),
                 Head(QStringLiteral("금액"), QStringLiteral(" width=20%"))},
                false);
    // Five rows per side: rows 0 to 3 and the "(기타)" row filled by FoldAccounts. The totals go in
    // the grey row below.
    for (int i = 0; i < 5; ++i) {
        html += Row({TextCell(b.OtherReceipts[i].Name), NumberCell(b.OtherReceipts[i].Amount),
                     TextCell(b.OtherExpenses[i].Name), NumberCell(b.OtherExpenses[i].Amount)},
                    false);
    }
    html += Row({QStringLiteral("  <td colspan=2 align=center>합계: ") + FormatWhole(b.OtherReceiptsTotal) +
                     QStringLiteral("&nbsp;</td>"),
                 QStringLiteral("  <td colspan=2 align=center>합계: ") + FormatWhole(b.OtherExpensesTotal) +
                     QStringLiteral("&nbsp;</td>")},
                true);
    html += QStringLiteral("</table>\n");

    html += Title(QStringLiteral("■ 계좌별잔고")) + TableOpen();
    html += Row({Head(QStringLiteral("계좌명"), QStringLiteral(" width=80%")),
                 Head(QStringLiteral("금액"), QStringLiteral(" width=20%"))},
                true);
    // Five rows: the four largest accounts and the "기타" row. Unfilled rows print as empty cells.
    for (int i = 0; i < 5; ++i)
        html += Row({TextCell(b.Banks[i].Name), NumberCell(b.Banks[i].Amount)}, false);
    html += QStringLiteral("</table>\n");
    return html + PageFoot();
}

QString DailySummary3Html(const TDailyDetail &d)
{
    QString html = PageHead() + AssetSection(d.Assets) + QStringLiteral("</table><br>\n");
    // Sales have no band row. Receipts use the wide remark cell, and payments use the plain one.
    html += DetailVouchers(QStringLiteral("■ 매출현황"), QString(), QStringLiteral("매출금액"), d.Sales, true,
                           false);
    html += DetailVouchers(QStringLiteral("■ 수금현황"), QStringLiteral("수금"), QString(), d.Receipts, false,
                           true);
    html += DetailVouchers(QStringLiteral("■ 매입현황"), QStringLiteral("매입"), QStringLiteral("매입금액"),
                           d.Purchases, true, false);
    html += DetailVouchers(QStringLiteral("■ 지급현황"), QStringLiteral("지급"), QString(), d.Payments, false,
                           false);
    html += DetailAccounts(QStringLiteral("■ 기타입금현황"), QStringLiteral("입금(수입)"), d.OtherReceipts);
    html += DetailAccounts(QStringLiteral("■ 기타출금현황"), QStringLiteral("출금(비용)"), d.OtherExpenses);

    html += Title(QStringLiteral("■ 계좌별잔고")) + TableOpen();
    html += Row({Head(QStringLiteral("계좌명"), QStringLiteral(" width=40%")),
                 Head(QStringLiteral("입금액"), QStringLiteral(" width=20%")),
                 Head(QStringLiteral("출금액"), QStringLiteral(" width=20%")),
                 Head(QStringLiteral("잔액"), QStringLiteral(" width=20%"))},
                true);
    // Every listed account appears here with the day's in, the day's out and the end-of-day
    // balance.
    for (const TDailyBank &bank : d.Banks) {
        html +=
            Row({TextCell(bank.Label()), Number(bank.InToday), Number(bank.OutToday), Number(bank.Balance)},
                false);
    }
    html += QStringLiteral("</table><br>\n");
    return html + PageFoot();
}
