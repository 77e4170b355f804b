/*
 * Builds the card-sales report: for each credit card, what the card company still owes, starting
 * from the balance before the period. CardDetailStatement returns the 카드채권 postings in the period
 * and card range, plus one empty row for each card that has an earlier nonzero balance but no
 * postings in the period. FillCardDetail walks those rows in card order. On each change of card it
 * closes the previous card's sums and writes an opening row, then adds each posting with the
 * running balance. Sale, settlement and fee sums are kept per card and for the whole report.
 * CardDetailReport wires this into the window, with the card range shared through a shared_ptr.
 */
#include "ledgers/services/CardDetail.h"

#include "base/Currency.h"
#include "data/Dbacc.h"
#include "services/AmountCompare.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/ReportTable.h"

namespace {

// Uses the shared dmBLL when it exists, otherwise a temporary TdmBLL for this one call.
Currency CardReceivableBefore(int cardId, const QDate &date)
{
    if (dmBLL)
        return dmBLL->CardReceivableBefore(cardId, DateToYmd(date));
    return TdmBLL().CardReceivableBefore(cardId, DateToYmd(date));
}

// The same keys name the switches and are read back in the fill lambda, so they must stay
// identical in both places.
const QString ShowCardTotalKey = QStringLiteral("ShowCardTotal");
const QString ShowTotalKey = QStringLiteral("ShowTotal");

} // namespace

QString CardDetailStatement(const TReportConditions &conditions, const TCardRange &range)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral(
        "select a.transactdate as transactdate, b.pkid as cardid, b.alias as cardalias, b.name as cardname, "
        "a.dr as dr, a.cr as cr, 0 as bal, a.description as description, a.transactid as transactid, "
        "a.pkid as postingid "
        "from receivepay2 a left join creditcard b on a.refid = b.pkid where (a.accname = '카드채권') "
        "and (a.transactdate >= :from: and a.transactdate <= :to:) "));
    // The range clause is built once and added after each branch of the union, so both branches
    // are filtered by the same card range. An end whose PKId is not positive sets no bound.
    QString cards;
    if (range.From.PKId > 0)
        cards += QStringLiteral("and (b.alias >= :cardfrom:) ");
    if (range.To.PKId > 0)
        cards += QStringLiteral("and (b.alias <= :cardto:) ");
    st.AddLine(cards);
    // A card still owed something but without postings in the period comes as one row without a
    // posting, so that it gets its opening row.
    st.AddLine(
        QStringLiteral("union all select null, b.pkid, b.alias, b.name, null, null, 0, null, null, null "
                       "from creditcard b where not exists (select 1 from receivepay2 a where "
                       "a.accname = '카드채권' and a.refid = b.pkid and a.transactdate >= :from: and "
                       "a.transactdate <= :to:) and coalesce((select %1 from receivepay2 a where "
                       "a.accname = '카드채권' and a.refid = b.pkid and a.transactdate < :from:), 0) "
                       "<> 0 ")
            .arg(AmountSignSql(ReportFigureNetSumSql({QStringLiteral("a.dr")}, {QStringLiteral("a.cr")}))));
    st.AddLine(cards);
    st.AddLine(QStringLiteral("order by cardalias, transactdate, transactid, postingid "));
    st.SetString(QStringLiteral(":from:"), DateToYmd(conditions.DateFrom));
    st.SetString(QStringLiteral(":to:"), DateToYmd(conditions.DateTo));
    // Both range parameters are bound whether or not their clause was added.
    st.SetString(QStringLiteral(":cardfrom:"), range.From.Alias);
    st.SetString(QStringLiteral(":cardto:"), range.To.Alias);
    return st.GetText();
}

void FillCardDetail(TReportTable &table, const TReportConditions &conditions, const TCardRange &range,
                    bool cardTotals, bool runningTotals)
{
    TReportTable postings;
    postings.Load({CardDetailStatement(conditions, range)});

    using K = TReportFieldKind;
    table.SetFields(
        {QStringLiteral("transactdate"), QStringLiteral("cardid"), QStringLiteral("cardalias"),
         QStringLiteral("cardname"), QStringLiteral("dr"), QStringLiteral("cr"), QStringLiteral("bal"),
         QStringLiteral("description"), QStringLiteral("transactid")},
        {K::Text, K::Integer, K::Text, K::Text, K::Figure, K::Figure, K::Figure, K::Text, K::Integer});
    // These indices address both the output table and the postings table. The query's column order
    // (date, card, alias, name, dr, cr, bal, description, transactid) must stay the same as the
    // table's.
    enum { Date, Card, Alias, Name, Dr, Cr, Bal, Description, Id };

    // Sales, settlements and fees: of the card, then of the whole report.
    Currency cardSums[3];
    Currency grandSums[3];
    // Writes three rows: the sales sum in dr, and the settlement and fee sums both in cr, each
    // labelled in the description.
    const auto sumRows = [&table](const Currency sums[3], const QStringList &labels) {
        const int fields[3] = {Dr, Cr, Cr};
        for (int i = 0; i < 3; ++i) {
            const int row = table.AppendRow();
            table.SetFigure(row, fields[i], sums[i]);
            table.SetValue(row, Description, labels.at(i));
        }
    };
    // The sums are cleared even when card totals are hidden, so the next card never starts with
    // this card's amounts.
    const auto closeCard = [&] {
        if (cardTotals)
            sumRows(cardSums, {QStringLiteral("(매출/수금 합계)"), QStringLiteral("(결제액 합계)"),
                               QStringLiteral("(수수료 합계)")});
        cardSums[0] = cardSums[1] = cardSums[2] = Currency();
    };

    // The balance is kept exact to four decimals.
    Currency balance;
    // -1 marks that no card has been seen yet, so the first row always opens a card without
    // closing one.
    qint64 previousCard = -1;
    for (int r = 0; r < postings.RowCount(); ++r) {
        const qint64 card = postings.Integer(r, Card);
        if (previousCard == -1 || card != previousCard) {
            if (previousCard != -1)
                closeCard();
            const int opening = table.AppendRow();
            // The opening row has voucher id -1, the start date and the balance owed before the
            // period. That balance is the starting point for this card's running balance.
            balance = CardReceivableBefore(int(card), conditions.DateFrom);
            table.SetValue(opening, Id, -1);
            table.SetValue(opening, Date, DateToYmd(conditions.DateFrom));
            table.SetValue(opening, Card, card);
            table.SetValue(opening, Alias, postings.Value(r, Alias));
            table.SetValue(opening, Name, postings.Value(r, Name));
            table.SetFigure(opening, Bal, balance);
            table.SetValue(opening, Description, QStringLiteral("(전일이월)"));
        }
        previousCard = card;
        // The union's row for a card without postings contributes only its opening row.
        if (postings.IsNull(r, Id))
            continue; // a carried balance alone
        const int row = table.AppendRow();
        for (int field : {Date, Card, Alias, Name, Dr, Cr, Description, Id})
            table.SetValue(row, field, postings.Value(r, field));
        const Currency dr = postings.Figure(r, Dr), cr = postings.Figure(r, Cr);
        // For example, an opening balance of 1000, then dr 300 gives 1300, then cr 1000 gives 300.
        balance = balance + dr - cr;
        table.SetFigure(row, Bal, balance);

        cardSums[0] += dr;
        grandSums[0] += dr;
        // Every dr goes to the sales sum. A positive cr goes to the fee sum when the same row also
        // has a positive dr, otherwise to the settlement sum. A cr of zero or below is not summed.
        if (cr > Currency()) {
            // A sale's own posting carries its fee beside the charge; a credit alone is a settlement.
            const int slot = dr > Currency() ? 2 : 1;
            cardSums[slot] += cr;
            grandSums[slot] += cr;
        }
    }
    // With no postings and no carried balances nothing is written, not even the grand sums.
    if (table.RowCount() == 0)
        return;
    closeCard();
    if (runningTotals)
        sumRows(grandSums, {QStringLiteral("(매출/수금 누계)"), QStringLiteral("(결제액 누계)"),
                            QStringLiteral("(수수료 누계)")});
}

QString CardRangeLabel(const TCardRange &range)
{
    if (range.From.PKId <= 0 && range.To.PKId <= 0)
        return QStringLiteral("(전체카드)");
    return QStringLiteral("(%1)%2  부터  (%3)%4  까지")
        .arg(range.From.Alias, range.From.Name, range.To.Alias, range.To.Name);
}

TReportDescriptor CardDetailReport(const std::shared_ptr<TCardRange> &range)
{
    TReportDescriptor report;
    report.FormClass = QStringLiteral("TfrmCardDetail");
    report.Title = QStringLiteral("매출카드현황");
    report.FunctionCode = CardDetailCode;
    report.HelpContext = 13001;
    report.DefaultWidth = 720;
    report.Columns = {
        {QStringLiteral("CardName"), QStringLiteral("카드명"), 64, true},
        {QStringLiteral("TransactDate"), QStringLiteral("일자"), 80, true},
        {QStringLiteral("dr"), QStringLiteral("매출/수금액"), 128, true},
        {QStringLiteral("cr"), QStringLiteral("카드사 결제액/수수료"), 128, true},
        {QStringLiteral("bal"), QStringLiteral("카드사 미결제잔액"), 128, true},
        {QStringLiteral("Description"), QStringLiteral("적요"), 128, true},
        {QStringLiteral("TransactId"), QStringLiteral("전표번호"), 64, false},
    };
    // The lambda keeps the shared range alive and reads it at every fill, so a range changed in
    // the dialog applies on the next build.
    report.Fill = [range](TReportTable &table, const TReportContext &context) {
        // Both switches default to on, both here and in their definitions below.
        FillCardDetail(table, context.Conditions, *range, context.Switches.value(ShowCardTotalKey, true),
                       context.Switches.value(ShowTotalKey, true));
    };
    report.WholeNumberFields = {QStringLiteral("dr"), QStringLiteral("cr"), QStringLiteral("bal")};
    // The sum rows are rows of the table (three per card, each with its own sum), so the switches build
    // again rather than lay out frame subtotals.
    report.Switches = {
        {QStringLiteral("카드별 합계 표시"), QStringLiteral("mnuShowCardTotal"), ShowCardTotalKey, true,
         true},
        {QStringLiteral("누계표시"), QStringLiteral("mnuShowTotal"), ShowTotalKey, true, true}};
    // The print marks the rows by their description.
    report.Subtotals.MarkerField = QStringLiteral("Description");
    // Sum rows have no voucher id and are drawn in the summary color. Opening rows carry -1 and
    // keep the default color.
    report.CellColor = [](const TReportTable &table, int row, int) {
        return table.IsNull(row, table.FieldIndex(QStringLiteral("transactid"))) ? SummaryFontColor
                                                                                 : QColor();
    };
    report.Labels = {
        {QStringLiteral("조회기간:"), QStringLiteral("lblDate"), QStringLiteral("(전체기간)"), &PeriodLabel},
        {QStringLiteral("신용카드:"), QStringLiteral("lblCard"), QStringLiteral("(전체카드)"),
         [range](const TReportConditions &) { return CardRangeLabel(*range); }}};
    report.PrintLines = {{QStringLiteral("조회기간: "), 0}, {QStringLiteral("신용카드: "), 1}};
    report.PreviewLines = report.PrintLines;
    report.TrackField = QStringLiteral("TransactId");
    return report;
}
