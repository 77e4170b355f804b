#include "print/CustomPreview2.h"

#include "base/Dialogs.h"
#include "print/PrintPreview.h"
#include "print/PrinterSetup.h"
#include "services/Common.h"
#include "services/Options.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

TfrmCustomPreview2::TfrmCustomPreview2(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCustomPreview2"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    btnPrinterSetup =
        AddButton("btnPrinterSetup", QStringLiteral("프린터설정"), &TfrmCustomPreview2::btnPrinterSetupClick);
    btnPageSetup =
        AddButton("btnPageSetup", QStringLiteral("페이지설정"), &TfrmCustomPreview2::btnPageSetupClick);
    btnPriorPage =
        AddButton("btnPriorPage", QStringLiteral("이전페이지"), &TfrmCustomPreview2::btnPriorPageClick);
    btnNextPage =
        AddButton("btnNextPage", QStringLiteral("다음페이지"), &TfrmCustomPreview2::btnNextPageClick);
    btnZoomIn = AddButton("btnZoomIn", QStringLiteral("확대"), &TfrmCustomPreview2::btnZoomInClick);
    btnZoomOut = AddButton("btnZoomOut", QStringLiteral("축소"), &TfrmCustomPreview2::btnZoomOutClick);
    btnPrint = AddButton("btnPrint", QStringLiteral("인쇄"), &TfrmCustomPreview2::btnPrintClick);
    btnClose = new QPushButton(QStringLiteral("닫기"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    for (QPushButton *button : {btnPrinterSetup, btnPageSetup, btnPriorPage, btnNextPage, btnZoomIn,
                                btnZoomOut, btnPrint, btnClose}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();

    PrintPreview = new TPrintPreview(this);
    PrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    PrintPreview->setFont(MakeFont(QStringLiteral("굴림체"), 9));
    layout->addWidget(PrintPreview, 1);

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
    layout->addWidget(StatusBar);

    connect(PrintPreview, &TPrintPreview::BeginDocument, this, &TfrmCustomPreview2::PrintPreviewBeginDoc);
    connect(PrintPreview, &TPrintPreview::EndDocument, this, &TfrmCustomPreview2::PrintPreviewEndDoc);
    connect(PrintPreview, &TPrintPreview::Changed, this, &TfrmCustomPreview2::PrintPreviewChange);
    connect(PrintPreview, &TPrintPreview::BeforePrint, this, &TfrmCustomPreview2::PrintPreviewBeforePrint);
    connect(PrintPreview, &TPrintPreview::PrintProgress, this,
            &TfrmCustomPreview2::PrintPreviewPrintProgress);
    connect(PrintPreview, &TPrintPreview::AfterPrint, this, &TfrmCustomPreview2::PrintPreviewAfterPrint);
    resize(900, 700);
}

QPushButton *TfrmCustomPreview2::AddButton(const char *name, const QString &caption,
                                           void (TfrmCustomPreview2::*slot)())
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    connect(button, &QPushButton::clicked, this, slot);
    return button;
}

void TfrmCustomPreview2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_built)
        return;
    m_built = true;
    // Built at the first idle moment, when the window is on screen and can show the progress.
    QTimer::singleShot(0, this, [this] {
        Rebuild();
        QCoreApplication::processEvents();
    });
}

void TfrmCustomPreview2::Rebuild()
{
    PrintPreview->Clear();
    PrintPreview->TakePrinterPaper(*MakePrinter(ReportPrinterChoice()));
    PrintPreview->BeginDoc();
    PrintPreview->SetPrintJobTitle(m_title);
    try {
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
    StatusBar->repaint();
}

void TfrmCustomPreview2::PrintPreviewBeginDoc()
{
    setWindowTitle(m_title + QStringLiteral(" - 미리보기 작성 중..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QPushButton *button :
         {btnPrinterSetup, btnPageSetup, btnPriorPage, btnNextPage, btnZoomIn, btnZoomOut, btnPrint})
        button->setEnabled(false);
}

void TfrmCustomPreview2::PrintPreviewEndDoc()
{
    setWindowTitle(m_title + QStringLiteral(" - 미리보기"));
    ShowPageStatus();
    QApplication::restoreOverrideCursor();
    const bool pages = PrintPreview->TotalPages() > 0;
    for (QPushButton *button : {btnPriorPage, btnNextPage, btnZoomIn, btnZoomOut})
        button->setEnabled(pages);
    btnPrinterSetup->setEnabled(true);
    btnPageSetup->setEnabled(true);
    UpdatePrintButton();
}

void TfrmCustomPreview2::PrintPreviewChange()
{
    if (!PrintPreview->Building() && !PrintPreview->Printing())
        UpdatePrintButton();
}

void TfrmCustomPreview2::PrintPreviewBeforePrint()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setWindowTitle(m_title + QStringLiteral(" - 인쇄중..."));
    btnPrint->setEnabled(false);
}

void TfrmCustomPreview2::PrintPreviewPrintProgress(int page, int count, int percent)
{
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

void TfrmCustomPreview2::ShowPageStatus()
{
    StatusText->setText(
        QStringLiteral("%1 / %2 페이지").arg(PrintPreview->CurrentPage()).arg(PrintPreview->TotalPages()));
}

void TfrmCustomPreview2::UpdatePrintButton()
{
    btnPrint->setEnabled(PrintPreview->TotalPages() > 0);
}

void TfrmCustomPreview2::btnPrinterSetupClick()
{
    if (PrinterSetup())
        Rebuild();
}

void TfrmCustomPreview2::btnPageSetupClick()
{
    if (PageSetup())
        Rebuild();
}

void TfrmCustomPreview2::btnPriorPageClick()
{
    if (PrintPreview->CurrentPage() > 1)
        PrintPreview->SetCurrentPage(PrintPreview->CurrentPage() - 1);
    ShowPageStatus();
}

void TfrmCustomPreview2::btnNextPageClick()
{
    if (PrintPreview->CurrentPage() < PrintPreview->TotalPages())
        PrintPreview->SetCurrentPage(PrintPreview->CurrentPage() + 1);
    ShowPageStatus();
}

void TfrmCustomPreview2::btnZoomInClick()
{
    if (PrintPreview->Zoom() < 200)
        PrintPreview->SetZoom(PrintPreview->Zoom() + 5);
}

void TfrmCustomPreview2::btnZoomOutClick()
{
    if (PrintPreview->Zoom() > 10)
        PrintPreview->SetZoom(PrintPreview->Zoom() - 5);
}

void TfrmCustomPreview2::btnPrintClick()
{
    if (PrintPreview->Building() || PrintPreview->Printing())
        return;
    const std::optional<TPrinterChoice> job =
        AskPrintRange(QStringLiteral("인쇄"), PrintPreview->TotalPages(), ReportPrinterChoice(), PdfName());
    if (!job)
        return;
    PrintJobTold(*job, PdfName(), [this, &job](QPrinter &printer) {
        return PrintPreview->Print(printer, job->FromPage, job->ToPage);
    });
}
