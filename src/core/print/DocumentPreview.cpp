#include "print/DocumentPreview.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "print/DocumentCanvas.h"
#include "print/PrintPreview.h"
#include "print/PrinterSetup.h"
#include "services/Common.h"
#include "services/Options.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

TfrmDocumentPreview::TfrmDocumentPreview(const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDocumentPreview"));
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("pnlTools"));
    tools->setFixedHeight(40);
    auto *buttons = new QHBoxLayout(tools);
    buttons->setContentsMargins(6, 4, 6, 4);
    const auto add = [this, buttons](const char *name, const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    btnPrinterSetup = add("btnPrinterSetup", QStringLiteral("프린터설정"));
    btnPageSetup = add("btnPageSetup", QStringLiteral("페이지설정"));
    btnPriorPage = add("btnPriorPage", QStringLiteral("이전페이지"));
    btnNextPage = add("btnNextPage", QStringLiteral("다음페이지"));
    btnZoomIn = add("btnZoomIn", QStringLiteral("확대"));
    btnZoomOut = add("btnZoomOut", QStringLiteral("축소"));
    btnPrint = add("btnPrint", QStringLiteral("인쇄"));
    btnClose = add("btnClose", QStringLiteral("닫기"));
    buttons->addSpacing(12);
    lblPage = new QLabel(this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    buttons->addWidget(lblPage);
    buttons->addStretch();
    layout->addWidget(tools);

    PrintPreview = new TPrintPreview(this);
    PrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    PrintPreview->SetZoom(100);
    layout->addWidget(PrintPreview, 1);

    btnPrinterSetup->setEnabled(false);
    btnPageSetup->setEnabled(false);
    connect(btnPageSetup, &QPushButton::clicked, this, &TfrmDocumentPreview::btnPageSetupClick);
    connect(btnPriorPage, &QPushButton::clicked, this, &TfrmDocumentPreview::btnPriorPageClick);
    connect(btnNextPage, &QPushButton::clicked, this, &TfrmDocumentPreview::btnNextPageClick);
    connect(btnZoomIn, &QPushButton::clicked, this, &TfrmDocumentPreview::btnZoomInClick);
    connect(btnZoomOut, &QPushButton::clicked, this, &TfrmDocumentPreview::btnZoomOutClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmDocumentPreview::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    resize(900, 700);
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
    QString failure;
    try {
        if (m_draw)
            m_draw(pages, target);
    } catch (const EDatabaseError &e) {
        failure = e.Message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure.isEmpty())
        return true;
    TDialogs::MessageBox(failure, windowTitle(), TDialogs::Critical);
    return false;
}

void TfrmDocumentPreview::Rebuild()
{
    const TWaitCursor wait;
    const int page = PrintPreview->CurrentPage();
    PrintPreview->BeginDoc();
    // A failed drawing keeps the pages drawn up to it, so the window is not left in the middle of a page.
    Draw(PrintPreview->Document(), TDocumentTarget::Screen);
    PrintPreview->EndDoc();
    if (page > 1)
        PrintPreview->SetCurrentPage(page);
    UpdateButtons();
}

bool TfrmDocumentPreview::PrintRange(const TPrinterChoice &job)
{
    if (m_printing || PrintPreview->Building())
        return false;
    m_printing = true;
    TPrintOutcome outcome = TPrintOutcome::Failed;
    {
        TPreviewPages pages;
        pages.BeginDoc();
        const TDocumentTarget target =
            PrintsToPdfFile(job.PrinterName) ? TDocumentTarget::PdfFile : TDocumentTarget::Printer;
        const bool drawn = [this, &pages, target] {
            const TWaitCursor wait;
            return Draw(pages, target);
        }();
        pages.EndDoc();
        if (drawn) {
            outcome = PrintJob(job, PdfName(), [&pages, &job, this](QPrinter &printer) {
                const TWaitCursor wait;
                return PrintDocumentPages(pages, printer, job.FromPage, job.ToPage, PrintJobTitle());
            });
        }
    }
    m_printing = false;
    if (outcome == TPrintOutcome::Failed)
        TDialogs::MessageBox(QStringLiteral("인쇄를 시작할 수 없습니다."), windowTitle(), TDialogs::Warning);
    return outcome == TPrintOutcome::Printed;
}

bool TfrmDocumentPreview::PrintAll()
{
    return PrintRange(ReportPrinterChoice());
}

void TfrmDocumentPreview::btnPageSetupClick()
{
    if (m_pageSetup && m_pageSetup(this))
        Rebuild();
}

void TfrmDocumentPreview::btnPriorPageClick()
{
    if (PrintPreview->CurrentPage() > 1)
        PrintPreview->SetCurrentPage(PrintPreview->CurrentPage() - 1);
    ShowPageStatus();
}

void TfrmDocumentPreview::btnNextPageClick()
{
    if (PrintPreview->CurrentPage() < PrintPreview->TotalPages())
        PrintPreview->SetCurrentPage(PrintPreview->CurrentPage() + 1);
    ShowPageStatus();
}

void TfrmDocumentPreview::btnZoomInClick()
{
    if (PrintPreview->Zoom() < 200)
        PrintPreview->SetZoom(std::min(200, PrintPreview->Zoom() + 5));
}

void TfrmDocumentPreview::btnZoomOutClick()
{
    if (PrintPreview->Zoom() > 10)
        PrintPreview->SetZoom(std::max(10, PrintPreview->Zoom() - 5));
}

void TfrmDocumentPreview::btnPrintClick()
{
    if (m_printing || PrintPreview->Building())
        return;
    const std::optional<TPrinterChoice> job =
        AskPrintRange(QStringLiteral("인쇄"), PrintPreview->TotalPages(), ReportPrinterChoice(), PdfName());
    if (job)
        PrintRange(*job);
}

void TfrmDocumentPreview::ShowPageStatus()
{
    lblPage->setText(
        QStringLiteral("%1 / %2 페이지").arg(PrintPreview->CurrentPage()).arg(PrintPreview->TotalPages()));
}

void TfrmDocumentPreview::UpdateButtons()
{
    const bool pages = PrintPreview->TotalPages() > 0;
    for (QPushButton *button : {btnPriorPage, btnNextPage, btnZoomIn, btnZoomOut, btnPrint})
        button->setEnabled(pages);
    ShowPageStatus();
}
