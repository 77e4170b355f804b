#pragma once

#include "vouchers/services/SaleVoucher.h"
#include "vouchers/windows/VoucherLineEditor.h"

#include <functional>
#include <vector>

// The line dialog of the sales voucher ("매출 상품"): one item line entered or changed on the voucher's
// line set, with the item's latest price for the customer, its stock and its average cost. Nothing is
// written to the database here; the voucher's save does that.
class TfrmSaleItemEditor : public TfrmVoucherLineEditor
{
    Q_OBJECT
public:
    // linesChanged: the set changed or another line became current (the window's grid follows).
    TfrmSaleItemEditor(TSaleLineSet &lines, std::vector<TItemInfo> &itemInfo, int customerId, int taxType,
                       Currency taxRate, int &nextSeqNo, int &nextItemNo, std::function<void()> linesChanged,
                       QWidget *parent = nullptr);

    void StartNewLine() override;
    void LoadCurrentLine() override;
    bool WriteLine() override;
    bool PickItem(bool force = true) override;
    void PickUnitPrice();
    void ShowItemInfo() override;

    QLineEdit *eItemName = nullptr;
    QLineEdit *eSubItemName = nullptr;
    QToolButton *btnFindUnitPrice = nullptr;
    QLineEdit *eSaleType = nullptr;
    QToolButton *btnSaleType = nullptr;
    QListWidget *lstSaleType = nullptr;
    QLabel *lblLastSaleDate = nullptr;
    QLabel *lblLastPriceType = nullptr;

protected:
    QWidget *BuildItemInfo() override;
    int CurrentPosition() const override { return m_lines.Current; }
    int LineCount() const override { return m_lines.VisibleCount(); }
    void SetCurrentPosition(int position) override { m_lines.Current = position; }
    void UnitPriceEdited() override;
    void ShowHeader() override;
    bool KeyInField(QWidget *field, QKeyEvent *event) override;

    void ShowLine() override;

private:
    TSaleLineSet &m_lines;
    std::vector<TItemInfo> &m_itemInfoList;
    int m_taxType = 1;
    Currency m_taxRate;

    bool m_itemPicked = false; // picked and its name not edited since
    TItemInfo m_info;
    bool m_hasInfo = false;
};

// Adds lines to the voucher in the dialog; the numbers are raised for every line saved.
void NewSaleLine(TSaleLineSet &lines, std::vector<TItemInfo> &itemInfo, int customerId, int &nextSeqNo,
                 int &nextItemNo, int taxType, Currency taxRate,
                 const std::function<void()> &linesChanged = {});
// Changes the current line (and steps through the others) in the dialog.
void EditSaleLine(TSaleLineSet &lines, std::vector<TItemInfo> &itemInfo, int customerId, int &nextSeqNo,
                  int &nextItemNo, int taxType, Currency taxRate, bool startOnUnitPrice,
                  const std::function<void()> &linesChanged = {});
// Deletes the current line after the delete question.
void DeleteSaleLine(TSaleLineSet &lines);
