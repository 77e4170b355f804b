/*
 * Builds the receivable and payable summary reports from one pair of builders, which TSide
 * parameterizes. SummaryStatement writes SQL that lists partners with their opening balance from
 * MonthTotals::PartnerBalancesSql, plus the period's sums from receivepay joined to the side's
 * voucher table. SummaryReport wraps that statement with columns, labels, running subtotals and a
 * track callback. The public functions only choose the side and set the form class, title,
 * function code and help context.
 */
#include "salesreports/services/BalanceSummary.h"

#include "data/Dbacc.h"
#include "salesreports/services/SalesLabels.h"
#include "services/Common.h"
#include "services/MonthTotals.h"

namespace {

struct TSide
{
    QString Partner;      // "customer": customerid, customeralias, customername
    QString Before;       // the partner's balance column of MonthTotals::PartnerBalancesSql
    QString Increase;     // its increase
    QString Decrease;     // its decrease
    QString VoucherTable; // sale or purchase
    QString RoleFilter;   // the partners of the side
};

// On the receivable side, receivablec raises the balance and receivabled lowers it. DebtSide swaps
// the roles: debtd is the increase and debtc the decrease.
const TSide ReceivableSide{
    QStringLiteral("customer"),      QStringLiteral("credit"),
    QStringLiteral("r.receivablec"), QStringLiteral("r.receivabled"),
    QStringLiteral("sale"),          QStringLiteral("coalesce(p.partnerroll,'') <> '매입처' ")};
const TSide DebtSide{
    QStringLiteral("supplier"),
    QStringLiteral("debt"),
    QStringLiteral("r.debtd"),
    QStringLiteral("r.debtc"),
    QStringLiteral("purchase"),
    QStringLiteral("coalesce(p.partnerroll,'') <> '매출처' and coalesce(p.partnerroll,'') <> '고객' ")};

// Every amount of the statement, in whole 1/10000.
const QStringList AmountFields = {QStringLiteral("abefore"), QStringLiteral("supplyprice"),
                                  QStringLiteral("tax"),     QStringLiteral("ainc"),
                                  QStringLiteral("adec"),    QStringLiteral("aafter")};

// The period's rows are found by their date: grouped by an expression, the partner's index offers no order
// that would have the whole history read instead.
TReportSql SummaryStatement(const TReportConditions &conditions, const TSide &side)
{
    // The from date is both the period's lower bound and the cutoff that PartnerBalancesSql is
    // called with for the opening balance.
    const QString from = DateToYmd(conditions.DateFrom);
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("select * from (select p.pkid as %1id, p.alias as %1alias, p.shortname as %1name, "
                       "coalesce(b.abefore, 0) as abefore, coalesce(m.supplyprice, 0) as supplyprice, "
                       "coalesce(m.tax, 0) as tax, coalesce(m.ainc, 0) as ainc, coalesce(m.adec, 0) as adec, "
                       "coalesce(b.abefore, 0) + coalesce(m.ainc, 0) - coalesce(m.adec, 0) as aafter "
                       "from busipart p "
                       "left join (select r.busipartid, %2 as supplyprice, %3 as tax, %4 as ainc, %5 as adec "
                       "from receivepay r left join %6 v on v.transactid = r.transactid "
                       "where r.transactdate >= :from: and r.transactdate <= :to: group by +r.busipartid) m "
                       "on m.busipartid = p.pkid ")
            .arg(side.Partner, ReportFigureSumSql(QStringLiteral("v.totalprice")),
                 ReportFigureSumSql(QStringLiteral("v.tax")), ReportFigureSumSql(side.Increase),
                 ReportFigureSumSql(side.Decrease), side.VoucherTable));
    st.AddLine(QStringLiteral("left join (select busipartid, %1 as abefore from (").arg(side.Before));
    st.SetString(QStringLiteral(":from:"), from);
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    // Only the partner range is copied, so MakeConditionSql adds a filter on p.alias alone. The
    // dates are already applied inside the subquery.
    TReportConditions partners;
    partners.BpFrom = conditions.BpFrom;
    partners.BpTo = conditions.BpTo;
    // The outer select lets the where use the computed aliases. It drops partners with no opening
    // balance, increase or decrease. For example, opening 0, increase 50000 and decrease 0 keeps
    // the row, while all three zero drops it.
    return {st.GetText() + MonthTotals::PartnerBalancesSql(from, false) +
                QStringLiteral(")) b on b.busipartid = p.pkid where ") + side.RoleFilter +
                MakeConditionSql(partners, {QString(), QString(), QString(), QStringLiteral("p.alias")}) +
                QStringLiteral(") where not (abefore = 0 and ainc = 0 and adec = 0) order by %1alias ")
                    .arg(side.Partner),
            AmountFields};
}

TReportDescriptor SummaryReport(const TSide &side, const TPartnerTrack &track)
{
    TReportDescriptor report;
    // The side is identified by its voucher table: sale means receivable.
    const bool receivable = side.VoucherTable == QLatin1String("sale");
    const QString partner = receivable ? QStringLiteral("Customer") : QStringLiteral("Supplier");
    report.Columns = {
        {partner + QStringLiteral("Alias"),
         receivable ? QStringLiteral("거래처코드") : QStringLiteral("업체코드"), 64, false},
        {partner + QStringLiteral("Name"),
         receivable ? QStringLiteral("거래처(고객)명") : QStringLiteral("업체명"), 128, true},
        {QStringLiteral("abefore"), receivable ? QStringLiteral("전일미수") : QStringLiteral("전일미지급"),
         64, true},
        {QStringLiteral("supplyprice"), receivable ? QStringLiteral("매출액") : QStringLiteral("매입액"), 64,
         true},
        {QStringLiteral("tax"), QStringLiteral("부가세액"), 64, true},
        {QStringLiteral("ainc"), receivable ? QStringLiteral("채권증가") : QStringLiteral("채무증가"), 64,
         true},
        {QStringLiteral("adec"), receivable ? QStringLiteral("수금액") : QStringLiteral("지급액"), 64, true},
        {QStringLiteral("aafter"), receivable ? QStringLiteral("미수잔액") : QStringLiteral("미지급잔액"), 64,
         true},
    };
    // The lambda keeps its own copy of side, so the report does not depend on the caller's object.
    report.Statement = [side](const TReportContext &context) {
        return SummaryStatement(context.Conditions, side);
    };
    report.WholeNumberFields = AmountFields;
    report.Subtotals.SummedFields = report.WholeNumberFields;
    // Subtotals sum every amount and mark their rows in the partner name column, with one
    // running-total level.
    report.Subtotals.MarkerField = partner + QStringLiteral("Name");
    report.Subtotals.Levels = {RunningTotalLevel()};
    const QString partnerCaption = receivable ? QStringLiteral("매출처:") : QStringLiteral("매입처:");
    report.Labels = {PeriodReportLabel(QStringLiteral("검색기간:")),
                     PartnerReportLabel(partnerCaption, receivable ? QStringLiteral("lblCustomer")
                                                                   : QStringLiteral("lblSupplier"))};
    report.PrintLines = {{receivable ? QStringLiteral("검색기간: ") : QStringLiteral("매입기간: "), 0},
                         {receivable ? QStringLiteral("매출처: ") : QStringLiteral("매입처: "), 1}};
    report.PreviewLines = report.PrintLines;
    const TFieldRef id(partner + QStringLiteral("Id"));
    report.Track = [id, track, receivable](const TReportTable &table, int row) {
        // A row index below 0 yields partner 0. The receivable report then opens nothing, while
        // the payable one calls track(0).
        const int partnerId = row < 0 ? 0 : int(table.Integer(row, id.Index(table)));
        // The receivable total row opens nothing; the payable one opens every supplier.
        if (receivable && partnerId < 1)
            return;
        if (track)
            track(partnerId);
    };
    return report;
}

} // namespace

TReportSql ReceivableSummaryStatement(const TReportConditions &conditions)
{
    return SummaryStatement(conditions, ReceivableSide);
}

TReportSql DebtSummaryStatement(const TReportConditions &conditions)
{
    return SummaryStatement(conditions, DebtSide);
}

TReportDescriptor ReceivableSummaryReport(const TPartnerTrack &track)
{
    TReportDescriptor report = SummaryReport(ReceivableSide, track);
    // Apart from the side, the two reports differ only in these identifying values.
    report.FormClass = QStringLiteral("TfrmReceivableSummary");
    report.Title = QStringLiteral("수금집계표");
    report.FunctionCode = ReceivableSummaryCode;
    report.HelpContext = 17002;
    return report;
}

TReportDescriptor DebtSummaryReport(const TPartnerTrack &track)
{
    TReportDescriptor report = SummaryReport(DebtSide, track);
    report.FormClass = QStringLiteral("TfrmDebtSummary");
    report.Title = QStringLiteral("지급집계표");
    report.FunctionCode = DebtSummaryCode;
    report.HelpContext = 18002;
    return report;
}
