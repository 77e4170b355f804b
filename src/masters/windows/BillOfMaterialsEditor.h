#pragma once

#include "data/Records.h"
#include "masters/services/BillOfMaterials.h"
#include "masters/windows/ItemLineDialogs.h"
#include "windows/ClosingWindows.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// "구성품목 등록정보": the bill of materials of one assembled item, edited in memory and stored as a whole
// on "저장".
class TfrmItemAssemblyEditor : public TChangeHoldingDialog<TItemListDialog>
{
    Q_OBJECT
public:
    explicit TfrmItemAssemblyEditor(const TBillOfMaterials &bill, QWidget *parent = nullptr);

    // The lines as shown, in their order.
    QList<TBomLine> Lines() const;
    // The flag to store: none when the bill has no lines and the box was left as it was loaded.
    std::optional<bool> AutoAsmToStore() const;

    // The line dialog for a new line, or for the selected one.
    void lblAddClick() { EditLine(nullptr); }
    void lblEditClick() { EditSelectedLine(); }
    // Removes the selected line after the confirmation; the lines after it are numbered again.
    void lblDeleteClick();
    // "저장": stores the bill and closes; a bill the services refuse stays open on the line named.
    bool btnOKClick();

    // The components, their order or quantities, or the flag to store differ from the bill opened.
    bool HoldsChanges() const override;

    // How the line dialog picks a component (SelectItem unless replaced).
    TPickItem PickItem;

protected:
    void EditLine(QTreeWidgetItem *line) override;
    bool SaveChanges() override { return btnOKClick(); }

private:
    TBillOfMaterials m_bill;
    QCheckBox *chkAutoAsm = nullptr;
    std::optional<bool> m_shownAutoAsm; // the flag to store as opened
};

// "조립에 추가할 상품": one line of a bill, new (appended) or the one given, written into the bill's list.
class TfrmItemAssemblyItemEditor : public TItemLineDialog
{
    Q_OBJECT
public:
    TfrmItemAssemblyItemEditor(QTreeWidget *lines, QTreeWidgetItem *line, TPickItem pickItem,
                               QWidget *parent = nullptr);

    void btnFindItemClick() override;

protected:
    void ClearFields() override;
    bool LineReady(Currency &quantity) override;
    void FillLine(QTreeWidgetItem *item, int no, const Currency &quantity) override;

private:
    QLineEdit *eItemName = nullptr;
    QLineEdit *eSubItemName = nullptr;
    QLineEdit *eQuantity = nullptr;
    QLabel *lblUnit = nullptr;
};

// Shows the bill of the item modally and stores it on "저장".
void EditBillOfMaterials(int itemId);
