/*
 * Tests the print preview form and its page view. Each slot builds a TfrmCustomPreview2 or a bare
 * TPrintPreview, drives it through its buttons, and checks titles, status text, page counts, zoom,
 * paper size and printed output. Dialogs the form raises are answered by scripted responders that
 * queue button and text answers and record each request in Asked; the two responders here also
 * edit the open page setup or print dialog before answering. Printing goes to the PDF file
 * printer, and PdfPageMarks reads the file back through pdftotext to see which pages were written
 * and in what order.
 */
#include "TestSupport.h"
#include "print/CustomPreview2.h"
#include "print/CustomPrinterSetup.h"
#include "print/PrintPreview.h"
#include "print/PrinterSetup.h"
#include "services/Options.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QWheelEvent>

namespace {

// Draws the given number of pages, each with a framed box and its number.
TDrawProc PagesDrawer(int pages, int *calls = nullptr)
{
    // The procedure captures pages and the calls pointer by value, so the counter it points to
    // must outlive every Rebuild that runs it.
    return [pages, calls](TPrintPreview &page, const TProgressProc &progress) {
        // A null counter means nobody counts; otherwise each run adds one, which lets a test see
        // whether a rebuild happened.
        if (calls)
            ++*calls;
        for (int p = 1; p <= pages; ++p) {
            // The first page is already open when drawing starts, so only later pages call
            // NewPage: 3 pages make 2 calls.
            if (p > 1)
                page.NewPage();
            QPainter &canvas = page.Canvas();
            canvas.setPen(QPen(Qt::black, 50));
            // The box is inset 2000 units on each side, so on A4 portrait paper 21000 wide it is
            // 17000 wide; it follows the paper width, so it also fits landscape.
            canvas.drawRect(QRect(2000, 2000, page.PaperSize().width() - 4000, 5000));
            // Integer percentage: with 3 pages it reports 33, 66 and 100.
            progress(QStringLiteral("%1 페이지 작성").arg(p), p * 100 / pages);
        }
    };
}

// The page preview of three pages, each carrying as many "PAGEMARK"s as its number to tell the pages
// apart in a file, built for the PDF file printer.
std::unique_ptr<TfrmCustomPreview2> MarkedPreview(const QString &title)
{
    auto form = std::make_unique<TfrmCustomPreview2>();
    form->SetTitle(title);
    // Page p holds p text boxes stacked 1000 units apart, so pages 1, 2 and 3 carry 1, 2 and 3
    // marks and can be told apart in the output.
    form->SetDrawProc([](TPrintPreview &page, const TProgressProc &) {
        for (int p = 1; p <= 3; ++p) {
            if (p > 1)
                page.NewPage();
            for (int box = 0; box < p; ++box)
                page.Canvas().drawText(QRect(2000, 2000 + box * 1000, 8000, 800), Qt::AlignLeft,
                                       QStringLiteral("PAGEMARK"));
        }
    });
    // The shared printer choice is set before Rebuild, so the preview lays out on this printer's
    // paper and printing asks for a file.
    SelectedPrinterName = PdfPrinterName;
    form->Rebuild();
    return form;
}

// How often "PAGEMARK" stands on each page of the PDF file (pdftotext of poppler-utils).
QList<int> PdfPageMarks(const QString &file)
{
    QList<int> marks;
    QProcess pdftotext;
    // -layout keeps each page's text together, and the final "-" sends the text to standard
    // output.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // A missing tool, a timeout or a failed run gives {-1}, which no expected row equals, so the
    // comparison fails rather than matching an empty list.
    if (!pdftotext.waitForFinished(HangGuardMs) || pdftotext.exitCode() != 0)
        return {-1};
    // pdftotext ends each page with a form feed, so splitting gives one piece per page plus a
    // trailing piece.
    const QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    for (const QString &page : pages) {
        // Blank pieces, such as the one after the last form feed, are dropped; a page holding only
        // whitespace would be dropped too.
        if (!page.trimmed().isEmpty())
            marks.append(int(page.count(QStringLiteral("PAGEMARK"))));
    }
    return marks;
}

// Counts pixels with a gray value below 100, that is clearly dark ink, over the whole image.
int DarkPixels(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return dark;
}

// Answers the page setup by filling in its dialog the way a user would.
class TPageSetupResponder : public TScriptedResponder
{
public:
    // Run on each open page setup dialog before it is accepted; left empty, the dialog is accepted
    // unchanged.
    std::function<void(TfrmCustomPrinterSetup &)> Fill;

    TDialogAnswer Respond(const TDialogRequest &request) override
    {
        // Only the page setup input is handled here; any other request falls through to the
        // scripted queue.
        if (request.kind == TDialogRequest::Input && request.caption == QStringLiteral("페이지설정")) {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<TfrmCustomPrinterSetup *>(w); dialog && Fill)
                    Fill(*dialog);
            }
            // Recorded here because this path skips the base Respond, whose scripted answers fill
            // Asked for the other requests.
            Asked.append(request);
            // Answers Ok without taking a queued answer, so the page setup needs nothing queued.
            return {TDialogs::Ok, QString()};
        }
        return TScriptedResponder::Respond(request);
    }
};

// Answers the print dialog after changing its printer, as a user would in the dialog.
class TPrintDialogResponder : public TScriptedResponder
{
public:
    // Edits the printer of each open QPrintDialog before the queued answer is given.
    std::function<void(QPrinter &)> Fill;

    TDialogAnswer Respond(const TDialogRequest &request) override
    {
        // Any input request while a print dialog is open triggers Fill; the queued answer is still
        // taken afterwards, so one answer must be queued per dialog.
        if (request.kind == TDialogRequest::Input && Fill) {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<QPrintDialog *>(w))
                    Fill(*dialog->printer());
            }
        }
        return TScriptedResponder::Respond(request);
    }
};

} // namespace

// Each private slot is a test; a slot ending in _data supplies the rows for the slot of the same
// name.
class TestPrintPreview : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // These globals are shared and outlive each slot, so each test starts from no chosen
        // printer, portrait, default margins, the report font at 9 points and A4.
        SelectedPrinterName.clear();
        PaperOrientationValue = 0;
        ReportMargins = TReportMargins{};
        ReportFontName = QStringLiteral("굴림");
        ReportFontSize = 9;
        ReportPaperSize = QPageSize(QPageSize::A4);
    }

    void buildsAndBrowses()
    {
        TfrmCustomPreview2 form;
        form.SetTitle(QStringLiteral("품목 목록"));
        form.SetDrawProc(PagesDrawer(3));
        QStringList captions;
        // BeginDocument fires inside Rebuild, so the title captured there is the one shown while
        // drawing.
        connect(form.PrintPreview, &TPrintPreview::BeginDocument, this,
                [&] { captions.append(form.windowTitle()); });
        form.Rebuild();
        // A single caption shows that one Rebuild begins the document once.
        QCOMPARE(captions, QStringList{QStringLiteral("품목 목록 - 미리보기 작성 중...")});
        QCOMPARE(form.windowTitle(), QStringLiteral("품목 목록 - 미리보기"));
        QCOMPARE(form.PrintPreview->TotalPages(), 3);
        QCOMPARE(form.PrintPreview->PrintJobTitle(), QStringLiteral("품목 목록"));
        QCOMPARE(form.StatusText->text(), QStringLiteral("1 / 3 페이지"));
        // The wait cursor set for drawing must be gone once Rebuild returns.
        QVERIFY(!QApplication::overrideCursor());
        for (QPushButton *b : {form.btnPriorPage, form.btnNextPage, form.btnZoomIn, form.btnZoomOut,
                               form.btnPrinterSetup, form.btnPageSetup, form.btnClose})
            QVERIFY(b->isEnabled());
        QVERIFY(form.btnPrint->isEnabled()); // a queue or the PDF file printer

        form.btnNextPage->click();
        QCOMPARE(form.StatusText->text(), QStringLiteral("2 / 3 페이지"));
        // The second of these clicks is past the last page and leaves the view on page 3.
        form.btnNextPage->click();
        form.btnNextPage->click();
        QCOMPARE(form.StatusText->text(), QStringLiteral("3 / 3 페이지"));
        // The second click back reaches page 1; the third stays there, so paging stops at the ends
        // instead of wrapping.
        form.btnPriorPage->click();
        form.btnPriorPage->click();
        form.btnPriorPage->click();
        QCOMPARE(form.StatusText->text(), QStringLiteral("1 / 3 페이지"));
        // The paper is the printer's.
        QCOMPARE(form.PrintPreview->PaperSize(), QSize(21000, 29700));
    }

    void progressReachesTheStatusLine()
    {
        TfrmCustomPreview2 form;
        QList<int> bar;
        // Every check runs inside the draw procedure, that is while Rebuild is still drawing.
        form.SetDrawProc([&](TPrintPreview &page, const TProgressProc &progress) {
            page.Canvas().drawLine(0, 0, 100, 100);
            progress(QStringLiteral("1 페이지 작성"), 40);
            // The bar is read right after the progress call, showing it is updated at once, not
            // after drawing ends.
            bar.append(form.ProgressBar->value());
            QCOMPARE(form.StatusText->text(), QStringLiteral("1 페이지 작성"));
            // While drawing only "닫기" can be pressed.
            QVERIFY(!form.btnPrint->isEnabled() && !form.btnPageSetup->isEnabled() &&
                    !form.btnNextPage->isEnabled());
            QVERIFY(form.btnClose->isEnabled());
        });
        form.Rebuild();
        // One entry also shows the procedure ran exactly once.
        QCOMPARE(bar, QList<int>{40});
    }

    void noPageLeavesOnlyTheSetups()
    {
        TfrmCustomPreview2 form;
        // A procedure that draws nothing leaves zero pages.
        form.SetDrawProc([](TPrintPreview &, const TProgressProc &) {});
        form.Rebuild();
        QCOMPARE(form.PrintPreview->TotalPages(), 0);
        QCOMPARE(form.StatusText->text(), QStringLiteral("0 / 0 페이지"));
        for (QPushButton *b :
             {form.btnPriorPage, form.btnNextPage, form.btnZoomIn, form.btnZoomOut, form.btnPrint})
            QVERIFY(!b->isEnabled());
        // The setup buttons stay usable so another paper or printer can still be chosen.
        QVERIFY(form.btnPrinterSetup->isEnabled());
        QVERIFY(form.btnPageSetup->isEnabled());
        QVERIFY(form.btnClose->isEnabled());
    }

    void zoomSteps()
    {
        TfrmCustomPreview2 form;
        // A fixed size keeps the whole-page fit inside the bounds checked below.
        form.resize(1000, 800);
        form.SetDrawProc(PagesDrawer(1));
        form.show();
        form.Rebuild();
        QCOMPARE(form.PrintPreview->ZoomState(), TPageView::zsWholePage);
        const int fit = form.PrintPreview->Zoom();
        QVERIFY(fit > 10 && fit < 200);
        // One zoom-in leaves whole-page mode and adds 5 to the fitted value, e.g. a fit of 48
        // becomes 53.
        form.btnZoomIn->click();
        QCOMPARE(form.PrintPreview->ZoomState(), TPageView::zsFree);
        QCOMPARE(form.PrintPreview->Zoom(), fit + 5);
        // From a fit of 48 the steps run 53, 58, ... 198, 203, inside the checked 200 to 204,
        // where further clicks must stop.
        for (int i = 0; i < 100; ++i)
            form.btnZoomIn->click();
        QVERIFY(form.PrintPreview->Zoom() >= 200 && form.PrintPreview->Zoom() < 205);
        // Down by 5 from 203 gives ... 13, 8, inside the checked 6 to 10, where further clicks
        // must stop.
        for (int i = 0; i < 100; ++i)
            form.btnZoomOut->click();
        QVERIFY(form.PrintPreview->Zoom() <= 10 && form.PrintPreview->Zoom() > 5);
    }

    void pageSetupToLandscapeRebuilds()
    {
        int calls = 0;
        TfrmCustomPreview2 form;
        form.SetDrawProc(PagesDrawer(2, &calls));
        form.Rebuild();
        QCOMPARE(form.PrintPreview->PaperSize(), QSize(21000, 29700));
        TPageSetupResponder responder;
        // Runs while the page setup dialog is open: picks landscape and sets the left margin to
        // 10.
        responder.Fill = [](TfrmCustomPrinterSetup &dialog) {
            dialog.rbpoLandscape->click();
            dialog.eLeftMargin->setText(QStringLiteral("10"));
        };
        // Accepting the setup draws the pages again, raising the count from 1 to 2.
        form.btnPageSetup->click();
        QCOMPARE(calls, 2);
        // The dialog's choices land in the shared settings: orientation 1 and a left margin of 10.
        QCOMPARE(PaperOrientationValue, 1);
        QCOMPARE(ReportMargins.Left, 10.0);
        // Landscape swaps the A4 paper to 29700 by 21000.
        QCOMPARE(form.PrintPreview->PaperSize(), QSize(29700, 21000));
        // No title was set, so only the suffix follows the empty title.
        QCOMPARE(form.windowTitle(), QStringLiteral(" - 미리보기"));

        // A cancelled setup draws nothing again.
        TScriptedResponder cancel;
        form.btnPageSetup->click();
        QCOMPARE(calls, 2);
    }

    void printToAPdfFile_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("collate");
        QTest::addColumn<QString>("file"); // the answer to "PDF 파일로 저장"; empty cancels
        QTest::addColumn<QList<int>>("printed");
        QTest::newRow("all pages") << QString() << 1 << true << QStringLiteral("all.pdf")
                                   << QList<int>{1, 2, 3};
        // The answer lacks an extension, so the file is expected as range.pdf.
        QTest::newRow("a range, .pdf added")
            << QStringLiteral("2-3") << 1 << true << QStringLiteral("range") << QList<int>{2, 3};
        // Collated copies print each whole set in turn, 1,2,1,2; uncollated ones print each page's
        // copies together, 1,1,2,2.
        QTest::newRow("two copies collated")
            << QStringLiteral("1-2") << 2 << true << QStringLiteral("c.pdf") << QList<int>{1, 2, 1, 2};
        QTest::newRow("two copies uncollated")
            << QStringLiteral("1-2") << 2 << false << QStringLiteral("u.pdf") << QList<int>{1, 1, 2, 2};
        // An empty answer cancels the save dialog, so nothing is written and no pages are
        // expected.
        QTest::newRow("file cancelled") << QString() << 1 << true << QString() << QList<int>{};
    }

    void printToAPdfFile()
    {
        QFETCH(QString, range);
        QFETCH(int, copies);
        QFETCH(bool, collate);
        QFETCH(QString, file);
        QFETCH(QList<int>, printed);
        // The slash in the title cannot stand in a file name; the suggested name checked below has
        // an underscore there.
        const auto form = MarkedPreview(QStringLiteral("품목/목록"));
        QTemporaryDir dir;
        TPrintDialogResponder responder;
        responder.Fill = [copies, collate](QPrinter &printer) {
            printer.setCopyCount(copies);
            printer.setCollateCopies(collate);
        };
        // The first answer, with the page range, goes to the print dialog; the second to the file
        // dialog.
        responder.Queue(TDialogs::Ok, range);
        if (file.isEmpty())
            responder.Queue(TDialogs::Cancel);
        else
            responder.Queue(TDialogs::Ok, dir.filePath(file));
        form->btnPrint->click();
        QCOMPARE(responder.Asked.size(), 2); // no message: neither "no printer" nor a failure
        QCOMPARE(responder.Asked.at(0).caption, QStringLiteral("인쇄"));
        QCOMPARE(responder.Asked.at(1).kind, TDialogRequest::SaveFile);
        // The save dialog's suggested text ends with the title made into a file name.
        QVERIFY(responder.Asked.at(1).text.endsWith(QStringLiteral("품목_목록.pdf")));
        if (file.isEmpty()) {
            QVERIFY(QDir(dir.path()).isEmpty());
            return;
        }
        // Adds .pdf when the answer lacked it.
        const QString written =
            dir.filePath(file.endsWith(QStringLiteral(".pdf")) ? file : file + QStringLiteral(".pdf"));
        // Marks are compared per page in file order, e.g. two collated copies of 1-2 read back as
        // 1,2,1,2.
        QCOMPARE(PdfPageMarks(written), printed);
    }

    // Whatever one print's dialog set (copies, order, orientation, a file) and however that print ended,
    // the next one starts from the report printer as chosen: it asks for its file and prints each page once.
    void nextPrintStartsFromTheChoice_data()
    {
        QTest::addColumn<QList<int>>("buttons"); // the answers to the first print's dialogs
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("failed"); // the file could not be made: said with its name and why
        QTest::newRow("dialog cancelled") << QList<int>{TDialogs::Cancel} << QStringList{QString()} << false;
        QTest::newRow("a selection prints nothing")
            << QList<int>{TDialogs::Ok} << QStringList{QStringLiteral("selection")} << false;
        QTest::newRow("file dialog cancelled")
            << QList<int>{TDialogs::Ok, TDialogs::Cancel} << QStringList{QString(), QString()} << false;
        QTest::newRow("file cannot be written")
            << QList<int>{TDialogs::Ok, TDialogs::Ok}
            << QStringList{QStringLiteral("1-2"), QStringLiteral("no/such/folder/first.pdf")} << true;
    }

    void nextPrintStartsFromTheChoice()
    {
        QFETCH(QList<int>, buttons);
        QFETCH(QStringList, values);
        QFETCH(bool, failed);
        const auto form = MarkedPreview(QStringLiteral("목록"));
        QTemporaryDir dir;
        {
            TPrintDialogResponder first;
            // Every setting the first print's dialog could carry over: copies, collation,
            // orientation and an output file.
            first.Fill = [&dir](QPrinter &printer) {
                printer.setCopyCount(3);
                printer.setCollateCopies(false);
                printer.setPageOrientation(QPageLayout::Landscape);
                printer.setOutputFileName(dir.filePath(QStringLiteral("first.pdf")));
            };
            for (int i = 0; i < buttons.size(); ++i) {
                const QString value = values.at(i);
                // Values with a slash are paths and go inside the temporary folder; others, like a
                // range, pass as they are.
                first.Queue(TDialogs::Button(buttons.at(i)),
                            value.contains(QLatin1Char('/')) ? dir.filePath(value) : value);
            }
            form->btnPrint->click();
            // The failure row asks once more, for the message naming the file and its missing
            // folder.
            QCOMPARE(first.Asked.size(), buttons.size() + (failed ? 1 : 0));
            const QString notSaved =
                QStringLiteral("%1 파일을 저장하지 못했습니다.\n폴더가 없습니다.")
                    .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("no/such/folder/first.pdf"))));
            // Compared both ways: the message must appear in the failure row and in no other.
            QCOMPARE(first.Asked.last().text == notSaved, failed);
        }
        // No first print wrote anything, not even to the output file its dialog set.
        QVERIFY(QDir(dir.path()).isEmpty());

        TScriptedResponder next;
        // Ok with no range, then the file name for the save dialog.
        next.Queue(TDialogs::Ok, QString());
        next.Queue(TDialogs::Ok, dir.filePath(QStringLiteral("next.pdf")));
        form->btnPrint->click();
        QCOMPARE(next.Asked.size(), 2);
        // A SaveFile request shows the first dialog's output file was not reused.
        QCOMPARE(next.Asked.at(1).kind, TDialogRequest::SaveFile); // no file carried over
        // One mark count per page, in order, shows copies, collation and range were not carried
        // over.
        QCOMPARE(PdfPageMarks(dir.filePath(QStringLiteral("next.pdf"))), QList<int>({1, 2, 3}));
        QCOMPARE(form->PrintPreview->PaperSize(), QSize(21000, 29700));
        // The report printer choice still builds a portrait printer, so the dialog's landscape
        // stayed with that print.
        QCOMPARE(MakePrinter(ReportPrinterChoice())->pageLayout().orientation(), QPageLayout::Portrait);
    }

    void printCaptions()
    {
        TfrmCustomPreview2 form;
        form.SetTitle(QStringLiteral("목록"));
        form.SetDrawProc(PagesDrawer(3));
        form.Rebuild();
        QStringList captions;
        // Titles are recorded at BeforePrint and at each page's progress to see what the user sees
        // while printing.
        connect(form.PrintPreview, &TPrintPreview::PrintProgress, this,
                [&] { captions.append(form.windowTitle()); });
        connect(form.PrintPreview, &TPrintPreview::BeforePrint, this,
                [&] { captions.append(form.windowTitle()); });
        QTemporaryDir dir;
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        // Prints pages 2 to 3, two pages, into the PDF file.
        QVERIFY(form.PrintPreview->Print(pdf, 2, 3));
        const QString app = QApplication::applicationDisplayName();
        // Pages count within the range: page 2 shows as 1 of 2 at 0 percent done, page 3 as 2 of 2
        // at 50.
        QCOMPARE(captions, QStringList({QStringLiteral("목록 - 인쇄중..."),
                                        app + QStringLiteral(" - Printing page 1 of 2 (%0 done)..."),
                                        app + QStringLiteral(" - Printing page 2 of 2 (%50 done)...")}));
        QCOMPARE(form.windowTitle(), QStringLiteral("목록 - 미리보기"));
        QVERIFY(!QApplication::overrideCursor());
        QFile file(dir.filePath(QStringLiteral("out.pdf")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each page object in the PDF carries one "/Type /Page" entry, so the count equals the
        // pages written.
        QCOMPARE(file.readAll().count("/Type /Page\n"), 2);
    }

    void textLineDrawsAsDrawText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("width");
        // Every row is one vertically centred line; rows vary horizontal alignment, trailing
        // blanks, clipping and line breaks.
        const int line = Qt::AlignVCenter | Qt::TextSingleLine;
        QTest::newRow("left") << QStringLiteral("볼트 040호") << int(Qt::AlignLeft | line) << 300;
        QTest::newRow("right, a blank after")
            << QStringLiteral("1,234 ") << int(Qt::AlignRight | line | Qt::TextIncludeTrailingSpaces) << 300;
        QTest::newRow("centred") << QStringLiteral("세 금 계 산 서") << int(Qt::AlignHCenter | line) << 300;
        // A width of 60 is too narrow for the text, so both drawings must clip at the same edge.
        QTest::newRow("clipped") << QStringLiteral("아주 긴 품목 이름 입니다") << int(Qt::AlignRight | line)
                                 << 60;
        // With TextSingleLine a line break is drawn as a space, so both drawings keep the words on
        // one line.
        QTest::newRow("line break in one line")
            << QStringLiteral("가나\n다라 마바") << int(Qt::AlignLeft | line) << 300;
        QTest::newRow("line break in one line, right")
            << QStringLiteral("가나\n다라 마바") << int(Qt::AlignRight | line) << 300;
    }

    // Drawn word by word, a line looks as drawText draws it: the same place, the same clipping.
    void textLineDrawsAsDrawText()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(int, width);
        const auto draw = [&](bool byWords) {
            QImage image(400, 60, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QFont font = PageFont(QStringLiteral("굴림"), 10);
            font.setPixelSize(18); // a page font's face at a size the image holds
            painter.setFont(font);
            // Both drawings use the same box, so their ink boxes can be compared directly.
            const QRectF box(20, 10, width, 40);
            if (byWords)
                DrawTextLine(painter, box, flags, text);
            else
                painter.drawText(box, flags, text);
            return image;
        };
        // Bounding box of all pixels darker than gray 128; an empty rectangle means no ink.
        const auto ink = [](const QImage &image) {
            QRect found;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        found |= QRect(x, y, 1, 1);
            return found;
        };
        const QRect words = ink(draw(true));
        const QRect whole = ink(draw(false));
        QVERIFY(!whole.isEmpty());
        // One pixel of tolerance on each edge allows for antialiasing; the message shows both
        // boxes.
        QVERIFY2(std::abs(words.left() - whole.left()) <= 1 && std::abs(words.right() - whole.right()) <= 1 &&
                     std::abs(words.top() - whole.top()) <= 1 &&
                     std::abs(words.bottom() - whole.bottom()) <= 1,
                 qPrintable(QStringLiteral("%1,%2 %3x%4 for %5,%6 %7x%8")
                                .arg(words.left())
                                .arg(words.top())
                                .arg(words.width())
                                .arg(words.height())
                                .arg(whole.left())
                                .arg(whole.top())
                                .arg(whole.width())
                                .arg(whole.height())));
    }

    void viewShowsPagesInBlackWhateverTheWidget()
    {
        // A page that never sets a pen must not take the widget's text colour (white on the dark
        // workspace) when replayed on screen.
        TPrintPreview view;
        view.resize(400, 500);
        // BeginDoc opens the first page, so drawing starts without NewPage.
        view.BeginDoc();
        view.Canvas().setFont(PageFont(QStringLiteral("굴림"), 40));
        view.Canvas().drawText(QRect(2000, 5000, 17000, 3000), Qt::AlignCenter, QStringLiteral("가나다라"));
        view.EndDoc();
        view.show();
        const QImage shot = view.viewport()->grab().toImage();
        // Only the text's box on the page counts (not the frame or the shadow).
        const double ppu = view.Zoom() / 100.0 * view.logicalDpiX() / 2540.0;
        const int pageWidth = int(21000 * ppu);
        // The page is expected centred but at least 10 pixels from the left and 10 from the top; a
        // viewport narrower than the page puts its left edge at 10.
        const QPoint origin(std::max(10, (view.viewport()->width() - pageWidth) / 2), 10);
        const QRect text = QRect(origin + QPoint(int(2000 * ppu), int(5000 * ppu)),
                                 QSize(int(17000 * ppu), int(3000 * ppu)));
        QVERIFY(shot.rect().contains(text));
        // More than 100 dark pixels in the text box show the text was drawn in a dark colour.
        const int dark = DarkPixels(shot.copy(text));
        QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
    }

    void wheelScrollsOneLine()
    {
        TPrintPreview view;
        view.resize(400, 300);
        view.BeginDoc();
        view.Canvas().drawLine(0, 0, 100, 100);
        view.EndDoc();
        // At 200 percent the page is taller than the 300 pixel view, leaving room to scroll.
        view.SetZoom(200);
        view.show();
        // An angle delta of -120 is one wheel notch toward the user, that is scrolling down.
        QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.viewport(), &down);
        QVERIFY(down.isAccepted());
        // From 0, one notch moves the bar by exactly one single step.
        QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->singleStep());
    }
};

QB_TEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
