#pragma once

#include "vouchers/services/PurchaseVoucher.h"
#include "vouchers/windows/VoucherLineEditor.h"

#include <functional>
#include <vector>

class QFrame;

// The line dialog of the purchase voucher ("매입전표"): one item line entered or changed on the voucher's
// line set, with the supplier's latest purchase price of the item offered as its unit price, and the
// item's stock and average cost beside it. Nothing is written to the database here; the voucher's save
// does that.
class TfrmPurchaseItemEditor : public TfrmVoucherLineEditor
{
    Q_OBJECT
public:
    // currentChanged: the set changed or another line became current (the window's grid and item panel
    // follow).
    TfrmPurchaseItemEditor(TPurchaseLineSet &lines, std::vector<TPurchaseItemInfo> &itemInfo, int supplierId,
                           Currency taxRate, int taxType, TPurchaseTypeFactors factors, int &nextItemNo,
                           int &nextSeqNo, std::function<void()> currentChanged, QWidget *parent = nullptr);

    void StartNewLine() override;
    void LoadCurrentLine() override;
    bool WriteLine() override;
    bool PickItem(bool force = true) override;
    void ShowItemInfo() override;

    QString PurchaseType() const { return m_kind; }
    const TPurchaseItemInfo &ItemInfo() const { return m_info; }

    QLineEdit *eItem = nullptr;
    QLineEdit *eSubItem = nullptr;
    QLineEdit *ePurchaseType = nullptr;
    QToolButton *btnPurchaseType = nullptr;
    QListWidget *ListBox1 = nullptr;
    QFrame *pnlItemInfo = nullptr;
    QLabel *lblLastPurchaseDate = nullptr;

protected:
    QWidget *BuildItemInfo() override;
    int CurrentPosition() const override { return m_lines.Current; }
    int LineCount() const override { return m_lines.VisibleCount(); }
    void SetCurrentPosition(int position) override { m_lines.Current = position; }
    bool Unsaved() const override { return m_modified && !m_posted; }
    void QuantityEdited() override { ShowItemInfo(); }
    void KindEdited() override { ShowItemInfo(); }
    void ShowHeader() override;
    bool KeyInField(QWidget *field, QKeyEvent *event) override;

    void ShowLine() override;

private:
    // The window's facts of the item when it has them, else blank ones for it; true when it had them.
    bool TakeStoredInfo();

    TPurchaseLineSet &m_lines;
    std::vector<TPurchaseItemInfo> &m_itemInfoList;
    Currency m_taxRate;
    int m_taxType = 1;
    TPurchaseTypeFactors m_factors;

    int m_pickedItemId = 0; // the last pick, 0 once its texts were edited
    TPurchaseItemInfo m_info;
    bool m_posted = false;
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
