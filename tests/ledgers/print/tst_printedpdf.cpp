#include "Fixtures.h"
#include "PdfWords.h"
#include "PrintedDocuments.h"
#include "TestSupport.h"
#include "ledgers/windows/MoneyConditions.h"
#include "ledgers/windows/OverallSummary.h"
#include "print/CustomPreview2.h"
#include "print/DocumentPreview.h"
#include "print/PrinterSetup.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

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

// The figure that ran over its neighbour on the statement: a line of 1 at 12,345,678,901.
constexpr qint64 LongFigure = 12345678901LL;

enum TDocument { StatementHalf, StatementFull, TaxInvoice, QuoteOfOneLine, DailyBrief, DailyDetail, Overall };

TStatementDocument LongStatement()
{
    TStatementDocument document = Statement(1);
    TStatementLine &line = document.Lines[0];
    line.Quantity = Won(1);
    line.UnitPrice = Currency(LongFigure);
    line.SupplyPrice = Currency(LongFigure);
    line.Tax = Currency(LongFigure / 10);
    document.PreviousBalance = Currency(LongFigure);
    document.CurrentBalance = Currency(2 * LongFigure);
    return document;
}

TTaxBill LongTaxBill()
{
    // The supply's boxes hold ten digits: the long figure stands in the line's cells.
    TTaxBill bill = TaxBill(9876543210.0, 987654321.0);
    bill.Lines[0] = {QStringLiteral("03"),
                     QStringLiteral("15"),
                     QStringLiteral("볼펜"),
                     QStringLiteral("1"),
                     QStringLiteral("12,345,678,901"),
                     QStringLiteral("12,345,678,901"),
                     QStringLiteral("1,234,567,890")};
    bill.Lines[1] = {};
    return bill;
}

TQuoteDocument LongQuote()
{
    TQuoteDocument document = Quote(1);
    TQuoteLine &line = document.Quote.Lines[0];
    line.Quantity = Won(1);
    line.UnitPrice = Currency(LongFigure);
    ComputeQuoteLine(line, document.Quote.TaxType);
    RecalcQuoteTotals(document.Quote);
    return document;
}

TDailyBrief LongBrief()
{
    TDailyBrief brief = Brief();
    const QString figure = QStringLiteral("12,345,678,901");
    brief.Assets.Cash = Currency(LongFigure);
    brief.Assets.Receivables = Currency(LongFigure);
    brief.Sales[0] = {QStringLiteral("가나상사"), figure, figure};
    brief.Sales[5] = {QStringLiteral("합계"), figure, figure};
    brief.Banks[0] = {QStringLiteral("국민 123-456"), figure, QString()};
    return brief;
}

TDailyDetail LongDetail()
{
    TDailyDetail detail = Detail(3);
    for (TDailyVoucher &sale : detail.Sales)
        sale.Amount = Currency(LongFigure);
    detail.SalesTotal = Currency(3 * LongFigure);
    return detail;
}

// The overall business summary of a company holding the long figure twice, printed from its window.
TPdf PrintOverallSummary(const QTemporaryDir &dir, TScriptedResponder &responder)
{
    Fixture::AddPayment(-1, QStringLiteral("2024-03-01"), 201, 0, Currency(LongFigure));
    Fixture::AddPayment(-1, QStringLiteral("2024-03-11"), 201, 0, Currency(LongFigure));
    const std::unique_ptr<TfrmOverallSummary> form(ShowOverallSummary());
    if (!form)
        return {};
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<TfrmCashTrackCondition *>(QApplication::activeModalWidget())) {
            dialog->DateFrom = QDate(2024, 3, 10);
            dialog->DateTo = QDate(2024, 3, 12);
            dialog->accept();
        }
    });
    form->ConditionExecute();
    const QString file = dir.filePath(QStringLiteral("summary.pdf"));
    responder.Queue(TDialogs::Ok, file); // no print dialog: the file only
    form->PrintOverallSummary(false);
    return ReadPdf(file);
}

// Prints one of the documents to the PDF file printer as a user of a new company would.
TPdf PrintWithNewCompanyOptions(int document, const QTemporaryDir &dir, TScriptedResponder &responder)
{
    SelectedPrinterName = PdfPrinterName;
    if (document == Overall)
        return PrintOverallSummary(dir, responder);
    TfrmDocumentPreview preview(QStringLiteral("미리보기"));
    const QDateTime created(QDate(2024, 3, 12), QTime(18, 30));
    switch (document) {
    case StatementHalf:
    case StatementFull:
        preview.SetDrawProc([document](TPreviewPages &pages, TDocumentTarget target) {
            TStatementSettings settings;
            settings.FormType = document == StatementFull ? 1 : 0;
            DrawStatementSheet(pages, LongStatement(), settings, TStatementRendering::For(target));
        });
        break;
    case TaxInvoice:
        preview.SetDrawProc([](TPreviewPages &pages, TDocumentTarget target) {
            DrawTaxBillSheet(pages, LongTaxBill(), Supplier(), TTaxBillForm::TaxInvoice,
                             TTaxBillPrintSettings{}, TTaxBillRendering::For(target));
        });
        break;
    case QuoteOfOneLine:
        preview.SetDrawProc(
            [](TPreviewPages &pages, TDocumentTarget) { DrawQuoteSheet(pages, LongQuote()); });
        break;
    case DailyBrief:
        preview.SetDrawProc([created](TPreviewPages &pages, TDocumentTarget) {
            DrawDailySummarySheet(pages, LongBrief(), {QStringLiteral("메모입니다")}, created);
        });
        break;
    default:
        preview.SetDrawProc([created](TPreviewPages &pages, TDocumentTarget) {
            DrawDailySummary3Sheet(pages, LongDetail(), {}, created);
        });
        break;
    }
    preview.Rebuild();
    const QString file = dir.filePath(QStringLiteral("document.pdf"));
    responder.Queue(TDialogs::Ok);       // the print dialog: all pages
    responder.Queue(TDialogs::Ok, file); // the file
    preview.btnPrint->click();
    return ReadPdf(file);
}

// A word that is a figure: digits with their separators, a sign or an arrow.
bool IsFigure(const QString &text)
{
    static const QRegularExpression figure(QStringLiteral("^[-▲▼₩]?[0-9][0-9,.]*$"));
    return figure.match(text).hasMatch();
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
    void cleanup() { SetPrintMessageHandler(nullptr); }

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
        ReportPaperSize = QPageSize(QPageSize::A4);
    }

    void quoteOfFortyLines()
    {
        using namespace QuoteSheet;
        QTemporaryDir dir;
        const TQuoteDocument document = Quote(40);
        const TPdf pdf =
            PrintDocument(dir, QStringLiteral("견적서"), [&document](TPreviewPages &pages, TDocumentTarget) {
                DrawQuoteSheet(pages, document);
            });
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
            QCOMPARE(pdf.Find(QStringLiteral("페이지 %1").arg(page), page).size(), 1);
        }
        // The amount and the conditions only on the first page.
        QCOMPARE(pdf.Matching(QStringLiteral("₩440,000.*"), 1).size(), 1);
        QCOMPARE(pdf.Find(QStringLiteral("견적금액"), 2).size(), 0);
        QCOMPARE(pdf.Find(QStringLiteral("현금"), 1).size(), 1);
    }

    // The overall summary prints one A4 landscape page from the figures the window shows, and leaves the
    // report printer as it found it: the next report must not come out turned.
    void overallSummaryOnALandscapePage()
    {
        const TTestCompany company;
        LoadOptions();
        SelectedPrinterName = PdfPrinterName;
        QTemporaryDir dir;
        TScriptedResponder responder;
        const TPdf pdf = PrintOverallSummary(dir, responder);
        QCOMPARE(pdf.Pages.size(), 1);
        QVERIFY(IsA4(pdf.Pages.at(0), true));
        // The period and the titles of the index come from the dates the window shows.
        QCOMPARE(pdf.Matching(QStringLiteral(".*2024-03-10.*"), 1).size(), 2);
        QCOMPARE(pdf.Matching(QStringLiteral(".*2024-03-12.*"), 1).size(), 2);
        QCOMPARE(PaperOrientationValue, 0);
        const std::unique_ptr<QPrinter> next = MakePrinter(ReportPrinterChoice());
        QCOMPARE(next->pageLayout().orientation(), QPageLayout::Portrait);
        QVERIFY(!next->fullPage());
        QVERIFY(next->outputFileName().isEmpty());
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
        const TPdf pdf = PrintDocument(
            dir, QStringLiteral("거래명세표"), [&](TPreviewPages &pages, TDocumentTarget target) {
                DrawStatementSheet(pages, document, settings, TStatementRendering::For(target));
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
            QCOMPARE(pdf.Find(QStringLiteral("페이지 %1 / %2").arg(page).arg(pageCount), page).size(),
                     copies);
            // The totals (supply 1,000 and tax 100 a line) on the last page only.
            const QString supply = QLocale(QLocale::English).toString(lines * 1000);
            QCOMPARE(pdf.Find(supply, page).size(), page == pageCount ? copies : 0);
        }
    }

    // The statement of the long figure on both forms: every text of the item table inside its ruled box,
    // the item code clear of the box's left line, the figures of a line apart in the PDF's text (a reader
    // who copies them gets each one), and each total inside its ruled cell.
    void statementTextsInsideTheirBoxes_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<double>("dx"); // the full form's drawing sits further right
        QTest::addColumn<double>("itemBottom");
        QTest::addColumn<double>("totalsTop");
        QTest::newRow("half form") << 0 << 0.0 << 122.5 << 124.6;
        QTest::newRow("full form") << 1 << 0.7 << 270.3 << 272.3;
    }

    void statementTextsInsideTheirBoxes()
    {
        QFETCH(int, form);
        QFETCH(double, dx);
        QFETCH(double, itemBottom);
        QFETCH(double, totalsTop);
        QTemporaryDir dir;
        TStatementSettings settings;
        settings.FormType = form;
        const TPdf pdf = PrintDocument(
            dir, QStringLiteral("거래명세표"), [&settings](TPreviewPages &pages, TDocumentTarget target) {
                DrawStatementSheet(pages, LongStatement(), settings, TStatementRendering::For(target));
            });
        QCOMPARE(pdf.Pages.size(), 1);
        const auto mm = [](double value) { return value / 25.4 * 72.0; };
        const double boxLeft = mm(10.2 + dx);
        const double boxRight = mm(199.3 + dx);
        const QList<int> copies = form == 0 ? QList<int>{0, 14840} : QList<int>{0};
        int itemWords = 0;
        for (const int copy : copies) {
            const double top = mm(63.1) + Pt(copy);
            const double bottom = mm(itemBottom) + Pt(copy);
            QList<TPdfWord> lineFigures;
            for (const TPdfWord &word : pdf.OnPage(1)) {
                const double middle = word.Box.center().y();
                if (middle > top && middle < bottom) {
                    ++itemWords;
                    // Off the lines: at least a fifth of a millimetre inside.
                    QVERIFY2(word.Box.left() > boxLeft + 0.5 && word.Box.right() < boxRight - 0.5,
                             qPrintable(word.Text));
                    if (IsFigure(word.Text) && word.Box.top() > mm(67.1) + Pt(copy))
                        lineFigures << word;
                }
            }
            // The code's left edge a millimetre right of the line.
            const QList<TPdfWord> code = pdf.Find(QStringLiteral("A-1"), 1);
            QCOMPARE(code.size(), copies.size());
            QVERIFY(code.first().Box.left() >= boxLeft + mm(0.8));
            // The line's quantity, unit price, supply and tax: four words, apart.
            std::sort(lineFigures.begin(), lineFigures.end(),
                      [](const TPdfWord &a, const TPdfWord &b) { return a.Box.left() < b.Box.left(); });
            QStringList texts;
            for (const TPdfWord &word : std::as_const(lineFigures))
                texts << word.Text;
            QCOMPARE(texts, (QStringList{"1", "12,345,678,901", "12,345,678,901", "1,234,567,890"}));
            for (int i = 1; i < lineFigures.size(); ++i)
                QVERIFY2(lineFigures.at(i).Box.left() - lineFigures.at(i - 1).Box.right() > mm(0.8),
                         qPrintable(texts.at(i)));
            // The totals, each between the ruled lines of its cell.
            const double lines[] = {18.2, 47.6, 56.3, 86.1, 93.4, 124.1, 132.2, 161.2, 169.3, 199.3};
            int totals = 0;
            for (const TPdfWord &word : pdf.OnPage(1)) {
                const double middle = word.Box.center().y();
                if (!IsFigure(word.Text) || middle < mm(totalsTop) + Pt(copy) ||
                    middle > mm(totalsTop + 8.8) + Pt(copy))
                    continue;
                ++totals;
                bool inCell = false;
                for (int cell = 0; cell < 5; ++cell) {
                    const double left = mm(lines[cell * 2] + dx);
                    const double right = mm(lines[cell * 2 + 1] + dx);
                    inCell = inCell || (word.Box.left() > left + 0.5 && word.Box.right() < right - 0.5);
                }
                QVERIFY2(inCell, qPrintable(word.Text));
            }
            QCOMPARE(totals, 5);
        }
        QVERIFY(itemWords >= 10 * copies.size());
        // Copied from the PDF, no two figures run into one.
        for (const TPdfWord &word : pdf.Words)
            QVERIFY2(!word.Text.contains(QStringLiteral("112,345")), qPrintable(word.Text));
    }

    // A figure no box of its document holds at a readable size refuses the whole document, with the
    // figure named, before anything is printed: the quote and the statement with a unit price of
    // 99,999,999,999,999, the tax invoice with a supply of eleven digits.
    void documentsRefuseFiguresTheyCannotHold_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<QString>("message");
        QTest::newRow("statement") << int(StatementHalf)
                                   << QStringLiteral(
                                          "거래명세표 양식의 칸에 들어가지 않는 숫자가 있어 인쇄하지 "
                                          "않습니다.\n\n1번째 줄 단가 99,999,999,999,999: 칸이 좁습니다");
        QTest::newRow("quote") << int(QuoteOfOneLine)
                               << QStringLiteral("견적서 양식의 칸에 들어가지 않는 숫자가 있어 인쇄하지 "
                                                 "않습니다.\n\n1번 단가 99,999,999,999,999: 칸이 좁습니다");
        QTest::newRow("tax invoice") << int(TaxInvoice)
                                     << QStringLiteral("세금계산서 양식의 칸에 들어가지 않는 숫자가 있어 "
                                                       "인쇄하지 않습니다.\n\n공급가액 12,345,678,901: 칸은 "
                                                       "10자리입니다");
    }

    void documentsRefuseFiguresTheyCannotHold()
    {
        QFETCH(int, document);
        QFETCH(QString, message);
        const Currency huge(99999999999999LL);
        TfrmDocumentPreview preview(QStringLiteral("미리보기"));
        preview.SetPrintJobTitle(QStringLiteral("문서"));
        switch (document) {
        case StatementHalf:
            preview.SetDrawProc([huge](TPreviewPages &pages, TDocumentTarget target) {
                TStatementDocument statement = Statement(1);
                statement.Lines[0].UnitPrice = huge;
                DrawStatementSheet(pages, statement, TStatementSettings{}, TStatementRendering::For(target));
            });
            break;
        case QuoteOfOneLine:
            preview.SetDrawProc([huge](TPreviewPages &pages, TDocumentTarget) {
                TQuoteDocument quote = Quote(1);
                quote.Quote.Lines[0].Quantity = Won(1);
                quote.Quote.Lines[0].UnitPrice = huge;
                ComputeQuoteLine(quote.Quote.Lines[0], quote.Quote.TaxType);
                RecalcQuoteTotals(quote.Quote);
                DrawQuoteSheet(pages, quote);
            });
            break;
        default:
            preview.SetDrawProc([](TPreviewPages &pages, TDocumentTarget target) {
                TTaxBill bill = TaxBill(12345678901.0, 1234567890.0);
                DrawTaxBillSheet(pages, bill, Supplier(), TTaxBillForm::TaxInvoice, TTaxBillPrintSettings{},
                                 TTaxBillRendering::For(target));
            });
            break;
        }
        TScriptedResponder responder;
        QVERIFY(!preview.Rebuild());
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY2(responder.Asked.first().text.startsWith(message), qPrintable(responder.Asked.first().text));
        QCOMPARE(responder.Asked.first().icon, TDialogs::Warning);
        // Printed straight away: told again, and no file made.
        QTemporaryDir dir;
        TPrinterChoice job = ReportPrinterChoice();
        job.PrinterName = PdfPrinterName;
        job.OutputFile = dir.filePath(QStringLiteral("refused.pdf"));
        QVERIFY(!preview.PrintRange(job));
        QCOMPARE(responder.Asked.size(), 2);
        QVERIFY(responder.Asked.last().text.startsWith(message));
        QVERIFY(!QFile::exists(job.OutputFile));
    }

    void taxInvoice()
    {
        QTemporaryDir dir;
        const TPdf pdf = PrintDocument(
            dir, QStringLiteral("세금계산서"), [](TPreviewPages &pages, TDocumentTarget target) {
                DrawTaxBillSheet(pages, TaxBill(), Supplier(), TTaxBillForm::TaxInvoice,
                                 TTaxBillPrintSettings{}, TTaxBillRendering::For(target));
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
        const TPdf pdf =
            PrintDocument(dir, QStringLiteral("가로"), [](TPreviewPages &pages, TDocumentTarget) {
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
        const TPdf brief =
            PrintDocument(dir, QStringLiteral("일계표"), [](TPreviewPages &pages, TDocumentTarget) {
                DrawDailySummarySheet(pages, Brief(), {QStringLiteral("메모입니다")},
                                      QDateTime(QDate(2024, 3, 12), QTime(18, 30)));
            });
        QCOMPARE(brief.Pages.size(), 1);
        QCOMPARE(brief.Find(QStringLiteral("가나상사"), 1).size(), 1);
        QCOMPARE(brief.Find(QStringLiteral("메모입니다"), 1).size(), 1);
        QCOMPARE(brief.Find(QStringLiteral("작성 2024-03-12 18:30:00"), 1).size(), 1);

        const TPdf detail =
            PrintDocument(dir, QStringLiteral("일계표상세"), [](TPreviewPages &pages, TDocumentTarget) {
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
            QCOMPARE(detail.Find(QStringLiteral("- %1 -").arg(page), page).size(), 1);
    }

    // What a reader copies from a printout, or searches it for, is what was printed: an item's name with
    // its blank, no control character anywhere in the text.
    void textReadsAsPrinted_data()
    {
        QTest::addColumn<int>("document"); // -1: a report
        QTest::newRow("statement") << int(StatementHalf);
        QTest::newRow("tax invoice") << int(TaxInvoice);
        QTest::newRow("quote") << int(QuoteOfOneLine);
        QTest::newRow("report") << -1;
    }

    void textReadsAsPrinted()
    {
        QFETCH(int, document);
        const QString name = QStringLiteral("볼트 040호");
        SelectedPrinterName = PdfPrinterName;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("printed.pdf"));
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok);       // the print dialog: all pages
        responder.Queue(TDialogs::Ok, file); // the file
        if (document < 0) {
            TReportGrid grid(3, {80, 120, 120, 90});
            grid.Model.item(1, 2)->setText(name);
            TSimpleReport report;
            report.SetTitle(QStringLiteral("매출 명세"));
            report.SetGrid(&grid.View);
            report.HeaderLines() = {QStringLiteral("기간: 2024-03-01 ~ 2024-03-31")};
            TfrmCustomPreview2 preview;
            preview.SetTitle(QStringLiteral("매출 명세"));
            preview.SetDrawProc([&report](TPrintPreview &page, const TProgressProc &progress) {
                report.Draw(page, progress);
            });
            preview.Rebuild();
            preview.btnPrint->click();
        } else {
            TfrmDocumentPreview preview(QStringLiteral("미리보기"));
            preview.SetPrintJobTitle(QStringLiteral("문서"));
            preview.SetDrawProc([document, name](TPreviewPages &pages, TDocumentTarget target) {
                if (document == StatementHalf) {
                    TStatementDocument statement = Statement(1);
                    statement.Lines[0].ItemName = name;
                    DrawStatementSheet(pages, statement, TStatementSettings{},
                                       TStatementRendering::For(target));
                } else if (document == TaxInvoice) {
                    TTaxBill bill = TaxBill();
                    bill.Lines[0].Name = name;
                    DrawTaxBillSheet(pages, bill, Supplier(), TTaxBillForm::TaxInvoice,
                                     TTaxBillPrintSettings{}, TTaxBillRendering::For(target));
                } else {
                    TQuoteDocument quote = Quote(1);
                    quote.Quote.Lines[0].ItemName = name;
                    DrawQuoteSheet(pages, quote);
                }
            });
            preview.Rebuild();
            preview.btnPrint->click();
        }
        QCOMPARE(responder.Asked.size(), 2);
        const QString text = ReadPdfText(file);
        QVERIFY(!text.isEmpty());
        QVERIFY2(ControlCharacterIn(text).isEmpty(), qPrintable(ControlCharacterIn(text)));
        QVERIFY2(text.contains(name), qPrintable(text));
        // The two words stand apart, one after the other on their line (on each copy of the form).
        QVERIFY(!ReadPdf(file).Find(name, 1).isEmpty());
    }

    void documentsOfANewCompany_data()
    {
        QTest::addColumn<int>("document");
        QTest::addColumn<QStringList>("form");    // the title and captions of the form
        QTest::addColumn<QStringList>("figures"); // each long figure as often as it is printed whole
        const QString f = QStringLiteral("12,345,678,901");
        const QString tax = QStringLiteral("1,234,567,890");
        const QString total = QStringLiteral("13,580,246,791");
        const QString twice = QStringLiteral("24,691,357,802");
        const auto times = [](const QString &figure, int count) {
            QStringList list;
            for (int i = 0; i < count; ++i)
                list << figure;
            return list;
        };
        // The statement: unit price, supply, sales total and balance before, each copy.
        QTest::newRow("statement, half form")
            << int(StatementHalf)
            << QStringList{"거래명세표", "(공급자용)", "(공급받는자용)", "합계", "세액", "일련번호"}
            << times(f, 8) + times(tax, 4) + times(total, 2) + times(twice, 2);
        QTest::newRow("statement, full form")
            << int(StatementFull) << QStringList{"거래명세표", "합계", "세액", "일련번호"}
            << times(f, 4) + times(tax, 2) + times(total, 1) + times(twice, 1);
        QTest::newRow("tax invoice") << int(TaxInvoice)
                                     << QStringList{"세 금 계 산 서", "공 급 가 액", "세 액"}
                                     << times(f, 4) + times(tax, 2) +
                                            times(QStringLiteral("10,864,197,531"), 2);
        QTest::newRow("quote") << int(QuoteOfOneLine) << QStringList{"견 적 서", "품목명", "금액"}
                               << times(f, 2);
        QTest::newRow("daily summary")
            << int(DailyBrief) << QStringList{"일 계 표", "자산현황"} << times(f, 7);
        QTest::newRow("daily summary, detailed")
            << int(DailyDetail) << QStringList{"일 계 표(상세)", "자산현황"}
            << times(f, 6) + times(QStringLiteral("37,037,036,703"), 2);
        // The overall summary: four figures and the two rises printed after their "▲".
        QTest::newRow("overall summary")
            << int(Overall) << QStringList{"종합업무현황"} << times(f, 6) + times(twice, 3);
    }

    // Each document with a new company's options (pre-printed stationery for the statement and the tax
    // invoice) printed to a PDF file: the form is on the page, the figures stand whole and apart, and no
    // text is too small to read.
    void documentsOfANewCompany()
    {
        QFETCH(int, document);
        QFETCH(QStringList, form);
        QFETCH(QStringList, figures);
        const TTestCompany company;
        LoadOptions();
        QCOMPARE(InvoiceUseForm, 1);
        QCOMPARE(TaxBillUseForm, 1);
        QStringList messages;
        SetPrintMessageHandler([&messages](const QString &text) { messages << text; });
        QTemporaryDir dir;
        TScriptedResponder responder;
        const TPdf pdf = PrintWithNewCompanyOptions(document, dir, responder);
        QVERIFY(!pdf.Pages.isEmpty());
        // The status bar says where the file went.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().contains(dir.path()), qPrintable(messages.first()));

        for (const QString &caption : form)
            QVERIFY2(!pdf.Find(caption, 1).isEmpty(), qPrintable(caption));
        // A figure run into its neighbour reads as another number ("112,345,678,901").
        for (const QString &figure : figures)
            QVERIFY2(pdf.Find(figure).size() == figures.count(figure), qPrintable(figure));
        const double floor = 7.0; // points
        for (int page = 1; page <= pdf.Pages.size(); ++page) {
            QList<TPdfWord> numbers;
            for (const TPdfWord &word : pdf.Words) {
                if (word.Page != page)
                    continue;
                QVERIFY2(word.Box.height() >= floor,
                         qPrintable(QStringLiteral("%1: %2 pt").arg(word.Text).arg(word.Box.height())));
                if (IsFigure(word.Text))
                    numbers << word;
            }
            for (int i = 0; i < numbers.size(); ++i) {
                for (int j = i + 1; j < numbers.size(); ++j) {
                    const QRectF common = numbers.at(i).Box.intersected(numbers.at(j).Box);
                    QVERIFY2(common.width() < 0.5 || common.height() < 0.5,
                             qPrintable(QStringLiteral("%1 over %2 on page %3")
                                            .arg(numbers.at(i).Text, numbers.at(j).Text)
                                            .arg(page)));
                }
            }
        }
    }
};

QB_TEST_MAIN(TestPrintedPdf)
#include "tst_printedpdf.moc"
