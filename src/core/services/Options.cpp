/*
 * Holds the option variables the program reads everywhere and loads them in LoadOptions. It first
 * reads the [option] rows of the open books, adding any rows they lack with the defaults. It then
 * reads the user's preference settings for printing, invoices, tax bills, the seal, mail accounts
 * and a few switches, and finally takes colours from the palette. The remaining functions keep the
 * report printer and paper in the preferences. The paper is stored as a Windows paper code, or as
 * millimetres for sizes without one. The printer is stored by name, and older settings kept by
 * index or under the former PDF name are moved over to it. The entry named PdfPrinterName stands
 * for printing to a PDF file and always ends the printer list.
 */
#include "services/Options.h"

#include "base/Preference.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/WriteTransaction.h"

#include <QGuiApplication>
#include <QHash>
#include <QPageLayout>
#include <QPalette>
#include <QPrinter>
#include <QPrinterInfo>

#include <vector>

// These initial values are the defaults that AddOptionRow writes for missing [option] rows, and
// they stay in force when the books are read-only.
int AmountFraction = 0;
int AmountFPDigit = 0;
int StockValuation = 0;
int AlarmCreditLimit = 0;
int AlarmOptimalStock = 0;
int DefaultTaxType = 1;
int StockValueIncludeTax = 1;
int StockValueAutoCalc = 1;
int ShowPreviousCredit = 0;
int ShowCredit = 0;
int UseBalancedCredit = 0;
int ShowPageNumber = 0;
int ShowItemTax = 0;
int SummaryType = 0;
QString Approval1;
QString Approval2;
QString Approval3;
QString Approval4;
QString Approval5;
int UserPrint = 1;
int InvoiceAutoMemo = 0;
QString InvoiceAutoMemoText;
int ConfirmPaymentCashOnSaving = 0;

QString InstallFolder;
QString SelectedPrinterName;
int PrintInColor = 1;
QString ReportFontName = QStringLiteral("굴림");
int ReportFontSize = 9;
TReportMargins ReportMargins;
// 9 is the paper code used whenever no code is stored; WriteReportPaper also sets it back to 9 for
// an invalid paper.
int PaperSizeCode = 9;
QPageSize ReportPaperSize;
int PaperOrientationValue = 0;
// False until a PaperOrientation value is stored; PaperOrientationValue is 0 meanwhile.
bool PaperOrientationChosen = false;
QString InvoiceFont = QStringLiteral("굴림");
int InvoiceShowPreview = 1;
int InvoiceUseForm = 1;
int InvoicePrintInvoiceNo = 1;
int InvoicePrintRcvSign = 1;
int TaxBillItemType = 0;
int TaxBillShowPreview = 1;
int TaxBillUseForm = 1;
int TaxBillPrintTaxbillNo = 1;
int TaxBillShowItemShortName = 1;
int TaxBillUseTaxFreeForm = 1;
QString SealImageFile;
// Filled from the settings slots Mail0 to Mail9.
std::array<TMailAccount, 10> MailAccounts;
int ConfirmToQuit = 1;
int BackupOnExit = 1;
int HideSaleEditorCost = 1;

QColor SummaryRowColor;
QColor SummaryFontColor;
QColor HighlightColor;

namespace {

// The [option] rows, in the order they are loaded; each is an integer or a text.
struct OptionRow
{
    // Exactly one of integer and text is set in each row, and TakeStoredOptions and AddOptionRow
    // pick the column according to which one it is.
    const char *name;
    int *integer;
    QString *text;
};

// The same 23 names that OptionValues.cpp saves. Their order only decides the order of loading and
// of the rows added.
const std::array<OptionRow, 23> OptionRows = {{
    {"AmountFraction", &AmountFraction, nullptr},
    {"AmountFPDigit", &AmountFPDigit, nullptr},
    {"StockValuation", &StockValuation, nullptr},
    {"AlarmCreditLimit", &AlarmCreditLimit, nullptr},
    {"AlarmOptimalStock", &AlarmOptimalStock, nullptr},
    {"DefaultTaxType", &DefaultTaxType, nullptr},
    {"StockValueIncludeTax", &StockValueIncludeTax, nullptr},
    {"StockValueAutoCalc", &StockValueAutoCalc, nullptr},
    {"ShowPreviousCredit", &ShowPreviousCredit, nullptr},
    {"ShowCredit", &ShowCredit, nullptr},
    {"UseBalancedCredit", &UseBalancedCredit, nullptr},
    {"ShowPageNumber", &ShowPageNumber, nullptr},
    {"ShowItemTax", &ShowItemTax, nullptr},
    {"SummaryType", &SummaryType, nullptr},
    {"Approval1", nullptr, &Approval1},
    {"Approval2", nullptr, &Approval2},
    {"Approval3", nullptr, &Approval3},
    {"Approval4", nullptr, &Approval4},
    {"Approval5", nullptr, &Approval5},
    {"UserPrint", &UserPrint, nullptr},
    {"InvoiceAutoMemo", &InvoiceAutoMemo, nullptr},
    {"InvoiceAutoMemoText", nullptr, &InvoiceAutoMemoText},
    {"ConfirmPaymentCashOnSaving", &ConfirmPaymentCashOnSaving, nullptr},
}};

const QString OptionKey = QStringLiteral("Software\\Quillbrook\\Option");

// Both columns of a row as read; a NULL column reads as 0 or as an empty text.
struct StoredOption
{
    QVariant integer;
    QVariant text;
};

// The [option] rows by name in lower case; of two rows of one name the first counts.
QHash<QString, StoredOption> ReadStoredOptions()
{
    QHash<QString, StoredOption> stored;
    const auto query = OpenDataSet(QStringLiteral("select name, valuei, [values] from [option]"));
    while (NextRow(*query)) {
        // Names are compared in lower case, so a row stored as "amountfraction" still matches
        // AmountFraction.
        const QString name = query->value(0).toString().toLower();
        if (!stored.contains(name))
            stored.insert(name, {query->value(1), query->value(2)});
    }
    return stored;
}

// Takes the stored value of each of the rows into its variable; the rows the books lack are returned.
std::vector<const OptionRow *> TakeStoredOptions(const std::vector<const OptionRow *> &rows)
{
    const QHash<QString, StoredOption> stored = ReadStoredOptions();
    std::vector<const OptionRow *> missing;
    for (const OptionRow *row : rows) {
        const auto found = stored.constFind(QString::fromLatin1(row->name).toLower());
        // A found row supplies the column its variable's type calls for, and the other column is
        // ignored. A row not found leaves the variable at its current value.
        if (found == stored.cend()) {
            missing.push_back(row);
        } else if (row->integer) {
            *row->integer = found->integer.toInt();
        } else {
            *row->text = found->text.toString();
        }
    }
    return missing;
}

void AddOptionRow(const OptionRow &row)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral(
        "insert into [option] ([name], [valuei], [values]) values (:name:, :valuei:, :values:)"));
    st.SetString(QStringLiteral(":name:"), QString::fromLatin1(row.name));
    // The used column gets the variable's current value, which is its default when called from
    // LoadDatabaseOptions; the unused column gets 0 or an empty text.
    st.SetInt64(QStringLiteral(":valuei:"), row.integer ? *row.integer : 0);
    st.SetString(QStringLiteral(":values:"), row.text ? *row.text : QString());
    ExecQuery(st.GetText());
}

void LoadDatabaseOptions()
{
    std::vector<const OptionRow *> rows;
    for (const OptionRow &row : OptionRows)
        rows.push_back(&row);
    const std::vector<const OptionRow *> missing = TakeStoredOptions(rows);
    // Books opened read-only keep their defaults in memory only.
    if (missing.empty() || DbReadOnly())
        return;
    // Not written while another copy's save holds the books: the defaults hold in memory meanwhile. Looked
    // for again under the write lock: another copy opening the books may have written them meanwhile, and
    // its values are the ones kept.
    RunOpenWrite(QStringLiteral("환경설정의 기본값을"), [&missing] {
        for (const OptionRow *row : TakeStoredOptions(missing))
            AddOptionRow(*row);
    });
}

// -1 is what a missing number reads as; the option's default takes its place.
int IntegerOr(TPreference &pref, const char *name, int fallback)
{
    const int value = pref.ReadInteger(QLatin1String(name));
    // A stored -1 is therefore indistinguishable from no value and also gives the fallback;
    // FloatOr treats -1.0 the same way.
    return value == -1 ? fallback : value;
}

double FloatOr(TPreference &pref, const char *name, double fallback)
{
    const double value = pref.ReadFloat(QLatin1String(name));
    return value == -1.0 ? fallback : value;
}

QString StringOr(const TPreference &pref, const char *name, const QString &fallback)
{
    const QString value = pref.ReadString(QLatin1String(name));
    // An empty string counts as missing, so an empty font name always reads back as the default.
    return value.isEmpty() ? fallback : value;
}

void LoadPrinterOptions()
{
    TPreference pref(OptionKey + QStringLiteral("\\Printer"));
    // Checked against the printers by ReportPrinterChoice, for every print.
    SelectedPrinterName = ReadSelectedPrinterName();
    PrintInColor = IntegerOr(pref, "UseColor", 1);
    ReportFontName = StringOr(pref, "FontName", QStringLiteral("굴림"));
    ReportFontSize = IntegerOr(pref, "FontSize", 9);
    ReportMargins.Left = FloatOr(pref, "LeftMargin", 15.0);
    ReportMargins.Right = FloatOr(pref, "RightMargin", 15.0);
    ReportMargins.Top = FloatOr(pref, "TopMargin", 20.0);
    ReportMargins.Bottom = FloatOr(pref, "BottomMargin", 20.0);
    // PaperSizeCode falls back to 9 on its own, while ReadReportPaper returns an invalid size when
    // no code is stored.
    PaperSizeCode = IntegerOr(pref, "PaperSize", 9);
    ReportPaperSize = ReadReportPaper();
    // A missing value reads as -1: no orientation chosen yet.
    const int orientation = pref.ReadInteger(QStringLiteral("PaperOrientation"));
    // Any stored value other than -1 counts as chosen, including one outside 0 and 1.
    PaperOrientationChosen = orientation != -1;
    PaperOrientationValue = PaperOrientationChosen ? orientation : 0;
}

void LoadDocumentOptions()
{
    TPreference invoice(OptionKey + QStringLiteral("\\Invoice"));
    InvoiceFont = StringOr(invoice, "InvoiceFont", QStringLiteral("굴림"));
    InvoiceShowPreview = IntegerOr(invoice, "InvoiceShowPreview", 1);
    InvoiceUseForm = IntegerOr(invoice, "InvoiceUseForm", 1);
    InvoicePrintInvoiceNo = IntegerOr(invoice, "InvoicePrintInvoiceNo", 1);
    InvoicePrintRcvSign = IntegerOr(invoice, "InvoicePrintRcvSign", 1);

    TPreference taxbill(OptionKey + QStringLiteral("\\Taxbill"));
    TaxBillItemType = IntegerOr(taxbill, "TaxBillItemType", 0);
    TaxBillShowPreview = IntegerOr(taxbill, "TaxBillShowPreview", 1);
    TaxBillUseForm = IntegerOr(taxbill, "TaxBillUseForm", 1);
    TaxBillPrintTaxbillNo = IntegerOr(taxbill, "TaxBillPrintTaxbillNo", 1);
    TaxBillShowItemShortName = IntegerOr(taxbill, "TaxBillShowItemShortName", 1);
    TaxBillUseTaxFreeForm = IntegerOr(taxbill, "TaxBillUseTaxFreeForm", 1);
}

void LoadMailAccounts()
{
    const TPreference pref(OptionKey + QStringLiteral("\\Mail"));
    for (int n = 0; n < int(MailAccounts.size()); ++n) {
        const QString text = pref.ReadString(QStringLiteral("Mail%1").arg(n));
        // The same split as ParseMailAccount in OptionValues.cpp: "AB\tCD" gives the name AB and
        // the address CD, and a text without a tab is all address.
        const qsizetype p = text.indexOf(QLatin1Char('\t')) + 1; // counting from 1; 0 for none
        MailAccounts[n].Name = p >= 2 ? text.left(p - 1) : QString();
        MailAccounts[n].Address = p < text.size() ? text.mid(p) : QString();
    }
}

// Missing, or anything but 0 and 1, counts as 1; the result is written back.
int ReadSwitch(TPreference &pref, const char *name)
{
    int value = pref.ReadInteger(QLatin1String(name));
    // For example, a stored 2, or the -1 a missing value reads as, becomes 1.
    if (value < 0 || value > 1)
        value = 1;
    // Writing the value back means it exists after the first load.
    pref.WriteInteger(QLatin1String(name), value);
    return value;
}

} // namespace

void LoadOptions()
{
    LoadDatabaseOptions();

    TPreference root{QLatin1String(RegistryRoot)};
    InstallFolder = root.ReadString(QStringLiteral("InstallPath"));
    // Without a stored install path, the program's own folder is used and stored for later runs.
    if (InstallFolder.isEmpty()) {
        InstallFolder = QCoreApplication::applicationDirPath();
        root.WriteString(QStringLiteral("InstallPath"), InstallFolder);
    }

    LoadPrinterOptions();
    LoadDocumentOptions();

    // The seal is looked up with the company's data folder as the value name, the same name
    // SaveUserSettings writes it under.
    SealImageFile = TPreference(OptionKey + QStringLiteral("\\Seal")).ReadString(DataFolder);
    LoadMailAccounts();

    TPreference option(OptionKey);
    ConfirmToQuit = ReadSwitch(option, "ConfirmToQuit");
    BackupOnExit = ReadSwitch(option, "BackupOnExit");
    HideSaleEditorCost = ReadSwitch(option, "HideSaleEditorCost");

    LoadCompanyList();

    // The three colours are derived from the palette's Base colour at load time, so they follow
    // the palette in force then.
    const QColor window = QGuiApplication::palette().color(QPalette::Base);
    SummaryRowColor = DarkenColor(window, 96);
    SummaryFontColor = DarkenColor(window, 40);
    HighlightColor = DarkenColor(window, 90);
}

// The name Qt's print dialog gives it, so that both windows call it alike.
const QString PdfPrinterName = QStringLiteral("파일로 인쇄(PDF)");

namespace {

// What older settings call the PDF file printer.
const QString FormerPdfPrinterName = QStringLiteral("PDF 파일");
// The paper code of a paper that has none of its own (Windows' DMPAPER_USER); its size is kept beside.
constexpr int OwnPaperCode = 256;

} // namespace

QPageSize ReadReportPaper()
{
    TPreference pref(OptionKey + QStringLiteral("\\Printer"));
    // No stored code gives an invalid QPageSize, meaning no paper has been chosen.
    if (!pref.ValueExists(QStringLiteral("PaperSize")))
        return QPageSize();
    const int code = pref.ReadInteger(QStringLiteral("PaperSize"));
    // Code 256 carries its own size in millimetres; a zero or negative width or height gives an
    // invalid size.
    if (code == OwnPaperCode) {
        const QSizeF size(pref.ReadFloat(QStringLiteral("PaperWidth")),
                          pref.ReadFloat(QStringLiteral("PaperHeight")));
        return size.width() > 0 && size.height() > 0 ? QPageSize(size, QPageSize::Millimeter) : QPageSize();
    }
    // Other codes are Windows paper codes, so QPageSize::id(9) gives A4. A zero, negative or
    // unknown code maps to Custom and therefore to an invalid size.
    const QPageSize::PageSizeId id = code > 0 ? QPageSize::id(code) : QPageSize::Custom;
    return id == QPageSize::Custom ? QPageSize() : QPageSize(id);
}

void WriteReportPaper(const QPageSize &paper)
{
    TPreference pref(OptionKey + QStringLiteral("\\Printer"));
    // -1 marks that no paper is chosen.
    int code = -1;
    if (paper.isValid()) {
        code = paper.windowsId();
        // The Windows code is kept only when it maps back to the same QPageSize id. Otherwise the
        // paper is stored as 256 with its size in millimetres, so a size without a matching
        // Windows code still comes back.
        if (code <= 0 || code == OwnPaperCode || QPageSize::id(code) != paper.id()) {
            code = OwnPaperCode;
            const QSizeF size = paper.size(QPageSize::Millimeter);
            pref.WriteFloat(QStringLiteral("PaperWidth"), size.width());
            pref.WriteFloat(QStringLiteral("PaperHeight"), size.height());
        }
    }
    // The stored width and height are removed for any other code, so stale dimensions never
    // outlive a switch back to a standard paper or to none.
    if (code != OwnPaperCode) {
        pref.DeleteValue(QStringLiteral("PaperWidth"));
        pref.DeleteValue(QStringLiteral("PaperHeight"));
    }
    pref.WriteInteger(QStringLiteral("PaperSize"), code);
    // With no paper, -1 is stored but the code in memory returns to 9.
    PaperSizeCode = code == -1 ? 9 : code;
    ReportPaperSize = paper;
}

QStringList ReportPrinterNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    // The PDF entry comes after the system printers, so the list is never empty, and an index from
    // older settings counts it last.
    names.append(PdfPrinterName);
    return names;
}

int ValidPrinterIndex(int index, int printerCount)
{
    // -1 passes through unchanged, and any index below -1 or past the end also becomes -1. With 3
    // names, 2 is kept and 3 becomes -1.
    return index < -1 || index >= printerCount ? -1 : index;
}

QString ReadSelectedPrinterName()
{
    TPreference pref(OptionKey + QStringLiteral("\\Printer"));
    const QString nameKey = QStringLiteral("PrinterName");
    const QString indexKey = QStringLiteral("DefaultPrinter");
    // A stored name wins, and an older index stored beside it is dropped.
    if (pref.ValueExists(nameKey)) {
        if (pref.ValueExists(indexKey))
            pref.DeleteValue(indexKey);
        // A name stored under the former PDF name is renamed in place.
        if (pref.ReadString(nameKey) == FormerPdfPrinterName)
            pref.WriteString(nameKey, PdfPrinterName);
        return pref.ReadString(nameKey);
    }
    if (!pref.ValueExists(indexKey))
        return QString();
    // For settings that kept an index instead of a name, the index is looked up in today's list
    // and replaced by the name. An out-of-range index gives an empty name. The name key exists
    // afterwards, so this conversion runs only once.
    const QStringList names = ReportPrinterNames();
    const int index = ValidPrinterIndex(pref.ReadInteger(indexKey), int(names.size()));
    const QString name = index >= 0 ? names.at(index) : QString();
    pref.WriteString(nameKey, name);
    pref.DeleteValue(indexKey);
    return name;
}

QString PrinterChoiceName(const QPrinter &printer)
{
    // PDF output always reports the PDF name, whatever printerName holds.
    return printer.outputFormat() == QPrinter::PdfFormat ? PdfPrinterName : printer.printerName();
}

bool PrintsToPdfFile(const QString &name)
{
    // Any name not among the installed printers, an empty one included, prints to a PDF file.
    return name == PdfPrinterName || !QPrinterInfo::availablePrinterNames().contains(name);
}

void UsePrinterNamed(QPrinter &printer, const QString &name)
{
    // The layout is taken before the format changes, so it can be put back afterwards.
    const QPageLayout kept = printer.pageLayout();
    if (PrintsToPdfFile(name)) {
        if (printer.outputFormat() != QPrinter::PdfFormat) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            // The queue's paper and orientation carry over to the file.
            printer.setPageLayout(kept);
        }
        return;
    }
    if (printer.outputFormat() != QPrinter::NativeFormat)
        printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
}

TPrinterChoice ReportPrinterChoice()
{
    const QStringList names = ReportPrinterNames();
    TPrinterChoice choice;
    // A queue that is gone leaves the name kept, for when it comes back; the default serves meanwhile.
    choice.PrinterName =
        names.contains(SelectedPrinterName) ? SelectedPrinterName : QPrinterInfo::defaultPrinterName();
    // With no default printer, the first listed name serves: the first installed printer, or the
    // PDF entry when none is installed.
    if (choice.PrinterName.isEmpty())
        choice.PrinterName = names.first();
    // Any nonzero orientation value becomes 1.
    choice.Orientation = PaperOrientationValue != 0 ? 1 : 0;
    choice.PaperSize = ReportPaperSize;
    return choice;
}
