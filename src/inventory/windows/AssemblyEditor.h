#pragma once

#include "data/Records.h"
#include "inventory/services/AssemblyVoucher.h"
#include "masters/windows/ItemLineDialogs.h"
#include "windows/ClosingWindows.h"

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TDatePicker;

// How a product is picked: true and the record filled when one was chosen.
using TPickProduct = TPickItem;

// "조립/생산": the assembly voucher, its lines edited in the list and written as a whole on "저장".
class TfrmAssemblyEditor : public TChangeHoldingDialog<TItemListDialog>
{
    Q_OBJECT
public:
    explicit TfrmAssemblyEditor(const TAssemblyVoucher &voucher, QWidget *parent = nullptr);

    // The voucher as the dialog shows it.
    TAssemblyVoucher Voucher() const;

    // The line dialog for a new line, or for the selected one (nothing without a selection).
    void AppendAssemblyLine() { EditLine(nullptr); }
    void ModifyAssemblyLine() { EditSelectedLine(); }
    // Removes the selected line after the confirmation; the other lines keep their numbers.
    void DeleteAssemblyLine() { DeleteSelectedLine(); }
    // "저장": saves and closes; a refused or failed save stays open with what was entered.
    bool btnOKClick();

    // The date, the description or a line's product, quantity or number differs from the voucher opened.
    bool HoldsChanges() const override;

    // How the line dialog picks a product (SelectItem over the items with a bill of materials unless
    // replaced).
    TPickProduct PickItem;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void EditLine(QTreeWidgetItem *line) override;
    bool SaveChanges() override { return btnOKClick(); }

private:
    void RefreshMainList(const TAssemblyVoucher &saved) const;

    TAssemblyVoucher m_voucher;
    TAssemblyVoucher m_shown; // as the dialog showed it when opened
    QLabel *lblNumber = nullptr;
    TDatePicker *eDate = nullptr;
    QLineEdit *eRemark = nullptr;
};

// "조립상품": one line of the voucher, appended or the one given, written into the voucher's list.
class TfrmAssemblyItemEditor : public TItemLineDialog
{
    Q_OBJECT
public:
    TfrmAssemblyItemEditor(QTreeWidget *lines, QTreeWidgetItem *line, TPickProduct pickItem,
                           QWidget *parent = nullptr);

    void btnFindItemClick() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ClearFields() override;
    // False when no product is chosen or the quantity is no number.
    bool LineReady(Currency &quantity) override;
    void FillLine(QTreeWidgetItem *item, int no, const Currency &quantity) override;

private:
    QLineEdit *eItem = nullptr;
    QLineEdit *eSubItem = nullptr;
    QLineEdit *eShortName = nullptr;
    QLabel *lblUnit = nullptr;
    QLineEdit *eQty = nullptr;
};

// Right 70, then a new voucher dated today in the modal dialog.
void NewAssemblyVoucher();
// Right 70, then the voucher in the modal dialog; a voucher that is not there is said so.
void OpenAssemblyVoucher(int id);
