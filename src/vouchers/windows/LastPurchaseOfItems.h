#pragma once

#include "masters/windows/LastPricesOfItems.h"

class QLabel;
class QStatusBar;

// "상품별 최종매입 내역": per item ever bought from the supplier, the date, unit price and quantity of the
// newest purchase line. Modeless and read-only; checks no right (the purchase voucher and its line dialog
// refuse when no supplier is chosen). Several may be open at once, one per call.
void ShowLastPurchaseOfItems(int supplierId);

class TfrmLastPurchaseOfItems : public TfrmLastPricesOfItems
{
    Q_OBJECT
public:
    explicit TfrmLastPurchaseOfItems(QWidget *parent = nullptr);
    ~TfrmLastPurchaseOfItems() override;

    QLabel *lblSupplier = nullptr;
    QStatusBar *StatusBar = nullptr;

protected:
    QString PartnerName(int supplierId) const override;
    QString Statement(int supplierId) const override;
    // Also the number of columns, so that added columns come back.
    void SaveLayout() override;
};
