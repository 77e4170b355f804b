/*
 * Builds the tax invoice summary and the tax invoice register as report descriptors. Each
 * descriptor carries its columns, subtotal levels and labels, plus a Statement lambda that the
 * report frame calls with its context to get the SQL. The summary's lambda and its type label
 * capture the shared TTaxBillChoice and read it at each run, so a change the filter dialog makes
 * to that holder shows in the next statement and label. TaxBillType picks the source: type 2 reads
 * issued invoices grouped by customer, and the other types read purchase or sale rows joined to
 * the transaction log, grouped by partner.
 */
#include "salesreports/services/TaxBillReports.h"

#include "data/Dbacc.h"
#include "salesreports/services/SalesLabels.h"
#include "services/Common.h"

QStringList TaxBillTypeTexts()
{
    // The order matches TaxBillType 0, 1 and 2. The summary's label looks its text up by that
    // index, and value() gives an empty string for an index outside 0..2.
    return {QStringLiteral("세금계산 매입분"), QStringLiteral("세금계산 매출분(거래기준)"),
            QStringLiteral("세금계산 매출분(세금계산서 발행기준)")};
}

QStringList TaxTypeGroupTexts()
{
    // The order matches TaxTypeGroup 0, 1 and 2.
    return {QStringLiteral("과세"), QStringLiteral("영세"), QStringLiteral("면세")};
}

TReportSql TaxBillSummaryStatement(const TReportConditions &conditions, const TTaxBillChoice &choice)
{
    TSQLStatement st;
    // Clamping keeps the index inside the three-entry classes arrays below: a group of 5 picks
    // entry 2, and -1 picks entry 0.
    const int group = qBound(0, choice.TaxTypeGroup, 2);
    // Type 2 works from issued invoices and filters on their publishing date. Any other type is
    // read from vouchers and filters on the transaction's entry date, with 0 choosing purchase and
    // every other value sale.
    if (choice.TaxBillType == 2) {
        st.AddLine(
            QStringLiteral(
                "select a.customerid as busipartid, b.alias as busipartalias, b.legalname as busipartname, "
                "b.ownername as busipartowner, b.orn as busipartorn, count(a.pkid) as taxbillcount, "
                "%1 as supplyprice, %2 as tax "
                "from taxbill a left join busipart b on a.customerid = b.pkid where (0=0) "
                "and (a.published >= :from: and a.published <= :to:) ")
                .arg(ReportFigureSumSql(QStringLiteral("a.supplyprice")),
                     ReportFigureSumSql(QStringLiteral("a.tax"))));
        // An invoice has two tax-type fields, and a row counts only when both fall in the group;
        // for group 0 each must be 0 or 1.
        const char *classes[] = {"and (a.taxtype1 in (0,1) and a.taxtype2 in (0,1)) ",
                                 "and (a.taxtype1 = 2 and a.taxtype2 = 2) ",
                                 "and (a.taxtype1 = 3 and a.taxtype2 = 3) "};
        st.AddLine(QLatin1String(classes[group]));
        st.AddLine(QStringLiteral("group by a.customerid, b.alias, b.legalname, b.ownername, b.orn "));
    } else {
        const QString table = choice.TaxBillType == 0 ? QStringLiteral("purchase") : QStringLiteral("sale");
        st.AddLine(
            QStringLiteral(
                "select trs.busipartid as busipartid, b.alias as busipartalias, b.legalname as busipartname, "
                "b.ownername as busipartowner, b.orn as busipartorn, count(trs.pkid) as taxbillcount, "
                "%2 as supplyprice, %3 as tax "
                "from %1 a inner join transactlog trs on a.transactid = trs.pkid "
                "left join busipart b on trs.busipartid = b.pkid where (0=0) "
                "and (trs.entered >= :from: and trs.entered <= :to:) ")
                .arg(table, ReportFigureSumSql(QStringLiteral("a.itemprice")),
                     ReportFigureSumSql(QStringLiteral("a.tax"))));
        // Voucher rows use one tax type with a different numbering from invoices: taxable is 1 or
        // 2, zero-rated 3 and exempt 4.
        const char *classes[] = {"and (a.taxtype in (1,2)) ", "and (a.taxtype = 3) ", "and (a.taxtype = 4) "};
        st.AddLine(QLatin1String(classes[group]));
        st.AddLine(QStringLiteral("group by trs.busipartid, b.alias, b.legalname, b.ownername, b.orn "));
    }
    st.AddLine(QStringLiteral("order by b.alias "));
    // Both markers sit in the first line of either branch, so they are filled only after the whole
    // text is assembled.
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    // The field names returned with the text are the two columns built through ReportFigureSumSql
    // above.
    return {st.GetText(), {QStringLiteral("supplyprice"), QStringLiteral("tax")}};
}

QString TaxBillDetailStatement(const TReportConditions &conditions)
{
    // The register filters only on the period and the customer. The item and in-charge ranges are
    // cleared on a copy, which leaves the caller's conditions as they were, and the field list
    // passes empty names in the two middle slots.
    TReportConditions customers = conditions;
    customers.ItemFrom = {};
    customers.ItemTo = {};
    customers.InChargeFrom = {};
    customers.InChargeTo = {};
    return QStringLiteral(
               "select a.taxbillno, a.published, b.alias as ralias, a.rname, a.supplyprice, a.tax, "
               "a.totalprice from taxbill a left join busipart b on a.customerid=b.pkid where (0=0) ") +
           MakeConditionSql(
               customers, {QStringLiteral("a.published"), QString(), QString(), QStringLiteral("b.alias")}) +
           QStringLiteral("order by a.published, a.taxbillno ");
}

TReportDescriptor TaxBillSummaryReport(const std::shared_ptr<TTaxBillChoice> &choice)
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmTaxBillSummary");
    report.Title = QStringLiteral("세금계산서합계표");
    report.DialogCaption = QStringLiteral("세금계산서 합계표");
    report.FunctionCode = TaxBillSummaryCode;
    report.HelpContext = 21001;
    report.Columns = {
        {QStringLiteral("BusiPartAlias"), QStringLiteral("업체코드"), 64, false},
        {QStringLiteral("BusiPartName"), QStringLiteral("업체명(상호)"), 128, true},
        {QStringLiteral("BusiPartOwner"), QStringLiteral("대표자명"), 64, true},
        {QStringLiteral("BusiPartORN"), QStringLiteral("사업자등록번호"), 96, true},
        {QStringLiteral("TaxBillCount"), QStringLiteral("매수"), 64, true},
        {QStringLiteral("SupplyPrice"), QStringLiteral("공급가액"), 64, true},
        {QStringLiteral("Tax"), QStringLiteral("세액"), 64, true},
    };
    // The holder is dereferenced on every run, so the latest dialog choice is used. The captured
    // shared_ptr keeps it alive for as long as any copy of the descriptor exists.
    report.Statement = [choice](const TReportContext &context) {
        return TaxBillSummaryStatement(context.Conditions, *choice);
    };
    report.WholeNumberFields = {QStringLiteral("supplyprice"), QStringLiteral("tax")};
    // taxbillcount is summed but is not among the whole-number fields, since only supplyprice and
    // tax come through ReportFigureSumSql.
    report.Subtotals.SummedFields = {QStringLiteral("taxbillcount"), QStringLiteral("supplyprice"),
                                     QStringLiteral("tax")};
    report.Subtotals.MarkerField = QStringLiteral("BusiPartORN");
    report.Subtotals.Levels = {RunningTotalLevel()};
    report.Labels = {
        PeriodReportLabel(QStringLiteral("검색기간:")),
        {QStringLiteral("처리구분:"), QStringLiteral("lblType"), QString(),
         [choice](const TReportConditions &) { return TaxBillTypeTexts().value(choice->TaxBillType); }}};
    // The numbers follow the order of Labels above: 0 is the period label and 1 the type label.
    report.PrintLines = {{QStringLiteral("검색기간: "), 0}, {QStringLiteral("처리구분: "), 1}};
    report.PreviewLines = report.PrintLines;
    return report;
}

TReportDescriptor TaxBillDetailReport()
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmTaxBillDetail");
    report.Title = QStringLiteral("세금계산서발행대장");
    report.FunctionCode = TaxBillDetailCode;
    report.HelpContext = 14001;
    report.Columns = {
        // The date and the whole invoice number ("2026-12-0001") are shown.
        {QStringLiteral("published"), QStringLiteral("발행일"), 80, true},
        {QStringLiteral("taxbillno"), QStringLiteral("일련번호"), 96, true},
        {QStringLiteral("ralias"), QStringLiteral("거래처코드"), 72, true},
        {QStringLiteral("rname"), QStringLiteral("업체명"), 128, true},
        {QStringLiteral("supplyprice"), QStringLiteral("공급가액"), 96, true},
        {QStringLiteral("tax"), QStringLiteral("세액"), 96, true},
        {QStringLiteral("totalprice"), QStringLiteral("합계금액"), 96, true},
    };
    // Only the text is set; the register returns no field list, unlike the summary.
    report.Statement = [](const TReportContext &context) -> TReportSql {
        return {TaxBillDetailStatement(context.Conditions)};
    };
    report.WholeNumberFields = {QStringLiteral("supplyprice"), QStringLiteral("tax"),
                                QStringLiteral("totalprice")};
    // The register sums exactly the three amounts it treats as whole numbers.
    report.Subtotals.SummedFields = report.WholeNumberFields;
    report.Subtotals.MarkerField = QStringLiteral("rName");
    // The month row names the issue date of the month's last invoice.
    TSubtotalLevel month = MonthTotalLevel(QStringLiteral("published"));
    // The month level from MonthTotalLevel is kept and only its label is replaced. TFieldRef finds
    // the published column by name in whatever table the label receives, and left(10) cuts that
    // cell's text to its first ten characters, keeping a shorter text whole.
    const TFieldRef published(QStringLiteral("published"));
    month.Label = [published](const TReportTable &table, int lastRow) {
        return QStringLiteral("(월계: %1)").arg(table.Text(lastRow, published.Index(table)).left(10));
    };
    report.Subtotals.Levels = {month, RunningTotalLevel()};
    report.Labels = {PeriodReportLabel(QStringLiteral("발행기간:")),
                     PartnerReportLabel(QStringLiteral("매출처:"), QStringLiteral("lblCustomer"))};
    report.PrintLines = {{QStringLiteral("발행기간: "), 0}, {QStringLiteral("매출처: "), 1}};
    report.PreviewLines = report.PrintLines;
    // The button is there, but the register names no voucher.
    report.Track = [](const TReportTable &, int) {};
    return report;
}
