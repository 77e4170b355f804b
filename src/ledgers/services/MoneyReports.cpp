/*
 * Builds three money reports for the report frame: the cash book and one bank account's statement
 * are filled row by row here, while the account balances report is a single SQL statement. Each
 * fill reads the period's payment lines, writes an opening row that holds the balance before the
 * period and no voucher id, then one row per line carrying the balance after it. The descriptors
 * tie columns, day and month subtotals, header labels and tracking by voucher id to those rows.
 * The account and the range sit in shared_ptr objects that the descriptors' lambdas read on each
 * run, so a change made through the dialog reaches the next fill.
 */
#include "ledgers/services/MoneyReports.h"

#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/MonthTotals.h"
#include "services/Options.h"

namespace {

// Text longer than a field's width is cut to the width.
QString Cut(const QString &text, int width)
{
    // left() returns the whole text when it is already within the width.
    return text.left(width);
}

QString NoBreaks(QString text)
{
    // Only "\r\n" pairs become a space, so each line of a memo stays apart by one space in a
    // single-line cell.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
}

QString PeriodSql(const TReportConditions &conditions)
{
    TSQLStatement st;
    // Starts with "and" so it can follow a where clause; both ends are inclusive and compared as
    // Ymd text.
    st.AddLine(QStringLiteral("and (a.transactdate >= :from: and a.transactdate <= :to:) "));
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    return st.GetText();
}

Currency CashBalanceBefore(const QDate &date)
{
    // Uses the shared dmBLL when it exists, else a temporary TdmBLL, so the cash book can be
    // filled either way.
    if (dmBLL)
        return dmBLL->CashBalanceBefore(DateToYmd(date));
    return TdmBLL().CashBalanceBefore(DateToYmd(date));
}

QList<TSubtotalLevel> DateLevels(const QString &dateField)
{
    // Day totals, then month totals, then the running total, in that order.
    return {DayTotalLevel(dateField), MonthTotalLevel(dateField), RunningTotalLevel()};
}

// Rows without a voucher number (the opening row) are neither grouped nor summed.
bool HasTransactId(const TReportTable &table, int row)
{
    // The field is looked up by name in each table, so the same check serves both the cash book
    // and the bank statement.
    static const TFieldRef id(QStringLiteral("TransactId"));
    return !table.IsNull(row, id.Index(table));
}

QString CashSummary(int voucherType, const QString &partner, const QString &inoutName)
{
    // Types 10 to 40 name the partner, while 50 names the in/out item instead; any other type
    // gives an empty summary.
    switch (voucherType) {
    case 10:
        return QStringLiteral("상품판매대금 받음(%1)").arg(partner);
    case 20:
        return QStringLiteral("상품구매대금 지급함(%1)").arg(partner);
    case 30:
        return QStringLiteral("외상대 수금(%1)").arg(partner);
    case 40:
        return QStringLiteral("외상대 지급(%1)").arg(partner);
    case 50:
        return QStringLiteral("기타 입출금(%1)").arg(inoutName);
    default:
        return QString();
    }
}

} // namespace

void FillCashTrack(TReportTable &table, const TReportConditions &conditions)
{
    TReportTable lines;
    // Left joins keep a payment line even without a voucher, partner or item, which then reads as
    // null; the order by date, voucher and pkid is the order in which the balance runs.
    lines.Load({QStringLiteral("select a.transactdate, a.transactid, a.pkid, a.transacttype, a.amount, "
                               "b.transacttype as trstype, d.shortname, "
                               "case when b.transacttype = 50 then e.name else '' end as inoutname, b.remark "
                               "from payment a left join transactlog b on b.pkid = a.transactid "
                               "left join inout c on c.transactid = b.pkid "
                               "left join inoutaccount e on e.pkid = c.inoutaccountid "
                               "left join busipart d on d.pkid = b.busipartid "
                               "where (a.transacttype in (201, 202) or "
                               "(a.transacttype in (211, 212) and a.transactid > 0)) ") +
                PeriodSql(conditions) + QStringLiteral("order by a.transactdate, a.transactid, a.pkid ")});
    // The balance before DateFrom, so each row's Net column is the cash after that row.
    Currency balance = CashBalanceBefore(conditions.DateFrom);

    using K = TReportFieldKind;
    table.SetFields({QStringLiteral("TransactDate"), QStringLiteral("TransactId"), QStringLiteral("AmountIn"),
                     QStringLiteral("AmountOut"), QStringLiteral("AmountNet"),
                     QStringLiteral("TransactSummary"), QStringLiteral("Remark")},
                    {K::Text, K::Integer, K::Figure, K::Figure, K::Figure, K::Text, K::Text});
    // The enum must follow the order given to SetFields, because the values are used as field
    // indexes.
    enum { Date, Id, In, Out, Net, Summary, Remark };
    // The opening row leaves TransactId null, which HasTransactId uses to keep it out of counts
    // and to colour it like a subtotal.
    int row = table.AppendRow();
    table.SetFigure(row, Net, balance);
    table.SetValue(row, Summary, QStringLiteral("(전일잔액)"));

    const auto field = [&lines](const char *name) { return lines.FieldIndex(QLatin1String(name)); };
    const int date = field("transactdate"), id = field("transactid"), type = field("transacttype"),
              amount = field("amount"), trsType = field("trstype"), partner = field("shortname"),
              inoutName = field("inoutname"), remark = field("remark");
    for (int r = 0; r < lines.RowCount(); ++r) {
        row = table.AppendRow();
        const qint64 transactId = lines.Integer(r, id);
        table.SetValue(row, Date, Cut(lines.Text(r, date), 10));
        table.SetValue(row, Id, transactId);
        Currency in, out;
        // The query admits only 201, 202, 211 and 212, so default covers just 202 and 211.
        switch (lines.Integer(r, type)) {
        case 201: // received
        case 212: // withdrawn from a bank account
            in = lines.Figure(r, amount);
            break;
        default: // 202 paid, 211 deposited in a bank account
            out = lines.Figure(r, amount);
            break;
        }
        // With an opening 100000, a receipt of 30000 gives 130000, and a deposit of 50000 then
        // gives 80000.
        balance += in - out;
        table.SetFigure(row, In, in);
        table.SetFigure(row, Out, out);
        table.SetFigure(row, Net, balance);
        // A voucher id of -1 is checked first and gets "(이월처리)"; a line with no voucher type gets
        // an empty summary.
        const QString summary = transactId == -1 ? QStringLiteral("(이월처리)")
                                : lines.IsNull(r, trsType)
                                    ? QString()
                                    : CashSummary(int(lines.Integer(r, trsType)), lines.Text(r, partner),
                                                  lines.Text(r, inoutName));
        table.SetValue(row, Summary, Cut(summary, 50));
        table.SetValue(row, Remark, Cut(NoBreaks(lines.Text(r, remark)), 50));
    }
}

TReportDescriptor CashTrackReport()
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmCashTrack");
    report.Title = QStringLiteral("현금출납장");
    report.DialogCaption = QStringLiteral("현금입출금 내역");
    report.FunctionCode = CashTrackCode;
    report.HelpContext = 22001;
    report.DefaultWidth = 640;
    // The TransactId column is not shown (false) but stays in the table for tracking by voucher.
    report.Columns = {
        {QStringLiteral("TransactDate"), QStringLiteral("날짜"), 80, true},
        {QStringLiteral("AmountIn"), QStringLiteral("입금액"), 72, true},
        {QStringLiteral("AmountOut"), QStringLiteral("출금액"), 72, true},
        {QStringLiteral("AmountNet"), QStringLiteral("잔액"), 80, true},
        {QStringLiteral("TransactSummary"), QStringLiteral("거래내용"), 160, true},
        {QStringLiteral("Remark"), QStringLiteral("메모"), 160, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
    };
    report.Fill = [](TReportTable &table, const TReportContext &context) {
        FillCashTrack(table, context.Conditions);
    };
    // The three amount columns are shown as whole numbers.
    report.WholeNumberFields = {QStringLiteral("AmountIn"), QStringLiteral("AmountOut"),
                                QStringLiteral("AmountNet")};
    report.CentredFields = {QStringLiteral("Remark")};
    // The opening row reads like a subtotal row.
    report.CellColor = [](const TReportTable &table, int row, int) {
        return HasTransactId(table, row) ? QColor() : SummaryFontColor;
    };
    // Only the in and out amounts are summed; the net column is a balance, so summing it would
    // make no sense.
    report.Subtotals.SummedFields = {QStringLiteral("AmountIn"), QStringLiteral("AmountOut")};
    report.Subtotals.MarkerField = QStringLiteral("TransactSummary");
    report.Subtotals.Levels = DateLevels(QStringLiteral("TransactDate"));
    // Rows without a voucher id, that is the opening row, are not counted.
    report.Subtotals.Counts = &HasTransactId;
    report.Labels = {{QStringLiteral("입출금기간:"), QStringLiteral("lblDate"), QStringLiteral("(전체기간)"),
                      &PeriodLabel}};
    report.PrintLines = {{QStringLiteral("입출금기간: "), 0}};
    report.PreviewLines = report.PrintLines;
    report.TrackField = QStringLiteral("TransactId");
    return report;
}

QString BankbookText(const TBankbookRecord &bankbook)
{
    return bankbook.BankName + QStringLiteral(", ") + bankbook.AccountNumber;
}

void FillBankbookTrack(TReportTable &table, const TReportConditions &conditions,
                       const TBankbookRecord &bankbook)
{
    using K = TReportFieldKind;
    table.SetFields(
        {QStringLiteral("TransactId"), QStringLiteral("TransactDate"), QStringLiteral("TransactType"),
         QStringLiteral("TransactTypeText"), QStringLiteral("AmountIn"), QStringLiteral("AmountOut"),
         QStringLiteral("AccountBalance"), QStringLiteral("RefText"), QStringLiteral("TrsSummary")},
        {K::Integer, K::Text, K::Integer, K::Text, K::Figure, K::Figure, K::Figure, K::Text, K::Text});
    // With no account, the fields are set but no row is read, so the window shows empty headings.
    if (bankbook.PKId <= 0)
        return;
    enum { Id, Date, Type, TypeText, In, Out, Balance, Ref, Summary };

    // The payment sums before DateFrom turned into per-account balances; value() gives a default
    // Currency to an account with no entry.
    Currency balance = MonthTotals::BankbookStatementBalances(
                           MonthTotals::PaymentSums(DateToYmd(conditions.DateFrom), false))
                           .value(bankbook.PKId);

    // The lines found by the period's dates, not through every line of the account ("+").
    TSQLStatement account;
    // The same :id: fills both sides, so a line is found whichever of its two accounts is this
    // one.
    account.AddLine(QStringLiteral("and (+a.refid = :id: or +a.refid2 = :id:) "));
    account.SetInt64(QStringLiteral(":id:"), bankbook.PKId);
    TReportTable lines;
    lines.Load({QStringLiteral("select a.transactid, a.transactdate, a.transacttype, a.refid, "
                               "f.bankname || ' ' || f.accountnumber as refidtext, a.refid2, "
                               "g.bankname || ' ' || g.accountnumber as refid2text, a.opposite, a.amount, "
                               "b.transacttype as trstype, d.shortname, h.fullname, "
                               "case when b.transacttype = 50 then e.name else '' end as inoutname "
                               "from payment a left join bankbook f on f.pkid = a.refid "
                               "left join bankbook g on g.pkid = a.refid2 "
                               "left join transactlog b on b.pkid = a.transactid "
                               "left join inout c on c.transactid = b.pkid "
                               "left join inoutaccount e on e.pkid = c.inoutaccountid "
                               "left join busipart d on d.pkid = b.busipartid "
                               "left join employee h on h.pkid = b.inchargeid "
                               "where a.transacttype between 211 and 215 ") +
                PeriodSql(conditions) + account.GetText() +
                QStringLiteral("order by a.transactdate, a.transactid, a.pkid")});

    // The opening row again leaves TransactId null so it is neither counted nor grouped.
    int row = table.AppendRow();
    table.SetFigure(row, Balance, balance);
    table.SetValue(row, TypeText, QStringLiteral("전일잔액"));

    const auto field = [&lines](const char *name) { return lines.FieldIndex(QLatin1String(name)); };
    const int id = field("transactid"), date = field("transactdate"), type = field("transacttype"),
              refid = field("refid"), refidText = field("refidtext"), refid2 = field("refid2"),
              refid2Text = field("refid2text"), opposite = field("opposite"), amount = field("amount"),
              trsType = field("trstype"), partner = field("shortname"), employee = field("fullname"),
              inoutName = field("inoutname");
    for (int r = 0; r < lines.RowCount(); ++r) {
        row = table.AppendRow();
        const qint64 transactId = lines.Integer(r, id);
        const int lineType = int(lines.Integer(r, type));
        table.SetValue(row, Date, Cut(lines.Text(r, date), 10));
        table.SetValue(row, Id, transactId);
        table.SetValue(row, Type, lineType);
        // Types 211 and 213 add to this account, and 212 and 214 take from it; a transfer (215)
        // adds only when this account is not refid. For example, a transfer with refid 3 and
        // refid2 8 is in on account 8's statement and out on account 3's.
        const bool in = lineType == 211 || lineType == 213 ||
                        (lineType == 215 && lines.Integer(r, refid) != bankbook.PKId);
        const Currency value = lines.Figure(r, amount);
        balance += in ? value : -value;
        table.SetFigure(row, In, in ? value : Currency());
        table.SetFigure(row, Out, in ? Currency() : value);
        table.SetFigure(row, Balance, balance);

        // The list is indexed by type minus 211, so 211 takes the first text and 215 the fifth;
        // value() gives an empty text outside that range.
        static const QStringList typeTexts = {QStringLiteral("자사 현금을 예입"),
                                              QStringLiteral("현금을 인출"), QStringLiteral("은행으로 수금"),
                                              QStringLiteral("은행으로 지급"),
                                              QStringLiteral("자사통장간 이체")};
        table.SetValue(row, TypeText,
                       transactId == -1 ? QStringLiteral("이월처리") : typeTexts.value(lineType - 211));

        QString summary;
        // A null voucher type is treated as 0 and falls to default, leaving the summary empty.
        switch (lines.IsNull(r, trsType) ? 0 : lines.Integer(r, trsType)) {
        case 10:
            summary = QStringLiteral("매출대금수금");
            break;
        case 20:
            summary = QStringLiteral("매입대금지급");
            break;
        case 30:
            summary = QStringLiteral("외상대수금");
            break;
        case 40:
            summary = QStringLiteral("외상대지급");
            break;
        case 50:
            summary = lines.Text(r, inoutName);
            break;
        default:
            break;
        }
        // Parts are joined by ", ", with no separator before the first one.
        const auto append = [&summary](const QString &part) {
            if (!summary.isEmpty())
                summary += QStringLiteral(", ");
            summary += part;
        };
        // Each side that is set and is not this account adds its bank name and number, so only the
        // other account appears.
        if (lineType == 215) {
            // The other account of a transfer.
            for (const auto &[idField, textField] :
                 {std::pair{refid, refidText}, std::pair{refid2, refid2Text}}) {
                const qint64 other = lines.Integer(r, idField);
                if (other > 0 && other != bankbook.PKId)
                    append(lines.Text(r, textField));
            }
        }
        // The lines of other types store an empty text there: no part to append.
        if (!lines.Text(r, opposite).isEmpty())
            append(lines.Text(r, opposite));
        // Cut to 200 characters, the same as the TrsSummary column's width.
        table.SetValue(row, Summary, Cut(summary, 200));

        QString ref;
        // Partner and employee are joined by ", "; either one may be missing.
        if (!lines.IsNull(r, partner))
            ref = lines.Text(r, partner);
        if (!lines.IsNull(r, employee)) {
            if (!ref.isEmpty())
                ref += QStringLiteral(", ");
            ref += lines.Text(r, employee);
        }
        table.SetValue(row, Ref, Cut(ref, 60));
    }
}

TReportDescriptor BankbookTrackReport(const std::shared_ptr<TBankbookRecord> &bankbook)
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmBankbookTrack");
    report.Title = QStringLiteral("계좌입출금명세서");
    report.DialogCaption = report.Title;
    report.FunctionCode = BankbookTrackCode;
    report.HelpContext = 23001;
    report.DefaultWidth = 720;
    report.Columns = {
        {QStringLiteral("TransactDate"), QStringLiteral("날짜"), 80, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
        // Wide enough for "자사 현금을 예입".
        {QStringLiteral("TransactTypeText"), QStringLiteral("거래종류"), 96, true},
        {QStringLiteral("AmountIn"), QStringLiteral("예입금액"), 64, true},
        {QStringLiteral("AmountOut"), QStringLiteral("인출금액"), 64, true},
        {QStringLiteral("AccountBalance"), QStringLiteral("잔액"), 64, true},
        {QStringLiteral("TrsSummary"), QStringLiteral("거래내용"), 200, true},
        {QStringLiteral("RefText"), QStringLiteral("비고"), 120, true},
    };
    // The lambdas capture the shared_ptr, not a copy of the account, so the account chosen in the
    // dialog is the one filled.
    report.Fill = [bankbook](TReportTable &table, const TReportContext &context) {
        FillBankbookTrack(table, context.Conditions, *bankbook);
    };
    report.WholeNumberFields = {QStringLiteral("AmountIn"), QStringLiteral("AmountOut"),
                                QStringLiteral("AccountBalance")};
    report.Subtotals.SummedFields = {QStringLiteral("AmountIn"), QStringLiteral("AmountOut")};
    report.Subtotals.MarkerField = QStringLiteral("TransactTypeText");
    report.Subtotals.Levels = DateLevels(QStringLiteral("TransactDate"));
    report.Subtotals.Counts = &HasTransactId;
    report.Labels = {{QStringLiteral("입출금기간:"), QStringLiteral("lblDate"), QStringLiteral("(전체기간)"),
                      [bankbook](const TReportConditions &conditions) {
                          // Without an account the period label falls back to "(전체기간)", matching
                          // the empty table.
                          return bankbook->PKId > 0 ? PeriodLabel(conditions) : QStringLiteral("(전체기간)");
                      }},
                     {QStringLiteral("검색계좌:"), QStringLiteral("lblBankbook"),
                      QStringLiteral("(선택된 계좌 없음)"), [bankbook](const TReportConditions &) {
                          return bankbook->PKId > 0 ? BankbookText(*bankbook)
                                                    : QStringLiteral("(선택된 계좌 없음)");
                      }}};
    report.PrintLines = {{QStringLiteral("입출금기간: "), 0}, {QStringLiteral("검색계좌: "), 1}};
    report.PreviewLines = report.PrintLines;
    report.TrackField = QStringLiteral("TransactId");
    return report;
}

TReportSql BankbookSummaryStatement(const QDate &asOf, const TBankbookRange &range)
{
    TSQLStatement st;
    // "where 1 = 1" lets each bound below be appended as an "and" clause.
    st.AddLine(
        QStringLiteral("select d.pkid as bankbookid, d.alias as bankbookalias, d.bankname, d.accountnumber, "
                       "s.balance as accountbalance from (%1) s join bankbook d on d.pkid = s.bankbookid "
                       "where 1 = 1 ")
            .arg(MonthTotals::BankBalancesSql(DateToYmd(asOf), true)));
    QString sql = st.GetText();
    // Each bound applies only when its account is set, and it compares account codes (alias)
    // inclusively, not ids.
    if (range.From.PKId > 0) {
        // A separate statement for each bound, because both use the same :alias: placeholder.
        TSQLStatement from;
        from.AddLine(QStringLiteral("and (d.alias >= :alias:) "));
        from.SetString(QStringLiteral(":alias:"), range.From.Alias);
        sql += from.GetText();
    }
    if (range.To.PKId > 0) {
        TSQLStatement to;
        to.AddLine(QStringLiteral("and (d.alias <= :alias:) "));
        to.SetString(QStringLiteral(":alias:"), range.To.Alias);
        sql += to.GetText();
    }
    // The rows come ordered by account id, not by the alias that the range compares.
    return {sql + QStringLiteral("order by d.pkid"), {QStringLiteral("accountbalance")}};
}

TReportDescriptor BankbookSummaryReport(const std::shared_ptr<TBankbookRange> &range)
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmBankbookSummary");
    report.Title = QStringLiteral("계좌별잔고현황");
    report.DialogCaption = QStringLiteral("계좌잔고");
    report.FunctionCode = BankbookSummaryCode;
    report.HelpContext = 23002;
    report.Columns = {
        {QStringLiteral("BankbookAlias"), QStringLiteral("계좌코드"), 64, true},
        {QStringLiteral("BankName"), QStringLiteral("은행명"), 128, true},
        {QStringLiteral("AccountNumber"), QStringLiteral("계좌번호"), 128, true},
        {QStringLiteral("AccountBalance"), QStringLiteral("잔고"), 96, true},
    };
    report.Statement = [range](const TReportContext &context) {
        // Only DateTo is used, as the date of the balances; DateFrom has no effect on this report.
        return BankbookSummaryStatement(context.Conditions.DateTo, *range);
    };
    report.WholeNumberFields = {QStringLiteral("accountbalance")};
    report.Subtotals.SummedFields = {QStringLiteral("accountbalance")};
    report.Subtotals.MarkerField = QStringLiteral("AccountNumber");
    // Only a running total, since the rows are accounts and not dates.
    report.Subtotals.Levels = {RunningTotalLevel()};
    report.Labels = {{QStringLiteral("검색일자:"), QStringLiteral("lblDate"), QStringLiteral("(전체기간)"),
                      [](const TReportConditions &conditions) { return DateToYmd(conditions.DateTo); }},
                     {QStringLiteral("검색계좌:"), QStringLiteral("lblBankbook"),
                      QStringLiteral("(모든 계좌)"), [range](const TReportConditions &) {
                          // When neither bound is set, the label reads "(모든 계좌)"; otherwise both
                          // bounds' texts go to RangeText.
                          if (range->From.PKId <= 0 && range->To.PKId <= 0)
                              return QStringLiteral("(모든 계좌)");
                          return RangeText(BankbookText(range->From), BankbookText(range->To));
                      }}};
    report.PrintLines = {{QStringLiteral("검색일자: "), 0}, {QStringLiteral("검색계좌: "), 1}};
    report.PreviewLines = report.PrintLines;
    return report;
}
