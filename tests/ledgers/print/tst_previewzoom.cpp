#include "PrintedDocuments.h"
#include "TestSupport.h"

#include <QScrollBar>

#include <cmath>

using namespace Printed;

namespace {

// The page drawn straight into an image at true size on a 96 dpi screen: what every zoom must show.
QImage TrueSizePage(const TPreviewPages &pages, int page, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    pages.RenderPage(painter, page, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QSize PagePixels(const TPreviewPages &pages, double zoom, int dpi)
{
    const QSize paper = pages.PaperSize();
    const double ppu = zoom / 100.0 * dpi / PageUnitsPerInch;
    return QSize(int(std::lrint(paper.width() * ppu)), int(std::lrint(paper.height() * ppu)));
}

// The widget painted as a window system asks for it: in strips, each paint clipped to its own strip
// (a window uncovered or scrolled a little). Every strip must come out as in one paint.
QImage PaintedInBands(QWidget *widget)
{
    constexpr int Band = 251;
    QImage shot(widget->size(), QImage::Format_RGB32);
    shot.fill(Qt::red);
    for (int y = 0; y < widget->height(); y += Band)
        widget->render(&shot, QPoint(0, y), QRegion(0, y, widget->width(), Band), QWidget::RenderFlags());
    return shot;
}

// The page as the view shows it, put together from every scroll position of the view.
QImage ViewedPage(TPageView &view, int page)
{
    view.SetCurrentPage(page);
    const QSize pixels = PagePixels(*view.Pages(), view.Zoom(), view.logicalDpiX());
    QImage whole(pixels, QImage::Format_RGB32);
    whole.fill(Qt::red); // what no scroll position showed stays red: ink where the page is blank
    QScrollBar *h = view.horizontalScrollBar();
    QScrollBar *v = view.verticalScrollBar();
    for (int y = 0;; y = std::min(v->maximum(), y + v->pageStep())) {
        v->setValue(y);
        for (int x = 0;; x = std::min(h->maximum(), x + h->pageStep())) {
            h->setValue(x);
            const QImage shot = PaintedInBands(view.viewport());
            // Where the view puts the page: centred while narrower than the view, 10 pixels in.
            const QPoint origin(std::max(10, (view.viewport()->width() - pixels.width()) / 2) - h->value(),
                                10 - v->value());
            QPainter painter(&whole);
            painter.drawImage(-origin, shot);
            if (x == h->maximum())
                break;
        }
        if (y == v->maximum())
            break;
    }
    return whole;
}

// Ink (0 white .. 1 black) of each cell of a grid laid over the image: the image shrunk to one pixel a cell.
QList<double> Ink(const QImage &image, int cells)
{
    const QImage small = image.scaled(cells, cells, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_Grayscale8);
    QList<double> ink;
    for (int y = 0; y < cells; ++y) {
        const uchar *line = small.constScanLine(y);
        for (int x = 0; x < cells; ++x)
            ink << (255 - line[x]) / 255.0;
    }
    return ink;
}

// The ink of each cell with its eight neighbours, so that a line or letter moved by a pixel into the next
// cell by the rounding of another zoom still counts where it belongs.
QList<double> Smoothed(const QList<double> &ink, int cells)
{
    QList<double> sums(ink.size(), 0.0);
    for (int y = 0; y < cells; ++y) {
        for (int x = 0; x < cells; ++x) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (x + dx >= 0 && x + dx < cells && y + dy >= 0 && y + dy < cells)
                        sums[y * cells + x] += ink.at((y + dy) * cells + x + dx);
                }
            }
        }
    }
    return sums;
}

// Places with ink at true size that show less than a third of it at the zoom, and blank places that show
// ink (something drawn in the wrong place, or not the page at all).
QStringList MissingCells(const QImage &expected, const QImage &viewed)
{
    constexpr int Cells = 40;
    // Without the outline the view draws around the paper.
    QImage paper = viewed;
    {
        QPainter painter(&paper);
        painter.setPen(QPen(Qt::white, 4));
        painter.drawRect(viewed.rect());
    }
    const QList<double> want = Smoothed(Ink(expected, Cells), Cells);
    const QList<double> got = Smoothed(Ink(paper, Cells), Cells);
    QStringList missing;
    for (int i = 0; i < want.size(); ++i) {
        if ((want.at(i) > 0.1 && got.at(i) < want.at(i) / 3) || (want.at(i) < 0.01 && got.at(i) > 0.1))
            missing << QStringLiteral("(%1,%2) %3/%4")
                           .arg(i % Cells)
                           .arg(i / Cells)
                           .arg(got.at(i))
                           .arg(want.at(i));
    }
    return missing;
}

struct TDocument
{
    QString Name;
    std::function<void(TPrintPreview &)> Draw;
};

QList<TDocument> Documents()
{
    return {
        {QStringLiteral("quote of 40 lines"),
         [](TPrintPreview &p) {
             p.BeginDoc();
             DrawQuoteSheet(p.Document(), Quote(40));
             p.EndDoc();
         }},
        {QStringLiteral("statement, half form"),
         [](TPrintPreview &p) {
             p.BeginDoc();
             DrawStatementSheet(p.Document(), Statement(20), TStatementSettings{}, TStatementRendering{true});
             p.EndDoc();
         }},
        {QStringLiteral("statement, full form"),
         [](TPrintPreview &p) {
             TStatementSettings settings;
             settings.FormType = 1;
             p.BeginDoc();
             DrawStatementSheet(p.Document(), Statement(50), settings, TStatementRendering{true});
             p.EndDoc();
         }},
        {QStringLiteral("tax invoice"),
         [](TPrintPreview &p) {
             p.BeginDoc();
             DrawTaxBillSheet(p.Document(), TaxBill(), Supplier(), TTaxBillForm::TaxInvoice,
                              TTaxBillPrintSettings{}, TTaxBillRendering{true});
             p.EndDoc();
         }},
        {QStringLiteral("daily summary"),
         [](TPrintPreview &p) {
             p.BeginDoc();
             DrawDailySummarySheet(p.Document(), Brief(), {QStringLiteral("메모")},
                                   QDateTime(QDate(2024, 3, 12), QTime(18, 0)));
             p.EndDoc();
         }},
        {QStringLiteral("detailed daily summary"),
         [](TPrintPreview &p) {
             p.BeginDoc();
             DrawDailySummary3Sheet(p.Document(), Detail(60), {},
                                    QDateTime(QDate(2024, 3, 12), QTime(18, 0)));
             p.EndDoc();
         }},
        {QStringLiteral("grid report"),
         [](TPrintPreview &p) {
             TReportGrid grid(70, {80, 120, 120, 90, 90});
             DrawReport(p, grid, QStringLiteral("매출명세서"));
         }},
    };
}

} // namespace

class TestPreviewZoom : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        PaperOrientationValue = 0;
        ReportMargins = TReportMargins{};
        ReportFontName = QStringLiteral("굴림");
        ReportFontSize = 9;
        ReportPaperSize = QPageSize(QPageSize::A4);
    }

    void everyPageAtEveryZoom_data()
    {
        QTest::addColumn<int>("document");
        const QList<TDocument> documents = Documents();
        for (int i = 0; i < documents.size(); ++i)
            QTest::newRow(qPrintable(documents.at(i).Name)) << i;
    }

    // The page at each zoom step and in both fitting modes shows what it shows at true size.
    void everyPageAtEveryZoom()
    {
        QFETCH(int, document);
        TPrintPreview view;
        view.resize(1000, 800);
        Documents().at(document).Draw(view);
        view.show();
        QVERIFY(view.TotalPages() >= 1);
        const QSize trueSize = PagePixels(view.Document(), 100, view.logicalDpiX());
        const QList<int> zooms = {50, 100, 150, -1, -2};
        for (int page = 1; page <= view.TotalPages(); ++page) {
            const QImage expected = TrueSizePage(view.Document(), page, trueSize);
            QVERIFY2(Ink(expected, 1).first() > 0.0002, qPrintable(QString::number(page))); // not blank
            for (const int zoom : zooms) {
                if (zoom == -1)
                    view.SetZoomState(TPageView::zsPageWidth);
                else if (zoom == -2)
                    view.SetZoomState(TPageView::zsWholePage);
                else
                    view.SetZoom(zoom);
                const QImage viewed = ViewedPage(view, page);
                const QStringList missing = MissingCells(expected, viewed);
                QVERIFY2(missing.isEmpty(),
                         qPrintable(QStringLiteral("page %1, zoom %2 (%3): %4")
                                        .arg(page)
                                        .arg(view.Zoom())
                                        .arg(zoom)
                                        .arg(missing.mid(0, 8).join(QStringLiteral(", ")))));
            }
        }
    }
};

QB_TEST_MAIN(TestPreviewZoom)
#include "tst_previewzoom.moc"
