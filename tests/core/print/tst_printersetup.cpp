#include "IrregularFiles.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "base/Preference.h"
#include "data/Dbacc.h"
#include "print/CustomPreview2.h"
#include "print/CustomPrinterSetup.h"
#include "print/PageRangeDialog.h"
#include "print/PrintDialog.h"
#include "print/PrintPreview.h"
#include "print/PrinterChoice.h"
#include "print/PrinterSetup.h"
#include "services/Options.h"

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What another account put at the name of the PDF file before it was printed.
enum TPlaced { NothingPlaced, FifoPlaced, LinkPlaced, FilePlaced };

const QString PrinterKey = QStringLiteral("Software\\Quillbrook\\Option\\Printer");

// Fills in the page setup as a user would, then confirms.
class TPageSetupResponder : public TScriptedResponder
{
public:
    std::function<void(TfrmCustomPrinterSetup &)> Fill;
    QStringList Shown; // the texts the dialog opened with

    TDialogAnswer Respond(const TDialogRequest &request) override
    {
        if (request.kind != TDialogRequest::Input)
            return TScriptedResponder::Respond(request);
        Asked.append(request);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<TfrmCustomPrinterSetup *>(w)) {
                Shown = {dialog->cbFontName->currentText(),
                         dialog->cbFontSize->currentText(),
                         dialog->eLeftMargin->text(),
                         dialog->eRightMargin->text(),
                         dialog->eTopMargin->text(),
                         dialog->eBottomMargin->text(),
                         dialog->rbpoLandscape->isChecked() ? QStringLiteral("가로")
                                                            : QStringLiteral("세로")};
                if (Fill)
                    Fill(*dialog);
            }
        }
        return {TDialogs::Ok, QString()};
    }
};

// Qt's file box in its print dialog, found by what it is, not by the names the program looks it up by: the
// dialog's line that completes names from the file system.
QLineEdit *QtFileBox(const QWidget *dialog)
{
    for (QLineEdit *line : dialog->findChildren<QLineEdit *>()) {
        if (line->completer() && qobject_cast<QFileSystemModel *>(line->completer()->model()))
            return line;
    }
    return nullptr;
}

void SetText(QLineEdit *edit, const char *text)
{
    edit->setText(QString::fromUtf8(text));
}

// Answers the printer choice by keys, as a user would: the window shown, the keys pressed, confirmed.
class TPrinterChoiceResponder : public TScriptedResponder
{
public:
    QStringList Keys;
    QStringList Texts; // every text the window showed

    TDialogAnswer Respond(const TDialogRequest &request) override
    {
        if (request.kind != TDialogRequest::Input)
            return TScriptedResponder::Respond(request);
        Asked.append(request);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<TfrmPrinterChoice *>(w);
            if (!dialog)
                continue;
            for (const QWidget *child : dialog->findChildren<QWidget *>()) {
                if (const auto *label = qobject_cast<const QLabel *>(child))
                    Texts << label->text();
                else if (const auto *button = qobject_cast<const QAbstractButton *>(child))
                    Texts << button->text();
                else if (const auto *combo = qobject_cast<const QComboBox *>(child))
                    Texts << combo->currentText();
                else if (const auto *edit = qobject_cast<const QLineEdit *>(child); edit && edit->isVisible())
                    Texts << edit->text();
            }
            Texts << dialog->windowTitle();
            dialog->show();
            if (!QTest::qWaitForWindowActive(dialog, HangGuardMs))
                return {TDialogs::Cancel, QString()};
            PressKeys(Keys);
            return {dialog->result() == QDialog::Accepted ? TDialogs::Ok : TDialogs::Cancel, QString()};
        }
        return {TDialogs::Cancel, QString()};
    }
};

} // namespace

class TestPrinterSetup : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QSettings(SettingsFile(), QSettings::IniFormat).clear();
        ReportFontName = QStringLiteral("굴림");
        ReportFontSize = 9;
        ReportMargins = TReportMargins{15.0, 15.0, 20.0, 0.5};
        PaperOrientationValue = 0;
        PaperOrientationChosen = false;
        SelectedPrinterName.clear();
        ReportPaperSize = QPageSize();
    }

    void marginTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("15") << 15.0 << QStringLiteral("15.00");
        QTest::newRow("0.5 without a leading zero") << 0.5 << QStringLiteral(".50");
        QTest::newRow("0") << 0.0 << QStringLiteral(".00");
        QTest::newRow("12.345") << 12.345 << QStringLiteral("12.35");
    }

    void marginTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TfrmCustomPrinterSetup::MarginText(value), text);
    }

    void printerIndex_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("printers");
        QTest::addColumn<int>("used");
        QTest::newRow("removed printer") << 5 << 3 << -1;
        QTest::newRow("below -1") << -3 << 3 << -1;
        QTest::newRow("last one") << 2 << 3 << 2;
        QTest::newRow("one past") << 3 << 3 << -1;
        QTest::newRow("default") << -1 << 3 << -1;
        QTest::newRow("none installed") << 0 << 0 << -1;
    }

    void printerIndex()
    {
        QFETCH(int, stored);
        QFETCH(int, printers);
        QFETCH(int, used);
        QCOMPARE(ValidPrinterIndex(stored, printers), used);
    }

    void dialogShowsTheSettings()
    {
        PaperOrientationValue = 1;
        TfrmCustomPrinterSetup dialog;
        dialog.LoadSettings();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("페이지설정"));
        QCOMPARE(dialog.cbFontName->currentText(), QStringLiteral("굴림"));
        QCOMPARE(dialog.cbFontSize->currentText(), QStringLiteral("9"));
        QCOMPARE(dialog.cbFontSize->count(), 18);
        QCOMPARE(dialog.eBottomMargin->text(), QStringLiteral(".50"));
        QVERIFY(dialog.rbpoLandscape->isChecked());
        QVERIFY(dialog.imgLandscape->isVisibleTo(&dialog));
        QVERIFY(!dialog.imgPortrait->isVisibleTo(&dialog));
        dialog.rbpoPortrait->click();
        QVERIFY(dialog.imgPortrait->isVisibleTo(&dialog));
        QVERIFY(!dialog.imgLandscape->isVisibleTo(&dialog));
        for (const char *name :
             {"cbFontName", "cbFontSize", "eLeftMargin", "eRightMargin", "eTopMargin", "eBottomMargin",
              "rbpoPortrait", "rbpoLandscape", "imgPortrait", "imgLandscape"})
            QVERIFY2(dialog.findChild<QWidget *>(QLatin1String(name)), name);
    }

    void pageSetupConfirmed_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("fontSize");
        QTest::newRow("a size from the list")
            << QStringLiteral("12") << QStringLiteral("NanumMyeongjo") << 12;
        QTest::newRow("no number: 굴림 9") << QStringLiteral("큼") << QStringLiteral("굴림") << 9;
        QTest::newRow("zero: 굴림 9") << QStringLiteral("0") << QStringLiteral("굴림") << 9;
    }

    void pageSetupConfirmed()
    {
        QFETCH(QString, size);
        QFETCH(QString, font);
        QFETCH(int, fontSize);
        TPageSetupResponder responder;
        responder.Fill = [&size](TfrmCustomPrinterSetup &dialog) {
            dialog.cbFontName->setCurrentText(QStringLiteral("NanumMyeongjo"));
            dialog.cbFontSize->setCurrentText(size);
            dialog.rbpoLandscape->click();
            SetText(dialog.eLeftMargin, "10");
            SetText(dialog.eRightMargin, "12.5");
            SetText(dialog.eTopMargin, " 30 ");
            SetText(dialog.eBottomMargin, ".5");
        };
        QVERIFY(PageSetup()); // also without an installed printer: it shapes the preview and PDFs
        QCOMPARE(responder.Shown,
                 QStringList({QStringLiteral("굴림"), QStringLiteral("9"), QStringLiteral("15.00"),
                              QStringLiteral("15.00"), QStringLiteral("20.00"), QStringLiteral(".50"),
                              QStringLiteral("세로")}));
        QCOMPARE(ReportFontName, font);
        QCOMPARE(ReportFontSize, fontSize);
        QCOMPARE(PaperOrientationValue, 1);
        QCOMPARE(ReportMargins.Left, 10.0);
        QCOMPARE(ReportMargins.Right, 12.5);
        QCOMPARE(ReportMargins.Top, 30.0);
        QCOMPARE(ReportMargins.Bottom, 0.5);
        // The next printer dialog opens in landscape.
        QCOMPARE(MakePrinter(ReportPrinterChoice())->pageLayout().orientation(), QPageLayout::Landscape);

        TPreference pref(PrinterKey);
        QCOMPARE(pref.ReadInteger(QStringLiteral("PaperOrientation")), 1);
        QCOMPARE(pref.ReadString(QStringLiteral("FontName")), font);
        QCOMPARE(pref.ReadInteger(QStringLiteral("FontSize")), fontSize);
        QCOMPARE(pref.ReadFloat(QStringLiteral("LeftMargin")), 10.0);
        QCOMPARE(pref.ReadFloat(QStringLiteral("RightMargin")), 12.5);
        QCOMPARE(pref.ReadFloat(QStringLiteral("TopMargin")), 30.0);
        QCOMPARE(pref.ReadFloat(QStringLiteral("BottomMargin")), 0.5);
    }

    // The orientation stays free (a table too wide for portrait may turn) until the user picks one.
    void orientationKeptOnceChosen_data()
    {
        QTest::addColumn<bool>("chosenBefore");
        QTest::addColumn<QString>("clicked"); // the orientation button clicked, if any
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("stored"); // -1: nothing stored
        QTest::newRow("font only: still free") << false << QString() << false << -1;
        QTest::newRow("portrait clicked again") << false << QStringLiteral("rbpoPortrait") << true << 0;
        QTest::newRow("landscape clicked") << false << QStringLiteral("rbpoLandscape") << true << 1;
        QTest::newRow("chosen before: kept") << true << QString() << true << 0;
    }

    void orientationKeptOnceChosen()
    {
        QFETCH(bool, chosenBefore);
        QFETCH(QString, clicked);
        QFETCH(bool, chosen);
        QFETCH(int, stored);
        PaperOrientationChosen = chosenBefore;
        TPageSetupResponder responder;
        responder.Fill = [&clicked](TfrmCustomPrinterSetup &dialog) {
            dialog.cbFontSize->setCurrentText(QStringLiteral("10"));
            if (!clicked.isEmpty())
                dialog.findChild<QRadioButton *>(clicked)->click();
        };
        QVERIFY(PageSetup());
        QCOMPARE(ReportFontSize, 10);
        QCOMPARE(PaperOrientationChosen, chosen);
        TPreference pref(PrinterKey);
        QCOMPARE(pref.ValueExists(QStringLiteral("PaperOrientation")), stored != -1);
        if (stored != -1)
            QCOMPARE(pref.ReadInteger(QStringLiteral("PaperOrientation")), stored);

        // Confirming the printer alone leaves a free orientation free.
        TScriptedResponder printer;
        printer.Queue(TDialogs::Ok, PdfPrinterName);
        QVERIFY(PrinterSetup());
        QCOMPARE(PaperOrientationChosen, chosen);
    }

    void badMarginIsRefusedWhole_data()
    {
        QTest::addColumn<QString>("margin");
        QTest::newRow("letters") << QStringLiteral("abc");
        QTest::newRow("empty") << QString();
        QTest::newRow("comma") << QStringLiteral("1,5");
        QTest::newRow("negative") << QStringLiteral("-3");
    }

    void badMarginIsRefusedWhole()
    {
        QFETCH(QString, margin);
        TPageSetupResponder responder;
        responder.Fill = [&margin](TfrmCustomPrinterSetup &dialog) {
            dialog.cbFontSize->setCurrentText(QStringLiteral("14"));
            dialog.rbpoLandscape->click();
            SetText(dialog.eLeftMargin, "11");
            dialog.eTopMargin->setText(margin);
        };
        QVERIFY(!PageSetup());
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.at(1).kind, TDialogRequest::Message);
        QVERIFY(responder.Asked.at(1).text.contains(QStringLiteral("여백")));
        // Nothing taken over, nothing written.
        QCOMPARE(ReportFontSize, 9);
        QCOMPARE(PaperOrientationValue, 0);
        QCOMPARE(ReportMargins.Left, 15.0);
        QCOMPARE(MakePrinter(ReportPrinterChoice())->pageLayout().orientation(), QPageLayout::Portrait);
        QVERIFY(!TPreference(PrinterKey).ValueExists(QStringLiteral("FontSize")));
    }

    void okButtonKeepsTheDialogOpenOnABadMargin()
    {
        TScriptedResponder responder;
        TfrmCustomPrinterSetup dialog;
        dialog.LoadSettings();
        dialog.show();
        dialog.eRightMargin->setText(QStringLiteral("x"));
        dialog.btnOK->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(dialog.focusWidget(), dialog.eRightMargin);
        dialog.eRightMargin->setText(QStringLiteral("7"));
        dialog.btnOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void pageSetupCancelled()
    {
        TScriptedResponder responder; // Cancel
        QVERIFY(!PageSetup());
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("페이지설정"));
        QCOMPARE(ReportMargins.Left, 15.0);
        QVERIFY(!TPreference(PrinterKey).ValueExists(QStringLiteral("PaperOrientation")));
    }

    void printerSetupOffersThePdfPrinter()
    {
        // Without a queue the PDF file printer is the default and the dialog opens on it; with queues
        // it is the entry after them.
        const QStringList names = ReportPrinterNames();
        QCOMPARE(names.last(), PdfPrinterName);
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, PdfPrinterName);
        SelectedPrinterName = QStringLiteral("Removed-Laser"); // a printer that was removed
        TPreference(PrinterKey).WriteInteger(QStringLiteral("DefaultPrinter"), 3); // an older file's index
        QVERIFY(PrinterSetup());
        QCOMPARE(responder.Asked.size(), 1); // no "설치된 프린터가 없습니다."
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("프린터 선택"));
        if (names.size() == 1)
            QCOMPARE(responder.Asked.first().value, PdfPrinterName);
        // Kept by name, whatever its place among the queues; the older index is gone.
        QCOMPARE(SelectedPrinterName, PdfPrinterName);
        QCOMPARE(TPreference(PrinterKey).ReadString(QStringLiteral("PrinterName")), PdfPrinterName);
        QVERIFY(!TPreference(PrinterKey).ValueExists(QStringLiteral("DefaultPrinter")));
        const std::unique_ptr<QPrinter> printer = MakePrinter(ReportPrinterChoice());
        QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat);
        QVERIFY(printer->outputFileName().isEmpty());

        // A cancelled setup keeps what was chosen.
        TScriptedResponder cancel;
        QVERIFY(!PrinterSetup());
        QCOMPARE(SelectedPrinterName, PdfPrinterName);
    }

    // "인쇄설정" is a window that chooses a printer, its paper and orientation: it says so, confirms with
    // "확인" and shows no file it would not use. Chosen by keys, the choice is kept for the reports.
    void printerChoiceByKeys()
    {
        SelectedPrinterName = PdfPrinterName;
        ReportPaperSize = QPageSize(QPageSize::A4);
        TPrinterChoiceResponder responder;
        // The paper one down the list (A3), landscape, confirmed.
        responder.Keys = {QStringLiteral("{Tab}"), QStringLiteral("{Down}"), QStringLiteral("{Tab}"),
                          QStringLiteral("{Right}"), QStringLiteral("{Enter}")};
        QVERIFY(PrinterSetup());
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("프린터 선택"));
        QVERIFY(responder.Texts.contains(QStringLiteral("보고서와 목록을 인쇄할 프린터를 선택합니다.")));
        QVERIFY(responder.Texts.contains(QStringLiteral("확인")));
        QVERIFY(!responder.Texts.contains(QStringLiteral("인쇄(&P)")));
        for (const QString &text : std::as_const(responder.Texts))
            QVERIFY2(!text.contains(QStringLiteral(".pdf"), Qt::CaseInsensitive), qPrintable(text));
        QCOMPARE(SelectedPrinterName, PdfPrinterName);
        QCOMPARE(ReportPaperSize.id(), QPageSize::A3);
        QCOMPARE(PaperOrientationValue, 1);
        QCOMPARE(TPreference(PrinterKey).ReadInteger(QStringLiteral("PaperOrientation")), 1);
        const std::unique_ptr<QPrinter> printer = MakePrinter(ReportPrinterChoice());
        QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::A3);
        QCOMPARE(printer->pageLayout().orientation(), QPageLayout::Landscape);

        // Left with Esc, nothing changes.
        TPrinterChoiceResponder cancel;
        cancel.Keys = {QStringLiteral("{Tab}"), QStringLiteral("{Down}"), QStringLiteral("{Esc}")};
        QVERIFY(!PrinterSetup());
        QCOMPARE(ReportPaperSize.id(), QPageSize::A3);
    }

    // The paper chosen in "인쇄설정" is kept with the printer: after a restart (the settings read again)
    // the reports print on it and the window opens on it.
    void paperKeptAcrossARestart()
    {
        const TTestCompany company;
        DataFolder = company.Folder();
        LoadOptions();
        QVERIFY(!ReportPaperSize.isValid()); // none chosen yet: the printer's own
        SelectedPrinterName = PdfPrinterName;
        TPrinterChoiceResponder responder;
        // The paper one down the list (A3), confirmed.
        responder.Keys = {QStringLiteral("{Tab}"), QStringLiteral("{Down}"), QStringLiteral("{Enter}")};
        QVERIFY(PrinterSetup());
        QCOMPARE(RawSettings().value(QStringLiteral("Option/Printer/PaperSize")).toInt(), 8); // A3
        QCOMPARE(RawSettings().value(QStringLiteral("Option/Printer/PrinterName")).toString(),
                 PdfPrinterName);

        SelectedPrinterName.clear();
        ReportPaperSize = QPageSize();
        LoadOptions();
        QCOMPARE(SelectedPrinterName, PdfPrinterName);
        QCOMPARE(ReportPaperSize.id(), QPageSize::A3);
        QCOMPARE(MakePrinter(ReportPrinterChoice())->pageLayout().pageSize().id(), QPageSize::A3);
        TPrinterChoiceResponder reopened;
        reopened.Keys = {QStringLiteral("{Esc}")};
        QVERIFY(!PrinterSetup());
        QVERIFY2(reopened.Texts.contains(QPageSize(QPageSize::A3).name()),
                 qPrintable(reopened.Texts.join('/')));
    }

    // Every paper comes back as it was kept, one without a paper code of its own by its size.
    void paperKeptInTheSettings_data()
    {
        QTest::addColumn<QPageSize>("paper");
        QTest::newRow("A4") << QPageSize(QPageSize::A4);
        QTest::newRow("A3") << QPageSize(QPageSize::A3);
        QTest::newRow("B5") << QPageSize(QPageSize::B5);
        QTest::newRow("Letter") << QPageSize(QPageSize::Letter);
        QTest::newRow("a queue's own paper") << QPageSize(QSizeF(100, 150), QPageSize::Millimeter);
        QTest::newRow("none: the printer's own") << QPageSize();
    }

    void paperKeptInTheSettings()
    {
        QFETCH(QPageSize, paper);
        const TTestCompany company;
        DataFolder = company.Folder();
        WriteReportPaper(QPageSize(QPageSize::A5));
        WriteReportPaper(paper);
        ReportPaperSize = QPageSize(QPageSize::Legal);
        LoadOptions();
        QCOMPARE(ReportPaperSize.isValid(), paper.isValid());
        if (paper.isValid()) {
            QVERIFY2(ReportPaperSize.isEquivalentTo(paper), qPrintable(ReportPaperSize.name()));
            QCOMPARE(ReportPaperSize.id(), paper.id());
        }
    }

    // A kept printer that is no longer installed: a report prints on the one that takes its place, and the
    // user is told so once, by the names of both; the name stays kept for when the printer comes back.
    void vanishedPrinterSaidOnce()
    {
        const QString gone = QStringLiteral("Office-Laser-2층");
        QVERIFY(!QPrinterInfo::availablePrinterNames().contains(gone));
        SelectedPrinterName = gone;
        const QString used = ReportPrinterChoice().PrinterName;
        if (!PrintsToPdfFile(used))
            QSKIP("a printer queue is installed: the report would go to paper");
        QTemporaryDir dir;
        TfrmCustomPreview2 preview;
        preview.SetTitle(QStringLiteral("보고서"));
        preview.SetDrawProc([](TPrintPreview &page, const TProgressProc &) {
            page.Canvas().drawText(QPointF(2000, 3000), QStringLiteral("볼트"));
        });
        preview.Rebuild();
        for (int time = 1; time <= 2; ++time) {
            TScriptedResponder responder;
            if (time == 1)
                responder.Queue(TDialogs::Ok); // the message
            responder.Queue(TDialogs::Ok);     // the print dialog: all pages
            const QString file = dir.filePath(QStringLiteral("%1.pdf").arg(time));
            responder.Queue(TDialogs::Ok, file);
            preview.btnPrint->click();
            QVERIFY(QFileInfo::exists(file));
            QCOMPARE(responder.Asked.size(), time == 1 ? 3 : 2);
            if (time == 1) {
                const TDialogRequest &said = responder.Asked.first();
                QCOMPARE(said.kind, TDialogRequest::Message);
                QCOMPARE(said.icon, TDialogs::Information);
                QVERIFY2(said.text.contains(QStringLiteral("\"%1\"").arg(gone)) &&
                             said.text.contains(QStringLiteral("\"%1\"").arg(used)),
                         qPrintable(said.text));
            }
        }
        QCOMPARE(SelectedPrinterName, gone);
    }

    // The PDF file printer has one name: the print dialog's (in Korean, as the program shows it) is the
    // one "프린터 선택" lists, and settings that kept the former name still choose it.
    void pdfPrinterHasOneName()
    {
        QTranslator qtTranslator;
        QVERIFY(qtTranslator.load(QLocale(QLocale::Korean), QStringLiteral("qtbase"), QStringLiteral("_"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QApplication::installTranslator(&qtTranslator);
        QStringList printDialogNames;
        {
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            QPrintDialog dialog(&printer);
            // The dialog fills its printers when it is shown.
            dialog.show();
            auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
            QVERIFY(printers);
            for (int i = 0; i < printers->count(); ++i)
                printDialogNames << printers->itemText(i);
            dialog.reject();
        }
        QApplication::removeTranslator(&qtTranslator);
        QVERIFY2(printDialogNames.contains(PdfPrinterName), qPrintable(printDialogNames.join('/')));
        const TfrmPrinterChoice choice(ReportPrinterChoice());
        QStringList choiceNames;
        for (int i = 0; i < choice.cbPrinter->count(); ++i)
            choiceNames << choice.cbPrinter->itemText(i);
        QCOMPARE(choiceNames.last(), PdfPrinterName);

        RawSettings().setValue(QStringLiteral("Option/Printer/PrinterName"), QStringLiteral("PDF 파일"));
        QCOMPARE(ReadSelectedPrinterName(), PdfPrinterName);
        QCOMPARE(RawSettings().value(QStringLiteral("Option/Printer/PrinterName")).toString(),
                 PdfPrinterName);
    }

    void reportPrinterSelection()
    {
        SelectedPrinterName = QStringLiteral("Removed-Laser"); // a printer that was removed
        PaperOrientationValue = 2;                             // anything but 0 is landscape
        const std::unique_ptr<QPrinter> printer = MakePrinter(ReportPrinterChoice());
        // The name is kept for when the queue comes back; the default prints meanwhile.
        QCOMPARE(SelectedPrinterName, QStringLiteral("Removed-Laser"));
        QCOMPARE(printer->pageLayout().orientation(), QPageLayout::Landscape);
        if (ReportPrinterNames().size() == 1)
            QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat); // the default without a queue
        PaperOrientationValue = 0;
        QCOMPARE(MakePrinter(ReportPrinterChoice())->pageLayout().orientation(), QPageLayout::Portrait);
    }

    // A job's printer is set up as its choice says and read back the same; the next printer made from the
    // report printer's choice shares none of it.
    void printerMadeFromTheChoice()
    {
        QTemporaryDir dir;
        TPrinterChoice choice;
        choice.PrinterName = PdfPrinterName;
        choice.Orientation = 1;
        choice.PaperSize = QPageSize(QPageSize::Letter);
        choice.OutputFile = dir.filePath(QStringLiteral("job"));
        choice.Copies = 3;
        choice.CollateCopies = false;
        const std::unique_ptr<QPrinter> printer = MakePrinter(choice);
        QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(printer->pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::Letter);
        QCOMPARE(printer->outputFileName(), choice.OutputFile);
        QCOMPARE(printer->copyCount(), 3);
        QVERIFY(!printer->collateCopies());
        const TPrinterChoice back = ChoiceOfPrinter(*printer);
        QCOMPARE(back.PrinterName, PdfPrinterName);
        QCOMPARE(back.Orientation, 1);
        QCOMPARE(back.PaperSize.id(), QPageSize::Letter);
        QCOMPARE(back.OutputFile, choice.OutputFile);
        QCOMPARE(back.Copies, 3);
        QVERIFY(!back.CollateCopies);

        SelectedPrinterName = PdfPrinterName;
        const std::unique_ptr<QPrinter> next = MakePrinter(ReportPrinterChoice());
        QCOMPARE(next->pageLayout().orientation(), QPageLayout::Portrait);
        QVERIFY(next->outputFileName().isEmpty());
        QCOMPARE(next->copyCount(), 1);
        QVERIFY(next->collateCopies());
    }

    void pdfFileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("file");
        const QStringList none;
        QTest::newRow("trailing blank")
            << QStringLiteral("거래명세표 ") << none << QStringLiteral("거래명세표.pdf");
        QTest::newRow("number") << QStringLiteral("거래명세표 2026-12-000042") << none
                                << QStringLiteral("거래명세표 2026-12-000042.pdf");
        QTest::newRow("signs of folders")
            << QStringLiteral("A/B:C\\D") << none << QStringLiteral("A_B_C_D.pdf");
        QTest::newRow("nothing") << QStringLiteral("  ") << none << QStringLiteral("인쇄.pdf");
        QTest::newRow("report and period")
            << QStringLiteral("현금출납장")
            << QStringList{QStringLiteral("계정: 현금"), QStringLiteral("기간: 2026-12-01 ~ 2026-12-31")}
            << QStringLiteral("현금출납장 2026-12-01~2026-12-31.pdf");
        QTest::newRow("report of a day")
            << QStringLiteral("재고조정") << QStringList{QStringLiteral("조정일자: 2026-12-13")}
            << QStringLiteral("재고조정 2026-12-13.pdf");
    }

    // Offered in the Documents folder under the document's own name, never with a blank before ".pdf".
    void pdfFileNames()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        QFETCH(QString, file);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(SuggestedPdfFile(TitleWithPeriod(title, lines)), QDir(documents).filePath(file));
        QVERIFY(QFileInfo(documents).isDir());
    }

    void pdfFileAskedByTheProgram_data()
    {
        QTest::addColumn<int>("placed");   // what another account put at the name
        QTest::addColumn<bool>("replace"); // the answer to the program's question
        QTest::addColumn<bool>("renamed"); // Qt's file box not found under the names the program knows
        QTest::newRow("a free name") << int(NothingPlaced) << false << false;
        QTest::newRow("a FIFO, 아니요") << int(FifoPlaced) << false << false;
        QTest::newRow("a FIFO, 예") << int(FifoPlaced) << true << false;
        QTest::newRow("a dangling link, 아니요") << int(LinkPlaced) << false << false;
        QTest::newRow("a dangling link, 예") << int(LinkPlaced) << true << false;
        QTest::newRow("an existing file, 아니요") << int(FilePlaced) << false << false;
        QTest::newRow("an existing file, 예") << int(FilePlaced) << true << false;
        QTest::newRow("box renamed, a free name") << int(NothingPlaced) << false << true;
        QTest::newRow("box renamed, a FIFO, 아니요") << int(FifoPlaced) << false << true;
        QTest::newRow("box renamed, a dangling link, 아니요") << int(LinkPlaced) << false << true;
    }

    // Qt's print dialog opens the name in its file box before the program sees it: the box is never shown
    // nor used, whatever it holds; where the program cannot keep it off (a Qt that renamed it) the PDF file's
    // pages are asked without Qt's dialog. The PDF file is named in the program's save dialog, offered in
    // the Documents folder under the document's name, ".pdf" added; a FIFO, a link or a file at that name
    // is asked about with the program's own question (아니요 the default, which brings the save dialog back),
    // never opened, and nothing is made where a link leads. Nothing waits on a FIFO.
    void pdfFileAskedByTheProgram()
    {
        QFETCH(int, placed);
        QFETCH(bool, replace);
        QFETCH(bool, renamed);
        if (renamed)
            SetPrintFileBoxNames({QStringLiteral("outputLabel"), QStringLiteral("outputFile"),
                                  QStringLiteral("outputBrowser")});
        const auto qtNames = qScopeGuard([] { SetPrintFileBoxNames({}); });
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("목록.pdf"));
        const QString away = dir.filePath(QStringLiteral("away/absent.pdf"));
        const QByteArray targetName = QFile::encodeName(target);
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("away"))));
        switch (TPlaced(placed)) {
        case FifoPlaced:
            QVERIFY(::mkfifo(targetName.constData(), 0666) == 0);
            break;
        case LinkPlaced:
            QVERIFY(QFile::link(away, target));
            break;
        case FilePlaced: {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("before");
            break;
        }
        case NothingPlaced:
            break;
        }
        // Should the FIFO be opened by name, the wait is seen and let go, so that the test ends and says so.
        std::optional<TFifoWatch> watch;
        if (placed == FifoPlaced)
            watch.emplace(QStringList{target});

        std::optional<TScriptedResponder> responder;
        bool pagesAsked = false;
        QPointer<QDialog> asking; // Qt's print dialog or the program's pages, once its Enter was pressed
        bool printDialogShown = false;
        int ticksAfterEnter = 0;
        bool fileBoxFound = false;
        bool fileBoxShown = false;
        bool fileBoxEnabled = false;
        QStringList qtQuestions;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                qtQuestions << box->text();
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            auto *dialog = qobject_cast<QDialog *>(modal);
            if (!dialog || !dialog->isVisible())
                return;
            // A dialog that stays after its Enter refused the name: given up.
            if (dialog == asking) {
                if (++ticksAfterEnter > 25)
                    QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            if (qobject_cast<QPrintDialog *>(dialog)) {
                printDialogShown = true;
                if (QLineEdit *name = QtFileBox(dialog)) {
                    fileBoxFound = true;
                    fileBoxShown = name->isVisible();
                    fileBoxEnabled = name->isEnabled();
                    // What a user could type there before: the dialog must not open it.
                    name->setText(target);
                }
            } else if (!qobject_cast<TPageRangeDialog *>(dialog)) {
                return;
            }
            pagesAsked = true;
            asking = dialog;
            // The program's own dialogs, from here on, answered by the script.
            responder.emplace();
            responder->Queue(TDialogs::Ok, dir.filePath(QStringLiteral("목록")));
            if (placed != NothingPlaced) {
                responder->Queue(replace ? TDialogs::Yes : TDialogs::No);
                if (!replace)
                    responder->Queue(TDialogs::Cancel);
            }
            // Pressed from a timer of its own, so that the poll still answers what the dialog asks.
            QTimer::singleShot(0, dialog, [dialog] {
                QWidget *focused = QApplication::focusWidget();
                QTest::keyClick(focused ? focused : dialog, Qt::Key_Return);
            });
        });
        TPrinterChoice choice = ReportPrinterChoice();
        choice.PrinterName = PdfPrinterName;
        poll.start();
        const std::optional<TPrinterChoice> job =
            AskPrintRange(QStringLiteral("인쇄"), 2, choice, QStringLiteral("목록"));
        poll.stop();
        TPrintOutcome outcome = TPrintOutcome::Failed;
        if (job) {
            outcome = PrintJob(*job, QStringLiteral("목록"), [](QPrinter &printer) {
                QPainter painter;
                if (!painter.begin(&printer))
                    return false;
                painter.drawText(QPointF(200, 200), QStringLiteral("목록 인쇄"));
                return painter.end();
            });
        }
        const bool waited = watch && watch->Waited();
        watch.reset();

        QVERIFY(pagesAsked);
        QVERIFY2(!waited, "the job waited on the FIFO until a reader came");
        // Where the program knows Qt's box the dialog offers the PDF file printer; the box was there.
        if (!renamed)
            QVERIFY(printDialogShown);
        if (printDialogShown) {
            QVERIFY2(fileBoxFound, "no file box in Qt's print dialog");
            QVERIFY(!fileBoxShown);
            QVERIFY(!fileBoxEnabled);
        }
        QVERIFY2(qtQuestions.isEmpty(), qPrintable(qtQuestions.join(QLatin1Char('/'))));
        QVERIFY(job.has_value());
        QCOMPARE(job->FromPage, 1);
        QCOMPARE(job->ToPage, 2);
        QVERIFY(job->OutputFile.isEmpty());
        QVERIFY(responder);
        QCOMPARE(responder->Unanswered, 0);
        QList<TDialogRequest> asked = responder->Asked;
        QVERIFY(!asked.isEmpty());
        QCOMPARE(int(asked.first().kind), int(TDialogRequest::SaveFile));
        QCOMPARE(asked.first().caption, QStringLiteral("PDF 파일로 저장"));
        QCOMPARE(asked.first().text, SuggestedPdfFile(QStringLiteral("목록")));
        if (placed != NothingPlaced) {
            QVERIFY(asked.size() >= 2);
            QCOMPARE(int(asked.at(1).kind), int(TDialogRequest::Message));
            QCOMPARE(asked.at(1).text, QDir::toNativeSeparators(target) +
                                           QStringLiteral(" 파일이 이미 있습니다.\n바꾸시겠습니까?"));
            QCOMPARE(int(asked.at(1).defaultButton), int(TDialogs::No));
        }
        QVERIFY(!QFileInfo::exists(away));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                 QStringList{QStringLiteral("목록.pdf")});
        const bool printed = placed == NothingPlaced || replace;
        QCOMPARE(int(outcome), int(printed ? TPrintOutcome::Printed : TPrintOutcome::Cancelled));
        struct stat info = {};
        QVERIFY(::lstat(targetName.constData(), &info) == 0);
        if (printed) {
            QVERIFY(S_ISREG(info.st_mode));
            QFile pdf(target);
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            QVERIFY(pdf.read(5) == "%PDF-");
            return;
        }
        // Refused: the save dialog came again at that name, and the name is as it was.
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.at(2).text, target);
        if (placed == FifoPlaced)
            QVERIFY(S_ISFIFO(info.st_mode));
        if (placed == LinkPlaced)
            QVERIFY(S_ISLNK(info.st_mode));
        if (placed == FilePlaced) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("before"));
        }
    }

    void printRange_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("prints");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("all pages") << QString() << true << 1 << 5;
        QTest::newRow("a range") << QStringLiteral("2-4") << true << 2 << 4;
        QTest::newRow("a selection prints nothing") << QStringLiteral("selection") << false << 0 << 0;
    }

    void printRange()
    {
        QFETCH(QString, answer);
        QFETCH(bool, prints);
        QFETCH(int, from);
        QFETCH(int, to);
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok, answer);
        const std::optional<TPrinterChoice> job =
            AskPrintRange(QStringLiteral("인쇄"), 5, ReportPrinterChoice());
        QCOMPARE(job.has_value(), prints);
        QCOMPARE(responder.Asked.first().value, QStringLiteral("1-5"));
        if (prints) {
            QCOMPARE(job->FromPage, from);
            QCOMPARE(job->ToPage, to);
            // Without the dialog on screen no file was named: it is asked for when printing.
            QVERIFY(job->OutputFile.isEmpty());
        }
    }

    void pdfPagesWithoutQtsDialog_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("prints");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("all pages") << QStringList{"{Enter}"} << true << 1 << 5;
        QTest::newRow("a range") << QStringList{"{Tab}", "2", "{Tab}", "3", "{Enter}"} << true << 2 << 3;
        // The last page is never typed before the first.
        QTest::newRow("the last page before the first")
            << QStringList{"{Tab}", "4", "{Tab}", "2", "{Enter}"} << true << 4 << 5;
        QTest::newRow("cancelled") << QStringList{"{Esc}"} << false << 0 << 0;
    }

    // Where Qt's print dialog cannot offer the PDF file printer, a PDF file's pages are asked by the
    // program, by keys as in Qt's dialog.
    void pdfPagesWithoutQtsDialog()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, prints);
        QFETCH(int, from);
        QFETCH(int, to);
        SetPrintFileBoxNames({QStringLiteral("outputFile")});
        const auto qtNames = qScopeGuard([] { SetPrintFileBoxNames({}); });
        bool asked = false;
        WhenDialogOpens(this, [&](QDialog *dialog) {
            asked = qobject_cast<TPageRangeDialog *>(dialog) != nullptr;
            dialog->activateWindow();
            if (QTest::qWaitForWindowActive(dialog, HangGuardMs))
                PressKeys(keys);
            if (dialog->isVisible())
                dialog->reject();
        });
        TPrinterChoice choice = ReportPrinterChoice();
        choice.PrinterName = PdfPrinterName;
        const std::optional<TPrinterChoice> job = AskPrintRange(QStringLiteral("인쇄"), 5, choice);
        QVERIFY(asked);
        QCOMPARE(job.has_value(), prints);
        if (prints) {
            QCOMPARE(job->PrinterName, PdfPrinterName);
            QCOMPARE(job->FromPage, from);
            QCOMPARE(job->ToPage, to);
        }
    }
};

QB_TEST_MAIN(TestPrinterSetup)
#include "tst_printersetup.moc"
