#pragma once

#include "vouchers/windows/ReceivePayEditor.h"

// "지급전표": money paid to a supplier against its payable (voucher type 40).
class TfrmPayEditor : public TfrmReceivePayEditor
{
    Q_OBJECT
public:
    explicit TfrmPayEditor(QWidget *parent = nullptr);

    TPickBox *eSupplier = nullptr;
    QLabel *lblSupplierInfoTotalCredit = nullptr;
    QLabel *lblSupplierInfoCreditLimit = nullptr;
    QLabel *lblSupplierInfoPhone = nullptr;
    QLabel *lblSupplierInfoLastTransact = nullptr;
};

// The openers the voucher dispatch calls for type 40 (right 40 checked first).
void OpenPaymentVoucher(int id);
void NewPaymentVoucher(int id, const QDate &date);
