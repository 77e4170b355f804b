/*
 * Builds the three salesman reports: a summary per employee, a detail per employee and partner,
 * and a per-partner view through the employee set on the partner. SalesmanStatement chooses the
 * key rows k for the kind, and AmountsJoin attaches the period's sales and receipts (p) and the
 * balances at the period's end (q). FillSalesmanRows reads the result into a new table, works out
 * the opening balance and numbers the rows within each employee. SalesmanReport puts these into a
 * descriptor whose Fill runs that reader, with an employee subtotal for the per-partner kinds.
 */
#include "salesreports/services/SalesmanReports.h"

#include "base/Currency.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/MonthTotals.h"

#include <QSqlRecord>

namespace {

// The sums of the receivable rows of the period (s, r, in whole 1/10000) and the balances through its end
// (b1, b2), per key.
QString AmountsJoin(TSalesmanKind kind, const QString &from, const QString &to)
{
    // SetString fills the :from: and :to: placeholders of the lines added to st; the balances text
    // is kept outside st and gets its end date through arg.
    TSQLStatement st;
    QString balances;
    if (kind == TSalesmanKind::Incharge) {
        // Every row of the partner counts, opening balances included.
        st.AddLine(
            QStringLiteral("left join (select busipartid as bpid, %1 as s, %2 as r from receivepay "
                           "where transactdate >= :from: and transactdate <= :to: group by busipartid) "
                           "p on p.bpid=k.bpid ")
                .arg(ReportFigureSumSql(QStringLiteral("receivablec")),
                     ReportFigureSumSql(QStringLiteral("receivabled"))));
        // b1 is the credit and b2 the credit less the debt from the partner balances through the
        // end date.
        balances = QStringLiteral("left join (select busipartid as bpid, credit as b1, credit - debt as b2 "
                                  "from (%1)) q on q.bpid=k.bpid ")
                       .arg(MonthTotals::PartnerBalancesSql(to, true));
    } else {
        // A row counts through its voucher: opening balances and vouchers nobody is in charge of count
        // for nobody.
        const bool perPartner = kind == TSalesmanKind::Detail;
        // Detail groups by employee and partner and Summary by employee alone; the same choice
        // shapes the select list and the join condition.
        const QString keys =
            perPartner ? QStringLiteral("t.inchargeid, t.busipartid") : QStringLiteral("t.inchargeid");
        const QString select = perPartner ? QStringLiteral("t.inchargeid as smid, t.busipartid as bpid")
                                          : QStringLiteral("t.inchargeid as smid");
        // The condition is a template into which p and q are put, so for Detail both joins match
        // on 'smid=k.smid and bpid=k.bpid'.
        const QString on = perPartner ? QStringLiteral("%1.smid=k.smid and %1.bpid=k.bpid")
                                      : QStringLiteral("%1.smid=k.smid");
        st.AddLine(QStringLiteral(
                       "left join (select %1, %4 as s, %5 as r "
                       "from receivepay rp inner join transactlog t on t.pkid=rp.transactid "
                       "where rp.transactdate >= :from: and rp.transactdate <= :to: group by %2) p on %3 ")
                       .arg(select, keys, on.arg(QStringLiteral("p")),
                            ReportFigureSumSql(QStringLiteral("rp.receivablec")),
                            ReportFigureSumSql(QStringLiteral("rp.receivabled"))));
        // These balances give only b1; b2 is selected only for Incharge.
        balances = QStringLiteral("left join (select %1, t.credit as b1 from (%2) t) q on %3 ")
                       .arg(select,
                            perPartner ? MonthTotals::SalesmanBalancesSql(to, true)
                                       : MonthTotals::EmployeeBalancesSql(to, true),
                            on.arg(QStringLiteral("q")));
    }
    st.SetString(QStringLiteral(":from:"), from);
    st.SetString(QStringLiteral(":to:"), to);
    return st.GetText() + balances;
}

QString SalesmanStatement(TSalesmanKind kind, const TReportConditions &conditions)
{
    // Both dates go into the amount joins as DateToYmd text, which the joins compare with
    // transactdate.
    const QString from = DateToYmd(conditions.DateFrom);
    const QString to = DateToYmd(conditions.DateTo);
    QString keys;
    TConditionColumns columns;
    // The in-charge filter applies to every kind through the key row's employee alias, while the
    // partner filter is named only for kinds with a partner column.
    columns.InCharge = QStringLiteral("k.smalias");
    switch (kind) {
    case TSalesmanKind::Summary:
        // Summary lists an employee only when the employee has an alias and appears with a
        // positive in-charge id in the sales employees set.
        keys =
            QStringLiteral("(select e.pkid as smid, e.alias as smalias, e.fullname as smname from employee e "
                           "where e.alias is not null and exists "
                           "(select 1 from (%1) t where t.inchargeid = e.pkid and t.inchargeid > 0)) k ")
                .arg(MonthTotals::SalesEmployeesSql());
        break;
    case TSalesmanKind::Detail:
        // Detail takes employee-partner pairs from SalesmanPairsSql; the inner joins drop pairs
        // whose employee or partner row is missing, and ids of 0 or less are left out.
        keys = QStringLiteral("(select t.inchargeid as smid, e.alias as smalias, e.fullname as smname, "
                              "t.busipartid as bpid, c.alias as bpalias, c.shortname as bpname "
                              "from ((%1) t inner join employee e on e.pkid=t.inchargeid) "
                              "inner join busipart c on c.pkid=t.busipartid "
                              "where t.inchargeid > 0) k ")
                   .arg(MonthTotals::SalesmanPairsSql());
        columns.Partner = QStringLiteral("k.bpalias");
        break;
    case TSalesmanKind::Incharge:
        // Incharge lists each partner with role 매출처 or 매입매출처 under the employee set on the
        // partner, whether or not the partner has rows in the period.
        keys = QStringLiteral("(select e.pkid as smid, e.alias as smalias, e.fullname as smname, "
                              "c.pkid as bpid, c.alias as bpalias, c.shortname as bpname "
                              "from busipart c inner join employee e on e.pkid=c.inchargeid "
                              "where c.partnerroll in ('매출처', '매입매출처')) k ");
        columns.Partner = QStringLiteral("k.bpalias");
        break;
    }
    const bool perPartner = kind != TSalesmanKind::Summary;
    // coalesce turns a key with no rows in the period, or with no balance, into 0; b2 is selected
    // only for Incharge.
    return QStringLiteral("select k.*, coalesce(p.s,0) as s, coalesce(p.r,0) as r, coalesce(q.b1,0) as b1") +
           (kind == TSalesmanKind::Incharge ? QStringLiteral(", coalesce(q.b2,0) as b2 ")
                                            : QStringLiteral(" ")) +
           QStringLiteral("from ") + keys + AmountsJoin(kind, from, to) + QStringLiteral("where (1=1) ") +
           MakeConditionSql(conditions, columns) +
           (perPartner ? QStringLiteral("order by k.smalias, k.bpalias, k.smid, k.bpid")
                       : QStringLiteral("order by k.smalias, k.smid"));
}

// Every amount of the statement is a whole count of 1/10000.
Currency Amount(const QSqlQuery &query, int column)
{
    return FigureSumValue(query.value(column));
}

} // namespace

void FillSalesmanRows(TSalesmanKind kind, const TReportConditions &conditions, TReportTable &table)
{
    const bool perPartner = kind != TSalesmanKind::Summary;
    QStringList names = {QStringLiteral("smid"), QStringLiteral("smalias"), QStringLiteral("smname")};
    QList<TReportFieldKind> kinds = {TReportFieldKind::Integer, TReportFieldKind::Text,
                                     TReportFieldKind::Text};
    if (perPartner) {
        names += {QStringLiteral("bpid"), QStringLiteral("bpalias"), QStringLiteral("bpname")};
        kinds += {TReportFieldKind::Integer, TReportFieldKind::Text, TReportFieldKind::Text};
    }
    // b0 has no column in the query and is worked out for each row from the others; b2 exists only
    // for Incharge.
    QStringList amounts = {QStringLiteral("b0"), QStringLiteral("s"), QStringLiteral("r"),
                           QStringLiteral("b1")};
    if (kind == TSalesmanKind::Incharge)
        amounts.append(QStringLiteral("b2"));
    names += amounts;
    for (int i = 0; i < amounts.size(); ++i)
        kinds.append(TReportFieldKind::Figure);
    if (perPartner) {
        // ix1 numbers the employee groups from 1 and ix2 numbers the rows within a group; only the
        // per-partner kinds carry them.
        names += {QStringLiteral("ix1"), QStringLiteral("ix2")};
        kinds += {TReportFieldKind::Integer, TReportFieldKind::Integer};
    }

    // The rows are built in a local table and moved into the target at the end, so the target is
    // replaced as a whole.
    TReportTable rows;
    rows.SetFields(names, kinds);
    const auto query = OpenDataSet(SalesmanStatement(kind, conditions));
    // The columns by their place: a name is looked up in a copy of the whole record.
    const QSqlRecord record = query->record();
    const auto column = [&record](const char *name) { return record.indexOf(QLatin1String(name)); };
    // indexOf returns -1 for a name the record lacks, such as bpid in the Summary query or b2
    // outside Incharge; those indexes are read only for the kinds that select them.
    const int smid = column("smid"), smalias = column("smalias"), smname = column("smname"),
              bpid = column("bpid"), bpalias = column("bpalias"), bpname = column("bpname"), s = column("s"),
              r = column("r"), b1 = column("b1"), b2 = column("b2");
    // A new group starts on the first row and whenever the employee id changes, so ids 5, 5, 7
    // give group and number 1/1, 1/2 and 2/1.
    qint64 previousSm = 0;
    bool first = true;
    int group = 0;
    int number = 0;
    while (NextRow(*query)) {
        const qint64 sm = query->value(smid).toLongLong();
        const bool starts = first || sm != previousSm;
        first = false;
        previousSm = sm;
        if (starts) {
            ++group;
            number = 1;
        } else {
            ++number;
        }
        const int row = rows.AppendRow();
        int field = 0;
        rows.SetValue(row, field++, sm);
        // The partner reports name the employee once, on the employee's first row.
        const bool named = !perPartner || starts;
        rows.SetValue(row, field++, named ? query->value(smalias).toString() : QString());
        rows.SetValue(row, field++, named ? query->value(smname).toString() : QString());
        if (perPartner) {
            rows.SetValue(row, field++, query->value(bpid).toLongLong());
            rows.SetValue(row, field++, query->value(bpalias).toString());
            rows.SetValue(row, field++, query->value(bpname).toString());
        }
        const Currency sales = Amount(*query, s);
        const Currency receipts = Amount(*query, r);
        const Currency balance = Amount(*query, b1);
        // The opening balance is worked back from the closing one as b1 - s + r, so closing 300,
        // sales 500 and receipts 200 give opening 0.
        rows.SetFigure(row, field++, balance - sales + receipts);
        rows.SetFigure(row, field++, sales);
        rows.SetFigure(row, field++, receipts);
        rows.SetFigure(row, field++, balance);
        if (kind == TSalesmanKind::Incharge)
            rows.SetFigure(row, field++, Amount(*query, b2));
        if (perPartner) {
            rows.SetValue(row, field++, group);
            rows.SetValue(row, field++, number);
        }
    }
    table = std::move(rows);
}

TReportDescriptor SalesmanReport(TSalesmanKind kind)
{
    TReportDescriptor report;
    const bool perPartner = kind != TSalesmanKind::Summary;
    switch (kind) {
    case TSalesmanKind::Summary:
        report.FormClass = QStringLiteral("TfrmSalesmanSummary");
        report.Title = QStringLiteral("사원별영업현황");
        report.FunctionCode = SalesmanSummaryCode;
        break;
    case TSalesmanKind::Detail:
        report.FormClass = QStringLiteral("TfrmSalesmanDetail");
        report.Title = QStringLiteral("사원별업체영업현황");
        report.FunctionCode = SalesmanDetailCode;
        report.FormSerial = 1;
        break;
    case TSalesmanKind::Incharge:
        report.FormClass = QStringLiteral("TfrmInchargeDetail");
        report.Title = QStringLiteral("담당별업체매출수금현황");
        report.FunctionCode = InchargeDetailCode;
        report.FormSerial = 2;
        break;
    }
    // All three kinds share one help context.
    report.HelpContext = 17002;
    // Only the summary shows the employee number as a column.
    if (!perPartner)
        report.Columns.append({QStringLiteral("smid"), QStringLiteral("담당사원번호"), 84, true});
    // Wide enough for the six-letter titles.
    report.Columns += {{QStringLiteral("smalias"), QStringLiteral("담당사원코드"), 84, true},
                       {QStringLiteral("smname"), QStringLiteral("담당사원명"), 84, true}};
    if (perPartner)
        report.Columns += {{QStringLiteral("bpalias"), QStringLiteral("거래처코드"), 64, true},
                           {QStringLiteral("bpname"), QStringLiteral("거래처명"), 120, true}};
    report.Columns += {{QStringLiteral("b0"), QStringLiteral("전일미수액"), 96, true},
                       {QStringLiteral("s"), QStringLiteral("기간내매출"), 96, true},
                       {QStringLiteral("r"), QStringLiteral("기간내수금"), 96, true},
                       {QStringLiteral("b1"), QStringLiteral("미수액"), 96, true}};
    // smid is listed as a whole-number field although only the summary shows it as a column; b2
    // joins the list only for Incharge.
    report.WholeNumberFields = {QStringLiteral("smid"), QStringLiteral("b0"), QStringLiteral("s"),
                                QStringLiteral("r"), QStringLiteral("b1")};
    if (kind == TSalesmanKind::Incharge) {
        report.Columns.append({QStringLiteral("b2"), QStringLiteral("상계미수액"), 96, true});
        report.WholeNumberFields.append(QStringLiteral("b2"));
    }
    // The descriptor sets Fill rather than a Statement, so the rows, including the derived b0,
    // come from FillSalesmanRows.
    report.Fill = [kind](TReportTable &table, const TReportContext &context) {
        FillSalesmanRows(kind, context.Conditions, table);
    };

    report.Subtotals.SummedFields = {QStringLiteral("b0"), QStringLiteral("s"), QStringLiteral("r"),
                                     QStringLiteral("b1")};
    if (kind == TSalesmanKind::Incharge)
        report.Subtotals.SummedFields.append(QStringLiteral("b2"));
    report.Subtotals.MarkerField = QStringLiteral("smname");
    if (perPartner) {
        TSubtotalLevel employee;
        employee.Caption = QStringLiteral("사원소계표시");
        employee.ObjectName = QStringLiteral("mnuShowTotalSm");
        employee.Key = QStringLiteral("ShowTotalSm");
        const TFieldRef group(QStringLiteral("ix1"));
        // The employee level keys on ix1, the group number. Names are blank on later rows, so they
        // could not serve as the key.
        employee.GroupOf = [group](const TReportTable &table, int row) {
            return QString::number(table.Integer(row, group.Index(table)));
        };
        // The label is fixed because it is read from the group's last row, where the name is
        // blank.
        employee.Label = [](const TReportTable &, int) { return QStringLiteral("(소계)"); };
        report.Subtotals.Levels = {employee, RunningTotalLevel()};
    } else {
        report.Subtotals.Levels = {RunningTotalLevel()};
    }

    report.BuildingText = QStringLiteral("보고서를 작성 중...");
    // These two labels serve the summary; the per-partner kinds replace the list below with three
    // of their own.
    report.Labels = {
        {QStringLiteral("검색기간:"), QStringLiteral("lblDate"), QString(),
         [](const TReportConditions &c) { return PeriodLabel(c); }},
        {QStringLiteral("담당사원:"), QStringLiteral("lblSm"), QString(),
         [](const TReportConditions &c) { return InChargeLabel(c, QStringLiteral("(전체사원)")); }}};
    report.PrintLines = {{QStringLiteral("검색기간: "), 0}, {QStringLiteral("담당사원: "), 1}};
    if (perPartner) {
        // These windows write their ranges with one blank after "부터" and before "까지".
        const auto range = [](const QString &from, const QString &to) {
            return QStringLiteral("%1  부터 %2 까지").arg(from, to);
        };
        // end blanks a side whose record has no positive PKId, so when only the start employee is
        // set the label reads 'name  부터  까지'.
        const auto end = [](const auto &record, const QString &text) {
            return record.PKId > 0 ? text : QString();
        };
        report.Labels = {{QStringLiteral("검색기간:"), QStringLiteral("lblDate"), QString(),
                          [range](const TReportConditions &c) {
                              return range(DateToYmd(c.DateFrom), DateToYmd(c.DateTo));
                          }},
                         {QStringLiteral("담당사원:"), QStringLiteral("lblSm"), QString(),
                          [range, end](const TReportConditions &c) {
                              // With neither end set the label reads (전체사원); otherwise each side
                              // shows the employee's full name or a blank.
                              if (c.InChargeFrom.PKId <= 0 && c.InChargeTo.PKId <= 0)
                                  return QStringLiteral("(전체사원)");
                              return range(end(c.InChargeFrom, c.InChargeFrom.FullName),
                                           end(c.InChargeTo, c.InChargeTo.FullName));
                          }},
                         {QStringLiteral("거래처:"), QStringLiteral("lblBp"), QString(),
                          [range, end](const TReportConditions &c) {
                              // The partner label works the same way, using the partner's short
                              // name and (전체거래처).
                              if (c.BpFrom.PKId <= 0 && c.BpTo.PKId <= 0)
                                  return QStringLiteral("(전체거래처)");
                              return range(end(c.BpFrom, c.BpFrom.ShortName), end(c.BpTo, c.BpTo.ShortName));
                          }}};
        // The third print line points at the 거래처 label, which is index 2 in the per-partner label
        // list.
        report.PrintLines.append({QStringLiteral("거래처: "), 2});
    }
    // Preview copies the print lines, so the per-partner kinds also preview the partner line.
    report.PreviewLines = report.PrintLines;
    return report;
}
