#include "print/PrinterSetup.h"

#include "base/Dialogs.h"
#include "base/Preference.h"
#include "print/CustomPrinterSetup.h"
#include "services/Options.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace {

QString PrinterKey()
{
    return QLatin1String(RegistryRoot) + QStringLiteral("\\Option\\Printer");
}

void SetOrientation(QPrinter &printer, int orientation)
{
    printer.setPageOrientation(orientation != 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

} // namespace

bool PrinterInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void ShowNoPrinterMessage()
{
    TDialogs::ShowMessage(QStringLiteral("설치된 프린터가 없습니다.\n프린터를 설치한 후 다시 실행하세요."));
}

int ValidPrinterIndex(int index, int printerCount)
{
    return index < -1 || index >= printerCount ? -1 : index;
}

void SelectReportPrinter()
{
    QPrinter &printer = ProgramPrinter();
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    SelectedPrinter = ValidPrinterIndex(SelectedPrinter, int(printers.size()));
    if (!printers.isEmpty()) {
        const QPrinterInfo chosen =
            SelectedPrinter >= 0 ? printers.at(SelectedPrinter) : QPrinterInfo::defaultPrinter();
        printer.setPrinterName(chosen.isNull() ? printers.first().printerName() : chosen.printerName());
    }
    SetOrientation(printer, PaperOrientationValue);
}

bool PrinterSetup()
{
    if (!PrinterInstalled()) {
        ShowNoPrinterMessage();
        return false;
    }
    SelectReportPrinter();
    QPrinter &printer = ProgramPrinter();
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("인쇄설정"));
    TDialogRequest request;
    request.kind = TDialogRequest::Input;
    request.caption = dialog.windowTitle();
    request.value = printer.printerName();
    const TDialogAnswer answer =
        TDialogs::RunInput(request, dialog, [&printer] { return printer.printerName(); });
    if (answer.button != TDialogs::Ok)
        return false;
    if (!answer.value.isEmpty())
        printer.setPrinterName(answer.value);
    SelectedPrinter = int(QPrinterInfo::availablePrinterNames().indexOf(printer.printerName()));
    PaperOrientationValue = printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
    TPreference pref(PrinterKey());
    pref.WriteInteger(QStringLiteral("DefaultPrinter"), SelectedPrinter);
    pref.WriteInteger(QStringLiteral("PaperOrientation"), PaperOrientationValue);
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
    dialog.ApplySettings();
    SetOrientation(ProgramPrinter(), PaperOrientationValue);

    TPreference pref(PrinterKey());
    pref.WriteInteger(QStringLiteral("PaperOrientation"), PaperOrientationValue);
    pref.WriteString(QStringLiteral("FontName"), ReportFontName);
    pref.WriteInteger(QStringLiteral("FontSize"), ReportFontSize);
    pref.WriteFloat(QStringLiteral("LeftMargin"), ReportMargins.Left);
    pref.WriteFloat(QStringLiteral("RightMargin"), ReportMargins.Right);
    pref.WriteFloat(QStringLiteral("TopMargin"), ReportMargins.Top);
    pref.WriteFloat(QStringLiteral("BottomMargin"), ReportMargins.Bottom);
    return true;
}

bool AskPrintRange(const QString &caption, int pageCount, int &from, int &to)
{
    QPrinter &printer = ProgramPrinter();
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(caption);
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
