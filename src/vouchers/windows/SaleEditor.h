#pragma once

#include "vouchers/services/SaleVoucher.h"
#include "vouchers/windows/VoucherEditor.h"

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class TSaleLineModel;

// "매출전표": one sales voucher with its header, item lines, payment lines, discount and other costs,
// its totals, and the customer's and the current item's facts beside them.
class TfrmSaleEditor : public TfrmVoucherEditor
{
    Q_OBJECT
public:
    explicit TfrmSaleEditor(QWidget *parent = nullptr);

    // The openers' set-up: the voucher (id 0: a new one dated defaultDate) is read and shown. False (the
    // user told) when it cannot be read.
    bool Open(int id, const QDate &defaultDate);
    // A new voucher filled from the quote.
    bool OpenFromQuote(const QString &quoteNo);

    void LoadHeader();
    void LoadLines();
    void LoadPayments();
    void RecalcCardFee();
    void RecalcTotals();
    void RecalcPaymentTotal();
    void ShowCustomerInfo();
    void ShowItemInfo();
    void UpdateCustomerCredit();
    void WarnCreditLimit();
    void WarnStockShortage();
    void ApplyDiscountText();
    void ApplyOtherCost();
    // After a VAT pick and when the rate box is left; false when the rate is no number (the lines stay).
    bool RecalcLinesForTaxType();
    void LoadCustomerInfo(int id);

    void actSelectCustomerExecute();
    void actSelectInChargeExecute();
    void actSelectTaxTypeExecute();
    void actNewSaleItemExecute();
    void actEditSaleItemExecute();
    void actDeleteSaleItemExecute();
    void lblAdjustPriceClick();
    void AdjustLinePrice(int mode, double percentage);
    void PrintInvoiceClick();
    void PrintTaxBillClick();
    // Rows selected in the grid, plus one when the current row is not among them.
    int SelectedLineCount() const;
    // Cash for the unpaid rest when the option asks for it; true when a line was added.
    bool AppendCashForBalance();

    bool SaveVoucher() override;

    TSaleHeader &Header() { return m_header; }
    TSaleLineSet &Lines() { return m_lines; }
    std::vector<TItemInfo> &ItemInfoList() { return m_itemInfo; }
    Currency PaymentTotal() const { return m_paymentTotal; }
    Currency UnpaidAtLoad() const { return m_unpaidAtLoad; }
    Currency ProjectedReceivable() const { return m_projectedReceivable; }
    bool LinesRenumbered() const { return m_linesRenumbered; }
    int NextSeqNo() const { return m_nextSeqNo; }
    int NextItemNo() const { return m_nextItemNo; }

    TPickBox *eCustomer = nullptr;
    TPickBox *eInCharge = nullptr;
    TPickBox *eTaxType = nullptr;
    QLineEdit *eTaxRate = nullptr;
    QTableView *SaleItemView = nullptr;
    TSaleLineModel *SaleItems = nullptr;
    QLabel *lblItemCount = nullptr;
    TClickLabel *lblNewItem = nullptr;
    TClickLabel *lblEditItem = nullptr;
    TClickLabel *lblDeleteItem = nullptr;
    TClickLabel *lblAdjustPrice = nullptr;
    QLineEdit *eDiscount = nullptr;
    QLineEdit *eSaleCost = nullptr;
    QLineEdit *eCardFee = nullptr;
    QLabel *lblSupplyPrice = nullptr;
    QLabel *lblTax = nullptr;
    QLabel *lblItemTotal = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lblPayment = nullptr;
    QLabel *lblUnpaid = nullptr;
    QLabel *lblPhone = nullptr;
    QLabel *lblFax = nullptr;
    QLabel *lblLastTransact = nullptr;
    QLabel *lblReceivable = nullptr;
    QLabel *lblPayable = nullptr;
    QLabel *lblCreditLimit = nullptr;
    QLabel *lblLastSale = nullptr;
    QLabel *lblLastPrice = nullptr;
    QLabel *lblOnHand = nullptr;
    QLabel *lblAverageCostCaption = nullptr;
    QLabel *lblAverageCost = nullptr;
    QLabel *lblOptimalStock = nullptr;
    TClickLabel *lblInvoice = nullptr;
    TClickLabel *lblTaxBill = nullptr;
    QAction *actNewSaleItem = nullptr;
    QAction *actEditSaleItem = nullptr;
    QAction *actDeleteSaleItem = nullptr;
    QAction *actInvoice = nullptr;
    QAction *actTaxBill = nullptr;

protected:
    void StartNewVoucher() override;
    void EditMemo() override;
    int CurrentTransactId() const override { return m_header.Id; }
    int PaymentPartnerId() const override;
    int DefaultPaymentType(TPaymentKind kind) const override;
    Currency DefaultPaymentAmount() const override;
    void PaymentsChanged(bool card) override;
    void DateChanged() override;
    void ReadLayout(const TIniFile &ini) override;
    void WriteLayout(TIniFile &ini) const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildHeaderFields(QWidget *body);
    void BuildLines(QWidget *body);
    void BuildTotals(QWidget *body);
    void BuildPanels(QWidget *body);
    void BuildRelatedMenu();
    void SetTaxType(int taxType, const QString &rate);
    // The rate box read strictly; false (the user told) when it is no number.
    bool ReadTaxRate(Currency &rate);
    void ShowTotals();
    void LinesChanged();
    void SyncGridCurrent();
    void UpdateLineCommands();
    void UpdateItemCount();
    void CollectHeader();
    void AfterLineCommand(bool countChanged);

    TSaleHeader m_header;
    TSaleLineSet m_lines;
    std::vector<TItemInfo> m_itemInfo;
    TCustomerInfo m_customer;
    int m_loadedCustomerId = 0;
    Currency m_paymentTotal;
    Currency m_unpaidAtLoad;
    Currency m_projectedReceivable;
    int m_nextSeqNo = 1;
    int m_nextItemNo = 1;
    bool m_linesRenumbered = false;
    bool m_loading = false;
    QGroupBox *m_customerPanel = nullptr;
    QGroupBox *m_itemPanel = nullptr;
    QWidget *m_amountBox = nullptr;
    QWidget *m_salesBox = nullptr;
    QList<QWidget *> m_headerCells;
};

// The openers the voucher dispatch calls for type 10 (right 10 checked first).
void OpenSaleVoucher(int id);
void NewSaleVoucher(int id, const QDate &date);
// A new, unsaved sales voucher filled from the quote (its customer, salesman, VAT and lines).
void NewSaleVoucherFromQuote(const QString &quoteNo);
