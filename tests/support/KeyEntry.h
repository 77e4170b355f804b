#pragma once

#include "HangGuard.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Entry by keys alone, as a user of the windows does it: every key goes to the widget that has the focus.

// Text key by key; QTest's own typing knows only ASCII.
inline void TypeText(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Steps one after the other, each sent to the focus widget of that moment: "{Tab}", "{ShiftTab}", "{Enter}",
// "{Down}", "{Up}", "{Right}", "{F12}", "{Esc}", "{Ins}", "{Del}", "{CtrlTab}" (the next tab of a page
// control), "{CtrlS}", "{CtrlA}" (all of a field's text selected), "{CtrlI}", "{CtrlM}" and "{Ctrl1}" to
// "{Ctrl4}" are keys; any other step is typed as text. A failure is recorded for the test.
inline void PressKeys(const QStringList &steps)
{
    static const QList<std::pair<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>>> keys = {
        {QStringLiteral("{Tab}"), {Qt::Key_Tab, Qt::NoModifier}},
        {QStringLiteral("{ShiftTab}"), {Qt::Key_Backtab, Qt::ShiftModifier}},
        {QStringLiteral("{Enter}"), {Qt::Key_Return, Qt::NoModifier}},
        {QStringLiteral("{Down}"), {Qt::Key_Down, Qt::NoModifier}},
        {QStringLiteral("{Up}"), {Qt::Key_Up, Qt::NoModifier}},
        {QStringLiteral("{Right}"), {Qt::Key_Right, Qt::NoModifier}},
        {QStringLiteral("{F12}"), {Qt::Key_F12, Qt::NoModifier}},
        {QStringLiteral("{Esc}"), {Qt::Key_Escape, Qt::NoModifier}},
        {QStringLiteral("{Ins}"), {Qt::Key_Insert, Qt::NoModifier}},
        {QStringLiteral("{Del}"), {Qt::Key_Delete, Qt::NoModifier}},
        {QStringLiteral("{CtrlTab}"), {Qt::Key_Tab, Qt::ControlModifier}},
        {QStringLiteral("{CtrlS}"), {Qt::Key_S, Qt::ControlModifier}},
        {QStringLiteral("{CtrlA}"), {Qt::Key_A, Qt::ControlModifier}},
        {QStringLiteral("{CtrlI}"), {Qt::Key_I, Qt::ControlModifier}},
        {QStringLiteral("{CtrlM}"), {Qt::Key_M, Qt::ControlModifier}},
        {QStringLiteral("{Ctrl1}"), {Qt::Key_1, Qt::ControlModifier}},
        {QStringLiteral("{Ctrl2}"), {Qt::Key_2, Qt::ControlModifier}},
        {QStringLiteral("{Ctrl3}"), {Qt::Key_3, Qt::ControlModifier}},
        {QStringLiteral("{Ctrl4}"), {Qt::Key_4, Qt::ControlModifier}},
    };
    for (const QString &step : steps) {
        // A window comes back to the front (after a dialog closed) through the event loop.
        const bool focused =
            QApplication::focusWidget() ||
            QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, HangGuardMs);
        QWidget *focus = QApplication::focusWidget();
        if (!focused || !focus) {
            QTest::qFail(qPrintable(QStringLiteral("no focus for ") + step), __FILE__, __LINE__);
            return;
        }
        const auto key =
            std::find_if(keys.begin(), keys.end(), [&step](const auto &k) { return k.first == step; });
        if (key != keys.end())
            QTest::keyClick(focus, key->second.first, key->second.second);
        else
            TypeText(focus, step);
    }
}

// The scripts of the modal dialogs that marked steps open, in the order the dialogs open.
using TDialogScripts = std::shared_ptr<QList<QStringList>>;

inline TDialogScripts DialogScripts(const QList<QStringList> &scripts)
{
    return std::make_shared<QList<QStringList>>(scripts);
}

// Runs the act on the modal dialog about to open, once it runs its own event loop: a dialog may let the
// events run while it is made (a price looked up), before it is modal. A dialog that never opens fails the
// test (after HangGuardMs).
inline void WhenDialogOpens(QObject *context, const std::function<void(QDialog *)> &act,
                            const QPointer<QWidget> &openBefore = QApplication::activeModalWidget(),
                            const std::optional<QDeadlineTimer> &giveUp = std::nullopt)
{
    QTimer::singleShot(giveUp ? 10 : 0, context,
                       [context, act, openBefore, giveUp = giveUp.value_or(QDeadlineTimer(HangGuardMs))] {
                           auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                           if (dialog && dialog != openBefore) {
                               act(dialog);
                               return;
                           }
                           if (!giveUp.hasExpired())
                               WhenDialogOpens(context, act, openBefore, giveUp);
                           else
                               QTest::qFail("the dialog did not open", __FILE__, __LINE__);
                       });
}

// As PressKeys; a step marked with a leading "!" opens a modal dialog: the next script of the queue is
// pressed in it once it is shown (its own marked steps taking the scripts after it), and a dialog its
// script left open is cancelled. A marked step that opens no dialog fails.
inline void PressKeysThroughDialogs(QObject *context, const QStringList &steps, const TDialogScripts &dialogs)
{
    for (QString step : steps) {
        if (QTest::currentTestFailed())
            return;
        if (step.startsWith(QLatin1Char('!'))) {
            step.remove(0, 1);
            if (dialogs->isEmpty()) {
                QTest::qFail(qPrintable(QStringLiteral("no dialog script for ") + step), __FILE__, __LINE__);
                return;
            }
            const QStringList script = dialogs->takeFirst();
            // The watch ends with its step, so that it never takes a dialog a later step or test opens.
            const std::unique_ptr<QObject> watch = std::make_unique<QObject>();
            bool opened = false;
            WhenDialogOpens(watch.get(), [context, script, dialogs, &opened](QDialog *shown) {
                opened = true;
                QPointer<QDialog> dialog = shown;
                // Active only once shown: the keys go to its focus, not to the window under it.
                if (!QTest::qWaitForWindowExposed(dialog, HangGuardMs))
                    qWarning("the dialog was not shown");
                dialog->activateWindow();
                if (!QTest::qWaitFor([&dialog] { return !dialog || QApplication::activeWindow() == dialog; },
                                     HangGuardMs))
                    qWarning("the dialog did not become active");
                PressKeysThroughDialogs(context, script, dialogs);
                if (dialog && dialog->isVisible())
                    dialog->reject();
            });
            // The window that opened the dialog is active again once it closed, as a window manager does.
            QPointer<QWidget> owner = QApplication::activeWindow();
            PressKeys({step});
            if (!QTest::qWaitFor([&opened] { return opened || QTest::currentTestFailed(); }, HangGuardMs)) {
                QTest::qFail(qPrintable(QStringLiteral("no dialog opened by ") + step), __FILE__, __LINE__);
                return;
            }
            if (owner && owner->isVisible() && QApplication::activeWindow() != owner) {
                owner->activateWindow();
                if (!QTest::qWaitForWindowActive(owner, HangGuardMs))
                    qWarning("the window did not become active again");
            }
            continue;
        }
        PressKeys({step});
    }
}
