#pragma once

#include <QString>

// The printer, orientation, report font and margins of grid printing, kept per user under
// Option\Printer. Both setups answer true when the user confirmed.

bool PrinterInstalled();
// "설치된 프린터가 없습니다." and its second line.
void ShowNoPrinterMessage();
// A stored index that no longer names an installed printer means the system default (-1).
int ValidPrinterIndex(int index, int printerCount);
// Puts SelectedPrinter (checked) and PaperOrientationValue on the program printer. Without an installed
// printer only the orientation is set, for the preview and PDF output.
void SelectReportPrinter();

// The system printer dialog; needs an installed printer.
bool PrinterSetup();
// Font, margins and orientation (TfrmCustomPrinterSetup). Works without a printer: it shapes the preview.
bool PageSetup();

// The print dialog over the program printer with page numbers 1..pageCount allowed. True with the pages
// to print when the user chose all pages or a range; a selection prints nothing. A scripted answer
// gives "" for all pages or "from-to".
bool AskPrintRange(const QString &caption, int pageCount, int &from, int &to);
