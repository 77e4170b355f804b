#pragma once

#include <QColor>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <array>
#include <limits>

class QPrinter;

// Per-company options from the [option] table, loaded after every login. Each holds its default until then.
extern int AmountFraction; // 0 round at the chosen decimal, 1 cut below it, 2 keep as entered
extern int AmountFPDigit;  // decimals of amounts, 0 to 3
extern int StockValuation; // 0 first in first out, 1 moving average
extern int AlarmCreditLimit;
extern int AlarmOptimalStock;
extern int DefaultTaxType; // VAT treatment 1..5 of new vouchers
extern int StockValueIncludeTax;
extern int StockValueAutoCalc;
extern int ShowPreviousCredit;
extern int ShowCredit;
extern int UseBalancedCredit;
extern int ShowPageNumber;
extern int ShowItemTax;
extern int SummaryType;
extern QString Approval1;
extern QString Approval2;
extern QString Approval3;
extern QString Approval4;
extern QString Approval5;
extern int UserPrint;
extern int InvoiceAutoMemo;
extern QString InvoiceAutoMemoText;
extern int ConfirmPaymentCashOnSaving;

// Per-user options from the settings file.
extern QString InstallFolder;
// The printer by name (a queue or PdfPrinterName), empty for the system default. Kept by name, so that a
// queue added or removed leaves the choice alone.
extern QString SelectedPrinterName;
extern int PrintInColor;
extern QString ReportFontName;
extern int ReportFontSize;
struct TReportMargins
{
    double Left = 15.0;
    double Right = 15.0;
    double Top = 20.0;
    double Bottom = 20.0;
};
extern TReportMargins ReportMargins; // millimetres
extern int PaperSizeCode;
// The paper picked in "인쇄설정", kept with the printer (PaperSize); invalid: the printer's own.
extern QPageSize ReportPaperSize;
extern int PaperOrientationValue; // 0 portrait, 1 landscape
// True once the user chose an orientation in a setup; until then a table too wide for portrait may turn.
extern bool PaperOrientationChosen;
extern QString InvoiceFont;
extern int InvoiceShowPreview;
extern int InvoiceUseForm;
extern int InvoicePrintInvoiceNo;
extern int InvoicePrintRcvSign;
extern int TaxBillItemType;
extern int TaxBillShowPreview;
extern int TaxBillUseForm;
extern int TaxBillPrintTaxbillNo;
extern int TaxBillShowItemShortName;
extern int TaxBillUseTaxFreeForm;
extern QString SealImageFile;
struct TMailAccount
{
    QString Name;
    QString Address;
};
extern std::array<TMailAccount, 10> MailAccounts;
extern int ConfirmToQuit;
extern int BackupOnExit;
extern int HideSaleEditorCost;

// Report grid colours derived from the window background.
extern QColor SummaryRowColor;
extern QColor SummaryFontColor;
extern QColor HighlightColor;

// Reads every option into the variables above; [option] rows that are missing are added with the
// variable's current value (rows another copy added while this one waited for the write lock are read
// instead). Database errors are raised (EDatabaseError).
void LoadOptions();

// A print job's printer as a value: the report printer the options keep, and what a print dialog chose
// for the one job. Each job makes a printer of its own from it (MakePrinter), so that nothing one job
// sets, nor a job that failed halfway, reaches the next.
struct TPrinterChoice
{
    QString PrinterName; // a queue or PdfPrinterName; a queue that is gone prints to a PDF file
    int Orientation = 0; // 0 portrait, 1 landscape
    QPageSize PaperSize; // invalid: the printer's own paper
    QString OutputFile;  // the PDF file printer's file; empty: asked for when printing
    int Copies = 1;
    bool CollateCopies = true;
    int FromPage = 1;
    int ToPage = std::numeric_limits<int>::max(); // the last page
};
// SelectedPrinterName (the system default while it names no printer; without a default the first queue,
// without any the PDF file printer), PaperOrientationValue and ReportPaperSize as a job's choice.
TPrinterChoice ReportPrinterChoice();

// The PDF file printer, offered after the installed printer queues; the system default where no queue
// is installed. Older settings that name it "PDF 파일" are read as naming it.
extern const QString PdfPrinterName;
// The report paper in the settings: PaperSize holds its paper code (as Windows numbers them: 9 A4, 8 A3),
// or 256 with PaperWidth and PaperHeight in millimetres for a paper without one; missing or -1 for none
// chosen (the printer's own). Writing also sets ReportPaperSize and PaperSizeCode.
QPageSize ReadReportPaper();
void WriteReportPaper(const QPageSize &paper);
// The printers to choose from: the installed queues, then the PDF file printer.
QStringList ReportPrinterNames();
// A stored index that no longer names a printer means the system default (-1).
int ValidPrinterIndex(int index, int printerCount);
// The printer named in the settings. An older file keeps it as an index into the printers as they were
// then (DefaultPrinter); that index is read once and replaced by the name (PrinterName).
QString ReadSelectedPrinterName();
// The queue's name, or PdfPrinterName when the printer writes a PDF file.
QString PrinterChoiceName(const QPrinter &printer);
// True for PdfPrinterName and for a name no installed queue has.
bool PrintsToPdfFile(const QString &name);
// Makes the printer the named queue, or the PDF file printer where PrintsToPdfFile.
void UsePrinterNamed(QPrinter &printer, const QString &name);
