/*
 * Tests the document canvas: unit conversion, font mapping, text placement and wrapping, clipping,
 * fallback to a second cell, origin and copies, character width variants, digit boxes, lines and
 * shapes, pictures, PDF saving and printing. TDrawn draws pages through a TDocumentCanvas and then
 * offers three views of the result. The canvas's own log shows the boxes and formats it was given.
 * TPageRecorder replays the page to give positions in page units. A rasterised image, read with
 * Inked, shows ink that the recorder cannot see, such as clipping, pixmaps and glyph shapes.
 */
#include "PageRecorder.h"
#include "TestSupport.h"
#include "print/DocumentCanvas.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include <functional>

namespace {

// One page drawn by the function, with what the canvas logged.
struct TDrawn
{
    // Pages produced by the canvas; paper size and page count come from here.
    TPreviewPages Pages;
    // Filled by the canvas with each text, line and shape it places, after origin and copies are
    // applied.
    TDocumentLog Log;

    // Each of the pages starts with StartPage before the same draw function runs, so the function
    // is called once per page. EndDoc closes the document while the canvas still exists.
    explicit TDrawn(const std::function<void(TDocumentCanvas &)> &draw, int pages = 1)
    {
        Pages.BeginDoc();
        TDocumentCanvas canvas(Pages, &Log);
        for (int p = 0; p < pages; ++p) {
            canvas.StartPage();
            draw(canvas);
        }
        Pages.EndDoc();
    }

    // Pages are numbered from 1.
    TPageRecorder Recorded(int page = 1) const { return TPageRecorder(Pages.Page(page), Pages.PaperSize()); }

    // The page at one pixel per 0.1 mm, white paper.
    QImage Image(int page = 1) const
    {
        QImage image(A4Width / 10, A4Height / 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The page is scaled into the whole image rectangle, so one pixel covers 10 units.
        Pages.RenderPage(painter, page, QRectF(image.rect()));
        painter.end();
        return image;
    }
};

// Whether a pixel darker than the grey level (mid-grey by default) lies in the area (page units).
bool Inked(const QImage &image, const QRect &area, int darkerThan = 128)
{
    // Page units become pixels by dividing by 10 and truncating. Cell, for example, is QRect(2000,
    // 3000, 7000, 600) and becomes pixels (200, 300, 700, 60). The loops include bottom() and
    // right(), which in QRect are the last pixel inside.
    const QRect pixels(area.x() / 10, area.y() / 10, area.width() / 10, area.height() / 10);
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (qGray(image.pixel(x, y)) < darkerThan)
                return true;
        }
    }
    return false;
}

// PageBox takes left, top, right and bottom, so this is 70 mm by 6 mm at 20 mm and 30 mm.
const QRect Cell = PageBox(2000, 3000, 9000, 3600);

} // namespace

class TestDocumentCanvas : public QObject
{
    Q_OBJECT

private slots:
    void units()
    {
        // One millimetre is 100 units.
        QCOMPARE(MmToUnits(148.3), 14830);
        QCOMPARE(MmToUnits(-1.0), -100);
        QCOMPARE(CmToUnits(0.5), 500);
        QCOMPARE(CmToUnits(-0.35), -350);
        // The result is the argument rounded to one decimal, then multiplied by 100: 96.1789
        // becomes 96.2, which becomes 9620.
        QCOMPARE(TenthMmToUnits(96.1789), 9620);
        // Halves to the even tenth.
        QCOMPARE(TenthMmToUnits(0.25), 20);
        QCOMPARE(TenthMmToUnits(0.35), 40);
        // Right and bottom are turned into width and height: 110 - 10 = 100 and 70 - 20 = 50.
        QCOMPARE(PageBox(10, 20, 110, 70), QRect(10, 20, 100, 50));
    }

    void theFontsAreTheKoreanFixedWidthFace()
    {
        TDocumentFont font;
        font.Name = QStringLiteral("돋움체");
        // Both face names end up as the same installed family.
        QCOMPARE(QFontInfo(TDocumentCanvas::QtFont(font)).family(), QStringLiteral("NanumGothicCoding"));
        font.Name = QStringLiteral("굴림체");
        QCOMPARE(QFontInfo(TDocumentCanvas::QtFont(font)).family(), QStringLiteral("NanumGothicCoding"));
        // A font left at its default height gets a pixel size of 318 units.
        QCOMPARE(TDocumentCanvas::QtFont(font).pixelSize(), 318);
    }

    void singleLinePlacements_data()
    {
        QTest::addColumn<int>("align");
        QTest::addColumn<double>("expected"); // where the text's left edge must be
        const double width = TDocumentCanvas::TextWidth(QStringLiteral("ABC"), TDocumentFont());
        QTest::newRow("left") << int(THAlign::Left) << double(Cell.left());
        // The expected left edge is Cell's middle, 2000 + 3500 = 5500, minus half the measured
        // width of "ABC".
        QTest::newRow("centre") << int(THAlign::Centre) << Cell.left() + Cell.width() / 2.0 - width / 2;
        QTest::newRow("right") << int(THAlign::Right) << Cell.left() + Cell.width() - width;
    }

    void singleLinePlacements()
    {
        QFETCH(int, align);
        QFETCH(double, expected);
        TTextFormat format = tfLeft;
        format.HAlign = THAlign(align);
        const TDrawn drawn([&](TDocumentCanvas &c) { c.Text(Cell, QStringLiteral("ABC"), format); });
        const TPageRecorder page = drawn.Recorded();
        QCOMPARE(page.Texts().size(), 1);
        const TRecordedText text = page.Texts().first();
        QCOMPARE(text.Text, QStringLiteral("ABC"));
        // A tolerance of 2 units is 0.02 mm.
        QVERIFY2(qAbs(text.Baseline.x() - expected) <= 2, qPrintable(QString::number(text.Baseline.x())));
        // Vertically centred: the line's ascent and descent around the box's middle.
        const QFontMetricsF metrics(text.Font);
        // The line spans from baseline - ascent to baseline + descent, and its midpoint is
        // baseline - (ascent - descent) / 2. That midpoint must fall on the box's middle, 3300.
        const double middle = text.Baseline.y() - (metrics.ascent() - metrics.descent()) / 2;
        QVERIFY2(qAbs(middle - (Cell.top() + Cell.height() / 2.0)) <= 2, qPrintable(QString::number(middle)));
        QCOMPARE(drawn.Log.Texts.size(), 1);
        // The log keeps the box that was asked for, not the text's own extent.
        QCOMPARE(drawn.Log.Texts.first().Box, Cell);
    }

    void aTrailingBlankKeepsANumberOffTheEdge()
    {
        const TDrawn drawn([&](TDocumentCanvas &c) { c.Text(Cell, QStringLiteral("1,500 "), tfRight); });
        const TRecordedText text = drawn.Recorded().Texts().first();
        // The trailing blank counts in the width, so the digits end one blank short of the right
        // edge.
        const double expected = Cell.left() + Cell.width() -
                                TDocumentCanvas::TextWidth(QStringLiteral("1,500 "), TDocumentFont());
        QVERIFY2(qAbs(text.Baseline.x() - expected) <= 2, qPrintable(QString::number(text.Baseline.x())));
    }

    void anAmpersandIsALetter()
    {
        const TDrawn drawn([&](TDocumentCanvas &c) { c.Text(Cell, QStringLiteral("R&D"), tfLeft); });
        // The ampersand is kept as a letter and is not taken as a shortcut marker, so the whole
        // text is recorded.
        QVERIFY(drawn.Recorded().HasText(QStringLiteral("R&D")));
    }

    void ownLineBreaksFromTheTop()
    {
        const QRect box = PageBox(2000, 3000, 12000, 6000);
        const TDrawn drawn([&](TDocumentCanvas &c) {
            // "\r\n" and "\n" both break lines, and no empty line is left behind.
            c.Text(box, QStringLiteral("first line\r\nsecond line\nthird"), tfLines);
        });
        const QList<TRecordedText> texts = drawn.Recorded().Texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.at(0).Text, QStringLiteral("first line"));
        QCOMPARE(texts.at(2).Text, QStringLiteral("third"));
        for (const TRecordedText &text : texts)
            QVERIFY(qAbs(text.Baseline.x() - box.left()) <= 2);
        QVERIFY(texts.at(1).Baseline.y() > texts.at(0).Baseline.y());
        QVERIFY(texts.at(2).Baseline.y() > texts.at(1).Baseline.y());
        const double top = texts.at(0).Baseline.y() - QFontMetricsF(texts.at(0).Font).ascent();
        // The top of the first line's ascent may not lie above the box, beyond the 2 unit
        // tolerance.
        QVERIFY2(top >= box.top() - 2, qPrintable(QString::number(top)));
    }

    void koreanLinesDoNotOverlap()
    {
        // The fixed-width Korean face draws its letters higher than the ascent it states: the lines must
        // still stand apart and the first one inside the box.
        const QRect box = PageBox(2000, 3000, 12000, 6000);
        const TDrawn drawn([&](TDocumentCanvas &c) {
            c.SetFont(TDocumentFont{QStringLiteral("돋움체"), 318, 0, true, Qt::black});
            c.Text(box, QStringLiteral("첫 줄 비고\n둘째 줄 비고\n셋째 줄"), NoClip(tfLines));
        });
        const QImage image = drawn.Image();
        // No pixel darker than 250, that is hardly more than white, may show in the 2 mm above the
        // box.
        QVERIFY(!Inked(image, PageBox(box.left(), box.top() - 200, box.right(), box.top()), 250));
        // Runs of inked pixel rows, one per line, with blank rows between them.
        QList<int> starts;
        QList<int> ends;
        bool inRun = false;
        // Scans 15 mm down in strips of 10 units, one pixel row each, and notes where each run of
        // ink starts and ends.
        for (int y = box.top(); y < box.top() + 1500; y += 10) {
            const bool inked = Inked(image, PageBox(box.left(), y, box.right(), y + 10), 250);
            if (inked && !inRun)
                starts << y;
            if (!inked && inRun)
                ends << y;
            inRun = inked;
        }
        QCOMPARE(starts.size(), 3);
        // Between consecutive lines there must be at least 20 units, that is two blank pixel rows.
        for (int i = 1; i < starts.size(); ++i)
            QVERIFY2(starts.at(i) - ends.at(i - 1) >= 20,
                     qPrintable(QStringLiteral("gap %1").arg(starts.at(i) - ends.at(i - 1))));
    }

    void wrappedAtWordsWithinTheBox()
    {
        // A box 40 mm wide, so the address cannot fit on one line.
        const QRect box = PageBox(2000, 3000, 6000, 6000);
        const QString text = QStringLiteral("서울특별시 강남구 테헤란로 123 퀼브룩빌딩 7층");
        const TDrawn drawn([&](TDocumentCanvas &c) { c.Text(box, text, tfWrapped); });
        const QList<TRecordedText> lines = drawn.Recorded().Texts();
        QVERIFY(lines.size() >= 2);
        QString joined;
        double lastY = 0;
        for (const TRecordedText &line : lines) {
            QVERIFY(line.Baseline.x() >= box.left() - 1);
            // Each line must end inside the box, within 1 unit.
            QVERIFY2(line.Baseline.x() + line.Width <= box.left() + box.width() + 1, qPrintable(line.Text));
            QVERIFY(line.Baseline.y() >= lastY);
            lastY = line.Baseline.y();
            joined += line.Text;
        }
        // Broken at the blanks, nothing lost.
        QCOMPARE(QString(joined).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
    }

    void clippedOrRunningPast()
    {
        const QRect box = PageBox(2000, 3000, 4000, 3600);
        const QString text = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
        // Starts 2 mm to the right of the box's right edge.
        const QRect beyond = PageBox(4200, 3000, 9000, 3600);
        const TDrawn clipped([&](TDocumentCanvas &c) { c.Text(box, text, tfLeft); });
        QVERIFY(Inked(clipped.Image(), box));
        // By default the text is clipped to its box. NoClip lets the same text spill past it.
        QVERIFY(!Inked(clipped.Image(), beyond));
        const TDrawn running([&](TDocumentCanvas &c) { c.Text(box, text, NoClip(tfLeft)); });
        QVERIFY(Inked(running.Image(), beyond));
    }

    void aLongTextMovesToTheSecondCell()
    {
        const QRect first = PageBox(3700, 3500, 8140, 4320);
        const QRect second = PageBox(3700, 3600, 8140, 4420);
        const QString shortText = QStringLiteral("가나상사");
        const QString longText = QStringLiteral("주식회사 가나다라마바사 상사 본점 영업부");
        const TDrawn drawn([&](TDocumentCanvas &c) {
            // The short name fits the first cell on one line, so it stays there.
            c.TextOrSecond(first, shortText, tfLeft, second, tfWrapped);
            c.TextOrSecond(first, longText, tfLeft, second, tfWrapped);
            // Measured against a width of its own.
            c.TextOrSecond(first, shortText, tfLeft, second, tfWrapped, 10);
        });
        // One log entry per call. Only the long text and the one measured against 10 units move to
        // the second cell.
        QCOMPARE(drawn.Log.Texts.size(), 3);
        QCOMPARE(drawn.Log.Texts.at(0).Box, first);
        QCOMPARE(drawn.Log.Texts.at(1).Box, second);
        QCOMPARE(drawn.Log.Texts.at(1).Format.Mode, TTextMode::Wrapped);
        QCOMPARE(drawn.Log.Texts.at(2).Box, second);
    }

    void originAndCopies()
    {
        const TDrawn drawn([&](TDocumentCanvas &c) {
            c.SetOrigin(QPoint(500, 1000));
            // Every item is drawn once for each offset in this list, here once more 148.3 mm
            // lower.
            c.SetCopies({0, 14830});
            c.Text(Cell, QStringLiteral("ABC"), tfLeft);
            c.HLine(5000, 1000, 2000, 35);
            // The margins do not move what is placed on the paper itself.
            c.SetOrigin(QPoint(0, 0));
            c.SetCopies({0});
            c.Ellipse(PageBox(4500, 1400, 5100, 2000), Qt::black);
        });
        QCOMPARE(drawn.Log.Texts.size(), 2);
        QCOMPARE(drawn.Log.Texts.at(0).Box, Cell.translated(500, 1000));
        QCOMPARE(drawn.Log.Texts.at(1).Box, Cell.translated(500, 1000 + 14830));
        QCOMPARE(drawn.Log.Lines.size(), 2);
        // HLine takes y, then the two x values. The second entry is the copy: y 5000 moved by the
        // origin to 6000, then by the copy offset, with x 1000 to 2000 moved to 1500 to 2500.
        QCOMPARE(drawn.Log.Lines.at(1).Line, QLine(1500, 6000 + 14830, 2500, 6000 + 14830));
        QCOMPARE(drawn.Log.Shapes.size(), 1);
        // After the reset, the ellipse is logged once, at its own box.
        QCOMPARE(drawn.Log.Shapes.first().Box, PageBox(4500, 1400, 5100, 2000));
        const QList<TRecordedText> texts = drawn.Recorded().Texts();
        QCOMPARE(texts.size(), 2);
        // The copies differ by the exact offset, with no rounding.
        QCOMPARE(texts.at(1).Baseline.y() - texts.at(0).Baseline.y(), 14830.0);
    }

    void narrowAndWideCharacters()
    {
        TDocumentFont narrow;
        narrow.Height = 280;
        narrow.CharWidth = 80;
        const QString letters = QStringLiteral("ABCDEFGHIJ");
        const double width = TDocumentCanvas::TextWidth(letters, narrow);
        // CharWidth acts as the advance per letter, so ten letters at 80 measure about 800 units,
        // within 5 %.
        QVERIFY2(qAbs(width - 800) <= 800 * 0.05, qPrintable(QString::number(width)));
        TDocumentFont wide;
        wide.Height = 650;
        wide.CharWidth = 403;
        wide.Bold = true;
        QVERIFY2(qAbs(TDocumentCanvas::TextWidth(letters, wide) - 4030) <= 4030 * 0.05,
                 qPrintable(QString::number(TDocumentCanvas::TextWidth(letters, wide))));
        // The variant survives the recorded page.
        const TDrawn drawn([&](TDocumentCanvas &c) {
            c.SetFont(narrow);
            c.Text(Cell, letters, tfLeft);
        });
        const TRecordedText text = drawn.Recorded().Texts().first();
        QCOMPARE(text.Font.stretch(), TDocumentCanvas::QtFont(narrow).stretch());
        // The narrower letters reach the page as a QFont stretch below 100.
        QVERIFY(text.Font.stretch() < 100);
    }

    void digitBoxes()
    {
        const auto edges = [](const QList<QRect> &boxes) {
            QStringList list;
            for (const QRect &box : boxes)
                list << QStringLiteral("%1-%2")
                            .arg(box.left() / 100.0, 0, 'f', 1)
                            .arg((box.left() + box.width()) / 100.0, 0, 'f', 1);
            return list.join(QLatin1Char(' '));
        };
        QCOMPARE(
            edges(TDocumentCanvas::RightToLeftBoxes(100.4, 4.2211, 7300, 8130, 10)),
            QStringLiteral("96.2-100.4 92.0-96.2 87.7-92.0 83.5-87.7 79.3-83.5 75.1-79.3 70.9-75.1 66.6-70.9 "
                           "62.4-66.6 58.2-62.4"));
        QCOMPARE(edges(TDocumentCanvas::RightToLeftBoxes(138.3, 4.2211, 7300, 8130, 9)),
                 QStringLiteral("134.1-138.3 129.9-134.1 125.6-129.9 121.4-125.6 117.2-121.4 113.0-117.2 "
                                "108.8-113.0 104.5-108.8 100.3-104.5"));
        const TDrawn drawn([&](TDocumentCanvas &c) {
            c.CharsRightToLeft(100.4, 4.2211, 7300, 8130, QStringLiteral("1234567"));
        });
        QCOMPARE(drawn.Log.Texts.size(), 7);
        // The last character goes into the rightmost box, so "7" fills 96.2 to 100.4 mm.
        QCOMPARE(drawn.Log.Texts.at(0).Text, QStringLiteral("7"));
        QCOMPARE(drawn.Log.Texts.at(0).Box, PageBox(9620, 7300, 10040, 8130));
        QCOMPARE(drawn.Log.Texts.at(6).Text, QStringLiteral("1"));
        QCOMPARE(drawn.Log.Texts.at(6).Box, PageBox(7090, 7300, 7510, 8130));
        // Each character is centred in its box.
        QCOMPARE(drawn.Log.Texts.at(6).Format.HAlign, THAlign::Centre);
    }

    void linesAndShapes()
    {
        const TDrawn drawn([&](TDocumentCanvas &c) {
            // Recorded as y 4040 from x 1640 to 10450. The test finds it by those coordinates and
            // checks its pen.
            c.HLine(4040, 1640, 10450, 9, QColor(255, 0, 0));
            c.Frame(PageBox(1020, 1010, 7530, 2780), 35);
            c.Band(PageBox(1060, 6330, 19860, 6750), QColor(255, 240, 238));
            c.Line(1000, 2000, 3000, 2000, 10, QColor(128, 128, 128), Qt::DotLine);
        });
        const TPageRecorder page = drawn.Recorded();
        bool red = false;
        for (const TRecordedLine &line : page.Lines()) {
            if (line.Line == QLineF(1640, 4040, 10450, 4040)) {
                red = true;
                QCOMPARE(line.Pen.color(), QColor(255, 0, 0));
                QCOMPARE(line.Pen.widthF(), 9.0);
                QCOMPARE(line.Pen.capStyle(), Qt::FlatCap);
            }
        }
        QVERIFY(red);
        // The dotted line comes through the recording with a custom dash pattern instead of
        // Qt::DotLine.
        QCOMPARE(page.HorizontalLines(Qt::CustomDashLine).size(), 1);
        // Lines go into the log's line list; only the frame and the band count as shapes.
        QCOMPARE(drawn.Log.Shapes.size(), 2);
        QCOMPARE(drawn.Log.Shapes.at(0).Kind, TDrawnShape::Frame);
        QCOMPARE(drawn.Log.Shapes.at(0).Width, 35);
        QCOMPARE(drawn.Log.Shapes.at(1).Kind, TDrawnShape::Band);
        const QImage image = drawn.Image();
        // Pixel (150, 650) is page point (1500, 6500), inside the band, and must be exactly its
        // fill colour.
        const QRgb shade = image.pixel(1500 / 10, 6500 / 10);
        QCOMPARE(QColor(shade), QColor(255, 240, 238));
    }

    void pictures()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("seal.png"));
        QImage seal(40, 40, QImage::Format_RGB32);
        seal.fill(Qt::red);
        QVERIFY(seal.save(file));
        bool missing = true;
        bool present = false;
        const TDrawn drawn([&](TDocumentCanvas &c) {
            // A missing file returns false and logs no shape.
            missing =
                c.PictureFile(PageBox(8700, 3600, 10300, 5200), dir.filePath(QStringLiteral("none.png")));
            present = c.PictureFile(PageBox(8700, 3600, 10300, 5200), file);
        });
        QVERIFY(!missing);
        QVERIFY(present);
        QCOMPARE(drawn.Log.Shapes.size(), 1);
        // Pixel (950, 440) is page point (9500, 4400), inside the picture's box. The recorder
        // keeps no pixmaps, so only the image can show the seal.
        QCOMPARE(QColor(drawn.Image().pixel(950, 440)), QColor(Qt::red));
    }

    void nothingBeforeThePage()
    {
        TPreviewPages pages;
        pages.BeginDoc();
        TDocumentLog log;
        TDocumentCanvas canvas(pages, &log);
        // Drawn before any StartPage: this text and line are dropped, not logged, and open no
        // page.
        canvas.Text(Cell, QStringLiteral("ABC"));
        canvas.HLine(100, 0, 100);
        pages.EndDoc();
        QCOMPARE(pages.PageCount(), 0);
        QVERIFY(log.Texts.isEmpty());
        QCOMPARE(pages.PaperSize(), QSize(A4Width, A4Height));
    }

    void pdfOutput()
    {
        const TDrawn drawn(
            [&](TDocumentCanvas &c) { c.Text(Cell, QStringLiteral("견적서 %1").arg(c.PageNumber())); }, 2);
        QCOMPARE(drawn.Log.Pages, 2);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sheet.pdf"));
        QVERIFY(SaveDocumentPdf(drawn.Pages, file, QStringLiteral("견적서 2024030001")));
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // "/Type /Page" must be followed by whitespace, so the "/Type /Pages" entry is not
        // counted.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
                 2);
        // A4: 595 x 842 points.
        QVERIFY(bytes.contains("/MediaBox [0 0 595"));
        // A folder that does not exist makes saving return false.
        QVERIFY(
            !SaveDocumentPdf(drawn.Pages, dir.filePath(QStringLiteral("no/such/folder/x.pdf")), QString()));
    }

    void printingKeepsThePrintersPaper()
    {
        const TDrawn drawn([&](TDocumentCanvas &c) { c.Text(Cell, QStringLiteral("ABC")); });
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setDocName(QStringLiteral("report"));
        // Only page 1 is printed, the range 1 to 1.
        QVERIFY(PrintDocumentPages(drawn.Pages, printer, 1, 1, QStringLiteral("견적서 2024030001")));
        // After printing, the printer still reports its own Letter size, landscape orientation and
        // document name. The written file still begins its media box with the A4 width of 595
        // points.
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::Letter);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.docName(), QStringLiteral("report"));
        QFile pdf(dir.filePath(QStringLiteral("printed.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().contains("/MediaBox [0 0 595"));
    }
};

QB_TEST_MAIN(TestDocumentCanvas)
#include "tst_documentcanvas.moc"
