/*
 * Tests the two daily summary forms, one brief and one detailed, against a company database. It
 * covers opening them by function code, rebuilding for a date picked in the condition dialog,
 * keeping the shown page when a build fails, print preview and printing to PDF, refused rights,
 * and saving the window's size on close. Each test seeds partners and vouchers through fixtures,
 * opens a form, then inspects its date label, its DataView text and its Brief or Detail data.
 * SetUp deletes the custom ini file so no saved window size carries over. TearDown resets the
 * global security settings and deletes leftover daily summary windows so each test starts with
 * none open.
 */
#include "CompanyTestCase.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "TestWindows.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "ledgers/services/LedgersOpeners.h"
#include "ledgers/windows/DailySummary.h"
#include "print/DocumentPreview.h"
#include "print/PrintPreview.h"
#include "print/PrinterSetup.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "windows/DatePicker.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

using namespace Fixture;

namespace {

// Fixed day picked in the condition dialog; conditionDialogRebuildsForItsDate relies on it
// differing from the current date, so the opening page lacks its voucher.
const QDate Day(2024, 3, 12);

// Returns the first top-level widget that qobject_cast accepts as T, or nullptr; since the cast
// accepts subclasses, OpenWindow<TfrmDailySummaryBase> finds either form.
template<class T> T *OpenWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<T *>(w))
            return form;
    return nullptr;
}

// Answers the condition dialog with the date (or cancels it), checking what it was handed.
void AnswerCondition(const QString &caption, const QDate &handed, const QDate &date, bool ok)
{
    // The zero-delay timer runs the answer once the modal dialog's event loop has started inside
    // actConditionExecute; the lambda captures by value because it runs after this function has
    // returned.
    QTimer::singleShot(0, [=] {
        // A failed check inside the lambda only returns from the lambda, which leaves the dialog
        // unanswered.
        auto *dialog = qobject_cast<TfrmDailySummaryCondition *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), caption);
        // Checks the date the form handed the dialog before it is overwritten with the one to
        // answer.
        QCOMPARE(dialog->eDateFrom->date(), handed);
        dialog->eDateFrom->setDate(date);
        (ok ? dialog->btnOk : dialog->btnCancel)->click();
    });
}

} // namespace

class TestDailySummaryWindow : public TCompanyTestCase
{
    Q_OBJECT

    void SetUp() override { QFile::remove(CustomIniFile()); }
    // SecureMode and PermissionList are globals that refusedRightOpensNothing changes, so they are
    // reset here rather than inside that test, where a failed check would skip the reset.
    void TearDown() override
    {
        SecureMode = 0;
        PermissionList.clear();
        DeleteWindows<TfrmDailySummaryBase>();
    }

private slots:

    // RegisterLedgersOpeners must run before OpenFunction so both function codes find an opener;
    // the voucher is dated today because both forms open on the current date.
    void openersShowTodaysPage()
    {
        // A name that looks like markup proves the view escapes it: the plain text must still hold
        // the literal tags.
        const int partner = AddPartner(QStringLiteral("P"), QStringLiteral("<b>굵게</b>"));
        AddVoucher(10, DateToYmd(QDate::currentDate()), partner, Currency(1500));
        RegisterLedgersOpeners();
        QVERIFY(OpenFunction(DailySummary2Code));
        QVERIFY(OpenFunction(DailySummary3Code));
        auto *brief = OpenWindow<TfrmDailySummary2>();
        auto *detail = OpenWindow<TfrmDailySummary3>();
        QVERIFY(brief && detail);
        QCOMPARE(brief->windowTitle(), QStringLiteral("일계표(요약)"));
        QCOMPARE(detail->windowTitle(), QStringLiteral("일계표(상세)"));
        for (TfrmDailySummaryBase *form :
             {static_cast<TfrmDailySummaryBase *>(brief), static_cast<TfrmDailySummaryBase *>(detail)}) {
            QCOMPARE(form->lblDate->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            // The name is shown as the text it is, not as markup.
            const QString shown = form->DataView->toPlainText();
            QVERIFY2(shown.contains(QStringLiteral("<b>굵게</b>")), qPrintable(shown));
            QVERIFY(shown.contains(QStringLiteral("1,500")));
            // Both forms carry three memo tabs; the third tab's caption is checked.
            QCOMPARE(form->TabControl->count(), 3);
            QCOMPARE(form->TabControl->tabText(2), QStringLiteral("메모3"));
        }
    }

    void conditionDialogRebuildsForItsDate()
    {
        const int partner = AddPartner(QStringLiteral("P"), QStringLiteral("가나상사"));
        AddVoucher(30, DateToYmd(Day), partner, Currency(7700));
        TfrmDailySummary2 *form = ShowDailySummary2();
        QVERIFY(form);
        // Before any condition is given the form shows today, and the voucher lies on Day, so its
        // partner is absent.
        QVERIFY(!form->DataView->toPlainText().contains(QStringLiteral("가나상사")));

        // Cancelling leaves DateFrom at today and triggers no rebuild.
        AnswerCondition(QStringLiteral("일계표(요약)"), QDate::currentDate(), Day, false);
        form->actConditionExecute();
        QCOMPARE(form->DateFrom, QDate::currentDate());

        // Confirming with Day sets DateFrom, relabels the date and rebuilds, so the voucher of
        // kind 30 becomes the first receipt and its 7700 shows as "7,700".
        AnswerCondition(QStringLiteral("일계표(요약)"), QDate::currentDate(), Day, true);
        form->actConditionExecute();
        QCOMPARE(form->DateFrom, Day);
        QCOMPARE(form->lblDate->text(), QStringLiteral("2024-03-12"));
        QCOMPARE(form->Brief.Receipts[0].Name, QStringLiteral("가나상사"));
        QVERIFY(form->DataView->toPlainText().contains(QStringLiteral("7,700")));
    }

    void failedBuildKeepsThePage()
    {
        // The responder records each message the form shows instead of letting it block.
        TScriptedResponder responder;
        const int partner = AddPartner(QStringLiteral("P"), QStringLiteral("가나상사"));
        AddVoucher(10, DateToYmd(QDate::currentDate()), partner, Currency(900));
        TfrmDailySummary3 *form = ShowDailySummary3();
        QVERIFY(form);
        const QString before = form->DataView->toHtml();
        QVERIFY(form->DataView->toPlainText().contains(QStringLiteral("가나상사")));
        // Dropping the inout table makes the next build's query fail.
        ExecQuery(QStringLiteral("drop table inout"));
        // A failed build returns false, shows exactly one critical message naming the table,
        // leaves the previous HTML and Detail data in place, and removes the override cursor.
        QVERIFY(!form->BuildDailySummary3Html());
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().icon, TDialogs::Critical);
        QVERIFY(responder.Asked.first().text.contains(QStringLiteral("inout")));
        QCOMPARE(form->DataView->toHtml(), before);
        QCOMPARE(form->Detail.Sales.size(), 1);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void previewOfTheBriefSheetIsOnePage()
    {
        TfrmDailySummary2 *form = ShowDailySummary2();
        QVERIFY(form);
        form->Memo1->setPlainText(QStringLiteral("내일 입금 예정"));
        TDocumentLog log;
        // The log records each text the preview draws, so one hit means the memo was drawn once.
        const auto preview = CreateDailySummaryPreview(form, &log);
        QCOMPARE(log.Find(QStringLiteral("내일 입금 예정")).size(), 1);
        // A later drawing (the printout) reads the memos as they are then.
        form->Memo3->setPlainText(QStringLiteral("거래처 방문"));
        // The log is reset before Rebuild so the counts cover only the redraw, which reads Memo1
        // and Memo3 as they are now.
        log = TDocumentLog();
        preview->Rebuild();
        QCOMPARE(log.Find(QStringLiteral("내일 입금 예정")).size(), 1);
        QCOMPARE(log.Find(QStringLiteral("거래처 방문")).size(), 1);
        // The third memo's text box starts at DailySummarySheet::X(0.67) plus 100.
        QCOMPARE(log.Find(QStringLiteral("거래처 방문")).first().Box.left(),
                 DailySummarySheet::X(0.67) + 100);
        QCOMPARE(preview->windowTitle(), QStringLiteral("미리보기 - 일계표"));
        QCOMPARE(preview->PrintJobTitle(), QStringLiteral("일계표"));
        QCOMPARE(preview->PrintPreview->TotalPages(), 1);
        QCOMPARE(preview->PrintPreview->Zoom(), 100);
        // With a single page both Next and Prior leave CurrentPage at 1.
        preview->btnNextPage->click();
        QCOMPARE(preview->PrintPreview->CurrentPage(), 1);
        preview->btnPriorPage->click();
        QCOMPARE(preview->PrintPreview->CurrentPage(), 1);
        // Printer and page setup buttons are disabled in this preview.
        QVERIFY(!preview->btnPrinterSetup->isEnabled());
        QVERIFY(!preview->btnPageSetup->isEnabled());
        // One zoom-in step takes the zoom from 100 to 105.
        preview->btnZoomIn->click();
        QCOMPARE(preview->PrintPreview->Zoom(), 105);
    }

    void previewOfALongDayHasTwoPages()
    {
        const int partner = AddPartner(QStringLiteral("P"), QStringLiteral("가나상사"));
        // Fifty sales on today (amounts 100 to 149) overflow one sheet, giving two pages.
        for (int i = 0; i < 50; ++i)
            AddVoucher(10, DateToYmd(QDate::currentDate()), partner, Currency(100 + i));
        TfrmDailySummary3 *form = ShowDailySummary3();
        QVERIFY(form);
        QCOMPARE(form->Detail.Sales.size(), 50);
        const auto preview = CreateDailySummary3Preview(form);
        QCOMPARE(preview->objectName(), QStringLiteral("frmDailySummaryPreview3"));
        // The PDF name is the detailed title followed by the summary's day as yyyy-MM-dd.
        QCOMPARE(
            preview->PdfName(),
            QStringLiteral("일계표(상세) %1").arg(form->Detail.Day.toString(QStringLiteral("yyyy-MM-dd"))));
        QCOMPARE(preview->PrintPreview->TotalPages(), 2);
        preview->btnNextPage->click();
        QCOMPARE(preview->PrintPreview->CurrentPage(), 2);
        // Next stops at the last page, so a second click leaves CurrentPage at 2.
        preview->btnNextPage->click();
        QCOMPARE(preview->PrintPreview->CurrentPage(), 2);
    }

    void printGoesToAPdfFileWithoutAQueue()
    {
        // Skipped when ReportPrinterNames lists more than one name, because then the print path
        // below is not the one taken.
        if (ReportPrinterNames().size() > 1)
            QSKIP("a printer queue is installed here");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("일계표"));
        TScriptedResponder responder;
        // Responses are consumed in the order the dialogs appear: first the print dialog, then the
        // save-file dialog.
        responder.Queue(TDialogs::Ok);       // the print dialog: all pages
        responder.Queue(TDialogs::Ok, file); // the PDF's file; ".pdf" is added
        TfrmDailySummary2 *form = ShowDailySummary2();
        QVERIFY(form);
        form->actPrintExecute();
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.at(1).kind, TDialogRequest::SaveFile);
        QCOMPARE(responder.Asked.at(1).caption, QStringLiteral("PDF 파일로 저장"));
        // Offered in the Documents folder under the sheet's name and day.
        const QString day = form->Brief.Day.toString(QStringLiteral("yyyy-MM-dd"));
        // The offered path is the Documents folder plus "일계표 <day>.pdf", built from the brief
        // summary's day.
        QCOMPARE(responder.Asked.at(1).text,
                 QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                     .filePath(QStringLiteral("일계표 %1.pdf").arg(day)));
        QFile pdf(file + QStringLiteral(".pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // One "/Type /Page" object in the written PDF means the brief sheet printed as one page.
        QCOMPARE(pdf.readAll().count("/Type /Page\n"), 1);
        form->close();
    }

    void refusedRightOpensNothing()
    {
        TScriptedResponder responder;
        SecureMode = 1;
        // ADMIN=N together with both function codes set to N refuses both forms.
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("%1=N").arg(DailySummary2Code),
                          QStringLiteral("%1=N").arg(DailySummary3Code)};
        QCOMPARE(ShowDailySummary2(), nullptr);
        QCOMPARE(ShowDailySummary3(), nullptr);
        QVERIFY(!OpenWindow<TfrmDailySummaryBase>());
        // Each refused open shows one message, so two in all.
        QCOMPARE(responder.Asked.size(), 2);
    }

    void closingKeepsTheWindowsPlace()
    {
        TfrmDailySummary2 *form = ShowDailySummary2();
        QVERIFY(form);
        form->resize(700, 520);
        form->close();
        // The window disappears only after events are processed, so the check retries up to
        // HangGuardMs.
        QTRY_VERIFY_WITH_TIMEOUT(!OpenWindow<TfrmDailySummary2>(), HangGuardMs);
        const TIniFile ini(CustomIniFile());
        QCOMPARE(ini.ReadInteger(QStringLiteral("일계표(요약)"), QStringLiteral("Width"), 0), 700);
        // The default passed is true, so reading false shows the Maximized key was written on
        // close.
        QCOMPARE(ini.ReadBool(QStringLiteral("일계표(요약)"), QStringLiteral("Maximized"), true), false);
        // Reopening reads the section named by the window title and restores 700 by 520.
        TfrmDailySummary2 *again = ShowDailySummary2();
        QCOMPARE(again->width(), 700);
        QCOMPARE(again->height(), 520);
    }
};

QB_TEST_MAIN(TestDailySummaryWindow)
#include "tst_dailysummarywindow.moc"
