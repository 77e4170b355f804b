#pragma once

#include "ledgers/services/CustomerLedgerB.h"
#include "ledgers/windows/PartnerLedger.h"

// The customer ledger in its second form, with the item lines in columns of their own.
class TfrmCustomerLedgerB : public TfrmPartnerLedger
{
    Q_OBJECT
public:
    explicit TfrmCustomerLedgerB(QWidget *parent = nullptr);

private:
    void PrintLedger(bool preview);
};

// Checks the right; opens empty (today, no partner) until a customer is chosen. Nullptr when refused.
TfrmCustomerLedgerB *ShowCustomerLedgerB();
