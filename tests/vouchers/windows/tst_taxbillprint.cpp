/*
 * Tests of tax bill printing. Most tests save a bill with StoredBill and run PrintTaxBill inside
 * TShownPreview.WatchWhile, which records the preview window that would have appeared, while a
 * TScriptedResponder answers and records every dialog asked on the way. Other tests build the
 * preview directly with CreateTaxBillPreview and print to a PDF, then read word positions back to
 * check that each digit sits in its box, or render the page to an image to measure how far the ink
 * moves. The settings dialog tests write the custom ini file and check what is stored after OK or
 * Cancel.
 */
#include "DocumentPrintTesting.h"
#include "PdfWords.h"
#include "data/Dbacc.h"
#include "print/DocumentPreview.h"
#include "print/PrintPreview.h"
#include "print/PrinterSetup.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "vouchers/services/TaxBills.h"
#include "vouchers/windows/TaxBillPrint.h"
#include "vouchers/windows/TaxBillPrinterSetting.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A bill of 2024-03-15 to (주)가나상사 of the amounts; with largeLine, one line that carries them whole.
int StoredBill(int taxType1, int taxType2, qint64 supply = 10000, qint64 tax = 1000, bool largeLine = false)
{
    TTaxBill bill;
    bill.TaxBillNo = QStringLiteral("2024-03-0001");
    bill.Published = QStringLiteral("2024-03-15");
    bill.PubMonth = QStringLiteral("03");
    bill.PubDate = QStringLiteral("15");
    bill.TaxType1 = taxType1;
    bill.TaxType2 = taxType2;
    bill.RName = QStringLiteral("(주)가나상사");
    bill.SupplyPrice = Currency(supply);
    bill.Tax = Currency(tax);
    bill.TotalPrice = bill.SupplyPrice + bill.Tax;
    // The blank count is derived from the supply price, not passed in; for 9,999,999,990, which
    // fills all ten supply boxes, largeAmounts expects the printed count to read 0.
    bill.NumberOfBlank = TaxBillBlankCount(bill.SupplyPrice);
    // Only with largeLine does the bill get a line; its unit price and supply columns both carry
    // the supply figure, which is what the page-wide count in largeAmounts relies on.
    if (largeLine)
        bill.Lines[0] = {QStringLiteral("03"),
                         QStringLiteral("15"),
                         QStringLiteral("기계장치"),
                         QStringLiteral("1"),
                         TaxBillFigure(bill.SupplyPrice),
                         TaxBillFigure(bill.SupplyPrice),
                         TaxBillFigure(bill.Tax)};
    return SaveTaxBill(bill);
}

// The words of the PDF page that stand in the amount row of a copy (its digit boxes, 73.0 to 81.3 mm
// on the form, the data raised by 1 mm).
QList<TPdfWord> AmountRowWords(const TPdf &pdf, int copyOffset)
{
    // The bounds are in the same units as copyOffset, so adding TaxBillSheet::CopyOffset moves the
    // band down to the same row of the second copy on the one page.
    QList<TPdfWord> words;
    for (const TPdfWord &word : pdf.OnPage(1)) {
        // Words are picked by the vertical middle of their box, so a glyph whose box pokes
        // slightly out of the band still counts.
        const double middle = word.Box.center().y();
        if (middle > Pt(7200 + copyOffset) && middle < Pt(8030 + copyOffset))
            words << word;
    }
    return words;
}

// The first row of the page, rendered at 0.1 mm a pixel, that is not white.
int FirstInkedRow(const TPreviewPages &pages)
{
    // 2100 by 2970 pixels is an A4 page, 210 by 297 mm, at 0.1 mm a pixel, so a row index converts
    // directly to a distance from the top.
    QImage image(2100, 2970, QImage::Format_RGB32);
    // The image starts white so that whatever RenderPage leaves unpainted reads as paper, not as
    // ink.
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that painting has ended before the pixels are
        // scanned.
        QPainter painter(&image);
        pages.RenderPage(painter, 1, QRectF(0, 0, 2100, 2970));
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Only pixels darker than gray 200 count as ink, so faint anti-aliased edges do not
            // move the result; a blank page gives -1, which pageSetupOfThePreviewDrawsAgain
            // rejects with top > 0.
            if (qGray(line[x]) < 200)
                return y;
        }
    }
    return -1;
}

} // namespace

// m_company is created anew in init and reset in cleanup, so each test function works on a fresh
// company with its own stored bills.
class TestTaxBillPrint : public QObject
{
    Q_OBJECT

    std::unique_ptr<TPrintTestCompany> m_company;

private slots:
    void init()
    {
        m_company = std::make_unique<TPrintTestCompany>();
        // Every test starts with the preview shown, the preprinted form used, the tax-free form
        // used and the bill number printed; tests that need otherwise change these before
        // printing.
        TaxBillShowPreview = 1;
        TaxBillUseForm = 1;
        TaxBillUseTaxFreeForm = 1;
        TaxBillPrintTaxbillNo = 1;
    }

    void cleanup()
    {
        m_company.reset();
        // Secure mode and the permission list are set by refusedRightShowsOnlyTheMessage; clearing
        // them here keeps later tests from being refused.
        SecureMode = 0;
        PermissionList.clear();
    }

    void formFollowsTaxTypeAndOption_data()
    {
        QTest::addColumn<int>("taxType1");
        QTest::addColumn<int>("taxType2");
        QTest::addColumn<int>("useTaxFreeForm");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("job");
        // Only a bill whose two tax types are both 3 with the tax-free form option on gets the
        // second preview window and the other job title; type 2 to 3, the form option off, or
        // types 0 give the standard window.
        QTest::newRow("tax-free bill") << 3 << 3 << 1 << "frmTaxbillPreview2"
                                       << "계산서 2024-03-0001";
        QTest::newRow("tax-free form off") << 3 << 3 << 0 << "frmTaxbillPreview"
                                           << "세금계산서 2024-03-0001";
        QTest::newRow("zero rate to exempt") << 2 << 3 << 1 << "frmTaxbillPreview"
                                             << "세금계산서 2024-03-0001";
        QTest::newRow("with tax") << 0 << 0 << 1 << "frmTaxbillPreview"
                                  << "세금계산서 2024-03-0001";
    }

    void formFollowsTaxTypeAndOption()
    {
        QFETCH(int, taxType1);
        QFETCH(int, taxType2);
        QFETCH(int, useTaxFreeForm);
        QFETCH(QString, window);
        QFETCH(QString, job);
        TaxBillUseTaxFreeForm = useTaxFreeForm;
        const int id = StoredBill(taxType1, taxType2);
        TScriptedResponder responder;
        TShownPreview shown;
        shown.WatchWhile([id] { PrintTaxBill(id); });
        QCOMPARE(shown.Name, window);
        // The caption stays the same in every row; only the window name and job title follow the
        // form.
        QCOMPARE(shown.Title, QStringLiteral("미리보기 - 세금계산서"));
        QCOMPARE(shown.JobTitle, job);
        QCOMPARE(shown.Pages, 1);
        QVERIFY(shown.PageSetup);
        QVERIFY(!shown.Paging);
        QVERIFY(shown.Maximized);
        // A preview that opens normally asks no question at all.
        QVERIFY(responder.Asked.isEmpty());
    }

    void withoutPreviewItGoesToThePrintDialog()
    {
        TaxBillShowPreview = 0;
        const int id = StoredBill(0, 0);
        TScriptedResponder responder;
        TShownPreview shown;
        shown.WatchWhile([id] { PrintTaxBill(id); });
        // With preview off no window is recorded; the run goes straight to the print dialog.
        QVERIFY(shown.Name.isEmpty());
        // The print dialog, cancelled by the script; with or without a printer queue.
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().kind, TDialogRequest::Input);
        // The recorded value is the page range offered, one page from 1 to 1.
        QCOMPARE(responder.Asked.first().value, QStringLiteral("1-1"));
    }

    void printModeDrawsForThePrinter()
    {
        TTaxBill bill;
        QVERIFY(LoadTaxBill(StoredBill(0, 0), bill));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("taxbill.pdf"));
        TPrinterChoice job;
        job.PrinterName = PdfPrinterName;
        job.OutputFile = pdf;
        job.ToPage = 1;
        // The third argument asks for print mode, drawing for the printer rather than for the
        // screen preview.
        const auto preview = CreateTaxBillPreview(bill, TTaxBillForm::TaxInvoice, true);
        preview->Rebuild();
        QCOMPARE(preview->PrintPreview->TotalPages(), 1);
        QVERIFY(preview->PrintRange(job));
        // A file of more than 1000 bytes is taken as proof that the page was actually drawn into
        // the PDF.
        QVERIFY(QFile(pdf).size() > 1000);
    }

    // The largest bills, printed as a user without a printer does (straight to a PDF file, or from the
    // preview): a bill whose amounts the form holds has each digit inside its own box, nothing over
    // anything else; one it cannot hold is refused, with the figures named, before anything is shown or
    // printed. The blank count never reads below 0.
    void largeAmounts_data()
    {
        QTest::addColumn<qint64>("supply");
        QTest::addColumn<qint64>("tax");
        QTest::addColumn<int>("showPreview");
        QTest::addColumn<QStringList>("refusal"); // the figures named; empty: printed
        // Worked cases: a tax of 1,000,000,000 has ten digits against nine tax boxes, so only the
        // tax is named; 12,345,678,901 has eleven digits against ten supply boxes and its tax ten,
        // so both are named; 9,999,999,990 and 999,999,999 fill the ten and nine boxes exactly and
        // are printed.
        QTest::newRow("9,999,999,995: its tax has ten digits")
            << qint64(9999999995) << qint64(1000000000) << 0
            << QStringList{QStringLiteral("세액 1,000,000,000: 칸은 9자리입니다")};
        QTest::newRow("9,999,999,995 from the preview")
            << qint64(9999999995) << qint64(1000000000) << 1
            << QStringList{QStringLiteral("세액 1,000,000,000: 칸은 9자리입니다")};
        QTest::newRow("12,345,678,901: eleven digits")
            << qint64(12345678901) << qint64(1234567890) << 0
            << QStringList{QStringLiteral("공급가액 12,345,678,901: 칸은 10자리입니다"),
                           QStringLiteral("세액 1,234,567,890: 칸은 9자리입니다")};
        QTest::newRow("every box filled") << qint64(9999999990) << qint64(999999999) << 0 << QStringList();
    }

    void largeAmounts()
    {
        QFETCH(qint64, supply);
        QFETCH(qint64, tax);
        QFETCH(int, showPreview);
        QFETCH(QStringList, refusal);
        TaxBillShowPreview = showPreview;
        // The form option off, so the sheet draws the form's own captions too; the overlap check
        // below has to allow for them.
        TaxBillUseForm = 0;
        SelectedPrinterName = PdfPrinterName;
        const int id = StoredBill(0, 0, supply, tax, true);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bill.pdf"));
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok);       // the print dialog: all pages
        responder.Queue(TDialogs::Ok, file); // the file
        TShownPreview shown;
        shown.WatchWhile([id] { PrintTaxBill(id); });
        // On refusal, the warning must be the only dialog, shown before the print dialog, so no
        // file was written and no preview appeared.
        if (!refusal.isEmpty()) {
            QVERIFY(shown.Name.isEmpty());
            QCOMPARE(responder.Asked.size(), 1);
            const TDialogRequest &told = responder.Asked.first();
            QCOMPARE(told.kind, TDialogRequest::Message);
            QCOMPARE(told.icon, TDialogs::Warning);
            QVERIFY2(told.text.startsWith(QStringLiteral("세금계산서 양식의 칸에 들어가지 않는 숫자가 있어 "
                                                         "인쇄하지 않습니다.")),
                     qPrintable(told.text));
            for (const QString &figure : refusal)
                QVERIFY2(told.text.contains(figure), qPrintable(told.text));
            QVERIFY(!QFile::exists(file));
            return;
        }
        // When printed, the two queued answers, print dialog and file, are both used.
        QCOMPARE(responder.Asked.size(), 2);
        const TPdf pdf = ReadPdf(file);
        QCOMPARE(pdf.Pages.size(), 1);
        const QString supplyDigits = QString::number(supply);
        const QString taxDigits = QString::number(tax);
        for (const int copy : {0, TaxBillSheet::CopyOffset}) {
            QList<TPdfWord> digits;
            for (const TPdfWord &word : AmountRowWords(pdf, copy)) {
                // Only single-digit words right of the blank count column are kept, so the blank
                // count's own digit never enters the digit check.
                if (word.Text.size() == 1 && word.Text.at(0).isDigit() && word.Box.left() > Pt(5800))
                    digits << word;
            }
            // One word a digit, each inside its own box, from the right.
            QCOMPARE(digits.size(), supplyDigits.size() + taxDigits.size());
            // Box i counts from the right and must hold exactly one word equal to the i-th digit
            // from the right: for 9,999,999,990 box 0 must hold 0 and boxes 1 to 9 must each hold
            // 9.
            const auto inBoxes = [&digits](const QString &expected, double right, int boxCount) {
                const QList<QRect> boxes =
                    TDocumentCanvas::RightToLeftBoxes(right, TaxBillSheet::DigitPitchMm, 0, 1, boxCount);
                for (int i = 0; i < boxCount; ++i) {
                    const QRect &box = boxes.at(i);
                    QList<TPdfWord> inside;
                    for (const TPdfWord &word : digits) {
                        if (word.Box.left() >= Pt(box.left()) && word.Box.right() <= Pt(box.right()))
                            inside << word;
                    }
                    if (inside.size() != 1 || inside.first().Text != expected.at(expected.size() - 1 - i))
                        return false;
                }
                return true;
            };
            QVERIFY(inBoxes(supplyDigits, TaxBillSheet::SupplyDigitsRight / 100.0,
                            TaxBillSheet::SupplyDigitBoxes));
            QVERIFY(inBoxes(taxDigits, TaxBillSheet::TaxDigitsRight / 100.0, TaxBillSheet::TaxDigitBoxes));
            // The blank count: no box left blank.
            QStringList blank;
            for (const TPdfWord &word : AmountRowWords(pdf, copy)) {
                // The words between these bounds form the blank count column of the amount row.
                if (word.Box.left() >= Pt(5000) && word.Box.right() <= Pt(5810))
                    blank << word.Text;
            }
            QCOMPARE(blank, QStringList{QStringLiteral("0")});
        }
        // No figure over anything else (the form's own "책       호" holds its "번" between its letters).
        const QList<TPdfWord> words = pdf.OnPage(1);
        // Only pairs where at least one word has a digit are checked, since some of the form's own
        // caption words overlap by design.
        static const QRegularExpression digit(QStringLiteral("[0-9]"));
        for (int i = 0; i < words.size(); ++i) {
            // Each box is shrunk by 0.2 on every side so that words that merely touch at an edge
            // do not count as overlapping.
            const QRectF a = words.at(i).Box.adjusted(0.2, 0.2, -0.2, -0.2);
            for (int j = i + 1; j < words.size(); ++j) {
                if (!words.at(i).Text.contains(digit) && !words.at(j).Text.contains(digit))
                    continue;
                QVERIFY2(!a.intersects(words.at(j).Box.adjusted(0.2, 0.2, -0.2, -0.2)),
                         qPrintable(words.at(i).Text + QStringLiteral(" / ") + words.at(j).Text));
            }
        }
        // The line's figures and the total whole.
        QCOMPARE(pdf.Find(TaxBillFigure(Currency(supply)), 1).size(), 4);
        QCOMPARE(pdf.Find(TaxBillFigure(Currency(supply + tax)), 1).size(), 2);
    }

    void noRowShowsNothing()
    {
        TScriptedResponder responder;
        TShownPreview shown;
        // No bill is stored under this id: the call must end silently, with no window and no
        // message.
        shown.WatchWhile([] { PrintTaxBill(4711); });
        QVERIFY(shown.Name.isEmpty());
        QVERIFY(responder.Asked.isEmpty());
    }

    void aReadErrorIsToldAndShowsNothing()
    {
        const int id = StoredBill(0, 0);
        // Dropping the table makes the read fail rather than find no row, which must give a single
        // critical message instead of the silence above.
        ExecQuery(QStringLiteral("drop table taxbill"));
        TScriptedResponder responder;
        TShownPreview shown;
        shown.WatchWhile([id] { PrintTaxBill(id); });
        QVERIFY(shown.Name.isEmpty());
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.first().text.startsWith(QStringLiteral("세금계산서를 읽지 못했습니다.")));
        QCOMPARE(responder.Asked.first().icon, TDialogs::Critical);
    }

    void refusedRightShowsOnlyTheMessage()
    {
        const int id = StoredBill(0, 0);
        TScriptedResponder responder;
        SecureMode = 1;
        // With secure mode on, the denied entry for 5101 is refused, and the message names that
        // code.
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("5101=N")};
        TShownPreview shown;
        shown.WatchWhile([id] { PrintTaxBill(id); });
        QVERIFY(shown.Name.isEmpty());
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (5101)"));
    }

    void settingsAreWrittenOnlyOnOk()
    {
        TaxBillUseForm = 0;
        TIniFile ini(CustomIniFile());
        // Only the tax-free section is written, so the tax invoice dialog opened next must show
        // its own defaults, not these values.
        ini.WriteFloat(QStringLiteral("계산서인쇄"), QStringLiteral("MarginTop"), 0.7);
        ini.WriteString(QStringLiteral("계산서인쇄"), QStringLiteral("FontName"), QStringLiteral("돋움체"));
        QVERIFY(ini.UpdateFile());
        {
            TfrmTaxbillPrinterSetting dialog(TTaxBillForm::TaxInvoice);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("세금계산서 인쇄설정"));
            // The paper shown is the option's; the font and margins are the section's defaults.
            QCOMPARE(dialog.cbPaper->currentText(), QStringLiteral("일반 A4 용지 사용"));
            QCOMPARE(dialog.eFont->currentText(), QStringLiteral("굴림체"));
            QCOMPARE(dialog.eMarginTop->value(), 0.0);
            dialog.show();
            dialog.eMarginLeft->setValue(1.3);
            dialog.btnCancel->click();
        }
        // Cancel must leave the ini without the tax invoice section, though the left margin was
        // changed.
        QVERIFY(!CustomIniText().contains(QStringLiteral("세금계산서인쇄")));

        TfrmTaxbillPrinterSetting dialog(TTaxBillForm::TaxFree);
        QCOMPARE(dialog.Section(), QStringLiteral("계산서인쇄"));
        QCOMPARE(dialog.eMarginTop->value(), 0.7);
        QCOMPARE(dialog.eFont->currentText(), QStringLiteral("돋움체"));
        dialog.show();
        // Reset sets the left margin back too, which is why 1.3 is set again after it.
        dialog.cbPaper->setCurrentIndex(0);
        dialog.eMarginLeft->setValue(1.3);
        dialog.btnResetMarginClick();
        QCOMPARE(dialog.eMarginTop->value(), 0.0);
        dialog.eMarginLeft->setValue(1.3);
        dialog.btnOk->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const TTaxBillPrintSettings stored = TTaxBillPrintSettings::Load(TTaxBillForm::TaxFree);
        QCOMPARE(stored.FormType, 0);
        QCOMPARE(stored.FontName, QStringLiteral("돋움체"));
        QCOMPARE(stored.MarginTop, 0.0);
        QCOMPARE(stored.MarginLeft, 1.3);
        // Origin scales the left and top margins by 1000 into x and y: 1.3 and 0.0 give (1300, 0).
        QCOMPARE(stored.Origin(), QPoint(1300, 0));
        QVERIFY(!CustomIniText().contains(QStringLiteral("세금계산서인쇄")));
        // The paper choice is kept but does not change the option the sheet follows.
        QCOMPARE(TaxBillUseForm, 0);
    }

    void settingsThatCannotBeWrittenKeepTheDialogOpen()
    {
        // A folder where the file should be: nothing can be written there.
        QVERIFY(QDir().mkpath(CustomIniFile()));
        TScriptedResponder responder;
        TfrmTaxbillPrinterSetting dialog(TTaxBillForm::TaxInvoice);
        dialog.show();
        dialog.eMarginTop->setValue(0.4);
        dialog.btnOk->click();
        const bool stillOpen = dialog.isVisible();
        // The folder is removed before any check, because a failing QVERIFY returns at once and
        // would leave it to break later tests.
        QDir(CustomIniFile()).removeRecursively();
        QVERIFY(stillOpen);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("인쇄설정을 저장하지 못했습니다."));
        // The value entered is still in the open dialog, so the user can try again without
        // retyping.
        QCOMPARE(dialog.eMarginTop->value(), 0.4);
    }

    void pageSetupOfThePreviewDrawsAgain()
    {
        TTaxBill bill;
        QVERIFY(LoadTaxBill(StoredBill(3, 3), bill));
        const auto preview = CreateTaxBillPreview(bill, TTaxBillForm::TaxFree);
        preview->Rebuild();
        const int top = FirstInkedRow(preview->PrintPreview->Document());
        QVERIFY(top > 0);
        QString section;
        // The settings dialog is modal, so the click below blocks until it closes; the zero timer
        // runs inside the dialog's own event loop, finds the visible dialog, records its section
        // and accepts it with a new top margin.
        QTimer::singleShot(0, [&section] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *setting = qobject_cast<TfrmTaxbillPrinterSetting *>(widget);
                if (setting && setting->isVisible()) {
                    section = setting->Section();
                    setting->eMarginTop->setValue(0.5);
                    setting->btnOk->click();
                }
            }
        });
        preview->btnPageSetup->click();
        QCOMPARE(section, QStringLiteral("계산서인쇄"));
        QCOMPARE(TTaxBillPrintSettings::Load(TTaxBillForm::TaxFree).MarginTop, 0.5);
        QCOMPARE(preview->PrintPreview->TotalPages(), 1);
        // 5 mm lower: 50 rows at 0.1 mm a pixel.
        QVERIFY(std::abs(FirstInkedRow(preview->PrintPreview->Document()) - (top + 50)) <= 1);
        // The redrawn preview still has one page, so moving to a next page stays disabled.
        QVERIFY(!preview->btnNextPage->isEnabled());
    }
};

QB_TEST_MAIN(TestTaxBillPrint)
#include "tst_taxbillprint.moc"
