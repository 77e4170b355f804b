#include "print/PrinterSetup.h"

#include "base/Dialogs.h"
#include "base/Preference.h"
#include "print/CustomPrinterSetup.h"
#include "services/Options.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace {

std::function<void(const QString &)> s_printMessageHandler;

QString PrinterKey()
{
    return QLatin1String(RegistryRoot) + QStringLiteral("\\Option\\Printer");
}

void SetOrientation(QPrinter &printer, int orientation)
{
    printer.setPageOrientation(orientation != 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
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

// The file of the PDF file printer: kept when the print dialog named one, otherwise asked for.
bool ChoosePdfFile(QPrinter &printer, const QString &title)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return true;
    QString file = TDialogs::SaveFileName(QStringLiteral("PDF 파일로 저장"), SuggestedPdfFile(title),
                                          QStringLiteral("PDF 파일 (*.pdf)"));
    if (file.isEmpty())
        return false;
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    SetOutputFile(printer, file);
    return true;
}

void KeepOrientation(TPreference &pref, int orientation)
{
    PaperOrientationValue = orientation;
    PaperOrientationChosen = true;
    pref.WriteInteger(QStringLiteral("PaperOrientation"), orientation);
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
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // The file is written where it is offered, even on a desktop that has not made the folder yet.
    QDir().mkpath(folder);
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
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
    SelectReportPrinter();
    QPrinter &printer = ProgramPrinter();
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("인쇄설정"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    TDialogRequest request;
    request.kind = TDialogRequest::Input;
    request.caption = dialog.windowTitle();
    request.value = PrinterChoiceName(printer);
    const TDialogAnswer answer =
        TDialogs::RunInput(request, dialog, [&printer] { return PrinterChoiceName(printer); });
    if (answer.button != TDialogs::Ok)
        return false;
    if (!answer.value.isEmpty())
        UsePrinterNamed(printer, answer.value);
    // The setup chooses a printer; a file is chosen for each print.
    printer.setOutputFileName(QString());
    SelectedPrinterName = PrinterChoiceName(printer);
    TPreference pref(PrinterKey());
    pref.WriteString(QStringLiteral("PrinterName"), SelectedPrinterName);
    pref.DeleteValue(QStringLiteral("DefaultPrinter"));
    const int orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
    // Confirming the printer alone leaves the orientation free, so that a wide table may still turn.
    if (orientation != PaperOrientationValue || PaperOrientationChosen)
        KeepOrientation(pref, orientation);
    return true;
}

bool PageSetup()
{
    SelectReportPrinter();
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
    SetOrientation(ProgramPrinter(), PaperOrientationValue);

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

bool AskPrintRange(const QString &caption, int pageCount, int &from, int &to, const QString &documentName)
{
    QPrinter &printer = ProgramPrinter();
    if (!documentName.isEmpty())
        printer.setDocName(documentName.trimmed());
    // The PDF file printer offers the document's own file in the Documents folder; a file named by an
    // earlier print is not overwritten unasked.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    SetOutputFile(printer, toFile ? SuggestedPdfFile(documentName) : QString());
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // Only the dialog itself names a file; without it the file is asked for when printing.
    bool shown = false;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&shown] { shown = true; });
    dialog.setWindowTitle(caption);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setFromTo(1, std::max(1, pageCount));
    TDialogRequest request;
    request.kind = TDialogRequest::Input;
    request.caption = caption;
    request.value = QStringLiteral("1-%1").arg(pageCount);
    const TDialogAnswer answer = TDialogs::RunInput(request, dialog, [&dialog] {
        switch (dialog.printRange()) {
        case QAbstractPrintDialog::AllPages:
            return QString();
        case QAbstractPrintDialog::PageRange:
            return QStringLiteral("%1-%2").arg(dialog.fromPage()).arg(dialog.toPage());
        default:
            return QStringLiteral("selection");
        }
    });
    if (!shown)
        SetOutputFile(printer, QString());
    if (answer.button != TDialogs::Ok)
        return false;
    if (answer.value.isEmpty()) {
        from = 1;
        to = pageCount;
        return true;
    }
    const QStringList range = answer.value.split(QLatin1Char('-'));
    bool fromOk = false;
    bool toOk = false;
    if (range.size() == 2) {
        from = range.at(0).toInt(&fromOk);
        to = range.at(1).toInt(&toOk);
    }
    return fromOk && toOk && from <= to;
}

TPrintOutcome PrintOnProgramPrinter(const QString &title, const std::function<bool(QPrinter &)> &print)
{
    QPrinter &printer = ProgramPrinter();
    if (!ChoosePdfFile(printer, title))
        return TPrintOutcome::Cancelled;
    const bool printed = print(printer);
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const QString file = printer.outputFileName();
        SetOutputFile(printer, QString());
        if (printed && QFileInfo::exists(file) && s_printMessageHandler)
            s_printMessageHandler(
                QStringLiteral("PDF 파일로 저장했습니다: %1").arg(QDir::toNativeSeparators(file)));
    }
    return printed ? TPrintOutcome::Printed : TPrintOutcome::Failed;
}

bool PrintOnProgramPrinterTold(const QString &title, const std::function<bool(QPrinter &)> &print)
{
    const TPrintOutcome outcome = PrintOnProgramPrinter(title, print);
    if (outcome == TPrintOutcome::Failed)
        TDialogs::MessageBox(QStringLiteral("인쇄를 시작할 수 없습니다."), title, TDialogs::Warning);
    return outcome == TPrintOutcome::Printed;
}
