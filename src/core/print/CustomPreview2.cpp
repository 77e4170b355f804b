/*
 * Shows preview pages that are drawn by a procedure the opener supplies through SetDrawProc, after
 * setting the title. The first show defers Rebuild to the event loop. Rebuild clears the pages,
 * takes the report printer's paper and calls the procedure between BeginDoc and EndDoc, with
 * Progress as its callback. The preview's begin and end of document signals disable and re-enable
 * the buttons around a wait cursor, and its print signals do the same for printing. The printer
 * and page setups rebuild the pages when they return true, and printing asks for a page range
 * before handing the pages to PrintJobTold.
 */
#include "print/CustomPreview2.h"

#include "base/Dialogs.h"
#include "print/PrintPreview.h"
#include "print/PrinterSetup.h"
#include "services/Common.h"
#include "services/Options.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

TfrmCustomPreview2::TfrmCustomPreview2(QWidget *parent)
    : TfrmPreviewFrame(QStringLiteral("frmCustomPreview2"), parent)
{
    PrintPreview->setFont(MakeFont(QStringLiteral("굴림체"), 9));

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusText = new QLabel(StatusBar);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusText->setAlignment(Qt::AlignCenter);
    StatusText->setMinimumWidth(200);
    ProgressBar = new QProgressBar(StatusBar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    StatusBar->addWidget(StatusText);
    StatusBar->addWidget(ProgressBar, 1); // the rest of the bar's width
    Column()->addWidget(StatusBar);
    // One label serves both the drawing progress during a rebuild and the page status afterwards,
    // because the end of document handler calls ShowPageStatus.
    SetPageStatusLabel(StatusText);

    connect(btnPrinterSetup, &QPushButton::clicked, this, &TfrmCustomPreview2::btnPrinterSetupClick);
    connect(btnPageSetup, &QPushButton::clicked, this, &TfrmCustomPreview2::btnPageSetupClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmCustomPreview2::btnPrintClick);
    connect(PrintPreview, &TPrintPreview::BeginDocument, this, &TfrmCustomPreview2::PrintPreviewBeginDoc);
    connect(PrintPreview, &TPrintPreview::EndDocument, this, &TfrmCustomPreview2::PrintPreviewEndDoc);
    connect(PrintPreview, &TPrintPreview::Changed, this, &TfrmCustomPreview2::PrintPreviewChange);
    connect(PrintPreview, &TPrintPreview::BeforePrint, this, &TfrmCustomPreview2::PrintPreviewBeforePrint);
    connect(PrintPreview, &TPrintPreview::PrintProgress, this,
            &TfrmCustomPreview2::PrintPreviewPrintProgress);
    connect(PrintPreview, &TPrintPreview::AfterPrint, this, &TfrmCustomPreview2::PrintPreviewAfterPrint);
}

void TfrmCustomPreview2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show builds; later shows keep the pages already drawn.
    if (m_built)
        return;
    m_built = true;
    // Built at the first idle moment, when the window is on screen and can show the progress.
    QTimer::singleShot(0, this, [this] {
        Rebuild();
        // Lets the paints queued by the end of document handlers happen before the deferred call
        // returns.
        QCoreApplication::processEvents();
    });
}

void TfrmCustomPreview2::Rebuild()
{
    PrintPreview->Clear();
    // Each rebuild takes the report printer's current paper, so a change made in the printer setup
    // reaches the page size.
    PrintPreview->TakePrinterPaper(*MakePrinter(ReportPrinterChoice()));
    PrintPreview->BeginDoc();
    PrintPreview->SetPrintJobTitle(m_title);
    // If the draw procedure throws, EndDoc is still called so the document is closed before the
    // exception goes on to the caller.
    try {
        // Without a draw procedure the document is begun and ended empty, so it has no pages and
        // the page and print buttons stay disabled.
        if (m_draw)
            m_draw(*PrintPreview, [this](const QString &text, int percent) { Progress(text, percent); });
    } catch (...) {
        PrintPreview->EndDoc();
        throw;
    }
    PrintPreview->EndDoc();
}

void TfrmCustomPreview2::Progress(const QString &text, int percent)
{
    StatusText->setText(text);
    ProgressBar->setValue(percent);
    // repaint paints at once rather than queueing; the drawing runs inside an event handler, so a
    // queued update would not show until it finished.
    StatusBar->repaint();
}

void TfrmCustomPreview2::PrintPreviewBeginDoc()
{
    setWindowTitle(m_title + QStringLiteral(" - 미리보기 작성 중..."));
    // Each begin pushes one override cursor and PrintPreviewEndDoc pops it, so the two must stay
    // paired or the wait cursor remains.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The setups and print stay disabled for the whole draw, so none of them can start a nested
    // rebuild or a print part way through it.
    for (QPushButton *button :
         {btnPrinterSetup, btnPageSetup, btnPriorPage, btnNextPage, btnZoomIn, btnZoomOut, btnPrint})
        button->setEnabled(false);
}

void TfrmCustomPreview2::PrintPreviewEndDoc()
{
    setWindowTitle(m_title + QStringLiteral(" - 미리보기"));
    ShowPageStatus();
    QApplication::restoreOverrideCursor();
    // Page buttons come back only when there are pages; the print button follows the same rule
    // through UpdatePrintButton.
    EnablePageButtons(PrintPreview->TotalPages() > 0);
    btnPrinterSetup->setEnabled(true);
    btnPageSetup->setEnabled(true);
    UpdatePrintButton();
}

void TfrmCustomPreview2::PrintPreviewChange()
{
    // Changes during a build or a print are ignored, because their end handlers set the print
    // button themselves.
    if (!PrintPreview->Building() && !PrintPreview->Printing())
        UpdatePrintButton();
}

void TfrmCustomPreview2::PrintPreviewBeforePrint()
{
    // Paired with the restore in PrintPreviewAfterPrint.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setWindowTitle(m_title + QStringLiteral(" - 인쇄중..."));
    btnPrint->setEnabled(false);
}

void TfrmCustomPreview2::PrintPreviewPrintProgress(int page, int count, int percent)
{
    // This caption uses the application's display name rather than m_title; the title comes back
    // in PrintPreviewAfterPrint.
    setWindowTitle(QStringLiteral("%1 - Printing page %2 of %3 (%%4 done)...")
                       .arg(QApplication::applicationDisplayName())
                       .arg(page)
                       .arg(count)
                       .arg(percent));
    repaint();
}

void TfrmCustomPreview2::PrintPreviewAfterPrint()
{
    QApplication::restoreOverrideCursor();
    setWindowTitle(m_title + QStringLiteral(" - 미리보기"));
    UpdatePrintButton();
}

void TfrmCustomPreview2::UpdatePrintButton()
{
    btnPrint->setEnabled(PrintPreview->TotalPages() > 0);
}

void TfrmCustomPreview2::btnPrinterSetupClick()
{
    // Redraws only when the setup returns true.
    if (PrinterSetup())
        Rebuild();
}

void TfrmCustomPreview2::btnPageSetupClick()
{
    if (PageSetup())
        Rebuild();
}

void TfrmCustomPreview2::btnPrintClick()
{
    // Refused while the pages are being built or printed.
    if (PrintPreview->Building() || PrintPreview->Printing())
        return;
    // The range dialog gets the page total, the report printer to print to and the PDF name; when
    // it is cancelled it returns no value and nothing prints.
    const std::optional<TPrinterChoice> job =
        AskPrintRange(QStringLiteral("인쇄"), PrintPreview->TotalPages(), ReportPrinterToPrint(), PdfName());
    if (!job)
        return;
    // The callback prints the chosen page range from the preview onto whatever printer
    // PrintJobTold supplies.
    PrintJobTold(*job, PdfName(), [this, &job](QPrinter &printer) {
        return PrintPreview->Print(printer, job->FromPage, job->ToPage);
    });
}
