/*
 * Builds the SQL and report descriptors for four promissory-note reports: the note register and
 * the due list for received or issued notes, and the notes by partner for receivables or payables.
 * Each descriptor's Statement callback calls one of the statement builders with the frame's
 * current conditions, so the query is rebuilt from the dates and partner range each time it runs.
 * The register and the due list read the note kind through a shared bool that their callbacks and
 * kind labels all dereference, so changing it changes the next query and label without a new
 * descriptor. The due list's status column comes back blank from SQL and is filled afterwards by
 * SetNoteStatuses through FixUpRows. All four reports end in the same running-total row over
 * Amount.
 */
#include "ledgers/services/NoteReports.h"

#include "data/Dbacc.h"
#include "services/Common.h"

namespace {

// Any non-zero selfpublished counts as issued and only zero as received, so the two clauses split
// every note with a non-null flag; a null flag matches neither clause.
QString SelfPublishedSql(bool selfPublished)
{
    return selfPublished ? QStringLiteral("and a.selfpublished<>0 ")
                         : QStringLiteral("and a.selfpublished=0 ");
}

// Only the note lines that brought a note in or sent it out; a note without any line stays.
const QString NoteLineTypes = QStringLiteral("(b.transacttype is null or b.transacttype in (221, 222)) ");

// Returns three labels in the order date, note kind, partner; the PrintLines of both note reports
// refer to them as 0 and 1, so the date and kind labels must stay first. The kind label's default
// text is the received-note word, but its callback dereferences the shared bool each time, so it
// follows the current kind.
QList<TReportLabel> NoteLabels(const QString &dateCaption, const std::shared_ptr<bool> &selfPublished)
{
    return {{dateCaption, QStringLiteral("lblDate"), QStringLiteral("(전체기간)"), &PeriodLabel},
            {QStringLiteral("어음종류:"), QStringLiteral("lblNote"), NoteKindLabel(false),
             [selfPublished](const TReportConditions &) { return NoteKindLabel(*selfPublished); }},
            {QStringLiteral("거래처:"), QStringLiteral("lblBp"), QStringLiteral("(전체업체)"),
             [](const TReportConditions &c) { return PartnerLabel(c, QStringLiteral("(전체업체)")); }}};
}

// One "(누계)" row under the rows, summing the face values, coloured as a subtotal.
void SetNoteTotals(TReportDescriptor &report)
{
    report.Subtotals.SummedFields = {QStringLiteral("Amount")};
    // The running-total caption goes into the NoteNumber column, which every note report here
    // lists.
    report.Subtotals.MarkerField = QStringLiteral("NoteNumber");
    // Only the running-total level is set, so these reports have no day or month subtotal rows.
    report.Subtotals.Levels = {RunningTotalLevel()};
}

} // namespace

QString NoteKindLabel(bool selfPublished)
{
    return selfPublished ? QStringLiteral("지급어음") : QStringLiteral("받을어음");
}

// Builds the register query: one row per note line of type 221 or 222 in the period, with the
// partner the note came from (c) and the one it went to (d), ordered by voucher date and id. Each
// end of the partner range is applied only when its partner id is positive.
QString NoteDetailStatement(const TReportConditions &conditions, bool selfPublished)
{
    TSQLStatement st;
    // The left joins keep the note when either partner id has no busipart match. The statement
    // ends on an open where, so NoteLineTypes must be the next line added.
    st.AddLine(QStringLiteral(
        "select b.transactdate as transactdate, b.transactid as transactid, a.pkid as noteid, "
        "a.notenumber as notenumber, a.amount as amount, a.paydate as paydate, c.shortname as receivefrom, "
        "d.shortname as transferto from [note] a left join payment b on b.refid = a.pkid "
        "left join busipart c on c.pkid = a.receivefromid left join busipart d on d.pkid = a.transfertoid "
        "where "));
    st.AddLine(NoteLineTypes);
    // Both ends are inclusive and are compared with the DateToYmd text bound below.
    st.AddLine(QStringLiteral("and (b.transactdate >= :from: and b.transactdate <= :to:) "));
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    st.AddLine(SelfPublishedSql(selfPublished));
    // A note takes part when the partner it came from or the one it went to lies in the range; the ends
    // are tested on the same partner, so two partners outside a one-partner range do not bring it in.
    const bool from = conditions.BpFrom.PKId > 0, to = conditions.BpTo.PKId > 0;
    if (from || to) {
        st.AddLine(QStringLiteral("and ("));
        // Emits one bracketed group per alias, and the alias's first letter names that group's
        // placeholders. With both ends set the text reads ( (c.alias is not null and c.alias >=
        // :cfrom: and c.alias <= :cto:) or (d.alias is not null and d.alias >= :dfrom: and d.alias
        // <= :dto:) ).
        for (const QString &alias : {QStringLiteral("c.alias"), QStringLiteral("d.alias")}) {
            const QString tag = alias.left(1);
            // Only the second group is preceded by or, so the outer bracket never opens with an
            // operator.
            if (tag == QLatin1String("d"))
                st.AddLine(QStringLiteral("or "));
            // The null test drops a side whose partner did not join, so a note with no transfer
            // partner is judged by its source partner alone.
            st.AddLine(QStringLiteral("(%1 is not null ").arg(alias));
            if (from) {
                st.AddLine(QStringLiteral("and %1 >= :%2from: ").arg(alias, tag));
                st.SetString(QStringLiteral(":%1from:").arg(tag), conditions.BpFrom.Alias);
            }
            if (to) {
                st.AddLine(QStringLiteral("and %1 <= :%2to: ").arg(alias, tag));
                st.SetString(QStringLiteral(":%1to:").arg(tag), conditions.BpTo.Alias);
            }
            st.AddLine(QStringLiteral(") "));
        }
        st.AddLine(QStringLiteral(") "));
    }
    st.AddLine(QStringLiteral("order by b.transactdate, b.transactid "));
    return st.GetText();
}

// Builds the due-list query: notes whose pay date lies in the period, joined to the partner of
// their note line rather than to the note's own partner ids, and ordered by pay date. Each end of
// the partner range is a plain alias comparison, added only when its partner id is positive.
QString NoteDueStatement(const TReportConditions &conditions, bool selfPublished)
{
    TSQLStatement st;
    // The status column is a literal of six spaces, so the loaded table has a text column for
    // SetNoteStatuses to overwrite.
    st.AddLine(QStringLiteral(
        "select a.paydate as paydate, a.pkid as noteid, a.notenumber as notenumber, a.amount as amount, "
        "c.shortname as busipartname, b.transactdate as transactdate, a.publisher as publisher, "
        "a.payer as payer, a.owned as owned, a.selfpublished as selfpublished, a.expired as expired, "
        "a.cleared as cleared, a.dishonored as dishonored, a.discounted as discounted, "
        "'      ' as status from [note] a left join payment b on b.refid = a.pkid "
        "left join busipart c on c.pkid = b.busipartid where "));
    st.AddLine(NoteLineTypes);
    // Unlike the register, the period here filters the note's due date, not the voucher date.
    st.AddLine(QStringLiteral("and (a.paydate >= :from: and a.paydate <= :to:) "));
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    st.AddLine(SelfPublishedSql(selfPublished));
    if (conditions.BpFrom.PKId > 0) {
        st.AddLine(QStringLiteral("and (c.alias >= :bpfrom:) "));
        st.SetString(QStringLiteral(":bpfrom:"), conditions.BpFrom.Alias);
    }
    if (conditions.BpTo.PKId > 0) {
        st.AddLine(QStringLiteral("and (c.alias <= :bpto:) "));
        st.SetString(QStringLiteral(":bpto:"), conditions.BpTo.Alias);
    }
    st.AddLine(QStringLiteral("order by a.paydate "));
    return st.GetText();
}

// Lists the payment lines of one type (222 when payable, else 221) dated in the period, each with
// the partner and the note it refers to. Rows are ordered by partner alias and then by due date,
// so each partner's notes come together.
QString NotesByPartnerStatement(const TReportConditions &conditions, bool payable)
{
    TSQLStatement st;
    // The two select lists differ: payable rows carry transactdate and payer, while receivable
    // rows name the same date receivedate and add the publisher and transfer fields. The columns
    // in NotesByPartnerReport follow these aliases.
    if (payable)
        st.AddLine(QStringLiteral(
            "select a.busipartid as busipartid, b.alias as busipartalias, b.shortname as busipartname, "
            "a.refid as noteid, c.paydate as paydate, c.notenumber as notenumber, c.amount as amount, "
            "a.transactdate as transactdate, c.payer as payer "));
    else
        st.AddLine(QStringLiteral(
            "select a.busipartid as busipartid, b.alias as busipartalias, b.shortname as busipartname, "
            "a.refid as noteid, c.paydate as paydate, c.notenumber as notenumber, c.amount as amount, "
            "a.transactdate as receivedate, c.publisher as publisher, c.transferdate as transferdate, "
            "c.transferto as transferto "));
    // Because the query starts from payment and left joins note, a line whose refid has no note
    // still appears, with empty note columns.
    st.AddLine(QStringLiteral("from payment a left join busipart b on b.pkid = a.busipartid "
                              "left join [note] c on c.pkid = a.refid "));
    st.AddLine(payable ? QStringLiteral("where (a.transacttype=222) ")
                       : QStringLiteral("where (a.transacttype=221) "));
    st.AddLine(QStringLiteral("and (a.transactdate >= :from: and a.transactdate <= :to:) "));
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    if (conditions.BpFrom.PKId > 0) {
        st.AddLine(QStringLiteral("and (b.alias >= :bpfrom:) "));
        st.SetString(QStringLiteral(":bpfrom:"), conditions.BpFrom.Alias);
    }
    if (conditions.BpTo.PKId > 0) {
        st.AddLine(QStringLiteral("and (b.alias <= :bpto:) "));
        st.SetString(QStringLiteral(":bpto:"), conditions.BpTo.Alias);
    }
    st.AddLine(QStringLiteral("order by b.alias, c.paydate "));
    return st.GetText();
}

// Tests the flags in a fixed order and returns at the first that applies. A note that is not
// expired is open whatever else is set. An expired note is checked for cleared, then dishonored,
// then discounted. Otherwise issued or still-owned notes stay open and the rest get the transfer
// word. Example: expired with dishonored and discounted both set returns the dishonored word,
// because dishonored is tested first.
QString NoteStatus(bool expired, bool cleared, bool dishonored, bool discounted, bool selfPublished,
                   bool owned)
{
    if (!expired)
        return QStringLiteral("미결");
    if (cleared)
        return QStringLiteral("상환");
    if (dishonored)
        return QStringLiteral("부도");
    if (discounted)
        return QStringLiteral("할인");
    // Expired and none of those: still ours to collect or pay, else endorsed onward.
    return selfPublished || owned ? QStringLiteral("미결") : QStringLiteral("양도");
}

// Overwrites the status column of every loaded due-list row from that row's flags. The columns are
// found by their lowercase SQL aliases, once, before the loop.
void SetNoteStatuses(TReportTable &table)
{
    const auto field = [&table](const char *name) { return table.FieldIndex(QLatin1String(name)); };
    const int expired = field("expired"), cleared = field("cleared"), dishonored = field("dishonored"),
              discounted = field("discounted"), selfPublished = field("selfpublished"),
              owned = field("owned"), status = field("status");
    // Any non-zero integer counts as set, matching the selfpublished<>0 test in the SQL.
    const auto flag = [&table](int row, int f) { return table.Integer(row, f) != 0; };
    for (int r = 0; r < table.RowCount(); ++r)
        table.SetValue(r, status,
                       NoteStatus(flag(r, expired), flag(r, cleared), flag(r, dishonored),
                                  flag(r, discounted), flag(r, selfPublished), flag(r, owned)));
}

// Describes the register for the kind held in the shared bool. The bool is read when the statement
// and the kind label are built, not when this descriptor is.
TReportDescriptor NoteDetailReport(const std::shared_ptr<bool> &selfPublished)
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmNoteDetail");
    report.Title = QStringLiteral("제어음발생기입장");
    report.FunctionCode = NoteDetailReportCode;
    report.HelpContext = 24001;
    report.DefaultWidth = 720;
    // The voucher-number column is the only one marked false, yet TrackField still names it.
    report.Columns = {
        {QStringLiteral("TransactDate"), QStringLiteral("발생일자"), 80, true},
        {QStringLiteral("NoteNumber"), QStringLiteral("어음번호"), 96, true},
        {QStringLiteral("Amount"), QStringLiteral("액면가"), 96, true},
        {QStringLiteral("PayDate"), QStringLiteral("만기일"), 80, true},
        {QStringLiteral("ReceiveFrom"), QStringLiteral("수취한 곳"), 128, true},
        {QStringLiteral("TransferTo"), QStringLiteral("지급한 곳"), 128, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
    };
    report.Statement = [selfPublished](const TReportContext &context) -> TReportSql {
        return {NoteDetailStatement(context.Conditions, *selfPublished)};
    };
    // The whole-number fields are given by their lowercase SQL aliases: the ids and the face
    // value.
    report.WholeNumberFields = {QStringLiteral("transactid"), QStringLiteral("noteid"),
                                QStringLiteral("amount")};
    SetNoteTotals(report);
    report.Labels = NoteLabels(QStringLiteral("발생기간:"), selfPublished);
    // Each print line pairs a caption with an index into NoteLabels: 0 is the date label and 1 the
    // kind label, so the partner label is not printed.
    report.PrintLines = {{QStringLiteral("발생기간: "), 0}, {QStringLiteral("어음종류: "), 1}};
    report.PreviewLines = report.PrintLines;
    report.TrackField = QStringLiteral("TransactId");
    return report;
}

// Same shape as the register, but its statement filters by due date. Its rows pass through
// SetNoteStatuses before display, which fills the status column the statement leaves blank.
TReportDescriptor NoteDueReport(const std::shared_ptr<bool> &selfPublished)
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmNoteDue");
    report.Title = QStringLiteral("제어음기일도래장");
    report.FunctionCode = NoteDueReportCode;
    report.HelpContext = 24002;
    report.FormSerial = 2;
    report.DefaultWidth = 800;
    report.Columns = {
        {QStringLiteral("PayDate"), QStringLiteral("만기일"), 80, true},
        {QStringLiteral("NoteNumber"), QStringLiteral("어음번호"), 96, true},
        {QStringLiteral("Amount"), QStringLiteral("액면가"), 96, true},
        {QStringLiteral("BusiPartName"), QStringLiteral("수취/지급처"), 128, true},
        {QStringLiteral("TransactDate"), QStringLiteral("발생일자"), 80, true},
        {QStringLiteral("Publisher"), QStringLiteral("발행인(지)"), 128, true},
        {QStringLiteral("Payer"), QStringLiteral("지급인(지)"), 128, true},
        {QStringLiteral("status"), QStringLiteral("상태"), 48, true},
    };
    report.Statement = [selfPublished](const TReportContext &context) -> TReportSql {
        return {NoteDueStatement(context.Conditions, *selfPublished)};
    };
    report.FixUpRows = &SetNoteStatuses;
    report.WholeNumberFields = {QStringLiteral("noteid"), QStringLiteral("amount")};
    SetNoteTotals(report);
    report.Labels = NoteLabels(QStringLiteral("만기일자:"), selfPublished);
    report.PrintLines = {{QStringLiteral("만기일자: "), 0}, {QStringLiteral("어음종류: "), 1}};
    report.PreviewLines = report.PrintLines;
    return report;
}

// The side is a plain bool captured by value, so unlike the two reports above, the kind is fixed
// when the descriptor is built.
TReportDescriptor NotesByPartnerReport(bool payable)
{
    TReportDescriptor report;
    report.FormClass = payable ? QStringLiteral("TfrmNotePayable") : QStringLiteral("TfrmNoteReceivable");
    report.Title = payable ? QStringLiteral("업체별지급어음명세") : QStringLiteral("업체별받을어음명세");
    report.FunctionCode = payable ? NotePayableReportCode : NoteReceivableReportCode;
    report.HelpContext = payable ? 24004 : 24003;
    report.DefaultWidth = 800;
    report.Columns = {
        {QStringLiteral("BusiPartName"), QStringLiteral("업체명"), 128, true},
        {QStringLiteral("PayDate"), QStringLiteral("만기일"), 80, true},
        {QStringLiteral("NoteNumber"), QStringLiteral("어음번호"), 96, true},
        {QStringLiteral("Amount"), QStringLiteral("액면가"), 64, true},
    };
    // The extra columns follow the statement's aliases for the chosen side: payable adds the
    // voucher date and payer, while receivable adds the receive date, publisher, transfer date and
    // transfer partner.
    if (payable)
        report.Columns << TReportColumn{QStringLiteral("transactdate"), QStringLiteral("발생일"), 80, true}
                       << TReportColumn{QStringLiteral("Payer"), QStringLiteral("지급인(지)"), 128, true};
    else
        report.Columns << TReportColumn{QStringLiteral("ReceiveDate"), QStringLiteral("수취일"), 80, true}
                       << TReportColumn{QStringLiteral("Publisher"), QStringLiteral("발행인(지)"), 128, true}
                       << TReportColumn{QStringLiteral("TransferDate"), QStringLiteral("배서양도일"), 80,
                                        true}
                       << TReportColumn{QStringLiteral("TransferTo"), QStringLiteral("배서양도처"), 128,
                                        true};
    report.Statement = [payable](const TReportContext &context) -> TReportSql {
        return {NotesByPartnerStatement(context.Conditions, payable)};
    };
    report.WholeNumberFields = {QStringLiteral("busipartid"), QStringLiteral("noteid"),
                                QStringLiteral("amount")};
    SetNoteTotals(report);
    report.Labels = {
        {QStringLiteral("발생기간:"), QStringLiteral("lblDate"), QStringLiteral("(전체기간)"), &PeriodLabel},
        {QStringLiteral("검색업체:"), QStringLiteral("lblBusiPart"), QStringLiteral("(전체업체)"),
         [](const TReportConditions &c) { return PartnerLabel(c, QStringLiteral("(전체업체)")); }}};
    report.PrintLines = {{QStringLiteral("발생기간: "), 0}, {QStringLiteral("검색업체: "), 1}};
    report.PreviewLines = report.PrintLines;
    return report;
}
