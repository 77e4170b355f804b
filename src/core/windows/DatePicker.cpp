#include "windows/DatePicker.h"

#include "services/Common.h"
#include "services/DateInput.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

namespace {

bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
}

} // namespace

TDatePicker::TDatePicker(const QDate &date, QWidget *parent)
    : QDateEdit(date, parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_entered = date;
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate &shown) {
        if (!m_typing)
            Enter(shown);
    });
    // A click lands on the inner line edit, not on the field.
    lineEdit()->installEventFilter(this);
}

void TDatePicker::ForgetTyping()
{
    m_typing = false;
    m_typed.clear();
}

void TDatePicker::Enter(const QDate &date)
{
    if (date == m_entered)
        return;
    m_entered = date;
    emit DateEntered(date);
}

void TDatePicker::DropDown()
{
    if (!isEnabled() || isReadOnly())
        return;
    // The calendar of a date edit opens only from a press on its arrow, as a combo box's does.
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPointF arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(this, &press);
}

bool TDatePicker::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // A date edit steps through its parts on Tab; here Tab leaves the field as in any other.
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            QWidget::focusNextPrevChild(forward);
            return true;
        }
    }
    return QDateEdit::event(event);
}

int TDatePicker::CurrentPart() const
{
    switch (currentSection()) {
    case MonthSection:
        return 1;
    case DaySection:
        return 2;
    default:
        return 0;
    }
}

void TDatePicker::SelectPart(int part)
{
    static constexpr Section Parts[3] = {YearSection, MonthSection, DaySection};
    setSelectedSection(Parts[qBound(0, part, 2)]);
}

bool TDatePicker::ShowTyped(const QString &typed)
{
    const TTypedDate read = ReadTypedDate(typed, m_typingStart, m_typingBase, minimumDate(), maximumDate());
    if (!read.Possible)
        return false;
    if (read.Complete)
        setDate(read.Date);
    SelectPart(read.Next);
    return true;
}

void TDatePicker::RefuseTyping()
{
    ForgetTyping();
    setDate(m_shownBefore);
    Enter(date());
    ShowInvalidDate();
    SelectPart(m_typingStart);
}

bool TDatePicker::ShowTypedWhole(const QString &typed)
{
    if (m_typingStart == DateYear ||
        !ReadTypedDate(typed, DateYear, m_typingBase, minimumDate(), maximumDate()).Possible)
        return false;
    setDate(m_shownBefore);
    m_typingStart = DateYear;
    return ShowTyped(typed);
}

void TDatePicker::KeepShownDate()
{
    ForgetTyping();
    Enter(date());
}

bool TDatePicker::SettleTyping()
{
    if (!m_typing)
        return true;
    const bool complete =
        ReadTypedDate(m_typed, m_typingStart, m_typingBase, minimumDate(), maximumDate()).Complete;
    ForgetTyping();
    if (!complete)
        setDate(m_shownBefore);
    Enter(date());
    return complete;
}

void TDatePicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
        DropDown();
        event->accept();
        return;
    }
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool edits = !event->text().isEmpty() && event->text().at(0).isPrint();
    const bool erases = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (!m_typingAllowed && (edits || erases) && !(event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        return;
    }
    if (plain && !isReadOnly()) {
        if (edits) {
            if (!m_typing) {
                m_typing = true;
                m_typingBase = TypingBase();
                m_shownBefore = date();
                m_typingStart = CurrentPart();
            }
            const QString typed = m_typed + event->text();
            if (ShowTyped(typed) || ShowTypedWhole(typed)) {
                m_typed = typed;
                // A typing begun in the month or the day may still turn out to be a whole date from the year;
                // one from the year is entered when its day is typed, once the typing is in order: what is
                // done with the date may take the focus.
                if (m_typingStart == DateYear &&
                    ReadTypedDate(m_typed, m_typingStart, m_typingBase, minimumDate(), maximumDate()).Whole)
                    Enter(date());
            } else {
                RefuseTyping();
            }
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Backspace && m_typing) {
            m_typed.chop(1);
            if (m_typed.isEmpty()) {
                ForgetTyping();
                setDate(m_shownBefore);
                Enter(date());
                SelectPart(m_typingStart);
            } else {
                ShowTyped(m_typed);
            }
            event->accept();
            return;
        }
    }
    if (IsModifierKey(event->key())) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        KeepShownDate();
        SelectPart(CurrentPart() + (event->key() == Qt::Key_Left ? -1 : 1));
        event->accept();
        return;
    }
    SettleTyping();
    QDateEdit::keyPressEvent(event);
}

void TDatePicker::focusInEvent(QFocusEvent *event)
{
    ForgetTyping();
    // Entered backwards the field still begins at the year, as entered forwards: the date is read from its
    // start, not from the day.
    if (event->reason() == Qt::BacktabFocusReason) {
        QFocusEvent forwards(event->type(), Qt::TabFocusReason);
        QDateEdit::focusInEvent(&forwards);
        return;
    }
    QDateEdit::focusInEvent(event);
}

void TDatePicker::focusOutEvent(QFocusEvent *event)
{
    const bool left = SettleTyping();
    QDateEdit::focusOutEvent(event);
    // The calendar and another window take the focus for a while; a move to the window's cancel button
    // gives the typing up.
    if (left || event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || IsCancelButton(QApplication::focusWidget()))
            return;
        ShowInvalidDate();
        setFocus();
        SelectPart(m_typingStart);
    });
}

void TDatePicker::mousePressEvent(QMouseEvent *event)
{
    SettleTyping();
    QDateEdit::mousePressEvent(event);
}

bool TDatePicker::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the year, the month or the day chooses that part: the keys after it begin a typing of
    // their own, over the date shown (the one the user sees and clicks into), whether the field had the
    // focus before or not.
    if (watched == lineEdit() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        KeepShownDate();
    return QDateEdit::eventFilter(watched, event);
}
