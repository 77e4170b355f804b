/*
 * Reads numeric line edits through ParseFigure. On a refusal it shows the message, brings the box
 * into view and selects its text. GuardFigureBox adds an event filter that runs the same check
 * when the user leaves the box forward.
 */
#include "windows/FigureBox.h"

#include "base/Dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

namespace {

class TFigureGuard : public QObject
{
public:
    // Parented to the box, so it is deleted together with it.
    TFigureGuard(QLineEdit *box, const TFigureRule &rule)
        : QObject(box)
        , m_box(box)
        , m_rule(rule)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return false;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            // Returning true swallows the key, so the focus stays in a box that was refused.
            return !CheckFigureBox(m_box, m_rule);
        default:
            return false;
        }
    }

private:
    QLineEdit *m_box;
    TFigureRule m_rule;
};

} // namespace

bool ReadFigureBox(QLineEdit *box, Currency &value, const TFigureRule &rule)
{
    const TFigure figure = ParseFigure(box->text(), rule);
    if (!figure.Ok) {
        RefuseFigureBox(box, figure.Error);
        return false;
    }
    value = figure.Value;
    return true;
}

bool ReadRateBox(QLineEdit *box, Currency &value, const QString &message, bool required,
                 const QString &caption)
{
    // Rate's rule, with only Required taken from the caller.
    TFigureRule rule = TFigureRule::Rate();
    rule.Required = required;
    const TFigure figure = ParseFigure(box->text(), rule);
    if (!figure.Ok) {
        // An empty message falls back to the parser's own words.
        RefuseFigureBox(box, message.isEmpty() ? figure.Error : message, caption);
        return false;
    }
    value = figure.Value;
    return true;
}

bool CheckFigureBox(QLineEdit *box, const TFigureRule &rule)
{
    Currency ignored;
    return ReadFigureBox(box, ignored, rule);
}

void RefuseFigureBox(QLineEdit *box, const QString &message, const QString &caption)
{
    // Caption first, then the window's title, then the application name when both are empty.
    const QString title = caption.isEmpty() ? box->window()->windowTitle() : caption;
    TDialogs::MessageBox(message, title.isEmpty() ? QApplication::applicationName() : title,
                         TDialogs::Warning);
    // A box on a page of a tab widget that is not shown could not take the focus.
    for (QWidget *w = box->parentWidget(); w; w = w->parentWidget()) {
        // Every tab widget up the parent chain switches to the page holding the box, so a box
        // inside nested tabs becomes visible at each level.
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->widget(i)->isAncestorOf(box))
                    tabs->setCurrentIndex(i);
            }
        }
    }
    // Runs after the tabs have switched, so the box is on a shown page when it takes the focus.
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void GuardFigureBox(QLineEdit *box, const TFigureRule &rule)
{
    box->installEventFilter(new TFigureGuard(box, rule)); // owned by the box
}
