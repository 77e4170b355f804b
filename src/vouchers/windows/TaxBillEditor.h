#pragma once

#include "vouchers/services/TaxBillComposition.h"
#include "vouchers/windows/TaxBillLineGrid.h"
#include "windows/ClosingWindows.h"

#include <QDialog>

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TClickLabel;
class TDatePicker;

// "세금계산서 발행": a bill written by hand or composed from the partner's sales, new or stored.
class TfrmTaxBillEditor : public QDialog, public TChangeHolder
{
    Q_OBJECT
public:
    explicit TfrmTaxBillEditor(QWidget *parent = nullptr);

    void InitNewTaxBill();
    // False, and the window as created, when there is no such bill.
    bool LoadTaxBill(int pkid);

    int TaxBillId() const { return m_taxBillId; }
    bool AnythingSaved() const { return m_saved; }
    int CustomerId() const { return m_customerId; }
    bool SaleListLoaded() const { return m_saleListLoaded; }
    const TTaxBillLines &Totals() const { return m_bill; }

    int PubType() const;
    void SetPubType(int index);
    int PaymentType() const;
    void SetPaymentType(int index);

    void btnSaveClick();
    void btnSaveNewClick();
    // Closes without saving and without asking.
    void btnCancelClick();
    void btnFindCustomerClick();
    void ePubTypeClick();
    void ePublishedChange();
    void PageControl1Change(int page);
    void LoadSaleList();
    void ComposeItemLines();
    void eTaxType1Change();
    void eTaxType2Change();
    void eTaxTypeChange();
    void SetAllTicks(bool ticked);
    // Writes the bill and links its sales; false (told, nothing written) when the database refused.
    bool SaveTaxBill();

    QTabWidget *PageControl1 = nullptr;
    TDatePicker *ePublished = nullptr;
    QLabel *eTaxBillNo0 = nullptr;
    QLineEdit *eTaxBillNo1 = nullptr;
    QGroupBox *ePubType = nullptr;
    QGroupBox *ePaymentType = nullptr;
    QLineEdit *eCustomer = nullptr;
    QToolButton *btnFindCustomer = nullptr;
    QLineEdit *eRORN = nullptr;
    QLineEdit *eRName = nullptr;
    QLineEdit *eROwner = nullptr;
    QLineEdit *eRAddress1 = nullptr;
    QLineEdit *eRAddress2 = nullptr;
    QLineEdit *eRBusinessType = nullptr;
    QLineEdit *eRBusinessItem = nullptr;
    QGroupBox *grpSearch = nullptr;
    TDatePicker *eSaleDate1 = nullptr;
    TDatePicker *eSaleDate2 = nullptr;
    QComboBox *eTaxType1 = nullptr;
    QComboBox *eTaxType2 = nullptr;
    QListWidget *eSaleList = nullptr;
    TClickLabel *lblSelectAll = nullptr;
    TClickLabel *lblSelectNone = nullptr;
    TClickLabel *lblRefreshSales = nullptr;
    QLabel *lblWay = nullptr;
    QComboBox *eTaxType = nullptr;
    QComboBox *eItemType = nullptr;
    TClickLabel *lblRefreshItems = nullptr;
    TTaxBillLineGrid *eItem = nullptr;
    QLabel *lblSupplyPrice = nullptr;
    QLabel *lblTax = nullptr;
    QLabel *lblTotalPrice = nullptr;
    QPlainTextEdit *eRemark = nullptr;
    QPushButton *btnSaveNew = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
    QAction *actSaveAndClose = nullptr;

    // The bill or the ticks differ from those last loaded or saved.
    bool HoldsChanges() const override;
    // "변경된 내용을 저장하시겠습니까?" when the bill holds changes (a cell still open counts): 예 saves,
    // 아니오 gives them up, 취소 keeps the window. True when it may close.
    bool ConfirmClose() override;

public slots:
    // Esc, the close box and Alt+F4: a bill holding changes asks whether to save them first.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *BuildSettingsPage();
    QWidget *BuildRecipientPage();
    QWidget *BuildSalesPage();
    QWidget *BuildContentsPage();
    void ProposeNumber(const QDate &date);
    void ShowNumber(const QString &number);
    void ClearSaleList();
    void FillSaleList();
    void ShowLines();
    void ReadLines();
    void ShowTotals(bool plainFormat);
    void ClearLines();
    QList<int> TickedSales() const;
    void ShowFirstPage();
    // The grid's figure taker: a typed bill's lines computed from the figure typed in the cell and its
    // totals shown; the refusal, or empty when taken.
    QString TakeFigure(int row, int column);
    // To the next (+1) or previous (-1) page that is shown, the open cell taken first.
    void MovePage(int step);
    // The bill as the form holds it, the lines as the grid shows them.
    TTaxBillEntry Entry() const;
    void MarkUnchanged();

    int m_taxBillId = 0;
    int m_customerId = 0;       // eCustomer.Tag
    int m_storedCustomerId = 0; // the partner of the bill as stored
    bool m_saleListLoaded = false;
    bool m_saved = false;
    bool m_loading = false;
    QList<TSaleListItem> m_entries;
    TTaxBillLines m_bill;
    QButtonGroup *m_pubType = nullptr;
    QButtonGroup *m_paymentType = nullptr;
    // The bill and the partner's name as last loaded or saved, for the close question.
    TTaxBillEntry m_shownEntry;
    QString m_shownCustomer;
    bool m_ticksChanged = false;
};

// "세금계산서 발행": a new bill / the stored bill, modal. True when the user saved.
bool NewTaxBill(QWidget *parent = nullptr);
bool EditTaxBill(int taxBillId, QWidget *parent = nullptr);
