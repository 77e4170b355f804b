/*
 * Records, in page units, what a recorded page draws, so tests can find texts, lines and boxes by
 * position. TPageRecorder is a paint device whose engine is a TRecordingEngine. Its constructor
 * paints the picture onto itself, and that one replay fills the engine's lists. The engine tracks
 * the painter's pen, brush and transform. It maps each drawn text, line, rectangle, polygon or
 * path through that transform and appends it with the current pen and brush. The query methods
 * only read those lists afterwards. The paper size passed in becomes the device's width and
 * height, so nothing drawn is scaled.
 */
#pragma once

#include <QFont>
#include <QLineF>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPicture>
#include <QRectF>
#include <QString>

#include <cmath>

// Replays a recorded page and keeps what was drawn where (page units), so tests can check texts, lines
// and boxes by position.
struct TRecordedText
{
    // Whole text of the item, with neighbouring words on the same baseline merged in by
    // drawTextItem.
    QString Text;
    // Starting point of the text on its baseline, after the transform.
    QPointF Baseline;
    // Horizontal advance from Baseline.x() to the end of the last merged word, measured with the
    // item's font.
    double Width = 0.0;
    QFont Font;
};

struct TRecordedLine
{
    QLineF Line;
    QPen Pen;
};

struct TRecordedRect
{
    QRectF Rect;
    QPen Pen;
    QBrush Brush;
};

class TRecordingEngine : public QPaintEngine
{
public:
    // Claims every feature, so the painter hands all drawing to these overrides instead of
    // breaking it into simpler calls first.
    TRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only pen, brush and transform are kept; clipping, fonts and other state changes are ignored.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
        if (state.state() & QPaintEngine::DirtyBrush)
            m_brush = state.brush();
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }

    // The words of a line are drawn one by one, the blanks between them left as room: a word that starts
    // where the one before it ends and a whole number of blanks joins it again, as a reader reads them.
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QFontMetricsF metrics(item.font());
        const QPointF at = m_transform.map(p);
        // Merging needs the same font and exactly the same mapped baseline y as the last recorded
        // text.
        if (!Texts.isEmpty() && Texts.last().Font == item.font() && Texts.last().Baseline.y() == at.y()) {
            TRecordedText &before = Texts.last();
            const double blank = metrics.horizontalAdvance(QLatin1Char(' '));
            const double gap = at.x() - (before.Baseline.x() + before.Width);
            // For example, with a blank of 50 units, a word ending at 1300 and the next starting
            // at 1400, the gap is 100 and blanks is 2. The tolerance of a hundredth of a blank is
            // met, so the text becomes "word  next" and the width stretches to the new end. A gap
            // of zero gives no blanks, so touching items stay separate.
            const int blanks = blank > 0 ? qRound(gap / blank) : 0;
            if (blanks >= 1 && std::abs(gap - blanks * blank) < blank / 100) {
                before.Text += QString(blanks, QLatin1Char(' ')) + item.text();
                before.Width = at.x() + metrics.horizontalAdvance(item.text()) - before.Baseline.x();
                return;
            }
        }
        Texts.append({item.text(), at, metrics.horizontalAdvance(item.text()), item.font()});
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            Lines.append({m_transform.map(lines[i]), m_pen});
    }
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            Lines.append({m_transform.map(QLineF(lines[i])), m_pen});
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            Rects.append({m_transform.mapRect(rects[i]), m_pen, m_brush});
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            Rects.append({m_transform.mapRect(QRectF(rects[i])), m_pen, m_brush});
    }
    // A picture replays a line as a two-point polyline.
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        // Any other polygon with points is kept only as its bounding box among the rectangles.
        if (mode == PolylineMode && count == 2)
            Lines.append({m_transform.map(QLineF(points[0], points[1])), m_pen});
        else if (count > 0)
            Rects.append({m_transform.map(QPolygonF(QList<QPointF>(points, points + count))).boundingRect(),
                          m_pen, m_brush});
    }
    void drawPath(const QPainterPath &path) override
    {
        // Lines and boxes may come as paths, depending on the pen.
        const QPainterPath mapped = m_transform.map(path);
        // A path of exactly two elements, a move and a line, is a straight line. Anything else,
        // curves included, is reduced to its bounding box.
        if (mapped.elementCount() == 2)
            Lines.append({QLineF(mapped.elementAt(0), mapped.elementAt(1)), m_pen});
        else
            Rects.append({mapped.boundingRect(), m_pen, m_brush});
    }
    // Pixmaps are not recorded, so pictures can only be checked on a rendered image.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}

    QList<TRecordedText> Texts;
    QList<TRecordedLine> Lines;
    QList<TRecordedRect> Rects;

private:
    // Current painter state as last reported by updateState, applied to every later recording.
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
};

class TPageRecorder : public QPaintDevice
{
public:
    explicit TPageRecorder(const QPicture &page, const QSize &paper)
        : m_paper(paper)
    {
        // The painter begins on this device and so on m_engine. It ends when it goes out of scope
        // at the end of the constructor, so all recording is finished before any query.
        QPainter painter(this);
        painter.drawPicture(0, 0, page);
    }

    // The engine is mutable because this const override must hand out a non-const pointer.
    QPaintEngine *paintEngine() const override { return &m_engine; }

    const QList<TRecordedText> &Texts() const { return m_engine.Texts; }
    const QList<TRecordedLine> &Lines() const { return m_engine.Lines; }
    const QList<TRecordedRect> &Rects() const { return m_engine.Rects; }

    // Exact whole-string match; a word merged into a longer line is not found on its own.
    QList<TRecordedText> TextsMatching(const QString &text) const
    {
        QList<TRecordedText> found;
        for (const TRecordedText &t : Texts()) {
            if (t.Text == text)
                found.append(t);
        }
        return found;
    }
    bool HasText(const QString &text) const { return !TextsMatching(text).isEmpty(); }

    // Horizontal lines drawn with the pen style, their y positions in drawing order.
    QList<double> HorizontalLines(Qt::PenStyle style, double width = -1) const
    {
        QList<double> ys;
        for (const TRecordedLine &l : Lines()) {
            if (l.Line.y1() == l.Line.y2() && l.Pen.style() == style &&
                (width < 0 || l.Pen.widthF() == width))
                ys.append(l.Line.y1());
        }
        return ys;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_paper.width();
        case PdmHeight:
            return m_paper.height();
        case PdmWidthMM:
            // Page units are hundredths of a millimetre, so a width of 21000 units reports 210 mm.
            return m_paper.width() / 100;
        case PdmHeightMM:
            return m_paper.height() / 100;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    QSize m_paper;
    mutable TRecordingEngine m_engine;
};
