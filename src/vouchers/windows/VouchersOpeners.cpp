#include "vouchers/services/VouchersOpeners.h"

#include "services/FunctionOpeners.h"
#include "services/VoucherOpeners.h"
#include "vouchers/windows/SaleEditor.h"

void RegisterVouchersOpeners()
{
    RegisterVoucherOpener(10, {NewSaleVoucher, OpenSaleVoucher});
}
