#pragma once

#include "vouchers/services/PurchaseVoucher.h"
#include "vouchers/windows/VoucherLineModel.h"

// The purchase voucher's grid over its visible lines.
class TPurchaseLineModel : public TVoucherLineModel<TPurchaseLine>
{
public:
    explicit TPurchaseLineModel(TPurchaseLineSet &lines, QObject *parent = nullptr)
        : TVoucherLineModel(lines, &TPurchaseLine::PurchaseType, parent)
    {}
};
