/*
 * Tests for the two-copy statement sheet. Each case draws a Printed::Statement through
 * DrawStatementSheet with a TStatementSettings and a preview flag, and checks what the
 * TDocumentLog recorded. Global options such as SummaryType, ShowItemTax, InvoiceUseForm and
 * PrintInColor steer the drawing and are reset before every test. Most positions are written in
 * millimetres through Mm. In the half form the lower copy repeats the upper one 148.3 mm lower,
 * which is 14830 units. The cases cover totals placement, extra rows, margins, printing on
 * pre-printed stationery, colours, the full form, large figures, wrapping, the seal picture and
 * font fallback.
 */
#include "PrintedDocuments.h"
#include "TestSupport.h"
#include "services/Options.h"
#include "vouchers/print/StatementSheet.h"

#include <QImage>
#include <QTemporaryDir>

using namespace StatementSheet;

namespace {

// Builds the Currency values that extraRowsAndColumns sets on the document.
Currency C(double value)
{
    return Currency::fromDouble(value);
}

struct TSheet
{
    TPreviewPages Pages;
    TDocumentLog Log;

    // The preview flag is passed through TStatementRendering. When it is false, and InvoiceUseForm
    // is set, the form itself is left out, as printingOnStationeryLeavesTheFormOut checks.
    TSheet(const TStatementDocument &document, const TStatementSettings &settings = {}, bool preview = true)
    {
        Pages.BeginDoc();
        DrawStatementSheet(Pages, document, settings, TStatementRendering{preview}, &Log);
        Pages.EndDoc();
    }

    QList<QRect> Boxes(const QString &text, int page = 0) const
    {
        QList<QRect> boxes;
        for (const TDrawnText &drawn : Log.Find(text, page))
            boxes << drawn.Box;
        return boxes;
    }
};

// Passes all four coordinates through TenthMmToUnits. A figure of 148.3 becomes 14830 units, the
// shift that extraRowsAndColumns applies with translated.
QRect Mm(double x1, double y1, double x2, double y2)
{
    return PageBox(TenthMmToUnits(x1), TenthMmToUnits(y1), TenthMmToUnits(x2), TenthMmToUnits(y2));
}

} // namespace

class TestStatementSheet : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function. It is needed because several tests change
    // these globals, and any change would otherwise leak into the tests that follow.
    void init()
    {
        AmountFPDigit = 0;
        SummaryType = 0;
        ShowPageNumber = 1;
        ShowItemTax = 1;
        ShowPreviousCredit = 1;
        ShowCredit = 1;
        InvoicePrintInvoiceNo = 1;
        InvoicePrintRcvSign = 0;
        InvoiceUseForm = 1;
        PrintInColor = 1;
        SealImageFile.clear();
    }

    void halfFormDrawsTwoCopies()
    {
        // With 14 lines the half form holds 13 rows on page 1, so 품목13 takes row 12 and 품목14 opens
        // page 2.
        const TSheet sheet(Printed::Statement(14));
        QCOMPARE(sheet.Log.Pages, 2);
        // The data of each page on the seller's copy and again 148.3 mm lower.
        QCOMPARE(sheet.Boxes(QStringLiteral("2024-03-000042"), 1),
                 QList<QRect>({Mm(26.8, 18.7, 76.0, 27.0), Mm(26.8, 18.7 + 148.3, 76.0, 27.0 + 148.3)}));
        // Every piece of data is drawn once per copy, so a page label is found twice on the same
        // page.
        QCOMPARE(sheet.Boxes(QStringLiteral("페이지 2 / 2"), 2).size(), 2);
        QCOMPARE(sheet.Boxes(QStringLiteral("품목14"), 2).value(0).top(), Mm(0, 67.1, 0, 0).top());
        QCOMPARE(sheet.Boxes(QStringLiteral("품목13"), 1).value(0),
                 PageBox(3300, RowTop(12), 7000, RowTop(13)));
        // Totals row: page 1 its own 13 lines, page 2 the last line; the balances on both.
        // Each right-aligned at its place, its room clear of its cell's ruled line (18.2 mm, 0.5 mm in).
        QCOMPARE(sheet.Boxes(QStringLiteral("13,000 "), 1).value(0), Mm(18.7, 124.1, 47.1, 132.9));
        QCOMPARE(sheet.Boxes(QStringLiteral("14,300 "), 1).value(0), Mm(94.0, 124.1, 123.4, 132.9));
        QCOMPARE(sheet.Boxes(QStringLiteral("1,100 "), 2).value(0), Mm(94.0, 124.1, 123.4, 132.9));
        for (const int page : {1, 2}) {
            QCOMPARE(sheet.Boxes(QStringLiteral("1,500 "), page).value(0), Mm(132.7, 124.1, 160.0, 132.9));
            QCOMPARE(sheet.Boxes(QStringLiteral("4,500 "), page).value(0), Mm(169.8, 124.1, 198.3, 132.9));
        }
        // The form for the screen: both copies' captions, red and blue.
        const QList<TDrawnText> titles = sheet.Log.Find(QStringLiteral("거래명세표"), 1);
        QCOMPARE(titles.size(), 2);
        QCOMPARE(titles.at(0).Font.Color, Red);
        QCOMPARE(titles.at(1).Font.Color, Blue);
        // This caption is drawn only once, at 165.1 mm, which is in the lower copy.
        QCOMPARE(sheet.Boxes(QStringLiteral("(공급받는자용)"), 1),
                 QList<QRect>({Mm(84.5, 165.1, 128.5, 169.6)}));
    }

    void summaryTypeTwoShowsTotalsWhereTheLinesEnd()
    {
        // With SummaryType 2 page 1 has no totals at all. Page 2 shows the grand total 15,400 on
        // both copies.
        SummaryType = 2;
        const TSheet sheet(Printed::Statement(14));
        QVERIFY(sheet.Boxes(QStringLiteral("13,000 "), 1).isEmpty());
        QVERIFY(sheet.Boxes(QStringLiteral("15,400 "), 1).isEmpty());
        QCOMPARE(sheet.Boxes(QStringLiteral("15,400 "), 2).size(), 2);
        // Turning both balance options off removes 1,500 and 4,500 from the whole document.
        ShowPreviousCredit = 0;
        ShowCredit = 0;
        const TSheet plain(Printed::Statement(14));
        QVERIFY(plain.Boxes(QStringLiteral("1,500 ")).isEmpty());
        QVERIFY(plain.Boxes(QStringLiteral("4,500 ")).isEmpty());
    }

    void extraRowsAndColumns()
    {
        TStatementDocument document = Printed::Statement(1);
        // The discount adds a row right after the single line, drawn in row 1 with a negated
        // amount. The memo takes the next row, row 2.
        document.Discount = C(300);
        document.Memo = QStringLiteral("감사합니다");
        document.Lines[0].ShortName = QStringLiteral("상세");
        TStatementSettings settings;
        // Moving the ninth column's left edge to 9.0 places the short name at 9000 units.
        settings.ItemLeft[8] = 9.0;
        ShowItemTax = 0;
        const TSheet sheet(document, settings);
        QCOMPARE(sheet.Boxes(QStringLiteral("할인액")).value(0), PageBox(3300, RowTop(1), 7000, RowTop(2)));
        QCOMPARE(sheet.Boxes(QStringLiteral("-300 ")).value(0), PageBox(15600, RowTop(1), 17900, RowTop(2)));
        // Centred on 10.0 to 190.0 mm, with room on both sides that keeps it off the box's left line.
        QCOMPARE(sheet.Boxes(QStringLiteral("감사합니다")).value(0),
                 PageBox(1190, RowTop(2), 18810, RowTop(3)));
        QCOMPARE(sheet.Boxes(QStringLiteral("상세")).value(0).left(), 9000);
        // Without item VAT neither its header nor its amounts are drawn.
        QVERIFY(sheet.Boxes(QStringLiteral("세액 ")).isEmpty());
        // With item VAT hidden, the only 100 left is the totals-row tax, once on each copy. The
        // second box is the first one moved 14830 units down.
        QCOMPARE(
            sheet.Boxes(QStringLiteral("100 ")), // only the totals row's tax
            QList<QRect>({Mm(57.2, 124.1, 85.3, 132.9), Mm(57.2, 124.1, 85.3, 132.9).translated(0, 14830)}));
        QCOMPARE(sheet.Boxes(QStringLiteral("700 ")).size(), 2);
        QCOMPARE(sheet.Boxes(QStringLiteral("1,000 ")).size(), 2);
    }

    void marginsMoveTheDataNotTheForm()
    {
        TStatementSettings settings;
        // Margins shift only the data. A left margin of -0.5 and a top margin of 1.0 move the
        // serial number by -500 and 1000 units, while the 일련번호 caption stays where the form puts
        // it.
        settings.MarginLeft = -0.5;
        settings.MarginTop = 1.0;
        const TSheet sheet(Printed::Statement(1), settings);
        QCOMPARE(sheet.Boxes(QStringLiteral("2024-03-000042")).value(0),
                 Mm(26.8, 18.7, 76.0, 27.0).translated(-500, 1000));
        QCOMPARE(sheet.Boxes(QStringLiteral("일련번호")).value(0), Mm(11.0, 18.7, 25.0, 27.0));
    }

    void printingOnStationeryLeavesTheFormOut()
    {
        InvoiceUseForm = 1;
        // The last argument false means the sheet is being printed, not previewed. With
        // InvoiceUseForm set, no title, line or shape is drawn, yet the data still appears on both
        // copies.
        const TSheet printed(Printed::Statement(3), {}, false);
        QVERIFY(printed.Log.Find(QStringLiteral("거래명세표")).isEmpty());
        QVERIFY(printed.Log.Lines.isEmpty());
        QVERIFY(printed.Log.Shapes.isEmpty());
        QCOMPARE(printed.Boxes(QStringLiteral("품목1")).size(), 2);
        // The preview of the same statement still shows it.
        const TSheet preview(Printed::Statement(3), {}, true);
        QCOMPARE(preview.Log.Find(QStringLiteral("거래명세표")).size(), 2);
    }

    void blackAndWhiteKeepsTheApprovalSeparatorsInColour()
    {
        // With InvoiceUseForm off the form is drawn even when printing. PrintInColor off turns
        // both titles black.
        InvoiceUseForm = 0;
        PrintInColor = 0;
        const TSheet sheet(Printed::Statement(3), {}, false);
        const QList<TDrawnText> titles = sheet.Log.Find(QStringLiteral("거래명세표"));
        QCOMPARE(titles.size(), 2);
        for (const TDrawnText &title : titles)
            QCOMPARE(title.Font.Color, QColor(Qt::black));
        QList<QColor> separators;
        for (const TDrawnLine &line : sheet.Log.Lines) {
            // The vertical lines at 157.9 mm keep red for the upper copy and blue for the lower,
            // even in black and white. The shaded bands become light grey.
            if (line.Line.x1() == TenthMmToUnits(157.9) && line.Line.x2() == line.Line.x1())
                separators << line.Color;
        }
        QCOMPARE(separators, QList<QColor>({Red, Blue}));
        for (const TDrawnShape &shape : sheet.Log.Shapes) {
            if (shape.Kind == TDrawnShape::Band)
                QCOMPARE(shape.Color, QColor(239, 239, 239));
        }
    }

    void fullFormWithReceiptSigns()
    {
        TStatementSettings settings;
        // FormType 1 is the full form. It fits 48 rows on page 1, so 49 lines need two pages, and
        // it draws a single copy, so the serial number appears once.
        settings.FormType = 1;
        // Receipt signs replace the 담당 caption with 담당(출고), and the full form's title is orange.
        InvoicePrintRcvSign = 1;
        const TSheet sheet(Printed::Statement(49), settings);
        QCOMPARE(sheet.Log.Pages, 2);
        QCOMPARE(sheet.Boxes(QStringLiteral("품목48"), 1).value(0).top(), RowTop(47));
        QCOMPARE(sheet.Boxes(QStringLiteral("2024-03-000042"), 1).size(), 1);
        // Right-aligned at 47.1 mm, its room kept clear of the ruled line of its cell (18.2 mm on the form,
        // which the full form draws 0.7 mm further right).
        QCOMPARE(sheet.Boxes(QStringLiteral("48,000 "), 1).value(0), Mm(19.4, 272.8, 47.1, 281.6));
        QCOMPARE(sheet.Boxes(QStringLiteral("담당(출고)"), 1), QList<QRect>({Mm(147.0, 10.1, 173.4, 16.4)}));
        QVERIFY(sheet.Boxes(QStringLiteral("담당")).isEmpty());
        QCOMPARE(sheet.Log.Find(QStringLiteral("거래명세표"), 1).value(0).Font.Color, Orange);
    }

    // Amounts printed to four decimals: a unit price of twelve whole digits keeps its last decimal, and
    // the whole-won figures round its half away from zero.
    void twelveDigitFiguresPrintedExactly()
    {
        // Four decimals apply to the unit price. fromRaw 4,567,890,123,456,789 prints as
        // 456,789,012,345.6789, and the same raw value rounds up to 456,789,012,346 in the
        // whole-won columns.
        AmountFPDigit = 4;
        TStatementDocument document = Printed::Statement(1);
        document.Lines[0].Quantity = Currency(1);
        document.Lines[0].UnitPrice = Currency::fromRaw(4'567'890'123'456'789);
        document.Lines[0].SupplyPrice = Currency::fromRaw(4'567'890'123'456'789);
        document.Lines[0].Tax = Currency::fromRaw(456'789'012'345'679);
        // The balance's raw value reads as 499,999,999,994.5, and rounding the half away from zero
        // gives 499,999,999,995.
        document.CurrentBalance = Currency::fromRaw(4'999'999'999'945'000);
        // Columns wide enough for twenty characters.
        TStatementSettings settings;
        settings.ItemLeft = {1.0, 2.0, 3.0, 4.0, 6.0, 11.0, 15.0, 19.9, 30.0};
        const TSheet sheet(document, settings);
        QCOMPARE(sheet.Boxes(QStringLiteral("456,789,012,345.6789 "), 1).size(), 2);
        // The supply on its line and in the totals, on both copies.
        QCOMPARE(sheet.Boxes(QStringLiteral("456,789,012,346 "), 1).size(), 4);
        QCOMPARE(sheet.Boxes(QStringLiteral("499,999,999,995 "), 1).size(), 2);
    }

    void longSellerNameWraps()
    {
        TStatementDocument document = Printed::Statement(0);
        // A legal name too long for its cell is drawn in Wrapped mode inside a fixed box, once per
        // copy.
        document.Seller.LegalName = QStringLiteral("아주아주 긴 이름의 주식회사 퀼브룩 문구 도소매 본점");
        const TSheet sheet(document);
        const QList<TDrawnText> names = sheet.Log.Find(document.Seller.LegalName, 1);
        QCOMPARE(names.size(), 2);
        QCOMPARE(names.at(0).Box, Mm(26.8, 40.8, 69.6, 49.1));
        QCOMPARE(names.at(0).Format.Mode, TTextMode::Wrapped);
        QCOMPARE(sheet.Boxes(QStringLiteral("(주)가나상사"), 1).value(0), Mm(120.0, 39.8, 164.0, 48.1));
        // No rows at all: one page, "1 / 0", zero totals.
        QCOMPARE(sheet.Log.Pages, 1);
        QCOMPARE(sheet.Boxes(QStringLiteral("페이지 1 / 0")).size(), 2);
        QCOMPARE(sheet.Boxes(QStringLiteral("0 ")).size(), 6);
    }

    void sealWhenItsFileIsThere()
    {
        QTemporaryDir dir;
        // Draws a 40 by 40 red image to a temporary file, so the seal exists only for the length
        // of this test.
        QImage seal(40, 40, QImage::Format_RGB32);
        seal.fill(Qt::red);
        SealImageFile = dir.filePath(QStringLiteral("seal.png"));
        QVERIFY(seal.save(SealImageFile));
        // The sheet is drawn as a print with the form off, so the only shapes left are the seal
        // pictures, one per copy and 148.3 mm apart.
        const TSheet sheet(Printed::Statement(1), {}, false);
        QList<QRect> pictures;
        for (const TDrawnShape &shape : sheet.Log.Shapes) {
            if (shape.Kind == TDrawnShape::Picture)
                pictures << shape.Box;
        }
        QCOMPARE(pictures,
                 QList<QRect>({Mm(87.0, 36.0, 103.0, 52.0), Mm(87.0, 36.0 + 148.3, 103.0, 52.0 + 148.3)}));
        // A seal path that names no file draws no picture. Clearing the path afterwards keeps
        // later tests free of the seal.
        SealImageFile = dir.filePath(QStringLiteral("missing.png"));
        const TSheet without(Printed::Statement(1), {}, false);
        QVERIFY(without.Log.Shapes.isEmpty());
        SealImageFile.clear();
    }

    void fontFallsBackToTheOptions()
    {
        TStatementSettings settings;
        // Default settings name their own font. Once FontName is empty, EffectiveFontName returns
        // the InvoiceFont option, and the drawn rows use that name.
        QCOMPARE(settings.EffectiveFontName(), QStringLiteral("굴림체"));
        settings.FontName.clear();
        InvoiceFont = QStringLiteral("바탕");
        QCOMPARE(settings.EffectiveFontName(), QStringLiteral("바탕"));
        const TSheet sheet(Printed::Statement(1), settings);
        QCOMPARE(sheet.Log.Find(QStringLiteral("품목1")).value(0).Font.Name, QStringLiteral("바탕"));
    }
};

QB_TEST_MAIN(TestStatementSheet)
#include "tst_statementsheet.moc"
