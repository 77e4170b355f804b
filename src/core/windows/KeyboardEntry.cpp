#include "windows/KeyboardEntry.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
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

// Selects the text of a box the focus enters by keys or by the program.
class TSelectOnEntry : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        QLineEdit *box = TextBox(watched);
        if (!box)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool forAWhile = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (event->type() == QEvent::FocusOut) {
            // Left for a while: the box gets its focus back as it was.
            box->setProperty(KeepsSelection, forAWhile);
            return false;
        }
        const bool back = forAWhile && box->property(KeepsSelection).toBool();
        box->setProperty(KeepsSelection, false);
        if (reason != Qt::MouseFocusReason && !back)
            box->selectAll();
        return false;
    }

private:
    static constexpr const char *KeepsSelection = "qbKeepsSelection";

    // The box that takes the typing of the widget, when it is a text box whose text may be typed over.
    static QLineEdit *TextBox(QObject *watched)
    {
        QLineEdit *box = nullptr;
        if (auto *combo = qobject_cast<QComboBox *>(watched))
            box = combo->lineEdit();
        else if (auto *edit = qobject_cast<QLineEdit *>(watched))
            box = edit;
        // A date or number spin box selects its own parts.
        if (!box || box->isReadOnly() || qobject_cast<QAbstractSpinBox *>(box->parentWidget()))
            return nullptr;
        return box;
    }
};

// Installs the filter on the application object, once.
template<typename TFilter> void InstallOnApplication()
{
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    installed = new TFilter(qApp);
    qApp->installEventFilter(installed);
}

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
    // A box that passes its focus on to a control inside it (an address panel) is one stop with it.
    const QWidget *proxy = widget->focusProxy();
    if ((!proxy || widget->isAncestorOf(proxy)) && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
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

// Tab past the last control goes back to the first, and Shift+Tab the other way. Qt's own wrap follows the
// focus chain, where compound boxes outside the order (a pick box hands its focus on to its text) stand
// after the last control and would take the focus first.
class TReadingOrderWrap : public QObject
{
public:
    using QObject::QObject;

    void Watch(QWidget *first, QWidget *last)
    {
        for (QWidget *control : {m_first.data(), m_last.data()})
            if (control)
                control->removeEventFilter(this);
        m_first = first;
        m_last = last;
        m_first->installEventFilter(this);
        m_last->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const bool backwards = key->key() == Qt::Key_Backtab ||
                               (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return false;
        QWidget *target = nullptr;
        if (!backwards && watched == m_last)
            target = m_first;
        else if (backwards && watched == m_first)
            target = m_last;
        if (!target || !target->isVisible() || !target->isEnabled())
            return false;
        target->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }

private:
    QPointer<QWidget> m_first;
    QPointer<QWidget> m_last;
};

} // namespace

void InstallButtonEnterKey()
{
    InstallOnApplication<TButtonEnterKey>();
}

void InstallSelectOnEntry()
{
    InstallOnApplication<TSelectOnEntry>();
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
    if (controls.size() < 2)
        return;
    // Called again when a window lays itself out anew: one wrap a window.
    const QString name = QStringLiteral("ReadingOrderWrap");
    auto *wrap =
        dynamic_cast<TReadingOrderWrap *>(window->findChild<QObject *>(name, Qt::FindDirectChildrenOnly));
    if (!wrap) {
        wrap = new TReadingOrderWrap(window);
        wrap->setObjectName(name);
    }
    wrap->Watch(controls.first(), controls.last());
}
