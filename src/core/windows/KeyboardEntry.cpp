#include "windows/KeyboardEntry.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace {

// Presses the focused button on Enter before any window sees the key.
class TButtonEnterKey : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)))
            return false;
        if (!button->hasFocus() || !button->isEnabled())
            return false;
        // A held key presses once, as a held click does.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

void CollectReadingOrder(QLayout *layout, QList<QWidget *> &controls);

void CollectControl(QWidget *widget, QList<QWidget *> &controls)
{
    if (!widget || widget->isWindow())
        return;
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            CollectControl(tabs->widget(i), controls);
        return;
    }
    if (!widget->focusProxy() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
        controls << widget;
        return;
    }
    if (widget->layout())
        CollectReadingOrder(widget->layout(), controls);
}

void CollectItem(QLayoutItem *item, QList<QWidget *> &controls)
{
    if (QWidget *widget = item->widget())
        CollectControl(widget, controls);
    else if (QLayout *inner = item->layout())
        CollectReadingOrder(inner, controls);
}

void CollectReadingOrder(QLayout *layout, QList<QWidget *> &controls)
{
    auto *grid = qobject_cast<QGridLayout *>(layout);
    if (!grid) {
        for (int i = 0; i < layout->count(); ++i)
            CollectItem(layout->itemAt(i), controls);
        return;
    }
    struct TCell
    {
        int Row = 0;
        int Column = 0;
        QLayoutItem *Item = nullptr;
    };
    QList<TCell> cells;
    for (int i = 0; i < grid->count(); ++i) {
        TCell cell;
        int rows = 0;
        int columns = 0;
        grid->getItemPosition(i, &cell.Row, &cell.Column, &rows, &columns);
        cell.Item = grid->itemAt(i);
        cells << cell;
    }
    std::stable_sort(cells.begin(), cells.end(), [](const TCell &a, const TCell &b) {
        return a.Row != b.Row ? a.Row < b.Row : a.Column < b.Column;
    });
    for (const TCell &cell : std::as_const(cells))
        CollectItem(cell.Item, controls);
}

} // namespace

void InstallButtonEnterKey()
{
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    installed = new TButtonEnterKey(qApp);
    qApp->installEventFilter(installed);
}

QList<QWidget *> ReadingOrder(QWidget *window)
{
    QList<QWidget *> controls;
    if (window && window->layout())
        CollectReadingOrder(window->layout(), controls);
    return controls;
}

void SetReadingTabOrder(QWidget *window)
{
    const QList<QWidget *> controls = ReadingOrder(window);
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls.at(i - 1), controls.at(i));
}
