#pragma once

#include "base/Dialogs.h"

class QWidget;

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

// The close question of a window holding changes, asked with the window in front, captioned with its
// title: "변경된 내용을 저장하시겠습니까?" with 예 (the default), 아니오 and 취소.
TDialogs::Button AskToSaveChanges(QWidget *window, const QString &caption);
