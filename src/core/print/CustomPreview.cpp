#include "print/CustomPreview.h"

#include "print/PrintPreview.h"
#include "print/PrinterSetup.h"
#include "print/QRPrinter.h"
#include "services/Companion.h"
#include "services/Options.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

TfrmCustomPreview::TfrmCustomPreview(TQRPrinter &printer, QWidget *parent)
    : QDialog(parent)
    , m_printer(&printer)
{
    setObjectName(QStringLiteral("frmCustomPreview"));
    HelpShortcut(this, 12002);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(bar);
    const QStyle *style = this->style();
    actPrint =
        AddAction(bar, "actPrint", QStringLiteral("인쇄"), QString(), &TfrmCustomPreview::actPrintExecute);
    bar->addSeparator();
    actFirstPage = AddAction(bar, "actFirstPage", QString(), QStringLiteral("첫 페이지로"),
                             &TfrmCustomPreview::actFirstPageExecute);
    actFirstPage->setIcon(style->standardIcon(QStyle::SP_MediaSkipBackward));
    actPriorPage = AddAction(bar, "actPriorPage", QString(), QStringLiteral("이전 페이지로"),
                             &TfrmCustomPreview::actPriorPageExecute);
    actPriorPage->setIcon(style->standardIcon(QStyle::SP_MediaSeekBackward));
    actNextPage = AddAction(bar, "actNextPage", QString(), QStringLiteral("다음 페이지로"),
                            &TfrmCustomPreview::actNextPageExecute);
    actNextPage->setIcon(style->standardIcon(QStyle::SP_MediaSeekForward));
    actLastPage = AddAction(bar, "actLastPage", QString(), QStringLiteral("마지막 페이지로"),
                            &TfrmCustomPreview::actLastPageExecute);
    actLastPage->setIcon(style->standardIcon(QStyle::SP_MediaSkipForward));
    bar->addSeparator();
    actZoomIn =
        AddAction(bar, "actZoomIn", QStringLiteral("확대"), QString(), &TfrmCustomPreview::actZoomInExecute);
    actZoomOut = AddAction(bar, "actZoomOut", QStringLiteral("축소"), QString(),
                           &TfrmCustomPreview::actZoomOutExecute);
    cbZoom = new QComboBox(bar);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->addItems(
        {QStringLiteral("페이지너비"), QStringLiteral("전체페이지"), QStringLiteral("사용자정의")});
    cbZoom->setCurrentIndex(2);
    bar->addWidget(cbZoom);
    connect(cbZoom, &QComboBox::activated, this, &TfrmCustomPreview::cbZoomChange);
    bar->addSeparator();
    actClose = AddAction(bar, "actClose", QStringLiteral("닫기"), QString(), nullptr);
    connect(actClose, &QAction::triggered, this, &QDialog::close);

    QRPreview = new TPageView(this);
    QRPreview->setObjectName(QStringLiteral("QRPreview"));
    QRPreview->SetPages(&printer.Pages());
    QRPreview->SetZoom(100);
    layout->addWidget(QRPreview, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(QStringLiteral("완료"), StatusBar);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setMinimumWidth(160);
    StatusPanel1 = new QLabel(StatusBar);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setMinimumWidth(160);
    ProgressBar = new QProgressBar(StatusBar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    StatusBar->addWidget(StatusPanel0);
    StatusBar->addWidget(StatusPanel1);
    StatusBar->addWidget(ProgressBar, 1);
    layout->addWidget(StatusBar);

    connect(&printer, &TQRPrinter::PageAvailable, this, &TfrmCustomPreview::QRPreviewPageAvailable);
    connect(&printer, &TQRPrinter::Progress, this, &TfrmCustomPreview::QRPreviewProgress);
    // A report that goes away takes its pages with it.
    connect(&printer, &QObject::destroyed, this, [this] {
        QRPreview->SetPages(nullptr);
        close();
    });

    if (!printer.Title().isEmpty())
        setWindowTitle(printer.Title());
    resize(900, 700);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QAction *TfrmCustomPreview::AddAction(QToolBar *bar, const char *name, const QString &text,
                                      const QString &hint, void (TfrmCustomPreview::*slot)())
{
    auto *action = bar->addAction(text);
    action->setObjectName(QLatin1String(name));
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    if (slot)
        connect(action, &QAction::triggered, this, slot);
    return action;
}

void TfrmCustomPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    m_zoomedToWidth = false;
    QTimer::singleShot(0, this, &TfrmCustomPreview::Produce);
}

void TfrmCustomPreview::Produce()
{
    if (!m_printer || m_closed)
        return;
    if (m_printer->PageCount() > 0 && !m_printer->Generating()) {
        // The report produced its pages before the window opened.
        QRPreview->PagesChanged();
        QRPreviewPageAvailable(m_printer->PageCount());
    } else {
        m_printer->Generate();
    }
    if (m_closed && m_freeOnClose)
        deleteLater();
}

void TfrmCustomPreview::ShowPageStatus()
{
    StatusPanel1->setText(
        QStringLiteral("페이지 %1 / %2").arg(QRPreview->CurrentPage()).arg(QRPreview->TotalPages()));
}

void TfrmCustomPreview::QRPreviewPageAvailable(int pageNumber)
{
    QRPreview->PagesChanged();
    if (!m_zoomedToWidth) {
        m_zoomedToWidth = true;
        QRPreview->SetZoomState(TPageView::zsPageWidth);
        cbZoom->setCurrentIndex(0);
    }
    m_title = m_printer && !m_printer->Title().isEmpty() ? m_printer->Title() : QStringLiteral("이름없음");
    setWindowTitle(QStringLiteral("%1 - %2 페이지").arg(m_title).arg(pageNumber));
    ShowPageStatus();
}

void TfrmCustomPreview::QRPreviewProgress(int percent)
{
    ProgressBar->setValue(percent);
    if (percent == 0) {
        StatusPanel0->setText(QStringLiteral("미리보기 준비 중..."));
        setCursor(Qt::WaitCursor);
        ProgressBar->setValue(0);
    } else if (percent == 100) {
        StatusPanel0->setText(QStringLiteral("완료"));
        unsetCursor();
        ProgressBar->setValue(0);
    }
}

void TfrmCustomPreview::actPrintExecute()
{
    if (!m_printer || m_printer->Generating())
        return;
    int from = 1;
    int to = m_printer->PageCount();
    if (!AskPrintRange(QStringLiteral("인쇄"), m_printer->PageCount(), from, to, m_printer->PdfName()))
        return;
    PrintOnProgramPrinterTold(m_printer->PdfName(), [this, from, to](QPrinter &printer) {
        return m_printer->Print(printer, from, to);
    });
}

void TfrmCustomPreview::actFirstPageExecute()
{
    QRPreview->SetCurrentPage(1);
    ShowPageStatus();
}

void TfrmCustomPreview::actPriorPageExecute()
{
    if (QRPreview->CurrentPage() > 1)
        QRPreview->SetCurrentPage(QRPreview->CurrentPage() - 1);
    ShowPageStatus();
}

void TfrmCustomPreview::actNextPageExecute()
{
    if (QRPreview->CurrentPage() < QRPreview->TotalPages())
        QRPreview->SetCurrentPage(QRPreview->CurrentPage() + 1);
    ShowPageStatus();
}

void TfrmCustomPreview::actLastPageExecute()
{
    QRPreview->SetCurrentPage(QRPreview->TotalPages());
    ShowPageStatus();
}

void TfrmCustomPreview::actZoomInExecute()
{
    if (cbZoom->currentIndex() == 2) {
        QRPreview->SetZoom(QRPreview->Zoom() + 5);
    } else {
        cbZoom->setCurrentIndex(2);
        QRPreview->SetZoom(100);
    }
}

void TfrmCustomPreview::actZoomOutExecute()
{
    if (cbZoom->currentIndex() != 2) {
        cbZoom->setCurrentIndex(2);
        QRPreview->SetZoom(100);
    } else if (QRPreview->Zoom() > 5) {
        QRPreview->SetZoom(QRPreview->Zoom() - 5);
    }
}

void TfrmCustomPreview::cbZoomChange(int index)
{
    if (index == 0)
        QRPreview->SetZoomState(TPageView::zsPageWidth);
    else if (index == 1)
        QRPreview->SetZoomState(TPageView::zsWholePage);
    else
        QRPreview->SetZoom(100);
}

void TfrmCustomPreview::closeEvent(QCloseEvent *event)
{
    // Stop a report that is still producing pages.
    if (m_printer)
        m_printer->Cancel();
    unsetCursor();
    m_closed = true;
    event->accept();
    if (m_freeOnClose && !(m_printer && m_printer->Generating()))
        deleteLater();
}
