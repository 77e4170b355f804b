/*
 * Prints the transaction statement 거래명세표 on a pre-printed or self-drawn form, and keeps its page
 * settings in the custom ini file. DrawStatementSheet hands a canvas to TStatementPainter, which
 * takes the rows of each page from PlanStatementPages. For each page it may draw the ruled form at
 * page coordinates, then switches to data mode: the origin follows the user's margins, and on the
 * half form every text is repeated on the second copy. Column edges come from the settings' nine
 * ItemLeft values, clamped to the item box. Figures are named so that RefuseMisfits can refuse the
 * sheet at the end. FormType 1 selects the full form; any other value selects the two-copy half
 * form.
 */
#include "vouchers/print/StatementSheet.h"

#include "base/IniFile.h"
#include "services/Common.h"
#include "services/Options.h"

#include <algorithm>

using namespace StatementSheet;

namespace {

// Ini keys of the nine column edges, in the same order as ItemLeft and m_columns.
const char *const ItemKeys[9] = {"Item1Left", "Item2Left", "Item3Left", "Item4Left", "Item5Left",
                                 "Item6Left", "Item7Left", "Item8Left", "Item9Left"};

// Line widths: Thick for the outer boxes, Thin for the inner rules and separators.
constexpr int Thick = 35;
constexpr int Thin = 9;
constexpr int DataFontHeight = 350;
constexpr int ColumnFontHeight = 320;
constexpr int CellPad = 100;       // a text's least distance from the item box's left line
constexpr double FullFormDx = 0.7; // the full form's drawing sits further right
constexpr int MemoInset = 190;     // the memo's room, on both sides, clear of the full form's left line

// Mm builds a box and U a single coordinate from the form positions used throughout this file,
// both through TenthMmToUnits.
QRect Mm(double x1, double y1, double x2, double y2)
{
    return PageBox(TenthMmToUnits(x1), TenthMmToUnits(y1), TenthMmToUnits(x2), TenthMmToUnits(y2));
}

int U(double mm)
{
    return TenthMmToUnits(mm);
}

// Number and Amount differ only in the formatter. Both add a blank so right-aligned figures keep
// off the cell's right line.
QString Number(Currency value)
{
    return FormatFigure(QStringLiteral(",0."), value) + QLatin1Char(' ');
}

QString Amount(Currency value)
{
    return FormatAmount(value) + QLatin1Char(' ');
}

// --- the form background ---

struct TFormGeometry
{
    double Dx = 0;         // the full form's drawing sits 0.7 mm further right
    double ItemBottom = 0; // the item box's lower edge
    double TotalsTop = 0;  // the totals box
    QList<QRect> Bands;    // header row and every second item row
};

// Draws one copy's ruling, shifted right by Dx. The bands are precomputed rectangles and are not
// shifted. They are drawn first, so the rules lie on top of the shading.
void DrawRuledCopy(TDocumentCanvas &canvas, const TFormGeometry &g, const QColor &line, const QColor &shade)
{
    const double dx = g.Dx;
    const auto box = [&](double x1, double y1, double x2, double y2) {
        canvas.Frame(Mm(x1 + dx, y1, x2 + dx, y2), Thick, line);
    };
    const auto h = [&](double y, double x1, double x2) {
        canvas.HLine(U(y), U(x1 + dx), U(x2 + dx), Thin, line);
    };
    const auto v = [&](double x, double y1, double y2) { canvas.VLine(U(x + dx), U(y1), U(y2), Thin, line); };

    for (const QRect &band : g.Bands)
        canvas.Band(band, shade);
    // date and number
    box(10.2, 10.1, 75.3, 27.8);
    h(18.9, 10.2, 75.3);
    v(24.9, 10.1, 27.8);
    // approval
    box(138.5, 10.1, 199.3, 27.8);
    v(146.1, 10.1, 27.8);
    h(16.8, 145.9, 199.3);
    // title underline
    h(15.7, 84.7, 128.4);
    h(16.8, 84.7, 128.4);
    // the parties
    box(10.2, 31.3, 199.3, 61.0);
    v(16.5, 31.3, 61.0);
    v(24.9, 31.3, 61.0);
    h(40.4, 16.4, 104.5);
    h(48.2, 16.4, 104.5);
    v(68.8, 31.3, 48.3);
    v(76.9, 31.3, 48.3);
    v(104.5, 31.3, 61.0);
    v(110.0, 31.3, 61.0);
    v(118.2, 31.3, 61.0);
    h(40.5, 110.0, 199.3);
    h(48.3, 110.0, 199.3);
    v(163.9, 31.3, 48.3);
    v(172.0, 31.3, 48.3);
    // items and totals
    box(10.2, 63.1, 199.3, g.ItemBottom);
    box(10.2, g.TotalsTop, 199.3, g.TotalsTop + 8.8);
    // The totals box's nine separators, matching the caption cells that DrawCaptions places and
    // the figure cells used in DrawTotals.
    for (const double x : {18.2, 47.6, 56.3, 86.1, 93.4, 124.1, 132.2, 161.2, 169.3})
        v(x, g.TotalsTop, g.TotalsTop + 8.8);
}

void Caption(TDocumentCanvas &canvas, double x1, double y1, double x2, double y2, const QString &text)
{
    canvas.Text(Mm(x1, y1, x2, y2), text, NoClip(tfCentre));
}

// Captions are placed at fixed positions without Dx, unlike the ruling. The call leaves the canvas
// on the plain caption font in the given colour.
void DrawCaptions(TDocumentCanvas &canvas, const QColor &color, double totalsTop)
{
    TDocumentFont font;
    font.Name = QStringLiteral("돋움체");
    font.Height = 318;
    font.Color = color;
    TDocumentFont title = font;
    title.Height = 650;
    // The title uses a set character width and bold on top of the 650 height.
    title.CharWidth = 403;
    title.Bold = true;
    canvas.SetFont(title);
    Caption(canvas, 85.5, 9.0, 129.5, 15.0, QStringLiteral("거래명세표"));
    canvas.SetFont(font);
    Caption(canvas, 11.0, 10.1, 25.0, 18.7, QStringLiteral("거래일자"));
    Caption(canvas, 40.0, 10.1, 43.5, 18.7, QStringLiteral("년"));
    Caption(canvas, 56.5, 10.1, 59.5, 18.7, QStringLiteral("월"));
    Caption(canvas, 70.0, 10.1, 74.0, 18.7, QStringLiteral("일"));
    Caption(canvas, 11.0, 18.7, 25.0, 27.0, QStringLiteral("일련번호"));
    Caption(canvas, 139.0, 12.5, 146.7, 17.0, QStringLiteral("결"));
    Caption(canvas, 139.0, 20.5, 146.7, 25.0, QStringLiteral("재"));
    const double sellerStrip[3][2] = {{37.0, 40.5}, {44.8, 48.2}, {52.5, 56.0}};
    const QString seller[3] = {QStringLiteral("공"), QStringLiteral("급"), QStringLiteral("자")};
    for (int i = 0; i < 3; ++i)
        Caption(canvas, 11.0, sellerStrip[i][0], 16.8, sellerStrip[i][1], seller[i]);
    const double buyerStrip[5][2] = {{37.0, 40.5}, {40.8, 44.3}, {44.8, 48.2}, {48.7, 52.3}, {52.5, 56.0}};
    const QString buyer[5] = {QStringLiteral("공"), QStringLiteral("급"), QStringLiteral("받"),
                              QStringLiteral("는"), QStringLiteral("자")};
    for (int i = 0; i < 5; ++i)
        Caption(canvas, 104.6, buyerStrip[i][0], 110.4, buyerStrip[i][1], buyer[i]);
    // The caption columns of both parties: registration number, phone, name, owner, address.
    for (const auto &[left, right, phoneLeft, phoneRight] :
         {std::array<double, 4>{17.0, 25.0, 69.5, 77.5}, std::array<double, 4>{110.6, 118.6, 164.1, 172.1}}) {
        Caption(canvas, left, 31.1, right, 35.5, QStringLiteral("등록"));
        Caption(canvas, left, 35.4, right, 39.8, QStringLiteral("번호"));
        Caption(canvas, phoneLeft, 31.1, phoneRight, 35.5, QStringLiteral("전화"));
        Caption(canvas, phoneLeft, 35.4, phoneRight, 39.8, QStringLiteral("번호"));
        Caption(canvas, left, 39.8, right, 48.1, QStringLiteral("상호"));
        Caption(canvas, phoneLeft, 39.8, phoneRight, 48.1, QStringLiteral("성명"));
        Caption(canvas, left, 48.0, right, 60.4, QStringLiteral("주소"));
    }
    const double t = totalsTop;
    Caption(canvas, 11.0, t, 18.0, t + 4.4, QStringLiteral("매출"));
    Caption(canvas, 11.0, t + 4.4, 18.0, t + 8.8, QStringLiteral("금액"));
    Caption(canvas, 48.0, t, 57.0, t + 8.8, QStringLiteral("세액"));
    Caption(canvas, 86.5, t, 94.0, t + 8.8, QStringLiteral("합계"));
    Caption(canvas, 161.5, t, 170.5, t + 4.4, QStringLiteral("미수"));
    Caption(canvas, 161.5, t + 4.4, 170.5, t + 8.8, QStringLiteral("총계"));
    TDocumentFont narrow = font;
    // 전잔금 gets a narrower character width to fit its 8.3 wide cell.
    narrow.CharWidth = 120;
    canvas.SetFont(narrow);
    Caption(canvas, 124.7, t, 133.0, t + 8.8, QStringLiteral("전잔금"));
    canvas.SetFont(font);
}

// --- the data ---

class TStatementPainter
{
public:
    // Keeps only references: the canvas, document, settings and rendering must outlive the
    // painter. DrawStatementSheet uses it as a temporary within its own call. Each ItemLeft is
    // multiplied by 10 before conversion.
    TStatementPainter(TDocumentCanvas &canvas, const TStatementDocument &document,
                      const TStatementSettings &settings, const TStatementRendering &rendering)
        : m_canvas(canvas)
        , m_doc(document)
        , m_settings(settings)
        , m_rendering(rendering)
        , m_full(settings.FormType == 1)
    {
        for (int i = 0; i < 9; ++i)
            m_columns[i] = TenthMmToUnits(settings.ItemLeft[i] * 10.0);
        m_font.Name = settings.EffectiveFontName();
        m_font.Height = DataFontHeight;
    }

    void Draw()
    {
        // The full form and the half form hold different numbers of rows, so the page plan and the
        // page count both depend on the form.
        const int rowsPerPage = m_full ? StatementFullFormRows : StatementHalfFormRows;
        const int totalPages = StatementTotalPages(m_doc, rowsPerPage);
        const QList<TStatementPage> pages = PlanStatementPages(m_doc, rowsPerPage, SummaryType);
        for (const TStatementPage &page : pages) {
            m_canvas.StartPage();
            // The form is drawn before the data on each page. DrawForm resets the origin and
            // copies, which is why DataMode must follow it.
            if (m_rendering.DrawsForm()) {
                DrawForm();
                DrawApprovalSeparators();
            }
            DataMode();
            m_font.Height = DataFontHeight;
            // m_font carries the settings' font name; applying it here means each page starts from
            // the data font whatever the previous page left.
            m_canvas.SetFont(m_font);
            DrawHeader(m_canvas.PageNumber(), totalPages);
            // The column heads use the smaller height; DrawTotals gets the data height back first.
            m_canvas.SetFontHeight(ColumnFontHeight);
            DrawColumnHeaders();
            for (int i = 0; i < page.Rows.size(); ++i)
                DrawRow(i, page.Rows.at(i));
            m_canvas.SetFontHeight(DataFontHeight);
            DrawTotals(page);
        }
        // One check after every page; the message tells the user to widen that column in the page
        // settings or split the voucher.
        m_canvas.RefuseMisfits(QStringLiteral("거래명세표"),
                               QStringLiteral("페이지설정의 출력항목에서 그 칸을 넓히거나, 전표를 나누어 "
                                              "입력하세요."));
    }

private:
    // Data follows the margins and, on the half form, is drawn on both copies.
    void DataMode()
    {
        // Margins are stored in centimetres and converted here, so data shifts with them while the
        // form stays fixed.
        m_canvas.SetOrigin(QPoint(CmToUnits(m_settings.MarginLeft), CmToUnits(m_settings.MarginTop)));
        // The half form repeats every data text at CopyOffset, so both copies carry the same
        // values.
        m_canvas.SetCopies(m_full ? QList<int>{0} : QList<int>{0, CopyOffset});
    }

    void FormMode(int offset)
    {
        m_canvas.SetOrigin(QPoint());
        m_canvas.SetCopies({offset});
    }

    void DrawForm()
    {
        const bool bw = m_rendering.BlackAndWhite();
        m_canvas.SetOrigin(QPoint());
        m_canvas.SetCopies({0});
        DrawStatementForm(m_canvas, m_settings.FormType, bw);
    }

    // The approval boxes' separators keep their colours even in black and white.
    void DrawApprovalSeparators()
    {
        // With the receiver sign on the full form, one separator at 173.4 splits the approval
        // strip into the two boxes captioned in DrawHeader. Otherwise four separators make the
        // five boxes whose edges DrawHeader uses.
        const auto lines = [this](const QColor &color) {
            if (m_full && InvoicePrintRcvSign == 1) {
                m_canvas.VLine(U(173.4), U(10.1), U(27.8), Thin, color);
                return;
            }
            for (const double x : {157.9, 168.2, 178.4, 188.7})
                m_canvas.VLine(U(x), U(10.1), U(27.8), Thin, color);
        };
        // The full form's separators are orange. The half form's are red on the first copy and
        // blue on the second, each copy drawn at its own offset.
        if (m_full) {
            FormMode(0);
            lines(Orange);
        } else {
            FormMode(0);
            lines(Red);
            FormMode(CopyOffset);
            lines(Blue);
        }
        // Leaves a single copy; DataMode then sets the copies for the data.
        m_canvas.SetCopies({0});
    }

    void Text(const QRect &box, const QString &text, const TTextFormat &format = tfLeft)
    {
        // Every text drawn through this helper is unclipped, so it may run past its box.
        m_canvas.Text(box, text, NoClip(format));
    }

    // The legal name, and the owner when ownerWidth is above 0, go through TextOrSecond with a
    // second, wrapped box 1 mm lower and a width in millimetres. The buyer is called with
    // ownerWidth 0, so its owner is always drawn plainly.
    void Party(const TStatementParty &party, double left, double right, double phoneLeft, double phoneRight,
               double nameRight, double nameWidth, double ownerWidth)
    {
        Text(Mm(left, 31.1, nameRight, 39.8), party.ORN);
        Text(Mm(phoneLeft, 31.1, phoneRight, 39.8), party.PhoneNumber);
        m_canvas.TextOrSecond(Mm(left, 39.8, nameRight, 48.1), party.LegalName, NoClip(tfLeft),
                              Mm(left, 40.8, nameRight, 49.1), NoClip(tfWrapped), U(nameWidth));
        if (ownerWidth > 0)
            m_canvas.TextOrSecond(Mm(phoneLeft, 39.8, phoneRight, 48.1), party.OwnerName, NoClip(tfLeft),
                                  Mm(phoneLeft, 40.8, phoneRight, 49.1), NoClip(tfWrapped), U(ownerWidth));
        else
            Text(Mm(phoneLeft, 39.8, phoneRight, 48.1), party.OwnerName);
        // The address is drawn only when either part is present. The two parts are joined by a
        // newline and wrapped.
        if (!party.Address1.isEmpty() || !party.Address2.isEmpty())
            Text(Mm(left, 50.7, right, 60.4), party.Address1 + QLatin1Char('\n') + party.Address2, tfWrapped);
    }

    void DrawHeader(int page, int totalPages)
    {
        // An invalid date leaves the year, month and day cells blank.
        if (m_doc.Date.isValid()) {
            Text(Mm(25.3, 10.1, 41.8, 18.7), m_doc.Date.toString(QStringLiteral("yyyy")), tfCentre);
            Text(Mm(44.3, 10.1, 56.2, 18.7), m_doc.Date.toString(QStringLiteral("MM")), tfCentre);
            Text(Mm(60.1, 10.1, 71.7, 18.7), m_doc.Date.toString(QStringLiteral("dd")), tfCentre);
        }
        if (m_full && InvoicePrintRcvSign == 1) {
            Text(Mm(147.0, 10.1, 173.4, 16.4), QStringLiteral("담당(출고)"), tfCentre);
            Text(Mm(173.4, 10.1, 199.8, 16.4), QStringLiteral("인수"), tfCentre);
        } else {
            const double edges[6] = {147.0, 157.9, 168.2, 178.4, 188.7, 199.8};
            // At most five approval names are drawn; extra names are ignored, and missing ones
            // leave their boxes empty.
            for (int i = 0; i < 5 && i < m_doc.Approvals.size(); ++i)
                Text(Mm(edges[i], 10.1, edges[i + 1], 16.4), m_doc.Approvals.at(i), tfCentre);
        }
        if (InvoicePrintInvoiceNo == 1)
            Text(Mm(26.8, 18.7, 76.0, 27.0), m_doc.Number);
        if (ShowPageNumber == 1)
            Text(Mm(84.5, 24.0, 128.5, 29.0), QStringLiteral("페이지 %1 / %2").arg(page).arg(totalPages),
                 tfCentre);
        // The seller's block starts at 26.8 and the buyer's at 120.0; the widths 42.8, 25.7 and
        // 44.0 are passed on to TextOrSecond.
        Party(m_doc.Seller, 26.8, 105.0, 79.3, 105.0, 69.6, 42.8, 25.7);
        Party(m_doc.Buyer, 120.0, 199.8, 172.3, 199.8, 164.0, 44.0, 0);
        if (!SealImageFile.isEmpty())
            m_canvas.PictureFile(Mm(87.0, 36.0, 103.0, 52.0), SealImageFile);
    }

    // The ruled box of the item lines: every text of the table keeps inside it, whatever the column edges
    // of the settings say.
    int ItemBoxLeft() const { return U(m_full ? 10.9 : 10.2); }
    int ItemBoxRight() const { return U(m_full ? 200.0 : 199.3); }

    // A column between two edges for a figure, right-aligned with its blank after it.
    QRect Column(int from, int to, int top, int bottom) const
    {
        // Edges are clamped to the item box. On the half form, an edge set at 5 mm still starts at
        // U(10.2), and one past 199.3 ends at U(199.3).
        return PageBox(std::max(m_columns[from], ItemBoxLeft()), top, std::min(m_columns[to], ItemBoxRight()),
                       bottom);
    }

    // A column for a text, left-aligned from its edge, but clear of the box's left line.
    QRect TextColumn(int from, int to, int top, int bottom) const
    {
        return PageBox(std::max(m_columns[from], ItemBoxLeft() + CellPad), top,
                       std::min(m_columns[to], ItemBoxRight()), bottom);
    }

    // The detailed 규격 runs from its edge to the right, as far as it needs; an edge at or past the box's
    // right line (the settings' default) leaves it out.
    bool ShowsDetail() const { return m_columns[8] < ItemBoxRight(); }
    QRect DetailColumn(int top, int bottom) const
    {
        // The right edge lies far past the page, so the unclipped detail text runs as far as it
        // needs.
        return PageBox(std::max(m_columns[8], ItemBoxLeft() + CellPad), top, A4Width * 2, bottom);
    }

    void Figure(const QRect &box, const QString &text, const QString &name)
    {
        m_canvas.Figure(box, text, name, NoClip(tfFigure));
    }

    void DrawColumnHeaders()
    {
        const int top = U(63.0);
        const int bottom = U(67.1);
        Text(TextColumn(0, 1, top, bottom), QStringLiteral("상품코드"));
        Text(TextColumn(1, 2, top, bottom), QStringLiteral("품목명"));
        Text(TextColumn(2, 3, top, bottom), QStringLiteral("규격"));
        if (ShowsDetail())
            Text(DetailColumn(top, bottom), QStringLiteral("상세규격"));
        Text(TextColumn(3, 4, top, bottom), QStringLiteral("단위"));
        // The quantity head shares columns 3 to 4 with the unit head, right-aligned, just as the
        // row shares that column between unit and quantity.
        Text(Column(3, 4, top, bottom), QStringLiteral("수량 "), tfRight);
        Text(Column(4, 5, top, bottom), QStringLiteral("단가 "), tfRight);
        Text(Column(5, 6, top, bottom), QStringLiteral("공급가액 "), tfRight);
        // The tax column appears only when ShowItemTax is 1, both in the heads and in the rows.
        if (ShowItemTax == 1)
            Text(Column(6, 7, top, bottom), QStringLiteral("세액 "), tfRight);
    }

    void DrawRow(int index, const TStatementRow &row)
    {
        // A row's bounds come from RowTop: row 0 runs from 67.1 to 71.3143 mm on the form.
        const int top = StatementSheet::RowTop(index);
        const int bottom = StatementSheet::RowTop(index + 1);
        // Discount, cost and fee rows put their caption in the item-name column and their amount
        // in the supply column, named by the caption.
        const auto extra = [&](const QString &caption, Currency amount) {
            Text(TextColumn(1, 2, top, bottom), caption, Fitted(tfLeft));
            Figure(Column(5, 6, top, bottom), Number(amount), caption);
        };
        switch (row.Kind) {
        case TStatementRowKind::Line: {
            const TStatementLine &line = m_doc.Lines.at(row.LineIndex);
            const auto name = [&row](const char *column) {
                return QStringLiteral("%1번째 줄 %2").arg(row.LineIndex + 1).arg(QString::fromUtf8(column));
            };
            Text(TextColumn(0, 1, top, bottom), line.Alias, Fitted(tfLeft));
            Text(TextColumn(1, 2, top, bottom), line.ItemName, Fitted(tfLeft));
            Text(TextColumn(2, 3, top, bottom), line.SubItemName, Fitted(tfLeft));
            if (ShowsDetail())
                Text(DetailColumn(top, bottom), line.ShortName);
            // The unit and the quantity share a column: the quantity keeps to the room the unit leaves.
            const QRect unitColumn = TextColumn(3, 4, top, bottom);
            Text(unitColumn, line.StockUnit, Fitted(tfLeft));
            // An empty unit gives the quantity the whole column. Otherwise the quantity starts
            // after the unit plus two blanks, but never further right than half the column.
            const int unitWidth = line.StockUnit.isEmpty()
                                      ? 0
                                      : std::min(unitColumn.width() / 2,
                                                 m_canvas.TextWidth(line.StockUnit + QStringLiteral("  ")));
            Figure(unitColumn.adjusted(unitWidth, 0, 0, 0), Amount(line.Quantity), name("수량"));
            Figure(Column(4, 5, top, bottom), Amount(line.PrintedUnitPrice()), name("단가"));
            Figure(Column(5, 6, top, bottom), Number(line.PrintedSupply()), name("공급가액"));
            if (ShowItemTax == 1)
                Figure(Column(6, 7, top, bottom), Number(line.PrintedTax()), name("세액"));
            break;
        }
        case TStatementRowKind::Discount:
            // The discount is printed negated.
            extra(QStringLiteral("할인액"), -m_doc.Discount);
            break;
        case TStatementRowKind::SaleCost:
            extra(QStringLiteral("제비용"), m_doc.SaleCost);
            break;
        case TStatementRowKind::CardFee:
            extra(QStringLiteral("카드수수료"), m_doc.CardFee);
            break;
        case TStatementRowKind::Memo:
            // Centred on the form's 10.0 to 190.0 mm, a long one kept clear of the box's left line.
            Text(PageBox(U(10.0) + MemoInset, top, U(190.0) - MemoInset, bottom), m_doc.Memo,
                 Fitted(tfCentre));
            break;
        }
    }

    void DrawTotals(const TStatementPage &page)
    {
        // The totals line sits at 272.8 mm on the full form and 124.1 mm on the half form.
        const double top = m_full ? 272.8 : 124.1;
        const double bottom = top + 8.8;
        // Each figure right-aligned at its place, never left of its ruled cell's line.
        const double dx = m_full ? FullFormDx : 0.0;
        const auto cell = [&](double left, double line, double right) {
            // Pushes each figure's left edge to at least 0.5 right of its ruled line. On the full
            // form 18.2+0.7+0.5 = 19.4 beats 18.1; on the half form it is 18.7.
            return Mm(std::max(left, line + dx + 0.5), top, right, bottom);
        };
        // Only the page total figures depend on ShowTotals; the two balances follow their own
        // options on every page.
        if (page.ShowTotals) {
            Figure(cell(18.1, 18.2, 47.1), Number(page.Supply), QStringLiteral("공급가액 합계"));
            Figure(cell(57.2, 56.3, 85.3), Number(page.Tax), QStringLiteral("세액 합계"));
            Figure(cell(94.0, 93.4, 123.4), Number(page.Total()), QStringLiteral("합계"));
        }
        if (ShowPreviousCredit == 1)
            Figure(cell(132.4, 132.2, 160.0), Number(m_doc.PreviousBalance), QStringLiteral("전잔금"));
        if (ShowCredit == 1)
            Figure(cell(169.6, 169.3, 198.3), Number(m_doc.CurrentBalance), QStringLiteral("미수총계"));
    }

    TDocumentCanvas &m_canvas;
    const TStatementDocument &m_doc;
    const TStatementSettings &m_settings;
    const TStatementRendering &m_rendering;
    const bool m_full;
    // The nine column edges in page units. Index 8 is where the detailed 규격 starts.
    int m_columns[9] = {};
    TDocumentFont m_font;
};

} // namespace

// --- settings ---

QString TStatementSettings::Section()
{
    return QStringLiteral("거래명세표인쇄");
}

TStatementSettings TStatementSettings::Load()
{
    // Values missing from the ini file keep the defaults of a default-constructed
    // TStatementSettings.
    const TIniFile ini(CustomIniFile());
    const QString section = Section();
    TStatementSettings settings;
    settings.FormType = ini.ReadInteger(section, QStringLiteral("FormType"), settings.FormType);
    settings.FontName = ini.ReadString(section, QStringLiteral("FontName"), settings.FontName);
    settings.MarginTop = ini.ReadFloat(section, QStringLiteral("MarginTop"), settings.MarginTop);
    settings.MarginLeft = ini.ReadFloat(section, QStringLiteral("MarginLeft"), settings.MarginLeft);
    for (int i = 0; i < 9; ++i)
        settings.ItemLeft[i] = ini.ReadFloat(section, QLatin1String(ItemKeys[i]), settings.ItemLeft[i]);
    return settings;
}

bool TStatementSettings::Save() const
{
    TIniFile ini(CustomIniFile());
    const QString section = Section();
    ini.WriteInteger(section, QStringLiteral("FormType"), FormType);
    ini.WriteString(section, QStringLiteral("FontName"), FontName);
    ini.WriteFloat(section, QStringLiteral("MarginTop"), MarginTop);
    ini.WriteFloat(section, QStringLiteral("MarginLeft"), MarginLeft);
    for (int i = 0; i < 9; ++i)
        ini.WriteFloat(section, QLatin1String(ItemKeys[i]), ItemLeft[i]);
    // Returns the ini file's own result, so the caller learns whether the write reached the file.
    return ini.UpdateFile();
}

QString TStatementSettings::EffectiveFontName() const
{
    // The fallbacks in order: the statement's own font name, then InvoiceFont, then 굴림체. Blank
    // names are skipped, but a chosen name is returned untrimmed.
    if (!FontName.trimmed().isEmpty())
        return FontName;
    if (!InvoiceFont.trimmed().isEmpty())
        return InvoiceFont;
    return QStringLiteral("굴림체");
}

bool TStatementRendering::DrawsForm() const
{
    // The form is drawn whenever previewing or writing to a file, and on paper only when
    // InvoiceUseForm is not 1.
    return Preview || ToFile || InvoiceUseForm != 1;
}

bool TStatementRendering::BlackAndWhite() const
{
    // The preview is always in colour; printed output is in colour only when PrintInColor is 1.
    return !Preview && PrintInColor != 1;
}

int StatementSheet::RowTop(int row)
{
    // Rows are 4.2143 mm apart from 67.1 mm; row 7, for example, starts at 67.1+29.5 = 96.6 mm.
    return TenthMmToUnits(67.1 + 4.2143 * row);
}

QString StatementPrintJobTitle()
{
    return QStringLiteral("거래명세표 ");
}

// Saves the caller's origin, copies and font and restores them at the end, so the painter's data
// settings survive drawing the form.
void DrawStatementForm(TDocumentCanvas &canvas, int formType, bool blackAndWhite)
{
    const QPoint origin = canvas.Origin();
    const QList<int> copies = canvas.Copies();
    const TDocumentFont font = canvas.Font();
    canvas.SetOrigin(QPoint());
    const QColor bwShade(239, 239, 239);
    if (formType == 1) {
        TFormGeometry g;
        g.Dx = FullFormDx;
        g.ItemBottom = 270.3;
        g.TotalsTop = 272.3;
        // 25 bands from the header row to the last pair of rows; the ends are those of the paper form.
        for (int i = 0; i < 25; ++i) {
            // 25 bands spread evenly from 63.3 to 265.9 mm, (265.9-63.3)/24 ≈ 8.44 mm apart and
            // each 4.2 high, shading every second row. The last, i = 24, starts exactly at 265.9.
            const double top = 63.3 + (265.9 - 63.3) * i / 24.0;
            g.Bands.append(Mm(11.3, top, 199.3, top + 4.2));
        }
        canvas.SetCopies({0});
        DrawRuledCopy(canvas, g, blackAndWhite ? QColor(Qt::black) : Orange,
                      blackAndWhite ? bwShade : QColor(255, 240, 213));
        DrawCaptions(canvas, blackAndWhite ? QColor(Qt::black) : Orange, 272.8);
    } else {
        TFormGeometry g;
        g.ItemBottom = 122.5;
        g.TotalsTop = 124.6;
        const double bands[7][2] = {{63.3, 67.5},  {71.8, 75.9},   {80.2, 84.4},  {88.6, 92.8},
                                    {97.0, 101.3}, {105.5, 109.7}, {113.9, 118.1}};
        for (const auto &band : bands)
            g.Bands.append(Mm(10.6, band[0], 198.6, band[1]));
        const QColor first = blackAndWhite ? QColor(Qt::black) : Red;
        const QColor second = blackAndWhite ? QColor(Qt::black) : Blue;
        canvas.SetCopies({0});
        DrawRuledCopy(canvas, g, first, blackAndWhite ? bwShade : QColor(255, 240, 238));
        DrawCaptions(canvas, first, 124.1);
        canvas.Text(Mm(84.5, 17.0, 128.5, 21.5), QStringLiteral("(공급자용)"), NoClip(tfCentre));
        // The second copy's ruling is placed at FormCopyOffset, while its captions are placed at
        // CopyOffset.
        canvas.SetCopies({FormCopyOffset});
        DrawRuledCopy(canvas, g, second, blackAndWhite ? bwShade : QColor(240, 250, 255));
        canvas.SetCopies({CopyOffset});
        DrawCaptions(canvas, second, 124.1);
        // Placed by its own position on the second copy, in that copy's colour.
        canvas.SetCopies({0});
        canvas.Text(Mm(84.5, 165.1, 128.5, 169.6), QStringLiteral("(공급받는자용)"), NoClip(tfCentre));
    }
    canvas.SetOrigin(origin);
    canvas.SetCopies(copies);
    canvas.SetFont(font);
}

void DrawStatementSheet(TPreviewPages &pages, const TStatementDocument &document,
                        const TStatementSettings &settings, const TStatementRendering &rendering,
                        TDocumentLog *log)
{
    TDocumentCanvas canvas(pages, log);
    // The painter is a temporary, so its references to the arguments end with this call.
    TStatementPainter(canvas, document, settings, rendering).Draw();
}
