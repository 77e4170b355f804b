#pragma once

#include <QDate>
#include <QDateEdit>

// The date fields of the program: "yyyy-MM-dd", a calendar that drops down from the arrow or with F12.
// One Tab leaves the field; Left and Right choose the year, month or day, Up and Down step it. Typed keys
// are read as a whole from the part where typing began: "20261213", "2026-12-13", "2026.1.5" or, on the
// month, "12-13"; keys begun in the month or the day that can make no date there are read as a whole date
// from the year, so that a whole date typed at once is taken as typed however the field was entered (Tab,
// Shift+Tab, Enter, a click, a move of the program). A typing begins when the field is entered or a part
// is chosen (Left, Right, a click on it), whether the field had the focus or not: choosing a part ends the
// typing before it with the date shown, and the keys after it begin anew on that date. A key that can
// make no date, or leaving the field with a date that does not exist, is refused with a message and the
// field goes back to the date it showed before that typing: a typed date is never taken other than as it
// was typed. Fields whose date is only picked, never typed, refuse typing but still step with the arrows.
class TDatePicker : public QDateEdit
{
    Q_OBJECT
public:
    explicit TDatePicker(const QDate &date, QWidget *parent = nullptr);

    void SetTypingAllowed(bool allowed) { m_typingAllowed = allowed; }
    bool TypingAllowed() const { return m_typingAllowed; }
    // Drops the calendar down as a click on the arrow does.
    void DropDown();

signals:
    // A date entered: set by the program, stepped, picked in the calendar, or typed, once the keys name the
    // whole date or the typing ends with it. The dates a typing passes through ("20261" is January) are
    // shown but not entered.
    void DateEntered(const QDate &date);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Drops the keys typed so far, for a change of the date that replaces them.
    void ForgetTyping();
    // The date whose parts the keys not typed keep.
    virtual QDate TypingBase() const { return date(); }

private:
    // The typed keys read over the typing's base; false when they can make no date.
    bool ShowTyped(const QString &typed);
    // The keys read again from the year, when they began in the month or the day and can make no date there.
    bool ShowTypedWhole(const QString &typed);
    void RefuseTyping();
    // Ends the typing; a date the keys did not complete goes back to the one shown before them (false then).
    bool SettleTyping();
    // Ends the typing for a part chosen (a click, Left or Right): the date shown is taken as it stands.
    void KeepShownDate();
    void Enter(const QDate &date);
    void SelectPart(int part);
    int CurrentPart() const;

    bool m_typingAllowed = true;
    // A typing: the keys typed since it began, the part they began in (0 year, 1 month, 2 day), the date
    // whose parts they fill and the date shown before them.
    bool m_typing = false;
    QString m_typed;
    int m_typingStart = 0;
    QDate m_typingBase;
    QDate m_shownBefore;
    QDate m_entered;
};
