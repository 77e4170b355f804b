/*
 * Qt Test cases for LoadOptions, which reads option rows from the open company's [option] table
 * and per-user values from QSettings into program-wide variables. Each slot opens a TTestCompany,
 * seeds the table or RawSettings, calls LoadOptions, and then checks the globals and what was
 * written back to the table or the settings. The globals are not reset between slots, so a slot
 * that depends on one sets it before loading.
 */
#include "LockHolder.h"
#include "TestSupport.h"
#include "base/Preference.h"
#include "data/Dbacc.h"
#include "print/PrinterSetup.h"
#include "services/Options.h"

#include <QPrinter>
#include <QSettings>

class TestOptions : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every slot, including each data row of printerKeptByName, so settings stored by
    // one case never reach the next.
    void init() { RawSettings().clear(); }

    void freshDatabaseGetsEveryRow()
    {
        TTestCompany company;
        // Rows missing from the fresh table are written from these in-memory values, which is why
        // DefaultTaxType reads back as 1.
        AmountFPDigit = 0;
        DefaultTaxType = 1;
        LoadOptions();
        // 23 is the number of option rows the loader keeps; adding an option changes this count
        // here and in the other cases.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [option]")), 23);
        QCOMPARE(QueryInteger(QStringLiteral("select valuei from [option] where name = 'DefaultTaxType'")),
                 1);
        QCOMPARE(QueryInteger(QStringLiteral("select valuei from [option] where name = 'UserPrint'")), 1);
        QCOMPARE(QueryInteger(QStringLiteral("select valuei from [option] where name = 'StockValuation'")),
                 0);
        // Approval3 is never set in this class, so its text column is expected to read back empty.
        QCOMPARE(QueryString(QStringLiteral("select [values] from [option] where name = 'Approval3'")),
                 QString());
        // Loading again adds nothing.
        LoadOptions();
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [option]")), 23);
    }

    void storedRowsAreReadByNameWithoutCase()
    {
        TTestCompany company;
        // Lower-case and upper-case names are stored so the lookup must ignore case; the count
        // staying at 23 below shows that no second, correctly cased row is added.
        ExecQuery(QStringLiteral(
            "insert into [option] (name, valuei, [values]) values ('amountfpdigit', 2, null)"));
        ExecQuery(
            QStringLiteral("insert into [option] (name, valuei, [values]) values ('APPROVAL1', 0, '담당')"));
        // An empty text beside valuei 1 shows that StockValuation is taken from the number column.
        ExecQuery(
            QStringLiteral("insert into [option] (name, valuei, [values]) values ('StockValuation', 1, '')"));
        LoadOptions();
        QCOMPARE(AmountFPDigit, 2);
        QCOMPARE(Approval1, QStringLiteral("담당"));
        QCOMPARE(StockValuation, 1);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [option]")), 23);
    }

    void missingRowTakesTheValueInMemory()
    {
        // Switching from a company with two decimals to one that lacks the row stores 2 there.
        AmountFPDigit = 0;
        {
            TTestCompany first;
            ExecQuery(QStringLiteral("insert into [option] (name, valuei) values ('AmountFPDigit', 2)"));
            // This leaves AmountFPDigit at 2 in memory, and the scope closes the first company
            // before the second one opens.
            LoadOptions();
        }
        TTestCompany second;
        LoadOptions();
        QCOMPARE(QueryInteger(QStringLiteral("select valuei from [option] where name = 'AmountFPDigit'")), 2);
    }

    // Another copy opening the same books writes rows this one found missing while it waits for the write
    // lock: their values are taken, not written again; the rows still missing are written.
    void rowsWrittenByAnotherCopyMeanwhileAreTaken()
    {
        TTestCompany company;
        AmountFPDigit = 1;
        Approval2.clear();
        UserPrint = 1;
        // Records any question put to the user; the empty AskedTexts below shows that waiting for
        // the lock asks nothing.
        TScriptedResponder responder;
        {
            // A second connection takes the write lock and stages this insert;
            // ReleaseWhenWaitedFor lets it commit and release once LoadOptions waits, and
            // WaitedFor being 1 shows exactly one wait.
            TLockHolder other(company.DatabaseFile(),
                              QStringLiteral("insert into [option] (name, valuei, [values]) values "
                                             "('amountfpdigit', 3, null), ('Approval2', 0, '검토')"));
            QVERIFY(other.Held);
            other.ReleaseWhenWaitedFor();
            QVERIFY_THROWS_NO_EXCEPTION(LoadOptions());
            QCOMPARE(other.WaitedFor, 1);
        }
        QCOMPARE(responder.AskedTexts(), QString());
        // Memory held 1, but the row written meanwhile wins even under its lower-case name;
        // UserPrint, still missing, is written from memory as 1.
        QCOMPARE(AmountFPDigit, 3);
        QCOMPARE(Approval2, QStringLiteral("검토"));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [option]")), 23);
        QCOMPARE(QueryInteger(QStringLiteral("select valuei from [option] where name = 'AmountFPDigit'")), 3);
        QCOMPARE(QueryInteger(QStringLiteral("select valuei from [option] where name = 'UserPrint'")), 1);
    }

    void settingsRules()
    {
        TTestCompany company;
        // The seal key is built from the company folder, so DataFolder must point there for
        // SealImageFile to be found.
        DataFolder = company.Folder();
        QSettings raw = RawSettings();
        raw.setValue(QStringLiteral("Option/Printer/DefaultPrinter"), 5);
        // A negative margin is replaced by the default of 15. Margins left unset take their
        // defaults, so Bottom becomes 20 while the stored Top of 7.5 is kept.
        raw.setValue(QStringLiteral("Option/Printer/LeftMargin"), -1.0);
        raw.setValue(QStringLiteral("Option/Printer/TopMargin"), 7.5);
        raw.setValue(QStringLiteral("Option/Printer/FontSize"), 11);
        // 7 is not kept and reads as 1, while the 0 stored for BackupOnExit is kept.
        raw.setValue(QStringLiteral("Option/ConfirmToQuit"), 7);
        raw.setValue(QStringLiteral("Option/BackupOnExit"), 0);
        // Each entry splits at the tab into name and address. With no tab the whole text is the
        // address. A leading tab leaves the name empty, a trailing tab leaves the address empty,
        // and unset slots up to index 9 stay empty.
        raw.setValue(QStringLiteral("Option/Mail/Mail0"), QStringLiteral("회사\tboss@example.com"));
        raw.setValue(QStringLiteral("Option/Mail/Mail3"), QStringLiteral("plain@example.com"));
        raw.setValue(QStringLiteral("Option/Mail/Mail4"), QStringLiteral("\trest@example.com"));
        raw.setValue(QStringLiteral("Option/Mail/Mail5"), QStringLiteral("name only\t"));
        raw.setValue(QStringLiteral("Option/Seal/") + company.Folder(), QStringLiteral("/seals/ours.png"));
        raw.sync();

        LoadOptions();

        QCOMPARE(SelectedPrinterName, QString()); // no printer there: the system default
        QCOMPARE(ReportMargins.Left, 15.0);
        QCOMPARE(ReportMargins.Right, 15.0);
        QCOMPARE(ReportMargins.Top, 7.5);
        QCOMPARE(ReportMargins.Bottom, 20.0);
        QCOMPARE(ReportFontSize, 11);
        QCOMPARE(ReportFontName, QStringLiteral("굴림"));
        QCOMPARE(PaperSizeCode, 9);
        QCOMPARE(PaperOrientationValue, 0);
        QCOMPARE(PrintInColor, 1);
        QCOMPARE(InvoiceShowPreview, 1);
        QCOMPARE(TaxBillItemType, 0);
        QCOMPARE(TaxBillUseTaxFreeForm, 1);
        QCOMPARE(ConfirmToQuit, 1);
        QCOMPARE(BackupOnExit, 0);
        QCOMPARE(HideSaleEditorCost, 1);
        QCOMPARE(SealImageFile, QStringLiteral("/seals/ours.png"));

        QCOMPARE(MailAccounts[0].Name, QStringLiteral("회사"));
        QCOMPARE(MailAccounts[0].Address, QStringLiteral("boss@example.com"));
        QCOMPARE(MailAccounts[3].Name, QString());
        QCOMPARE(MailAccounts[3].Address, QStringLiteral("plain@example.com"));
        QCOMPARE(MailAccounts[4].Name, QString());
        QCOMPARE(MailAccounts[4].Address, QStringLiteral("rest@example.com"));
        QCOMPARE(MailAccounts[5].Name, QStringLiteral("name only"));
        QCOMPARE(MailAccounts[5].Address, QString());
        QCOMPARE(MailAccounts[9].Address, QString());

        // Written back: the switches as read, missing numbers as -1, the program folder.
        QSettings after = RawSettings();
        QCOMPARE(after.value(QStringLiteral("Option/ConfirmToQuit")).toInt(), 1);
        QCOMPARE(after.value(QStringLiteral("Option/HideSaleEditorCost")).toInt(), 1);
        // PaperSizeCode is 9 in memory, yet the file holds -1 because no paper size was stored;
        // the same holds for TaxBillUseForm.
        QCOMPARE(after.value(QStringLiteral("Option/Printer/PaperSize")).toInt(), -1);
        QCOMPARE(after.value(QStringLiteral("Option/Taxbill/TaxBillUseForm")).toInt(), -1);
        QCOMPARE(after.value(QStringLiteral("InstallPath")).toString(),
                 QCoreApplication::applicationDirPath());
        // The invoice font is not written back when it was never set.
        QVERIFY(!after.contains(QStringLiteral("Option/Invoice/InvoiceFont")));
    }

    // The printer is kept by name; an older file's index into the printers is read once and replaced.
    void printerKeptByName_data()
    {
        QTest::addColumn<QVariant>("index"); // DefaultPrinter of an older file; invalid: none
        QTest::addColumn<QVariant>("name");  // PrinterName; invalid: none
        QTest::addColumn<QString>("chosen");
        // Rows are built from the position of the PDF printer in the list, so pdf + 5 always lies
        // past the last printer.
        const int pdf = int(ReportPrinterNames().indexOf(PdfPrinterName));
        QTest::newRow("nothing stored") << QVariant() << QVariant() << QString();
        QTest::newRow("old index of the PDF printer") << QVariant(pdf) << QVariant() << PdfPrinterName;
        QTest::newRow("old index past the printers") << QVariant(pdf + 5) << QVariant() << QString();
        QTest::newRow("old index below -1") << QVariant(-3) << QVariant() << QString();
        QTest::newRow("name beside a stale index")
            << QVariant(pdf + 5) << QVariant(PdfPrinterName) << PdfPrinterName;
        // The name is kept even though no such printer is installed.
        QTest::newRow("a queue not installed")
            << QVariant() << QVariant(QStringLiteral("Office-Laser")) << QStringLiteral("Office-Laser");
    }

    void printerKeptByName()
    {
        QFETCH(QVariant, index);
        QFETCH(QVariant, name);
        QFETCH(QString, chosen);
        TTestCompany company;
        const QString indexKey = QStringLiteral("Option/Printer/DefaultPrinter");
        const QString nameKey = QStringLiteral("Option/Printer/PrinterName");
        {
            QSettings raw = RawSettings();
            if (index.isValid())
                raw.setValue(indexKey, index);
            if (name.isValid())
                raw.setValue(nameKey, name);
        }
        // The second pass checks that the name written by the first pass reads back unchanged once
        // the old index key is gone.
        for (int load = 0; load < 2; ++load) { // the second load reads the name written by the first
            LoadOptions();
            QCOMPARE(SelectedPrinterName, chosen);
            const QSettings after = RawSettings();
            // The old index key is removed after it is read. The name key appears only when either
            // key was stored beforehand.
            QVERIFY(!after.contains(indexKey));
            QCOMPARE(after.contains(nameKey), index.isValid() || name.isValid());
            QCOMPARE(after.value(nameKey).toString(), chosen);
        }
        // A named printer that is not installed prints on the default, the name kept for its return.
        if (!ReportPrinterNames().contains(chosen) && ReportPrinterNames().size() == 1)
            QCOMPARE(MakePrinter(ReportPrinterChoice())->outputFormat(), QPrinter::PdfFormat);
        if (chosen == PdfPrinterName)
            QCOMPARE(MakePrinter(ReportPrinterChoice())->outputFormat(), QPrinter::PdfFormat);
    }

    void colours()
    {
        TTestCompany company;
        QPalette palette = QApplication::palette();
        // The Base colour is fixed to white before loading so that the colours checked below have
        // one expected value.
        palette.setColor(QPalette::Base, Qt::white);
        QApplication::setPalette(palette);
        LoadOptions();
        QCOMPARE(SummaryRowColor, QColor(245, 245, 245));
        QCOMPARE(SummaryFontColor, QColor(102, 102, 102));
        QCOMPARE(HighlightColor, QColor(230, 230, 230));
    }

    void companyListIsLoaded()
    {
        TTestCompany company;
        // Companies are stored under numbered keys starting at 00. CompanyList is cleared first,
        // so its size counts only what LoadOptions read.
        RawSettings().setValue(QStringLiteral("Company/Company00Name"), QStringLiteral("본사"));
        RawSettings().setValue(QStringLiteral("Company/Company00Path"), QStringLiteral("/data/hq"));
        CompanyList.clear();
        LoadOptions();
        QCOMPARE(CompanyList.size(), 1);
        QCOMPARE(CompanyList.first().Name, QStringLiteral("본사"));
    }
};

QB_TEST_MAIN(TestOptions)
#include "tst_options.moc"
