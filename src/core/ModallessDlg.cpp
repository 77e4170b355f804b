/*
 * A non-modal tool window showing a message, an optional status line and an optional progress bar,
 * stacked in a vertical layout. Each visible change ends with Paint, so the window redraws while a
 * long job holds the main thread. The order is EnableProgressBar, then Show, then SetMax, then
 * StepIt and SetStatusText as the job goes.
 */
#include "ModallessDlg.h"

#include "Common.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int MinimumWidth = 235;
constexpr int MinimumHeight = 105;
constexpr int MessageLeft = 30;
constexpr int StatusHeight = 21;
constexpr int ProgressHeight = 16;

} // namespace

TModallessDlg::TModallessDlg(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setModal(false);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Label1"));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label2"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFixedHeight(StatusHeight);
    m_status->hide();

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setFixedHeight(ProgressHeight);
    m_progressBar->setTextVisible(false);
    m_progressBar->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretches centre the message vertically and push the status line and bar to the bottom.
    layout->addStretch();
    layout->addWidget(m_message);
    layout->addStretch();
    layout->addWidget(m_status);
    layout->addWidget(m_progressBar);
    m_message->setContentsMargins(MessageLeft, 0, 0, 0);
}

void TModallessDlg::EnableProgressBar()
{
    m_showProgressBar = true;
}

void TModallessDlg::Show(const QString &caption, const QString &message)
{
    setWindowTitle(caption);
    m_message->setText(message);
    // EnableProgressBar called after Show takes effect only at the next Show.
    m_progressBar->setVisible(m_showProgressBar);
    // The width is the message's pixel width plus 64, at least 235; a 300-pixel message gives 364.
    // The height is at least 105.
    const int width = std::max(MinimumWidth, m_message->fontMetrics().horizontalAdvance(message) + 64);
    resize(width, std::max(MinimumHeight, sizeHint().height()));
    show();
    Paint();
}

void TModallessDlg::SetMax(int max)
{
    m_progressBar->setRange(0, max);
    m_progressBar->setValue(0);
}

void TModallessDlg::StepIt()
{
    // The max with minimum lifts a value below the range, so the step lands on minimum + 1. Once
    // the value reaches the maximum, further steps are out of range and QProgressBar ignores them.
    m_progressBar->setValue(std::max(m_progressBar->value(), m_progressBar->minimum()) + 1);
    Paint();
}

void TModallessDlg::SetStatusText(const QString &text)
{
    m_status->setText(text);
    m_status->show();
    Paint();
}

void TModallessDlg::Paint()
{
    // The job holds the main thread; let the window draw itself, but keep the user's clicks and keys out.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
