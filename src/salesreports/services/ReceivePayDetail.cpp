/*
 * Builds the receipt and payment detail reports from one SQL statement per side. Each amount row
 * of receivepay in the period is joined to its voucher's payment lines, and an outer select shows
 * the first line in the amount row's place and leaves the voucher fields NULL on the further
 * lines. A TSide value holds what differs between the two sides and is passed through AmountLines,
 * DetailStatement, FillDetail and DetailDescriptor. The report functions build descriptors whose
 * Fill loads the statement through FillDetail.
 */
#include "salesreports/services/ReceivePayDetail.h"

#include "data/Dbacc.h"
#include "salesreports/services/SalesLabels.h"
#include "services/Common.h"

#include <utility>

namespace {

// What differs between the receipt side and the payment side. WithInCharge also decides which
// branch of each statement is built.
struct TSide
{
    // The name the outer select gives the amount column, and the field the report sums and shows
    // as a whole number.
    QString AmountField;
    // Adds the employee join and the inchargename field, and also makes AmountLines read
    // receivabled rather than debtc.
    bool WithInCharge = false;
    QString BankSuffix; // after the account of a bank line
};

const TSide ReceiveSide{QStringLiteral("ReceivableD"), true, QString()};
// Only the pay side appends a suffix inside the bank reference text.
const TSide PaySide{QStringLiteral("DebtC"), false, QStringLiteral("에서 인출")};

// The amount rows of the period, each with its voucher's payment lines in key order (opening rows have
// none), and whether the line is the row's first.
QString AmountLines(const TReportConditions &conditions, const TSide &side)
{
    const bool receive = side.WithInCharge;
    QString sql = QStringLiteral("select a.pkid as amountid, a.transactdate, a.transactid, a.busipartid, "
                                 "b.alias as busipartalias, b.shortname as busipartname, ");
    sql += receive ? QStringLiteral("d.fullname as inchargename, a.receivabled as amount, ")
                   : QStringLiteral("a.debtc as amount, ");
    // row_number restarts for each amount row and counts its payment lines by payment pkid, so
    // firstline is true on exactly one row per amount row. An amount row without lines still gives
    // one row, with NULL line columns and firstline true.
    sql += QStringLiteral("c.remark, p.pkid as lineid, p.transacttype as linetype, p.amount as lineamount, "
                          "k.bankname, k.accountnumber, n.notenumber, n.paydate, r.name as cardname, "
                          "row_number() over (partition by a.pkid order by p.pkid) = 1 as firstline "
                          "from receivepay a left join busipart b on a.busipartid = b.pkid "
                          "left join transactlog c on a.transactid = c.pkid ");
    if (receive)
        sql += QStringLiteral("left join employee d on d.pkid = c.inchargeid ");
    // The a.transactid > 0 test keeps rows without a voucher, such as opening rows, from matching
    // payment lines. Bank, note and card are all joined on the same refid; the line type later
    // decides which of them is read.
    sql += QStringLiteral("left join payment p on p.transactid = a.transactid and a.transactid > 0 "
                          "left join bankbook k on p.refid = k.pkid left join [note] n on p.refid = n.pkid "
                          "left join creditcard r on p.refid = r.pkid ");
    // Only rows with a nonzero amount on this side reach the report.
    sql += receive ? QStringLiteral("where (a.receivabled<>0) ") : QStringLiteral("where (a.debtc<>0) ");
    // The condition columns are the amount row's date, no second column, the employee alias on the
    // receive side only (the pay side joins no employee), and the partner alias.
    return sql + MakeConditionSql(conditions, {QStringLiteral("a.transactdate"), QString(),
                                               receive ? QStringLiteral("d.alias") : QString(),
                                               QStringLiteral("b.alias")});
}

// The name of the payment type in the column, as PaymentTypeName gives it; '' for a code without one.
QString PaymentTypeNameSql(const QString &column)
{
    // The CASE is rebuilt from PaymentTypeName on each call, so the SQL names follow it. Codes 200
    // to 239 are tried; a code with an empty name gets no WHEN and falls to ''.
    QString sql = QStringLiteral("case ") + column;
    for (int code = 200; code < 240; ++code) {
        QString name;
        PaymentTypeName(code, name);
        if (!name.isEmpty())
            sql += QStringLiteral(" when %1 then %2").arg(code).arg(TSQLStatement::QuotedString(name));
    }
    return sql + QStringLiteral(" else '' end");
}

// The rows as the report shows them: the first payment line takes the place of its amount row's amount,
// the further lines carry only the line's fields; an amount row without lines keeps its amount.
QString DetailStatement(const TReportConditions &conditions, const TSide &side)
{
    // Keeps a column only on the firstline row, so the further lines of one amount row show no
    // date, voucher or partner of their own.
    const auto first = [](const char *value, const char *name) {
        return QStringLiteral("case when firstline then %1 end as %2, ")
            .arg(QLatin1String(value), QLatin1String(name));
    };
    QString sql = QStringLiteral("select ") + first("transactdate", "TransactDate") +
                  first("transactid", "TransactId") + first("busipartid", "BusipartId") +
                  first("busipartalias", "BusipartAlias") + first("busipartname", "Busipartname");
    if (side.WithInCharge)
        sql += first("inchargename", "inchargename");
    // Without a line (lineid NULL), the row keeps its own amount, type 0, and no type text or
    // reference. With a line, it shows the line's amount, type and name, and a reference picked by
    // type: 211–215 bank and account plus BankSuffix, 221–225 note number and due date, 231–232
    // card name, else ''. Example: 100000 paid by a bank line of 60000 and a card line of 40000
    // gives two rows, 60000 with date and partner, then 40000 with line fields only.
    sql += QStringLiteral("coalesce(linetype, 0) as TransactType, "
                          "case when lineid is not null then %1 end as TransactTypeText, "
                          "case when lineid is null then amount else coalesce(lineamount, 0) end as %2, "
                          "case when lineid is null then null "
                          "when linetype between 211 and 215 then "
                          "coalesce(bankname, '') || ', ' || coalesce(accountnumber, '') || '%3' "
                          "when linetype between 221 and 225 then "
                          "'어음번호: ' || coalesce(notenumber, '') || ', 만기일: ' || coalesce(paydate, '') "
                          "when linetype in (231, 232) then coalesce(cardname, '') else '' end as RefText, ")
               .arg(PaymentTypeNameSql(QStringLiteral("linetype")), side.AmountField, side.BankSuffix);
    // The remark shows once per amount row, with CR LF pairs removed. The order uses the inner
    // transactdate, which the further lines still carry, so each amount row's lines stay together
    // in payment key order.
    return sql +
           QStringLiteral("case when firstline then replace(remark, char(13) || char(10), '') end as remark "
                          "from (") +
           AmountLines(conditions, side) +
           QStringLiteral(") s order by s.transactdate, s.transactid, s.amountid, s.lineid");
}

void FillDetail(TReportTable &table, const TReportConditions &conditions, const TSide &side)
{
    table.Load({DetailStatement(conditions, side)});
    // The kinds the report declares, also for a field whose first rows are NULL or that has no rows.
    const QList<std::pair<QString, TReportFieldKind>> fields = {
        {QStringLiteral("TransactDate"), TReportFieldKind::Text},
        {QStringLiteral("TransactId"), TReportFieldKind::Integer},
        {QStringLiteral("BusipartId"), TReportFieldKind::Integer},
        {QStringLiteral("BusipartAlias"), TReportFieldKind::Text},
        {QStringLiteral("Busipartname"), TReportFieldKind::Text},
        {QStringLiteral("inchargename"), TReportFieldKind::Text},
        {QStringLiteral("TransactType"), TReportFieldKind::Integer},
        {QStringLiteral("TransactTypeText"), TReportFieldKind::Text},
        {side.AmountField, TReportFieldKind::Figure},
        {QStringLiteral("RefText"), TReportFieldKind::Text},
        {QStringLiteral("remark"), TReportFieldKind::Text}};
    // A table without fields gets the declared list itself, so the report still has its columns.
    // inchargename is left out on the pay side, whose statement has no such column.
    if (table.FieldCount() == 0) {
        QStringList names;
        QList<TReportFieldKind> kinds;
        for (const auto &[name, kind] : fields) {
            if (side.WithInCharge || name != QLatin1String("inchargename")) {
                names << name;
                kinds << kind;
            }
        }
        table.SetFields(names, kinds);
        return;
    }
    // A field the statement did not produce has index -1 and is skipped.
    for (const auto &[name, kind] : fields) {
        const int field = table.FieldIndex(name);
        if (field >= 0)
            table.SetKind(field, kind);
    }
}

// A further payment line has no date and stays in its voucher's day and month.
TSubtotalLevel DateLevel(TSubtotalLevel level, int length)
{
    const TFieldRef date(QStringLiteral("TransactDate"));
    // The wrapped level keeps its other settings and groups by the first length characters of the
    // date text. It reads the date through a TFieldRef resolved on each call.
    level.GroupOf = [date, length](const TReportTable &table, int row) {
        const int field = date.Index(table);
        if (table.IsNull(row, field) || table.Text(row, field).isEmpty())
            return QString();
        return table.Text(row, field).left(length);
    };
    return level;
}

void DetailDescriptor(TReportDescriptor &report, const TSide &side)
{
    // These settings are shared by both detail reports. The pay side also shows its voucher,
    // partner and type ids as whole numbers.
    report.FormSerial = 2;
    report.WholeNumberFields = {side.AmountField};
    if (!side.WithInCharge)
        report.WholeNumberFields << QStringLiteral("TransactId") << QStringLiteral("BusipartId")
                                 << QStringLiteral("TransactType");
    report.Subtotals.SummedFields = {side.AmountField};
    report.Subtotals.MarkerField = QStringLiteral("BusiPartName");
    // Prefix lengths 10 and 7 give the day and month keys.
    report.Subtotals.Levels = {DateLevel(DayTotalLevel(QStringLiteral("TransactDate")), 10),
                               DateLevel(MonthTotalLevel(QStringLiteral("TransactDate")), 7),
                               RunningTotalLevel()};
    // Tracking goes by TransactId, which is NULL on the further lines of an amount row.
    report.TrackField = QStringLiteral("TransactId");
}

} // namespace

void FillReceiveDetail(TReportTable &table, const TReportConditions &conditions)
{
    FillDetail(table, conditions, ReceiveSide);
}

void FillPayDetail(TReportTable &table, const TReportConditions &conditions)
{
    FillDetail(table, conditions, PaySide);
}

TReportDescriptor ReceiveDetailReport()
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmReceiveDetail");
    report.Title = QStringLiteral("수금명세서");
    report.FunctionCode = ReceiveDetailCode;
    report.HelpContext = 17001;
    report.Columns = {
        {QStringLiteral("TransactDate"), QStringLiteral("수금일자"), 80, true},
        {QStringLiteral("BusiPartName"), QStringLiteral("업체명"), 128, true},
        {QStringLiteral("inchargename"), QStringLiteral("담당사원"), 64, true},
        {QStringLiteral("ReceivableD"), QStringLiteral("수금액"), 64, true},
        {QStringLiteral("TransactTypeText"), QStringLiteral("결제방법"), 96, true},
        {QStringLiteral("RefText"), QStringLiteral("비고"), 320, true},
        {QStringLiteral("remark"), QStringLiteral("메모사항"), 120, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
    };
    // The receipt report reads no switches; Fill passes only the conditions.
    report.Fill = [](TReportTable &table, const TReportContext &context) {
        FillReceiveDetail(table, context.Conditions);
    };
    DetailDescriptor(report, ReceiveSide);
    report.Labels = {PeriodReportLabel(QStringLiteral("검색기간:")),
                     PartnerReportLabel(QStringLiteral("수금처:"), QStringLiteral("lblCustomer")),
                     InChargeReportLabel(QStringLiteral("담당사원:"))};
    report.PrintLines = {{QStringLiteral("검색기간: "), 0}, {QStringLiteral("수금처: "), 1}};
    report.PreviewLines = report.PrintLines;
    return report;
}

TReportDescriptor PayDetailReport()
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmPayDetail");
    report.Title = QStringLiteral("지급명세서");
    report.FunctionCode = PayDetailCode;
    report.HelpContext = 18001;
    report.Columns = {
        {QStringLiteral("TransactDate"), QStringLiteral("지급일자"), 80, true},
        {QStringLiteral("BusiPartName"), QStringLiteral("업체명"), 128, true},
        {QStringLiteral("DebtC"), QStringLiteral("지급액"), 64, true},
        {QStringLiteral("TransactTypeText"), QStringLiteral("결제방법"), 96, true},
        {QStringLiteral("RefText"), QStringLiteral("비고"), 320, true},
        {QStringLiteral("remark"), QStringLiteral("메모사항"), 120, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
    };
    report.Fill = [](TReportTable &table, const TReportContext &context) {
        FillPayDetail(table, context.Conditions);
    };
    DetailDescriptor(report, PaySide);
    report.Labels = {PeriodReportLabel(QStringLiteral("검색기간:")),
                     PartnerReportLabel(QStringLiteral("지급처:"), QStringLiteral("lblSupplier"))};
    report.PrintLines = {{QStringLiteral("검색기간: "), 0}, {QStringLiteral("지급처: "), 1}};
    report.PreviewLines = report.PrintLines;
    return report;
}
