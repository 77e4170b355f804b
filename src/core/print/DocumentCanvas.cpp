/*
 * Draws documents onto preview pages in units of a hundredth of a millimetre, and can record every
 * drawn item in a TDocumentLog. The unit conversions round halves to even after removing
 * floating-point noise. TDocumentCanvas keeps the current page number (0 until StartPage), a
 * current font, an origin and a list of vertical copy offsets. Each text, line and shape call is
 * repeated once per offset, shifted by the origin, and logged per copy. A figure too wide even at
 * the readable height is recorded as a misfit and not drawn; RefuseMisfits then throws all the
 * recorded misfits as one EFigureDoesNotFit. The finished pages go to a PDF file or a printer
 * through the two free functions at the end.
 */
#include "print/DocumentCanvas.h"

#include "services/Common.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest whole number, halves to the even neighbour; the value is first rounded to six
// decimals so that 835.4999999 from a sum of millimetres counts as the half it stands for.
int RoundHalfEven(double value)
{
    // Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives
    // 4.
    const double cleaned = std::round(value * 1e6) / 1e6;
    return int(std::nearbyint(cleaned));
}

int TextFlags(const TTextFormat &format)
{
    // A blank after a right-aligned number keeps it off the cell's edge, so it must count.
    int flags = Qt::TextIncludeTrailingSpaces;
    switch (format.HAlign) {
    case THAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case THAlign::Centre:
        flags |= Qt::AlignHCenter;
        break;
    case THAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    switch (format.VAlign) {
    case TVAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case TVAlign::Centre:
        flags |= Qt::AlignVCenter;
        break;
    case TVAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    switch (format.Mode) {
    case TTextMode::SingleLine:
        flags |= Qt::TextSingleLine;
        break;
    case TTextMode::Lines:
        break;
    case TTextMode::Wrapped:
        flags |= Qt::TextWordWrap;
        break;
    }
    if (!format.Clip)
        flags |= Qt::TextDontClip;
    return flags;
}

QString NormalLineBreaks(QString text)
{
    // CRLF is replaced first so that it becomes one break and not two; a lone CR is replaced
    // afterwards.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The text's own lines, each broken further at word boundaries to the width when wrapping.
QStringList BrokenLines(const QString &text, const QFont &font, bool wrap, int width)
{
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        // Empty paragraphs stay as empty lines so that blank lines still take up height.
        if (!wrap || paragraph.isEmpty()) {
            lines.append(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Blanks left at a break are chopped so that centred and right alignment measure only
            // the visible text.
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            lines.append(part);
        }
        layout.endLayout();
    }
    return lines;
}

QString MisfitMessage(const QString &document, const QList<TFigureMisfit> &misfits, const QString &remedy)
{
    // The message is a heading, then one line per misfit with its name, its figure and its room
    // (or a generic "narrow cell" text when no room is given), and then the remedy after a blank
    // line when there is one.
    QString text =
        QStringLiteral("%1 양식의 칸에 들어가지 않는 숫자가 있어 인쇄하지 않습니다.\n").arg(document);
    for (const TFigureMisfit &misfit : misfits) {
        text += QLatin1Char('\n') + misfit.Name + QLatin1Char(' ') + misfit.Figure;
        text += misfit.Room.isEmpty() ? QStringLiteral(": 칸이 좁습니다")
                                      : QStringLiteral(": 칸은 %1입니다").arg(misfit.Room);
    }
    if (!remedy.isEmpty())
        text += QStringLiteral("\n\n") + remedy;
    return text;
}

QPen LinePen(int width, const QColor &color, Qt::PenStyle style)
{
    // Flat caps end each line exactly at its end points, where square caps would extend it by half
    // the width.
    QPen pen(color, width, style, Qt::FlatCap, Qt::MiterJoin);
    // Dots as long as the line is wide would vanish on paper; these stay fine but visible.
    if (style == Qt::DotLine) {
        pen.setStyle(Qt::CustomDashLine);
        // Dash lengths count in pen widths, so this is 2 widths drawn and 2 left blank.
        pen.setDashPattern({2.0, 2.0});
    }
    return pen;
}

} // namespace

int MmToUnits(double mm)
{
    // 12.345 mm gives 1234.5, which rounds to 1234.
    return RoundHalfEven(mm * 100.0);
}

int CmToUnits(double cm)
{
    // One centimetre is 1000 units: 1.5 cm gives 1500.
    return RoundHalfEven(cm * 1000.0);
}

int TenthMmToUnits(double mm)
{
    // Rounds to whole tenths of a millimetre first, so the result is always a multiple of 10:
    // 12.34 mm gives 123, which becomes 1230.
    return RoundHalfEven(mm * 10.0) * 10;
}

EFigureDoesNotFit::EFigureDoesNotFit(const QString &document, const QList<TFigureMisfit> &misfits,
                                     const QString &remedy)
    : std::runtime_error(MisfitMessage(document, misfits, remedy).toStdString())
    , m_misfits(misfits)
{}

// --- TDocumentLog ---

QList<TDrawnText> TDocumentLog::TextsOn(int page) const
{
    // Page 0 selects every page, here as well as in Find and LinesOn.
    QList<TDrawnText> found;
    for (const TDrawnText &text : Texts) {
        if (page == 0 || text.Page == page)
            found.append(text);
    }
    return found;
}

QList<TDrawnText> TDocumentLog::Find(const QString &text, int page) const
{
    QList<TDrawnText> found;
    for (const TDrawnText &drawn : Texts) {
        if (drawn.Text == text && (page == 0 || drawn.Page == page))
            found.append(drawn);
    }
    return found;
}

QList<TDrawnLine> TDocumentLog::LinesOn(int page) const
{
    QList<TDrawnLine> found;
    for (const TDrawnLine &line : Lines) {
        if (page == 0 || line.Page == page)
            found.append(line);
    }
    return found;
}

// --- TDocumentCanvas ---

TDocumentCanvas::TDocumentCanvas(TPreviewPages &pages, TDocumentLog *log)
    : m_pages(pages)
    , m_log(log)
{
    // Every document starts on A4 paper at the A4Width × A4Height size.
    m_pages.SetPaperSize(QSize(A4Width, A4Height));
}

void TDocumentCanvas::StartPage()
{
    // Until the first call, m_page is 0 and each drawing call returns without drawing.
    if (m_page == 0)
        m_pages.Canvas(); // the document's first page starts when it is first drawn on
    else
        m_pages.NewPage();
    ++m_page;
    // The log's page count follows each new page.
    if (m_log)
        m_log->Pages = m_page;
}

void TDocumentCanvas::SetCopies(const QList<int> &offsets)
{
    // An empty list means a single copy at offset 0, so each drawing call draws at least once.
    m_copies = offsets.isEmpty() ? QList<int>{0} : offsets;
}

QPainter &TDocumentCanvas::Painter()
{
    return m_pages.Canvas();
}

QRect TDocumentCanvas::Placed(const QRect &box, int copy) const
{
    // Copies are offset vertically only.
    return box.translated(m_origin.x(), m_origin.y() + copy);
}

QFont TDocumentCanvas::QtFont(const TDocumentFont &font)
{
    QFont qt(MapFontName(font.Name));
    // The height is used as a pixel size of at least 1.
    qt.setPixelSize(std::max(1, font.Height));
    qt.setBold(font.Bold);
    if (font.CharWidth > 0) {
        // The width is that of an average letter, as the face's own average at this height is measured.
        const double natural = QFontMetricsF(qt).averageCharWidth();
        if (natural > 0)
            qt.setStretch(std::clamp(RoundHalfEven(font.CharWidth * 100.0 / natural), 1, 4000));
    }
    return qt;
}

int TDocumentCanvas::TextWidth(const QString &text) const
{
    return TextWidth(text, m_font);
}

int TDocumentCanvas::TextWidth(const QString &text, const TDocumentFont &font)
{
    // Rounded up, so a text that fits by this measure never overflows a box by a fraction.
    return int(std::ceil(QFontMetricsF(QtFont(font)).horizontalAdvance(text)));
}

void TDocumentCanvas::LogText(const QRect &box, const QString &text, const TTextFormat &format)
{
    if (m_log)
        m_log->Texts.append({m_page, box, text, format, m_font});
}

void TDocumentCanvas::DrawOneText(QPainter &painter, const QRect &box, const QString &text,
                                  const TTextFormat &format) const
{
    // Fitting applies only to single lines; in the other modes the font is used at its own size.
    const bool fit = format.Fit && format.Mode == TTextMode::SingleLine;
    const QFont font = fit ? FittedFont(QtFont(m_font), NormalLineBreaks(text), box.width()) : QtFont(m_font);
    painter.setFont(font);
    painter.setPen(QPen(m_font.Color));
    painter.setBrush(Qt::NoBrush);
    // Transparent mode paints no background behind the glyphs.
    painter.setBackgroundMode(Qt::TransparentMode);
    if (format.Mode == TTextMode::SingleLine) {
        DrawTextLine(painter, QRectF(box), TextFlags(format), NormalLineBreaks(text));
        return;
    }
    // Laid out here rather than by drawText: the Korean faces draw their letters above the ascent they
    // state, so lines spaced by the stated metrics overlap and the first one pokes out of its box.
    const QFontMetricsF metrics(font);
    // The tight ink bounds of this mixed sample give the real extent above and below the baseline.
    const QRectF ink = metrics.tightBoundingRect(QStringLiteral("한글뷁Ágjy"));
    // The ascent used is the larger of the stated one and the inked one. The line height is the
    // larger of the stated spacing and that ascent plus the deeper of the stated descent and the
    // ink bottom.
    const double ascent = std::max(metrics.ascent(), -ink.top());
    const double lineHeight =
        std::max(metrics.lineSpacing(), ascent + std::max(metrics.descent(), ink.bottom()));
    const QStringList lines =
        BrokenLines(NormalLineBreaks(text), font, format.Mode == TTextMode::Wrapped, box.width());
    const double height = lineHeight * double(lines.size());
    double top = box.top();
    // Centred text taller than its box starts above the box's top, so it spills equally above and
    // below.
    if (format.VAlign == TVAlign::Centre)
        top += (box.height() - height) / 2;
    else if (format.VAlign == TVAlign::Bottom)
        top += box.height() - height;
    painter.save();
    if (format.Clip)
        painter.setClipRect(box, Qt::IntersectClip);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        double x = box.left();
        if (format.HAlign == THAlign::Centre)
            x += (box.width() - metrics.horizontalAdvance(line)) / 2;
        else if (format.HAlign == THAlign::Right)
            x += box.width() - metrics.horizontalAdvance(line);
        // Empty lines draw nothing but still advance by one line height.
        if (!line.isEmpty())
            DrawTextLine(painter, QPointF(x, top + double(i) * lineHeight + ascent), line);
    }
    painter.restore();
}

void TDocumentCanvas::Text(const QRect &box, const QString &text, const TTextFormat &format)
{
    // With empty text or no page started, nothing is drawn and nothing is logged.
    if (text.isEmpty() || m_page == 0)
        return;
    QPainter &painter = Painter();
    for (const int copy : std::as_const(m_copies)) {
        const QRect placed = Placed(box, copy);
        // Each copy is logged with the same placed box it is drawn in.
        LogText(placed, text, format);
        DrawOneText(painter, placed, text, format);
    }
}

void TDocumentCanvas::Figure(const QRect &box, const QString &text, const QString &name, TTextFormat format)
{
    if (text.isEmpty() || m_page == 0)
        return;
    // The test width uses the smaller of the current height and ReadableFigureHeight; a figure too
    // wide even at that height is recorded as a misfit with empty room and is not drawn.
    TDocumentFont least = m_font;
    least.Height = std::min(m_font.Height, ReadableFigureHeight);
    if (TextWidth(text, least) > box.width()) {
        NoteMisfit({name, text.trimmed(), QString()});
        return;
    }
    // Made smaller only as far as it must, which the readable size allows.
    TDocumentFont kept = m_font;
    const int width = TextWidth(text);
    if (format.Fit && width > box.width()) {
        // The first step scales the height proportionally, for example height 40, box 300 and
        // width 400 give 30, and the loop then shrinks it one step at a time until the text fits
        // or reaches the readable height. Fit is turned off so that Text does not fit the text
        // again, and the 64-bit product avoids overflow.
        m_font.Height = std::max(least.Height, int(qint64(m_font.Height) * box.width() / width));
        while (m_font.Height > least.Height && TextWidth(text) > box.width())
            --m_font.Height;
        format.Fit = false;
    }
    Text(box, text, format);
    // The caller's font comes back whatever height was used.
    m_font = kept;
}

void TDocumentCanvas::NoteMisfit(const TFigureMisfit &misfit)
{
    // Duplicates by name and figure are skipped, so a figure repeated on several copies or pages
    // is listed once.
    for (const TFigureMisfit &noted : std::as_const(m_misfits)) {
        if (noted.Name == misfit.Name && noted.Figure == misfit.Figure)
            return;
    }
    m_misfits.append(misfit);
}

void TDocumentCanvas::RefuseMisfits(const QString &document, const QString &remedy) const
{
    // Throws only when something was recorded; the list is not cleared here, so a second call
    // throws again.
    if (!m_misfits.isEmpty())
        throw EFigureDoesNotFit(document, m_misfits, remedy);
}

void TDocumentCanvas::TextOrSecond(const QRect &box, const QString &text, const TTextFormat &format,
                                   const QRect &second, const TTextFormat &secondFormat, int maxWidth)
{
    // A negative maxWidth means the box's own width is used; text wider than that goes into the
    // second box with its own format.
    if (TextWidth(text) > (maxWidth < 0 ? box.width() : maxWidth))
        Text(second, text, secondFormat);
    else
        Text(box, text, format);
}

QList<QRect> TDocumentCanvas::RightToLeftBoxes(double rightMm, double pitchMm, int top, int bottom, int count)
{
    QList<QRect> boxes;
    // Box i runs from rightMm − pitch × (i + 1) to rightMm − pitch × i, with both edges rounded to
    // tenths of a millimetre: with right 100 and pitch 5, box 0 is 9500–10000 units and box 1 is
    // 9000–9500.
    for (int i = 0; i < count; ++i) {
        const int left = TenthMmToUnits(rightMm - pitchMm * (i + 1));
        const int right = TenthMmToUnits(rightMm - pitchMm * i);
        boxes.append(PageBox(left, top, right, bottom));
    }
    return boxes;
}

void TDocumentCanvas::CharsRightToLeft(double rightMm, double pitchMm, int top, int bottom,
                                       const QString &text)
{
    const QList<QRect> boxes = RightToLeftBoxes(rightMm, pitchMm, top, bottom, int(text.size()));
    // The last character goes into the rightmost box, so the text reads left to right and ends at
    // rightMm: "123" puts 3 in 95–100 mm.
    for (int i = 0; i < boxes.size(); ++i)
        Text(boxes.at(i), text.at(text.size() - 1 - i), tfCentre);
}

void TDocumentCanvas::Line(int x1, int y1, int x2, int y2, int width, const QColor &color, Qt::PenStyle style)
{
    if (m_page == 0)
        return;
    QPainter &painter = Painter();
    painter.setPen(LinePen(width, color, style));
    painter.setBrush(Qt::NoBrush);
    for (const int copy : std::as_const(m_copies)) {
        // End points are shifted by the origin and the copy offset, and the log keeps these final
        // coordinates.
        const QPoint from(x1 + m_origin.x(), y1 + m_origin.y() + copy);
        const QPoint to(x2 + m_origin.x(), y2 + m_origin.y() + copy);
        painter.drawLine(from, to);
        if (m_log)
            m_log->Lines.append({m_page, QLine(from, to), width, color, style});
    }
}

void TDocumentCanvas::Frame(const QRect &box, int width, const QColor &color)
{
    if (m_page == 0)
        return;
    QPainter &painter = Painter();
    painter.setPen(LinePen(width, color, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    for (const int copy : std::as_const(m_copies)) {
        const QRect placed = Placed(box, copy);
        painter.drawRect(QRectF(placed));
        if (m_log)
            m_log->Shapes.append({m_page, TDrawnShape::Frame, placed, color, width});
    }
}

void TDocumentCanvas::Band(const QRect &box, const QColor &fill)
{
    if (m_page == 0)
        return;
    QPainter &painter = Painter();
    for (const int copy : std::as_const(m_copies)) {
        const QRect placed = Placed(box, copy);
        // A band is only filled, with no outline, and it is logged with width 0.
        painter.fillRect(QRectF(placed), fill);
        if (m_log)
            m_log->Shapes.append({m_page, TDrawnShape::Band, placed, fill, 0});
    }
}

void TDocumentCanvas::Ellipse(const QRect &box, const QColor &fill)
{
    if (m_page == 0)
        return;
    QPainter &painter = Painter();
    // Only the fill is drawn; the brush is cleared afterwards so that later drawing through the
    // same painter does not inherit it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    for (const int copy : std::as_const(m_copies)) {
        const QRect placed = Placed(box, copy);
        painter.drawEllipse(QRectF(placed));
        if (m_log)
            m_log->Shapes.append({m_page, TDrawnShape::Ellipse, placed, fill, 0});
    }
    painter.setBrush(Qt::NoBrush);
}

void TDocumentCanvas::Picture(const QRect &box, const QImage &image)
{
    // A null image draws and logs nothing.
    if (m_page == 0 || image.isNull())
        return;
    QPainter &painter = Painter();
    for (const int copy : std::as_const(m_copies)) {
        const QRect placed = Placed(box, copy);
        painter.drawImage(QRectF(placed), image);
        if (m_log)
            m_log->Shapes.append({m_page, TDrawnShape::Picture, placed, QColor(), 0});
    }
}

bool TDocumentCanvas::PictureFile(const QRect &box, const QString &fileName)
{
    // False only for an empty name or an image that cannot be loaded; true means the file loaded,
    // whether or not a page had been started.
    if (fileName.isEmpty())
        return false;
    const QImage image(fileName);
    if (image.isNull())
        return false;
    Picture(box, image);
    return true;
}

// --- output ---

bool SaveDocumentPdf(const TPreviewPages &pages, const QString &fileName, const QString &title)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setDocName(title);
    const QSize paper = pages.PaperSize();
    const bool landscape = paper.width() > paper.height();
    // The size goes over upright with the orientation set separately: 29700 × 21000 units becomes
    // 210 × 297 mm in landscape.
    const QSizeF portrait = landscape ? QSizeF(paper.height(), paper.width()) : QSizeF(paper);
    printer.setPageSize(QPageSize(portrait / 100.0, QPageSize::Millimeter));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Zero margins map each page onto the whole sheet; every finished page is written, starting at
    // page 1.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return pages.Print(printer, 1, pages.FinishedPages());
}

bool PrintDocumentPages(const TPreviewPages &pages, QPrinter &printer, int from, int to, const QString &title)
{
    // The printer's layout, full-page flag and document name are saved, A4 portrait and the title
    // are forced for this job, and all three are restored afterwards, so the caller's printer
    // settings are left as they were.
    const QPageLayout kept = printer.pageLayout();
    const bool keptFullPage = printer.fullPage();
    const QString keptName = printer.docName();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(title);
    const bool printed = pages.Print(printer, from, to);
    printer.setPageLayout(kept);
    printer.setFullPage(keptFullPage);
    printer.setDocName(keptName);
    return printed;
}
