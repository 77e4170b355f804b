#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <stdexcept>

// Options that cannot be saved as they are; the message tells the user what to fill in.
class EInvalidOptions : public std::runtime_error
{
public:
    explicit EInvalidOptions(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    QString Message() const { return m_message; }

private:
    QString m_message;
};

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
// Secure mode switched on without an administrator ID and password is refused with EInvalidOptions,
// and nothing is saved.
void SaveOptionValues(const TOptionValues &values, TOptionScope scope = TOptionScope::All);
