#pragma once

#include "vouchers/services/SaleVoucher.h"
#include "vouchers/windows/VoucherLineModel.h"

// The sales voucher's grid over its visible lines.
class TSaleLineModel : public TVoucherLineModel<TSaleLine>
{
public:
    explicit TSaleLineModel(TSaleLineSet &lines, QObject *parent = nullptr)
        : TVoucherLineModel(lines, &TSaleLine::SaleType, parent)
    {}
};
