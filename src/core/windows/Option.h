#pragma once

#include "services/OptionValues.h"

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
