/*
 * Tests grid report printing by drawing reports into a print preview on A4 portrait paper, then
 * checking through a page recorder where texts, lines and rectangles land, in units of 0.01 mm.
 * Each test builds a TTestGrid (a four-column model in a table view) or a string model, hands it
 * to TSimpleReport or TSimpleReport2, and calls Draw. Draw runs the report between BeginDoc and
 * EndDoc and collects its progress calls. The helpers at the top restate the report's layout
 * arithmetic, so expected positions are derived rather than hard-coded. init resets the shared
 * report options before every test, since several tests change them.
 */
#include "PageRecorder.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "print/CustomPreview2.h"
#include "print/GridColumns.h"
#include "print/PrintPreview.h"
#include "print/PrtReport.h"
#include "services/Options.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <memory>

namespace {

// The page the tests draw on: A4 portrait, margins 15/15/20/20 mm, 9 point report font.
constexpr int L = 1500;
// The head's right-aligned lines begin at T + 1100; R is the right margin, 15 mm in from the
// 21000-wide paper's edge.
constexpr int T = 2000;
constexpr int R = 21000 - 1500;
constexpr int PaperHeight = 29700;
constexpr int Bottom = 2000;
constexpr int FontHeight = 318; // round(9 * 2540 / 72) = round(317.5), halves to even
constexpr int Step = 382;       // round(1.2 * 318)
constexpr int LineHeight = 445; // round(1.4 * 318)
// initTestCase inserts this into userinfo, and it is expected right-aligned on the first page.
const QString CompanyName = QStringLiteral("(주)퀼브룩");

// The y of the rule over the column titles on the first page, for the number of header lines.
int FirstTableTop(int headerLines)
{
    // The head block takes at least three steps, one each for company name, date and page number,
    // so fewer header lines leave the table where none would. With 0 lines: 2000 + 1100 + 3 * 382
    // = 4246.
    return T + 1100 + std::max(headerLines, 3) * Step;
}
// The bottom of data row r (1-based) on a page whose title rule is at top.
int RowBottom(int top, int r)
{
    // Below the title rule come 100 of space, the title row and 100 more, then r rows.
    // RowBottom(4246, 0) = 4891 lies 100 below the 0.2 mm rule at 4791, and row 1 ends at 5336.
    return top + 100 + LineHeight + 100 + r * LineHeight;
}

// Four columns whose field names are set through FieldNameRole: a zero-padded code such as 00001,
// a name, a double amount of (row + 1) * 1000.5, and a memo that is empty except on markerRow. The
// default markerRow of -1 matches no 1-based row, so no marker is written. Column widths are view
// pixels, which the tests convert with logicalDpiX.
class TTestGrid
{
public:
    explicit TTestGrid(int rows, int markerRow = -1, const QString &marker = QStringLiteral("(월계 3월)"))
    {
        const QStringList fields = {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("amount"),
                                    QStringLiteral("memo")};
        Model.setHorizontalHeaderLabels(
            {QStringLiteral("코드"), QStringLiteral("품명"), QStringLiteral("금액"), QStringLiteral("비고")});
        for (int c = 0; c < fields.size(); ++c)
            Model.setHeaderData(c, Qt::Horizontal, fields.at(c), FieldNameRole);
        for (int r = 0; r < rows; ++r) {
            QList<QStandardItem *> items;
            items.append(new QStandardItem(QStringLiteral("%1").arg(r + 1, 5, 10, QLatin1Char('0'))));
            items.append(new QStandardItem(QStringLiteral("품목 %1").arg(r + 1)));
            auto *amount = new QStandardItem;
            // Stored as a number under EditRole, so the column counts as numeric and is
            // right-aligned.
            amount->setData((r + 1) * 1000.5, Qt::EditRole);
            items.append(amount);
            items.append(new QStandardItem(r + 1 == markerRow ? marker : QString()));
            Model.appendRow(items);
        }
        View.setModel(&Model);
        // 9 points, the same as the report font set in init, so column widths print unscaled
        // unless a test changes ReportFontSize.
        View.setFont(QFont(QStringLiteral("NanumGothic"), 9));
        View.setColumnWidth(0, 80);
        View.setColumnWidth(1, 160);
        View.setColumnWidth(2, 100);
        View.setColumnWidth(3, 120);
    }

    QStandardItemModel Model;
    QTableView View;
};

// Holds the preview and the (text, percent) pairs the report sent to its progress callback, in
// order. Holding the preview through unique_ptr lets Draw return TDrawn by value.
struct TDrawn
{
    std::unique_ptr<TPrintPreview> Page = std::make_unique<TPrintPreview>();
    QList<QPair<QString, int>> Progress;

    // Page numbers are 1-based, as the tests' loops from 1 show.
    TPageRecorder Record(int page) const
    {
        return TPageRecorder(Page->Document().Page(page), Page->PaperSize());
    }
};

// The paper size is set before BeginDoc. The report may still turn the paper to landscape, so
// tests read PaperSize from the preview afterwards instead of assuming A4 portrait.
TDrawn Draw(TSimpleReport &report)
{
    TDrawn drawn;
    drawn.Page->Document().SetPaperSize(QSize(21000, PaperHeight));
    drawn.Page->BeginDoc();
    report.Draw(*drawn.Page, [&drawn](const QString &text, int percent) {
        drawn.Progress.append({text, percent});
    });
    drawn.Page->EndDoc();
    return drawn;
}

// Where a right-aligned cell text ends with the blank after it: the blank is room left before the column's
// edge, not a letter (drawn, it would join the figure to its neighbour in a PDF's text).
double RightWithBlank(const TRecordedText &text)
{
    return text.Baseline.x() + text.Width + QFontMetricsF(text.Font).horizontalAdvance(QLatin1Char(' '));
}

// The tolerance is in page units: 2 = 0.02 mm, to absorb rounding of text widths.
bool Near(double a, double b, double tolerance = 2.0)
{
    return std::abs(a - b) <= tolerance;
}

// Both ends are strict, so a baseline exactly on a row's boundary fails.
bool Between(double y, double top, double bottom)
{
    return y > top && y < bottom;
}

QList<double> Sorted(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

// Each private slot is a test. Qt Test runs initTestCase once and init before each test, and each
// _data function supplies rows for the test of the same name.
class TestPrtReport : public QObject
{
    Q_OBJECT
private:
    // Lives from initTestCase to cleanupTestCase, so the row inserted into userinfo stays visible
    // to every test.
    std::unique_ptr<TTestCompany> m_company;

private slots:
    void initTestCase()
    {
        m_company = std::make_unique<TTestCompany>();
        // Gives the first-page head a company name to print.
        ExecQuery(QStringLiteral("insert into userinfo (legalname) values ('%1')").arg(CompanyName));
    }
    void cleanupTestCase() { m_company.reset(); }

    // Reset before every test because hiddenColumnsAndScaledWidths, noRoomForARowStops and
    // farTooWideTurnsAndGoesOn change these globals.
    void init()
    {
        ReportFontName = QStringLiteral("굴림");
        ReportFontSize = 9;
        ReportMargins = TReportMargins{15.0, 15.0, 20.0, 20.0};
        PaperOrientationChosen = false;
        Approval1 = QStringLiteral("담당");
        Approval2 = QStringLiteral("대리");
        Approval3 = QStringLiteral("과장");
        Approval4 = QStringLiteral("부장");
        Approval5 = QStringLiteral("사장");
    }

    void firstPageHead()
    {
        TTestGrid grid(12);
        TSimpleReport report;
        report.SetTitle(QStringLiteral("거래처 목록"));
        report.SetGrid(&grid.View);
        const TDrawn drawn = Draw(report);
        QCOMPARE(drawn.Page->PageCount(), 1);
        const TPageRecorder page = drawn.Record(1);

        // Logo mark: two squares, the second pure blue.
        QList<QRectF> logo;
        for (const TRecordedRect &r : page.Rects())
            logo.append(r.Rect);
        // Two 400-unit squares; the second is offset 200 in both directions, so it overlaps the
        // lower-right quarter of the first.
        QVERIFY(logo.contains(QRectF(L, T, 400, 400)));
        QVERIFY(logo.contains(QRectF(L + 200, T + 200, 400, 400)));
        QCOMPARE(page.Rects().at(logo.indexOf(QRectF(L, T, 400, 400))).Brush.color(), QColor(0, 128, 192));
        QCOMPARE(page.Rects().at(logo.indexOf(QRectF(L + 200, T + 200, 400, 400))).Brush.color(),
                 QColor(Qt::blue));

        // Title: 17 points bold, left in its box.
        const QList<TRecordedText> title = page.TextsMatching(QStringLiteral("거래처 목록"));
        QCOMPARE(title.size(), 1);
        // 700 right of the margin, clear of the logo, which reaches L + 600.
        QVERIFY(Near(title.first().Baseline.x(), L + 700));
        QVERIFY(Between(title.first().Baseline.y(), T, T + 600));
        // 17 points: 17 * 2540 / 72 = 599.7, rounded to 600.
        QCOMPARE(title.first().Font.pixelSize(), 600);
        QVERIFY(title.first().Font.bold());

        // Approval box: the five option texts centred in the upper cells, the grid of lines around them.
        const QStringList approvals = {Approval1, Approval2, Approval3, Approval4, Approval5};
        for (int k = 0; k < 5; ++k) {
            const QList<TRecordedText> cell = page.TextsMatching(approvals.at(k));
            QCOMPARE(cell.size(), 1);
            const double centre = cell.first().Baseline.x() + cell.first().Width / 2;
            // The box's left edge is 6250 left of the right margin, split into five cells of 1250.
            // Cell k = 2 is centred at R - 6250 + 2500 + 625 = R - 3125, within 20.
            QVERIFY2(Near(centre, R - 6250 + k * 1250 + 625, 20), qPrintable(QString::number(centre)));
            QVERIFY(Between(cell.first().Baseline.y(), T - 500, T));
        }
        // Counts three horizontal lines spanning the box at T - 500, T and T + 800, and six
        // vertical lines at every 1250 from R - 6250 to R inclusive.
        int boxLines = 0;
        for (const TRecordedLine &l : page.Lines()) {
            const QLineF &line = l.Line;
            if (line.y1() == line.y2() && line.x1() == R - 6250 && line.x2() == R &&
                QList<double>({T - 500.0, double(T), T + 800.0}).contains(line.y1()))
                ++boxLines;
            if (line.x1() == line.x2() && line.y1() == T - 500 && line.y2() == T + 800 &&
                int(line.x1() - (R - 6250)) % 1250 == 0 && line.x1() >= R - 6250 && line.x1() <= R)
                ++boxLines;
        }
        QCOMPARE(boxLines, 3 + 6);

        // The 0.5 mm rule under the title block.
        bool rule = false;
        for (const TRecordedLine &l : page.Lines())
            rule = rule || (l.Line == QLineF(L, T + 920, R, T + 920) && l.Pen.widthF() == 50);
        QVERIFY(rule);

        // Company name, date and page number right-aligned at the margin, one line step apart.
        const int head = T + 1100;
        const QList<TRecordedText> company = page.TextsMatching(CompanyName);
        QCOMPARE(company.size(), 1);
        QVERIFY(Near(RightWithBlank(company.first()), R, 3));
        QVERIFY(Between(company.first().Baseline.y(), head, head + Step));
        // The date on the head is the current timestamp, so only its shape is checked.
        const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
        bool dated = false;
        for (const TRecordedText &t : page.Texts()) {
            if (stamp.match(t.Text).hasMatch()) {
                dated = true;
                QVERIFY(Near(RightWithBlank(t), R, 3));
                QVERIFY(Between(t.Baseline.y(), head + Step, head + 2 * Step));
            }
        }
        QVERIFY(dated);
        const QList<TRecordedText> number = page.TextsMatching(QStringLiteral("1 페이지"));
        QCOMPARE(number.size(), 1);
        QVERIFY(Near(RightWithBlank(number.first()), R, 3));
        QVERIFY(Between(number.first().Baseline.y(), head + 2 * Step, head + 3 * Step));

        // The table: 0.3 mm rule, titles, 0.2 mm rule, twelve rows.
        const int top = FirstTableTop(0);
        // The y values of horizontal lines with this style and pen width; 30 is the 0.3 mm rule
        // over the titles.
        QVERIFY(page.HorizontalLines(Qt::SolidLine, 30).contains(top));
        QVERIFY(page.HorizontalLines(Qt::SolidLine, 20).contains(top + 100 + LineHeight));
        QVERIFY(page.HasText(QStringLiteral("코드")));
        // A numeric column stands right, with a blank's room before its edge.
        const QList<TRecordedText> amountTitle = page.TextsMatching(QStringLiteral("금액"));
        QCOMPARE(amountTitle.size(), 1);
        // The title is drawn without a trailing blank; the room before the edge comes from its
        // position only.
        QVERIFY(!page.HasText(QStringLiteral("금액 ")));
        QVERIFY(RightWithBlank(amountTitle.first()) >
                amountTitle.first().Baseline.x() + amountTitle.first().Width);
        for (int r = 1; r <= 12; ++r) {
            const QList<TRecordedText> code =
                page.TextsMatching(QStringLiteral("%1").arg(r, 5, 10, QLatin1Char('0')));
            QCOMPARE(code.size(), 1);
            // Column 0 starts exactly at the left margin.
            QVERIFY(Near(code.first().Baseline.x(), L));
            // Row r's baseline must lie inside its band; for r = 1 on the first page that is
            // between 4891 and 5336.
            QVERIFY(Between(code.first().Baseline.y(), RowBottom(top, r - 1), RowBottom(top, r)));
        }
    }

    void dottedLines_data()
    {
        QTest::addColumn<QString>("markerField");
        QTest::addColumn<int>("markerRow");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QList<int>>("rowsUnderDots"); // 0 = the line above row 1

        // Without a marker field, only every fifth row gets a dotted line under it: rows 5 and 10
        // of 12.
        QTest::newRow("no marker field")
            << QString() << 7 << QStringLiteral("(월계 3월)") << QList<int>{5, 10};
        // A marker row gets dots above it (under row 6) and below itself. The count of five
        // restarts after it, so the next dots come under row 12 = 7 + 5.
        QTest::newRow("(월계 row") << QStringLiteral("memo") << 7 << QStringLiteral("(월계 3월)")
                                   << QList<int>{5, 6, 7, 12};
        // The field name is matched regardless of case. After the marker on row 3 the count
        // restarts, so dots fall under row 8 and not under 5 or 10.
        QTest::newRow("(누계 row") << QStringLiteral("MEMO") << 3 << QStringLiteral("(누계)")
                                   << QList<int>{2, 3, 8};
        // Row 5 is both a fifth row and a marker, so two dotted lines lie at its bottom and the
        // expected list holds 5 twice.
        QTest::newRow("marker on a fifth row")
            << QStringLiteral("memo") << 5 << QStringLiteral("(일계 5일)") << QList<int>{4, 5, 5, 10};
        // "(월" is too short to be a marker, and "(합계" is not one of the marker prefixes, so both
        // give the plain pattern.
        QTest::newRow("too short to mark")
            << QStringLiteral("memo") << 7 << QStringLiteral("(월") << QList<int>{5, 10};
        QTest::newRow("not a marker")
            << QStringLiteral("memo") << 7 << QStringLiteral("(합계 3월)") << QList<int>{5, 10};
    }

    void dottedLines()
    {
        QFETCH(QString, markerField);
        QFETCH(int, markerRow);
        QFETCH(QString, marker);
        QFETCH(QList<int>, rowsUnderDots);
        TTestGrid grid(12, markerRow, marker);
        TSimpleReport report;
        report.SetGrid(&grid.View);
        report.SetMarkerFieldName(markerField);
        const TDrawn drawn = Draw(report);
        const TPageRecorder page = drawn.Record(1);
        QList<double> expected;
        for (const int r : rowsUnderDots)
            expected.append(RowBottom(FirstTableTop(0), r));
        // Sorting both sides compares the dotted lines as a multiset of y values, so a doubled
        // line counts twice.
        QCOMPARE(Sorted(page.HorizontalLines(Qt::CustomDashLine)), Sorted(expected));
        for (const TRecordedLine &l : page.Lines()) {
            if (l.Pen.style() == Qt::CustomDashLine) {
                // Every dotted line runs the full width between the margins.
                QCOMPARE(l.Line.x1(), double(L));
                QCOMPARE(l.Line.x2(), double(R));
            }
        }
    }

    void headerLines_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one: still three steps") << 1;
        QTest::newRow("four") << 4;
    }

    void headerLines()
    {
        QFETCH(int, count);
        TTestGrid grid(3);
        TSimpleReport report;
        report.SetGrid(&grid.View);
        for (int k = 0; k < count; ++k)
            report.HeaderLines().append(QStringLiteral("조건 %1").arg(k + 1));
        const TPageRecorder page = Draw(report).Record(1);
        for (int k = 0; k < count; ++k) {
            const QList<TRecordedText> line = page.TextsMatching(QStringLiteral("조건 %1").arg(k + 1));
            QCOMPARE(line.size(), 1);
            QVERIFY(Near(line.first().Baseline.x(), L));
            // Header line k fills step k of the head block at the left margin, beside the company,
            // date and page lines on the right.
            QVERIFY(Between(line.first().Baseline.y(), T + 1100 + k * Step, T + 1100 + (k + 1) * Step));
        }
        // Exactly one 0.3 mm rule, at FirstTableTop(count); for four lines that is 2000 + 1100 + 4
        // * 382 = 4628.
        QCOMPARE(page.HorizontalLines(Qt::SolidLine, 30), QList<double>{double(FirstTableTop(count))});
    }

    void pagesOf200Rows()
    {
        TTestGrid grid(200);
        TSimpleReport report;
        report.SetTitle(QStringLiteral("품목 목록"));
        report.SetGrid(&grid.View);
        const TDrawn drawn = Draw(report);

        // Rows per page by the rule "current y + line height < paper height - bottom margin".
        const int firstRows = (PaperHeight - Bottom - RowBottom(FirstTableTop(0), 0) - 1) / LineHeight;
        const int laterRows = (PaperHeight - Bottom - RowBottom(T, 0) - 1) / LineHeight;
        QCOMPARE(firstRows, 51);
        QCOMPARE(laterRows, 56);
        // 51 + 56 + 56 = 163 rows on three pages, leaving 37 for the fourth.
        QCOMPARE(drawn.Page->PageCount(), 4);

        int firstRow = 1;
        for (int p = 1; p <= 4; ++p) {
            const TPageRecorder page = drawn.Record(p);
            const int top = p == 1 ? FirstTableTop(0) : T;
            // Page 4 takes only the 37 rows left rather than 56.
            const int rows = p == 1 ? firstRows : std::min(laterRows, 200 - firstRow + 1);
            QVERIFY(page.HasText(QStringLiteral("코드")));
            // Checks the first and last row of each page, then that the following row is not on
            // it.
            for (const int r : {firstRow, firstRow + rows - 1}) {
                const QList<TRecordedText> code =
                    page.TextsMatching(QStringLiteral("%1").arg(r, 5, 10, QLatin1Char('0')));
                QCOMPARE(code.size(), 1);
                QVERIFY(Between(code.first().Baseline.y(), RowBottom(top, r - firstRow),
                                RowBottom(top, r - firstRow + 1)));
            }
            QVERIFY(!page.HasText(QStringLiteral("%1").arg(firstRow + rows, 5, 10, QLatin1Char('0'))));
            if (p > 1) {
                // The page number stands just above the top margin line, at the right margin.
                const QList<TRecordedText> number = page.TextsMatching(QStringLiteral("%1 페이지").arg(p));
                QCOMPARE(number.size(), 1);
                QVERIFY(Near(RightWithBlank(number.first()), R, 3));
                // From page 2 on there is no title block; the page number alone sits in the line
                // above the table.
                QVERIFY(Between(number.first().Baseline.y(), T - LineHeight, T));
                QVERIFY(!page.HasText(QStringLiteral("품목 목록")));
            }
            firstRow += rows;
        }
        QCOMPARE(firstRow, 201);

        QCOMPARE(drawn.Progress.first(), qMakePair(QStringLiteral("미리보기 작성중"), 0));
        // The final progress call reports the page count with a percent of 0.
        QCOMPARE(drawn.Progress.last(), qMakePair(QStringLiteral("완료 (4 페이지)"), 0));
        QVERIFY(
            drawn.Progress.contains(qMakePair(QStringLiteral("1 페이지 작성"), 2))); // 2.5 % halves to even
        QVERIFY(drawn.Progress.contains(qMakePair(QStringLiteral("4 페이지 작성"), 100)));
    }

    void printsToPdf()
    {
        TTestGrid grid(200);
        TSimpleReport report;
        report.SetTitle(QStringLiteral("품목 목록"));
        report.SetGrid(&grid.View);
        const TDrawn drawn = Draw(report);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("grid.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QVERIFY(drawn.Page->Print(printer, 1, drawn.Page->TotalPages()));
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // Counting "/Type /Page" followed by a newline, carriage return or space counts page
        // objects but not the "/Type /Pages" tree node.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
                 4);

        // The same page replayed on an image: the logo's colours where the page puts them.
        QImage image(2100, 2970, QImage::Format_RGB32); // 0.1 mm per pixel
        QPainter painter(&image);
        drawn.Page->Document().RenderPage(painter, 1, QRectF(0, 0, 2100, 2970));
        painter.end();
        // One pixel is 10 page units. A point 10 px in from the logo's corner is 1 mm into the
        // first square only, since the second square begins 2 mm in.
        QCOMPARE(image.pixelColor(L / 10 + 10, T / 10 + 10), QColor(0, 128, 192));
        // 5 mm in lies inside the second square (2 mm to 6 mm), which is drawn over the first, so
        // it shows pure blue.
        QCOMPARE(image.pixelColor(L / 10 + 50, T / 10 + 50), QColor(0, 0, 255));
        // 10 mm right and 20 mm down is past both squares.
        QCOMPARE(image.pixelColor(L / 10 + 100, T / 10 + 200), QColor(Qt::white));
        int dark = 0;
        for (int x = L / 10; x < R / 10; ++x)
            dark += qGray(image.pixel(x, (T + 920) / 10)) < 128 ? 1 : 0;
        // Row (T + 920) / 10 = 292 crosses the 0.5 mm rule; more than 1620 of its 1800 pixels
        // between the margins must be dark.
        QVERIFY(dark > (R - L) / 10 * 9 / 10); // the 0.5 mm rule runs across
    }

    void wideColumnsShrinkToThePage()
    {
        TTestGrid grid(3);
        for (int c = 0; c < 4; ++c)
            grid.View.setColumnWidth(c, 170);
        TSimpleReport report;
        report.SetGrid(&grid.View);
        const TDrawn drawn = Draw(report);
        QCOMPARE(drawn.Page->PageCount(), 1);
        const TPageRecorder page = drawn.Record(1);
        // Four columns of 170 px and their gaps run a little past the right margin: every column is
        // printed, widths, gaps and font shrunk alike to the width between the margins.
        const double width = 170 * 2540.0 / grid.View.logicalDpiX();
        // Each gap between columns is 300; at 96 dpi, scale = 18000 / (4 * 4497.9 + 900) = 0.953.
        const double scale = (R - L) / (4 * width + 3 * 300);
        // Staying above 7/9 keeps the shrunk 9-point font at 7 points or more, so this stays the
        // shrinking case rather than the one that adds pages.
        QVERIFY(scale < 1 && scale > 7.0 / 9);
        for (const QString &title : {QStringLiteral("코드"), QStringLiteral("품명"), QStringLiteral("비고")})
            QVERIFY2(page.HasText(title), qPrintable(title));
        const QList<TRecordedText> amount = page.TextsMatching(QStringLiteral("금액"));
        QCOMPARE(amount.size(), 1);
        // The amount column is right-aligned in the third cell.
        const double amountRight = L + 3 * int(width * scale) + 2 * int(300 * scale);
        QVERIFY(Near(RightWithBlank(amount.first()), amountRight, 3));
        // Table text is 9 points times the scale, converted to page units by PageFontHeight.
        QVERIFY(Near(amount.first().Font.pixelSize(), PageFontHeight(9 * scale), 1));
        QVERIFY(page.HasText(QStringLiteral("품목 1")));
        // The title block keeps the report font.
        QCOMPARE(page.TextsMatching(QStringLiteral("1 페이지")).value(0).Font.pixelSize(), FontHeight);
    }

    void farTooWideTurnsAndGoesOn_data()
    {
        QTest::addColumn<bool>("chosen"); // portrait chosen by the user
        QTest::newRow("orientation free: landscape") << false;
        QTest::newRow("portrait chosen") << true;
    }

    void farTooWideTurnsAndGoesOn()
    {
        QFETCH(bool, chosen);
        PaperOrientationChosen = chosen;
        TTestGrid grid(3);
        // Two 600 px columns cannot fit between the margins even at the smallest allowed font.
        grid.View.setColumnWidth(2, 600);
        grid.View.setColumnWidth(3, 600);
        TSimpleReport report;
        report.SetGrid(&grid.View);
        const TDrawn drawn = Draw(report);
        PaperOrientationChosen = false;
        const QSize paper = drawn.Page->PaperSize();
        // Unless the user chose the orientation, the report swaps the paper to landscape: 29700
        // wide and 21000 high.
        QCOMPARE(paper, chosen ? QSize(21000, PaperHeight) : QSize(PaperHeight, 21000));
        // Never below 7 points: the columns that do not fit go on further pages, none dropped, each
        // page with the row titles (code and name) before its columns.
        QCOMPARE(drawn.Page->PageCount(), 2);
        QStringList titles;
        for (int p = 1; p <= drawn.Page->PageCount(); ++p) {
            const TPageRecorder page = drawn.Record(p);
            // The row titles repeat: the first code and the last name appear on every page.
            QVERIFY(page.HasText(QStringLiteral("00001")));
            QVERIFY(page.HasText(QStringLiteral("품목 3")));
            for (const TRecordedText &text : page.Texts()) {
                QVERIFY2(text.Font.pixelSize() >= PageFontHeight(MinTablePoints), qPrintable(text.Text));
                // No text starts past the right margin of the current paper width, so columns
                // moved to a later page are not drawn off its edge.
                QVERIFY2(text.Baseline.x() < paper.width() - 1500, qPrintable(text.Text));
                titles << text.Text.trimmed();
            }
        }
        for (const QString &title :
             {QStringLiteral("코드"), QStringLiteral("품명"), QStringLiteral("금액"), QStringLiteral("비고")})
            QVERIFY2(titles.contains(title), qPrintable(title));
    }

    void hiddenColumnsAndScaledWidths()
    {
        TTestGrid grid(2);
        grid.View.setColumnHidden(1, true);
        // Column widths follow the report font relative to the grid's 9 points, so 18 points
        // doubles them.
        ReportFontSize = 18; // twice the grid's font: columns twice as wide
        ReportMargins.Bottom = 20.0;
        TSimpleReport report;
        report.SetGrid(&grid.View);
        const TPageRecorder page = Draw(report).Record(1);
        QVERIFY(!page.HasText(QStringLiteral("품명")));
        QVERIFY(!page.HasText(QStringLiteral("품목 1")));
        // The hidden name column takes no room, so the amount ends after the code width, one gap
        // and its own width, each rounded with lrint. At 96 dpi the code column is 80 * 2540 / 96
        // * 2 = 4233.3, rounded to 4233.
        const double codeWidth = std::lrint(80 * 2540.0 / grid.View.logicalDpiX() * 18 / 9);
        const double amountRight =
            L + codeWidth + 300 + std::lrint(100 * 2540.0 / grid.View.logicalDpiX() * 2);
        const QList<TRecordedText> amount = page.TextsMatching(GridCellText(&grid.View, 0, 2));
        QCOMPARE(amount.size(), 1);
        QVERIFY(Near(RightWithBlank(amount.first()), amountRight, 3));
    }

    void noRoomForARowStops()
    {
        // While in scope, records each message the report puts to the user.
        TScriptedResponder responder;
        TTestGrid grid(20);
        for (int c = 0; c < 4; ++c)
            grid.View.setColumnWidth(c, 5); // narrow enough to need no shrinking at 72 points
        grid.View.setColumnHidden(2, true); // the amounts, whose figures would widen their column
        // At 72 points a line is 2540 high, a step 3048 and a row 3556. With margins of 100 mm and
        // 150 mm the usable bottom is 29700 - 15000 = 14700, yet the head block alone starts at
        // 10000 + 1100 and takes three steps, so not one row fits.
        ReportFontSize = 72;
        ReportMargins.Top = 100.0;
        ReportMargins.Bottom = 150.0;
        TSimpleReport report;
        report.SetGrid(&grid.View);
        const TDrawn drawn = Draw(report);
        // The report asks once, stops, and still finishes with one page and a completion progress
        // call.
        QCOMPARE(drawn.Page->PageCount(), 1);
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.first().text.contains(QStringLiteral("한 줄도 인쇄할 수 없습니다")));
        QCOMPARE(drawn.Progress.last(), qMakePair(QStringLiteral("완료 (1 페이지)"), 0));
    }

    void emptyGrid()
    {
        TScriptedResponder responder;
        TTestGrid grid(0);
        // On an empty grid PrintGrid returns quietly: no message and no modal preview left open.
        PrintGrid(QStringLiteral("빈 목록"), &grid.View, QString(), false, {});
        QCOMPARE(responder.Asked.size(), 0);
        QVERIFY(!QApplication::activeModalWidget());

        TSimpleReport report;
        report.SetGrid(&grid.View);
        // ShowPreview, by contrast, tells the user there is no data.
        report.ShowPreview();
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("인쇄할 데이터가 없습니다."));
    }

    void printGridOpensTheModalPreview()
    {
        TTestGrid grid(12);
        QString caption;
        int pages = -1;
        bool maximized = false;
        // Fires every 20 ms while PrintGrid shows its modal preview. It waits for the preview
        // form, records its caption, page count and maximized state, then closes it so that
        // PrintGrid can return.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *form = qobject_cast<TfrmCustomPreview2 *>(QApplication::activeModalWidget());
            // Ignores ticks before the preview form is the active modal widget.
            if (!form || !form->windowTitle().endsWith(QStringLiteral(" - 미리보기")))
                return;
            caption = form->windowTitle();
            pages = form->PrintPreview->TotalPages();
            maximized = form->isMaximized();
            form->btnClose->click();
        });
        poll.start();
        // The marker field, the flag and the header line are passed through; only the caption,
        // page count and maximized state are checked.
        PrintGrid(QStringLiteral("거래처 목록"), &grid.View, QStringLiteral("memo"), true,
                  {QStringLiteral("기간: 2024-01-01 ~ 2024-01-31")});
        poll.stop();
        QCOMPARE(caption, QStringLiteral("거래처 목록 - 미리보기"));
        QCOMPARE(pages, 1);
        QVERIFY(maximized);
    }

    void stringGridReport()
    {
        QStandardItemModel strings;
        // The first model row holds the column titles and the data rows follow, so row 5 of the
        // report is model row 5, with quantity 50.
        strings.appendRow(
            {new QStandardItem(QStringLiteral("품목")), new QStandardItem(QStringLiteral("숨김")),
             new QStandardItem(QStringLiteral("규격")), new QStandardItem(QStringLiteral("수량"))});
        for (int r = 1; r <= 12; ++r)
            strings.appendRow({new QStandardItem(QStringLiteral("품목%1").arg(r)),
                               new QStandardItem(QStringLiteral("안보임%1").arg(r)),
                               new QStandardItem(r == 3 ? QString() : QStringLiteral("규격%1").arg(r)),
                               new QStandardItem(QString::number(r * 10))});
        // Column 1 gets false and a share of 0.0 and is not printed; the others take 0.25, 0.45
        // and 0.30 of the net width.
        QList<TGridColumnFormat> formats(4);
        MakeGridColumnFormat(formats[0], QStringLiteral("품목"), 0, true, QString(), QString(), 1, 0.25);
        MakeGridColumnFormat(formats[1], QStringLiteral("숨김"), 0, false, QString(), QString(), 1, 0.0);
        MakeGridColumnFormat(formats[2], QStringLiteral("규격"), 2, true, QString(), QString(), 1, 0.45);
        MakeGridColumnFormat(formats[3], QStringLiteral("수량"), 1, true, QString(), QStringLiteral(",0."), 7,
                             0.30);
        TSimpleReport2 report;
        report.SetTitle(QStringLiteral("재고조정"));
        report.SetStringGrid(&strings);
        report.SetColumnFormats(formats);
        report.HeaderLines() = {QStringLiteral("창고: 본사"), QStringLiteral("담당: 김")};
        const TDrawn drawn = Draw(report);
        const TPageRecorder page = drawn.Record(1);

        const QList<TRecordedText> title = page.TextsMatching(QStringLiteral("재고조정"));
        QCOMPARE(title.size(), 1);
        QVERIFY(Near(title.first().Baseline.x() + title.first().Width / 2, (L + R) / 2.0, 3));
        // 11 points: 11 * 2540 / 72 = 388.1.
        QCOMPARE(title.first().Font.pixelSize(), 388); // 11 points
        // Two header lines, the date under them (never over the second), the page number below.
        QVERIFY(Between(page.TextsMatching(QStringLiteral("담당: 김")).first().Baseline.y(), T + 1100 + Step,
                        T + 1100 + 2 * Step));
        bool dated = false;
        for (const TRecordedText &t : page.Texts()) {
            if (t.Text.startsWith(QStringLiteral("작성일자: "))) {
                dated = true;
                QVERIFY(Near(t.Baseline.x(), L));
                QVERIFY(Between(t.Baseline.y(), T + 1100 + 2 * Step, T + 1100 + 3 * Step));
            }
        }
        QVERIFY(dated);
        QVERIFY(Between(page.TextsMatching(QStringLiteral("1 페이지")).first().Baseline.y(),
                        T + 1100 + 3 * Step, T + 1100 + 4 * Step));
        // Two header lines, the date and the page number take four steps, more than the minimum of
        // three: 2000 + 1100 + 4 * 382 = 4628.
        const int top = T + 1100 + 4 * Step;
        QCOMPARE(page.HorizontalLines(Qt::SolidLine, 30), QList<double>{double(top)});

        // Widths are shares of the net width: (21000 - 1500 - 1500 - 300 * 4 + 300) = 17100.
        const int w0 = 4275;
        const int w2 = 7695;
        const int w3 = 5130;
        QVERIFY(!page.HasText(QStringLiteral("숨김")));
        QVERIFY(!page.HasText(QStringLiteral("안보임1")));
        const TRecordedText spec = page.TextsMatching(QStringLiteral("규격5")).first();
        // The spec column is centred in its cell, which starts after the first column and a 300
        // gap.
        QVERIFY(Near(spec.Baseline.x() + spec.Width / 2, L + w0 + 300 + w2 / 2.0, 3));
        QCOMPARE(page.TextsMatching(QStringLiteral("50")).size(), 1);
        const TRecordedText quantity = page.TextsMatching(QStringLiteral("50")).first();
        // The quantity column ends flush with its cell, after the first two columns and two gaps.
        QVERIFY(Near(RightWithBlank(quantity), L + w0 + 300 + w2 + 300 + w3, 3));
        QVERIFY(Between(quantity.Baseline.y(), RowBottom(top, 4), RowBottom(top, 5)));
        // No marker field is set, so dots fall only under every fifth row.
        QCOMPARE(Sorted(page.HorizontalLines(Qt::CustomDashLine)),
                 QList<double>({double(RowBottom(top, 5)), double(RowBottom(top, 10))}));
        // 5 / 12 = 41.7%, rounded to 42.
        QVERIFY(drawn.Progress.contains(qMakePair(QStringLiteral("1 페이지 작성"), 42))); // 5 of 12
        QCOMPARE(drawn.Progress.last(), qMakePair(QStringLiteral("완료 (1 페이지)"), 0));
    }

    void subtotalMarkers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("marks");
        // Each of the ten prefixes followed by more text makes a marker.
        for (const char *m :
             {"(일계", "(월계", "(누계", "(집계", "(그룹", "(품목", "(규격", "(업체", "(상품", "(외상"})
            QTest::newRow(m) << QString::fromUtf8(m) + QStringLiteral(" 합계") << true;
        QTest::newRow("(합계") << QStringLiteral("(합계)") << false;
        QTest::newRow("short") << QStringLiteral("(월") << false;
        // Matching starts at the first character, so a leading blank defeats it.
        QTest::newRow("not at the start") << QStringLiteral(" (월계") << false;
    }

    void subtotalMarkers()
    {
        QFETCH(QString, text);
        QFETCH(bool, marks);
        QCOMPARE(IsSubtotalMarker(text), marks);
    }
};

QB_TEST_MAIN(TestPrtReport)
#include "tst_prtreport.moc"
