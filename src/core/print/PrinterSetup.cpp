#include "print/PrinterSetup.h"

#include "base/Dialogs.h"
#include "base/PartialFile.h"
#include "base/Preference.h"
#include "base/PrivateFolder.h"
#include "base/SystemFile.h"
#include "print/CustomPrinterSetup.h"
#include "print/PageRangeDialog.h"
#include "print/PrintDialog.h"
#include "print/PrinterChoice.h"
#include "services/Options.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<void(const QString &)> s_printMessageHandler;

QString PrinterKey()
{
    return QLatin1String(RegistryRoot) + QStringLiteral("\\Option\\Printer");
}

// Sets the file the printer writes without changing what the printer is: Qt turns a printer given a
// ".pdf" file into the PDF file printer and one given no file into a queue.
void SetOutputFile(QPrinter &printer, const QString &file)
{
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QPageLayout layout = printer.pageLayout();
    printer.setOutputFileName(file);
    if (printer.outputFormat() != format) {
        printer.setOutputFormat(format);
        printer.setPageLayout(layout);
    }
}

QString PdfFileFilter()
{
    return QStringLiteral("PDF 파일 (*.pdf)");
}

// The file of the PDF file printer: kept when the print dialog named one, otherwise asked for.
bool ChoosePdfFile(QPrinter &printer, const QString &title)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return true;
    const QString file =
        TDialogs::SaveFileName(QStringLiteral("PDF 파일로 저장"), SuggestedPdfFile(title), PdfFileFilter());
    if (file.isEmpty())
        return false;
    SetOutputFile(printer, file);
    return true;
}

// Whether the file ends as a PDF file ends: a printer that could not write all of it (a full disk) does
// not say so.
bool WholePdf(int fd)
{
    constexpr qint64 Tail = 32;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || info.st_size < Tail)
        return false;
    QByteArray tail(Tail, Qt::Uninitialized);
    return ::pread(fd, tail.data(), Tail, info.st_size - Tail) == Tail && tail.contains("%%EOF");
}

// Prints the PDF file in a folder of the user's alone, copies it into the new file beside the target
// through the descriptor that made it, and puts that in the target's place; what the user is told when it
// fails.
QString PrintIntoPlace(QPrinter &printer, TPartialFile &partial, const std::function<bool(QPrinter &)> &print)
{
    if (!partial.IsOpen())
        return partial.NotSavedMessage(partial.ErrorText());
    TPrivateFolder work;
    const QString printedName = QStringLiteral("print.pdf");
    const QString printed = work.MakeFile(printedName);
    if (printed.isEmpty())
        return partial.NotSavedMessage(work.ErrorString());
    SetOutputFile(printer, printed);
    if (!print(printer))
        return partial.NotSavedMessage(QStringLiteral("PDF 파일을 만들 수 없습니다."));
    const TFileDescriptor from(work.OpenFile(printedName));
    if (!from.IsOpen() || !WholePdf(from.Get()))
        return partial.NotSavedMessage(work.WriteFailure(from.IsOpen() ? 0 : errno));
    if (!partial.CopyFrom(from.Get()))
        return partial.NotSavedMessage(partial.ErrorText());
    return partial.FailureMessage(partial.PutInPlace());
}

void KeepOrientation(TPreference &pref, int orientation)
{
    PaperOrientationValue = orientation;
    PaperOrientationChosen = true;
    pref.WriteInteger(QStringLiteral("PaperOrientation"), orientation);
}

// The pages the print dialog was left at, as a scripted answer gives them.
QString ChosenPages(const QPrintDialog &dialog)
{
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::AllPages:
        return QString();
    case QAbstractPrintDialog::PageRange:
        return QStringLiteral("%1-%2").arg(dialog.fromPage()).arg(dialog.toPage());
    default:
        return QStringLiteral("selection");
    }
}

// A PDF file's pages, asked by the program while Qt's print dialog cannot offer the PDF file printer.
TDialogAnswer AskPdfPages(const TDialogRequest &request, int pageCount)
{
    TPageRangeDialog dialog(pageCount, QApplication::activeWindow());
    dialog.setWindowTitle(request.caption);
    return TDialogs::RunInput(request, dialog, [&dialog] { return dialog.Range(); });
}

} // namespace

QString SuggestedPdfFile(const QString &documentName)
{
    QString name = documentName.simplified();
    for (QChar &c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    if (name.isEmpty())
        name = QStringLiteral("인쇄");
    return QDir(DocumentsFolder()).filePath(name + QStringLiteral(".pdf"));
}

QString DocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // A file is written where it is offered, even on a desktop that has not made the folder yet.
    QDir().mkpath(folder);
    return folder;
}

QString TitleWithPeriod(const QString &title, const QStringList &lines)
{
    static const QRegularExpression date(QStringLiteral("\\d{4}-\\d{2}-\\d{2}"));
    for (const QString &line : lines) {
        QStringList dates;
        for (auto it = date.globalMatch(line); it.hasNext();)
            dates << it.next().captured();
        if (dates.isEmpty())
            continue;
        const QString period = dates.size() == 1 || dates.first() == dates.last()
                                   ? dates.first()
                                   : dates.first() + QLatin1Char('~') + dates.last();
        return title.trimmed() + QLatin1Char(' ') + period;
    }
    return title.trimmed();
}

void SetPrintMessageHandler(std::function<void(const QString &)> handler)
{
    s_printMessageHandler = std::move(handler);
}

bool PrinterSetup()
{
    TfrmPrinterChoice dialog(ReportPrinterChoice(), QApplication::activeWindow());
    TDialogRequest request;
    request.kind = TDialogRequest::Input;
    request.caption = dialog.windowTitle();
    request.value = dialog.PrinterName();
    const TDialogAnswer answer =
        TDialogs::RunInput(request, dialog, [&dialog] { return dialog.PrinterName(); });
    if (answer.button != TDialogs::Ok)
        return false;
    if (!answer.value.isEmpty())
        dialog.SelectPrinter(answer.value);
    const TPrinterChoice chosen = dialog.Choice();
    SelectedPrinterName = chosen.PrinterName;
    TPreference pref(PrinterKey());
    pref.WriteString(QStringLiteral("PrinterName"), SelectedPrinterName);
    WriteReportPaper(chosen.PaperSize);
    pref.DeleteValue(QStringLiteral("DefaultPrinter"));
    // Confirming the printer alone leaves the orientation free, so that a wide table may still turn.
    if (chosen.Orientation != PaperOrientationValue || PaperOrientationChosen)
        KeepOrientation(pref, chosen.Orientation);
    return true;
}

TPrinterChoice ReportPrinterToPrint()
{
    const TPrinterChoice choice = ReportPrinterChoice();
    // Said once a session for each printer missed, not at every page printed.
    static QStringList s_missedPrinters;
    if (!SelectedPrinterName.isEmpty() && choice.PrinterName != SelectedPrinterName &&
        !s_missedPrinters.contains(SelectedPrinterName)) {
        s_missedPrinters.append(SelectedPrinterName);
        TDialogs::MessageBox(
            QStringLiteral(
                "인쇄설정에서 고른 프린터 \"%1\"을(를) 찾을 수 없습니다.\n대신 \"%2\"(으)로 인쇄합니다.")
                .arg(SelectedPrinterName, choice.PrinterName),
            QStringLiteral("인쇄"), TDialogs::Information);
    }
    return choice;
}

bool PageSetup()
{
    TfrmCustomPrinterSetup dialog(QApplication::activeWindow());
    dialog.LoadSettings();
    TDialogRequest request;
    request.kind = TDialogRequest::Input;
    request.caption = dialog.windowTitle();
    const TDialogAnswer answer = TDialogs::RunInput(request, dialog, [] { return QString(); });
    // The dialog refuses a bad margin itself; a scripted answer is checked here the same way.
    if (answer.button != TDialogs::Ok || !dialog.Validate())
        return false;
    const int before = PaperOrientationValue;
    dialog.ApplySettings();

    TPreference pref(PrinterKey());
    // An orientation is kept once the user picks one (the checked button clicked again counts too);
    // confirming the font or the margins alone leaves it free.
    if (dialog.OrientationClicked() || PaperOrientationValue != before || PaperOrientationChosen)
        KeepOrientation(pref, PaperOrientationValue);
    pref.WriteString(QStringLiteral("FontName"), ReportFontName);
    pref.WriteInteger(QStringLiteral("FontSize"), ReportFontSize);
    pref.WriteFloat(QStringLiteral("LeftMargin"), ReportMargins.Left);
    pref.WriteFloat(QStringLiteral("RightMargin"), ReportMargins.Right);
    pref.WriteFloat(QStringLiteral("TopMargin"), ReportMargins.Top);
    pref.WriteFloat(QStringLiteral("BottomMargin"), ReportMargins.Bottom);
    return true;
}

std::unique_ptr<QPrinter> MakePrinter(const TPrinterChoice &choice)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    UsePrinterNamed(*printer, choice.PrinterName);
    if (choice.PaperSize.isValid())
        printer->setPageSize(choice.PaperSize);
    printer->setPageOrientation(choice.Orientation != 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (printer->outputFormat() == QPrinter::PdfFormat)
        SetOutputFile(*printer, choice.OutputFile);
    printer->setCopyCount(std::max(1, choice.Copies));
    printer->setCollateCopies(choice.CollateCopies);
    return printer;
}

TPrinterChoice ChoiceOfPrinter(const QPrinter &printer)
{
    TPrinterChoice choice;
    choice.PrinterName = PrinterChoiceName(printer);
    choice.Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
    choice.PaperSize = printer.pageLayout().pageSize();
    if (printer.outputFormat() == QPrinter::PdfFormat)
        choice.OutputFile = printer.outputFileName();
    choice.Copies = printer.copyCount();
    choice.CollateCopies = printer.collateCopies();
    return choice;
}

std::optional<TPrinterChoice> AskPrintRange(const QString &caption, int pageCount, const TPrinterChoice &job,
                                            const QString &documentName)
{
    const std::unique_ptr<QPrinter> printer = MakePrinter(job);
    if (!documentName.isEmpty())
        printer->setDocName(documentName.trimmed());
    TDialogRequest request;
    request.kind = TDialogRequest::Input;
    request.caption = caption;
    request.value = QStringLiteral("1-%1").arg(pageCount);
    TPrintDialog dialog(printer.get(), QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    const bool pdfOffered = dialog.OfferPdfPrinter();
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setFromTo(1, std::max(1, pageCount));
    const TDialogAnswer answer =
        printer->outputFormat() == QPrinter::PdfFormat && !pdfOffered
            ? AskPdfPages(request, pageCount)
            : TDialogs::RunInput(request, dialog, [&dialog] { return ChosenPages(dialog); });
    if (answer.button != TDialogs::Ok)
        return std::nullopt;
    TPrinterChoice chosen = ChoiceOfPrinter(*printer);
    // The PDF file is asked for by the program's own save dialog when printing, never taken from the
    // dialog.
    chosen.OutputFile.clear();
    if (answer.value.isEmpty()) {
        chosen.FromPage = 1;
        chosen.ToPage = pageCount;
        return chosen;
    }
    const QStringList range = answer.value.split(QLatin1Char('-'));
    bool fromOk = false;
    bool toOk = false;
    if (range.size() == 2) {
        chosen.FromPage = range.at(0).toInt(&fromOk);
        chosen.ToPage = range.at(1).toInt(&toOk);
    }
    if (!fromOk || !toOk || chosen.FromPage > chosen.ToPage)
        return std::nullopt;
    return chosen;
}

TPrintOutcome PrintJob(const TPrinterChoice &job, const QString &title,
                       const std::function<bool(QPrinter &)> &print)
{
    const std::unique_ptr<QPrinter> printer = MakePrinter(job);
    if (!ChoosePdfFile(*printer, title))
        return TPrintOutcome::Cancelled;
    if (printer->outputFormat() != QPrinter::PdfFormat)
        return print(*printer) ? TPrintOutcome::Printed : TPrintOutcome::Failed;

    // The printer opens its file by name, and follows a link found there: it writes in a folder of the
    // user's alone, and the file is moved to the one chosen as an export is (TPartialFile).
    const QString file = printer->outputFileName();
    // Made first: a file that cannot be made is known before anything is printed.
    TPartialFile partial(file);
    const QString failure = PrintIntoPlace(*printer, partial, print);
    if (!failure.isEmpty()) {
        TDialogs::MessageBox(failure, title, TDialogs::Critical);
        return TPrintOutcome::NotSaved;
    }
    if (s_printMessageHandler)
        s_printMessageHandler(
            QStringLiteral("PDF 파일로 저장했습니다: %1").arg(QDir::toNativeSeparators(file)));
    return TPrintOutcome::Printed;
}

bool PrintJobTold(const TPrinterChoice &job, const QString &title,
                  const std::function<bool(QPrinter &)> &print)
{
    const TPrintOutcome outcome = PrintJob(job, title, print);
    if (outcome == TPrintOutcome::Failed)
        TDialogs::MessageBox(QStringLiteral("인쇄를 시작할 수 없습니다."), title, TDialogs::Warning);
    return outcome == TPrintOutcome::Printed;
}
