#pragma once

#include "print/DocumentCanvas.h"
#include "vouchers/services/QuoteDocument.h"

// The quote sheet "견  적  서": drawn entirely by code on A4 portrait pages, the title, the customer and
// the issuing company, the amount in figures and in words, the item lines over as many pages as needed
// (29 rows on the first page, 49 on each later one) and the delivery and payment conditions.
namespace QuoteSheet {
// Margins 10 mm left and right, 15 mm top, 25 mm bottom; the frame and its columns.
inline constexpr int X0 = 1000;
inline constexpr int X1 = A4Width - 1000;
inline constexpr int Y0 = 1500;
inline constexpr int Y1 = A4Height - 2500;
inline constexpr int M = (A4Width + 1000 - 1000) / 2;
inline constexpr int A = X1 - 9500;
inline constexpr int B = X1 - 7700;
inline constexpr int C = X1 - 4800;
inline constexpr int D = X1 - 2900;
inline constexpr int RowHeight = 510;
// Where the rows of a page start, and how many fit.
inline constexpr int FirstRowsTop = Y0 + 8200;
inline constexpr int LaterRowsTop = Y0 + 700;
inline constexpr int FirstPageRows = (A4Height - FirstRowsTop - 2500 - 2700) / RowHeight;
inline constexpr int LaterPageRows = (A4Height - LaterRowsTop - 2500) / RowHeight;
} // namespace QuoteSheet

// The pages a quote of that many lines takes (one for none).
int QuoteSheetPageCount(int lines);
// "₩" and the amount with thousands separators, then the amount in words: "₩1,234,500 (일백이십삼만사천오백
// 원정)". The amount is the supply total for VAT treatment 1, otherwise the total with VAT.
QString QuoteAmountText(const TQuote &quote);
// Draws every page of the document into the begun pages. A figure too wide for its box at the least
// readable type is drawn nowhere: the drawing ends by throwing EFigureDoesNotFit, which names it.
void DrawQuoteSheet(TPreviewPages &pages, const TQuoteDocument &document, TDocumentLog *log = nullptr);
