#pragma once

#include <QAbstractScrollArea>
#include <QPainter>
#include <QPicture>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;

// Printed pages are drawn in hundredths of a millimetre (2540 per inch).
inline constexpr int PageUnitsPerInch = 2540;
// A font height in points as page units: round(points * 2540 / 72), halves to even.
int PageFontHeight(double points);
// A QFont of the mapped family with that height.
QFont PageFont(const QString &name, double points, bool bold = false);
// The font, smaller where the text would not fit the room otherwise (down to half its size): a figure of
// years of books is shown whole rather than cut or run into its neighbour, on the screen and on paper.
// The room and the font's size are in the same units (pixels of a widget, page units of a page).
QFont FittedFont(QFont font, const QString &text, int room);

// Text on a page, placed as QPainter::drawText places it, with every blank left as room between the words
// rather than drawn. A PDF gives each glyph of its font the text of the lowest character the face maps to
// it, and the Nanum faces (and Qt, for a face without a tab) map control characters to the blank's glyph:
// a drawn blank reads back from the PDF as U+0001 and joins the words. Readers put the blank back from the
// room, as they do for any typeset PDF.
void DrawTextLine(QPainter &painter, const QPointF &baseline, const QString &text);
// One line in a box, aligned and clipped as drawText(box, flags, text) does.
void DrawTextLine(QPainter &painter, const QRectF &box, int flags, const QString &text);

// The pages of one printout, each recorded as a picture in page units so that the preview, the printer
// and a PDF replay the same drawing at their own resolution.
class TPreviewPages
{
public:
    TPreviewPages();
    ~TPreviewPages();
    TPreviewPages(const TPreviewPages &) = delete;
    TPreviewPages &operator=(const TPreviewPages &) = delete;

    // Paper size in page units.
    QSize PaperSize() const { return m_paper; }
    void SetPaperSize(const QSize &size) { m_paper = size; }
    // The paper of the printer, turned as the printer's orientation says.
    void TakePrinterPaper(const QPrinter &printer);

    // Discards the pages and begins a document; its page 1 starts when it is first drawn on.
    void BeginDoc();
    // Where the current page is drawn; valid between BeginDoc and EndDoc. A new page starts with the
    // painter's defaults.
    QPainter &Canvas();
    void NewPage();
    void EndDoc();
    void Clear();
    bool Building() const { return m_building; }

    // Pages begun so far, the one being drawn included.
    int PageCount() const { return int(m_pages.size()); }
    // Pages that can be shown or printed.
    int FinishedPages() const { return Building() ? PageCount() - 1 : PageCount(); }
    // Page 1 .. PageCount; a finished page only.
    const QPicture &Page(int number) const;

    // Draws the page into the rectangle (device coordinates of the painter), white paper first.
    void RenderPage(QPainter &painter, int number, const QRectF &target) const;
    // Prints pages from..to (1-based, clamped) at true size; progress gets the page being printed and
    // the number of pages to print. False when the printer could not be started.
    bool Print(QPrinter &printer, int from, int to,
               const std::function<void(int page, int count)> &progress = {}) const;

private:
    void StartPage();

    std::vector<std::unique_ptr<QPicture>> m_pages;
    QPainter m_painter;
    QSize m_paper{21000, 29700};
    bool m_building = false;
};

// Shows one page of a TPreviewPages at a zoom, with scroll bars; the wheel scrolls one line.
class TPageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum TZoomState { zsFree, zsPageWidth, zsWholePage };

    explicit TPageView(QWidget *parent = nullptr);

    void SetPages(const TPreviewPages *pages);
    const TPreviewPages *Pages() const { return m_pages; }

    int CurrentPage() const { return m_currentPage; }
    void SetCurrentPage(int page);
    // Finished pages.
    int TotalPages() const { return m_pages ? m_pages->FinishedPages() : 0; }

    // Percent of true size; a fitting state recomputes it whenever the view or the paper changes.
    int Zoom() const { return m_zoom; }
    void SetZoom(int percent);
    TZoomState ZoomState() const { return m_zoomState; }
    void SetZoomState(TZoomState state);

    // Call after the pages changed (a page added, the paper changed).
    void PagesChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    double PixelsPerUnit() const;
    QSize PagePixels() const;
    void UpdateZoomFromState();
    void UpdateScrollBars();

    const TPreviewPages *m_pages = nullptr;
    int m_currentPage = 0;
    int m_zoom = 100;
    TZoomState m_zoomState = zsWholePage;
};

// The page container of the grid preview: owns its pages, tells when a document begins and ends and
// when it is printed.
class TPrintPreview : public TPageView
{
    Q_OBJECT
public:
    explicit TPrintPreview(QWidget *parent = nullptr);

    TPreviewPages &Document() { return m_document; }
    QSize PaperSize() const { return m_document.PaperSize(); }
    // Pages begun so far: while drawing, the number of the page being drawn.
    int PageCount() const { return m_document.PageCount(); }
    void TakePrinterPaper(const QPrinter &printer);

    void BeginDoc();
    QPainter &Canvas() { return m_document.Canvas(); }
    void NewPage();
    void EndDoc();
    void Clear();
    bool Building() const { return m_document.Building(); }
    bool Printing() const { return m_printing; }

    QString PrintJobTitle() const { return m_printJobTitle; }
    void SetPrintJobTitle(const QString &title) { m_printJobTitle = title; }

    // Prints pages from..to on the printer, named by the print job title.
    bool Print(QPrinter &printer, int from, int to);

signals:
    void BeginDocument();
    void EndDocument();
    void Changed();
    void BeforePrint();
    void PrintProgress(int page, int count, int percent);
    void AfterPrint();

private:
    TPreviewPages m_document;
    QString m_printJobTitle;
    bool m_printing = false;
};
