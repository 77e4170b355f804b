#pragma once

#include "print/PrintPreview.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLine>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <stdexcept>

class QPrinter;

// The printed business documents (the quote sheet, the tax invoices, the transaction statement) are drawn
// by code on A4 portrait pages in page units of 0.01 mm, x to the right and y downward from the paper's
// top left corner. TDocumentCanvas is the one drawing surface they share: texts placed in boxes, lines,
// frames, shaded bands, circles and pictures, drawn onto the recorded pages of the core (TPreviewPages),
// which the preview window shows and the printer and PDF output replay.

inline constexpr int A4Width = 21000;
inline constexpr int A4Height = 29700;

// A box by its edges, from (x1, y1) to (x2, y2), as the documents' layouts give their cells.
inline QRect PageBox(int x1, int y1, int x2, int y2)
{
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

// Millimetres (or centimetres of the print settings) to page units, rounded to the nearest unit, halves
// to the even neighbour.
int MmToUnits(double mm);
int CmToUnits(double cm);
// Millimetres rounded to 0.1 mm (halves to even), in page units: the grid the printed forms are laid on.
int TenthMmToUnits(double mm);

// Where a document is drawn: the screen, a printer (whose paper may be pre-printed stationery, so that a
// form may leave out what the paper already carries) or the PDF file printer (plain paper, whatever the
// options say about the printer's stationery).
enum class TDocumentTarget { Screen, Printer, PdfFile };

// Where and how a text sits in its box.
enum class THAlign { Left, Centre, Right };
enum class TVAlign { Top, Centre, Bottom };
enum class TTextMode {
    SingleLine, // one line; line breaks in the text count as blanks
    Lines,      // the text's own line breaks ("\n" or "\r\n"), no other breaks
    Wrapped     // broken at word boundaries to the box's width, and at its own line breaks
};
struct TTextFormat
{
    THAlign HAlign = THAlign::Left;
    TVAlign VAlign = TVAlign::Centre;
    TTextMode Mode = TTextMode::SingleLine;
    // Cut at the box's edges; false lets a longer text run past them.
    bool Clip = true;
    // One line wider than the box is drawn smaller to fit it (down to half the font's size) instead.
    bool Fit = false;
};
// The common ones: one line left, centred or right in the box and vertically centred; lines and wrapped
// text from the top of the box.
inline constexpr TTextFormat tfLeft{THAlign::Left, TVAlign::Centre, TTextMode::SingleLine, true};
inline constexpr TTextFormat tfCentre{THAlign::Centre, TVAlign::Centre, TTextMode::SingleLine, true};
inline constexpr TTextFormat tfRight{THAlign::Right, TVAlign::Centre, TTextMode::SingleLine, true};
inline constexpr TTextFormat tfLines{THAlign::Left, TVAlign::Top, TTextMode::Lines, true};
inline constexpr TTextFormat tfWrapped{THAlign::Left, TVAlign::Top, TTextMode::Wrapped, true};
// The same format drawn past the box where the text is longer.
constexpr TTextFormat NoClip(TTextFormat format)
{
    format.Clip = false;
    return format;
}
// The same format drawing a line too wide for the box smaller.
constexpr TTextFormat Fitted(TTextFormat format)
{
    format.Fit = true;
    return format;
}
// A figure: right in its box, never cut and never over its neighbour, smaller where it is too wide.
inline constexpr TTextFormat tfFigure = Fitted(tfRight);

// The least type a figure of a document is made smaller to where its box is narrow (7 points): smaller, a
// reader no longer reads it.
inline constexpr int ReadableFigureHeight = 247;

// A figure that its box on a document cannot hold, readable and whole.
struct TFigureMisfit
{
    QString Name;   // what the figure is: "공급가액", "3번째 줄 단가"
    QString Figure; // as it would be printed
    QString Room;   // what the box holds ("10자리"); empty where the box is measured by its width
};

// A document that is refused before anything of it is printed: one of its figures does not fit its box.
// The message names every such figure and what to do.
class EFigureDoesNotFit : public std::runtime_error
{
public:
    EFigureDoesNotFit(const QString &document, const QList<TFigureMisfit> &misfits, const QString &remedy);
    QString Message() const { return QString::fromUtf8(what()); }
    const QList<TFigureMisfit> &Misfits() const { return m_misfits; }

private:
    QList<TFigureMisfit> m_misfits;
};

// The font of the texts. Name is the face the document asks for ("돋움체", "굴림체", the print settings'
// choice); it is mapped to an installed face by the core's font mapping (MapFontName).
struct TDocumentFont
{
    QString Name = QStringLiteral("돋움체");
    int Height = 318;  // character height in page units (3.18 mm)
    int CharWidth = 0; // average character width in page units for a narrowed or widened variant; 0: the
                       // face's own width at that height
    bool Bold = false;
    QColor Color = Qt::black;
};

// What a canvas drew, in page units after the origin and the copy offset were applied; kept when a log is
// attached, so that tests check the boxes of a document instead of reading its printout.
struct TDrawnText
{
    int Page = 0;
    QRect Box;
    QString Text; // as given
    TTextFormat Format;
    TDocumentFont Font;
};
struct TDrawnLine
{
    int Page = 0;
    QLine Line;
    int Width = 0;
    QColor Color;
    Qt::PenStyle Style = Qt::SolidLine;
};
struct TDrawnShape
{
    enum TKind { Frame, Band, Ellipse, Picture };
    int Page = 0;
    TKind Kind = Frame;
    QRect Box;
    QColor Color; // the line colour of a frame, the fill of a band or an ellipse
    int Width = 0;
};
struct TDocumentLog
{
    QList<TDrawnText> Texts;
    QList<TDrawnLine> Lines;
    QList<TDrawnShape> Shapes;
    int Pages = 0;

    // The texts of a page (every page for 0), in drawing order.
    QList<TDrawnText> TextsOn(int page) const;
    // The texts equal to the text, on a page (every page for 0).
    QList<TDrawnText> Find(const QString &text, int page = 0) const;
    QList<TDrawnLine> LinesOn(int page) const;
};

class TDocumentCanvas
{
public:
    // Draws onto the pages, which the caller has begun (BeginDoc) and ends (EndDoc); the paper becomes A4
    // portrait. Nothing is drawn before the first StartPage.
    explicit TDocumentCanvas(TPreviewPages &pages, TDocumentLog *log = nullptr);
    TDocumentCanvas(const TDocumentCanvas &) = delete;
    TDocumentCanvas &operator=(const TDocumentCanvas &) = delete;

    // Starts the next page: page 1 at the first call. Every page starts with the canvas's font and origin.
    void StartPage();
    int PageNumber() const { return m_page; }

    // Every position given afterwards is moved by the origin: the print settings' margins. Offsets that
    // the margins must not move are drawn with the origin set back to (0, 0) for the while.
    void SetOrigin(const QPoint &origin) { m_origin = origin; }
    QPoint Origin() const { return m_origin; }
    // Everything is drawn once per copy, moved down by its offset: {0} by default, {0, 14830} for a form
    // carrying a second copy 148.3 mm lower.
    void SetCopies(const QList<int> &offsets);
    QList<int> Copies() const { return m_copies; }

    void SetFont(const TDocumentFont &font) { m_font = font; }
    const TDocumentFont &Font() const { return m_font; }
    void SetFontHeight(int height) { m_font.Height = height; }
    void SetBold(bool bold) { m_font.Bold = bold; }
    void SetTextColor(const QColor &color) { m_font.Color = color; }
    // The installed font a document font stands for, sized in page units.
    static QFont QtFont(const TDocumentFont &font);
    // The width of one line of text in page units, in the canvas's font or the one given.
    int TextWidth(const QString &text) const;
    static int TextWidth(const QString &text, const TDocumentFont &font);

    // The text in the box as the format says, in the canvas's font. An ampersand is an ordinary letter;
    // an empty text draws nothing.
    void Text(const QRect &box, const QString &text, const TTextFormat &format = tfLeft);
    // The text in the box, or, when it is wider than maxWidth (the box's width for -1) in the canvas's
    // font, in the second box with the second format: a cell whose long text moves and wraps.
    void TextOrSecond(const QRect &box, const QString &text, const TTextFormat &format, const QRect &second,
                      const TTextFormat &secondFormat, int maxWidth = -1);
    // A figure in its box as the format says (right-aligned and made smaller where it is too wide, unless
    // told otherwise), never below ReadableFigureHeight: a figure that does not fit even so is not drawn
    // but noted as a misfit under its name.
    void Figure(const QRect &box, const QString &text, const QString &name, TTextFormat format = tfFigure);
    // Notes a figure that does not fit its box (once, whatever the copies); the document then refuses.
    void NoteMisfit(const TFigureMisfit &misfit);
    const QList<TFigureMisfit> &Misfits() const { return m_misfits; }
    // Throws EFigureDoesNotFit when a misfit was noted: the document is not to be printed.
    void RefuseMisfits(const QString &document, const QString &remedy) const;

    // One character per box, right to left: the last character in the box whose right edge is right, the
    // one before it a pitch further left, and so on for as many characters as the text has. Box edges are
    // rounded to 0.1 mm (halves to even). Each character is centred in its box.
    void CharsRightToLeft(double rightMm, double pitchMm, int top, int bottom, const QString &text);
    // The boxes CharsRightToLeft uses for count characters, the rightmost first.
    static QList<QRect> RightToLeftBoxes(double rightMm, double pitchMm, int top, int bottom, int count);

    // Lines with flat ends in page units of width (0: the finest line the device draws).
    void Line(int x1, int y1, int x2, int y2, int width = 10, const QColor &color = Qt::black,
              Qt::PenStyle style = Qt::SolidLine);
    void HLine(int y, int x1, int x2, int width = 10, const QColor &color = Qt::black,
               Qt::PenStyle style = Qt::SolidLine)
    {
        Line(x1, y, x2, y, width, color, style);
    }
    void VLine(int x, int y1, int y2, int width = 10, const QColor &color = Qt::black,
               Qt::PenStyle style = Qt::SolidLine)
    {
        Line(x, y1, x, y2, width, color, style);
    }
    // The outline of the box, its corners mitred.
    void Frame(const QRect &box, int width = 10, const QColor &color = Qt::black);
    // The box filled, without an outline (shading).
    void Band(const QRect &box, const QColor &fill);
    // An ellipse (a circle in a square box) filled, without an outline.
    void Ellipse(const QRect &box, const QColor &fill);
    // The picture stretched into the box.
    void Picture(const QRect &box, const QImage &image);
    // The picture of the file stretched into the box; false, and nothing drawn, when the file is missing
    // or no picture.
    bool PictureFile(const QRect &box, const QString &fileName);
    // The painter of the current page, for what the routines above do not cover; in page units, the
    // origin and copies not applied.
    QPainter &Painter();

private:
    QRect Placed(const QRect &box, int copy) const;
    void LogText(const QRect &box, const QString &text, const TTextFormat &format);
    void DrawOneText(QPainter &painter, const QRect &box, const QString &text,
                     const TTextFormat &format) const;

    TPreviewPages &m_pages;
    TDocumentLog *m_log = nullptr;
    int m_page = 0;
    QPoint m_origin;
    QList<int> m_copies{0};
    TDocumentFont m_font;
    QList<TFigureMisfit> m_misfits;
};

// Replays the pages into a PDF file of their paper size, named by the title; false when the file cannot
// be written.
bool SaveDocumentPdf(const TPreviewPages &pages, const QString &fileName, const QString &title);
// Prints pages from..to (1-based) on the printer at true size on A4 paper, turned as the pages are laid
// out, named by the title; the printer's own paper and orientation are put back afterwards. False when it
// could not be started.
bool PrintDocumentPages(const TPreviewPages &pages, QPrinter &printer, int from, int to,
                        const QString &title);
