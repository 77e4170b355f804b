#include "vouchers/services/VouchersOpeners.h"

#include "services/FunctionOpeners.h"
#include "services/VoucherOpeners.h"
#include "vouchers/windows/InOutEditor.h"
#include "vouchers/windows/PayEditor.h"
#include "vouchers/windows/PurchaseEditor.h"
#include "vouchers/windows/ReceiveEditor.h"
#include "vouchers/windows/SaleEditor.h"

void RegisterVouchersOpeners()
{
    RegisterVoucherOpener(10, {NewSaleVoucher, OpenSaleVoucher});
    RegisterVoucherOpener(20, {NewPurchaseVoucher, OpenPurchaseVoucher});
    RegisterVoucherOpener(30, {NewReceiptVoucher, OpenReceiptVoucher});
    RegisterVoucherOpener(40, {NewPaymentVoucher, OpenPaymentVoucher});
    RegisterVoucherOpener(50, {NewInOutVoucher, OpenInOutVoucher});
}
