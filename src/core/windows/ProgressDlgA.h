#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// The small window of long jobs: a message, a status line and a progress bar.
class TfrmProgressDlgA : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmProgressDlgA(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
