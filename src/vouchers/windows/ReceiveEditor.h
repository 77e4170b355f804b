#pragma once

#include "vouchers/windows/ReceivePayEditor.h"

// "수금전표": money received from a customer against its receivable (voucher type 30).
class TfrmReceiveEditor : public TfrmReceivePayEditor
{
    Q_OBJECT
public:
    explicit TfrmReceiveEditor(QWidget *parent = nullptr);

    TPickBox *eCustomer = nullptr;
    QLabel *lblCustomerInfoTotalCredit = nullptr;
    QLabel *lblCustomerInfoCreditLimit = nullptr;
    QLabel *lblCustomerInfoPhone = nullptr;
    QLabel *lblCustomerInfoLastTransact = nullptr;
};

// The openers the voucher dispatch calls for type 30 (right 30 checked first).
void OpenReceiptVoucher(int id);
void NewReceiptVoucher(int id, const QDate &date);
