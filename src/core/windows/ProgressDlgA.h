#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The small window of long jobs: a message, a status line, a progress bar and, for jobs that can be
// stopped, "중지" (also Esc).
class TfrmProgressDlgA : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmProgressDlgA(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *btnStop = nullptr;

    // Shows "중지" below the rest.
    void ShowStopButton();
    bool StopRequested() const { return m_stopRequested; }

public slots:
    // Esc stops a job that can be stopped; the window itself closes only with its job.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_stopRequested = false;
};
