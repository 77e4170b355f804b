/*
 * Builds the dialog shell both previews share: a margin-free column holding a 40-pixel tool row of
 * named buttons ending in a stretch, then the TPrintPreview taking all the leftover height. The
 * paging and zoom buttons call the preview directly, and paging rewrites the optional status label
 * from the preview's current and total page. Previews built on it put extra widgets before the
 * stretch through AddToToolRow; btnPrinterSetup, btnPageSetup and btnPrint get no connection here.
 */
#include "print/PreviewFrame.h"

#include "print/PrintPreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TfrmPreviewFrame::TfrmPreviewFrame(const QString &objectName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto *tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("pnlTools"));
    tools->setFixedHeight(40);
    m_toolRow = new QHBoxLayout(tools);
    m_toolRow->setContentsMargins(6, 4, 6, 4);
    const auto add = [this](const char *name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        // Off so that Enter pressed in the dialog does not click a tool button as the dialog's
        // default.
        button->setAutoDefault(false);
        m_toolRow->addWidget(button);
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
    // The stretch stays the row's last item; AddToToolRow inserts in front of it.
    m_toolRow->addStretch();
    m_column->addWidget(tools);

    PrintPreview = new TPrintPreview(this);
    PrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    m_column->addWidget(PrintPreview, 1);

    connect(btnPriorPage, &QPushButton::clicked, this, &TfrmPreviewFrame::btnPriorPageClick);
    connect(btnNextPage, &QPushButton::clicked, this, &TfrmPreviewFrame::btnNextPageClick);
    connect(btnZoomIn, &QPushButton::clicked, this, &TfrmPreviewFrame::btnZoomInClick);
    connect(btnZoomOut, &QPushButton::clicked, this, &TfrmPreviewFrame::btnZoomOutClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    resize(900, 700);
}

void TfrmPreviewFrame::AddToToolRow(QWidget *widget, int spacingBefore)
{
    // Index of the closing stretch: with the eight buttons and the stretch, count is 9 and the
    // stretch sits at 8.
    const int stretch = m_toolRow->count() - 1;
    if (spacingBefore > 0)
        m_toolRow->insertSpacing(stretch, spacingBefore);
    // count() - 1 is taken again because an inserted spacing pushes the stretch one place right;
    // after a spacing at 8 the widget goes in at 9, still just before the stretch.
    m_toolRow->insertWidget(m_toolRow->count() - 1, widget);
}

void TfrmPreviewFrame::ShowPageStatus()
{
    // Without a label given by SetPageStatusLabel there is nothing to write.
    if (m_pageStatus)
        m_pageStatus->setText(
            m_pageStatusFormat.arg(PrintPreview->CurrentPage()).arg(PrintPreview->TotalPages()));
}

void TfrmPreviewFrame::EnablePageButtons(bool enabled)
{
    for (QPushButton *button : {btnPriorPage, btnNextPage, btnZoomIn, btnZoomOut})
        button->setEnabled(enabled);
}

void TfrmPreviewFrame::btnPriorPageClick()
{
    // On page 1 the page stays, but the status is still rewritten.
    if (PrintPreview->CurrentPage() > 1)
        PrintPreview->SetCurrentPage(PrintPreview->CurrentPage() - 1);
    ShowPageStatus();
}

void TfrmPreviewFrame::btnNextPageClick()
{
    if (PrintPreview->CurrentPage() < PrintPreview->TotalPages())
        PrintPreview->SetCurrentPage(PrintPreview->CurrentPage() + 1);
    ShowPageStatus();
}

void TfrmPreviewFrame::btnZoomInClick()
{
    // Steps of 5 capped at 200: 198 becomes 200, not 203.
    if (PrintPreview->Zoom() < 200)
        PrintPreview->SetZoom(std::min(200, PrintPreview->Zoom() + 5));
}

void TfrmPreviewFrame::btnZoomOutClick()
{
    // Steps of 5 floored at 10: 12 becomes 10, not 7.
    if (PrintPreview->Zoom() > 10)
        PrintPreview->SetZoom(std::max(10, PrintPreview->Zoom() - 5));
}
