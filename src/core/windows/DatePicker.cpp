#include "windows/DatePicker.h"

#include "services/Common.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

namespace {

// The parts of "yyyy-MM-dd": year, month, day.
constexpr int PartWidth[3] = {4, 2, 2};
constexpr int PartMost[3] = {9999, 12, 31};

struct TTypedDate
{
    // The keys can still end in a date.
    bool Possible = true;
    // They name a date the field takes now.
    bool Complete = false;
    QDate Date;
    // The part the next digit goes to.
    int Next = 0;
};

bool IsDateSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.');
}

// Digits fill the parts from the start part on, each up to its width or until no further digit keeps it
// in range (a month typed "3" is March); a separator ends a part early. The parts not typed keep the base.
TTypedDate ReadTyped(const QString &typed, int start, const QDate &base, const QDate &least,
                     const QDate &most)
{
    TTypedDate result;
    int parts[3] = {base.year(), base.month(), base.day()};
    int part = start;
    int digits = 0;
    bool full = false;
    for (const QChar c : typed) {
        if (c.isDigit()) {
            if (full) {
                if (part == 2) {
                    result.Possible = false;
                    return result;
                }
                ++part;
                digits = 0;
                full = false;
            }
            parts[part] = (digits == 0 ? 0 : parts[part]) * 10 + c.digitValue();
            ++digits;
            full = digits == PartWidth[part] || parts[part] * 10 > PartMost[part];
            if (full && part > 0 && (parts[part] < 1 || parts[part] > PartMost[part])) {
                result.Possible = false;
                return result;
            }
        } else if (IsDateSeparator(c) && digits > 0 && part < 2 &&
                   (part == 0 ? digits == PartWidth[0] : parts[part] >= 1)) {
            ++part;
            digits = 0;
            full = false;
        } else {
            result.Possible = false;
            return result;
        }
    }
    result.Date = QDate(parts[0], parts[1], parts[2]);
    const bool yearTyping = part == 0 && digits > 0 && digits < PartWidth[0];
    // The day is typed last: a whole day that the month does not have can make no date.
    if (part == 2 && full && !result.Date.isValid()) {
        result.Possible = false;
        return result;
    }
    result.Complete = !yearTyping && result.Date.isValid() && result.Date >= least && result.Date <= most;
    result.Next = full ? qMin(part + 1, 2) : part;
    return result;
}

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
    const TTypedDate read = ReadTyped(typed, m_typingStart, m_typingBase, minimumDate(), maximumDate());
    if (!read.Possible)
        return false;
    if (read.Complete)
        setDate(read.Date);
    SelectPart(read.Next);
    return true;
}

void TDatePicker::RefuseTyping()
{
    setDate(m_typingBase);
    ForgetTyping();
    ShowInvalidDate();
    SelectPart(m_typingStart);
}

bool TDatePicker::ShowTypedWhole(const QString &typed)
{
    if (m_typingStart == 0 || !ReadTyped(typed, 0, m_typingBase, minimumDate(), maximumDate()).Possible)
        return false;
    setDate(m_typingBase);
    m_typingStart = 0;
    return ShowTyped(typed);
}

bool TDatePicker::SettleTyping()
{
    const bool incomplete =
        !m_typed.isEmpty() &&
        !ReadTyped(m_typed, m_typingStart, m_typingBase, minimumDate(), maximumDate()).Complete;
    if (incomplete)
        setDate(m_typingBase);
    ForgetTyping();
    return !incomplete;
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
            if (m_typed.isEmpty()) {
                m_typingBase = date();
                m_typingStart = CurrentPart();
            }
            const QString typed = m_typed + event->text();
            if (ShowTyped(typed) || ShowTypedWhole(typed))
                m_typed = typed;
            else
                RefuseTyping();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Backspace && !m_typed.isEmpty()) {
            m_typed.chop(1);
            if (m_typed.isEmpty()) {
                setDate(m_typingBase);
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
    SettleTyping();
    if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        SelectPart(CurrentPart() + (event->key() == Qt::Key_Left ? -1 : 1));
        event->accept();
        return;
    }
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
    // The calendar and another window take the focus for a while; a move to "취소" gives the typing up.
    if (left || event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    QTimer::singleShot(0, this, [this] {
        const QWidget *focus = QApplication::focusWidget();
        if (!isVisible() || (focus && focus->objectName() == QLatin1String("btnCancel")))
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
