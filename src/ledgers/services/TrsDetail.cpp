/*
 * Builds the voucher list report. TrsDetailStatement selects the vouchers of a period, joined to
 * their partner, employee, type and in/out account, and narrows them by partner code and by type.
 * FillTrsDetail runs that statement into a separate table and copies each row into the report
 * table, filling in the kind and putting the memo on one line. TrsDetailReport wraps the fill, the
 * columns, the subtotals and the header labels around a type filter shared through a pointer. That
 * filter is read each time the report fills or labels itself, so a change made by the window shows
 * on the next build.
 */
#include "ledgers/services/TrsDetail.h"

#include "data/Dbacc.h"
#include "services/Common.h"

const TTrsTypeEntry TrsTypeEntries[7] = {{0, "모든 거래"},    {10, "상품판매(매출)"}, {20, "상품구매(매입)"},
                                         {30, "외상대 수금"}, {40, "외상대 지급"},    {50, "기타 입출금"},
                                         {70, "조립/생산"}};

QString TrsTypeLabel(int trsType)
{
    // 0 gets its own parenthesised caption instead of the table's "모든 거래"; a type not in the table
    // yields an empty string.
    if (trsType == 0)
        return QStringLiteral("(모든 거래)");
    for (const TTrsTypeEntry &entry : TrsTypeEntries) {
        if (entry.Type == trsType)
            return QString::fromUtf8(entry.Caption);
    }
    return QString();
}

QString TrsDetailStatement(const TReportConditions &conditions, int trsType)
{
    TSQLStatement st;
    // The blank literal column only reserves trstypename, which FillTrsDetail overwrites row by
    // row. The left join on inout can return one row per in/out line, so a voucher can appear
    // several times. Both ends of the date range are inclusive and compared as DateToYmd text.
    st.AddLine(QStringLiteral(
        "select a.pkid, a.entered, b.alias as bpalias, b.shortname as bpname, c.alias as inchargealias, "
        "c.fullname as inchargename, a.transacttype, d.trstypename as trsname, a.amount, a.remark, "
        "'                           ' as trstypename, f.name as inoutaccountname "
        "from transactlog a left join busipart b on b.pkid = a.busipartid "
        "left join employee c on c.pkid = a.inchargeid left join trstype d on d.trstype = a.transacttype "
        "left join inout e on e.transactid = a.pkid left join inoutaccount f on f.pkid = e.inoutaccountid "
        "where (1=1) and (a.entered >= :from: and a.entered <= :to:) "));
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    // A partner bound applies only to a picked partner (PKId > 0) and compares aliases, not ids.
    // Because a NULL alias fails the comparison, vouchers with no partner drop out as soon as
    // either bound is set.
    if (conditions.BpFrom.PKId > 0) {
        st.AddLine(QStringLiteral("and (b.alias >= :bpfrom:) "));
        st.SetString(QStringLiteral(":bpfrom:"), conditions.BpFrom.Alias);
    }
    if (conditions.BpTo.PKId > 0) {
        st.AddLine(QStringLiteral("and (b.alias <= :bpto:) "));
        st.SetString(QStringLiteral(":bpto:"), conditions.BpTo.Alias);
    }
    // 0 or a negative type adds no condition, so every type is listed.
    if (trsType > 0) {
        st.AddLine(QStringLiteral("and (a.transacttype = :type:) "));
        st.SetInt64(QStringLiteral(":type:"), trsType);
    }
    // Sorting on e.pkid last keeps the in/out lines of one voucher next to each other, which the
    // repeated-id check in FillTrsDetail relies on.
    st.AddLine(QStringLiteral("order by a.entered, a.pkid, e.pkid "));
    return st.GetText();
}

void FillTrsDetail(TReportTable &table, const TReportConditions &conditions, int trsType)
{
    using K = TReportFieldKind;
    // The field order and kinds must match the statement's columns, because the enum below indexes
    // both tables with the same numbers.
    table.SetFields({QStringLiteral("pkid"), QStringLiteral("entered"), QStringLiteral("bpalias"),
                     QStringLiteral("bpname"), QStringLiteral("inchargealias"),
                     QStringLiteral("inchargename"), QStringLiteral("transacttype"),
                     QStringLiteral("trsname"), QStringLiteral("amount"), QStringLiteral("remark"),
                     QStringLiteral("trstypename"), QStringLiteral("inoutaccountname")},
                    {K::Integer, K::Text, K::Text, K::Text, K::Text, K::Text, K::Integer, K::Text, K::Figure,
                     K::Text, K::Text, K::Text});
    TReportTable rows;
    rows.Load({TrsDetailStatement(conditions, trsType)});
    enum { Id, Entered, BpAlias, BpName, InAlias, InName, Type, TrsName, Amount, Remark, Kind, Account };
    // Starts at 0, so the first row keeps its amount unless its pkid is itself 0.
    qint64 previousId = 0;
    TReportRowCopy copy(table, rows);
    for (int r = 0; r < rows.RowCount(); ++r) {
        // Append returns the index of the new row in the report table, which the SetValue calls
        // below write to.
        const int row = copy.Append(r);
        const qint64 id = rows.Integer(r, Id);
        // Type 50 shows the in/out account's name in the kind column; every other type shows its
        // type name. For example, a type-50 voucher paid through account "현금" shows "현금".
        table.SetValue(row, Kind,
                       rows.Integer(r, Type) == 50 ? rows.Value(r, Account) : rows.Value(r, TrsName));
        // Only CRLF pairs become spaces; a lone line feed stays in the memo.
        table.SetValue(row, Remark,
                       rows.Text(r, Remark).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        // Further in/out lines of one voucher: its amount is already counted.
        if (id == previousId)
            table.SetValue(row, Amount, QVariant());
        // For example, voucher 12 with two in/out lines gives rows 12 and 12. The second row's
        // amount becomes null, so the day, month and running totals add voucher 12 once.
        previousId = id;
    }
}

// Each lambda holds its own share of trsType, so the filter stays valid as long as the descriptor
// does.
TReportDescriptor TrsDetailReport(const std::shared_ptr<int> &trsType)
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmTrsDetail");
    report.Title = QStringLiteral("종합전표현황");
    report.FunctionCode = TrsDetailCode;
    report.HelpContext = 15003;
    report.DefaultWidth = 480;
    report.DefaultHeight = 350;
    // transacttype, trsname and inoutaccountname are fetched only to build trstypename and are not
    // shown as columns.
    report.Columns = {
        {QStringLiteral("pkid"), QStringLiteral("전표번호"), 64, true},
        {QStringLiteral("entered"), QStringLiteral("전표일자"), 84, true},
        {QStringLiteral("bpalias"), QStringLiteral("관련업체코드"), 84, true},
        {QStringLiteral("bpname"), QStringLiteral("관련업체명"), 120, true},
        {QStringLiteral("inchargealias"), QStringLiteral("관련사원코드"), 84, true},
        {QStringLiteral("inchargename"), QStringLiteral("관련사원명"), 64, true},
        {QStringLiteral("trstypename"), QStringLiteral("거래구분"), 110, true},
        {QStringLiteral("amount"), QStringLiteral("금액"), 80, true},
        {QStringLiteral("remark"), QStringLiteral("메모사항"), 280, true},
    };
    // The type is dereferenced at every fill, so a filter changed between builds takes effect on
    // the next refresh.
    report.Fill = [trsType](TReportTable &table, const TReportContext &context) {
        FillTrsDetail(table, context.Conditions, *trsType);
    };
    // amount is the only summed field; the nulls left on repeated voucher rows are what keep these
    // sums from double counting.
    report.Subtotals.SummedFields = {QStringLiteral("amount")};
    report.Subtotals.MarkerField = QStringLiteral("trstypename");
    report.Subtotals.Levels = {DayTotalLevel(QStringLiteral("entered")),
                               MonthTotalLevel(QStringLiteral("entered")), RunningTotalLevel()};
    const auto range = [](const QString &from, const QString &to) {
        return QStringLiteral("%1 부터 %2 까지").arg(from, to);
    };
    report.Labels = {
        {QStringLiteral("조회기간:"), QStringLiteral("lblDate"), QStringLiteral("(전체기간)"),
         [range](const TReportConditions &c) { return range(DateToYmd(c.DateFrom), DateToYmd(c.DateTo)); }},
        {QStringLiteral("조회업체:"), QStringLiteral("lblBp"), QStringLiteral("(전체업체)"),
         [](const TReportConditions &c) {
             // The whole-range text appears only when neither end is picked.
             if (c.BpFrom.PKId <= 0 && c.BpTo.PKId <= 0)
                 return QStringLiteral("(전체업체)");
             return QStringLiteral("%1 부터  %2 까지").arg(c.BpFrom.ShortName, c.BpTo.ShortName);
         }},
        {QStringLiteral("거래구분:"), QStringLiteral("lblTrsType"), QStringLiteral("(모든 거래)"),
         [trsType](const TReportConditions &) { return TrsTypeLabel(*trsType); }}};
    // The indexes 0 to 2 follow the order of the three Labels above, so reordering Labels also
    // changes these lines.
    report.PrintLines = {{QStringLiteral("조회기간: "), 0},
                         {QStringLiteral("조회업체: "), 1},
                         {QStringLiteral("거래구분: "), 2}};
    report.PreviewLines = report.PrintLines;
    report.TrackField = QStringLiteral("pkid");
    return report;
}
