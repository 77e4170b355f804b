#include "PdfWords.h"
#include "PrintedDocuments.h"
#include "TestSupport.h"
#include "print/CustomPreview2.h"
#include "print/PrinterSetup.h"
#include "vouchers/windows/DocumentPreview.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

using namespace Printed;

namespace {

// Prints the document through its preview window onto the PDF file printer, answering the print dialog
// (all pages) and the file dialog as a user would.
TPdf PrintDocument(const QTemporaryDir &dir, const QString &name, const TDocumentDrawProc &draw)
{
    SelectedPrinterName = PdfPrinterName;
    TfrmDocumentPreview preview(QStringLiteral("미리보기"));
    preview.SetPrintJobTitle(name);
    preview.SetDrawProc(draw);
    preview.Rebuild();
    TScriptedResponder responder;
    responder.Queue(TDialogs::Ok);                     // the print dialog: all pages
    responder.Queue(TDialogs::Ok, dir.filePath(name)); // the file: ".pdf" is added
    preview.btnPrint->click();
    if (responder.Asked.size() != 2 || responder.Asked.at(1).kind != TDialogRequest::SaveFile)
        return {};
    return ReadPdf(dir.filePath(name + QStringLiteral(".pdf")));
}

QStringList Numbered(const QString &prefix, int from, int to)
{
    QStringList texts;
    for (int i = from; i <= to; ++i)
        texts << prefix + QString::number(i);
    return texts;
}

} // namespace

class TestPrintedPdf : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        AmountFPDigit = 0;
        SummaryType = 0;
        ShowPageNumber = 1;
        ShowItemTax = 1;
        ShowPreviousCredit = 1;
        ShowCredit = 1;
        InvoicePrintInvoiceNo = 1;
        InvoiceUseForm = 0; // plain paper: the form is printed too
        TaxBillUseForm = 0;
        PrintInColor = 1;
        PaperOrientationValue = 0;
        ReportMargins = TReportMargins{};
        ReportFontName = QStringLiteral("굴림");
        ReportFontSize = 9;
        ProgramPrinter().setPageSize(QPageSize(QPageSize::A4));
    }

    void quoteOfFortyLines()
    {
        using namespace QuoteSheet;
        QTemporaryDir dir;
        const TQuoteDocument document = Quote(40);
        const TPdf pdf =
            PrintDocument(dir, QStringLiteral("견적서"),
                          [&document](TPreviewPages &pages, bool) { DrawQuoteSheet(pages, document); });
        QCOMPARE(pdf.Pages.size(), 2);
        QVERIFY(IsA4(pdf.Pages.at(0)) && IsA4(pdf.Pages.at(1)));
        // 29 lines on the first page, the rest on the second, each under its own column heads.
        QCOMPARE(pdf.Matching(QStringLiteral("품목\\d+"), 1), Numbered(QStringLiteral("품목"), 1, 29));
        QCOMPARE(pdf.Matching(QStringLiteral("품목\\d+"), 2), Numbered(QStringLiteral("품목"), 30, 40));
        for (const int page : {1, 2}) {
            const int rowsTop = page == 1 ? FirstRowsTop : LaterRowsTop;
            const QList<TPdfWord> heads = pdf.Find(QStringLiteral("품목명"), page);
            QCOMPARE(heads.size(), 1);
            QVERIFY(heads.first().Box.top() > Pt(rowsTop - 700) && heads.first().Box.bottom() < Pt(rowsTop));
            QCOMPARE(pdf.Find(QStringLiteral("금액"), page).size(), 1);
            // The rows one under the other, 5.1 mm apart, from the left edge of their column.
            const int first = page == 1 ? 1 : 30;
            const int last = page == 1 ? 29 : 40;
            for (int n = first; n <= last; ++n) {
                const QRectF box = pdf.Find(QStringLiteral("품목%1").arg(n), page).value(0).Box;
                const int top = rowsTop + (n - first) * RowHeight;
                QVERIFY2(box.top() >= Pt(top) && box.bottom() <= Pt(top + RowHeight),
                         qPrintable(QString::number(n)));
                QVERIFY(std::abs(box.left() - Pt(X0 + 800 + 100)) < 3);
            }
            QCOMPARE(pdf.Matching(QStringLiteral("페이지 ?\\d+"), page),
                     QStringList{QStringLiteral("페이지%1").arg(page)});
        }
        // The amount and the conditions only on the first page.
        QCOMPARE(pdf.Matching(QStringLiteral("₩440,000.*"), 1).size(), 1);
        QCOMPARE(pdf.Find(QStringLiteral("견적금액"), 2).size(), 0);
        QCOMPARE(pdf.Find(QStringLiteral("현금"), 1).size(), 1);
    }

    void statementOnBothForms_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("rowsPerPage");
        QTest::addColumn<int>("copies");
        QTest::newRow("half form") << 0 << 40 << 13 << 2;
        QTest::newRow("full form") << 1 << 60 << 48 << 1;
    }

    void statementOnBothForms()
    {
        QFETCH(int, form);
        QFETCH(int, lines);
        QFETCH(int, rowsPerPage);
        QFETCH(int, copies);
        SummaryType = 2; // the totals where the lines end
        QTemporaryDir dir;
        const TStatementDocument document = Statement(lines);
        TStatementSettings settings;
        settings.FormType = form;
        const TPdf pdf =
            PrintDocument(dir, QStringLiteral("거래명세표"), [&](TPreviewPages &pages, bool forPrinter) {
                DrawStatementSheet(pages, document, settings, TStatementRendering{!forPrinter});
            });
        const int pageCount = (lines + rowsPerPage - 1) / rowsPerPage;
        QCOMPARE(pdf.Pages.size(), pageCount);
        for (int page = 1; page <= pageCount; ++page) {
            QVERIFY(IsA4(pdf.Pages.at(page - 1)));
            const int first = (page - 1) * rowsPerPage + 1;
            const int last = std::min(lines, page * rowsPerPage);
            QStringList expected;
            for (int copy = 0; copy < copies; ++copy)
                expected << Numbered(QStringLiteral("품목"), first, last);
            QCOMPARE(pdf.Matching(QStringLiteral("품목\\d+"), page), expected);
            // Each line once per copy, the second copy 148.3 mm lower.
            const QList<TPdfWord> firstLine = pdf.Find(QStringLiteral("품목%1").arg(first), page);
            QCOMPARE(firstLine.size(), copies);
            if (copies == 2)
                QVERIFY(std::abs(firstLine.at(1).Box.top() - firstLine.at(0).Box.top() - Pt(14830)) < 1);
            QCOMPARE(pdf.Find(QStringLiteral("페이지%1/%2").arg(page).arg(pageCount), page).size(), copies);
            // The totals (supply 1,000 and tax 100 a line) on the last page only.
            const QString supply = QLocale(QLocale::English).toString(lines * 1000);
            QCOMPARE(pdf.Find(supply, page).size(), page == pageCount ? copies : 0);
        }
    }

    void taxInvoice()
    {
        QTemporaryDir dir;
        const TPdf pdf =
            PrintDocument(dir, QStringLiteral("세금계산서"), [](TPreviewPages &pages, bool forPrinter) {
                DrawTaxBillSheet(pages, TaxBill(), Supplier(), TTaxBillForm::TaxInvoice,
                                 TTaxBillPrintSettings{}, TTaxBillRendering{!forPrinter});
            });
        QCOMPARE(pdf.Pages.size(), 1);
        QVERIFY(IsA4(pdf.Pages.first()));
        // Both copies: the recipient's 148.3 mm lower.
        for (const QString &text :
             {QStringLiteral("볼펜"), QStringLiteral("연필"), QStringLiteral("1,234,000"),
              QStringLiteral("(주)가나상사"), QStringLiteral("퀼브룩")}) {
            const QList<TPdfWord> words = pdf.Find(text, 1);
            QVERIFY2(words.size() == 2, qPrintable(text));
            QVERIFY2(std::abs(words.at(1).Box.top() - words.at(0).Box.top() - Pt(TaxBillSheet::CopyOffset)) <
                         1,
                     qPrintable(text));
        }
        // The item lines in their rows, the second under the first.
        const QRectF pen = pdf.Find(QStringLiteral("볼펜"), 1).first().Box;
        const QRectF pencil = pdf.Find(QStringLiteral("연필"), 1).first().Box;
        QVERIFY(pen.top() >= Pt(TaxBillSheet::LineTop(0)) - 1 &&
                pen.bottom() <= Pt(TaxBillSheet::LineBottom(0)) + 1);
        QVERIFY(pencil.top() >= Pt(TaxBillSheet::LineTop(1)) - 1 &&
                pencil.bottom() <= Pt(TaxBillSheet::LineBottom(1)) + 1);
    }

    // A page laid out in landscape (the overall business summary's) prints on a turned sheet, its right
    // edge still on the paper.
    void landscapePageTurnsTheSheet()
    {
        QTemporaryDir dir;
        const TPdf pdf = PrintDocument(dir, QStringLiteral("가로"), [](TPreviewPages &pages, bool) {
            pages.SetPaperSize({29700, 21000});
            pages.BeginDoc();
            QPainter &c = pages.Canvas();
            c.setFont(PageFont(QStringLiteral("NanumGothic"), 12));
            c.drawText(QPoint(25000, 10000), QStringLiteral("오른쪽끝"));
            pages.EndDoc();
        });
        QCOMPARE(pdf.Pages.size(), 1);
        QVERIFY(IsA4(pdf.Pages.first(), true));
        const QList<TPdfWord> right = pdf.Find(QStringLiteral("오른쪽끝"), 1);
        QCOMPARE(right.size(), 1);
        QVERIFY(right.first().Box.right() < pdf.Pages.first().width());
    }

    void dailySummarySheets()
    {
        QTemporaryDir dir;
        const TPdf brief = PrintDocument(dir, QStringLiteral("일계표"), [](TPreviewPages &pages, bool) {
            DrawDailySummarySheet(pages, Brief(), {QStringLiteral("메모입니다")},
                                  QDateTime(QDate(2024, 3, 12), QTime(18, 30)));
        });
        QCOMPARE(brief.Pages.size(), 1);
        QCOMPARE(brief.Find(QStringLiteral("가나상사"), 1).size(), 1);
        QCOMPARE(brief.Find(QStringLiteral("메모입니다"), 1).size(), 1);
        QCOMPARE(brief.Matching(QStringLiteral("작성2024-03-12.*"), 1).size(), 1);

        const TPdf detail = PrintDocument(dir, QStringLiteral("일계표상세"), [](TPreviewPages &pages, bool) {
            DrawDailySummary3Sheet(pages, Detail(60), {}, QDateTime(QDate(2024, 3, 12), QTime(18, 30)));
        });
        QVERIFY(detail.Pages.size() >= 2); // the sections after the sales follow
        // 44 sales on the first page, the rest from the top of the second.
        QCOMPARE(detail.Matching(QStringLiteral("행\\d+"), 1), Numbered(QStringLiteral("행"), 1, 44));
        QCOMPARE(detail.Matching(QStringLiteral("행\\d+"), 2), Numbered(QStringLiteral("행"), 45, 60));
        const QRectF next = detail.Find(QStringLiteral("행45"), 2).value(0).Box;
        QVERIFY(next.top() >= Pt(DailySummarySheet::PageTop) &&
                next.top() < Pt(DailySummarySheet::PageTop + 420));
        for (int page = 1; page <= detail.Pages.size(); ++page) // "- n -"
            QCOMPARE(detail.Find(QStringLiteral("-%1-").arg(page), page).size(), 1);
    }
};

QB_TEST_MAIN(TestPrintedPdf)
#include "tst_printedpdf.moc"
