#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// A small window that tells the user a long job is running. It is modeless: the job runs on the main
// thread and lets the window paint through processed events.
class TModallessDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TModallessDlg(QWidget *parent = nullptr);

    // Shows the progress bar; call it before Show.
    void EnableProgressBar();
    void Show(const QString &caption, const QString &message);
    void SetMax(int max);
    // Advances the progress bar by one.
    void StepIt();
    // Shows the status line under the message.
    void SetStatusText(const QString &text);

    QProgressBar *ProgressBar() const { return m_progressBar; }

private:
    void Paint();

    QLabel *m_message = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progressBar = nullptr;
    bool m_showProgressBar = false;
};
