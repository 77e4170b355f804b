/*
 * Draws one page of a tax invoice or an invoice on the two-copy form, with the supplier's copy on
 * top in red and the recipient's copy below it in blue, or both in black when monochrome.
 * DrawTaxBillSheet wraps the pages in a TDocumentCanvas and has a TTaxBillPainter start the page.
 * The painter then draws the ruled form and captions when the rendering asks for them. It then
 * draws the bill's data once, with the canvas set to both copies so each text lands on both. The
 * settings' margins move the form and the data through the canvas origin; only the tax-exempt
 * marks stay fixed on the paper. Figures that do not fit are noted while drawing, and the drawing
 * ends with RefuseMisfits.
 */
#include "vouchers/print/TaxBillSheet.h"

#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "masters/services/UserInfo.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/Options.h"

#include <QFileInfo>

using namespace TaxBillSheet;

namespace {

const QColor Red{255, 0, 0};
const QColor Blue{1, 144, 191};

// These are line widths in page units for the outer frame, the heavy rules between blocks and all
// other rules, followed by the data font heights; the item lines use a smaller height than the
// rest of the data.
constexpr int FrameWidth = 30;
constexpr int BlockWidth = 18;
constexpr int RuleWidth = 8;
constexpr int DataFontHeight = 350;
constexpr int LineFontHeight = 320;

// Every form coordinate in this file passes through this conversion before it reaches the canvas.
int U(double mm)
{
    return TenthMmToUnits(mm);
}

// Builds a box from form coordinates given as left, top, right, bottom; it serves rules, captions,
// the frame and pictures, while data cells use Cell to get the inset.
QRect Mm(double x1, double y1, double x2, double y2)
{
    return PageBox(U(x1), U(y1), U(x2), U(y2));
}

// A data cell as the form gives it, narrowed by 1 mm at both sides and raised by 1 mm.
QRect Cell(double x1, double y1, double x2, double y2)
{
    return PageBox(U(x1) + DataInset, U(y1) - DataInset, U(x2) - DataInset, U(y2) - DataInset);
}

// This is the same inset as Cell, but for a box already in page units, such as the digit boxes and
// the item-line cells.
QRect Inset(const QRect &box)
{
    return PageBox(box.left() + DataInset, box.top() - DataInset, box.left() + box.width() - DataInset,
                   box.top() + box.height() - DataInset);
}

// --- the ruled form ---

// The place boundaries of the amount row's digit boxes on the form.
const double SupplyPlaces[11] = {57.8, 62.0, 66.1, 70.3, 74.7, 78.9, 83.0, 87.2, 91.4, 95.7, 100.0};
// These are the edges of the nine tax boxes; the first edge, 100.0, is also the supply row's last
// edge, so the two rows share that rule.
const double TaxPlaces[10] = {100.0, 104.1, 108.4, 112.7, 117.0, 121.0, 125.1, 129.5, 133.8, 138.0};

// Draws every rule of one copy in one colour. The tax form adds a tax column to the amount row,
// which the invoice form gives to the remark instead. The h and v helpers take form measures and
// default to the thin rule width.
void DrawRules(TDocumentCanvas &canvas, TTaxBillForm form, const QColor &color)
{
    const bool taxInvoice = form == TTaxBillForm::TaxInvoice;
    const auto h = [&](double y, double x1, double x2, int width = RuleWidth) {
        canvas.HLine(U(y), U(x1), U(x2), width, color);
    };
    const auto v = [&](double x, double y1, double y2, int width = RuleWidth) {
        canvas.VLine(U(x), U(y1), U(y2), width, color);
    };
    const double left = 24.0;
    const double right = 188.5;
    // title block: 책번호 and 일련번호 on the right
    v(126.0, 9.3, 26.0);
    v(145.5, 9.3, 26.0);
    h(17.7, 126.0, right);
    h(26.0, left, right, BlockWidth);
    // the parties
    for (const double x : {30.0, 37.0, 112.3, 119.3})
        v(x, 26.0, 64.0);
    v(106.8, 26.0, 64.0, BlockWidth);
    for (const double y : {34.0, 43.5, 55.0}) {
        h(y, 30.0, 106.8);
        h(y, 112.3, right);
    }
    for (const double x : {80.5, 88.0, 162.8, 170.3})
        v(x, 34.0, 43.5);
    for (const double x : {70.0, 77.5, 152.3, 159.8})
        v(x, 55.0, 64.0);
    h(64.0, left, right, BlockWidth);
    // date, supply amount, tax and remark
    h(68.0, left, right);
    const double amountRight = taxInvoice ? 138.0 : 100.0;
    // Under the tax form this rule also closes the place-caption row over the tax boxes; on the
    // invoice form everything right of 100.0 is one remark box.
    h(72.5, left, amountRight);
    v(49.2, 64.0, 81.0);
    v(100.0, 64.0, 81.0);
    if (taxInvoice)
        v(138.0, 64.0, 81.0);
    for (const double x : {36.5, 43.0})
        v(x, 68.0, 81.0);
    // This loop draws only the edges 57.8 through 95.7; the eleventh edge, 100.0, is drawn above
    // at full height because it also bounds the caption row.
    for (int i = 0; i < 10; ++i)
        v(SupplyPlaces[i], 68.0, 81.0);
    if (taxInvoice) {
        // Only the inner edges are drawn here: TaxPlaces[0] and TaxPlaces[9] are the 100.0 and
        // 138.0 column rules drawn at full height.
        for (int i = 1; i < 9; ++i)
            v(TaxPlaces[i], 68.0, 81.0);
    }
    h(81.0, left, right, BlockWidth);
    // item lines
    h(85.0, left, right);
    for (int line = 1; line < 4; ++line)
        h((LineTop(line) - DataInset) / 100.0, left, right);
    for (const double x : {30.5, 37.0, 85.2, 110.7, 133.2, 163.0})
        v(x, 81.0, 119.0);
    h(119.0, left, right, BlockWidth);
    // totals and the payment sentence
    h(123.0, left, 137.6);
    for (const double x : {53.9, 74.8, 96.9, 116.9})
        v(x, 119.0, 131.5);
    v(137.6, 119.0, 131.5);
    // The frame spans the full width, from the title top at 9.3 down to below the totals at 131.5.
    canvas.Frame(Mm(left, 9.3, right, 131.5), FrameWidth, color);
}

// Captions are centred by default, and every caption's format is passed through NoClip.
void Caption(TDocumentCanvas &canvas, double x1, double y1, double x2, double y2, const QString &text,
             const TTextFormat &format = tfCentre)
{
    canvas.Text(Mm(x1, y1, x2, y2), text, NoClip(format));
}

// Draws every caption of one copy. The two forms differ in the title, the form number, the
// amount-row headings and the last item column.
void DrawCaptions(TDocumentCanvas &canvas, TTaxBillForm form, const QColor &color)
{
    const bool taxInvoice = form == TTaxBillForm::TaxInvoice;
    TDocumentFont font;
    font.Name = QStringLiteral("돋움체");
    font.Height = 282;
    font.Color = color;
    TDocumentFont title = font;
    title.Height = 706;
    TDocumentFont narrow = font;
    narrow.Height = 280;
    narrow.CharWidth = 80;
    TDocumentFont code = font;
    code.Height = 247; // 7 pt: the least a reader can read

    // The title is bold but its parentheses are not; the parentheses enclose the copy captions
    // that DrawCopyCaptions puts between 97.0 and 114.0.
    title.Bold = true;
    canvas.SetFont(title);
    Caption(canvas, 42.0, 9.3, 94.0, 26.0,
            taxInvoice ? QStringLiteral("세 금 계 산 서") : QStringLiteral("계    산    서"));
    title.Bold = false;
    canvas.SetFont(title);
    Caption(canvas, 95.0, 9.3, 98.0, 26.0, QStringLiteral("("));
    Caption(canvas, 114.0, 9.3, 117.0, 26.0, QStringLiteral(")"));

    canvas.SetFont(font);
    Caption(canvas, 127.0, 11.5, 145.0, 15.5, QStringLiteral("책       호"));
    // Both strings are centred in the same box, so the single 번 lands in the gap of the spaced
    // word and the two read as one caption.
    Caption(canvas, 127.0, 11.5, 145.0, 15.5, QStringLiteral("번"));
    Caption(canvas, 163.0, 11.5, 187.5, 15.5, QStringLiteral("권           호"));
    Caption(canvas, 127.0, 20.0, 145.0, 24.0, QStringLiteral("일 련 번 호"));
    Caption(canvas, 30.0, 21.5, 55.0, 25.0,
            taxInvoice ? QStringLiteral("(별지 제11호 서식)") : QStringLiteral("(별지 제28호 서식)"), tfLeft);

    const QString supplier[3] = {QStringLiteral("공"), QStringLiteral("급"), QStringLiteral("자")};
    const double supplierRows[3][2] = {{29.5, 34.5}, {42.5, 47.5}, {56.0, 61.0}};
    for (int i = 0; i < 3; ++i)
        Caption(canvas, 24.5, supplierRows[i][0], 30.0, supplierRows[i][1], supplier[i]);
    const QString recipient[5] = {QStringLiteral("공"), QStringLiteral("급"), QStringLiteral("받"),
                                  QStringLiteral("는"), QStringLiteral("자")};
    const double recipientRows[5][2] = {{29.5, 34.5}, {36.0, 41.0}, {42.5, 47.5}, {49.3, 54.3}, {56.0, 61.0}};
    for (int i = 0; i < 5; ++i)
        Caption(canvas, 106.8, recipientRows[i][0], 112.3, recipientRows[i][1], recipient[i]);
    // Both parties' caption columns: the recipient's stand 82.3 mm further right, its 성명 and 종목 not.
    const struct
    {
        double Left, Right, OwnerLeft, OwnerRight, ItemLeft, ItemRight;
    } parties[2] = {{30.0, 37.0, 80.5, 88.0, 70.0, 77.5}, {112.3, 119.3, 162.8, 170.3, 152.3, 159.8}};
    for (const auto &p : parties) {
        Caption(canvas, p.Left, 26.5, p.Right, 30.0, QStringLiteral("등록"));
        Caption(canvas, p.Left, 30.0, p.Right, 33.5, QStringLiteral("번호"));
        Caption(canvas, p.Left, 33.8, p.Right, 42.0, QStringLiteral("상호"));
        Caption(canvas, p.OwnerLeft, 33.8, p.OwnerRight, 42.0, QStringLiteral("성명"));
        // The narrow font is used only for the two-line 사업장 / 주 소 caption; the normal font is then
        // restored for the following captions and the next party.
        canvas.SetFont(narrow);
        Caption(canvas, p.Left, 45.0, p.Right, 49.0, QStringLiteral("사업장"));
        Caption(canvas, p.Left, 49.0, p.Right, 53.0, QStringLiteral("주 소"));
        canvas.SetFont(font);
        Caption(canvas, p.Left, 55.2, p.Right, 63.5, QStringLiteral("업태"));
        Caption(canvas, p.ItemLeft, 55.2, p.ItemRight, 63.5, QStringLiteral("종목"));
    }

    Caption(canvas, 24.0, 64.0, 49.2, 68.0, QStringLiteral("작     성"));
    Caption(canvas, 49.2, 64.0, 100.0, 68.0, QStringLiteral("공  급  가  액"));
    if (taxInvoice) {
        Caption(canvas, 100.0, 64.0, 138.0, 68.0, QStringLiteral("세     액"));
        Caption(canvas, 138.0, 64.0, 188.5, 68.0, QStringLiteral("비         고"));
    } else {
        Caption(canvas, 100.0, 64.0, 188.5, 68.0, QStringLiteral("비         고"));
    }
    Caption(canvas, 24.0, 68.0, 36.5, 72.5, QStringLiteral("년"));
    Caption(canvas, 36.5, 68.0, 43.0, 72.5, QStringLiteral("월"));
    Caption(canvas, 43.0, 68.0, 49.2, 72.5, QStringLiteral("일"));
    Caption(canvas, 49.2, 68.0, 57.8, 72.5, QStringLiteral("공란수"));
    const QString supplyPlaces[10] = {QStringLiteral("십"), QStringLiteral("억"), QStringLiteral("천"),
                                      QStringLiteral("백"), QStringLiteral("십"), QStringLiteral("만"),
                                      QStringLiteral("천"), QStringLiteral("백"), QStringLiteral("십"),
                                      QStringLiteral("일")};
    for (int i = 0; i < 10; ++i)
        Caption(canvas, SupplyPlaces[i], 68.0, SupplyPlaces[i + 1], 72.5, supplyPlaces[i]);
    if (taxInvoice) {
        // The nine tax boxes reuse the supply captions from the second one onwards: box i gets
        // supplyPlaces[i + 1], so box 0 reads 억 and both rows end on 일.
        for (int i = 0; i < 9; ++i)
            Caption(canvas, TaxPlaces[i], 68.0, TaxPlaces[i + 1], 72.5, supplyPlaces[i + 1]);
    }

    Caption(canvas, 24.0, 81.0, 30.5, 85.0, QStringLiteral("월"));
    Caption(canvas, 30.5, 81.0, 37.0, 85.0, QStringLiteral("일"));
    Caption(canvas, 37.0, 81.0, 85.2, 85.0, QStringLiteral("품   목   규   격"));
    Caption(canvas, 85.2, 81.0, 110.7, 85.0, QStringLiteral("수   량"));
    Caption(canvas, 110.7, 81.0, 133.2, 85.0, QStringLiteral("단   가"));
    Caption(canvas, 133.2, 81.0, 163.0, 85.0, QStringLiteral("공 급 가 액"));
    Caption(canvas, 163.0, 81.0, 188.5, 85.0,
            taxInvoice ? QStringLiteral("세    액") : QStringLiteral("비    고"));

    Caption(canvas, 24.0, 119.0, 53.9, 123.0, QStringLiteral("합 계 금 액"));
    Caption(canvas, 53.9, 119.0, 74.8, 123.0, QStringLiteral("현     금"));
    Caption(canvas, 74.8, 119.0, 96.9, 123.0, QStringLiteral("수     표"));
    Caption(canvas, 96.9, 119.0, 116.9, 123.0, QStringLiteral("어     음"));
    Caption(canvas, 116.9, 119.0, 137.6, 123.0, QStringLiteral("외상미수금"));
    canvas.SetFont(code);
    // This caption is printed below the frame's bottom at 131.5, in the 7 pt font, right-aligned
    // to the frame's right edge at 188.5.
    Caption(canvas, 164.8, 132.0, 188.5, 135.0, QStringLiteral("8904-4, 0000EDP-01"), tfRight);
}

// The copy's own words beside the title: whose copy it is.
void DrawCopyCaptions(TDocumentCanvas &canvas, const QColor &top, const QColor &bottom)
{
    TDocumentFont font;
    font.Name = QStringLiteral("돋움체");
    font.Height = 282;
    font.Color = top;
    // These words differ between the copies, so they are drawn on the first copy only. The bottom
    // copy's words are placed explicitly 148.3 mm lower, for example 13.5 against 161.8. The top
    // copy gets the supplier's wording and the bottom copy gets the recipient's.
    canvas.SetCopies({0});
    canvas.SetFont(font);
    Caption(canvas, 97.0, 13.5, 114.0, 18.0, QStringLiteral("공  급  자"));
    Caption(canvas, 97.0, 18.0, 114.0, 22.5, QStringLiteral("보  관  용"));
    font.Color = bottom;
    canvas.SetFont(font);
    Caption(canvas, 97.0, 161.8, 114.0, 166.3, QStringLiteral("공급받는자"));
    Caption(canvas, 97.0, 166.3, 114.0, 170.8, QStringLiteral("보  관  용"));
}

// --- the data ---

class TTaxBillPainter
{
public:
    // The painter keeps references to the canvas, bill, supplier and rendering, so these must
    // outlive it. From the settings it keeps only the origin and the font name.
    TTaxBillPainter(TDocumentCanvas &canvas, const TTaxBill &bill, const TTaxBillSupplier &supplier,
                    TTaxBillForm form, const TTaxBillPrintSettings &settings,
                    const TTaxBillRendering &rendering)
        : m_canvas(canvas)
        , m_bill(bill)
        , m_supplier(supplier)
        , m_taxInvoice(form == TTaxBillForm::TaxInvoice)
        , m_form(form)
        , m_origin(settings.Origin())
        , m_rendering(rendering)
    {
        // A blank or whitespace-only name falls back to 굴림체; any other name is kept exactly as
        // given, untrimmed.
        m_font.Name = settings.FontName.trimmed().isEmpty() ? QStringLiteral("굴림체") : settings.FontName;
        m_font.Height = DataFontHeight;
    }

    void Draw()
    {
        // Order matters here. DrawForm changes the origin and the copies, so both are set again
        // before the data, after which each data call lands on both copies. The item lines use the
        // smaller height, and the total row restores the normal one.
        m_canvas.StartPage();
        if (m_rendering.DrawsForm())
            DrawForm();
        m_canvas.SetOrigin(m_origin);
        m_canvas.SetCopies({0, CopyOffset});
        m_canvas.SetFont(m_font);
        // The bill number and the tax-exempt marks appear only when this option is 1.
        if (TaxBillPrintTaxbillNo == 1) {
            if (m_taxInvoice && m_bill.IsTaxFree())
                DrawTaxExemptMarks();
            Text(Cell(146.2, 17.9, 189.0, 26.2), m_bill.TaxBillNo, tfCentre);
        }
        DrawSupplier();
        DrawRecipient();
        DrawAmountRow();
        m_canvas.SetFontHeight(LineFontHeight);
        for (int line = 0; line < 4; ++line)
            DrawLine(line, m_bill.Lines[line]);
        m_canvas.SetFontHeight(DataFontHeight);
        // The name 합계금액 is what a misfit note reports for this figure; like the line figures, it
        // gets a trailing space.
        m_canvas.Figure(Cell(24.2, 123.8, 54.1, 132.2),
                        FormatFigure(QStringLiteral(",0."), m_bill.TotalPrice) + QLatin1Char(' '),
                        QStringLiteral("합계금액"));
        // A PaymentType of 0 gives the received wording, 영수함; any other value gives the claimed
        // wording, 청구함.
        Text(Cell(138.0, 119.5, 189.0, 132.2),
             m_bill.PaymentType != 0 ? QStringLiteral("이 금액을 청구함.")
                                     : QStringLiteral("이 금액을 영수함."),
             tfCentre);
        // This comes last so that every Digits and Figure call above has had its chance to note a
        // misfit; the message asks for the amount to be split over two or more bills.
        m_canvas.RefuseMisfits(m_taxInvoice ? QStringLiteral("세금계산서") : QStringLiteral("계산서"),
                               QStringLiteral("금액을 나누어 두 장 이상으로 발행하세요."));
    }

private:
    // A tax-free bill printed on the tax form leaves its tax boxes and its line tax column empty.
    bool ShowsTax() const { return m_taxInvoice && !m_bill.IsTaxFree(); }

    void DrawForm()
    {
        // The first copy is drawn at the origin and the second at CopyOffset, followed by the
        // copy-specific words. Because the origin is set first, the margins move the form together
        // with the data.
        const bool mono = m_rendering.Monochrome();
        const QColor top = mono ? QColor(Qt::black) : Red;
        const QColor bottom = mono ? QColor(Qt::black) : Blue;
        m_canvas.SetOrigin(m_origin);
        m_canvas.SetCopies({0});
        DrawRules(m_canvas, m_form, top);
        DrawCaptions(m_canvas, m_form, top);
        m_canvas.SetCopies({CopyOffset});
        DrawRules(m_canvas, m_form, bottom);
        DrawCaptions(m_canvas, m_form, bottom);
        DrawCopyCaptions(m_canvas, top, bottom);
    }

    // Placed on the paper itself, where the titles of both copies begin: the margins do not move them.
    void DrawTaxExemptMarks()
    {
        // Two circles are drawn per copy, at tops 14.0 and 162.0. The origin and the two-copy
        // setting are restored afterwards because Draw continues with the data.
        m_canvas.SetOrigin(QPoint());
        m_canvas.SetCopies({0});
        for (const double top : {14.0, 162.0}) {
            m_canvas.Ellipse(Mm(45.0, top, 51.0, top + 6.0), Qt::black);
            m_canvas.Ellipse(Mm(56.0, top, 62.0, top + 6.0), Qt::black);
        }
        m_canvas.SetOrigin(m_origin);
        m_canvas.SetCopies({0, CopyOffset});
    }

    void Text(const QRect &box, const QString &text, const TTextFormat &format = tfLeft)
    {
        m_canvas.Text(box, text, format);
    }

    // The cell, or its second one wrapped when the text is wider than the width given.
    void Moving(const QRect &first, const QRect &second, double widthMm, const QString &text,
                bool clip = true)
    {
        // The clip flag applies to both the one-line format and the wrapped format.
        const TTextFormat one = clip ? tfLeft : NoClip(tfLeft);
        const TTextFormat wrapped = clip ? tfWrapped : NoClip(tfWrapped);
        m_canvas.TextOrSecond(first, text, one, second, wrapped, U(widthMm));
    }

    void DrawSupplier()
    {
        const TTaxBillSupplier &s = m_supplier;
        // Each Moving width equals its cell's width on the form before the inset, for example 81.4
        // − 37.0 = 44.4 for the trade name. Each second cell is the same box 1 mm lower.
        Text(Cell(37.0, 27.2, 106.8, 34.8), s.ORN);
        Moving(Cell(37.0, 35.0, 81.4, 43.2), Cell(37.0, 36.0, 81.4, 44.2), 44.4, s.LegalName);
        Moving(Cell(88.0, 35.0, 106.8, 43.2), Cell(88.0, 36.0, 106.8, 44.2), 18.8, s.OwnerName, false);
        // The two address parts are joined on two lines only when either one is set.
        if (!s.Address1.isEmpty() || !s.Address2.isEmpty())
            Text(Cell(37.0, 46.2, 106.8, 56.0), s.Address1 + QLatin1Char('\n') + s.Address2, NoClip(tfLines));
        Moving(Cell(37.0, 56.0, 70.7, 64.4), Cell(37.0, 57.0, 70.7, 65.4), 33.7, s.BusinessType);
        Moving(Cell(77.2, 56.0, 106.8, 64.4), Cell(77.2, 57.0, 106.8, 65.4), 29.6, s.BusinessItem);
        // The seal is laid over the owner-name box only when a file is configured and exists;
        // otherwise nothing is drawn.
        if (!SealImageFile.isEmpty() && QFileInfo::exists(SealImageFile))
            m_canvas.PictureFile(Mm(88.8, 31.1, 104.8, 47.1), SealImageFile);
    }

    void DrawRecipient()
    {
        const TTaxBill &b = m_bill;
        Text(Cell(119.3, 27.2, 189.0, 34.8), b.ROrn);
        Moving(Cell(119.3, 35.0, 163.2, 43.2), Cell(119.3, 36.0, 163.2, 44.2), 43.9, b.RName);
        const QRect owner = Cell(169.9, 35.0, 189.0, 43.2);
        // The recipient's owner name has no lower second cell: both choices use the same box, so
        // only the format changes.
        Moving(owner, owner, 19.1, b.ROwner, false);
        if (!b.RAddress1.isEmpty() || !b.RAddress2.isEmpty())
            Text(Cell(119.3, 46.2, 189.0, 56.0), b.RAddress1 + QLatin1Char('\n') + b.RAddress2, tfWrapped);
        Moving(Cell(119.3, 56.0, 153.0, 64.4), Cell(119.3, 57.0, 153.0, 65.4), 33.7, b.RBusinessType);
        Moving(Cell(159.1, 56.0, 189.0, 64.4), Cell(159.1, 57.0, 189.0, 65.4), 29.9, b.RBusinessItem);
    }

    // One character a box; an amount with more characters than the form has boxes is not drawn (its
    // digits would stand on the neighbouring boxes) but noted, and the bill refused.
    void Digits(int right, int boxCount, const Currency &amount, const QString &name)
    {
        const QString digits = TaxBillDigits(amount);
        if (digits.size() > boxCount) {
            // The note carries the column name, the amount as TaxBillFigure shows it, and the box
            // count followed by 자리.
            m_canvas.NoteMisfit({name, TaxBillFigure(amount), QStringLiteral("%1자리").arg(boxCount)});
            return;
        }
        // Boxes run right to left from the right edge at the digit pitch, between 73.0 and 81.3.
        // Box i gets character size − 1 − i, so for 1234567 the rightmost box gets 7 and the
        // seventh box from the right gets 1.
        const QList<QRect> boxes = TDocumentCanvas::RightToLeftBoxes(right / 100.0, DigitPitchMm, U(73.0),
                                                                     U(81.3), int(digits.size()));
        for (int i = 0; i < boxes.size(); ++i)
            Text(Inset(boxes.at(i)), digits.at(digits.size() - 1 - i), tfCentre);
    }

    void DrawAmountRow()
    {
        const TTaxBill &b = m_bill;
        // The year is the first four characters of Published; the month and day come from their
        // own fields.
        Text(Cell(24.2, 73.0, 37.0, 81.3), b.Published.left(4), tfCentre);
        Text(Cell(37.0, 73.0, 43.3, 81.3), b.PubMonth, tfCentre);
        Text(Cell(43.3, 73.0, 50.0, 81.3), b.PubDate, tfCentre);
        // A count below 0 (an amount longer than the boxes, which refuses the bill) is never shown.
        if (!b.NumberOfBlank.trimmed().startsWith(QLatin1Char('-')))
            Text(Cell(50.0, 73.0, 58.1, 81.3), b.NumberOfBlank, tfCentre);
        // The supply amount is always drawn; the tax amount only when ShowsTax holds, so otherwise
        // its boxes stay blank.
        Digits(SupplyDigitsRight, SupplyDigitBoxes, b.SupplyPrice, QStringLiteral("공급가액"));
        if (ShowsTax())
            Digits(TaxDigitsRight, TaxDigitBoxes, b.Tax, QStringLiteral("세액"));
        Text(Cell(138.3, 69.7, 189.0, 80.3), b.Remark, NoClip(tfWrapped));
    }

    // Both helpers return an empty string for empty text, so an unused line draws nothing.
    // Otherwise the text is read through FigureOr with Currency() as the alternative and given a
    // trailing space. Amount uses FormatAmount, while Number uses the ",0." pattern.
    static QString Amount(const QString &text)
    {
        return text.isEmpty() ? QString() : FormatAmount(FigureOr(text, Currency())) + QLatin1Char(' ');
    }

    static QString Number(const QString &text)
    {
        return text.isEmpty()
                   ? QString()
                   : FormatFigure(QStringLiteral(",0."), FigureOr(text, Currency())) + QLatin1Char(' ');
    }

    void DrawLine(int n, const TTaxBillLine &line)
    {
        // Item line n, from 0 to 3, spans LineTop to LineBottom, and each of its cells is inset
        // like the form's data cells.
        const int top = LineTop(n);
        const int bottom = LineBottom(n);
        const auto cell = [&](double x1, double x2) { return Inset(PageBox(U(x1), top, U(x2), bottom)); };
        Text(cell(24.2, 30.8), line.Month, tfCentre);
        Text(cell(30.8, 37.0), line.Date, tfCentre);
        QString name = line.Name.trimmed();
        if (name.contains(QStringLiteral("||"))) {
            if (name.endsWith(QStringLiteral("||"))) {
                name.chop(2);
                Text(cell(37.0, 86.6), name, Fitted(tfLeft));
            } else {
                name.replace(QStringLiteral("||"), QStringLiteral("\n"));
                Text(Inset(PageBox(U(37.0), U(86.8 + 8.45 * n), U(86.6), bottom)), name, NoClip(tfLines));
            }
        } else {
            Text(cell(37.0, 86.6), name, Fitted(tfLeft));
        }
        // The line number counts from 1: line index 0's quantity is named "1번째 줄 수량".
        const auto figureName = [n](const char *column) {
            return QStringLiteral("%1번째 줄 %2").arg(n + 1).arg(QString::fromUtf8(column));
        };
        m_canvas.Figure(cell(86.6, 111.0), Amount(line.Quantity), figureName("수량"));
        m_canvas.Figure(cell(111.0, 133.7), Amount(line.UnitPrice), figureName("단가"));
        m_canvas.Figure(cell(133.7, 163.2), Number(line.Price), figureName("공급가액"));
        if (ShowsTax())
            m_canvas.Figure(cell(163.2, 189.0), Number(line.Tax), figureName("세액"));
    }

    // The canvas, bill, supplier and rendering belong to the caller; only the flags, the form, the
    // origin and the font are owned here.
    TDocumentCanvas &m_canvas;
    const TTaxBill &m_bill;
    const TTaxBillSupplier &m_supplier;
    const bool m_taxInvoice;
    const TTaxBillForm m_form;
    const QPoint m_origin;
    const TTaxBillRendering &m_rendering;
    TDocumentFont m_font;
};

} // namespace

TTaxBillForm TaxBillFormFor(const TTaxBill &bill)
{
    // A tax-free bill uses the TaxFree form only when TaxBillUseTaxFreeForm is 1. In every other
    // case the bill goes on the tax invoice form, where ShowsTax leaves the tax empty for a
    // tax-free bill.
    return bill.IsTaxFree() && TaxBillUseTaxFreeForm == 1 ? TTaxBillForm::TaxFree : TTaxBillForm::TaxInvoice;
}

// --- settings ---

QString TTaxBillPrintSettings::Section(TTaxBillForm form)
{
    // Each form keeps its own settings section, so changing one form's margins leaves the other's
    // untouched.
    return form == TTaxBillForm::TaxFree ? QStringLiteral("계산서인쇄") : QStringLiteral("세금계산서인쇄");
}

TTaxBillPrintSettings TTaxBillPrintSettings::Load(TTaxBillForm form)
{
    const TIniFile ini(CustomIniFile());
    const QString section = Section(form);
    TTaxBillPrintSettings settings;
    // Any key missing from the section keeps the default of a freshly constructed
    // TTaxBillPrintSettings.
    settings.FontName = ini.ReadString(section, QStringLiteral("FontName"), settings.FontName);
    settings.MarginTop = ini.ReadFloat(section, QStringLiteral("MarginTop"), settings.MarginTop);
    settings.MarginLeft = ini.ReadFloat(section, QStringLiteral("MarginLeft"), settings.MarginLeft);
    settings.FormType = ini.ReadInteger(section, QStringLiteral("FormType"), settings.FormType);
    return settings;
}

bool TTaxBillPrintSettings::Save(TTaxBillForm form) const
{
    TIniFile ini(CustomIniFile());
    const QString section = Section(form);
    ini.WriteInteger(section, QStringLiteral("FormType"), FormType);
    ini.WriteString(section, QStringLiteral("FontName"), FontName);
    ini.WriteFloat(section, QStringLiteral("MarginTop"), MarginTop);
    ini.WriteFloat(section, QStringLiteral("MarginLeft"), MarginLeft);
    // The four keys are written to the form's section, and the result is whatever UpdateFile
    // reports.
    return ini.UpdateFile();
}

QPoint TTaxBillPrintSettings::Origin() const
{
    // The margins are in cm; the left margin becomes x and the top margin becomes y of the canvas
    // origin.
    return QPoint(CmToUnits(MarginLeft), CmToUnits(MarginTop));
}

TTaxBillSupplier LoadTaxBillSupplier()
{
    TTaxBillSupplier supplier;
    TUserInfo company;
    // When the company record cannot be loaded, the supplier comes back default-constructed rather
    // than as an error.
    if (!LoadUserInfo(company))
        return supplier;
    supplier.ORN = company.ORN;
    supplier.LegalName = company.LegalName;
    supplier.OwnerName = company.OwnerName;
    supplier.Address1 = company.Address1;
    supplier.Address2 = company.Address2;
    supplier.BusinessType = company.BusinessType;
    supplier.BusinessItem = company.BusinessItem;
    return supplier;
}

bool TTaxBillRendering::DrawsForm() const
{
    // The screen and a file always get the form; a printer gets it only when TaxBillUseForm is 0.
    return Preview || ToFile || TaxBillUseForm == 0;
}

bool TTaxBillRendering::Monochrome() const
{
    // Colour is used only on the screen or when PrintInColor is 1; printer and file renderings are
    // otherwise black.
    return !Preview && PrintInColor != 1;
}

int TaxBillSheet::LineTop(int line)
{
    return U(85.8 + 8.45 * line);
}

int TaxBillSheet::LineBottom(int line)
{
    return U(94.25 + 8.45 * line);
}

QString TaxBillPrintJobTitle(TTaxBillForm form, const QString &taxBillNo)
{
    // For example, the TaxFree form with number 0012 gives "계산서 0012".
    return (form == TTaxBillForm::TaxFree ? QStringLiteral("계산서 %1") : QStringLiteral("세금계산서 %1"))
        .arg(taxBillNo);
}

QString TaxBillDigits(const Currency &amount)
{
    // Digits places this string one character per box after checking its length against the box
    // count.
    return amount.toString();
}

QString TaxBillFigure(const Currency &amount)
{
    // This is used in misfit notes: a plain string with a decimal point is shown as it is, and any
    // other amount is formatted with the ",0." pattern.
    const QString plain = amount.toString();
    return plain.contains(QLatin1Char('.')) ? plain : FormatFigure(QStringLiteral(",0."), amount);
}

void DrawTaxBillSheet(TPreviewPages &pages, const TTaxBill &bill, const TTaxBillSupplier &supplier,
                      TTaxBillForm form, const TTaxBillPrintSettings &settings,
                      const TTaxBillRendering &rendering, TDocumentLog *log)
{
    // One bill is one page: the painter calls StartPage once and draws the whole bill on it, and
    // the log goes to the canvas.
    TDocumentCanvas canvas(pages, log);
    TTaxBillPainter(canvas, bill, supplier, form, settings, rendering).Draw();
}
