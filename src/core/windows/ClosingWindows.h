#pragma once

#include "base/Dialogs.h"

#include <QWidget>

#include <functional>

// A window that may hold what the user entered and has not saved. The core closes such windows without
// knowing them: before the program ends or another company is opened, each is asked through this.
class TChangeHolder
{
public:
    virtual ~TChangeHolder() = default;

    // What the window's save would write differs from what it loaded or last saved.
    virtual bool HoldsChanges() const = 0;
    // The window's own close question, asked only when it holds changes: true when it may close (nothing
    // to save, saved, or given up), false when it stays open with what was typed (취소, or a failed save).
    virtual bool ConfirmClose() = 0;

    // Set while the window is closed after its question was answered: its close asks nothing more.
    bool CloseConfirmed() const { return m_closeConfirmed; }
    void SetCloseConfirmed(bool confirmed) { m_closeConfirmed = confirmed; }

private:
    bool m_closeConfirmed = false;
};

// Closes every open window but the one given (the main window). First each window holding changes asks
// its own question, in front; only when none of them was kept open (취소, or a save that failed) does any
// window close, and the windows closed are deleted before this returns. False when a window stays open: it
// is in front, and in kept when given.
bool CloseOtherWindows(const QWidget *except, QWidget **kept = nullptr);

// Restores the window when it is minimised and brings it to the front, as its question is about it.
void BringWindowForward(QWidget *window);
// A test hook: how long BringWindowForward waits for the window system to make the window active, in
// milliseconds (0: the program's half second), so that a test on a loaded machine sees the question come
// once the window is in front and never after the wait ran out.
void SetActivationWaitForTests(int ms);

// The close question of a window holding changes, asked with the window in front, captioned with its
// title: "변경된 내용을 저장하시겠습니까?" with 예 (the default), 아니오 and 취소.
TDialogs::Button AskToSaveChanges(QWidget *window, const QString &caption);

// The close question asked and carried out: true when the window may close (아니오, or 예 and the save
// went through), false when it stays open with what was typed (취소, or a save refused or failed).
bool AskAndSaveChanges(QWidget *window, const QString &caption, const std::function<bool()> &save);

// A dialog asking the close question on Esc, the close box and Alt+F4 (each of them a reject) while it holds
// changes. Its own "취소" button closes without asking, through CloseUnasked.
template<typename Dialog> class TChangeHoldingDialog : public Dialog, public TChangeHolder
{
public:
    using Dialog::Dialog;

    bool ConfirmClose() override
    {
        return !HoldsChanges() ||
               AskAndSaveChanges(this, this->windowTitle(), [this] { return SaveChanges(); });
    }

    void reject() override
    {
        // A save that closed the dialog has ended it with its own result.
        if ((CloseConfirmed() || ConfirmClose()) && this->isVisible())
            Dialog::reject();
    }

protected:
    // The save of 예, as the dialog's own save button does it (which may close the dialog): false when it
    // was refused or failed.
    virtual bool SaveChanges() = 0;
    void CloseUnasked() { Dialog::reject(); }
};
