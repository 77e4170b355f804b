/*
 * Builds the small non-modal progress window and keeps its parts stacked against the bottom edge.
 * The constructor creates the message and a hidden status line, bar and stop button.
 * ShowStopButton reveals the button and adds one button row to the height, and each resize places
 * the parts again. The stop button only sets a flag and disables itself, so a running job has to
 * poll StopRequested to end. Esc goes through reject to that same button and never closes the
 * window on its own.
 */
#include "windows/ProgressDlgA.h"

#include "services/Common.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Pixel heights of the status line, the bar and the row kept free for the stop button.
constexpr int StatusHeight = 21;
constexpr int ProgressHeight = 16;
constexpr int ButtonRow = 34;

} // namespace

TfrmProgressDlgA::TfrmProgressDlgA(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmProgressDlgA"));
    setWindowTitle(QStringLiteral("자료집계중....."));
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    setModal(false);

    Label1 = new QLabel(QStringLiteral("보고서를 작성하는 중입니다.\n잠시만 기다려 주십시오."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(39, 26);
    Label1->adjustSize();

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->hide();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    btnStop = new QPushButton(QStringLiteral("중지"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->hide();
    // Disabling the button makes the request one-shot: reject checks isEnabled, so a later Esc
    // does nothing.
    connect(btnStop, &QPushButton::clicked, this, [this] {
        m_stopRequested = true;
        btnStop->setEnabled(false);
    });

    resize(235, 105);
}

void TfrmProgressDlgA::ShowStopButton()
{
    btnStop->show();
    btnStop->setDefault(true);
    // The added height is the row resizeEvent keeps free below bottom for the button.
    resize(width(), height() + ButtonRow);
}

void TfrmProgressDlgA::reject()
{
    if (btnStop->isVisibleTo(this) && btnStop->isEnabled())
        btnStop->click();
}

void TfrmProgressDlgA::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Both sit on the bottom edge (above "중지" when it is there), the bar lowest, as wide as the window.
    const int bottom = btnStop->isVisibleTo(this) ? height() - ButtonRow : height();
    btnStop->setGeometry((width() - 80) / 2, bottom + 5, 80, ButtonRow - 10);
    ProgressBar1->setGeometry(0, bottom - ProgressHeight, width(), ProgressHeight);
    const int statusBottom = ProgressBar1->isVisibleTo(this) ? bottom - ProgressHeight : bottom;
    Label2->setGeometry(0, statusBottom - StatusHeight, width(), StatusHeight);
}
