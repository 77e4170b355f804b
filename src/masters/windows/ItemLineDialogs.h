#pragma once

#include "base/Currency.h"
#include "data/Records.h"

#include <QDialog>

#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSize;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TClickLabel;

// How an item is picked: true and the record filled when one was chosen.
using TPickItem = std::function<bool(const QString &search, TItemRecord &item)>;

// A fixed-size dialog under a header band: the picture and the bold text on the painted gradient.
class THeaderBandDialog : public QDialog
{
    Q_OBJECT
protected:
    THeaderBandDialog(const QString &header, QWidget *parent);

    QPushButton *AddButton(QHBoxLayout *row, const char *name, const QString &text);
    void paintEvent(QPaintEvent *event) override;

    QVBoxLayout *DialogLayout = nullptr;
    QHBoxLayout *HeaderRow = nullptr;
    QLabel *lblHeader = nullptr;
};

// A dialog holding a list of item lines, each edited in a line dialog of its own.
class TItemListDialog : public THeaderBandDialog
{
    Q_OBJECT
protected:
    TItemListDialog(const QString &header, QWidget *parent);

    // The "추가 | 수정 | 삭제" links above the list.
    void AddLineCommands(QWidget *parent, QVBoxLayout *layout, const QString &addTip, const QString &editTip,
                         const QString &deleteTip);
    // ListView1: one column a header; a width of 0 leaves the column as it is.
    void AddLineList(QWidget *parent, QVBoxLayout *layout, const QStringList &headers,
                     const QList<int> &widths, const QSize &minimum);
    // "저장" and "취소" at the bottom right.
    void AddSaveButtons();

    virtual void EditLine(QTreeWidgetItem *line) = 0;
    void SelectFirstLine();
    void EditSelectedLine();
    // Removes the selected line after the confirmation; its index, or -1 when nothing was removed.
    int DeleteSelectedLine();
    // A save refused on a line: the user told, the line selected.
    void ShowRefusedLine(const QString &message, const QString &caption, int line);

    TClickLabel *lblAdd = nullptr;
    TClickLabel *lblEdit = nullptr;
    TClickLabel *lblDelete = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

// The dialog of one item line: new (appended) or the one given, written into the list it was opened on.
class TItemLineDialog : public THeaderBandDialog
{
    Q_OBJECT
public:
    // The item of the line: the one picked, or 0.
    int ItemId() const { return m_itemId; }
    virtual void btnFindItemClick() = 0;
    // "저장후추가" and "저장후닫기"; false when the line cannot be written (the user told, no line changed).
    bool btnSaveAndNewClick();
    bool btnSaveAndCloseClick();

protected:
    TItemLineDialog(const QString &header, QTreeWidget *lines, QTreeWidgetItem *line, TPickItem pickItem,
                    QWidget *parent);

    // The button that picks the item, also on F12 in the item's field.
    void AddFindButton(QLineEdit *itemField, const QString &text);
    // "저장후추가", "저장후닫기" and "취소" at the bottom right.
    void AddSaveButtons();
    void StartNewLine();
    // The quantity typed, or the user told and false.
    bool ReadQuantityOf(QLineEdit *edit, Currency &quantity);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The fields of a new line, emptied.
    virtual void ClearFields() = 0;
    // Whether the line can be written, with its quantity (the user told when not).
    virtual bool LineReady(Currency &quantity) = 0;
    virtual void FillLine(QTreeWidgetItem *item, int no, const Currency &quantity) = 0;

    QTreeWidget *m_lines;
    QTreeWidgetItem *m_line;
    TPickItem m_pickItem;
    int m_itemId = 0;
    QLineEdit *m_itemField = nullptr;
    QToolButton *btnFindItem = nullptr;
    QPushButton *btnSaveAndNew = nullptr;
    QPushButton *btnSaveAndClose = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    bool WriteLine();
};
