#pragma once

#include "print/PreviewFrame.h"

#include <functional>

class QLabel;
class QProgressBar;
class QStatusBar;
class TPrintPreview;

// Progress of a drawing: a status text and a percentage.
using TProgressProc = std::function<void(const QString &text, int percent)>;
// Draws the pages into the container, between its begin and end of document.
using TDrawProc = std::function<void(TPrintPreview &page, const TProgressProc &progress)>;

// The page preview of grid printouts. It knows nothing of what it shows: the opener hands it a drawing
// procedure, which it calls whenever the pages have to be (re)built. It adds to the preview frame the
// status line with the progress bar, the printer and page setups and printing the pages it shows.
class TfrmCustomPreview2 : public TfrmPreviewFrame
{
    Q_OBJECT
public:
    explicit TfrmCustomPreview2(QWidget *parent = nullptr);

    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    // The name its PDF file is offered under (a report's title and period): the title when not set.
    QString PdfName() const { return m_pdfName.isEmpty() ? m_title : m_pdfName; }
    void SetPdfName(const QString &name) { m_pdfName = name; }
    void SetDrawProc(TDrawProc draw) { m_draw = std::move(draw); }

    // Discards the pages, selects the report printer, takes its paper and draws again.
    void Rebuild();
    // Puts the text into the status line and the percentage into the progress bar at once.
    void Progress(const QString &text, int percent);

    QStatusBar *StatusBar = nullptr;
    QLabel *StatusText = nullptr; // status panel 0
    QProgressBar *ProgressBar = nullptr;

public slots:
    void btnPrinterSetupClick();
    void btnPageSetupClick();
    void btnPrintClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void PrintPreviewBeginDoc();
    void PrintPreviewEndDoc();
    void PrintPreviewChange();
    void PrintPreviewBeforePrint();
    void PrintPreviewPrintProgress(int page, int count, int percent);
    void PrintPreviewAfterPrint();
    void UpdatePrintButton();

    QString m_title;
    QString m_pdfName;
    TDrawProc m_draw;
    bool m_built = false;
};
