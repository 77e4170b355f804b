#pragma once

#include "vouchers/services/PurchaseVoucher.h"
#include "vouchers/windows/ItemVoucherEditor.h"

class QLabel;
class QLineEdit;
class QTableView;
class TPurchaseLineModel;

using TPurchaseVoucherEditor = TItemVoucherEditor<TPurchaseHeader, TPurchaseLine, TPurchaseItemInfo>;

// "매입전표": one purchase voucher with its header, item lines, payment lines, discount and extra costs,
// its totals, and the supplier's and the current item's facts beside them.
class TfrmPurchaseEditor : public TPurchaseVoucherEditor
{
    Q_OBJECT
public:
    explicit TfrmPurchaseEditor(QWidget *parent = nullptr);

    void actSelectSupplierExecute();
    void actNewPurchaseItemExecute() { actNewItemExecute(); }
    void actEditPurchaseItemExecute() { actEditItemExecute(); }
    void actDeletePurchaseItemExecute() { actDeleteItemExecute(); }

    Currency ProjectedPayable() const { return m_projectedPayable; }

    QLineEdit *eBpBarcode = nullptr;
    QLineEdit *eItemBarcode = nullptr;
    TPickBox *eSupplier = nullptr;
    QTableView *PurchaseItemView = nullptr;
    TPurchaseLineModel *PurchaseItems = nullptr;
    QLineEdit *ePurchaseCost = nullptr;
    QLabel *lblLastPurchase = nullptr;
    QAction *actNewPurchaseItem = nullptr;
    QAction *actEditPurchaseItem = nullptr;
    QAction *actDeletePurchaseItem = nullptr;

protected:
    void StartNewVoucher() override;
    void EditMemo() override;
    void AppendLine(Currency taxRate) override;
    void EditLine(Currency taxRate) override;
    void DeleteLine() override;
    void UpdatePartnerBalance() override;
    bool CashRowForBalance(Currency unpaid, TPaymentRow &row) override;
    void AfterSave() override;
    // The three sums in the amount format after a discount text.
    void ShowDiscountedTotals() override { ShowTotals(true); }

private:
    void BuildBarcodeRow(QWidget *body);
    void BuildHeaderFields(QWidget *body);
    void BuildLines(QWidget *body);
    void BuildTotals(QWidget *body);
    void BuildPanels(QWidget *body);
    // The grid follows the dialog's current line, with the item's facts.
    void CurrentLineChanged();

    Currency m_projectedPayable;
};

// The openers the voucher dispatch calls for type 20 (right 20 checked first).
void OpenPurchaseVoucher(int id);
void NewPurchaseVoucher(int id, const QDate &date);
