#pragma once

#include "data/Records.h"
#include "masters/services/BillOfMaterials.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TClickLabel;

// "구성품목 등록정보": the bill of materials of one assembled item, edited in memory and stored as a whole
// on "저장".
class TfrmItemAssemblyEditor : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmItemAssemblyEditor(const TBillOfMaterials &bill, QWidget *parent = nullptr);

    // The lines as shown, in their order.
    QList<TBomLine> Lines() const;
    // The flag to store: none when the bill has no lines and the box was left as it was loaded.
    std::optional<bool> AutoAsmToStore() const;

    // The line dialog for a new line, or for the selected one.
    void lblAddClick();
    void lblEditClick();
    // Removes the selected line after the confirmation; the lines after it are numbered again.
    void lblDeleteClick();
    // "저장": stores the bill and closes; a bill the services refuse stays open on the line named.
    void btnOKClick();

    // How the line dialog picks a component (SelectItem unless replaced).
    std::function<bool(const QString &search, TItemRecord &item)> PickItem;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void EditLine(QTreeWidgetItem *line);

    TBillOfMaterials m_bill;
    QLabel *lblHeader = nullptr;
    QTreeWidget *ListView1 = nullptr;
    TClickLabel *lblAdd = nullptr;
    TClickLabel *lblEdit = nullptr;
    TClickLabel *lblDelete = nullptr;
    QCheckBox *chkAutoAsm = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

// "조립에 추가할 상품": one line of a bill, new (appended) or the one given, written into the bill's list.
class TfrmItemAssemblyItemEditor : public QDialog
{
    Q_OBJECT
public:
    TfrmItemAssemblyItemEditor(QTreeWidget *lines, QTreeWidgetItem *line,
                               std::function<bool(const QString &, TItemRecord &)> pickItem,
                               QWidget *parent = nullptr);

    int ComponentId() const { return m_componentId; }
    void btnFindItemClick();
    // "저장후추가" and "저장후닫기"; false when the quantity is no number (the user told, nothing changed).
    bool btnSaveAndNewClick();
    bool btnSaveAndCloseClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool WriteLine();
    void StartNewLine();

    QTreeWidget *m_lines;
    QTreeWidgetItem *m_line;
    std::function<bool(const QString &, TItemRecord &)> m_pickItem;
    int m_componentId = 0;
    QLineEdit *eItemName = nullptr;
    QToolButton *btnFindItem = nullptr;
    QLineEdit *eSubItemName = nullptr;
    QLineEdit *eQuantity = nullptr;
    QLabel *lblUnit = nullptr;
    QPushButton *btnSaveAndNew = nullptr;
    QPushButton *btnSaveAndClose = nullptr;
    QPushButton *btnCancel = nullptr;
};

// Shows the bill of the item modally and stores it on "저장".
void EditBillOfMaterials(int itemId);
