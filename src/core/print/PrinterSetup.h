#pragma once

#include "services/Options.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;

// The printer, orientation, report font and margins of grid printing, kept per user under
// Option\Printer. Both setups answer true when the user confirmed. The printers are the installed
// queues and the PDF file printer (Options.h), so there is always one to print on.

// The printer choice (TfrmPrinterChoice) over the report printer: printer, paper and orientation. A
// scripted answer names the printer chosen (a queue or PdfPrinterName); empty keeps the one selected.
bool PrinterSetup();
// Font, margins and orientation (TfrmCustomPrinterSetup).
bool PageSetup();
// The report printer's choice for a print. A kept printer that is no longer installed leaves the one
// that prints instead (ReportPrinterChoice), which the user is told once a session, naming both.
TPrinterChoice ReportPrinterToPrint();

// A printer of its own for a print job, set up as the choice says.
std::unique_ptr<QPrinter> MakePrinter(const TPrinterChoice &choice);
// What the printer is set up as, the pages left at all of them.
TPrinterChoice ChoiceOfPrinter(const QPrinter &printer);

// The print dialog over a printer made from the job, page numbers 1..pageCount allowed. Answers the job as
// the dialog left it (printer, copies, the pages from..to) when the user chose all pages or a range;
// nothing for a cancel or a selection. A scripted answer gives "" for all pages or "from-to". The dialog
// names no PDF file: PrintJob asks for it. The document's name is the print job's.
std::optional<TPrinterChoice> AskPrintRange(const QString &caption, int pageCount, const TPrinterChoice &job,
                                            const QString &documentName = QString());

// The file the PDF file printer offers for a document: its name (blanks at the ends dropped, "/", "\\" and
// ":" made "_") with ".pdf", in the user's Documents folder, which is made when missing.
QString SuggestedPdfFile(const QString &documentName);
// Where the files the program saves are offered: the user's Documents folder, made when missing.
QString DocumentsFolder();
// A report's name for its file: the title and the period, the dates of the first of the header lines
// that holds any ("현금출납장 2026-12-01~2026-12-31"); the title alone when none does.
QString TitleWithPeriod(const QString &title, const QStringList &lines);

// The main window registers where printing tells the user something in passing (the file a PDF went
// to): its status bar. Nothing is shown until it does.
void SetPrintMessageHandler(std::function<void(const QString &)> handler);

// NotSaved: a PDF file not saved (not made, printed or put in its place), which the user has been told with
// the file's name and why.
enum class TPrintOutcome { Printed, Cancelled, Failed, NotSaved };
// Runs print on a printer made for the job. The PDF file printer first needs its file: the one the job
// names, or else asked for ("PDF 파일로 저장", suggested from the title; a file there is replaced only when
// the user says so); it is printed in a folder of the user's alone (TPrivateFolder) and moved to that name
// as an export is (TPartialFile), and the status bar says where it went. print answers false when the
// printer could not start.
TPrintOutcome PrintJob(const TPrinterChoice &job, const QString &title,
                       const std::function<bool(QPrinter &)> &print);
// The same, telling the user "인쇄를 시작할 수 없습니다." on failure; true when printed.
bool PrintJobTold(const TPrinterChoice &job, const QString &title,
                  const std::function<bool(QPrinter &)> &print);
