#pragma once

class QTableView;

// Whether grids can be saved as spreadsheets. The workbook is written by libxlsxwriter, so no office
// program is needed: this holds whenever the program was built with the library.
extern bool ExcelAvailable;
bool ProbeSpreadsheet();

// The file dialog's filter and the progress message of every spreadsheet export.
inline constexpr char ExcelFileFilter[] = "엑셀 문서 (*.xlsx)";
inline constexpr char ExcelSavingMessage[] = "엑셀 문서로 저장합니다.";

// Asks for a file name and saves the grid's visible columns as an .xlsx workbook: a header row of the
// titles, then one row per grid row, numbers as numbers and texts as texts.
void ExportGridToExcel(QTableView *grid);
// Asks for a file name (".txt" is appended when missing) and saves the grid's visible columns as UTF-8
// text: every value followed by a tab, lines ended by CR LF, no header line.
void ExportGridToText(QTableView *grid);
