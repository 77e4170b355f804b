#pragma once

#include <functional>

#include "print/CustomPreview2.h"
#include "print/GridColumns.h"

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QPainter;
class QTableView;
class TPrintPreview;

// A column of a string grid printout.
struct TGridColumnFormat
{
    QString Caption;             // kept; the printed titles come from row 0 of the string grid
    double Width = 0.0;          // share of the net printable width; the shares of one report add up to 1
    unsigned char Alignment = 0; // 0 left, 1 right, 2 centred
    unsigned char Kind = 1;      // 1 text, 7 number; the cells print as the grid holds them
    QString DisplayFormat;
    QString Text2;
    bool Visible = true;
};

void MakeGridColumnFormat(TGridColumnFormat &format, const QString &caption, unsigned char alignment,
                          bool visible, const QString &text2, const QString &displayFormat,
                          unsigned char kind, double width);

// Prints a grid as a paged table into the page preview: a title block on the first page (logo mark,
// title, approval box, header lines, company name, date, page number), then on every page the column
// titles and as many rows as fit, dotted lines every fifth row and around subtotal rows. Units are
// hundredths of a millimetre; the font, margins and orientation come from the report print settings.
class TSimpleReport
{
public:
    TSimpleReport();
    virtual ~TSimpleReport();
    TSimpleReport(const TSimpleReport &) = delete;
    TSimpleReport &operator=(const TSimpleReport &) = delete;

    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    QTableView *Grid() const { return m_grid; }
    void SetGrid(QTableView *grid) { m_grid = grid; }
    // The field whose text marks subtotal rows ("(월계", "(누계", ...); empty for none.
    QString MarkerFieldName() const { return m_markerFieldName; }
    void SetMarkerFieldName(const QString &name) { m_markerFieldName = name; }
    QStringList &HeaderLines() { return m_headerLines; }
    // The name its PDF file is offered under; empty: the title and the period of the header lines.
    void SetPdfName(const QString &name) { m_pdfName = name; }
    void SetPrintFlag(bool print) { m_print = print; }
    bool PrintFlag() const { return m_print; }

    // Draws every page; called by the preview between its begin and end of document.
    virtual void Draw(TPrintPreview &page, const TProgressProc &progress);
    // "인쇄할 데이터가 없습니다." for an empty grid; otherwise the modal page preview.
    virtual void ShowPreview();

protected:
    void ReadMargins(const TPrintPreview &page);
    QFont ReportFont(int extraPoints = 0, bool bold = false) const;
    void DrawHeaderLines(QPainter &canvas, int lineStep) const;
    void DrawPageNumberAbove(QPainter &canvas, int pageNumber) const;
    // The rule over the column titles and the titles themselves; the widths are per printed column.
    void DrawTitleBlock(QPainter &canvas, const QStringList &titles, const QList<int> &widths,
                        const QList<Qt::Alignment> &alignments);
    // Draws one row of cells at the current y; stops once x has passed the right margin.
    void DrawCells(QPainter &canvas, const QStringList &texts, const QList<int> &widths,
                   const QList<Qt::Alignment> &alignments) const;
    void DrawDottedLine(QPainter &canvas, int y) const;
    // Widens a printed column to its longest figure or subtotal label at the report font, so that the
    // program's own texts are never cut.
    void WidenToFilledTexts(const QList<TGridColumn> &columns, int markerSection, QList<int> &widths) const;
    // Shrinks the printed widths, and with them the table's font, towards the width between the margins
    // when the columns would run past the right one, but not below a readable type (MinTablePoints).
    // Columns that still do not fit turn a portrait page whose orientation the user left free, and then
    // go on further pages (FitBands).
    void FitColumns(TPrintPreview &page, QList<int> &widths);
    // Splits the printed columns into bands of one page width each; every band holds the row-title
    // columns (indexes into the printed columns) and the next of the others that fit beside them.
    void FitBands(const QList<int> &widths, QList<int> rowTitles);
    // The table's font size in points: the report font's, shrunk with the widths.
    double TablePoints() const;
    // Whether a fresh page (title block only) has room for a row; says so when it has not.
    bool FreshPageHoldsRow(const TPrintPreview &page) const;
    bool RowFits(const TPrintPreview &page) const;
    void StartNewPage(TPrintPreview &page);
    void ShowModalPreview();

    // The columns of one page width: indexes into the printed columns.
    using TBand = QList<int>;

    // The printed columns and the way one report reads its rows.
    struct TRowSource
    {
        QStringList titles;
        QList<int> widths;
        QList<Qt::Alignment> alignments;
        std::function<QStringList(int row)> texts;
        // The progress percentage shown at the dotted line under a row.
        std::function<int(int row)> percent;
        // Runs after a row is drawn (subtotal markers); may be empty.
        std::function<void(QPainter &canvas, int row)> afterRow;
    };
    // Draws the rows first..rows-1 page by page: the title block on every page, a dotted line every
    // fifth row, a page number above the title from the second page on. With several bands, the rows of
    // a page are drawn once per band, each band on a page of its own, one after the other.
    void DrawRowPages(TPrintPreview &page, int first, int rows, const TRowSource &source,
                      const TProgressProc &progress);
    // Draws rows from first on (up to end, or as many as fit when end is -1) with the band's columns;
    // returns the row after the last drawn.
    int DrawBandPage(TPrintPreview &page, const TBand &band, int first, int end, int rows,
                     const TRowSource &source, const TProgressProc &progress);

    int m_leftMargin = 0;
    int m_topMargin = 0;
    int m_rightMargin = 0;
    int m_bottomMargin = 0;
    int m_rightEdge = 0; // paper width - right margin
    int m_currentY = 0;
    int m_lineHeight = 0;
    int m_rowCounter = 0;
    double m_tableScale = 1.0;
    QList<TBand> m_bands;
    QString m_marker;

private:
    void DrawFirstPageHead(TPrintPreview &page);

    QString m_title;
    QTableView *m_grid = nullptr;
    QString m_markerFieldName;
    QStringList m_headerLines;
    QString m_pdfName;
    bool m_print = false;
};

// The same table from a string grid (row 0 = titles) with column formats given by the caller, under a
// plain centred title and a "작성일자: " line.
class TSimpleReport2 : public TSimpleReport
{
public:
    // The string grid: any model whose row 0 holds the titles.
    void SetStringGrid(const QAbstractItemModel *grid) { m_stringGrid = grid; }
    const QAbstractItemModel *StringGrid() const { return m_stringGrid; }
    void SetColumnFormats(const QList<TGridColumnFormat> &formats) { m_columnFormats = formats; }
    const QList<TGridColumnFormat> &ColumnFormats() const { return m_columnFormats; }

    void Draw(TPrintPreview &page, const TProgressProc &progress) override;
    void ShowPreview() override;

private:
    const QAbstractItemModel *m_stringGrid = nullptr;
    QList<TGridColumnFormat> m_columnFormats;
};

// Prints the grid through TSimpleReport when it has rows; does nothing otherwise. The PDF file is offered
// under pdfName, or the title and the period of the header lines when it is empty.
void PrintGrid(const QString &title, QTableView *grid, const QString &markerFieldName, bool print,
               const QStringList &headerLines, const QString &pdfName = QString());

// True when the text starts with one of the subtotal markers ("(일계", "(월계", ...).
bool IsSubtotalMarker(const QString &text);

// The smallest type a printed table shrinks to, in points.
inline constexpr double MinTablePoints = 7.0;

// How many leading columns title the rows: the code and the name where the grid begins with them,
// otherwise its first column.
int RowTitleColumns(const QList<TGridColumn> &columns);
// The columns (indexes into columns) repeated on every page of a table wider than the page, so that every
// figure has its row's words beside it: the leading ones (after a leading date, also the first text column,
// with the name after it where that is a code, and the first column named "...명" after that, with its code),
// the column that holds the subtotal rows' labels
// (the marker column; -1 for none), and for each row that has no text in those the first column in which it
// has one that is not a figure (with the name after it where that is a code). text gives a row's text in a
// column, trimmed.
QList<int> RowTitleColumnsOfRows(const QList<TGridColumn> &columns, int markerColumn,
                                 const std::function<QString(int row, int column)> &text, int rows);
