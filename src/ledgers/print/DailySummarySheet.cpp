/*
 * Draws the two daily summary sheets through a TDocumentCanvas. TSheet wraps the canvas with
 * framed boxes, inset text and the blocks both sheets share, each placed by a page-unit y and by X
 * fractions of the printable width. The brief sheet puts every block at a fixed y on its single
 * page and starts that page itself. The detailed sheet moves a TFlow cursor over the same TSheet:
 * each title, band and row first asks for room, and a new numbered page begins when the element
 * would pass BottomLimit.
 */
#include "ledgers/print/DailySummarySheet.h"

#include "ledgers/services/OverallSummary.h"
#include "services/Options.h"

#include <QLocale>

#include <cmath>

using namespace DailySummarySheet;

// Maps 0..1 onto 1000..20000, keeping the 10 mm margins clear: X(0.5) = lround(19000 × 0.5) + 1000
// = 10500, and X(0.33) = 6270 + 1000 = 7270.
int DailySummarySheet::X(double fraction)
{
    return int(std::lround((PageWidth - 2000) * fraction)) + 1000;
}

namespace {

// Fill of the caption, column-head and total rows.
const QColor Grey(224, 224, 224);
// Width of frames and rules in page units, 0.1 mm.
constexpr int PenWidth = 10;

// A cell of a list row: its edges as fractions, its text and whether it is a number.
struct TCell
{
    // From and To are fractions passed to X, not page units; Right makes Cells draw the text with
    // Right() instead of Left().
    double From;
    double To;
    QString Text;
    bool Right = false;
};

// The drawing elements of the sheets on one canvas.
class TSheet
{
public:
    // Every element is drawn through C, so a font set by Reset or Font applies to all later text
    // until it is changed again.
    TSheet(TPreviewPages &pages, TDocumentLog *log)
        : C(pages, log)
    {}

    TDocumentCanvas C;

    // Goes back to a default-constructed font; NewPage calls this on each page it starts.
    void Reset() { C.SetFont(TDocumentFont{}); }
    void Font(int height, bool bold)
    {
        C.SetFontHeight(height);
        C.SetBold(bold);
    }
    // The fill is laid before the frame so it cannot cover the 10-wide edge. The default invalid
    // colour leaves the box unfilled.
    void Box(int x1, int y1, int x2, int y2, const QColor &fill = QColor())
    {
        if (fill.isValid())
            C.Band(PageBox(x1, y1, x2, y2), fill);
        C.Frame(PageBox(x1, y1, x2, y2), PenWidth);
    }
    void Line(int x1, int y1, int x2, int y2) { C.Line(x1, y1, x2, y2, PenWidth); }
    // The text is trimmed and starts 1 mm (100) inside the left edge.
    void Left(int x1, int y1, int x2, int y2, const QString &text)
    {
        C.Text(PageBox(x1 + 100, y1, x2, y2), text.trimmed(), Fitted(tfLeft));
    }
    // Blank figures draw nothing. Other figures are trimmed, get one trailing space and end 1 mm
    // inside the right edge.
    void Right(int x1, int y1, int x2, int y2, const QString &text)
    {
        const QString shown = text.trimmed();
        if (!shown.isEmpty())
            C.Text(PageBox(x1, y1, x2 - 100, y2), shown + QLatin1Char(' '), tfFigure);
    }
    void Centre(int x1, int y1, int x2, int y2, const QString &text)
    {
        C.Text(PageBox(x1, y1, x2, y2), text.trimmed(), tfCentre);
    }
    // Unlike the single-line helpers, the text is not trimmed and is also inset 1 mm from the top,
    // so a memo can run over several lines.
    void Memo(int x1, int y1, int x2, int y2, const QString &text)
    {
        C.Text(PageBox(x1 + 100, y1 + 100, x2, y2), text, tfLines);
    }
    // A 2 mm black square, 100 below y, marks the title. The text starts 250 from the margin, past
    // the square, in a box height tall.
    void Title(int y, int height, const QString &text)
    {
        C.Band(PageBox(X(0), y + 100, X(0) + 200, y + 300), Qt::black);
        Left(X(0) + 250, y, X(1), y + height, text);
    }
    // Each cell gets its own framed box, one RowHeight tall at y, so neighbouring cells share
    // their edge lines.
    void Cells(int y, const QList<TCell> &cells)
    {
        for (const TCell &cell : cells) {
            Box(X(cell.From), y, X(cell.To), y + RowHeight);
            if (cell.Right)
                Right(X(cell.From), y, X(cell.To), y + RowHeight, cell.Text);
            else
                Left(X(cell.From), y, X(cell.To), y + RowHeight, cell.Text);
        }
    }

    // Heading, date and approval boxes of the first page.
    void Heading(const QString &title, const QDate &day)
    {
        // The title goes in the band 2000–2800 and the date below it in 2800–3600, written in
        // Korean with the weekday name.
        Font(776, true);
        Centre(X(0), 2000, X(1), 2800, title);
        Font(318, true);
        Centre(X(0), 2800, X(1), 3600,
               QLocale(QLocale::Korean, QLocale::SouthKorea)
                   .toString(day, QStringLiteral("yyyy년 MM월 dd일 dddd")));
        Font(318, false);
        const QString approvals[5] = {Approval1, Approval2, Approval3, Approval4, Approval5};
        for (int j = 1; j <= 5; ++j) {
            // Five 1140-wide boxes end at the right margin: j = 1 gives 14300..15440 and j = 5
            // gives 18860..20000. The upper 420 holds the approver title, and the box below it
            // down to 3300 is left empty.
            const int x1 = 20000 - 1140 * (6 - j), x2 = 20000 - 1140 * (5 - j);
            Box(x1, 2000, x2, 2420);
            Centre(x1, 2000, x2, 2420, approvals[j - 1]);
            Box(x1, 2420, x2, 3300);
        }
    }

    // titleHeight only sets the height of the title text box: 400 on the brief sheet, 450 on the
    // detailed one. The five-row table starts at 4900, so its bottom is 7000.
    void Assets(const TDailyAssets &a, int titleHeight)
    {
        Title(4450, titleHeight, QStringLiteral("자산현황"));
        const int top = 4900;
        for (int r = 0; r < 5; ++r)
            Box(X(0), top + r * RowHeight, X(1), top + (r + 1) * RowHeight, r == 0 ? Grey : QColor());
        const int bottom = top + 5 * RowHeight;
        // The 0.25 and 0.75 rules start below the grey caption row, which is split only at 0.5
        // between its two captions.
        Line(X(0.25), top + RowHeight, X(0.25), bottom);
        Line(X(0.75), top + RowHeight, X(0.75), bottom);
        Line(X(0.5), top, X(0.5), bottom);
        Centre(X(0), top, X(0.5), top + RowHeight, QStringLiteral("현금/예금"));
        Centre(X(0.5), top, X(1), top + RowHeight, QStringLiteral("채권/채무"));
        // The empty cells in the left half of the last two rows draw nothing, because Right skips
        // blank text.
        const QString rows[4][4] = {
            {QStringLiteral("현금"), FormatWhole(a.Cash), QStringLiteral("미수금"),
             FormatWhole(a.Receivables)},
            {QStringLiteral("예금"), FormatWhole(a.Deposits), QStringLiteral("미지급금"),
             FormatWhole(a.Payables)},
            {QString(), QString(), QStringLiteral("기타채권"), FormatWhole(a.OtherReceivables)},
            {QString(), QString(), QStringLiteral("기타채무"), FormatWhole(a.OtherPayables)},
        };
        for (int r = 0; r < 4; ++r) {
            const int y1 = top + (r + 1) * RowHeight, y2 = y1 + RowHeight;
            Left(X(0), y1, X(0.25), y2, rows[r][0]);
            Right(X(0.25), y1, X(0.5), y2, rows[r][1]);
            Left(X(0.5), y1, X(0.75), y2, rows[r][2]);
            Right(X(0.75), y1, X(1), y2, rows[r][3]);
        }
    }

    // The method ends in the regular 318 font whatever was set before, so later text does not keep
    // the small size.
    void CreationLine(int y1, int y2, const QDateTime &created)
    {
        Font(247, false); // 7 pt: the least a reader can read
        Right(X(0.5), y1, X(1), y2,
              QStringLiteral("작성 ") + created.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        Font(318, false);
    }

    void Memos(int y1, int y2, const TDailyMemos &memos)
    {
        // Three memos side by side; 0.33 and 0.67 map to 7270 and 13730.
        const double edges[4] = {0, 0.33, 0.67, 1};
        for (int i = 0; i < 3; ++i) {
            Box(X(edges[i]), y1, X(edges[i + 1]), y2);
            Memo(X(edges[i]), y1, X(edges[i + 1]), y2, memos[i]);
        }
    }
};

// "매출/수금현황" and "매입/지급현황" of the brief sheet.
void TradeBlock(TSheet &s, int titleY, const QString &title, const QString &left, const QString &right,
                const QString &amountHead, const std::array<TBriefRow, 6> &vouchers,
                const std::array<TBriefRow, 6> &settlements, Currency total, Currency paid, Currency settled)
{
    // The table starts 450 below titleY and has nine rows: 0 holds the two side captions, 1 the
    // column heads, 2..7 the six entries and 8 the totals. At titleY 7390 its bottom is 7840 + 9 ×
    // 420 = 11620.
    s.Title(titleY, 400, title);
    const int top = titleY + 450;
    auto rowTop = [top](int r) { return top + r * RowHeight; };
    for (int r = 0; r < 9; ++r) {
        const bool grey = r == 0 || r == 1 || r == 7 || r == 8;
        s.Box(X(0), rowTop(r), X(1), rowTop(r + 1), grey ? Grey : QColor());
    }
    // The 0.6 rule separates the voucher side from the settlement side, running through the
    // caption row; the other rules start at the head row.
    s.Line(X(0.6), top, X(0.6), rowTop(8));
    for (const double f : {0.2, 0.4, 0.8})
        s.Line(X(f), rowTop(1), X(f), rowTop(8));
    s.Centre(X(0), rowTop(0), X(0.6), rowTop(1), left);
    s.Centre(X(0.6), rowTop(0), X(1), rowTop(1), right);
    const QString heads[5] = {QStringLiteral("거래처명"), amountHead, QStringLiteral("결제액"),
                              QStringLiteral("거래처명"), QStringLiteral("결제액")};
    for (int c = 0; c < 5; ++c)
        s.Left(X(0.2 * c), rowTop(1), X(0.2 * (c + 1)), rowTop(2), heads[c]);
    for (int i = 0; i < 6; ++i) {
        const int y1 = rowTop(i + 2), y2 = rowTop(i + 3);
        s.Left(X(0), y1, X(0.2), y2, vouchers[i].Name);
        s.Right(X(0.2), y1, X(0.4), y2, vouchers[i].Amount);
        s.Right(X(0.4), y1, X(0.6), y2, vouchers[i].Paid);
        s.Left(X(0.6), y1, X(0.8), y2, settlements[i].Name);
        s.Right(X(0.8), y1, X(1), y2, settlements[i].Amount);
    }
    // The first figure adds voucher payments and settlements; the second is only what the vouchers
    // still owe. For total 1,000,000, paid 400,000 and settled 250,000, the line shows 650,000 and
    // 600,000.
    s.Centre(X(0), rowTop(8), X(1), rowTop(9),
             QStringLiteral("결제합계: ") + FormatWhole(paid + settled) +
                 QStringLiteral("        미결제합계: ") + FormatWhole(total - paid));
}

// The detailed sheet: a cursor that moves to the next page where an element would pass the limit.
class TFlow
{
public:
    explicit TFlow(TSheet &sheet)
        : s(sheet)
    {}

    TSheet &s;
    // Y is the top of the next element. Page counts the pages started, so the first NewPage
    // numbers its page 1.
    int Y = PageTop;
    int Page = 0;

    // The number sits at 27700, below BottomLimit 27200, so rows never reach it. The font is
    // reset, so whatever was set before the break is lost.
    void NewPage()
    {
        s.C.StartPage();
        s.Reset();
        Y = PageTop;
        ++Page;
        s.Centre(X(0), PageHeight - 2000, X(1), PageHeight - 2000 + RowHeight,
                 QStringLiteral("- %1 -").arg(Page));
    }
    // Each element checks only its own height, so a section is not kept together: a title may end
    // one page while its rows start the next.
    void Room(int height)
    {
        if (Y + height > BottomLimit)
            NewPage();
    }
    void Title(const QString &text)
    {
        Room(450);
        s.Title(Y, 450, text);
        Y += 450;
    }
    void Band(const QString &text)
    {
        Room(RowHeight);
        s.Box(X(0), Y, X(1), Y + RowHeight, Grey);
        s.Centre(X(0), Y, X(1), Y + RowHeight, text);
        Y += RowHeight;
    }
    void Row(const QList<TCell> &cells, bool grey)
    {
        Room(RowHeight);
        if (grey)
            s.Box(X(0), Y, X(1), Y + RowHeight, Grey);
        s.Cells(Y, cells);
        Y += RowHeight;
    }
    // The next section starts 810 below the last row of this one.
    void EndSection() { Y += 810; }
};

// Cell i spans edges i..i+1, so edges needs one more entry than heads. For example, {0, 0.2, 0.4,
// 1} with three heads gives 0–0.2, 0.2–0.4 and 0.4–1.
QList<TCell> Heads(const QList<double> &edges, const QStringList &heads)
{
    QList<TCell> cells;
    for (int i = 0; i < heads.size(); ++i)
        cells << TCell{edges.at(i), edges.at(i + 1), heads.at(i)};
    return cells;
}

// Draws a title, a band, a grey head row, one row per voucher and a grey total row. The unpaid
// column is derived as Amount − Paid, e.g. 300,000 − 120,000 = 180,000.
void VoucherSection(TFlow &f, const QString &title, const QString &band, const QString &amountHead,
                    const QList<TDailyVoucher> &list, Currency total, Currency paid)
{
    f.Title(title);
    f.Band(band);
    const QList<double> edges{0, 0.2, 0.4, 0.6, 0.8, 1};
    f.Row(Heads(edges, {QStringLiteral("거래처명"), amountHead, QStringLiteral("결제액"),
                        QStringLiteral("미결제액"), QStringLiteral("비고")}),
          true);
    for (const TDailyVoucher &v : list) {
        f.Row({{0, 0.2, v.ShortName},
               {0.2, 0.4, FormatWhole(v.Amount), true},
               {0.4, 0.6, FormatWhole(v.Paid), true},
               {0.6, 0.8, FormatWhole(v.Amount - v.Paid), true},
               {0.8, 1, v.Remark}},
              false);
    }
    f.Row({{0, 0.2, QStringLiteral("합계")},
           {0.2, 0.4, FormatWhole(total), true},
           {0.4, 0.6, FormatWhole(paid), true},
           {0.6, 0.8, FormatWhole(total - paid), true},
           {0.8, 1, QString()}},
          true);
    f.EndSection();
}

// Receipts, payments, other receipts and other expenses: a name, an amount and a remark.
void ThreeColumnSection(TFlow &f, const QString &title, const QString &band, const QStringList &heads,
                        const QList<QStringList> &rows, Currency total)
{
    f.Title(title);
    f.Band(band);
    f.Row(Heads({0, 0.2, 0.4, 1}, heads), true);
    // Each row list must hold at least three strings, which are read with at().
    for (const QStringList &row : rows)
        f.Row({{0, 0.2, row.at(0)}, {0.2, 0.4, row.at(1), true}, {0.4, 1, row.at(2)}}, false);
    f.Row({{0, 0.2, QStringLiteral("합계")}, {0.2, 0.4, FormatWhole(total), true}, {0.4, 1, QString()}},
          true);
    f.EndSection();
}

} // namespace

// Every block sits at a fixed y. The assets end at 7000, the trade blocks at 11620 and 16240, the
// other receipts at 20440 and the banks at 23800, and each is followed by a 390 gap to the next
// title.
void DrawDailySummarySheet(TPreviewPages &pages, const TDailyBrief &b, const TDailyMemos &memos,
                           const QDateTime &created, TDocumentLog *log)
{
    TSheet s(pages, log);
    s.C.StartPage();
    s.Reset();
    s.Heading(QStringLiteral("일  계  표"), b.Day);
    s.Assets(b.Assets, 400);
    TradeBlock(s, 7390, QStringLiteral("매출/수금현황"), QStringLiteral("매출"), QStringLiteral("외상대수금"),
               QStringLiteral("매출금액"), b.Sales, b.Receipts, b.SalesTotal, b.SalesPaid, b.ReceiptsTotal);
    TradeBlock(s, 12010, QStringLiteral("매입/지급현황"), QStringLiteral("매입"),
               QStringLiteral("외상대지급"), QStringLiteral("매입금액"), b.Purchases, b.Payments,
               b.PurchaseTotal, b.PurchasePaid, b.PaymentsTotal);

    // Other receipts and expenses.
    s.Title(16630, 400, QStringLiteral("기타입출금현황"));
    int top = 17080;
    // rowTop reads top by reference, so reassigning top further down moves it to the bank table.
    auto rowTop = [&top](int r) { return top + r * RowHeight; };
    for (int r = 0; r < 8; ++r)
        s.Box(X(0), rowTop(r), X(1), rowTop(r + 1), r == 0 || r == 1 || r == 7 ? Grey : QColor());
    s.Line(X(0.5), top, X(0.5), rowTop(8));
    for (const double f : {0.3, 0.8})
        s.Line(X(f), rowTop(1), X(f), rowTop(8));
    s.Centre(X(0), rowTop(0), X(0.5), rowTop(1), QStringLiteral("기타입금"));
    s.Centre(X(0.5), rowTop(0), X(1), rowTop(1), QStringLiteral("기타출금"));
    const double edges[5] = {0, 0.3, 0.5, 0.8, 1};
    const QString heads[4] = {QStringLiteral("항목명"), QStringLiteral("금액"), QStringLiteral("항목명"),
                              QStringLiteral("금액")};
    for (int c = 0; c < 4; ++c)
        s.Left(X(edges[c]), rowTop(1), X(edges[c + 1]), rowTop(2), heads[c]);
    // Rows 2..6 hold the five receipt and expense entries, and row 7 holds the totals.
    for (int i = 0; i < 5; ++i) {
        const int y1 = rowTop(i + 2), y2 = rowTop(i + 3);
        s.Left(X(0), y1, X(0.3), y2, b.OtherReceipts[i].Name);
        s.Right(X(0.3), y1, X(0.5), y2, b.OtherReceipts[i].Amount);
        s.Left(X(0.5), y1, X(0.8), y2, b.OtherExpenses[i].Name);
        s.Right(X(0.8), y1, X(1), y2, b.OtherExpenses[i].Amount);
    }
    s.Left(X(0), rowTop(7), X(0.3), rowTop(8), QStringLiteral("계"));
    s.Right(X(0.3), rowTop(7), X(0.5), rowTop(8), FormatWhole(b.OtherReceiptsTotal));
    s.Left(X(0.5), rowTop(7), X(0.8), rowTop(8), QStringLiteral("계"));
    s.Right(X(0.8), rowTop(7), X(1), rowTop(8), FormatWhole(b.OtherExpensesTotal));

    // Bank balances.
    s.Title(20830, 400, QStringLiteral("계좌별잔고"));
    top = 21280;
    for (int r = 0; r < 6; ++r)
        s.Box(X(0), rowTop(r), X(1), rowTop(r + 1), r == 0 ? Grey : QColor());
    s.Line(X(0.8), top, X(0.8), rowTop(6));
    s.Centre(X(0), rowTop(0), X(0.8), rowTop(1), QStringLiteral("계좌명"));
    s.Centre(X(0.8), rowTop(0), X(1), rowTop(1), QStringLiteral("예금잔액"));
    // The name is laid out between X(0) and X(0.3), although its cell runs to the 0.8 rule.
    for (int i = 0; i < 5; ++i) {
        s.Left(X(0), rowTop(i + 1), X(0.3), rowTop(i + 2), b.Banks[i].Name);
        s.Right(X(0.8), rowTop(i + 1), X(1), rowTop(i + 2), b.Banks[i].Amount);
    }

    s.Title(24190, 400, QStringLiteral("메모사항"));
    s.Memos(24640, 27140, memos);
    s.CreationLine(27240, 27540, created);
}

void DrawDailySummary3Sheet(TPreviewPages &pages, const TDailyDetail &d, const TDailyMemos &memos,
                            const QDateTime &created, TDocumentLog *log)
{
    TSheet s(pages, log);
    TFlow f(s);
    // The flow starts page 1, so this sheet, unlike the brief one, carries a page number.
    f.NewPage();
    s.Heading(QStringLiteral("일 계 표(상세)"), d.Day);
    s.Assets(d.Assets, 450);
    // The heading and assets are drawn by the sheet at fixed positions, not through the flow, so
    // the cursor is moved past them by hand to where the brief sheet's first trade block stands.
    f.Y = 7390;

    VoucherSection(f, QStringLiteral("매출현황"), QStringLiteral("매출"), QStringLiteral("매출금액"), d.Sales,
                   d.SalesTotal, d.SalesPaid);
    const QStringList payHeads{QStringLiteral("거래처명"), QStringLiteral("결제액"), QStringLiteral("비고")};
    QList<QStringList> rows;
    // Receipts and payments have no paid column; the voucher amount goes under 결제액.
    for (const TDailyVoucher &v : d.Receipts)
        rows << QStringList{v.ShortName, FormatWhole(v.Amount), v.Remark};
    ThreeColumnSection(f, QStringLiteral("수금현황"), QStringLiteral("수금"), payHeads, rows,
                       d.ReceiptsTotal);
    VoucherSection(f, QStringLiteral("매입/지급현황"), QStringLiteral("매입"), QStringLiteral("매입금액"),
                   d.Purchases, d.PurchaseTotal, d.PurchasePaid);
    rows.clear();
    for (const TDailyVoucher &v : d.Payments)
        rows << QStringList{v.ShortName, FormatWhole(v.Amount), v.Remark};
    ThreeColumnSection(f, QStringLiteral("지급현황"), QStringLiteral("지급"), payHeads, rows,
                       d.PaymentsTotal);
    const QStringList accountHeads{QStringLiteral("항목명"), QStringLiteral("금액"), QStringLiteral("비고")};
    rows.clear();
    for (const TDailyAccount &a : d.OtherReceipts)
        rows << QStringList{a.Name, FormatWhole(a.Amount), a.Remark};
    ThreeColumnSection(f, QStringLiteral("기타입금현황"), QStringLiteral("기타입금"), accountHeads, rows,
                       d.OtherReceiptsTotal);
    rows.clear();
    for (const TDailyAccount &a : d.OtherExpenses)
        rows << QStringList{a.Name, FormatWhole(a.Amount), a.Remark};
    ThreeColumnSection(f, QStringLiteral("기타출금현황"), QStringLiteral("기타출금"), accountHeads, rows,
                       d.OtherExpensesTotal);

    f.Title(QStringLiteral("계좌별잔고"));
    f.Row(Heads({0, 0.4, 0.6, 0.8, 1}, {QStringLiteral("계좌명"), QStringLiteral("입금액"),
                                        QStringLiteral("출금액"), QStringLiteral("잔액")}),
          true);
    for (const TDailyBank &bank : d.Banks) {
        f.Row({{0, 0.4, bank.Label()},
               {0.4, 0.6, FormatWhole(bank.InToday), true},
               {0.6, 0.8, FormatWhole(bank.OutToday), true},
               {0.8, 1, FormatWhole(bank.Balance), true}},
              false);
    }
    f.EndSection();

    f.Title(QStringLiteral("메모사항"));
    // Asking for the whole 2900 at once keeps the memo boxes and the creation line on one page.
    // Both are drawn by the sheet at f.Y, so Y is advanced afterwards.
    f.Room(2900);
    s.Memos(f.Y, f.Y + 2500, memos);
    s.CreationLine(f.Y + 2600, f.Y + 2900, created);
    f.Y += 2900;
}
