#include "services/ModallessDlg.h"

#include "windows/JobWindowPaint.h"
#include "windows/ProgressDlgA.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <utility>

TModallessDlg::TModallessDlg(QObject *parent)
    : QObject(parent)
{}

TModallessDlg::~TModallessDlg()
{
    Close();
}

TfrmProgressDlgA *TModallessDlg::Form() const
{
    return m_form;
}

void TModallessDlg::EnableProgressBar()
{
    m_showProgressBar = true;
}

void TModallessDlg::EnableStopButton()
{
    m_showStopButton = true;
}

bool TModallessDlg::StopRequested() const
{
    return m_form && m_form->StopRequested();
}

void TModallessDlg::Show(const QString &caption, const QString &message)
{
    Close();
    m_form = new TfrmProgressDlgA(); // freed by Close
    if (m_showProgressBar) {
        m_progressBar = m_form->ProgressBar1;
        m_progressBar->show();
    }
    m_form->setWindowTitle(caption);
    m_form->Label1->setText(message);
    m_form->Label1->adjustSize();
    m_form->Label1->move(30, m_form->Label1->y());
    m_form->resize(m_form->Label1->width() + 64, m_form->height());
    if (m_showStopButton)
        m_form->ShowStopButton();

    // Disabling a window takes the focus from its field for good.
    m_focusBefore = QApplication::focusWidget();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != m_form && window->isVisible() && window->isEnabled()) {
            window->setEnabled(false);
            m_windowList.append(window);
        }
    }
    m_form->show();
    m_paint = std::make_unique<TJobWindowPaint>(m_form);
    Paint();
}

// The job holds the main thread; let the window draw itself but keep clicks and keys out, unless the
// window has "중지" (every other window is disabled meanwhile).
void TModallessDlg::Paint()
{
    if (m_paint)
        m_paint->Serve(m_showStopButton ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void TModallessDlg::SetStatus(const QString &text)
{
    if (!m_form)
        return;
    m_form->Label2->setText(text);
    m_form->Label2->show();
    Paint();
}

void TModallessDlg::Close()
{
    for (const QPointer<QWidget> &window : std::as_const(m_windowList)) {
        if (window)
            window->setEnabled(true);
    }
    m_windowList.clear();
    m_paint.reset();
    m_progressBar = nullptr;
    delete m_form.data();
    m_form.clear();
    const QPointer<QWidget> focus = std::exchange(m_focusBefore, nullptr);
    if (focus && focus->isVisible() && focus->isEnabled()) {
        // The field its window gives the keys to once it is active again; which window that is stays the
        // window manager's choice, but for a modal dialog, the one window the user can go on in.
        focus->setFocus(Qt::OtherFocusReason);
        if (QWidget *window = focus->window();
            !QApplication::activeWindow() && window == QApplication::activeModalWidget())
            window->activateWindow();
    }
}

void TModallessDlg::SetMax(int max)
{
    if (m_progressBar) {
        m_progressBar->setRange(0, max);
        m_progressBar->setValue(0);
    }
}

void TModallessDlg::SetPosition(int position)
{
    if (m_progressBar && position > m_progressBar->value())
        m_progressBar->setValue(std::min(position, m_progressBar->maximum()));
    if (m_paint)
        m_paint->Paint();
}

void TModallessDlg::StepIt()
{
    if (m_progressBar)
        m_progressBar->setValue(std::max(m_progressBar->value(), m_progressBar->minimum()) + 1);
    Paint();
}
