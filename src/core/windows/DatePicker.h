#pragma once

#include <QDate>
#include <QDateEdit>

// The date fields of the program: "yyyy-MM-dd", a calendar that drops down from the arrow or with F12.
// One Tab leaves the field; Left and Right choose the year, month or day, Up and Down step it. Typed keys
// are read as a whole from the part where typing began: "20261213", "2026-12-13", "2026.1.5" or, on the
// month, "12-13"; keys begun in the month or the day that can make no date there are read as a whole date
// from the year, so that a whole date typed at once is taken as typed however the field was entered (Tab,
// Shift+Tab, Enter, a click, a move of the program). A key that can make no date, or leaving the field with a
// date that does not exist, is refused with a message and the field goes back to the date it held before the
// typing: a typed date is never taken other than as it was typed. Fields whose date is only picked, never
// typed, refuse typing but still step with the arrow keys.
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
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Drops the keys typed so far, for a change of the date that replaces them.
    void ForgetTyping() { m_typed.clear(); }

private:
    // The typed keys read over the date the field held when typing began; false when they can make no date.
    bool ShowTyped(const QString &typed);
    // The keys read again from the year, when they began in the month or the day and can make no date there.
    bool ShowTypedWhole(const QString &typed);
    void RefuseTyping();
    // Ends the typing; a date the keys did not complete goes back to the one before them (false then).
    bool SettleTyping();
    void SelectPart(int part);
    int CurrentPart() const;

    bool m_typingAllowed = true;
    // The keys typed since the field was entered or a part chosen, the part they began in (0 year, 1
    // month, 2 day) and the date before them.
    QString m_typed;
    int m_typingStart = 0;
    QDate m_typingBase;
};
