/*
 * Builds and wires the pieces that report filter dialogs share: labels, range edits and "..."
 * buttons placed from one TConditionRows size set, the OK/cancel pair, the one-tab page, the two
 * date pickers, and the key handling. A dialog calls the Make functions to lay itself out. It
 * calls FollowConditionDates and OpenEndOnTyping to bind its stored values, and WatchConditionKeys
 * so that its own eventFilter sees the keys, which it then hands to ConditionKey. The three
 * Pick*End functions all run through PickEnd, which works on a copy, so a cancelled or failed pick
 * leaves the stored end untouched.
 */
#include "masters/windows/ConditionParts.h"

#include "base/Dialogs.h"
#include "masters/windows/PickDialogs.h"
#include "windows/DatePicker.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

template<typename Record, typename Select>
void PickEnd(QLineEdit *edit, Record &end, const Select &select, QLineEdit *toEdit, Record *toEnd)
{
    edit->setFocus();
    // The pick works on this copy, started from the current end, so a cancelled dialog or a
    // database error caught by RunConditionPick leaves `end` and the edit as they were.
    Record picked = end;
    if (!RunConditionPick([&] { return select(picked); }))
        return;
    // `end` is set before the edit's text so that a textChanged handler from OpenEndOnTyping
    // compares the new text with the new end and keeps its PKId; in the other order it would see a
    // mismatch and open the end again.
    end = picked;
    edit->setText(ConditionEndText(end));
    // A from-end pick also copies itself into the to-end, in the same order, so the range starts
    // as that single record until the to-end is picked on its own.
    if (toEnd) {
        *toEnd = end;
        toEdit->setText(ConditionEndText(*toEnd));
    }
}

} // namespace

QLabel *TConditionRows::Label(QWidget *parent, const QString &text, const QString &name, int top) const
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(Left, top, LabelWidth, LabelHeight);
    return label;
}

QLineEdit *TConditionRows::Edit(QWidget *parent, const QString &name, int top) const
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(Left, top, EditWidth, EditHeight);
    return edit;
}

QToolButton *TConditionRows::PickButton(QWidget *parent, const QString &name, int top) const
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    button->setGeometry(ButtonLeft, top, ButtonSize, ButtonSize);
    // The button stays out of the Tab chain; it is reached by a click or by F12 through
    // ConditionKey.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void MakeConditionButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel, const char *okName,
                          const char *cancelName, int right, int top)
{
    ok = new QPushButton(QStringLiteral("확인"), dialog);
    ok->setObjectName(QLatin1String(okName));
    // Both buttons are 75 by 25 with 6 pixels between them; with right = 300, OK spans 144 to 219
    // and cancel spans 225 to 300.
    ok->setGeometry(right - 2 * 75 - 6, top, 75, 25);
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("취소"), dialog);
    cancel->setObjectName(QLatin1String(cancelName));
    MarkCancelButton(cancel);
    cancel->setGeometry(right - 75, top, 75, 25);
    // Only cancel is connected here; the caller connects OK to its own check.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

void ShowConditionError(const EDatabaseError &e)
{
    TDialogs::MessageBox(e.Message(), QApplication::applicationName(), TDialogs::Critical);
}

QString ConditionItemText(const TItemRecord &item)
{
    // For example, item "볼트", sub item "M8" and short name "SUS" give "볼트, M8, SUS"; empty parts
    // still keep their separators.
    return item.ItemName + QStringLiteral(", ") + item.SubItemName + QStringLiteral(", ") + item.ShortName;
}

QString ConditionEndText(const TItemRecord &item)
{
    return ConditionItemText(item);
}

QString ConditionEndText(const TEmployee &employee)
{
    return employee.FullName;
}

QString ConditionEndText(const TBusiPartRecord &partner)
{
    return partner.ShortName;
}

void PickItemEnd(QLineEdit *edit, TItemRecord &end, QLineEdit *toEdit, TItemRecord *toEnd)
{
    PickEnd(
        edit, end,
        [](TItemRecord &picked) { return SelectItem(QString(), QString(), QString(), true, picked); }, toEdit,
        toEnd);
}

void PickPartnerEnd(QLineEdit *edit, TBusiPartRecord &end, const QString &filter, QLineEdit *toEdit,
                    TBusiPartRecord *toEnd)
{
    PickEnd(
        edit, end,
        [&filter](TBusiPartRecord &picked) {
            return SelectBusiPart(QString(), filter, QString(), true, picked);
        },
        toEdit, toEnd);
}

void PickEmployeeEnd(QLineEdit *edit, TEmployee &end, const QString &search, QLineEdit *toEdit,
                     TEmployee *toEnd)
{
    PickEnd(
        edit, end,
        [&search](TEmployee &picked) { return SelectEmployee(QString(), QString(), search, true, picked); },
        toEdit, toEnd);
}

QWidget *MakeConditionPage(QDialog *dialog, QTabWidget *&pages, int width, int height)
{
    dialog->setFixedSize(width, height);
    pages = new QTabWidget(dialog);
    pages->setObjectName(QStringLiteral("PageControl1"));
    // The tabs keep a 4-pixel margin and leave a 40-pixel strip below for the buttons, so a 400 by
    // 300 dialog gets tabs of 392 by 256.
    pages->setGeometry(4, 4, width - 8, height - 44);
    // One page to choose from: Tab goes through the fields and the buttons only.
    pages->tabBar()->setFocusPolicy(Qt::NoFocus);
    // Created without a parent; addTab makes the tab widget its parent.
    auto *page = new QWidget;
    pages->addTab(page, QStringLiteral("검색조건"));
    return page;
}

void MakeConditionDates(QWidget *parent, TDatePicker *&from, TDatePicker *&to, const QDate &fromDate,
                        const QDate &toDate, const QRect &first, int step)
{
    from = new TDatePicker(fromDate, parent);
    from->setObjectName(QStringLiteral("eDateFrom"));
    from->setGeometry(first);
    to = new TDatePicker(toDate, parent);
    to->setObjectName(QStringLiteral("eDateTo"));
    // The to-picker has the same size as the from-picker, moved down by `step` (with a step of 24
    // it sits 24 pixels lower).
    to->setGeometry(first.translated(0, step));
}

void FollowConditionDates(TDatePicker *from, TDatePicker *to, QDate &fromDate, QDate &toDate)
{
    // The lambdas hold references to the caller's dates; using the picker as the context object
    // ends each connection when its picker is destroyed.
    QObject::connect(from, &QDateEdit::dateChanged, from,
                     [&fromDate](const QDate &date) { fromDate = date; });
    QObject::connect(to, &QDateEdit::dateChanged, to, [&toDate](const QDate &date) { toDate = date; });
}

void WatchConditionKeys(QDialog *dialog, const QList<QWidget *> &controls)
{
    for (QWidget *control : controls) {
        // The dialog becomes the filter, so its eventFilter receives the control's events before
        // the control does.
        control->installEventFilter(dialog);
        // findChild returns the first QLineEdit below the control, such as a date edit's inner
        // editor; a control with none is watched only by itself.
        if (auto *inner = control->findChild<QLineEdit *>())
            inner->installEventFilter(dialog);
    }
}

void ChainTabOrder(const QList<QWidget *> &order)
{
    // Each control points to the next; a list of fewer than two sets nothing.
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order.at(i), order.at(i + 1));
}

void CenterConditionDialog(QDialog *dialog)
{
    // Without a primary screen, the dialog keeps its position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
}

bool RunConditionDialog(QDialog &dialog, const QString &caption)
{
    TDialogRequest request;
    request.kind = TDialogRequest::Input;
    request.caption = caption;
    // The text producer returns an empty string; only the Ok button counts as confirmed, and any
    // other ending returns false.
    return TDialogs::RunInput(request, dialog, [] { return QString(); }).button == TDialogs::Ok;
}

bool ConditionEnterKey(QEvent *event, const std::function<void()> &next)
{
    // Any event but a key press, and any key but Return or keypad Enter, passes on unused.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    next();
    return true;
}

bool ConditionKey(QDialog *dialog, QObject *watched, QEvent *event, const std::function<void()> &next,
                  const QList<QPair<QObject *, QToolButton *>> &pickers)
{
    // Enter is tried first; after that, only key presses are looked at.
    if (ConditionEnterKey(event, next))
        return true;
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Escape:
        dialog->reject();
        return true;
    case Qt::Key_F12:
        // F12 clicks the button paired with the control that has the key; for a control with no
        // pair, the key is left unused.
        for (const auto &[edit, button] : pickers) {
            if (edit == watched) {
                button->click();
                return true;
            }
        }
        break;
    default:
        break;
    }
    return false;
}
