#pragma once

#include <QDateEdit>

// The date fields of the program: "yyyy-MM-dd", a calendar that drops down from the arrow or with F12.
// Fields whose date is only picked, never typed, refuse typing but still step with the arrow keys.
class TDatePicker : public QDateEdit
{
    Q_OBJECT
public:
    explicit TDatePicker(const QDate &date, QWidget *parent = nullptr);

    void SetTypingAllowed(bool allowed) { m_typingAllowed = allowed; }
    bool TypingAllowed() const { return m_typingAllowed; }
    // Drops the calendar down as a click on the arrow does.
    void DropDown();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_typingAllowed = true;
};
