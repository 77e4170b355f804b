/*
 * Builds the line-by-line detail of other stock receipts or issues as a report descriptor. Common
 * sets up everything both reports share, and its Fill callback asks InvEtcDetailStatement for the
 * SQL on each fill, reading the shared TInvEtcKinds at that moment, so flags the window changes
 * later take effect on the next fill. The statement is a union of up to two branches: the return
 * kind alone with its own signs, and the other listed kinds together. Each branch carries its own
 * period, kind and item/partner clauses. InvEtcInDetailReport and InvEtcOutDetailReport only add
 * the form identity on top.
 */
#include "inventory/services/InvEtcDetail.h"

#include "inventory/services/StockReports.h"

namespace {

// One branch of the statement: the returns or the other kinds.
QString Branch(const QString &quantity, const QString &cost, const QString &where)
{
    // stockvaluestate only tells whether the cost is still being worked out.
    return QStringLiteral(
               "select a.transactdate as transactdate, a.transactid as transactid, b.busipartid as "
               "busipartid, "
               "d.alias as busipartalias, d.shortname as busipartname, a.pkid as itemno, a.itemid as itemid, "
               "c.alias as Itemalias, c.itemname as itemname, c.subitemname as subitemname, "
               "c.shortname as shortname, c.stockunit as stockunit, %1 as quantity, a.unitprice as "
               "unitprice, "
               "a.invtype2 as inouttype, a.supplyprice, a.tax, a.supplyprice+a.tax as price, %2 as cost, "
               "a.stockvaluestate as stockvaluestate "
               "from ((inventorytrack a left join transactlog b on a.transactid=b.pkid) "
               "left join item c on a.itemid=c.pkid) "
               "left join busipart d on b.busipartid=d.pkid "
               "where (%3) ")
        .arg(quantity, cost, where);
}

// Gives MakeConditionSql only the item table alias c and the partner column d.alias, with the date
// slot left empty, because PeriodSql applies the period separately right after a branch's where.
QString RangeSql(const TReportConditions &conditions)
{
    return MakeConditionSql(conditions,
                            {QString(), QStringLiteral("c"), QString(), QStringLiteral("d.alias")});
}

// Only the date column a.transactdate, so the period clause can sit directly after a branch's
// where and before its kind test.
QString PeriodSql(const TReportConditions &conditions)
{
    return MakeConditionSql(conditions, {QStringLiteral("a.transactdate"), QString(), QString(), QString()});
}

// issues chooses both the wording (출고 or 입고) and the side of the statement. kinds is captured as
// the shared pointer, so the Fill and label lambdas read the flags current at fill time rather
// than those at construction.
TReportDescriptor Common(bool issues, const std::shared_ptr<TInvEtcKinds> &kinds)
{
    const QString in = issues ? QStringLiteral("출고") : QStringLiteral("입고");
    TReportDescriptor report;
    report.Title = QStringLiteral("기타") + in + QStringLiteral("명세서");
    report.DialogCaption = report.Title;
    report.Columns = {
        {QStringLiteral("TransactDate"), in + QStringLiteral("일자"), 80, true},
        {QStringLiteral("BusiPartName"), QStringLiteral("업체명"), 128, true},
        {QStringLiteral("ItemAlias"), QStringLiteral("상품코드"), 64, false},
        {QStringLiteral("ItemName"), QStringLiteral("품목명"), 128, true},
        {QStringLiteral("SubItemName"), QStringLiteral("규격"), 128, true},
        {QStringLiteral("ShortName"), QStringLiteral("상세규격"), 128, true},
        {QStringLiteral("StockUnit"), QStringLiteral("단위"), 64, true},
        {QStringLiteral("Quantity"), QStringLiteral("수량"), 64, true},
        {QStringLiteral("unitprice"), QStringLiteral("단가"), 64, true},
        {QStringLiteral("supplyprice"), QStringLiteral("공급가액"), 64, true},
        {QStringLiteral("tax"), QStringLiteral("세액"), 64, true},
        {QStringLiteral("price"), QStringLiteral("합계금액"), 64, true},
        {QStringLiteral("Cost"), QStringLiteral("원가"), 64, true},
        {QStringLiteral("inouttype"), in + QStringLiteral("구분"), 54, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
    };
    // When no kind is listed the statement is empty, and the table is then left unloaded rather
    // than given an empty query.
    report.Fill = [issues, kinds](TReportTable &table, const TReportContext &context) {
        const QString sql = InvEtcDetailStatement(issues, context.Conditions, *kinds);
        if (!sql.isEmpty())
            table.Load({sql});
    };
    report.WholeNumberFields = {QStringLiteral("supplyprice")};
    report.Subtotals.SummedFields = {QStringLiteral("Quantity"), QStringLiteral("SupplyPrice"),
                                     QStringLiteral("tax"), QStringLiteral("price"), QStringLiteral("Cost")};
    report.Subtotals.MarkerField = QStringLiteral("SubItemName");
    // Subtotals run per day, then per month of TransactDate, then as a running total. The
    // statement orders lines by date first, so the lines of one day and of one month come
    // together.
    report.Subtotals.Levels = {DayTotalLevel(QStringLiteral("TransactDate")),
                               MonthTotalLevel(QStringLiteral("TransactDate")), RunningTotalLevel()};

    const QString allPartners = QStringLiteral("(전체업체)");
    const QString allItems = QStringLiteral("(전체상품)");
    // The kinds label ignores the conditions and rebuilds its text from the shared flags. The
    // partner and item labels fall back to their "all" text.
    report.Labels = {
        TReportLabel{in + QStringLiteral("기간:"), QStringLiteral("lblDate"), QStringLiteral("(전체기간)"),
                     &PeriodLabel},
        TReportLabel{in + QStringLiteral("구분:"), QStringLiteral("lblInoutType"),
                     InvEtcKindsText(issues, *kinds),
                     [issues, kinds](const TReportConditions &) { return InvEtcKindsText(issues, *kinds); }},
        TReportLabel{QStringLiteral("거래처:"), QStringLiteral("lblBp"), allPartners,
                     [allPartners](const TReportConditions &c) { return PartnerLabel(c, allPartners); }},
        TReportLabel{QStringLiteral("상품:"), QStringLiteral("lblItem"), allItems,
                     [allItems](const TReportConditions &c) { return ItemDetailLabel(c, allItems); }},
    };
    // Print and preview lines refer to labels by index: 0 is the period, 1 is the kinds.
    report.PrintLines = {{in + QStringLiteral("기간: "), 0}, {in + QStringLiteral("구분: "), 1}};
    report.PreviewLines = report.PrintLines;
    // The value and colour of the cost cell both key on the row's stockvaluestate.
    report.CellValue = PendingCostCells({QStringLiteral("cost")}, QStringLiteral("stockvaluestate"), {});
    report.CellColor = PendingCostColors({QStringLiteral("cost")}, QStringLiteral("stockvaluestate"), {});
    report.TrackField = QStringLiteral("TransactId");
    return report;
}

} // namespace

// Index 0 is the side's return kind (환출 for issues, 환입 for receipts), and indexes 1 to 4 line up
// with InoutType2 to InoutType5 of TInvEtcKinds.
QStringList InvEtcKindNames(bool issues)
{
    return {issues ? QStringLiteral("환출") : QStringLiteral("환입"), QStringLiteral("기증"),
            QStringLiteral("대여"), QStringLiteral("샘플"), QStringLiteral("지원")};
}

// Walks names and flags in step, both five long. For example, receipts with flags true, false,
// true, false, false give "환입, 대여".
QString InvEtcKindsText(bool issues, const TInvEtcKinds &kinds)
{
    const QStringList names = InvEtcKindNames(issues);
    const QList<bool> flags = kinds.Flags();
    QStringList listed;
    for (int i = 0; i < names.size(); ++i) {
        if (flags.at(i))
            listed << names.at(i);
    }
    return listed.join(QStringLiteral(", "));
}

QString InvEtcDetailStatement(bool issues, const TReportConditions &conditions, const TInvEtcKinds &kinds)
{
    QString sql;
    if (kinds.InoutType1) {
        // Returns are stored as negative quantities on their own side: shown positive. A purchase
        // return is an issue whose cost is stored negative; the issues detail shows it as a positive cost.
        if (issues)
            sql += Branch(QStringLiteral("-a.quantityin"), QStringLiteral("-a.stockvalue"),
                          QStringLiteral("a.invtype='매입' and a.invtype2='환출'")) +
                   PeriodSql(conditions) + QStringLiteral("and (a.invtype2='환출') ");
        else
            sql += Branch(QStringLiteral("-a.quantityout"), QStringLiteral("a.stockvalue"),
                          QStringLiteral("a.invtype='매출' and a.invtype2='환입'")) +
                   PeriodSql(conditions) + QStringLiteral("and (a.invtype2='환입') ");
        // The range clause closes the return branch before any union, so each branch carries all
        // of its own filters.
        sql += RangeSql(conditions);
    }
    QStringList terms;
    const QList<bool> flags = kinds.Flags();
    const QStringList names = InvEtcKindNames(issues);
    // Starts at 1, so the return kind, handled above with its own signs, never joins the or-list
    // of the other kinds.
    for (int i = 1; i < names.size(); ++i) {
        if (flags.at(i))
            terms << QStringLiteral("a.invtype2='%1' ").arg(names.at(i));
    }
    // The other kinds share one branch. On the issues side these are sales whose sub-type is
    // neither plain sale nor return, on the receipts side purchases likewise, narrowed by an or of
    // the listed names.
    if (!terms.isEmpty()) {
        if (!sql.isEmpty())
            sql += QStringLiteral(" union ");
        if (issues)
            sql += Branch(QStringLiteral("a.quantityout"), QStringLiteral("a.stockvalue"),
                          QStringLiteral("a.invtype='매출' and a.invtype2<>'매출' and a.invtype2<>'환입'"));
        else
            sql += Branch(QStringLiteral("a.quantityin"), QStringLiteral("a.stockvalue"),
                          QStringLiteral("a.invtype='매입' and a.invtype2<>'매입' and a.invtype2<>'환출'"));
        // For example, receipts with 기증 and 샘플 listed add "and (a.invtype2='기증' or a.invtype2='샘플'
        // ) " before the range clause.
        sql += PeriodSql(conditions) + QStringLiteral("and (%1) ").arg(terms.join(QStringLiteral("or "))) +
               RangeSql(conditions);
    }
    // With no kind listed sql is still empty and gets no order clause, which lets the Fill
    // callback test it with isEmpty.
    if (sql.isEmpty())
        return sql;
    // The order clause uses the output column names, so it sorts the whole union rather than only
    // its last branch.
    return sql + QStringLiteral("order by transactdate, transactid, itemno ");
}

// The receipts detail: the shared base plus its form class, function code, help context and form
// serial.
TReportDescriptor InvEtcInDetailReport(const std::shared_ptr<TInvEtcKinds> &kinds)
{
    TReportDescriptor report = Common(false, kinds);
    report.FormClass = QStringLiteral("TfrmInvEtcInDetail");
    report.FunctionCode = InvEtcInDetailCode;
    report.HelpContext = 16001;
    report.FormSerial = 3;
    return report;
}

// The issues detail differs from the receipts detail in its form serial, and it alone sets
// FormSerialOnClose.
TReportDescriptor InvEtcOutDetailReport(const std::shared_ptr<TInvEtcKinds> &kinds)
{
    TReportDescriptor report = Common(true, kinds);
    report.FormClass = QStringLiteral("TfrmInvEtcOutDetail");
    report.FunctionCode = InvEtcOutDetailCode;
    report.HelpContext = 16003;
    report.FormSerial = 1;
    report.FormSerialOnClose = true;
    return report;
}
