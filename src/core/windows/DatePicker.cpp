#include "windows/DatePicker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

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

void TDatePicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
        DropDown();
        event->accept();
        return;
    }
    const bool edits = !event->text().isEmpty() && event->text().at(0).isPrint();
    const bool erases = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (!m_typingAllowed && (edits || erases) && !(event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}
