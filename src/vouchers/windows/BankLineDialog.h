#pragma once

#include "vouchers/windows/PaymentLineDialog.h"

class QFrame;

// The bank line dialog (types 211 to 215): the withdrawal and the deposit side, each an own account
// picked from the bank accounts or, for the other party of 213 and 214, free text.
class TfrmBankEditor : public TfrmPaymentLineDialog
{
    Q_OBJECT
public:
    explicit TfrmBankEditor(QWidget *parent = nullptr);

    void ApplyLine(TPaymentRow &row) override;

    // Shows the row's accounts (the modify opening).
    void LoadRow(const TPaymentRow &row);
    // The account attached to a field; 0 when none.
    int OutId() const { return m_outId; }
    int InId() const { return m_inId; }
    void SetOutAccount(const QString &text, int id);
    void SetInAccount(const QString &text, int id);
    // The account the related menu is about: the deposit side for 211 and 213, the withdrawal side else.
    int MenuAccountId() const;

    QFrame *pnlBankbookOut = nullptr;
    QLineEdit *eBankbookOut = nullptr;
    QToolButton *btnFindBankbookOut = nullptr;
    QLabel *lblBankbookOut = nullptr;
    QFrame *pnlBankbookIn = nullptr;
    QLineEdit *eBankbookIn = nullptr;
    QToolButton *btnFindBankbookIn = nullptr;
    QLabel *lblBankbookIn = nullptr;
    QLineEdit *eAmount = nullptr;

protected:
    void TypeChanged(int code) override;
    bool CheckEntries() override;
    bool FieldKey(QWidget *field, QKeyEvent *event) override;

private:
    enum class TFieldState { NotUsed, AccountPick, FreeText };
    void SetFieldState(QFrame *panel, QLabel *label, QLineEdit *edit, QToolButton *button, TFieldState state);
    void LookUpOutAccount();
    void FindOutAccount();
    void FindInAccount();
    // At OK: an own-account field whose text is attached to no account is looked up as the withdrawal
    // field's Enter does; false (the user told, the text kept) when no account is attached then.
    bool AttachOwnAccount(QLineEdit *edit, int &id, const QString &caption);

    int m_outId = 0;
    int m_inId = 0;
    Currency m_amount;
};

bool AppendBankPayment(TPaymentLines &lines, const TNewPaymentRow &newRow, int type, Currency amount);
bool ModifyBankPayment(TPaymentLines &lines, int pkid);
