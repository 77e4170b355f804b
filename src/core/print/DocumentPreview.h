#pragma once

#include "print/DocumentCanvas.h"
#include "services/Options.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class TPreviewPages;
class TPrintPreview;

// Draws a document's pages into begun pages for the target.
using TDocumentDrawProc = std::function<void(TPreviewPages &pages, TDocumentTarget target)>;

// The preview window of the printed business documents (quote sheet, tax invoices, transaction
// statement) and summaries (daily, overall): the pages at a zoom of 10 to 200 %, paging, and printing a page
// range drawn afresh for the printer. "프린터설정" is shown disabled; "페이지설정" works when the document
// has settings of its own.
class TfrmDocumentPreview : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDocumentPreview(const QString &caption, QWidget *parent = nullptr);

    void SetDrawProc(TDocumentDrawProc draw) { m_draw = std::move(draw); }
    // The print job's name ("견적서 202403" + "0001").
    void SetPrintJobTitle(const QString &title);
    QString PrintJobTitle() const;
    // The name its PDF file is offered under ("거래명세표 2026-12-000042"): the print job's name when
    // not set.
    void SetPdfName(const QString &name) { m_pdfName = name; }
    QString PdfName() const;
    // The document's own settings dialog behind "페이지설정"; when it answers true the pages are drawn again.
    void SetPageSetup(std::function<bool(QWidget *owner)> pageSetup);

    // Draws the pages for the screen (again); a failure is shown and leaves what was drawn.
    void Rebuild();
    // Draws the document for the job's printer into pages of its own and prints the job's pages; false (the
    // user told) when the printer could not be started.
    bool PrintRange(const TPrinterChoice &job);
    // Every page on the report printer, without the print dialog.
    bool PrintAll();

    TPrintPreview *PrintPreview = nullptr;
    QPushButton *btnPrinterSetup = nullptr;
    QPushButton *btnPageSetup = nullptr;
    QPushButton *btnPriorPage = nullptr;
    QPushButton *btnNextPage = nullptr;
    QPushButton *btnZoomIn = nullptr;
    QPushButton *btnZoomOut = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnClose = nullptr;
    QLabel *lblPage = nullptr;

public slots:
    void btnPageSetupClick();
    void btnPriorPageClick();
    void btnNextPageClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    // The print dialog with pages 1 to the page count, all preset; a selection prints nothing.
    void btnPrintClick();

private:
    void ShowPageStatus();
    void UpdateButtons();
    bool Draw(TPreviewPages &pages, TDocumentTarget target);

    TDocumentDrawProc m_draw;
    QString m_pdfName;
    std::function<bool(QWidget *)> m_pageSetup;
    bool m_printing = false;
};
