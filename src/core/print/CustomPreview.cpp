/*
 * Sets up the summary preview on top of the document preview frame. The constructor hides the
 * printer setup, page setup and page label, adds first and last page buttons and a zoom list, puts
 * the tool row and tab order in a fixed sequence, and adds a status bar whose page panel goes to
 * the frame through SetPageStatusLabel. The frame's own zoom buttons are disconnected, so every
 * zoom change passes through the list and its "사용자정의" entry. The preview's begin and end of
 * document drive the progress bar. The end of document, and each show that is not spontaneous,
 * runs PagesAvailable, which zooms to page width once per showing and puts the page count in the
 * caption.
 */
#include "print/CustomPreview.h"

#include "print/PrintPreview.h"
#include "services/Common.h"
#include "services/Companion.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Passed to HelpShortcut for this window.
constexpr int HelpContext = 12002;
// The custom zoom moves in steps of 5 points and stays within 5 to 200 percent.
constexpr int ZoomStep = 5;
constexpr int SmallestZoom = 5;
constexpr int LargestZoom = 200;

} // namespace

// The frame title and m_title get the same fallback, so the caption PagesAvailable writes later
// also reads "이름없음" when the title is empty.
TfrmCustomPreview::TfrmCustomPreview(const QString &title, QWidget *parent)
    : TfrmDocumentPreview(title.isEmpty() ? QStringLiteral("이름없음") : title, parent)
    , m_title(title.isEmpty() ? QStringLiteral("이름없음") : title)
{
    setObjectName(QStringLiteral("frmCustomPreview"));
    HelpShortcut(this, HelpContext);

    // Neither setup belongs to this preview: the summary is laid out on its own page.
    QHBoxLayout *row = ToolRow();
    // The casts give the braced list a single element type, QWidget *, because the three members
    // are of different widget classes.
    for (QWidget *unused : {static_cast<QWidget *>(btnPrinterSetup), static_cast<QWidget *>(btnPageSetup),
                            static_cast<QWidget *>(lblPage)}) {
        row->removeWidget(unused);
        unused->hide();
    }
    // Auto-default is off so that a focused navigation button does not take over the Enter key as
    // the default button.
    const auto button = [this](const char *name, const QString &caption) {
        auto *made = new QPushButton(caption, this);
        made->setObjectName(QLatin1String(name));
        made->setAutoDefault(false);
        return made;
    };
    btnFirstPage = button("btnFirstPage", QStringLiteral("첫페이지"));
    btnLastPage = button("btnLastPage", QStringLiteral("마지막페이지"));
    cbZoom = new QComboBox(this);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->addItems(
        {QStringLiteral("페이지너비"), QStringLiteral("전체페이지"), QStringLiteral("사용자정의")});
    // Each widget is removed and then reinserted at the front in this order, so the row starts
    // with these nine and anything else left in it follows them; the tab chain follows the same
    // sequence.
    const QList<QWidget *> order = {btnPrint,  btnFirstPage, btnPriorPage, btnNextPage, btnLastPage,
                                    btnZoomIn, btnZoomOut,   btnClose,     cbZoom};
    for (QWidget *widget : order)
        row->removeWidget(widget);
    for (int i = 0; i < order.size(); ++i)
        row->insertWidget(i, order.at(i));
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    btnFirstPage->setToolTip(QStringLiteral("첫 페이지로"));
    btnPriorPage->setToolTip(QStringLiteral("이전 페이지로"));
    btnNextPage->setToolTip(QStringLiteral("다음 페이지로"));
    btnLastPage->setToolTip(QStringLiteral("마지막 페이지로"));

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusText = new QLabel(QStringLiteral("완료"), StatusBar);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    PageText = new QLabel(StatusBar);
    PageText->setObjectName(QStringLiteral("PageText"));
    ProgressBar = new QProgressBar(StatusBar);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedWidth(160);
    // The text and page panels share the spare width (stretch 1 each); the progress bar keeps its
    // fixed 160 pixels.
    StatusBar->addWidget(StatusText, 1);
    StatusBar->addWidget(PageText, 1);
    StatusBar->addWidget(ProgressBar);
    Column()->addWidget(StatusBar);
    // Hands the page panel and its pattern to the frame; ShowPageStatus, called below, writes the
    // page status there.
    SetPageStatusLabel(PageText, QStringLiteral("페이지 %1 / %2"));

    // The zoom follows the list; the frame's own steps give way to the list's.
    for (QPushButton *zoom : {btnZoomIn, btnZoomOut})
        disconnect(zoom, &QPushButton::clicked, this, nullptr);
    connect(btnZoomIn, &QPushButton::clicked, this, &TfrmCustomPreview::btnZoomInClick);
    connect(btnZoomOut, &QPushButton::clicked, this, &TfrmCustomPreview::btnZoomOutClick);
    connect(btnFirstPage, &QPushButton::clicked, this, &TfrmCustomPreview::btnFirstPageClick);
    connect(btnLastPage, &QPushButton::clicked, this, &TfrmCustomPreview::btnLastPageClick);
    // activated fires only on a user's choice and not on setCurrentIndex, so the index changes
    // made in ShowCustomZoom and PagesAvailable do not re-enter cbZoomActivated.
    connect(cbZoom, &QComboBox::activated, this, &TfrmCustomPreview::cbZoomActivated);
    connect(PrintPreview, &TPrintPreview::BeginDocument, this, [this] { Progress(0); });
    connect(PrintPreview, &TPrintPreview::EndDocument, this, [this] {
        Progress(100);
        PagesAvailable();
    });
    // Starts the list on "사용자정의" at the preview's current zoom, so list and preview agree before
    // any document is built.
    ShowCustomZoom(PrintPreview->Zoom());
}

void TfrmCustomPreview::Progress(int percent)
{
    // Only values strictly between 0 and 100 show on the bar; both 0 and 100 leave it empty.
    // Progress(100) at the end of a document therefore clears the bar and writes "완료", and values
    // in between change only the bar.
    ProgressBar->setValue(percent > 0 && percent < 100 ? percent : 0);
    if (percent == 0)
        StatusText->setText(QStringLiteral("미리보기 준비 중..."));
    else if (percent >= 100)
        StatusText->setText(QStringLiteral("완료"));
}

void TfrmCustomPreview::PagesAvailable()
{
    const int pages = PrintPreview->TotalPages();
    // Nothing happens until there is at least one page.
    if (pages <= 0)
        return;
    // Page width is applied only while the window is visible and only once per showing, so a zoom
    // the user picks later survives further document ends.
    if (isVisible() && !m_firstPageZoomed) {
        m_firstPageZoomed = true;
        cbZoom->setCurrentIndex(ziPageWidth);
        PrintPreview->SetZoomState(TPageView::zsPageWidth);
    }
    // The caption carries the total; title "현황" with 3 pages gives "현황 - 3 페이지".
    setWindowTitle(QStringLiteral("%1 - %2 페이지").arg(m_title).arg(pages));
    ShowPageStatus();
}

void TfrmCustomPreview::showEvent(QShowEvent *event)
{
    TfrmDocumentPreview::showEvent(event);
    // Spontaneous show events come from the window system, for example a restore from minimised,
    // and they keep the current zoom. Only a show() call clears the flag so that page width is
    // applied again.
    if (event->spontaneous())
        return;
    m_firstPageZoomed = false;
    PagesAvailable();
}

void TfrmCustomPreview::btnFirstPageClick()
{
    // With no pages the current page is left alone, but the page panel is still refreshed.
    if (PrintPreview->TotalPages() > 0)
        PrintPreview->SetCurrentPage(1);
    ShowPageStatus();
}

void TfrmCustomPreview::btnLastPageClick()
{
    if (PrintPreview->TotalPages() > 0)
        PrintPreview->SetCurrentPage(PrintPreview->TotalPages());
    ShowPageStatus();
}

void TfrmCustomPreview::ShowCustomZoom(int percent)
{
    // The list index is set before the zoom; setCurrentIndex does not emit activated, so
    // cbZoomActivated does not run here.
    cbZoom->setCurrentIndex(ziCustom);
    PrintPreview->SetZoom(percent);
}

void TfrmCustomPreview::btnZoomInClick()
{
    // From page width or whole page, the first press only switches to a custom 100 %. After that
    // each press adds 5, capped at 200: 195 goes to 200, and 200 stays 200.
    if (cbZoom->currentIndex() == ziCustom)
        ShowCustomZoom(std::min(LargestZoom, PrintPreview->Zoom() + ZoomStep));
    else
        ShowCustomZoom(100);
}

void TfrmCustomPreview::btnZoomOutClick()
{
    // At 5 % or below nothing changes. Above that, the result never falls below 5: 8 gives max(5,
    // 3) = 5.
    if (cbZoom->currentIndex() != ziCustom)
        ShowCustomZoom(100);
    else if (PrintPreview->Zoom() > SmallestZoom)
        ShowCustomZoom(std::max(SmallestZoom, PrintPreview->Zoom() - ZoomStep));
}

void TfrmCustomPreview::cbZoomActivated(int index)
{
    switch (index) {
    case ziPageWidth:
        PrintPreview->SetZoomState(TPageView::zsPageWidth);
        break;
    case ziWholePage:
        PrintPreview->SetZoomState(TPageView::zsWholePage);
        break;
    // Choosing "사용자정의" from the list resets the zoom to 100 % rather than keeping the last custom
    // value.
    default:
        PrintPreview->SetZoom(100);
        break;
    }
}
