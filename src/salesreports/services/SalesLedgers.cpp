/*
 * Describes the two sales-and-purchase ledgers and builds their SQL. LedgerReport fills one
 * descriptor for either layout, and byPartner decides the column order, the subtotal levels and
 * the statement. The Statement closure calls SalePurchaseStatement with the current conditions
 * each time the report runs. The statement sums the four receivable and payable amounts per date
 * and partner, and the descriptor lists the same four fields as whole-number and summed fields.
 */
#include "salesreports/services/SalesLedgers.h"

namespace {

// This order is the order of the summed columns in the select and of the unit fields returned with
// the statement.
const QStringList AmountFields = {QStringLiteral("receivablec"), QStringLiteral("receivabled"),
                                  QStringLiteral("debtd"), QStringLiteral("debtc")};

// Each amount summed exactly, in whole 1/10000.
QString Amounts()
{
    QStringList sums;
    for (const QString &field : AmountFields)
        sums << ReportFigureSumSql(QStringLiteral("a.") + field) + QStringLiteral(" as ") + field;
    // For example, 'receivablec' becomes its sum expression followed by ' as receivablec'; the
    // trailing blank keeps the following 'from' apart.
    return sums.join(QStringLiteral(", ")) + QLatin1Char(' ');
}

TReportDescriptor LedgerReport(bool byPartner)
{
    TReportDescriptor report;
    report.FormClass = byPartner ? QStringLiteral("TfrmSalePurchase2") : QStringLiteral("TfrmSalePurchase");
    report.Title = byPartner ? QStringLiteral("매입매출장(거래처별)") : QStringLiteral("매입매출장(일별)");
    report.FunctionCode = byPartner ? SalePurchase2Code : SalePurchaseCode;
    report.HelpContext = 13001;
    report.FormSerial = 1;
    // Wider than 64 so a date and a "(일계: ...)" label are read whole.
    const TReportColumn date{QStringLiteral("transactdate"), QStringLiteral("날짜"), 80, true};
    const QList<TReportColumn> partner = {{QStringLiteral("bpalias"), QStringLiteral("거래처코드"), 64, true},
                                          {QStringLiteral("bpname"), QStringLiteral("거래처명"), 140, true}};
    const QList<TReportColumn> amounts = {{QStringLiteral("receivablec"), QStringLiteral("매출액"), 64, true},
                                          {QStringLiteral("receivabled"), QStringLiteral("수금액"), 64, true},
                                          {QStringLiteral("debtd"), QStringLiteral("매입액"), 64, true},
                                          {QStringLiteral("debtc"), QStringLiteral("지급액"), 64, true}};
    // The partner ledger leads with the partner so that its rows read by partner; the daily ledger
    // leads with the date.
    if (byPartner)
        report.Columns = partner + QList<TReportColumn>{date} + amounts;
    else
        report.Columns = QList<TReportColumn>{date} + partner + amounts;
    report.Statement = [byPartner](const TReportContext &context) {
        return SalePurchaseStatement(context.Conditions, byPartner);
    };
    report.WholeNumberFields = {QStringLiteral("receivablec"), QStringLiteral("receivabled"),
                                QStringLiteral("debtd"), QStringLiteral("debtc")};
    report.Subtotals.SummedFields = report.WholeNumberFields;
    report.Subtotals.MarkerField = QStringLiteral("bpname");
    if (byPartner) {
        TSubtotalLevel partnerTotal;
        partnerTotal.Caption = QStringLiteral("거래처 집계표시");
        partnerTotal.ObjectName = QStringLiteral("mnuShowBpTotal");
        partnerTotal.Key = QStringLiteral("ShowBpTotal");
        const TFieldRef id(QStringLiteral("bpid"));
        const TFieldRef name(QStringLiteral("bpname"));
        // The group key is the partner id rather than the name, so two partners that share a short
        // name still close separate subtotals.
        partnerTotal.GroupOf = [id](const TReportTable &table, int row) {
            return QString::number(table.Integer(row, id.Index(table)));
        };
        // The label reads the name from the group's last row, giving '(집계: name)'.
        partnerTotal.Label = [name](const TReportTable &table, int lastRow) {
            return QStringLiteral("(집계: %1)").arg(table.Text(lastRow, name.Index(table)));
        };
        report.Subtotals.Levels = {partnerTotal, RunningTotalLevel()};
    } else {
        report.Subtotals.Levels = {DayTotalLevel(QStringLiteral("transactdate")),
                                   MonthTotalLevel(QStringLiteral("transactdate")), RunningTotalLevel()};
    }
    report.Labels = {
        {QStringLiteral("조회기간:"), QStringLiteral("lblDate"), QString(),
         [](const TReportConditions &c) { return PeriodLabel(c); }},
        {QStringLiteral("매출처(고객):"), QStringLiteral("lblCustomer"), QString(),
         [](const TReportConditions &c) { return PartnerLabel(c, QStringLiteral("(전체업체)")); }},
    };
    // Print and preview lines point at labels by index, 0 for the period and 1 for the partner;
    // the print caption reads '거래처(고객)' while the preview keeps '매출처(고객)'.
    report.PrintLines = {{QStringLiteral("조회기간: "), 0}, {QStringLiteral("거래처(고객): "), 1}};
    report.PreviewLines = {{QStringLiteral("조회기간: "), 0}, {QStringLiteral("매출처(고객): "), 1}};
    return report;
}

} // namespace

// Both variants group by the same four keys and differ only in column order and ORDER BY, so in
// the partner ledger each partner's dates come together.
TReportSql SalePurchaseStatement(const TReportConditions &conditions, bool byPartner)
{
    // The inner join with the vouchers leaves out opening balances; the one with the partners, rows of
    // deleted partners.
    const QString from = QStringLiteral("from (receivepay a inner join transactlog b on a.transactid=b.pkid) "
                                        "inner join busipart c on a.busipartid=c.pkid where (1=1) ");
    // Only a date column and the partner alias are named here; the two empty entries name no
    // column.
    const QString condition = MakeConditionSql(
        conditions, {QStringLiteral("a.transactdate"), QString(), QString(), QStringLiteral("c.alias")});
    if (byPartner)
        return {QStringLiteral("select a.busipartid as bpid, c.alias as bpalias, c.shortname as bpname, "
                               "a.transactdate, ") +
                    Amounts() + from + condition +
                    QStringLiteral("group by a.busipartid, c.alias, c.shortname, a.transactdate "
                                   "order by c.alias, a.transactdate "),
                AmountFields};
    return {QStringLiteral("select a.transactdate, a.busipartid as bpid, c.alias as bpalias, "
                           "c.shortname as bpname, ") +
                Amounts() + from + condition +
                QStringLiteral("group by a.transactdate, a.busipartid, c.alias, c.shortname "
                               "order by a.transactdate, c.alias "),
            AmountFields};
}

TReportDescriptor SalePurchaseReport()
{
    return LedgerReport(false);
}

TReportDescriptor SalePurchase2Report()
{
    return LedgerReport(true);
}
