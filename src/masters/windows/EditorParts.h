#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QString>

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The band a window paints its gradient header behind: the icon and the bold title, then (unless the
// window lays out the rest of the row itself) a stretch; a window adds what stands right of it to the row.
struct THeaderBand
{
    QWidget *Band = nullptr;
    QHBoxLayout *Row = nullptr;
    QLabel *Title = nullptr;
};
THeaderBand NewHeaderBand(QWidget *window, bool stretch = true);

// A line field with its object name and, when width > 0, a fixed width.
QLineEdit *NewLineField(QWidget *parent, const char *name, int width);
// Controls side by side, packed left, as one cell of a page's grid.
QWidget *NewControlRow(QWidget *parent, const QList<QWidget *> &controls);

// The list that drops below a field of an editor's first tab on the arrow button beside it or F12.
// The owner answers DropRequested (its checks, its items) and calls Toggle.
class TFieldDropDown : public QObject
{
    Q_OBJECT
public:
    // The button and the list are built on the field's page; Row() holds the field with its button.
    TFieldDropDown(QLineEdit *field, const QString &buttonName, const QString &listName, QWidget *window);

    QToolButton *Button() const { return m_button; }
    QListWidget *List() const { return m_list; }
    QWidget *Row() const { return m_row; }

    // Shows the list below the field, sized for its lines, or hides it when shown.
    void Toggle();
    void Hide();
    // The selected line into the field; the list closes and the field takes the focus.
    void Pick();
    // Down into the shown list, Esc closing it, F12 asking for it; true when taken.
    bool FieldKeyPress(const QKeyEvent *event);

signals:
    void DropRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_field = nullptr;
    QToolButton *m_button = nullptr;
    QWidget *m_row = nullptr;
    QListWidget *m_list = nullptr;
};

// A small modal dialog of fields closed by "확인" or "취소": Enter moves to the next field, Esc cancels,
// F12 runs a field's lookup.
class TfrmFieldsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFieldsDialog(QWidget *parent = nullptr);

    // Sized for its contents and centred on the screen, before it is shown.
    void CenterOnScreen();

    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    // Builds "확인" and "취소" (which cancels) right-aligned in a row; the dialog connects "확인".
    QHBoxLayout *NewButtonRow();
    // The lookup of a field, run by F12; false when the field has none.
    virtual bool FieldLookup(QWidget *field);
    // Enter, Esc and F12 in a field; true when taken.
    bool FieldKeyPress(QWidget *field, const QKeyEvent *key);
};
