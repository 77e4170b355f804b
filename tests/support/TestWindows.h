#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

// The shown top-level window of the class, when one is open.
template<typename T> T *ShownWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// Deletes every top-level window of the class, shown or not.
template<typename T> void DeleteWindows()
{
    // Deleting one window may take others with it: hold guarded pointers first.
    QList<QPointer<QWidget>> open;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<T *>(widget))
            open << widget;
    }
    for (const QPointer<QWidget> &widget : open)
        delete widget.data();
}
