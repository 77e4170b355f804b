#pragma once

#include "print/DocumentCanvas.h"
#include "print/PreviewFrame.h"
#include "services/Options.h"

#include <functional>

class QLabel;
class TPreviewPages;

// Draws a document's pages into begun pages for the target.
using TDocumentDrawProc = std::function<void(TPreviewPages &pages, TDocumentTarget target)>;

// The preview window of the printed business documents (quote sheet, tax invoices, transaction
// statement) and summaries (daily, overall): the pages at a zoom of 10 to 200 %, paging, and printing a page
// range drawn afresh for the printer. It adds to the preview frame the page number beside the buttons, the
// document's own settings behind "페이지설정" and printing the document drawn anew; "프린터설정" is shown
// disabled.
class TfrmDocumentPreview : public TfrmPreviewFrame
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

    // Draws the pages for the screen (again); a failure is shown, leaves what was drawn and answers false.
    bool Rebuild();
    // Draws the document for the job's printer into pages of its own and prints the job's pages; false (the
    // user told why) when the drawing failed or was refused, and then nothing is printed, or when the
    // printer could not be started.
    bool PrintRange(const TPrinterChoice &job);
    // Every page on the report printer, without the print dialog.
    bool PrintAll();

    QLabel *lblPage = nullptr;

public slots:
    void btnPageSetupClick();
    // The print dialog with pages 1 to the page count, all preset; a selection prints nothing.
    void btnPrintClick();

private:
    void UpdateButtons();
    bool Draw(TPreviewPages &pages, TDocumentTarget target);

    TDocumentDrawProc m_draw;
    QString m_pdfName;
    std::function<bool(QWidget *)> m_pageSetup;
    bool m_printing = false;
};
