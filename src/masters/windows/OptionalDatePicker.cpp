#include "masters/windows/OptionalDatePicker.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Below every date the field takes; shown as the blank special value.
const QDate NoDate(1899, 12, 30);

} // namespace

TOptionalDatePicker::TOptionalDatePicker(QWidget *parent)
    : TDatePicker(NoDate, parent)
{
    setMinimumDate(NoDate);
    setSpecialValueText(QStringLiteral(" "));
    // An empty field drops down on the current month, not on the sentinel's.
    calendarWidget()->installEventFilter(this);
}

bool TOptionalDatePicker::IsEmpty() const
{
    return date() <= NoDate;
}

void TOptionalDatePicker::Clear()
{
    ForgetTyping();
    setDate(NoDate);
}

QDate TOptionalDatePicker::Value() const
{
    return IsEmpty() ? QDate() : date();
}

void TOptionalDatePicker::SetValue(const QDate &value)
{
    setDate(value.isValid() && value > NoDate ? value : NoDate);
}

void TOptionalDatePicker::stepBy(int steps)
{
    if (IsEmpty()) {
        setDate(QDate::currentDate());
        return;
    }
    TDatePicker::stepBy(steps);
}

void TOptionalDatePicker::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && TypingAllowed() && !isReadOnly()) {
        const bool allSelected = lineEdit()->selectedText() == lineEdit()->text();
        if (event->key() == Qt::Key_Delete || (event->key() == Qt::Key_Backspace && allSelected)) {
            Clear();
            event->accept();
            return;
        }
        // A date typed into an empty field begins at its year.
        if (IsEmpty() && !event->text().isEmpty() && event->text().at(0).isDigit())
            setSelectedSection(QDateTimeEdit::YearSection);
    }
    TDatePicker::keyPressEvent(event);
}

QDate TOptionalDatePicker::TypingBase() const
{
    // Typed into an empty field, the keys begin at the year of a date that fills what they leave from
    // today; refused, they leave the field empty again.
    return IsEmpty() ? QDate::currentDate() : date();
}

bool TOptionalDatePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == calendarWidget() && event->type() == QEvent::Show && IsEmpty()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return TDatePicker::eventFilter(watched, event);
}
