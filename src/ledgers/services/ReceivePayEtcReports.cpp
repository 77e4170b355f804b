/*
 * Builds the detail and summary reports of other receivables and payables from the postings of
 * receivepay2 whose acctype is 1 or 2. The statement functions build SQL from a shared party view
 * plus the period, account-range and party-range conditions. The Fill functions load that SQL and
 * copy each row through TRowWriter. Along the way they insert opening, per-account and grand-total
 * rows and keep running balances. The descriptor functions hand the fills, columns, switches and
 * labels to the report frame, sharing one TReceivePayEtcConditions through a shared_ptr, so the
 * dialog's latest choices are read whenever a fill or label runs.
 */
#include "ledgers/services/ReceivePayEtcReports.h"

#include "data/Dbacc.h"
#include "ledgers/services/InoutReports.h"
#include "services/Common.h"
#include "services/Options.h"

namespace {

// Switch keys read by both descriptors' Fill lambdas; a switch the context does not hold counts as
// on.
const QString AccTotalKey = QStringLiteral("ShowAccTotal");
const QString TotalKey = QStringLiteral("ShowTotal");

// Each posting with the current code and name of its party; a party that no longer exists has none.
const QString PostingView =
    QStringLiteral("(select r2.transactid, r2.transactdate, r2.accname, r2.reftype, r2.refid, "
                   "case r2.reftype when 1 then bp.alias when 2 then em.alias when 3 then cc.alias when 4 "
                   "then '' end as refalias, "
                   "case r2.reftype when 1 then bp.shortname when 2 then em.fullname when 3 then cc.name "
                   "when 4 then nt.notenumber end as refname, "
                   "r2.dr, r2.cr, r2.bal, r2.description, r2.acctype, r2.paymentid "
                   "from receivepay2 r2 left join busipart bp on r2.reftype=1 and bp.pkid=r2.refid "
                   "left join employee em on r2.reftype=2 and em.pkid=r2.refid "
                   "left join creditcard cc on r2.reftype=3 and cc.pkid=r2.refid "
                   "left join [note] nt on r2.reftype=4 and nt.pkid=r2.refid) a ");

// Returns only "and ..." clauses, so callers must place it after a where that already has a
// condition. Dates are compared as ymd text with both ends included. An empty account end, or a
// party end with RefId 0 or less, adds no clause.
QString ConditionSql(const TReportConditions &conditions, const TReceivePayEtcConditions &etc)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("and (a.transactdate >= :from: and a.transactdate <= :to:) "));
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    if (!etc.AccFrom.isEmpty()) {
        st.AddLine(QStringLiteral("and (a.accname >= :accfrom:) "));
        st.SetString(QStringLiteral(":accfrom:"), etc.AccFrom);
    }
    if (!etc.AccTo.isEmpty()) {
        st.AddLine(QStringLiteral("and (a.accname <= :accto:) "));
        st.SetString(QStringLiteral(":accto:"), etc.AccTo);
    }
    // Party bounds compare one text built from kind, code and name, so the range is a text range
    // that can span several party kinds.
    const QString key = QStringLiteral("(cast(a.RefType as text)||'|'||a.RefAlias||'|'||a.RefName)");
    if (etc.RefFrom.RefId > 0) {
        st.AddLine(QStringLiteral("and (%1 >= :reffrom:) ").arg(key));
        st.SetString(QStringLiteral(":reffrom:"), RefBound(etc.RefFrom));
    }
    if (etc.RefTo.RefId > 0) {
        st.AddLine(QStringLiteral("and (%1 <= :refto:) ").arg(key));
        st.SetString(QStringLiteral(":refto:"), RefBound(etc.RefTo));
    }
    return st.GetText();
}

// The row table both windows fill: the statement's fields, read whole first so a failing read leaves
// nothing half built.
class TRowWriter
{
public:
    // Takes the field names of in as the output's fields in the same order, which Copy depends on
    // when it copies by index.
    TRowWriter(TReportTable &out, const TReportTable &in)
        : m_out(out)
    {
        // Kinds by name, since an empty period decides nothing from the values.
        QList<TReportFieldKind> kinds;
        for (const QString &name : in.FieldNames()) {
            const QString lower = name.toLower();
            if (lower == QLatin1String("dr") || lower == QLatin1String("cr") || lower == QLatin1String("bal"))
                kinds << TReportFieldKind::Figure;
            else if (lower == QLatin1String("transactid") || lower == QLatin1String("reftype") ||
                     lower == QLatin1String("refid"))
                kinds << TReportFieldKind::Integer;
            else
                kinds << TReportFieldKind::Text;
        }
        m_out.SetFields(in.FieldNames(), kinds);
    }

    // Appends a copy of the given row of in, field by field by index, and returns the new row's
    // index so the caller can overwrite its bal.
    int Copy(const TReportTable &in, int row)
    {
        const int r = m_out.AppendRow();
        for (int f = 0; f < in.FieldCount(); ++f)
            m_out.SetValue(r, f, in.Value(row, f));
        return r;
    }

    // Appends a row with only the label, the moves (unless withMoves is false) and bal set.
    // TransactId and accname stay unset, which the descriptors' CellColor callbacks use to tell
    // these rows from postings.
    int Insert(const QString &labelField, const QString &label, Currency dr, Currency cr, Currency bal,
               bool withMoves = true)
    {
        const int r = m_out.AppendRow();
        m_out.SetValue(r, m_out.FieldIndex(labelField), label);
        if (withMoves) {
            m_out.SetFigure(r, m_out.FieldIndex(QStringLiteral("dr")), dr);
            m_out.SetFigure(r, m_out.FieldIndex(QStringLiteral("cr")), cr);
        }
        m_out.SetFigure(r, m_out.FieldIndex(QStringLiteral("bal")), bal);
        return r;
    }

    TReportTable &Out() { return m_out; }

private:
    TReportTable &m_out;
};

} // namespace

// Sums dr minus cr over every posting of the account dated before dateFrom, with no acctype
// filter. The party ends narrow it by kind and code only, since RefBound(..., false) is paired
// with a key that has no name. The account range of etc plays no part, and no result row gives
// zero.
Currency AccountOpeningBalance(const QString &accName, const QDate &dateFrom,
                               const TReceivePayEtcConditions &etc)
{
    // The card accounts carry their balance into the period like every other account, so that their
    // running balances agree with the card report.
    TSQLStatement st;
    st.AddLine(QStringLiteral("select %1 from receivepay2 where (transactdate < :from:) "
                              "and (accname = :acc:) ")
                   .arg(ReportFigureNetSumSql({QStringLiteral("dr")}, {QStringLiteral("cr")})));
    st.SetString(QStringLiteral(":from:"), DateToYmd(dateFrom));
    st.SetString(QStringLiteral(":acc:"), accName);
    const QString key = QStringLiteral("(cast(RefType as text)||'|'||RefAlias)");
    if (etc.RefFrom.RefId > 0) {
        st.AddLine(QStringLiteral("and (%1 >= :reffrom:) ").arg(key));
        st.SetString(QStringLiteral(":reffrom:"), RefBound(etc.RefFrom, false));
    }
    if (etc.RefTo.RefId > 0) {
        st.AddLine(QStringLiteral("and (%1 <= :refto:) ").arg(key));
        st.SetString(QStringLiteral(":refto:"), RefBound(etc.RefTo, false));
    }
    // In whole 1/10000; NULL when the account has no row before.
    const auto query = OpenDataSet(st.GetText());
    return NextRow(*query) ? FigureSumValue(query->value(0)) : Currency();
}

// bal is a 0.0 placeholder that FillReceivePayEtc overwrites. The name column comes from the inout
// account linked through the voucher, and a posting with transactid -1 shows "(초기이월)" as its
// remark. Ordering by kind before account means one account can appear in several separate runs,
// one per party kind.
QString ReceivePayEtcStatement(const TReportConditions &conditions, const TReceivePayEtcConditions &etc)
{
    return QStringLiteral("select a.transactdate, a.RefType, a.RefId, a.RefAlias, a.RefName, a.dr, a.cr, "
                          "0.0 as bal, a.transactid, a.accname, c.name, "
                          "iif(a.transactid=-1,'(초기이월)',d.remark) as remark from ((") +
           PostingView +
           QStringLiteral("left join inout b on a.transactid=b.transactid) "
                          "left join inoutaccount c on b.inoutaccountid=c.pkid) "
                          "left join transactlog d on a.transactid=d.pkid "
                          "where (a.acctype in (1,2)) ") +
           ConditionSql(conditions, etc) +
           QStringLiteral("order by a.reftype, a.accname, a.transactdate, a.transactid ");
}

// Groups the same filtered postings per account and party. bal is the group's own dr minus cr,
// which FillReceivePayEtcSummary replaces with a running figure. The second member lists the
// figure fields dr, cr and bal.
TReportSql ReceivePayEtcSummaryStatement(const TReportConditions &conditions,
                                         const TReceivePayEtcConditions &etc)
{
    const QString dr = ReportFigureSumSql(QStringLiteral("a.dr"));
    const QString cr = ReportFigureSumSql(QStringLiteral("a.cr"));
    return {QStringLiteral("select a.accname, a.RefType, a.RefId, a.RefName, %1 as dr, %2 as cr, "
                           "%1-%2 as bal from ")
                    .arg(dr, cr) +
                PostingView + QStringLiteral("where (a.acctype in (1,2)) ") + ConditionSql(conditions, etc) +
                QStringLiteral("group by a.accname, a.reftype, a.refid, a.refname order by a.accname, "
                               "a.reftype, a.refid "),
            {QStringLiteral("dr"), QStringLiteral("cr"), QStringLiteral("bal")}};
}

void FillReceivePayEtc(TReportTable &table, const TReportConditions &conditions,
                       const TReceivePayEtcConditions &etc, bool showAccTotal, bool showTotal)
{
    TReportTable rows;
    rows.Load({ReceivePayEtcStatement(conditions, etc)});
    TReportTable out;
    TRowWriter writer(out, rows);
    const int accField = rows.FieldIndex(QStringLiteral("accname"));
    const int drField = rows.FieldIndex(QStringLiteral("dr"));
    const int crField = rows.FieldIndex(QStringLiteral("cr"));
    // Taken from out, whose field order matches rows because TRowWriter copied the names.
    const int balField = out.FieldIndex(QStringLiteral("bal"));
    const QString label = QStringLiteral("RefName");

    QString previous;
    bool first = true;
    Currency accDr, accCr, base, totalDr, totalCr;
    // Writes the account's "(합계)" when shown and always clears the account sums, so the next run
    // starts from zero. Its bal is the period's net movement without the opening balance. For
    // example, base 1000 with dr 500 and cr 200 gives postings ending at 1300 but a subtotal bal
    // of 300.
    const auto accountRow = [&] {
        if (showAccTotal)
            writer.Insert(label, QStringLiteral("(합계)"), accDr, accCr, accDr - accCr);
        accDr = accCr = Currency();
    };
    for (int row = 0; row < rows.RowCount(); ++row) {
        const QString account = rows.Text(row, accField);
        if (!first && account != previous)
            accountRow();
        // Opens a run at the first row and on every change of account. The opening row has no dr
        // or cr, is dated DateFrom and carries the account name. Because rows come in party-kind
        // order, an account seen again under another kind gets a second opening row with the same
        // base.
        if (first || account != previous) {
            // Every run of an account starts from its balance before the period.
            base = AccountOpeningBalance(account, conditions.DateFrom, etc);
            const int r = writer.Insert(label, QStringLiteral("(전일이월)"), {}, {}, base, false);
            out.SetValue(r, out.FieldIndex(QStringLiteral("TransactDate")), DateToYmd(conditions.DateFrom));
            out.SetValue(r, out.FieldIndex(QStringLiteral("accname")), account);
        }
        first = false;
        previous = account;
        const Currency dr = rows.Figure(row, drField);
        const Currency cr = rows.Figure(row, crField);
        accDr += dr;
        accCr += cr;
        totalDr += dr;
        totalCr += cr;
        const int r = writer.Copy(rows, row);
        // Running balance after this posting: base 1000, then dr 500 gives 1500, then cr 200 gives
        // 1300.
        out.SetFigure(r, balField, base + accDr - accCr);
    }
    // Closes the last account's run. The grand total sums the moves of all accounts and, like the
    // subtotals, leaves the opening balances out of its bal.
    if (rows.RowCount() > 0) {
        accountRow();
        if (showTotal)
            writer.Insert(label, QStringLiteral("(누계)"), totalDr, totalCr, totalDr - totalCr);
    }
    // table is replaced only here; with no postings it receives the fields and no rows, not even
    // an opening row.
    table = std::move(out);
}

void FillReceivePayEtcSummary(TReportTable &table, const TReportConditions &conditions,
                              const TReceivePayEtcConditions &etc, bool showAccTotal, bool showTotal)
{
    TReportTable rows;
    rows.Load(ReceivePayEtcSummaryStatement(conditions, etc));
    TReportTable out;
    TRowWriter writer(out, rows);
    const int accField = rows.FieldIndex(QStringLiteral("accname"));
    const int drField = rows.FieldIndex(QStringLiteral("dr"));
    const int crField = rows.FieldIndex(QStringLiteral("cr"));
    const int balField = out.FieldIndex(QStringLiteral("bal"));
    const QString label = QStringLiteral("RefName");

    QString previous;
    bool first = true;
    // Unlike the detail, no opening balance is looked up, so every balance here counts only the
    // period's postings.
    Currency accDr, accCr, totalDr, totalCr;
    for (int row = 0; row < rows.RowCount(); ++row) {
        const QString account = rows.Text(row, accField);
        if (!first && account != previous) {
            if (showAccTotal)
                writer.Insert(label, QStringLiteral("(합계)"), accDr, accCr, accDr - accCr);
            // Each account's balance is its own, whether its total row is shown or not.
            accDr = accCr = Currency();
        }
        first = false;
        previous = account;
        accDr += rows.Figure(row, drField);
        accCr += rows.Figure(row, crField);
        totalDr += rows.Figure(row, drField);
        totalCr += rows.Figure(row, crField);
        const int r = writer.Copy(rows, row);
        // Running balance within the account: rows with dr 100, cr 0 and then dr 0, cr 40 get 100
        // and then 60.
        out.SetFigure(r, balField, accDr - accCr);
    }
    // The last account's "(합계)" is written after the loop because no change of account follows it.
    if (rows.RowCount() > 0) {
        if (showAccTotal)
            writer.Insert(label, QStringLiteral("(합계)"), accDr, accCr, accDr - accCr);
        if (showTotal)
            writer.Insert(label, QStringLiteral("(누계)"), totalDr, totalCr, totalDr - totalCr);
    }
    table = std::move(out);
}

// An empty end shows as a blank before its word; for example, only AccTo "B" gives " 부터  B 까지".
QString AccRangeLabel(const TReceivePayEtcConditions &etc)
{
    if (etc.AccFrom.isEmpty() && etc.AccTo.isEmpty())
        return QStringLiteral("(전체항목)");
    return QStringLiteral("%1 부터  %2 까지").arg(etc.AccFrom, etc.AccTo);
}

namespace {

// The lambdas capture the shared conditions, so each label is worked out from the values current
// when the frame asks, not when the descriptor was built.
QList<TReportLabel> Labels(const std::shared_ptr<TReceivePayEtcConditions> &etc)
{
    return {
        {QStringLiteral("조회기간:"), QStringLiteral("lblDate"), QString(),
         [](const TReportConditions &conditions) { return PeriodLabel(conditions); }},
        {QStringLiteral("입출금항목:"), QStringLiteral("lblAcc"), QString(),
         [etc](const TReportConditions &) { return AccRangeLabel(*etc); }},
        {QStringLiteral("관련항목:"), QStringLiteral("lblRef"), QString(),
         [etc](const TReportConditions &) { return InoutRefLabel(etc->RefFrom, etc->RefTo); }},
    };
}

QList<THeaderLine> HeaderLines()
{
    return {{QStringLiteral("조회기간: "), 0},
            {QStringLiteral("입출금항목: "), 1},
            {QStringLiteral("관련항목: "), 2}};
}

// The keys match those the Fill lambdas read, so these entries decide whether Fill inserts the
// "(합계)" and "(누계)" rows.
QList<TViewSwitch> Switches(const QString &accCaption)
{
    return {{accCaption, QStringLiteral("mnuShowAccTotal"), AccTotalKey, true, true},
            {QStringLiteral("누계표시"), QStringLiteral("mnuShowTotal"), TotalKey, true, true}};
}

// Inserted rows are drawn in the subtotal colours.
QColor InsertedColor(bool inserted)
{
    // Posting rows get the default QColor().
    return inserted ? SummaryFontColor : QColor();
}

} // namespace

TReportDescriptor ReceivePayEtcReport(const std::shared_ptr<TReceivePayEtcConditions> &etc)
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmReceivePayEtc");
    report.Title = QStringLiteral("기타채권채무명세서");
    report.FunctionCode = ReceivePayEtcCode;
    report.HelpContext = 13001;
    report.FormSerial = 1;
    report.Columns = {
        // Wide enough for "yyyy-mm-dd" in the grid and on the page.
        {QStringLiteral("TransactDate"), QStringLiteral("일자"), 80, true},
        {QStringLiteral("accname"), QStringLiteral("계정명"), 128, true},
        {QStringLiteral("name"), QStringLiteral("입출금항목명"), 128, true},
        {QStringLiteral("RefName"), QStringLiteral("관련항목명"), 128, true},
        {QStringLiteral("dr"), QStringLiteral("채권증가/채무감소"), 128, true},
        {QStringLiteral("cr"), QStringLiteral("채권감소/채무증가"), 128, true},
        {QStringLiteral("bal"), QStringLiteral("잔액"), 128, true},
        {QStringLiteral("remark"), QStringLiteral("메모"), 128, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
    };
    // Dereferences the shared conditions at fill time, so the dialog's last choice applies.
    report.Fill = [etc](TReportTable &table, const TReportContext &context) {
        FillReceivePayEtc(table, context.Conditions, *etc, context.Switches.value(AccTotalKey, true),
                          context.Switches.value(TotalKey, true));
    };
    report.WholeNumberFields = {QStringLiteral("dr"), QStringLiteral("cr"), QStringLiteral("bal")};
    report.Switches = Switches(QStringLiteral("계정별 집계표시"));
    // The print draws its subtotal rule under the "(누계)" row by this field.
    report.Subtotals.MarkerField = QStringLiteral("RefName");
    report.Labels = Labels(etc);
    report.PrintLines = HeaderLines();
    report.PreviewLines = HeaderLines();
    // The opening rows keep the normal colours.
    report.CellColor = [](const TReportTable &table, int row, int) {
        // Rows without a TransactId are the inserted ones. "(전일이월)" is excluded by its text, so
        // only "(합계)" and "(누계)" take the subtotal colour. Postings with transactid -1 have an id
        // and stay uncoloured.
        const int id = table.FieldIndex(QStringLiteral("TransactId"));
        return InsertedColor(table.IsNull(row, id) &&
                             table.Text(row, table.FieldIndex(QStringLiteral("RefName"))) !=
                                 QStringLiteral("(전일이월)"));
    };
    report.TrackField = QStringLiteral("TransactId");
    return report;
}

// Uses the same conditions and switches as the detail, but sets no FormSerial, TrackField or
// subtotal marker field.
TReportDescriptor ReceivePayEtcSummaryReport(const std::shared_ptr<TReceivePayEtcConditions> &etc)
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmReceivePayEtcSummary");
    report.Title = QStringLiteral("기타채권/채무집계표");
    report.FunctionCode = ReceivePayEtcSummaryCode;
    report.HelpContext = 13001;
    report.Columns = {
        {QStringLiteral("AccName"), QStringLiteral("계정명"), 72, true},
        {QStringLiteral("RefName"), QStringLiteral("관련항목명"), 72, true},
        // Wide enough for the whole title.
        {QStringLiteral("dr"), QStringLiteral("채권증가/채무감소"), 104, true},
        {QStringLiteral("cr"), QStringLiteral("채권감소/채무증가"), 104, true},
        {QStringLiteral("bal"), QStringLiteral("잔액"), 96, true},
    };
    report.Fill = [etc](TReportTable &table, const TReportContext &context) {
        FillReceivePayEtcSummary(table, context.Conditions, *etc, context.Switches.value(AccTotalKey, true),
                                 context.Switches.value(TotalKey, true));
    };
    report.WholeNumberFields = {QStringLiteral("dr"), QStringLiteral("cr"), QStringLiteral("bal")};
    report.Switches = Switches(QStringLiteral("계정별집계표시"));
    report.Labels = Labels(etc);
    report.PrintLines = HeaderLines();
    report.PreviewLines = HeaderLines();
    // The summary inserts only "(합계)" and "(누계)", both without accname, so a null accname alone
    // picks them out.
    report.CellColor = [](const TReportTable &table, int row, int) {
        return InsertedColor(table.IsNull(row, table.FieldIndex(QStringLiteral("accname"))));
    };
    return report;
}
