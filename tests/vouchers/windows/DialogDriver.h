#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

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
