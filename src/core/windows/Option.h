#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QToolButton;

// Everything the options dialog shows and saves: the [option] rows, the secure-mode switch with the
// administrator account, and the user's own settings.
struct TOptionValues
{
    // [option] rows
    int AmountFraction = 0;
    int AmountFPDigit = 0;
    int StockValuation = 0;
    int DefaultTaxType = 1;
    int StockValueIncludeTax = 1;
    int StockValueAutoCalc = 1;
    int AlarmCreditLimit = 0;
    int AlarmOptimalStock = 0;
    int ShowPreviousCredit = 0;
    int ShowCredit = 0;
    int UseBalancedCredit = 0;
    int ShowPageNumber = 0;
    int ShowItemTax = 0;
    int SummaryType = 0;
    int UserPrint = 1;
    std::array<QString, 5> Approval;
    int ConfirmPaymentCashOnSaving = 0;
    int InvoiceAutoMemo = 0;
    QString InvoiceAutoMemoText;

    // Secure mode and the administrator account (chmod row empid 0). Saved only when SecurityEditable.
    bool SecurityEditable = true;
    bool UseSecureMode = false;
    QString AdminUserId;
    QString AdminPasswordHash; // as stored
    QString NewAdminPassword;  // as typed; empty keeps the stored hash

    // The user's settings file.
    QString InvoiceFont;
    int InvoiceShowPreview = 1;
    int InvoiceUseForm = 1;
    int InvoicePrintInvoiceNo = 1;
    int InvoicePrintRcvSign = 1;
    int TaxBillItemType = 0;
    int TaxBillShowPreview = 1;
    int TaxBillUseTaxFreeForm = 1;
    int TaxBillUseForm = 1;
    int TaxBillPrintTaxbillNo = 1;
    int TaxBillShowItemShortName = 1;
    QString SealImageFile;
    int ConfirmToQuit = 1;
    int HideSaleEditorCost = 1;
    int UseColor = 1;
    int BackupOnExit = 1;
    QStringList MailList; // account name, TAB, address
};

// True when the administrator account and the secure-mode switch may be changed: secure mode is off
// in this run (nobody is logged in, every right is open anyway), or an administrator is logged in.
bool CanChangeSecurity();

// The values in force: the option variables, the stored secure-mode row and administrator account.
TOptionValues CurrentOptionValues();

enum class TOptionScope { All, MailOnly };

// Saves the values: the database rows in one transaction, then the settings and the variables. A
// database failure throws EDatabaseError and leaves the stored options and the variables as they were.
void SaveOptionValues(const TOptionValues &values, TOptionScope scope = TOptionScope::All);

// The partner pick dialog belongs to the master data; it registers itself here at start-up. It gets the
// role filter and returns false when nothing was picked.
using TPartnerPicker = std::function<bool(const QString &filter, int &pkid, QString &shortName)>;
void SetPartnerPicker(TPartnerPicker picker);

class TfrmOption : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOption(QWidget *parent = nullptr);

    void FillControls(const TOptionValues &values);
    TOptionValues ControlValues() const;
    // Hides every page but "메일" and puts the focus on the account list.
    void ShowMailPageOnly();

public slots:
    void accept() override;

private:
    QWidget *CreateBusinessPage();
    QWidget *CreateInvoicePage();
    QWidget *CreateBarcodePage();
    QWidget *CreateBarcodeGroup(const QString &title, const QString &kind, const QString &roleFilter);
    QWidget *CreateSecurityPage();
    QWidget *CreateMailPage();
    QWidget *CreateEtcPage();

    bool FormCloseQuery();
    void ShowSecurityProblem(const QString &text, QLineEdit *edit);
    void UpdateSecurityEdits();
    int HelpTopic() const;

    // The mail page.
    void ListBox1Click();
    void Button1Click();
    void Button2Click();
    void MailEditChanged();
    void ShowAccountParts(const QString &text);

    bool eventFilter(QObject *watched, QEvent *event) override;

    QTabWidget *PageControl = nullptr;
    QWidget *m_securityPage = nullptr;
    QWidget *m_mailPage = nullptr;
    TOptionScope m_scope = TOptionScope::All;
    TOptionValues m_loaded;
    QString m_shownInvoiceFamily;

    QComboBox *ComboBox3 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *eTaxType = nullptr;
    QCheckBox *CheckBox5 = nullptr;
    QCheckBox *CheckBox6 = nullptr;
    QCheckBox *eConfirmToQuit = nullptr;
    QCheckBox *eBackupOnExit = nullptr;
    QCheckBox *eStockValueIncludeTax = nullptr;
    QCheckBox *eStockValueAutoCalc = nullptr;

    QComboBox *eSummaryType = nullptr;
    QFontComboBox *FontComboBox1 = nullptr;
    QListWidget *eInvoiceOptionList = nullptr;
    QCheckBox *eInvoiceAutoMemo = nullptr;
    QLineEdit *eInvoiceAutoMemoText = nullptr;
    QComboBox *eTaxBillItemType = nullptr;
    QListWidget *eTaxbillOptionList = nullptr;

    QCheckBox *CheckBox8 = nullptr;
    QLineEdit *Edit6 = nullptr;
    QLineEdit *Edit7 = nullptr;

    QListWidget *ListBox1 = nullptr;
    QLineEdit *Edit8 = nullptr;
    QLineEdit *Edit9 = nullptr;
    bool m_editingAccount = false;

    std::array<QLineEdit *, 5> eApproval{};
    QLineEdit *eSealImage = nullptr;
    QCheckBox *eConfirmPaymentCashOnSaving = nullptr;
    QCheckBox *ePrinterUseColor = nullptr;
    QCheckBox *eHideSaleEditorCost = nullptr;
};

// Opens the options dialog after checking the right 2010.
void ShowOptions();
// The same dialog showing only the mail accounts.
void ShowMailOptions();
