/*
 * Implements the document preview window, which runs the document's draw procedure either into the
 * preview's own pages for the screen or into fresh pages for a printer or PDF file. Draw turns any
 * exception from the procedure into a message box and reports success. Rebuild and PrintRange both
 * call Draw between BeginDoc and EndDoc. The m_printing flag and the preview's building state stop
 * a print from starting while another print runs or the preview is still building.
 */
#include "print/DocumentPreview.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "print/DocumentCanvas.h"
#include "print/PrintPreview.h"
#include "print/PrinterSetup.h"
#include "services/Common.h"
#include "services/Options.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>

TfrmDocumentPreview::TfrmDocumentPreview(const QString &caption, QWidget *parent)
    : TfrmPreviewFrame(QStringLiteral("frmDocumentPreview"), parent)
{
    setWindowTitle(caption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    AddToToolRow(lblPage, 12);
    SetPageStatusLabel(lblPage);
    PrintPreview->SetZoom(100);

    btnPrinterSetup->setEnabled(false);
    btnPageSetup->setEnabled(false);
    connect(btnPageSetup, &QPushButton::clicked, this, &TfrmDocumentPreview::btnPageSetupClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmDocumentPreview::btnPrintClick);
    UpdateButtons();
}

void TfrmDocumentPreview::SetPrintJobTitle(const QString &title)
{
    PrintPreview->SetPrintJobTitle(title);
}

QString TfrmDocumentPreview::PrintJobTitle() const
{
    return PrintPreview->PrintJobTitle();
}

QString TfrmDocumentPreview::PdfName() const
{
    return m_pdfName.isEmpty() ? PrintJobTitle() : m_pdfName;
}

void TfrmDocumentPreview::SetPageSetup(std::function<bool(QWidget *owner)> pageSetup)
{
    m_pageSetup = std::move(pageSetup);
    btnPageSetup->setEnabled(bool(m_pageSetup));
}

bool TfrmDocumentPreview::Draw(TPreviewPages &pages, TDocumentTarget target)
{
    // An empty failure text means the procedure returned normally, so the message box appears only
    // when a catch filled it in.
    QString failure;
    TDialogs::Icon icon = TDialogs::Critical;
    try {
        if (m_draw)
            m_draw(pages, target);
    } catch (const EDatabaseError &e) {
        failure = e.Message();
    } catch (const EFigureDoesNotFit &e) {
        // A misfit refusal is shown as a warning rather than an error, because the data itself is
        // sound and only a figure's box is too small.
        failure = e.Message();
        icon = TDialogs::Warning;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure.isEmpty())
        return true;
    TDialogs::MessageBox(failure, windowTitle(), icon);
    return false;
}

bool TfrmDocumentPreview::Rebuild()
{
    const TWaitCursor wait;
    // The current page is read before the pages are begun anew and restored afterwards, so a
    // redraw keeps the reader where they were; page 1 needs no restoring.
    const int page = PrintPreview->CurrentPage();
    PrintPreview->BeginDoc();
    // A failed drawing keeps the pages drawn up to it, so the window is not left in the middle of a page.
    const bool drawn = Draw(PrintPreview->Document(), TDocumentTarget::Screen);
    PrintPreview->EndDoc();
    if (page > 1)
        PrintPreview->SetCurrentPage(page);
    UpdateButtons();
    return drawn;
}

bool TfrmDocumentPreview::PrintRange(const TPrinterChoice &job)
{
    if (m_printing || PrintPreview->Building())
        return false;
    m_printing = true;
    TPrintOutcome outcome = TPrintOutcome::Failed;
    {
        // The printer gets pages of its own, drawn for its target, so the screen's pages stay as
        // they are; these live only until the job has been sent.
        TPreviewPages pages;
        pages.BeginDoc();
        const TDocumentTarget target =
            PrintsToPdfFile(job.PrinterName) ? TDocumentTarget::PdfFile : TDocumentTarget::Printer;
        const bool drawn = [this, &pages, target] {
            const TWaitCursor wait;
            return Draw(pages, target);
        }();
        pages.EndDoc();
        // A drawing that failed has told why; nothing of it is printed.
        if (!drawn)
            outcome = TPrintOutcome::Cancelled;
        if (drawn) {
            outcome = PrintJob(job, PdfName(), [&pages, &job, this](QPrinter &printer) {
                const TWaitCursor wait;
                return PrintDocumentPages(pages, printer, job.FromPage, job.ToPage, PrintJobTitle());
            });
        }
    }
    // Only a Failed outcome is reported here: a refused drawing has already shown its message, and
    // a cancelled job needs none.
    m_printing = false;
    if (outcome == TPrintOutcome::Failed)
        TDialogs::MessageBox(QStringLiteral("인쇄를 시작할 수 없습니다."), windowTitle(), TDialogs::Warning);
    return outcome == TPrintOutcome::Printed;
}

bool TfrmDocumentPreview::PrintAll()
{
    return PrintRange(ReportPrinterToPrint());
}

void TfrmDocumentPreview::btnPageSetupClick()
{
    if (m_pageSetup && m_pageSetup(this))
        Rebuild();
}

void TfrmDocumentPreview::btnPrintClick()
{
    if (m_printing || PrintPreview->Building())
        return;
    const std::optional<TPrinterChoice> job =
        AskPrintRange(QStringLiteral("인쇄"), PrintPreview->TotalPages(), ReportPrinterToPrint(), PdfName());
    if (job)
        PrintRange(*job);
}

void TfrmDocumentPreview::UpdateButtons()
{
    // Paging and printing are enabled only when at least one page was drawn.
    const bool pages = PrintPreview->TotalPages() > 0;
    EnablePageButtons(pages);
    btnPrint->setEnabled(pages);
    ShowPageStatus();
}
