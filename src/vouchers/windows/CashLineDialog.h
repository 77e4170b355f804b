#pragma once

#include "vouchers/windows/PaymentLineDialog.h"

// The cash line dialog (types 201 "현금입금" and 202 "현금출금").
class TfrmCashEditor : public TfrmPaymentLineDialog
{
    Q_OBJECT
public:
    explicit TfrmCashEditor(QWidget *parent = nullptr);

    void ApplyLine(TPaymentRow &row) override;

    QLineEdit *eAmount = nullptr;

protected:
    bool CheckEntries() override;

private:
    Currency m_amount;
};

// Append: a new cash line of the type (201 or 202) offering the amount. Modify: the line with the key.
// True on OK, with the row written into the lines.
bool AppendCashPayment(TPaymentLines &lines, const TNewPaymentRow &newRow, int type, Currency amount);
bool ModifyCashPayment(TPaymentLines &lines, int pkid);
