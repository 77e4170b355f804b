#pragma once

#include "base/Progress.h"

#include <QString>

class QTableView;

// Whether grids can be saved as spreadsheets. The workbook is written by libxlsxwriter, so no office
// program is needed: this holds whenever the program was built with the library.
extern bool ExcelAvailable;
bool ProbeSpreadsheet();

// The file dialog's filter and the progress message of every spreadsheet export.
inline constexpr char ExcelFileFilter[] = "엑셀 문서 (*.xlsx)";
inline constexpr char ExcelSavingMessage[] = "엑셀 문서로 저장합니다.";

// Asks for a file name (".xlsx" is appended when missing; a file there is replaced only when the user says
// so) and saves the grid's visible columns as an .xlsx workbook: a header row of the
// titles, then one row per grid row, numbers as numbers and texts as texts. A progress window counts the
// rows; its "중지" stops the export.
void ExportGridToExcel(QTableView *grid);
// Asks for a file name as the workbook's (with ".txt") and saves the grid's visible columns as UTF-8
// text: every value followed by a tab, lines ended by CR LF, no header line.
void ExportGridToText(QTableView *grid);

struct TGridExportResult
{
    enum TOutcome { Written, Stopped, Failed };
    TOutcome Outcome = Written;
    QString Error; // what the user is told when it failed
};

// What a spreadsheet export tells besides its rows (SetProgress): the workbook being packed into its file
// once every row is written, in thousandths. A stop asked then still ends the export at once.
class TGridExportProgress : public TProgressSink
{
public:
    virtual void SetPacking(int permille) { static_cast<void>(permille); }
};

// The exports without their dialogs. The rows are written in order as they are read from the grid, the
// workbook in libxlsxwriter's constant-memory mode, so memory does not grow with the rows. The progress
// hears the rows written out of the grid's rows (and may stop the export between rows). The file is
// written beside the target (TPartialFile) and put in its place only when whole; a stopped or failed export
// leaves nothing behind and the file that was there as it was, and a failure says why in Korean with the
// file's name. The workbook is packed by a child process, so that a stop asked while it packs (the longest
// part after the rows) ends it too, into a folder of the user's alone (TPrivateFolder), and copied in
// through the partial file's descriptor; the rows wait in unnamed temporary files beside the target.
TGridExportResult WriteGridWorkbook(QTableView *grid, const QString &fileName, TGridExportProgress &progress);
TGridExportResult WriteGridText(QTableView *grid, const QString &fileName, TProgressSink &progress);
