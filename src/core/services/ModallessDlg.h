#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class QProgressBar;
class QWidget;
class TfrmProgressDlgA;
class TJobWindowPaint;

// Shows TfrmProgressDlgA while a long job runs on the main thread. The other windows are disabled
// meanwhile, so the user cannot start something else; they are enabled again by Close, and the field
// that had the focus gets it back, so that the keys typed on go where they were typed before. The window
// stays drawn through the job's long statements too (TJobWindowPaint). Long jobs of the services use it; its
// methods touch widgets and are defined with the windows (windows/ModallessDlg.cpp).
class TModallessDlg : public QObject
{
    Q_OBJECT
public:
    explicit TModallessDlg(QObject *parent = nullptr);
    // Closes the window when the job left without doing so.
    ~TModallessDlg() override;

    // Call before Show.
    void EnableProgressBar();
    // Call before Show: the window gets "중지", and takes clicks and keys while the job runs.
    void EnableStopButton();
    // Whether "중지" was pressed.
    bool StopRequested() const;
    void Show(const QString &caption, const QString &message);
    void SetStatus(const QString &text);
    void Close();

    // Conveniences over the progress bar that callers would otherwise set themselves.
    void SetMax(int max);
    void StepIt();
    // Moves the bar to the position (never back) and draws it, without handling events, so that a
    // statement's progress handler may call it.
    void SetPosition(int position);

    TfrmProgressDlgA *Form() const;
    QProgressBar *ProgressBar() const { return m_progressBar; }
    bool ShowProgressBar() const { return m_showProgressBar; }

private:
    void Paint();

    QPointer<TfrmProgressDlgA> m_form;
    std::unique_ptr<TJobWindowPaint> m_paint;
    QList<QPointer<QWidget>> m_windowList;
    QPointer<QWidget> m_focusBefore;
    bool m_showProgressBar = false;
    bool m_showStopButton = false;
    QProgressBar *m_progressBar = nullptr;
};
