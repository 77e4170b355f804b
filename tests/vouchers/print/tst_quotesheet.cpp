/*
 * Tests for the quote sheet. Each case builds a quote with Printed::Quote, draws it once through
 * DrawQuoteSheet into preview pages, and inspects the TDocumentLog that records every text, ruled
 * line and shape with its page, box, font and format. Page geometry and row counts are pinned
 * first. The later cases check page breaks, the dotted separators, header and foot placement, the
 * amount wording under each VAT treatment, empty company fields and PDF output. Coordinates are
 * always compared as exact PageBox rectangles, so any change to the layout constants moves these
 * expectations too.
 */
#include "PrintedDocuments.h"
#include "TestSupport.h"
#include "services/Options.h"
#include "vouchers/print/QuoteSheet.h"

#include <QTemporaryDir>

using namespace QuoteSheet;

namespace {

// Builds the Currency values that aNegativeAmount puts into the quote.
Currency Money(double value)
{
    return Currency::fromDouble(value);
}

// Draws one complete document in its constructor, so each test reads the finished Pages and Log
// without any further calls.
struct TSheet
{
    TPreviewPages Pages;
    TDocumentLog Log;

    // BeginDoc and EndDoc bracket the drawing so the page count and the log's Pages are final
    // before any assertion reads them.
    explicit TSheet(const TQuoteDocument &document)
    {
        Pages.BeginDoc();
        DrawQuoteSheet(Pages, document, &Log);
        Pages.EndDoc();
    }

    // The rows' item names drawn on the page.
    QStringList ItemNames(int page) const
    {
        // Row names share the 품목 prefix with the column head 품목명, so the head is excluded to count
        // data rows only.
        QStringList names;
        for (const TDrawnText &text : Log.TextsOn(page)) {
            if (text.Text.startsWith(QStringLiteral("품목")) && text.Text != QStringLiteral("품목명"))
                names << text.Text;
        }
        return names;
    }

    // Only dotted lines count as separators, and each one is reported by its y1, the height at
    // which it crosses the page.
    QList<int> Separators(int page) const
    {
        QList<int> ys;
        for (const TDrawnLine &line : Log.LinesOn(page)) {
            if (line.Style == Qt::DotLine)
                ys << line.Line.y1();
        }
        return ys;
    }

    // When the text is missing, value(0) returns a default TDrawnText, so the following compare
    // fails instead of crashing. Any count other than one also logs a warning.
    TDrawnText Only(const QString &text, int page = 1) const
    {
        const QList<TDrawnText> found = Log.Find(text, page);
        if (found.size() != 1)
            qWarning("%s drawn %d times", qPrintable(text), int(found.size()));
        return found.value(0);
    }
};

} // namespace

class TestQuoteSheet : public QObject
{
    Q_OBJECT

private slots:
    // Both options are global and are zeroed once for the whole class; every expected figure
    // below, such as "11,000 ", has no fractional digits.
    void initTestCase()
    {
        AmountFraction = 0;
        AmountFPDigit = 0;
    }

    // The page counts follow the two capacities. 29 rows fit on one page, 30 need a second, 78 =
    // 29 + 49 fill two, and 79 spill onto a third.
    void geometry()
    {
        QCOMPARE(X0, 1000);
        QCOMPARE(X1, 20000);
        QCOMPARE(Y1, 27200);
        QCOMPARE(M, 10500);
        QCOMPARE(FirstPageRows, 29);
        QCOMPARE(LaterPageRows, 49);
        QCOMPARE(QuoteSheetPageCount(0), 1);
        QCOMPARE(QuoteSheetPageCount(29), 1);
        QCOMPARE(QuoteSheetPageCount(30), 2);
        QCOMPARE(QuoteSheetPageCount(78), 2);
        QCOMPARE(QuoteSheetPageCount(79), 3);
    }

    // Each row gives a line count and the number of item rows expected on each page, in order.
    void pageBreaks_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("perPage");
        QTest::newRow("none") << 0 << QList<int>{0};
        QTest::newRow("one page full") << 29 << QList<int>{29};
        QTest::newRow("one over") << 30 << QList<int>{29, 1};
        QTest::newRow("two pages full") << 78 << QList<int>{29, 49};
        QTest::newRow("three pages") << 79 << QList<int>{29, 49, 1};
    }

    void pageBreaks()
    {
        QFETCH(int, lines);
        QFETCH(QList<int>, perPage);
        // Page count is checked twice, once on the preview pages and once on the log, so both must
        // agree with the expected list.
        const TSheet sheet(Printed::Quote(lines));
        QCOMPARE(sheet.Pages.PageCount(), int(perPage.size()));
        QCOMPARE(sheet.Log.Pages, int(perPage.size()));
        // Numbers follow on across pages. With 79 lines, page 2 starts at 품목30 and page 3 at 품목79.
        int first = 1;
        for (int page = 1; page <= perPage.size(); ++page) {
            const QStringList names = sheet.ItemNames(page);
            QCOMPARE(names.size(), perPage.at(page - 1));
            if (!names.isEmpty())
                QCOMPARE(names.first(), QStringLiteral("품목%1").arg(first));
            first += int(names.size());
            // Every page has its column heads and its number.
            QCOMPARE(sheet.Log.Find(QStringLiteral("품목명"), page).size(), 1);
            QCOMPARE(sheet.Log.Find(QStringLiteral("페이지 %1").arg(page), page).size(), 1);
        }
    }

    // Thirty lines put exactly one row on page 2, so that page shows only the continuation layout.
    void laterPagesCarryOnlyTheBoxAndTheHeads()
    {
        const TSheet sheet(Printed::Quote(30));
        // Page 2: the frame, one line under the heads, the heads at the top and the 30th line under them.
        QCOMPARE(sheet.Log.Shapes.size(), 2);
        QCOMPARE(sheet.Log.Shapes.at(1).Page, 2);
        QCOMPARE(sheet.Log.Shapes.at(1).Box, PageBox(X0, Y0, X1, Y1));
        QCOMPARE(sheet.Log.Shapes.at(1).Width, 50);
        const QList<TDrawnLine> lines = sheet.Log.LinesOn(2);
        QCOMPARE(lines.size(), 1);
        // On a later page the heads take the band from Y0 to Y0 + 600, and the only ruled line
        // runs under it.
        QCOMPARE(lines.first().Line, QLine(X0, Y0 + 600, X1, Y0 + 600));
        QCOMPARE(sheet.Only(QStringLiteral("품목명"), 2).Box,
                 PageBox(X0 + 800 + 100, Y0, X0 + 5200, Y0 + 600));
        // Rows on later pages start at Y0 + 700 and are 510 high. On page 1 they start at Y0 +
        // 8200, below the header block.
        QCOMPARE(sheet.Only(QStringLiteral("품목30"), 2).Box,
                 PageBox(X0 + 800 + 100, Y0 + 700, X0 + 5200, Y0 + 1210));
        QVERIFY(sheet.Log.Find(QStringLiteral("견  적  서"), 2).isEmpty());
        QVERIFY(sheet.Log.Find(QStringLiteral("(주)퀼브룩"), 2).isEmpty());
        QVERIFY(sheet.Log.Find(QStringLiteral("발주 후 7일"), 2).isEmpty());
        // The first page's frame: its ruled lines and the heads under the header.
        QVERIFY(sheet.Log.LinesOn(1).size() > 20);
        QCOMPARE(sheet.Only(QStringLiteral("품목명"), 1).Box,
                 PageBox(X0 + 900, Y0 + 7500, X0 + 5200, Y0 + 8100));
        QCOMPARE(sheet.Only(QStringLiteral("품목1"), 1).Box,
                 PageBox(X0 + 900, Y0 + 8200, X0 + 5200, Y0 + 8710));
    }

    // Separators fall after every tenth row at 510 units each. Page 1's 29 rows get lines after
    // rows 10 and 20, page 2's 49 rows after 10, 20, 30 and 40, and page 3's single row gets none.
    void separatorsEveryTenRows()
    {
        const TSheet sheet(Printed::Quote(79));
        const int first = Y0 + 8200;
        const int later = Y0 + 700;
        QCOMPARE(sheet.Separators(1), QList<int>({first + 10 * 510, first + 20 * 510}));
        QCOMPARE(sheet.Separators(2),
                 QList<int>({later + 10 * 510, later + 20 * 510, later + 30 * 510, later + 40 * 510}));
        QVERIFY(sheet.Separators(3).isEmpty());
        // Every dotted line on every page must be grey and span the full width from X0 to X1.
        for (const TDrawnLine &line : sheet.Log.Lines) {
            if (line.Style == Qt::DotLine) {
                QCOMPARE(line.Color, QColor(128, 128, 128));
                QCOMPARE(line.Line.x1(), X0);
                QCOMPARE(line.Line.x2(), X1);
            }
        }
    }

    void theHeader()
    {
        const TSheet sheet(Printed::Quote(3));
        const TDrawnText title = sheet.Only(QStringLiteral("견  적  서"));
        QCOMPARE(title.Font.Height, 988);
        QVERIFY(title.Font.Bold);
        QCOMPARE(title.Font.Name, QStringLiteral("돋움체"));
        QCOMPARE(title.Box, PageBox(X0, Y0, X1, Y0 + 2100));
        QCOMPARE(sheet.Only(QStringLiteral("2024030001")).Box, PageBox(B + 100, Y0 + 2100, C, Y0 + 2800));
        QCOMPARE(sheet.Only(QStringLiteral("2024-03-05")).Box, PageBox(D + 100, Y0 + 2100, X1, Y0 + 2800));
        QCOMPARE(sheet.Only(QStringLiteral("(주)퀼브룩")).Box, PageBox(B + 100, Y0 + 2800, X1, Y0 + 3500));
        QCOMPARE(sheet.Only(QStringLiteral("홍길동")).Box, PageBox(D + 100, Y0 + 3500, X1, Y0 + 4200));
        QCOMPARE(sheet.Only(QStringLiteral("02-1234-5679")).Box, PageBox(D + 100, Y0 + 4900, X1, Y0 + 5600));
        // Expected boxes are exact, so a one-unit shift of any header value fails the test.
        QCOMPARE(sheet.Only(QStringLiteral("수신자: 김과장 님")).Box, PageBox(X0, Y0 + 4900, A, Y0 + 5300));
        // The customer large, "귀하" after it, the pair centred left of the company block.
        const TDrawnText customer = sheet.Only(QStringLiteral("가나상사"));
        const TDrawnText dear = sheet.Only(QStringLiteral("귀하"));
        QCOMPARE(customer.Font.Height, 500);
        QCOMPARE(dear.Font.Height, 318);
        // The gap between the customer name and 귀하 is 200 units.
        QCOMPARE(dear.Box.left(), customer.Box.left() + customer.Box.width() + 200);
        // The pair counts as centred when its margin from X0 and its margin to A differ by at most
        // one unit, which leaves room for rounding when the spare width is halved.
        const int left = customer.Box.left() - X0;
        const int right = A - (dear.Box.left() + dear.Box.width());
        QVERIFY2(qAbs(left - right) <= 1, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
        QCOMPARE(sheet.Only(QStringLiteral("부가세별도")).Box, PageBox(D, Y0 + 6600, X1, Y0 + 7500));
        // Conditions on the first page's foot; the quote condition is not printed.
        QCOMPARE(sheet.Only(QStringLiteral("발주 후 7일")).Box, PageBox(X0 + 1900, Y1 - 2700, M, Y1 - 2000));
        QCOMPARE(sheet.Only(QStringLiteral("현금")).Box, PageBox(M + 1900, Y1 - 2000, X1, Y1 - 1300));
        // A condition marked as not printed must leave no text anywhere in the document.
        QVERIFY(sheet.Log.Find(QStringLiteral("인쇄되지 않는 조건")).isEmpty());
        // The two-line remark is drawn as a single text item, top-aligned and clipped to the
        // bottom band that ends at Y1.
        const TDrawnText remark = sheet.Only(QStringLiteral("첫 줄\n둘째 줄"));
        QCOMPARE(remark.Box, PageBox(X0 + 1900, Y1 - 1300, X1, Y1));
        QCOMPARE(remark.Format.Mode, TTextMode::Lines);
        QCOMPARE(remark.Format.VAlign, TVAlign::Top);
        QVERIFY(remark.Format.Clip);
    }

    void amountsByTheTreatment()
    {
        // Treatment 1: supply prices; the others: totals with VAT.
        const TSheet onTop(Printed::Quote(2, 1));
        QCOMPARE(onTop.Only(QStringLiteral("₩22,000 (이만이천 원정)")).Box,
                 PageBox(X0 + 1900, Y0 + 6600, C, Y0 + 7500));
        // Each of the two lines shows 11,000, so the string is found twice in both treatments.
        QCOMPARE(onTop.Log.Find(QStringLiteral("11,000 ")).size(), 2);
        const TSheet included(Printed::Quote(2, 2));
        QVERIFY(included.Log.Find(QStringLiteral("₩22,000 (이만이천 원정)")).size() == 1);
        QCOMPARE(included.Log.Find(QStringLiteral("11,000 ")).size(), 2);
        QVERIFY(included.Log.Find(QStringLiteral("10,000 ")).isEmpty());
        QCOMPARE(included.Only(QStringLiteral("부가세포함")).Box, PageBox(D, Y0 + 6600, X1, Y0 + 7500));
        // A row: number centred, names left, figures right with a blank after them.
        const TDrawnText price = onTop.Log.Find(QStringLiteral("5,500 ")).first();
        // Prices are right-aligned in a cell whose right edge stops 100 short of the column
        // boundary. That gap and the trailing blank keep the figure off the ruled line.
        QCOMPARE(price.Box, PageBox(X0 + 12100, Y0 + 8200, X0 + 14100 - 100, Y0 + 8710));
        QCOMPARE(price.Format.HAlign, THAlign::Right);
        QCOMPARE(onTop.Log.Find(QStringLiteral("1"), 1).first().Box,
                 PageBox(X0, Y0 + 8200, X0 + 800, Y0 + 8710));
    }

    void aNegativeAmount()
    {
        // Quote(0) gives a quote without rows, which is enough for QuoteAmountText alone.
        TQuoteDocument document = Printed::Quote(0);
        document.Quote.SupplyPrice = Money(-50000);
        QCOMPARE(QuoteAmountText(document.Quote), QStringLiteral("₩-50,000 (△오만 원정)"));
        // With TaxType 2 the text is built from Amount instead of SupplyPrice. That is why
        // 1,234,500 is spelt out here while the supply price stays -50,000.
        document.Quote.TaxType = 2;
        document.Quote.Amount = Money(1234500);
        QCOMPARE(QuoteAmountText(document.Quote), QStringLiteral("₩1,234,500 (일백이십삼만사천오백 원정)"));
    }

    void withoutTheCompanyItsBoxesStayEmpty()
    {
        // The company's values are placed left in the value boxes right of the captions.
        const auto companyValues = [](const TSheet &sheet) {
            QStringList values;
            for (const TDrawnText &text : sheet.Log.TextsOn(1)) {
                const bool valueColumn = text.Box.left() == B + 100 || text.Box.left() == D + 100;
                if (valueColumn && text.Box.top() >= Y0 + 2800 && text.Box.bottom() <= Y0 + 5600)
                    values << text.Text;
            }
            return values;
        };
        TQuoteDocument document = Printed::Quote(1);
        // A filled document yields one value for each of the seven fields cleared below.
        QCOMPARE(companyValues(TSheet(document)).size(), 7);
        document.LegalName.clear();
        document.ORN.clear();
        document.OwnerName.clear();
        document.BusinessType.clear();
        document.BusinessItem.clear();
        document.PhoneNumber.clear();
        document.FaxNumber.clear();
        const TSheet sheet(document);
        // With every field empty no value text is drawn, but the captions still appear once each.
        QCOMPARE(companyValues(sheet), QStringList());
        QCOMPARE(sheet.Log.Find(QStringLiteral("상    호")).size(), 1);
        QCOMPARE(sheet.Log.Find(QStringLiteral("대표자")).size(), 1);
    }

    void rendersToPdf()
    {
        const TSheet sheet(Printed::Quote(30));
        // The temporary directory and the PDF in it are removed when dir goes out of scope at the
        // end of the test.
        QTemporaryDir dir;
        QVERIFY(SaveDocumentPdf(sheet.Pages, dir.filePath(QStringLiteral("quote.pdf")),
                                QStringLiteral("견적서")));
        // More than 1000 bytes is only a coarse sign that the pages were written and not left
        // empty.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("quote.pdf"))).size() > 1000);
    }
};

QB_TEST_MAIN(TestQuoteSheet)
#include "tst_quotesheet.moc"
