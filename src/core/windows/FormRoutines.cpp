/*
 * Gathers the helpers windows share: a hand-laid one-line input dialog run through
 * TDialogs::RunInput, input-method switching, a key test for numeric fields, the header gradient,
 * menu popups, lookup of open windows and the marking of cancel buttons. ImeOff and ImeRestore
 * keep their state in dynamic properties of the control itself, so they must be paired on the same
 * widget. OpenInFrontOf works through TTransientOpening, an application-wide event filter that
 * exists only while the given function runs.
 */
#include "windows/FormRoutines.h"

#include "base/Dialogs.h"
#include "services/Common.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include <cmath>

namespace {

// a * b / c rounded to the nearest integer, as the layout of built dialogs needs it.
int MulDiv(int a, int b, int c)
{
    // Computed in double, so a * b cannot overflow int. Example: MulDiv(164, 7, 4) = 1148 / 4 =
    // 287, and MulDiv(8, 15, 8) = 15.
    return static_cast<int>(std::lround(double(a) * b / c));
}

// Makes every window shown while it lives transient for the dialog's window, before the window is mapped:
// the window manager stacks it above the dialog and the modality lets it take input.
class TTransientOpening : public QObject
{
public:
    explicit TTransientOpening(QWidget *dialog)
        : m_dialog(dialog)
    {
        // On the application object the filter sees the Show event of every object, not only the
        // dialog's children; the destructor removes it again, which limits the effect to this
        // object's lifetime.
        qApp->installEventFilter(this);
    }
    ~TTransientOpening() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // The QPointer turns null if the dialog is deleted while open runs; nothing is
            // reparented then.
            QWidget *owner = m_dialog ? m_dialog->window() : nullptr;
            const Qt::WindowType type = widget->windowType();
            // Only plain windows and dialogs are reparented, so popups and tooltips keep their own
            // stacking. The owner is never made its own parent, both native windows must already
            // exist, and a transient parent set elsewhere is left as it is.
            if (owner && (type == Qt::Window || type == Qt::Dialog) && widget != owner &&
                widget->windowHandle() && owner->windowHandle() && !widget->windowHandle()->transientParent())
                widget->windowHandle()->setTransientParent(owner->windowHandle());
        }
        // The event is never swallowed: the window still shows normally.
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_dialog;
};

} // namespace

// Sizes follow dialog units: x values are in quarters of the average character width and y values
// in eighths of its height. With a width of 7 pixels the prompt is 287 pixels wide and starts at x
// 14.
bool ShowInputDialog(const QString &caption, const QString &prompt, QString &value)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setFont(MakeFont(QStringLiteral("굴림"), 9));
    const QSize unit = AverageCharSize(dialog.font());
    const int cx = unit.width();
    const int cy = unit.height();

    auto *label = new QLabel(prompt, &dialog);
    label->setWordWrap(true);
    const int maxWidth = MulDiv(164, cx, 4);
    // The height comes from heightForWidth, so a wrapped prompt pushes the edit box down instead
    // of overlapping it.
    label->setGeometry(MulDiv(8, cx, 4), MulDiv(8, cy, 8), maxWidth, label->heightForWidth(maxWidth));

    auto *edit = new QLineEdit(value, &dialog);
    edit->setObjectName(QStringLiteral("edit"));
    edit->setMaxLength(255);
    edit->setGeometry(label->x(), label->geometry().bottom() + 1 + 5, maxWidth, edit->sizeHint().height());
    // The old value is selected, so the first key typed replaces it.
    edit->selectAll();

    const int buttonTop = edit->geometry().bottom() + 1 + 15;
    const QSize buttonSize(MulDiv(50, cx, 4), MulDiv(14, cy, 8));
    auto *ok = new QPushButton(QStringLiteral("확인"), &dialog);
    ok->setGeometry(QRect(QPoint(MulDiv(38, cx, 4), buttonTop), buttonSize));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("취소"), &dialog);
    cancel->setGeometry(QRect(QPoint(MulDiv(92, cx, 4), buttonTop), buttonSize));
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // The height follows the buttons' bottom plus a 13 pixel margin, so a long prompt makes the
    // dialog taller.
    dialog.setFixedSize(MulDiv(180, cx, 4), buttonTop + buttonSize.height() + 13);
    edit->setFocus();

    TDialogRequest request;
    request.kind = TDialogRequest::Input;
    request.caption = caption;
    request.text = prompt;
    request.value = value;
    request.buttons = TDialogs::Ok | TDialogs::Cancel;
    const TDialogAnswer answer = TDialogs::RunInput(request, dialog, [edit] { return edit->text(); });
    // On any answer but OK the caller's value is left exactly as it came in.
    if (answer.button != TDialogs::Ok)
        return false;
    value = answer.value;
    return true;
}

void ImeOff(QWidget *control)
{
    // A second ImeOff returns here, so the saved original hints are not overwritten by the
    // switched-off state.
    if (!control || control->property("qbImeOff").toBool())
        return;
    control->setProperty("qbImeOff", true);
    control->setProperty("qbImeHints", int(control->inputMethodHints()));
    control->setProperty("qbImeEnabled", control->testAttribute(Qt::WA_InputMethodEnabled));
    control->setInputMethodHints(control->inputMethodHints() | Qt::ImhPreferNumbers | Qt::ImhPreferLatin |
                                 Qt::ImhNoPredictiveText);
    control->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void ImeRestore(QWidget *control)
{
    // A control that ImeOff never touched keeps its state; clearing the flag lets a later ImeOff
    // save afresh.
    if (!control || !control->property("qbImeOff").toBool())
        return;
    control->setInputMethodHints(Qt::InputMethodHints(control->property("qbImeHints").toInt()));
    control->setAttribute(Qt::WA_InputMethodEnabled, control->property("qbImeEnabled").toBool());
    control->setProperty("qbImeOff", false);
}

bool IsNonNumericCharacter(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString text = event->text();
    // Keys without text (arrows, function keys) and control characters such as Tab or Backspace
    // give false.
    return !text.isEmpty() && text.at(0).isPrint() && !IsNumericKey(text.at(0));
}

void PaintGradientHeader(QWidget *form, QPainter &painter)
{
    const int w = form->width();
    if (w <= 0)
        return;
    const QColor s = form->palette().color(QPalette::Dark);
    const QColor f = form->palette().color(QPalette::Button);
    const auto channel = [w](int from, int to, int c) {
        // Column c gets from + (to - from) / w * c. Example: w = 200 with red from 40 to 240 puts
        // 140 in column 100; the last column stops one step short of the Button colour.
        return from + int(SafeTrunc(double(to - from) / w * c));
    };
    for (int c = 0; c < w; ++c) {
        painter.setPen(QColor(channel(s.red(), f.red(), c), channel(s.green(), f.green(), c),
                              channel(s.blue(), f.blue(), c)));
        painter.drawLine(c, 0, c, 28);
    }
}

void PopupBelow(QLabel *label, QMenu *menu)
{
    // The menu opens at the label's bottom-left corner, in screen coordinates.
    menu->popup(label->mapToGlobal(QPoint(0, label->height())));
}

QWidget *FindOpenForm(const QString &className)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // className() names the most derived class, so a form matches by its own class name only,
        // not by the name of a base class.
        if (QString::fromLatin1(widget->metaObject()->className()).compare(className, Qt::CaseInsensitive) ==
            0)
            return widget;
    }
    return nullptr;
}

void OpenInFrontOf(QWidget *dialog, const std::function<void()> &open)
{
    // Only windows shown during open are affected; they keep their transient parent after the
    // filter is gone.
    const TTransientOpening opening(dialog);
    open();
}

namespace {

const char *const CancelButtonProperty = "quillbrookCancelButton";

} // namespace

void MarkCancelButton(QAbstractButton *button)
{
    button->setProperty(CancelButtonProperty, true);
}

bool IsCancelButton(QWidget *widget)
{
    auto *button = qobject_cast<QAbstractButton *>(widget);
    if (!button)
        return false;
    if (button->property(CancelButtonProperty).toBool())
        return true;
    // The button box must be the button's direct parent widget.
    const auto *box = qobject_cast<const QDialogButtonBox *>(button->parentWidget());
    return box && box->buttonRole(button) == QDialogButtonBox::RejectRole;
}
