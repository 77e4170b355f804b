#include "DocumentPrintTesting.h"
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
#include <QTemporaryDir>
#include <QTimer>

namespace {

int StoredBill(int taxType1, int taxType2)
{
    TTaxBill bill;
    bill.TaxBillNo = QStringLiteral("2024-03-0001");
    bill.Published = QStringLiteral("2024-03-15");
    bill.PubMonth = QStringLiteral("03");
    bill.PubDate = QStringLiteral("15");
    bill.TaxType1 = taxType1;
    bill.TaxType2 = taxType2;
    bill.RName = QStringLiteral("(주)가나상사");
    bill.SupplyPrice = Currency::fromDouble(10000);
    bill.Tax = Currency::fromDouble(1000);
    bill.TotalPrice = Currency::fromDouble(11000);
    bill.NumberOfBlank = TaxBillBlankCount(bill.SupplyPrice);
    return SaveTaxBill(bill);
}

// The first row of the page, rendered at 0.1 mm a pixel, that is not white.
int FirstInkedRow(const TPreviewPages &pages)
{
    QImage image(2100, 2970, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        pages.RenderPage(painter, 1, QRectF(0, 0, 2100, 2970));
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(line[x]) < 200)
                return y;
        }
    }
    return -1;
}

} // namespace

class TestTaxBillPrint : public QObject
{
    Q_OBJECT

    std::unique_ptr<TPrintTestCompany> m_company;

private slots:
    void init()
    {
        m_company = std::make_unique<TPrintTestCompany>();
        TaxBillShowPreview = 1;
        TaxBillUseForm = 1;
        TaxBillUseTaxFreeForm = 1;
        TaxBillPrintTaxbillNo = 1;
    }

    void cleanup()
    {
        m_company.reset();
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
        QCOMPARE(shown.Title, QStringLiteral("미리보기 - 세금계산서"));
        QCOMPARE(shown.JobTitle, job);
        QCOMPARE(shown.Pages, 1);
        QVERIFY(shown.PageSetup);
        QVERIFY(!shown.Paging);
        QVERIFY(shown.Maximized);
        QVERIFY(responder.Asked.isEmpty());
    }

    void withoutPreviewItGoesToThePrintDialog()
    {
        TaxBillShowPreview = 0;
        const int id = StoredBill(0, 0);
        TScriptedResponder responder;
        TShownPreview shown;
        shown.WatchWhile([id] { PrintTaxBill(id); });
        QVERIFY(shown.Name.isEmpty());
        // The print dialog, cancelled by the script; with or without a printer queue.
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().kind, TDialogRequest::Input);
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
        const auto preview = CreateTaxBillPreview(bill, TTaxBillForm::TaxInvoice, true);
        preview->Rebuild();
        QCOMPARE(preview->PrintPreview->TotalPages(), 1);
        QVERIFY(preview->PrintRange(job));
        QVERIFY(QFile(pdf).size() > 1000);
    }

    void noRowShowsNothing()
    {
        TScriptedResponder responder;
        TShownPreview shown;
        shown.WatchWhile([] { PrintTaxBill(4711); });
        QVERIFY(shown.Name.isEmpty());
        QVERIFY(responder.Asked.isEmpty());
    }

    void aReadErrorIsToldAndShowsNothing()
    {
        const int id = StoredBill(0, 0);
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
        QVERIFY(!CustomIniText().contains(QStringLiteral("세금계산서인쇄")));

        TfrmTaxbillPrinterSetting dialog(TTaxBillForm::TaxFree);
        QCOMPARE(dialog.Section(), QStringLiteral("계산서인쇄"));
        QCOMPARE(dialog.eMarginTop->value(), 0.7);
        QCOMPARE(dialog.eFont->currentText(), QStringLiteral("돋움체"));
        dialog.show();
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
        QDir(CustomIniFile()).removeRecursively();
        QVERIFY(stillOpen);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("인쇄설정을 저장하지 못했습니다."));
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
        QVERIFY(!preview->btnNextPage->isEnabled());
    }
};

QB_TEST_MAIN(TestTaxBillPrint)
#include "tst_taxbillprint.moc"
