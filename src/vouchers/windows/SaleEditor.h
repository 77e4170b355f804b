#pragma once

#include "vouchers/services/SaleVoucher.h"
#include "vouchers/windows/ItemVoucherEditor.h"

class QLabel;
class QLineEdit;
class QTableView;
class TSaleLineModel;

using TSaleVoucherEditor = TItemVoucherEditor<TSaleHeader, TSaleLine, TItemInfo>;

// "매출전표": one sales voucher with its header, item lines, payment lines, discount and other costs,
// its totals, and the customer's and the current item's facts beside them.
class TfrmSaleEditor : public TSaleVoucherEditor
{
    Q_OBJECT
public:
    explicit TfrmSaleEditor(QWidget *parent = nullptr);

    // A new voucher filled from the quote.
    bool OpenFromQuote(const QString &quoteNo);

    void WarnCreditLimit();
    void WarnStockShortage();

    void actSelectCustomerExecute();
    void actNewSaleItemExecute() { actNewItemExecute(); }
    void actEditSaleItemExecute() { actEditItemExecute(); }
    void actDeleteSaleItemExecute() { actDeleteItemExecute(); }
    void lblAdjustPriceClick();
    void AdjustLinePrice(int mode, Currency percentage);
    void PrintInvoiceClick();
    void PrintTaxBillClick();
    // Rows selected in the grid, plus one when the current row is not among them.
    int SelectedLineCount() const;

    Currency ProjectedReceivable() const { return m_projectedReceivable; }

    TPickBox *eCustomer = nullptr;
    QTableView *SaleItemView = nullptr;
    TSaleLineModel *SaleItems = nullptr;
    TClickLabel *lblAdjustPrice = nullptr;
    QLineEdit *eSaleCost = nullptr;
    QLabel *lblLastSale = nullptr;
    QLabel *lblAverageCostCaption = nullptr;
    TClickLabel *lblInvoice = nullptr;
    TClickLabel *lblTaxBill = nullptr;
    QAction *actNewSaleItem = nullptr;
    QAction *actEditSaleItem = nullptr;
    QAction *actDeleteSaleItem = nullptr;
    QAction *actInvoice = nullptr;
    QAction *actTaxBill = nullptr;

protected:
    void EditMemo() override;
    void PaymentsChanged(bool card) override;
    void AppendLine(Currency taxRate) override;
    void EditLine(Currency taxRate) override;
    void DeleteLine() override;
    void AfterLineCommand() override;
    void LineSelectionChanged() override;
    void UpdatePartnerBalance() override;
    bool CashRowForBalance(Currency unpaid, TPaymentRow &row) override;
    void AmountBoxEntered(QLineEdit *box) override;
    void AfterSave() override;
    // Neither customer nor item or payment lines.
    bool IsBlankNewVoucher() const override;

private:
    void BuildHeaderFields(QWidget *body);
    void BuildLines(QWidget *body);
    void BuildTotals(QWidget *body);
    void BuildPanels(QWidget *body);
    void BuildDocumentLinks();
    // Prints the saved voucher, saving it first when it changed and the user agrees.
    void PrintSaved(const std::function<void(int)> &print, const QString &question);

    Currency m_projectedReceivable;
};

// The openers the voucher dispatch calls for type 10 (right 10 checked first).
void OpenSaleVoucher(int id);
void NewSaleVoucher(int id, const QDate &date);
// A new, unsaved sales voucher filled from the quote (its customer, salesman, VAT and lines).
void NewSaleVoucherFromQuote(const QString &quoteNo);
