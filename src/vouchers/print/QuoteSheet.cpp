/*
 * Draws the quote sheet page by page onto a TDocumentCanvas, in page units laid out by the
 * QuoteSheet constants. DrawQuoteSheet keeps starting pages until every line is placed. Each page
 * gets the frame, the footer and the column heads; the first page also gets the full header grid
 * with the customer, the company and the amount. Rows are filled from one cursor that runs across
 * pages. Text goes through the Centred, Left, Right and Figure helpers, which trim and place it in
 * a box. Figures are registered by name, and RefuseMisfits at the end refuses the whole sheet if
 * one could not fit.
 */
#include "vouchers/print/QuoteSheet.h"

#include "services/Common.h"
#include "vouchers/services/AmountToKoreanWords.h"
#include "vouchers/services/SaleVoucher.h"

#include <algorithm>

using namespace QuoteSheet;

namespace {

// The body type height, restored after the title and the customer's name.
constexpr int TextHeight = 318;
constexpr int Indent = 100; // of left and right placed texts from their box's edge

// The sheet's three placements: one line centred, left or right (with a blank after it), trimmed first;
// a line too wide for its box is drawn smaller.
void Centred(TDocumentCanvas &c, const QRect &box, const QString &text)
{
    c.Text(box, text.trimmed(), Fitted(tfCentre));
}

void Left(TDocumentCanvas &c, const QRect &box, const QString &text)
{
    c.Text(box.adjusted(Indent, 0, 0, 0), text.trimmed(), Fitted(tfLeft));
}

void Right(TDocumentCanvas &c, const QRect &box, const QString &text)
{
    const QString trimmed = text.trimmed();
    // An empty text draws nothing, so an empty cell gets no lone blank.
    if (!trimmed.isEmpty())
        c.Text(box.adjusted(0, 0, -Indent, 0), trimmed + QLatin1Char(' '), tfFigure);
}

// A figure placed right; one too wide for its box at the least readable type refuses the sheet.
void Figure(TDocumentCanvas &c, const QRect &box, const QString &text, const QString &name)
{
    // The blank after the figure keeps it off the column's right line, as in Right. The name
    // identifies the figure if it has to be refused.
    c.Figure(box.adjusted(0, 0, -Indent, 0), text.trimmed() + QLatin1Char(' '), name);
}

Currency SheetAmount(const TQuote &quote)
{
    // TaxType 1 shows supply values without VAT; every other type shows the amount with VAT.
    // LineAmount applies the same rule per line, so the lines use the same basis as the sheet's
    // amount.
    return quote.TaxType == 1 ? quote.SupplyPrice : quote.Amount;
}

Currency LineAmount(const TQuote &quote, const TQuoteLine &line)
{
    return quote.TaxType == 1 ? line.SupplyPrice : line.Amount();
}

// Later pages get only the border and one rule at Y0+600. With LaterRowsTop = Y0+700, their column
// heads fall between Y0 and Y0+600, above that rule.
void DrawFrame(TDocumentCanvas &c, bool first)
{
    c.Frame(PageBox(X0, Y0, X1, Y1), 50);
    if (!first) {
        c.HLine(Y0 + 600, X0, X1);
        return;
    }
    c.HLine(Y0 + 2100, X0, X1);
    // These four rules start at A, leaving the strip from X0 to A open for the customer block
    // drawn by DrawHeaderValues.
    for (const int y : {Y0 + 2800, Y0 + 3500, Y0 + 4200, Y0 + 4900})
        c.HLine(y, A, X1);
    c.HLine(Y0 + 5600, X0, X1);
    c.HLine(Y0 + 6600, X0, X1);
    c.HLine(Y0 + 7500, X0, X1, 50);
    c.HLine(Y0 + 8100, X0, X1, 50);
    for (const int y : {Y1 - 2700, Y1 - 2000, Y1 - 1300})
        c.HLine(y, X0, X1);
    // A and B run through the whole party grid. C and D skip Y0+2800 to Y0+3500 because the 상호 row
    // spans from B to X1 (see the LegalName placement).
    c.VLine(A, Y0 + 2100, Y0 + 5600);
    c.VLine(B, Y0 + 2100, Y0 + 5600);
    for (const int x : {C, D}) {
        c.VLine(x, Y0 + 2100, Y0 + 2800);
        c.VLine(x, Y0 + 3500, Y0 + 5600);
    }
    for (const int x : {X0 + 1800, C, D})
        c.VLine(x, Y0 + 6600, Y0 + 7500);
    c.VLine(X0 + 1800, Y1 - 2700, Y1);
    c.VLine(M, Y1 - 2700, Y1 - 1300);
    c.VLine(M + 1800, Y1 - 2700, Y1 - 1300);

    // The title is set much larger than the body, and the body height is restored straight after.
    c.SetFontHeight(988);
    Centred(c, PageBox(X0, Y0, X1, Y0 + 2100), QStringLiteral("견  적  서"));
    c.SetFontHeight(TextHeight);
    const QStringList leftCaptions = {QStringLiteral("견적번호"), QStringLiteral("상    호"),
                                      QStringLiteral("등록번호"), QStringLiteral("업    태"),
                                      QStringLiteral("전화번호")};
    // Five captions stacked 700 apart; for example, i = 2 gives Y0+3500 to Y0+4200 for 등록번호.
    for (int i = 0; i < leftCaptions.size(); ++i)
        Centred(c, PageBox(A, Y0 + 2100 + i * 700, B, Y0 + 2800 + i * 700), leftCaptions.at(i));
    Centred(c, PageBox(C, Y0 + 2100, D, Y0 + 2800), QStringLiteral("견적일자"));
    const QStringList rightCaptions = {QStringLiteral("대표자"), QStringLiteral("종    목"),
                                       QStringLiteral("팩스번호")};
    // The right captions start one row down at Y0+3500, since the 상호 row has no right caption.
    for (int i = 0; i < rightCaptions.size(); ++i)
        Centred(c, PageBox(C, Y0 + 3500 + i * 700, D, Y0 + 4200 + i * 700), rightCaptions.at(i));
    Centred(c, PageBox(X0, Y0 + 5600, X1, Y0 + 6600),
            QStringLiteral("아래와 같이 견적하오니 검토 후 회신바랍니다."));
    Centred(c, PageBox(X0, Y0 + 6600, X0 + 1800, Y0 + 7500), QStringLiteral("견적금액"));
    Centred(c, PageBox(C, Y0 + 6600, D, Y0 + 7500), QStringLiteral("세액처리"));
    const QStringList footCaptions = {QStringLiteral("납기일자"), QStringLiteral("유효일자"),
                                      QStringLiteral("비고")};
    for (int i = 0; i < footCaptions.size(); ++i)
        Centred(c, PageBox(X0, Y1 - 2700 + i * 700, X0 + 1800, Y1 - 2000 + i * 700), footCaptions.at(i));
    Centred(c, PageBox(M, Y1 - 2700, M + 1800, Y1 - 2000), QStringLiteral("납품장소"));
    Centred(c, PageBox(M, Y1 - 2000, M + 1800, Y1 - 1300), QStringLiteral("결제조건"));
}

void DrawHeaderValues(TDocumentCanvas &c, const TQuoteDocument &document)
{
    const TQuote &quote = document.Quote;
    // The customer's name large, followed by "귀하", the pair centred left of the company block.
    TDocumentFont measure = c.Font();
    const QString customer = quote.CustomerName.trimmed();
    measure.Height = 480;
    const int w1 = TDocumentCanvas::TextWidth(customer + QLatin1Char(' '), measure);
    measure.Height = TextHeight;
    const int w2 = TDocumentCanvas::TextWidth(QStringLiteral("귀하"), measure);
    // Centres name, 200 gap and 귀하 in the strip X0..A by halving the width left over. A pair wider
    // than the strip gives a negative share, putting x0 left of X0.
    const int x0 = X0 + (A - X0 - w1 - w2 - 200) / 2;
    // The name is measured a little smaller than it is drawn; it may run past its box, never be cut.
    c.SetFontHeight(500);
    c.Text(PageBox(x0, Y0 + 3400, x0 + w1, Y0 + 4300), customer, NoClip(tfCentre));
    c.SetFontHeight(TextHeight);
    c.Text(PageBox(x0 + w1 + 200, Y0 + 3400, x0 + w1 + 200 + w2, Y0 + 4300), QStringLiteral("귀하"),
           NoClip(tfCentre));
    Centred(c, PageBox(X0, Y0 + 4900, A, Y0 + 5300), QStringLiteral("수신자: %1 님").arg(quote.CustomerAttn));

    // Registered as a figure named 견적금액, so an amount too wide for its box refuses the sheet
    // rather than being cut.
    c.Figure(PageBox(X0 + 1800 + Indent, Y0 + 6600, C, Y0 + 7500), QuoteAmountText(quote),
             QStringLiteral("견적금액"), Fitted(tfLeft));
    Centred(c, PageBox(D, Y0 + 6600, X1, Y0 + 7500), TaxTypeName(quote.TaxType));

    Left(c, PageBox(B, Y0 + 2100, C, Y0 + 2800), quote.QuoteNo);
    // An invalid entry date leaves the 견적일자 cell blank.
    if (quote.Entered.isValid())
        Left(c, PageBox(D, Y0 + 2100, X1, Y0 + 2800), quote.Entered.toString(QStringLiteral("yyyy-MM-dd")));
    Left(c, PageBox(B, Y0 + 2800, X1, Y0 + 3500), document.LegalName);
    Left(c, PageBox(B, Y0 + 3500, C, Y0 + 4200), document.ORN);
    Left(c, PageBox(D, Y0 + 3500, X1, Y0 + 4200), document.OwnerName);
    Left(c, PageBox(B, Y0 + 4200, C, Y0 + 4900), document.BusinessType);
    Left(c, PageBox(D, Y0 + 4200, X1, Y0 + 4900), document.BusinessItem);
    Left(c, PageBox(B, Y0 + 4900, C, Y0 + 5600), document.PhoneNumber);
    Left(c, PageBox(D, Y0 + 4900, X1, Y0 + 5600), document.FaxNumber);
}

void DrawFooter(TDocumentCanvas &c, const TQuote &quote, bool first)
{
    if (first) {
        // The conditions and the remark appear only on the first page; later pages have no such
        // rows in their frame.
        Left(c, PageBox(X0 + 1800, Y1 - 2700, M, Y1 - 2000), quote.DeliveryDate);
        Left(c, PageBox(M + 1800, Y1 - 2700, X1, Y1 - 2000), quote.DeliveryPlace);
        Left(c, PageBox(X0 + 1800, Y1 - 2000, M, Y1 - 1300), quote.QuoteValidity);
        Left(c, PageBox(M + 1800, Y1 - 2000, X1, Y1 - 1300), quote.PayCondition);
        // The remark fills the bottom strip from Y1-1300 to Y1, starting 100 right of the caption
        // column's line, as tfLines.
        c.Text(PageBox(X0 + 1900, Y1 - 1300, X1, Y1), quote.Remark.trimmed(), tfLines);
    }
    // The page number goes under the frame on every page.
    Left(c, PageBox(X0, Y1, X1, Y1 + 500), QStringLiteral("페이지 %1").arg(c.PageNumber()));
}

// The columns of the line table: their left and right edges.
struct TColumn
{
    int From;
    int To;
};
// Eight columns in the order of the heads, 순번 to 비고. Cell indexes 0 to 7 in DrawColumnHeads and
// DrawRow follow this order.
const TColumn Columns[] = {{X0, X0 + 800},           {X0 + 800, X0 + 5200},    {X0 + 5200, X0 + 9600},
                           {X0 + 9600, X0 + 10600},  {X0 + 10600, X0 + 12100}, {X0 + 12100, X0 + 14100},
                           {X0 + 14100, X0 + 17000}, {X0 + 17000, X0 + 18900}};

QRect Cell(int column, int top, int bottom)
{
    return PageBox(Columns[column].From, top, Columns[column].To, bottom);
}

void DrawColumnHeads(TDocumentCanvas &c, int rowsTop)
{
    // The heads sit from 700 to 100 above the first row. On the first page that is Y0+7500 to
    // Y0+8100, between the two heavy rules DrawFrame draws there.
    const int top = rowsTop - 700;
    const int bottom = rowsTop - 100;
    Centred(c, Cell(0, top, bottom), QStringLiteral("순번"));
    Left(c, Cell(1, top, bottom), QStringLiteral("품목명"));
    Left(c, Cell(2, top, bottom), QStringLiteral("규격"));
    Centred(c, Cell(3, top, bottom), QStringLiteral("단위"));
    Right(c, Cell(4, top, bottom), QStringLiteral("수량"));
    Right(c, Cell(5, top, bottom), QStringLiteral("단가"));
    Right(c, Cell(6, top, bottom), QStringLiteral("금액"));
    Centred(c, Cell(7, top, bottom), QStringLiteral("비고"));
}

void DrawRow(TDocumentCanvas &c, const TQuote &quote, const TQuoteLine &line, int top)
{
    const int bottom = top + RowHeight;
    Centred(c, Cell(0, top, bottom), QString::number(line.ItemNo));
    Left(c, Cell(1, top, bottom), line.ItemName);
    Left(c, Cell(2, top, bottom), line.SubItemName);
    Centred(c, Cell(3, top, bottom), line.StockUnit);
    // Names such as "3번 수량" tell the user which line and column a refused figure belongs to.
    const auto name = [&line](const char *column) {
        return QStringLiteral("%1번 %2").arg(line.ItemNo).arg(QString::fromUtf8(column));
    };
    Figure(c, Cell(4, top, bottom), FormatAmount(line.Quantity), name("수량"));
    Figure(c, Cell(5, top, bottom), FormatAmount(line.UnitPrice), name("단가"));
    Figure(c, Cell(6, top, bottom), FormatFigure(QStringLiteral(",0."), LineAmount(quote, line)),
           name("금액"));
    Right(c, Cell(7, top, bottom), line.Remark);
}

} // namespace

// With 29 and 49 rows, 29 lines give 1 page, 30 give 1+(1+48)/49 = 2, 78 give 1+(49+48)/49 = 2 and
// 79 give 1+(50+48)/49 = 3. Zero or fewer lines give 1.
int QuoteSheetPageCount(int lines)
{
    if (lines <= FirstPageRows)
        return 1;
    return 1 + (lines - FirstPageRows + LaterPageRows - 1) / LaterPageRows;
}

QString QuoteAmountText(const TQuote &quote)
{
    const Currency amount = SheetAmount(quote);
    // The same amount is formatted with thousands separators and spelt out in words, so the two
    // always agree.
    return QStringLiteral("₩%1 (%2 원정)")
        .arg(FormatFigure(QStringLiteral(",0."), amount), AmountToKoreanWords(amount));
}

void DrawQuoteSheet(TPreviewPages &pages, const TQuoteDocument &document, TDocumentLog *log)
{
    TDocumentCanvas c(pages, log);
    TDocumentFont font;
    font.Name = QStringLiteral("돋움체");
    font.Height = TextHeight;
    font.Bold = true;
    c.SetFont(font);

    const TQuote &quote = document.Quote;
    const std::size_t lineCount = quote.Lines.size();
    std::size_t next = 0;
    // The do-while starts at least one page, so a quote without lines still gets its first page,
    // matching QuoteSheetPageCount.
    do {
        c.StartPage();
        // The first page is recognised by the canvas's page number, which DrawFooter also prints.
        const bool first = c.PageNumber() == 1;
        const int rowsTop = first ? FirstRowsTop : LaterRowsTop;
        const int rows = first ? FirstPageRows : LaterPageRows;
        // Reapplied on every page so each page starts from the bold body font.
        c.SetFont(font);
        DrawFrame(c, first);
        if (first)
            DrawHeaderValues(c, document);
        DrawFooter(c, quote, first);
        DrawColumnHeads(c, rowsTop);
        // i counts rows within the page while next runs across pages; the loop stops at the page's
        // row limit or when the lines run out.
        for (int i = 0; i < rows && next < lineCount; ++i, ++next) {
            const int top = rowsTop + i * RowHeight;
            // A dotted grey rule above every tenth row after the first, i.e. above rows 11, 21 and
            // so on of the page.
            if (i > 0 && i % 10 == 0)
                c.HLine(top, X0, X1, 10, QColor(128, 128, 128), Qt::DotLine);
            DrawRow(c, quote, quote.Lines.at(next), top);
        }
    } while (next < lineCount);
    // Checked once after all pages are drawn, so one misfit anywhere refuses the whole sheet.
    c.RefuseMisfits(QStringLiteral("견적서"), QStringLiteral("견적을 나누어 작성하세요."));
}
