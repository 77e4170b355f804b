#include "salesreports/services/ReceivePayDetail.h"

#include "salesreports/services/SalesLabels.h"
#include "services/Common.h"

#include <QHash>

namespace {

struct TSide
{
    QString AmountField;
    bool WithInCharge = false;
    QString BankSuffix; // after the account of a bank line
};

const TSide ReceiveSide{QStringLiteral("ReceivableD"), true, QString()};
const TSide PaySide{QStringLiteral("DebtC"), false, QStringLiteral("에서 인출")};

// From and where of the amount rows of the period.
QString AmountFrom(const TReportConditions &conditions, const TSide &side)
{
    const bool receive = side.WithInCharge;
    QString sql = QStringLiteral("from receivepay a left join busipart b on a.busipartid = b.pkid "
                                 "left join transactlog c on a.transactid = c.pkid ");
    if (receive)
        sql += QStringLiteral("left join employee d on d.pkid = c.inchargeid where (a.receivabled<>0) ");
    else
        sql += QStringLiteral("where (a.debtc<>0) ");
    return sql + MakeConditionSql(conditions, {QStringLiteral("a.transactdate"), QString(),
                                               receive ? QStringLiteral("d.alias") : QString(),
                                               QStringLiteral("b.alias")});
}

QString AmountStatement(const TReportConditions &conditions, const TSide &side)
{
    QString sql =
        QStringLiteral("select a.transactdate, a.transactid, a.busipartid, b.alias as busipartalias, "
                       "b.shortname as busipartname, ");
    if (side.WithInCharge)
        sql += QStringLiteral("d.fullname as inchargename, a.receivabled, ");
    else
        sql += QStringLiteral("a.debtc, ");
    return sql + QStringLiteral("c.remark ") + AmountFrom(conditions, side) +
           QStringLiteral("order by a.transactdate, a.transactid ");
}

QString RefText(const TReportTable &lines, int row, const TSide &side, const QString &current)
{
    const int type = int(lines.Integer(row, lines.FieldIndex(QStringLiteral("transacttype"))));
    const auto text = [&](const char *field) {
        return lines.Text(row, lines.FieldIndex(QLatin1String(field)));
    };
    if (type == 201 || type == 202)
        return QString();
    if (type >= 211 && type <= 215)
        return text("bankname") + QStringLiteral(", ") + text("accountnumber") + side.BankSuffix;
    if (type >= 221 && type <= 225)
        return QStringLiteral("어음번호: %1, 만기일: %2").arg(text("notenumber"), text("paydate"));
    if (type == 231 || type == 232)
        return text("name");
    return current;
}

void FillDetail(TReportTable &table, const TReportConditions &conditions, const TSide &side)
{
    TReportTable amounts;
    amounts.Load(AmountStatement(conditions, side));
    // The payment lines of all those vouchers in one read, by voucher in line order.
    TReportTable lines;
    lines.Load(PaymentLinesStatement(QStringLiteral("select a.transactid ") + AmountFrom(conditions, side)));
    const int lineVoucher = lines.FieldIndex(QStringLiteral("transactid"));
    QHash<qint64, QList<int>> linesOf;
    for (int l = 0; l < lines.RowCount(); ++l)
        linesOf[lines.Integer(l, lineVoucher)].append(l);

    QStringList names = {QStringLiteral("TransactDate"), QStringLiteral("TransactId"),
                         QStringLiteral("BusipartId"), QStringLiteral("BusipartAlias"),
                         QStringLiteral("Busipartname")};
    QList<TReportFieldKind> kinds = {TReportFieldKind::Text, TReportFieldKind::Integer,
                                     TReportFieldKind::Integer, TReportFieldKind::Text,
                                     TReportFieldKind::Text};
    if (side.WithInCharge) {
        names << QStringLiteral("inchargename");
        kinds << TReportFieldKind::Text;
    }
    names << QStringLiteral("TransactType") << QStringLiteral("TransactTypeText") << side.AmountField
          << QStringLiteral("RefText") << QStringLiteral("remark");
    kinds << TReportFieldKind::Integer << TReportFieldKind::Text << TReportFieldKind::Float
          << TReportFieldKind::Text << TReportFieldKind::Text;
    table.SetFields(names, kinds);

    const int type = table.FieldIndex(QStringLiteral("TransactType"));
    const int typeText = table.FieldIndex(QStringLiteral("TransactTypeText"));
    const int amount = table.FieldIndex(side.AmountField);
    const int refText = table.FieldIndex(QStringLiteral("RefText"));
    const int remark = table.FieldIndex(QStringLiteral("remark"));
    const int sourceId = amounts.FieldIndex(QStringLiteral("transactid"));

    for (int r = 0; r < amounts.RowCount(); ++r) {
        int row = table.AppendRow();
        for (const char *field :
             {"TransactDate", "TransactId", "BusipartId", "BusipartAlias", "Busipartname", "inchargename"}) {
            const int target = table.FieldIndex(QLatin1String(field));
            if (target >= 0)
                table.SetValue(row, target, amounts.Value(r, amounts.FieldIndex(QLatin1String(field))));
        }
        table.SetValue(row, type, 0);
        table.SetValue(row, amount, amounts.Number(r, amounts.FieldIndex(side.AmountField)));
        if (!amounts.IsNull(r, amounts.FieldIndex(QStringLiteral("remark"))))
            table.SetValue(
                row, remark,
                JoinLines(amounts.Text(r, amounts.FieldIndex(QStringLiteral("remark"))), QString()));

        // Opening rows have no payment lines.
        const qint64 transactId = amounts.Integer(r, sourceId);
        if (transactId <= 0)
            continue;
        bool first = true;
        for (const int l : linesOf.value(transactId)) {
            if (!first)
                row = table.AppendRow();
            first = false;
            const int lineType = int(lines.Integer(l, lines.FieldIndex(QStringLiteral("transacttype"))));
            QString name;
            PaymentTypeName(lineType, name);
            table.SetValue(row, type, lineType);
            table.SetValue(row, typeText, name);
            table.SetValue(row, amount, lines.Number(l, lines.FieldIndex(QStringLiteral("amount"))));
            table.SetValue(row, refText, RefText(lines, l, side, table.Text(row, refText)));
        }
    }
}

// A further payment line has no date and stays in its voucher's day and month.
TSubtotalLevel DateLevel(TSubtotalLevel level, int length)
{
    const TFieldRef date(QStringLiteral("TransactDate"));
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
    report.FormSerial = 2;
    report.WholeNumberFields = {side.AmountField};
    if (!side.WithInCharge)
        report.WholeNumberFields << QStringLiteral("TransactId") << QStringLiteral("BusipartId")
                                 << QStringLiteral("TransactType");
    report.Subtotals.SummedFields = {side.AmountField};
    report.Subtotals.MarkerField = QStringLiteral("BusiPartName");
    report.Subtotals.Levels = {DateLevel(DayTotalLevel(QStringLiteral("TransactDate")), 10),
                               DateLevel(MonthTotalLevel(QStringLiteral("TransactDate")), 7),
                               RunningTotalLevel()};
    report.TrackField = QStringLiteral("TransactId");
}

} // namespace

QString PaymentLinesStatement(const QString &voucherIds)
{
    return QStringLiteral(
               "select a.transactid, a.transactdate, a.transacttype, a.amount, a.refid, "
               "case when a.transacttype between 211 and 215 then b.bankname else '' end as bankname, "
               "case when a.transacttype between 211 and 215 then b.accountnumber else '' end as "
               "accountnumber, "
               "case when a.transacttype between 221 and 225 then c.notenumber else '' end as notenumber, "
               "case when a.transacttype between 221 and 225 then c.paydate else '' end as paydate, "
               "case when a.transacttype in (231, 232) then d.name else '' end as name "
               "from payment a left join bankbook b on a.refid = b.pkid "
               "left join [note] c on a.refid = c.pkid left join creditcard d on a.refid = d.pkid "
               "where a.transactid in (") +
           voucherIds + QStringLiteral(") and a.transactid > 0 order by a.transactid, a.pkid ");
}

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
