/*
 * Qt Test cases for statement printing. They cover the printer-setting dialog, which loads its
 * statement settings from the custom ini file and writes them back. They also cover the invoice
 * preview, which numbers the sale and prints a page range to PDF, and the permission check, which
 * stops printing before anything renders. The last case uses the print entry that the voucher
 * openers register. Each test gets a new print-test company and the same preview, form and summary
 * options in init, and loses the company in cleanup. Sales come from SaleWithLines, and printed
 * page counts are read back from the PDF bytes by PdfPages.
 */
#include "DocumentPrintTesting.h"
#include "Fixtures.h"
#include "data/Dbacc.h"
#include "print/DocumentPreview.h"
#include "print/PrintPreview.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "vouchers/services/SaleDocuments.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/StatementPrint.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Fixture;

namespace {

// Shorthand that turns a plain double into the Currency the fixture helpers take.
Currency C(double value)
{
    return Currency::fromDouble(value);
}

// Adds partner P1 and item A-1, a type-10 voucher dated 2024-03-15 with its sale row, and the
// requested number of lines at quantity 1 and price 100. Returns the voucher id, which is also the
// sale's transactid. Zero lines gives a sale with no lines.
int SaleWithLines(int lines)
{
    const int partner = AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
    const int item = AddItem(QStringLiteral("A-1"), QStringLiteral("볼펜"));
    const int id = AddVoucher(10, QStringLiteral("2024-03-15"), partner, C(0));
    // The sale row is keyed by the voucher id through the :id: placeholder.
    ExecQuery(SqlWithId(QStringLiteral("insert into sale (transactid) values (:id:)"), id));
    for (int i = 0; i < lines; ++i)
        AddLine(id, QStringLiteral("2024-03-15"), i + 1, item, QStringLiteral("매출"), QStringLiteral("매출"),
                C(1), C(100));
    return id;
}

// Counts "/Type /Page" only when a newline, '>', '/' or space follows it, so the "/Type /Pages"
// tree node is not counted: a two-page file with one Pages node gives 2, not 3. Returns -1 when
// the file cannot be opened, a value no page count can match.
int PdfPages(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page>") + pdf.count("/Type /Page/") +
               pdf.count("/Type /Page "));
}

} // namespace

class TestStatementPrint : public QObject
{
    Q_OBJECT

    std::unique_ptr<TPrintTestCompany> m_company;

private slots:
    // Preview and form output are switched on and SummaryType set to 0 before every test, so each
    // case starts from the same print options whatever the one before changed.
    void init()
    {
        m_company = std::make_unique<TPrintTestCompany>();
        InvoiceShowPreview = 1;
        InvoiceUseForm = 1;
        SummaryType = 0;
    }

    // Destroying the company here keeps its data and ini file from reaching the next test.
    void cleanup() { m_company.reset(); }

    // Values written straight to the ini are what the dialog shows. OK with nothing changed runs
    // the apply callback once and stores a full settings set. Keys never written come back as the
    // values checked below, such as MarginLeft 0.0 and FormType 0.
    void okWithoutChangeKeepsTheSettingsInUse()
    {
        TIniFile ini(CustomIniFile());
        ini.WriteFloat(TStatementSettings::Section(), QStringLiteral("MarginTop"), -0.3);
        ini.WriteFloat(TStatementSettings::Section(), QStringLiteral("Item2Left"), 3.7);
        ini.WriteString(TStatementSettings::Section(), QStringLiteral("FontName"), QStringLiteral("돋움체"));
        QVERIFY(ini.UpdateFile());
        int applied = 0;
        TfrmInvoicePrinterSetting dialog(nullptr, [&applied] { ++applied; });
        QCOMPARE(dialog.windowTitle(), QStringLiteral("거래명세표 인쇄설정"));
        QCOMPARE(dialog.eMarginTop->value(), -0.3);
        QCOMPARE(dialog.eItem[1]->value(), 3.7);
        QCOMPARE(dialog.eItem[8]->value(), 30.0);
        QCOMPARE(dialog.eFont->currentText(), QStringLiteral("돋움체"));
        dialog.show();
        dialog.btnOk->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(applied, 1);
        const TStatementSettings stored = TStatementSettings::Load();
        QCOMPARE(stored.FormType, 0);
        QCOMPARE(stored.FontName, QStringLiteral("돋움체"));
        QCOMPARE(stored.MarginTop, -0.3);
        QCOMPARE(stored.MarginLeft, 0.0);
        // Nine column edges; only index 1 (3.7) came from the file, the rest are what Load gives
        // when nothing was written.
        const std::array<double, 9> edges{1.0, 3.7, 7.0, 11.0, 13.6, 15.6, 17.9, 19.9, 30.0};
        QCOMPARE(stored.ItemLeft, edges);
        // All thirteen keys are in the file now.
        const TIniFile written(CustomIniFile());
        QCOMPARE(written.ReadSection(TStatementSettings::Section()).size(), 13);
    }

    // Cancel after edits runs no apply callback and writes nothing to the ini. Apply writes at
    // once, runs the callback and leaves the dialog open. The inner scope destroys the first
    // dialog before the file is checked.
    void cancelWritesNothingApplyWritesAtOnce()
    {
        int applied = 0;
        {
            TfrmInvoicePrinterSetting dialog(nullptr, [&applied] { ++applied; });
            dialog.show();
            dialog.cbFormType->setCurrentIndex(1);
            dialog.eMarginLeft->setValue(1.5);
            // The reset button returns the left margin from 1.5 to 0.0.
            dialog.btnResetMarginClick();
            QCOMPARE(dialog.eMarginLeft->value(), 0.0);
            dialog.eMarginTop->setValue(0.4);
            dialog.btnCancel->click();
        }
        QCOMPARE(applied, 0);
        QVERIFY(!CustomIniText().contains(QStringLiteral("거래명세표인쇄")));
        TfrmInvoicePrinterSetting dialog(nullptr, [&applied] { ++applied; });
        dialog.show();
        dialog.cbFormType->setCurrentIndex(1);
        dialog.eItem[8]->setValue(12.3);
        dialog.btnApply->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(applied, 1);
        QCOMPARE(TStatementSettings::Load().FormType, 1);
        QCOMPARE(TStatementSettings::Load().ItemLeft[8], 12.3);
    }

    // 40 lines make four pages, ten lines a page. Page Setup is enabled and Printer Setup is not.
    // Rebuild renders the pages and gives the sale its number. PrintRange prints only the pages
    // asked for and leaves the preview's page count and current page as they were.
    void previewShowsPagesAndPrintsARange()
    {
        const int sale = SaleWithLines(40); // 4 half-form pages
        const auto preview = CreateInvoicePreview(sale);
        QCOMPARE(preview->windowTitle(), QStringLiteral("미리보기 - 거래명세표"));
        QVERIFY(preview->btnPageSetup->isEnabled());
        QVERIFY(!preview->btnPrinterSetup->isEnabled());
        preview->Rebuild();
        QCOMPARE(preview->PrintPreview->TotalPages(), 4);
        preview->btnNextPageClick();
        QCOMPARE(preview->PrintPreview->CurrentPage(), 2);
        // Rendering has numbered the sale 1, the number that PdfName ends in as 000001.
        QCOMPARE(QueryInteger(
                     SqlWithId(QStringLiteral("select invoiceno from sale where transactid = :id:"), sale)),
                 1);
        // Its PDF file is offered under the statement's number, without a trailing blank.
        QVERIFY2(QRegularExpression(QStringLiteral("^거래명세표 \\d{4}-\\d{2}-000001$"))
                     .match(preview->PdfName())
                     .hasMatch(),
                 qPrintable(preview->PdfName()));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("statement.pdf"));
        TPrinterChoice job;
        job.PrinterName = PdfPrinterName;
        job.OutputFile = pdf;
        // Pages 2 to 3 inclusive: 3 - 2 + 1 = 2 pages expected in the PDF.
        job.FromPage = 2;
        job.ToPage = 3;
        QVERIFY(preview->PrintRange(job));
        QCOMPARE(PdfPages(pdf), 2);
        QCOMPARE(preview->PrintPreview->TotalPages(), 4);
        QCOMPARE(preview->PrintPreview->CurrentPage(), 2);
    }

    // With SecureMode on and right 5102 refused, PrintInvoice shows one message naming 5102 and
    // renders nothing, so the sale's invoice number stays 0.
    void refusedRightOpensNothing()
    {
        TScriptedResponder responder;
        SecureMode = 1;
        // Both the admin entry and right 5102 are marked N, so no admin rights cover the refusal.
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("5102=N")};
        const int sale = SaleWithLines(1);
        PrintInvoice(sale);
        // The globals are reset before any QCOMPARE, so a failing check cannot leave secure mode
        // on for later tests.
        SecureMode = 0;
        PermissionList.clear();
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (5102)"));
        // Nothing was rendered: the sale did not get its number.
        QCOMPARE(QueryInteger(
                     SqlWithId(QStringLiteral("select invoiceno from sale where transactid = :id:"), sale)),
                 0);
    }

    // RegisterVouchersOpeners fills SaleDocumentPrinters().PrintInvoice. Calling it for a 14-line
    // sale opens the modal preview, whose title and page count TShownPreview records before
    // closing it. At ten lines a page, 14 lines make two pages.
    void saleVoucherLinkReachesThePrintEntry()
    {
        RegisterVouchersOpeners();
        QVERIFY(bool(SaleDocumentPrinters().PrintInvoice));
        const int sale = SaleWithLines(14);
        // The entry opens the modal preview; it is closed as soon as it shows.
        TShownPreview shown;
        shown.WatchWhile([sale] { SaleDocumentPrinters().PrintInvoice(sale); });
        QCOMPARE(shown.Title, QStringLiteral("미리보기 - 거래명세표"));
        QCOMPARE(shown.Pages, 2);
    }
};

QB_TEST_MAIN(TestStatementPrint)
#include "tst_statementprint.moc"
