#pragma once

#include "base/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

// Runs the act on the modal dialog once it is shown; a dialog the act left open is cancelled, so that a
// failed check never leaves the test waiting.
inline void WhenShown(QObject *context, const std::function<void(QDialog &)> &act, bool *shown = nullptr)
{
    QTimer::singleShot(0, context, [act, shown] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (shown)
            *shown = dialog != nullptr;
        if (!dialog)
            return;
        dialog->activateWindow();
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// The ways a user leaves a dialog other than by its buttons: Esc at the focus; the close box and Alt+F4,
// which the window system alike delivers as a close request to the window; and a close by the program.
inline QStringList CloseWays()
{
    return {QStringLiteral("Esc"), QStringLiteral("close box, Alt+F4"), QStringLiteral("close()")};
}

inline void CloseBy(QDialog &dialog, const QString &way)
{
    if (way == QLatin1String("Esc")) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &dialog ? focus : &dialog, Qt::Key_Escape);
    } else if (way == QLatin1String("close()")) {
        dialog.close();
    } else {
        QCloseEvent close;
        QCoreApplication::sendEvent(dialog.windowHandle(), &close);
    }
}

// The button that answers a question, by its caption: "예", "아니오" or "취소".
inline TDialogs::Button AnswerButton(const QString &caption)
{
    if (caption == QStringLiteral("예"))
        return TDialogs::Yes;
    return caption == QStringLiteral("아니오") ? TDialogs::No : TDialogs::Cancel;
}

template<typename T> T *Control(const QWidget &window, const QString &name)
{
    T *control = window.findChild<T *>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

#include <QTableView>

// Takes the row under the cursor of a pick dialog (its list "DataView"), after moving down.
inline void PickRow(QDialog &dialog, int down = 0)
{
    auto *grid = Control<QTableView>(dialog, QStringLiteral("DataView"));
    grid->setFocus();
    for (int i = 0; i < down; ++i)
        QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
}
