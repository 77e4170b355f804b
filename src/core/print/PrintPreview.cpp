#include "print/PrintPreview.h"

#include "services/Common.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPrinter>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

int PageFontHeight(double points)
{
    return int(std::lrint(points * PageUnitsPerInch / 72.0));
}

QFont PageFont(const QString &name, double points, bool bold)
{
    QFont font(MapFontName(name));
    font.setPixelSize(std::max(1, PageFontHeight(points)));
    font.setBold(bold);
    return font;
}

QFont FittedFont(QFont font, const QString &text, int room)
{
    const int width = QFontMetrics(font).horizontalAdvance(text);
    if (width <= room || room <= 0)
        return font;
    const int full = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const int least = std::max(1, full / 2);
    int pixels = std::max(least, int(qint64(full) * room / width));
    font.setPixelSize(pixels);
    while (pixels > least && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(--pixels);
    return font;
}

namespace {

// Most texts of a page (figures, codes, names) are one word, drawn as they are.
bool HasBlank(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

QTextLine LayOutLine(QTextLayout &layout, int flags)
{
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    if (flags & Qt::TextIncludeTrailingSpaces)
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

// The words of the line, each where the whole line would put it.
void DrawWords(QPainter &painter, const QPointF &topLeft, const QTextLine &line, const QString &text)
{
    const double baseline = topLeft.y() + line.ascent();
    qsizetype start = 0;
    while (start < text.size()) {
        while (start < text.size() && text.at(start).isSpace())
            ++start;
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        if (end > start)
            painter.drawText(QPointF(topLeft.x() + line.cursorToX(int(start)), baseline),
                             text.mid(start, end - start));
        start = end;
    }
}

} // namespace

void DrawTextLine(QPainter &painter, const QPointF &baseline, const QString &text)
{
    if (!HasBlank(text)) {
        painter.drawText(baseline, text);
        return;
    }
    QTextLayout layout(text, painter.font(), painter.device());
    const QTextLine line = LayOutLine(layout, Qt::TextIncludeTrailingSpaces);
    if (line.isValid())
        DrawWords(painter, QPointF(baseline.x(), baseline.y() - line.ascent()), line, text);
}

void DrawTextLine(QPainter &painter, const QRectF &box, int flags, const QString &given)
{
    if (!HasBlank(given)) {
        painter.drawText(box, flags, given);
        return;
    }
    // drawText makes a line break of a single line a blank; laid out as it stands, it takes no room.
    QString text = given;
    if (flags & Qt::TextSingleLine)
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(text, painter.font(), painter.device());
    const QTextLine line = LayOutLine(layout, flags);
    if (!line.isValid())
        return;
    const QRectF placed = painter.boundingRect(box, flags, text);
    const bool clip = !(flags & Qt::TextDontClip) && !box.contains(placed);
    painter.save();
    if (clip)
        painter.setClipRect(box, Qt::IntersectClip);
    DrawWords(painter, placed.topLeft(), line, text);
    painter.restore();
}

namespace {

// A picture replays itself scaled by the device's resolution over its own; undo that, so that the
// painter's transform alone decides the size. It records only the state it changed, so the replay starts
// from the state a page painter starts with (a widget painter's pen has the widget's text colour).
void PlayPage(QPainter &painter, const QPicture &page)
{
    painter.setPen(QPen(Qt::black));
    painter.setBrush(Qt::NoBrush);
    painter.setFont(QFont());
    painter.setBackgroundMode(Qt::TransparentMode);
    const QPaintDevice *device = painter.device();
    painter.scale(double(page.logicalDpiX()) / device->logicalDpiX(),
                  double(page.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, page);
}

} // namespace

// --- TPreviewPages ---

TPreviewPages::TPreviewPages() = default;

TPreviewPages::~TPreviewPages()
{
    Clear();
}

void TPreviewPages::TakePrinterPaper(const QPrinter &printer)
{
    // fullRect is already turned by the layout's orientation.
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    m_paper = QSize(int(std::lrint(paper.width() * 100.0)), int(std::lrint(paper.height() * 100.0)));
}

void TPreviewPages::StartPage()
{
    auto page = std::make_unique<QPicture>();
    page->setBoundingRect(QRect(QPoint(0, 0), m_paper));
    m_pages.push_back(std::move(page));
    m_painter.begin(m_pages.back().get());
    // A page starts clipped to its paper. Without a clip to go back to, a picture records a clip set
    // between save and restore but not its end, and the replay then clips away everything drawn after
    // it (the quote's column heads and lines under its remark) wherever a paint covers only part of
    // the view.
    m_painter.setClipRect(QRect(QPoint(0, 0), m_paper));
}

void TPreviewPages::BeginDoc()
{
    Clear();
    m_building = true;
}

QPainter &TPreviewPages::Canvas()
{
    if (m_building && m_pages.empty())
        StartPage();
    return m_painter;
}

void TPreviewPages::NewPage()
{
    if (!m_building)
        return;
    if (m_pages.empty())
        StartPage();
    m_painter.end();
    StartPage();
}

void TPreviewPages::EndDoc()
{
    if (m_painter.isActive())
        m_painter.end();
    m_building = false;
}

void TPreviewPages::Clear()
{
    EndDoc();
    m_pages.clear();
}

const QPicture &TPreviewPages::Page(int number) const
{
    return *m_pages.at(std::size_t(number - 1));
}

void TPreviewPages::RenderPage(QPainter &painter, int number, const QRectF &target) const
{
    painter.save();
    painter.fillRect(target, Qt::white);
    // The page being drawn is not finished yet: only finished pages are replayed.
    const bool finished = number >= 1 && number <= PageCount() && !(Building() && number == PageCount());
    if (finished && !m_paper.isEmpty()) {
        painter.setClipRect(target, Qt::IntersectClip);
        painter.translate(target.topLeft());
        painter.scale(target.width() / m_paper.width(), target.height() / m_paper.height());
        PlayPage(painter, Page(number));
    }
    painter.restore();
}

bool TPreviewPages::Print(QPrinter &printer, int from, int to,
                          const std::function<void(int page, int count)> &progress) const
{
    from = std::max(from, 1);
    to = std::min(to, PageCount());
    if (from > to)
        return true;
    // Pages are drawn from the paper's corner, not from the printable area's.
    printer.setFullPage(true);
    // The sheet is turned as the pages were laid out: a landscape page on a portrait sheet loses its right
    // part.
    if (!m_paper.isEmpty())
        printer.setPageOrientation(m_paper.width() > m_paper.height() ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double scaleX = printer.logicalDpiX() / double(PageUnitsPerInch);
    const double scaleY = printer.logicalDpiY() / double(PageUnitsPerInch);
    // A queue makes the copies itself; a PDF file gets every copy written out, collated or not.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const int pages = to - from + 1;
    const int sheets = pages * copies;
    for (int sheet = 0; sheet < sheets; ++sheet) {
        const int page = from + (printer.collateCopies() ? sheet % pages : sheet / copies);
        if (sheet > 0)
            printer.newPage();
        if (progress)
            progress(sheet + 1, sheets);
        painter.save();
        painter.scale(scaleX, scaleY);
        PlayPage(painter, Page(page));
        painter.restore();
    }
    return painter.end();
}

// --- TPageView ---

namespace {

constexpr int ViewMargin = 10; // pixels around the page

} // namespace

TPageView::TPageView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark); // the application workspace colour
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void TPageView::SetPages(const TPreviewPages *pages)
{
    m_pages = pages;
    m_currentPage = 0;
    PagesChanged();
}

void TPageView::SetCurrentPage(int page)
{
    m_currentPage = TotalPages() == 0 ? 0 : std::clamp(page, 1, TotalPages());
    viewport()->update();
}

void TPageView::SetZoom(int percent)
{
    m_zoomState = zsFree;
    m_zoom = std::max(1, percent);
    UpdateScrollBars();
    viewport()->update();
}

void TPageView::SetZoomState(TZoomState state)
{
    m_zoomState = state;
    UpdateZoomFromState();
    UpdateScrollBars();
    viewport()->update();
}

void TPageView::PagesChanged()
{
    if (TotalPages() == 0)
        m_currentPage = 0;
    else
        m_currentPage = std::clamp(m_currentPage, 1, TotalPages());
    UpdateZoomFromState();
    UpdateScrollBars();
    viewport()->update();
}

double TPageView::PixelsPerUnit() const
{
    return m_zoom / 100.0 * logicalDpiX() / PageUnitsPerInch;
}

QSize TPageView::PagePixels() const
{
    const QSize paper = m_pages ? m_pages->PaperSize() : QSize(21000, 29700);
    const double ppu = PixelsPerUnit();
    return QSize(int(std::lrint(paper.width() * ppu)), int(std::lrint(paper.height() * ppu)));
}

void TPageView::UpdateZoomFromState()
{
    if (m_zoomState == zsFree)
        return;
    const QSize paper = m_pages ? m_pages->PaperSize() : QSize(21000, 29700);
    if (paper.isEmpty())
        return;
    const double truePixelsX = paper.width() * double(logicalDpiX()) / PageUnitsPerInch;
    const double truePixelsY = paper.height() * double(logicalDpiY()) / PageUnitsPerInch;
    const QSize room = viewport()->size() - QSize(2 * ViewMargin, 2 * ViewMargin);
    double factor = room.width() / truePixelsX;
    if (m_zoomState == zsWholePage)
        factor = std::min(factor, room.height() / truePixelsY);
    m_zoom = std::max(1, int(factor * 100.0));
}

void TPageView::UpdateScrollBars()
{
    const QSize page = PagePixels() + QSize(2 * ViewMargin, 2 * ViewMargin);
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, page.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, page.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void TPageView::paintEvent(QPaintEvent * /*event*/)
{
    if (!m_pages || m_currentPage < 1)
        return;
    QPainter painter(viewport());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    const QSize page = PagePixels();
    const int x =
        std::max(ViewMargin, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const int y = ViewMargin - verticalScrollBar()->value();
    const QRect target(QPoint(x, y), page);
    painter.fillRect(target.translated(3, 3), Qt::black); // a shadow lifts the paper off the background
    m_pages->RenderPage(painter, m_currentPage, target);
    painter.setPen(Qt::black);
    painter.drawRect(target.adjusted(0, 0, -1, -1));
}

void TPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateZoomFromState();
    UpdateScrollBars();
}

void TPageView::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta > 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (delta < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    event->accept();
}

// --- TPrintPreview ---

TPrintPreview::TPrintPreview(QWidget *parent)
    : TPageView(parent)
{
    SetPages(&m_document);
}

void TPrintPreview::TakePrinterPaper(const QPrinter &printer)
{
    m_document.TakePrinterPaper(printer);
    PagesChanged();
}

void TPrintPreview::BeginDoc()
{
    m_document.BeginDoc();
    PagesChanged();
    emit BeginDocument();
}

void TPrintPreview::NewPage()
{
    m_document.NewPage();
    PagesChanged();
    emit Changed();
}

void TPrintPreview::EndDoc()
{
    m_document.EndDoc();
    SetCurrentPage(1);
    PagesChanged();
    emit EndDocument();
}

void TPrintPreview::Clear()
{
    m_document.Clear();
    PagesChanged();
    emit Changed();
}

bool TPrintPreview::Print(QPrinter &printer, int from, int to)
{
    if (Building() || m_printing)
        return false;
    m_printing = true;
    emit BeforePrint();
    printer.setDocName(m_printJobTitle);
    const bool printed = m_document.Print(printer, from, to, [this](int page, int count) {
        emit PrintProgress(page, count, (page - 1) * 100 / count);
    });
    m_printing = false;
    emit AfterPrint();
    return printed;
}
