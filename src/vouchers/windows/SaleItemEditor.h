#pragma once

#include "masters/windows/ClickLabel.h"
#include "vouchers/services/SaleVoucher.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

// The line dialog of the sales voucher ("매출 상품"): one item line entered or changed on the voucher's
// line set, with the item's latest price for the customer, its stock and its average cost. Nothing is
// written to the database here; the voucher's save does that.
class TfrmSaleItemEditor : public QDialog
{
    Q_OBJECT
public:
    // linesChanged: the set changed or another line became current (the window's grid follows).
    TfrmSaleItemEditor(TSaleLineSet &lines, std::vector<TItemInfo> &itemInfo, int customerId, int taxType,
                       Currency taxRate, int &nextSeqNo, int &nextItemNo, std::function<void()> linesChanged,
                       QWidget *parent = nullptr);

    // A blank line in adding mode.
    void InitNew();
    // The current line of the set in editing mode.
    void InitEdit();
    // The item pick; true when an item was picked.
    bool PickItem();
    void PickUnitPrice();
    // Writes the shown line into the set; false (the user told) when the dialog must stay on it.
    bool SaveLine();
    void ShowItemInfo();
    enum class TMove { First, Prior, Next, Last };
    void Navigate(TMove move);

    bool AddingMode() const { return m_adding; }
    bool Changed() const { return m_changed; }
    bool AnythingSaved() const { return m_anythingSaved; }
    int ItemId() const { return m_itemId; }
    Currency Quantity() const { return m_quantity; }
    Currency UnitPrice() const { return m_unitPrice; }
    QString PriceType() const { return m_priceType; }

    QLabel *lblHeaderItem = nullptr;
    QLineEdit *eItemName = nullptr;
    QToolButton *btnFindItem = nullptr;
    QLineEdit *eSubItemName = nullptr;
    QLineEdit *eShortName = nullptr;
    QLineEdit *eQuantity = nullptr;
    TClickLabel *lblStockUnit = nullptr;
    QLineEdit *eUnitPrice = nullptr;
    QToolButton *btnFindUnitPrice = nullptr;
    QLineEdit *eSaleType = nullptr;
    QToolButton *btnSaleType = nullptr;
    QListWidget *lstSaleType = nullptr;
    QLabel *lblLastSaleDate = nullptr;
    QLabel *lblLastPriceType = nullptr;
    QLabel *lblLastPrice = nullptr;
    QLabel *lblOnHand = nullptr;
    QLabel *lblOptimalStock = nullptr;
    QLabel *lblAverageCostCaption = nullptr;
    QLabel *lblAverageCost = nullptr;
    TClickLabel *lblFirst = nullptr;
    TClickLabel *lblPrior = nullptr;
    TClickLabel *lblNext = nullptr;
    TClickLabel *lblLast = nullptr;
    TClickLabel *lblRelated = nullptr;
    QMenu *mnuRelated = nullptr;
    QPushButton *btnSaveAndNew = nullptr;
    QPushButton *btnSaveAndClose = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ShowFields();
    void ShowHeader();
    void UpdateNavLinks();
    void ShowKindList(bool show);
    void TakeKindFromList();
    void SetShowing(const std::function<void()> &show);
    void btnSaveAndNewClick();
    void btnSaveAndCloseClick();
    void btnCancelClick();
    bool KeyInField(QWidget *field, QKeyEvent *event);

    TSaleLineSet &m_lines;
    std::vector<TItemInfo> &m_itemInfoList;
    int m_customerId = 0;
    int m_taxType = 1;
    Currency m_taxRate;
    int &m_nextSeqNo;
    int &m_nextItemNo;
    std::function<void()> m_linesChanged;

    bool m_adding = true;
    int m_pkid = 0;
    int m_itemId = 0;
    bool m_itemPicked = false; // picked and its name not edited since
    QString m_itemName;
    QString m_subItemName;
    QString m_shortName;
    QString m_stockUnit;
    Currency m_quantity;
    Currency m_unitPrice;
    QString m_kind;
    QString m_priceType;
    int m_state = lsUnchanged;
    TItemInfo m_info;
    bool m_hasInfo = false;
    bool m_changed = false;
    bool m_anythingSaved = false;
    bool m_showing = false;
};

// Adds lines to the voucher in the dialog; the numbers are raised and modified is set when a line was
// saved. The voucher id is not used (the numbering is the window's).
void NewSaleLine(TSaleLineSet &lines, std::vector<TItemInfo> &itemInfo, int customerId, int voucherId,
                 int &nextSeqNo, int &nextItemNo, int taxType, Currency taxRate, bool &modified,
                 const std::function<void()> &linesChanged = {});
// Changes the current line (and steps through the others) in the dialog.
void EditSaleLine(TSaleLineSet &lines, std::vector<TItemInfo> &itemInfo, int customerId, int &nextSeqNo,
                  int &nextItemNo, int taxType, Currency taxRate, bool &modified, bool startOnUnitPrice,
                  const std::function<void()> &linesChanged = {});
// Deletes the current line after the delete question.
void DeleteSaleLine(TSaleLineSet &lines, std::vector<TItemInfo> &itemInfo, bool &modified);
