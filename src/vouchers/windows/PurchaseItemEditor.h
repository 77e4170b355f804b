#pragma once

#include "masters/windows/ClickLabel.h"
#include "vouchers/services/PurchaseVoucher.h"

#include <QDialog>

#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;

// The line dialog of the purchase voucher ("매입전표"): one item line entered or changed on the voucher's
// line set, with the supplier's latest purchase price of the item offered as its unit price, and the
// item's stock and average cost beside it. Nothing is written to the database here; the voucher's save
// does that.
class TfrmPurchaseItemEditor : public QDialog
{
    Q_OBJECT
public:
    // currentChanged: the set changed or another line became current (the window's grid and item panel
    // follow).
    TfrmPurchaseItemEditor(TPurchaseLineSet &lines, std::vector<TPurchaseItemInfo> &itemInfo, int supplierId,
                           Currency taxRate, int taxType, TPurchaseTypeFactors factors, int &nextItemNo,
                           int &nextSeqNo, std::function<void()> currentChanged, QWidget *parent = nullptr);

    // A blank line: the next post appends it.
    void NewLine();
    // The set's current line.
    void LoadLine();
    void ShowLine();
    void ShowItemInfo();
    // The item pick; force shows the dialog even for a single match. True when an item was picked.
    bool PickItem(bool force = true);
    // Writes the dialog's values into the set; false (the user told) when the dialog must stay on the line.
    bool PostLine();
    enum class TMove { First, Prior, Next, Last };
    void Navigate(TMove move);

    bool NewLineShown() const { return m_newLine; }
    bool Modified() const { return m_modified; }
    bool AnythingPosted() const { return m_anythingPosted; }
    int ItemId() const { return m_itemId; }
    Currency Quantity() const { return m_quantity; }
    Currency UnitPrice() const { return m_unitPrice; }
    QString PurchaseType() const { return m_purchaseType; }
    const TPurchaseItemInfo &ItemInfo() const { return m_info; }

    QLabel *lblHeaderItem = nullptr;
    QLineEdit *eItem = nullptr;
    QToolButton *btnFindItem = nullptr;
    QLineEdit *eSubItem = nullptr;
    QLineEdit *eShortName = nullptr;
    QLineEdit *eQuantity = nullptr;
    TClickLabel *lblStockUnit = nullptr;
    QLineEdit *eUnitPrice = nullptr;
    QLineEdit *ePurchaseType = nullptr;
    QToolButton *btnPurchaseType = nullptr;
    QListWidget *ListBox1 = nullptr;
    QFrame *pnlItemInfo = nullptr;
    QLabel *lblLastPurchaseDate = nullptr;
    QLabel *lblLastPrice = nullptr;
    QLabel *lblOnHand = nullptr;
    QLabel *lblOptimalStock = nullptr;
    QLabel *lblAverageCost = nullptr;
    TClickLabel *lblFirst = nullptr;
    TClickLabel *lblPrior = nullptr;
    TClickLabel *lblNext = nullptr;
    TClickLabel *lblLast = nullptr;
    QWidget *NavBar = nullptr;
    TClickLabel *lblRelated = nullptr;
    QMenu *mnuRelated = nullptr;
    QPushButton *btnSaveAndNew = nullptr;
    QPushButton *btnSaveAndClose = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void BuildRelatedMenu();
    void ShowHeader();
    void ShowTypeList(bool show);
    void TakeTypeFromList();
    void Showing(const std::function<void()> &show);
    void ForgetPick();
    void btnSaveAndNewClick();
    void btnSaveAndCloseClick();
    void btnCancelClick();
    bool KeyInField(QWidget *field, QKeyEvent *event);

    TPurchaseLineSet &m_lines;
    std::vector<TPurchaseItemInfo> &m_itemInfoList;
    int m_supplierId = 0;
    Currency m_taxRate;
    int m_taxType = 1;
    TPurchaseTypeFactors m_factors;
    int &m_nextItemNo;
    int &m_nextSeqNo;
    std::function<void()> m_currentChanged;

    bool m_newLine = true;
    int m_lineKey = 0;
    int m_itemId = 0;
    int m_pickedItemId = 0; // the last pick, 0 once its texts were edited
    QString m_itemName;
    QString m_subItemName;
    QString m_shortName;
    QString m_stockUnit;
    Currency m_quantity;
    Currency m_unitPrice;
    QString m_purchaseType;
    QString m_priceType;
    int m_state = lsUnchanged;
    TPurchaseItemInfo m_info;
    bool m_modified = false;
    bool m_posted = false;
    bool m_anythingPosted = false;
    bool m_showing = false;
};

// Adds lines to the voucher in the dialog; the numbers are raised for every line added. True when a line
// was written to the set.
bool AppendPurchaseLine(TPurchaseLineSet &lines, std::vector<TPurchaseItemInfo> &itemInfo, int supplierId,
                        Currency taxRate, int taxType, int &nextItemNo, int &nextSeqNo,
                        const std::function<void()> &currentChanged = {});
// Changes the current line (and steps through the others) in the dialog.
bool EditPurchaseLine(TPurchaseLineSet &lines, std::vector<TPurchaseItemInfo> &itemInfo, int supplierId,
                      bool startOnPrice, Currency taxRate, int taxType, int &nextItemNo, int &nextSeqNo,
                      const std::function<void()> &currentChanged = {});
// Deletes the current line after the delete question; true when it did.
bool DeletePurchaseLine(TPurchaseLineSet &lines);
