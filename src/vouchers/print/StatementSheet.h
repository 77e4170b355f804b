#pragma once

#include "print/DocumentCanvas.h"
#include "vouchers/services/StatementDocument.h"

#include <array>

// The transaction statement "거래명세표" on A4 portrait: the data placed where the pre-printed form has
// its boxes, on the half form (two copies 148.3 mm apart, 13 rows each) or the full form (48 rows), and
// the form itself (ruled boxes, shading, captions) drawn underneath for the screen and for plain paper.

// The statement's print settings, section "거래명세표인쇄" of custom.ini.
struct TStatementSettings
{
    int FormType = 0; // 0 half form "반장 양식", 1 full form "전장 양식"
    QString FontName = QStringLiteral("굴림체");
    double MarginTop = 0;  // cm
    double MarginLeft = 0; // cm
    // Column edges Item1Left .. Item9Left in cm: code, item name, 규격, unit (quantity box),
    // unit price, supply amount, VAT, the VAT column's right edge, the detailed 규격.
    std::array<double, 9> ItemLeft{1.0, 3.3, 7.0, 11.0, 13.6, 15.6, 17.9, 19.9, 30.0};

    static QString Section();
    // Reads the section with the defaults above; an empty font name stands for the options' invoice font.
    static TStatementSettings Load();
    // Writes all thirteen keys and flushes the file; false when it could not be written.
    bool Save() const;
    // The font the data is drawn in: the settings' own, else the options' invoice font, else "굴림체".
    QString EffectiveFontName() const;
};

// How one rendering goes: for the screen or for the printer, which may be the PDF file printer.
struct TStatementRendering
{
    bool Preview = true;
    bool ToFile = false;
    static TStatementRendering For(TDocumentTarget target)
    {
        return {target == TDocumentTarget::Screen, target == TDocumentTarget::PdfFile};
    }
    // The form background: always on the screen and in a PDF file (which is never pre-printed paper), on
    // paper unless the printer holds the pre-printed stationery (InvoiceUseForm 1).
    bool DrawsForm() const;
    // Black and white unless on the screen or the printer option says colour.
    bool BlackAndWhite() const;
};

namespace StatementSheet {
inline constexpr int CopyOffset = 14830;     // the second copy of the half form's data and captions
inline constexpr int FormCopyOffset = 14840; // the second copy of its ruled drawing
inline const QColor Red{255, 0, 0};
inline const QColor Blue{1, 144, 191};
inline const QColor Orange{255, 128, 0};
// Row i of the page, from 0: its top and bottom in page units.
int RowTop(int row);
} // namespace StatementSheet

// The print job's name.
QString StatementPrintJobTitle();
// Draws the form background of one page (ruled drawing and captions) of the form type, in colour or black
// and white; independent of the margins.
void DrawStatementForm(TDocumentCanvas &canvas, int formType, bool blackAndWhite);
// Draws every page of the statement into the begun pages, with the options of the program. A figure too
// wide for its column at the least readable type is drawn nowhere: the drawing ends by throwing
// EFigureDoesNotFit, which names it.
void DrawStatementSheet(TPreviewPages &pages, const TStatementDocument &document,
                        const TStatementSettings &settings, const TStatementRendering &rendering,
                        TDocumentLog *log = nullptr);
