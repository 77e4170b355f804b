#pragma once

#include "windows/DatePicker.h"

#include <QDate>

// A date field that may also hold no date: it then shows nothing. Delete empties it (Backspace too when
// the whole text is selected); typing a date, stepping or the calendar fill it again, starting from today.
class TOptionalDatePicker : public TDatePicker
{
    Q_OBJECT
public:
    explicit TOptionalDatePicker(QWidget *parent = nullptr);

    bool IsEmpty() const;
    void Clear();
    // The date, or a null date when the field is empty.
    QDate Value() const;
    // A null or invalid date empties the field.
    void SetValue(const QDate &date);

    void stepBy(int steps) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QDate TypingBase() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
