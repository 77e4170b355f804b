#pragma once

#include "masters/services/WizardLog.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QCloseEvent;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class TJobWindowPaint;

// The page frame the wizards share: the side picture, one page at a time under its heading, and the
// buttons "< 뒤로(&B)", "다음(&N) >" (the default button; "마침 >" on the last page, which ends the wizard
// with OK) and "취소" (ends it with Cancel). A run page shows the run's log in a memo, with a progress bar
// when asked; while the run goes, the three buttons are disabled and the window does not close.
//
// A wizard adds its pages in order and reacts in PageShown, which runs after every page change once the
// buttons are set for the page: it enables "다음(&N) >" by the page's condition, fills a summary, or starts
// its run with BeginRun, reports to the frame as a TWizardLog, and ends with EndRun.
class TWizardFrame : public QDialog, public TWizardLog
{
    Q_OBJECT
public:
    explicit TWizardFrame(const QString &caption, QWidget *parent = nullptr);
    ~TWizardFrame() override;

    // Adds the next page and returns its index.
    int AddPage(const QString &heading, QWidget *content);
    // One line of a page's text, wrapped when long.
    static QLabel *Text(const QString &text);
    // Widgets side by side (a label with its edit and button).
    static QWidget *Row(const QList<QWidget *> &items);
    // A page of the items one under the other, the room left below them.
    static QWidget *Page(const QList<QWidget *> &items);
    // Adds the run page: the memo eLog, under the progress bar ProgressBar when asked.
    int AddRunPage(const QString &heading, bool progressBar, bool fixedPitch);

    int PageIndex() const;
    int PageCount() const;
    void GoToPage(int page);

    void btnPrevClick();
    void btnNextClick();
    void btnCancelClick();

    void BeginRun();
    // Done: only "다음(&N) >" is enabled; not done: "< 뒤로(&B)" and "취소", so that the choices can be
    // changed or the wizard left.
    void EndRun(bool done);
    bool Running() const { return m_running; }

    void ClearLog();
    void Add(const QString &line) override;
    void ReplaceLast(const QString &line) override;
    void SetProgress(int position, int maximum) override;

    QLabel *imgSide = nullptr;
    QLabel *lblHeading = nullptr;
    QStackedWidget *Notebook = nullptr;
    QPushButton *btnPrev = nullptr;
    QPushButton *btnNext = nullptr;
    QPushButton *btnCancel = nullptr;
    QPlainTextEdit *eLog = nullptr;
    QProgressBar *ProgressBar = nullptr;

protected:
    virtual void PageShown(int page) = 0;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Lets the memo and the bar paint while the run keeps the main thread, also inside its long
    // statements; the user's input waits.
    void Repaint();

    std::unique_ptr<TJobWindowPaint> m_paint; // while the run goes
    QStringList m_headings;
    bool m_running = false;
};
