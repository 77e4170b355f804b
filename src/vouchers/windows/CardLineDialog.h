#pragma once

#include "vouchers/windows/PaymentLineDialog.h"

class TDatePicker;

// The card line dialog (types 231 "카드입금" and 232 "카드출금"): the card, installment, approval, member,
// date, the base amount and a surcharge rate, kept as the 60-character card text; the line's amount is
// the base plus the surcharge.
class TfrmCardEditor : public TfrmPaymentLineDialog
{
    Q_OBJECT
public:
    explicit TfrmCardEditor(QWidget *parent = nullptr);

    void ApplyLine(TPaymentRow &row) override;

    void StartNew(int type, Currency amount);
    void StartModify(const TPaymentRow &row);
    void btnFindCreditCardClick();
    int CardId() const { return m_cardId; }
    // The own fee rate of the card picked (or read back from the line), percent.
    Currency CardFeeRate;

    QLineEdit *eCreditCard = nullptr;
    QToolButton *btnFindCreditCard = nullptr;
    QLineEdit *eInstallmentMonth = nullptr;
    QLineEdit *eApprovalNumber = nullptr;
    QLineEdit *eMemberName = nullptr;
    TDatePicker *eDate = nullptr;
    QLineEdit *eAmount = nullptr;
    QLineEdit *eFeeRate = nullptr;

protected:
    bool CheckEntries() override;
    bool FieldKey(QWidget *field, QKeyEvent *event) override;

private:
    // The fields as the card text keeps them, from the entries CheckEntries read.
    TCardPaymentText CardFields() const;
    Currency Surcharge(Currency base) const;

    int m_cardId = 0;
    Currency m_amount;
    Currency m_rate;
};

bool AppendCardPayment(TPaymentLines &lines, const TNewPaymentRow &newRow, int type, Currency amount);
bool ModifyCardPayment(TPaymentLines &lines, int pkid);
