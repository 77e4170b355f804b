#pragma once

#include "masters/windows/LastPricesOfItems.h"

class QLabel;

// "상품별 최종매출 내역": per item ever sold to the customer, the date, unit price and quantity of the newest
// sale line. Modeless and read-only; checks no right (the sale voucher refuses when no customer is
// chosen). Several may be open at once, one per call.
void ShowLastSaleOfItems(int customerId);

class TfrmLastSaleOfItems : public TfrmLastPricesOfItems
{
    Q_OBJECT
public:
    explicit TfrmLastSaleOfItems(QWidget *parent = nullptr);
    ~TfrmLastSaleOfItems() override;

    QLabel *lblCustomer = nullptr;

protected:
    QString PartnerName(int customerId) const override;
    QString Statement(int customerId) const override;
};
