#pragma once

#include "vouchers/services/PurchaseVoucher.h"
#include "vouchers/windows/VoucherEditor.h"

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class TPurchaseLineModel;

// "매입전표": one purchase voucher with its header, item lines, payment lines, discount and extra costs,
// its totals, and the supplier's and the current item's facts beside them.
class TfrmPurchaseEditor : public TfrmVoucherEditor
{
    Q_OBJECT
public:
    explicit TfrmPurchaseEditor(QWidget *parent = nullptr);

    // The openers' set-up: the voucher (id 0: a new one dated defaultDate) is read and shown. False (the
    // user told) when it cannot be read.
    bool Open(int id, const QDate &defaultDate);

    void LoadHeader();
    void LoadLines();
    void LoadPayments();
    void RecalcCardFee();
    void RecalcTotals();
    void RecalcPaymentTotal();
    void LoadPartnerInfo(int id);
    void ShowPartnerInfo();
    void RefreshPartnerDebt();
    void ShowItemInfo();
    void ApplyDiscountText();
    void ApplyOtherCost();
    // After a VAT pick and when the rate box is left; false when the rate is no number (the lines stay).
    bool RecalcLinesForTaxType();

    void actSelectSupplierExecute();
    void actSelectInChargeExecute();
    void actSelectTaxTypeExecute();
    void actNewPurchaseItemExecute();
    void actEditPurchaseItemExecute();
    void actDeletePurchaseItemExecute();
    // Cash for the unpaid rest when the option asks for it and the user agrees; true when a line was added.
    bool AppendCashForBalance();

    bool SaveVoucher() override;

    TPurchaseHeader &Header() { return m_header; }
    TPurchaseLineSet &Lines() { return m_lines; }
    std::vector<TPurchaseItemInfo> &ItemInfoList() { return m_itemInfo; }
    Currency PaymentTotal() const { return m_paymentTotal; }
    Currency UnpaidAtLoad() const { return m_unpaidAtLoad; }
    Currency ProjectedPayable() const { return m_projectedPayable; }
    int NextSeqNo() const { return m_nextSeqNo; }
    int NextItemNo() const { return m_nextItemNo; }

    QLineEdit *eBpBarcode = nullptr;
    QLineEdit *eItemBarcode = nullptr;
    TPickBox *eSupplier = nullptr;
    TPickBox *eInCharge = nullptr;
    TPickBox *eTaxType = nullptr;
    QLineEdit *eTaxRate = nullptr;
    QTableView *PurchaseItemView = nullptr;
    TPurchaseLineModel *PurchaseItems = nullptr;
    QLabel *lblItemCount = nullptr;
    TClickLabel *lblNewItem = nullptr;
    TClickLabel *lblEditItem = nullptr;
    TClickLabel *lblDeleteItem = nullptr;
    QLineEdit *eDiscount = nullptr;
    QLineEdit *ePurchaseCost = nullptr;
    QLineEdit *eCardFee = nullptr;
    QLabel *lblSupplyPrice = nullptr;
    QLabel *lblTax = nullptr;
    QLabel *lblItemTotal = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lblPayment = nullptr;
    QLabel *lblUnpaid = nullptr;
    QLabel *lblReceivable = nullptr;
    QLabel *lblPayable = nullptr;
    QLabel *lblCreditLimit = nullptr;
    QLabel *lblPhone = nullptr;
    QLabel *lblFax = nullptr;
    QLabel *lblLastTransact = nullptr;
    QLabel *lblOnHand = nullptr;
    QLabel *lblAverageCost = nullptr;
    QLabel *lblLastPurchase = nullptr;
    QLabel *lblOptimalStock = nullptr;
    QLabel *lblLastPrice = nullptr;
    QAction *actNewPurchaseItem = nullptr;
    QAction *actEditPurchaseItem = nullptr;
    QAction *actDeletePurchaseItem = nullptr;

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
    void BuildBarcodeRow(QWidget *body);
    void BuildHeaderFields(QWidget *body);
    void BuildLines(QWidget *body);
    void BuildTotals(QWidget *body);
    void BuildPanels(QWidget *body);
    void BuildRelatedMenu();
    void SetTaxType(int taxType, const QString &rate);
    // The rate box read strictly; false (the user told) when it is no number.
    bool ReadTaxRate(Currency &rate);
    // The totals' labels; the three sums in the amount format after a discount text, else whole units.
    void ShowTotals(bool amountFormat = false);
    void LinesChanged();
    void CurrentLineChanged();
    void SyncGridCurrent();
    void UpdateItemCount();
    void CollectHeader();

    TPurchaseHeader m_header;
    TPurchaseLineSet m_lines;
    std::vector<TPurchaseItemInfo> m_itemInfo;
    TCustomerInfo m_supplier;
    int m_loadedSupplierId = 0;
    Currency m_paymentTotal;
    Currency m_unpaidAtLoad;
    Currency m_projectedPayable;
    int m_nextSeqNo = 1;
    int m_nextItemNo = 1;
    bool m_linesRenumbered = false;
    bool m_loading = false;
};

// The openers the voucher dispatch calls for type 20 (right 20 checked first).
void OpenPurchaseVoucher(int id);
void NewPurchaseVoucher(int id, const QDate &date);
