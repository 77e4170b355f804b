/*
 * Checks the permission, builds or refreshes the tax invoice from the saved sale, and prints it; a
 * database error while building is shown and nothing is printed.
 */
#include "vouchers/windows/SaleTaxBill.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "services/Permission.h"
#include "vouchers/services/TaxBillFromSale.h"
#include "vouchers/windows/TaxBillPrint.h"

void PrintSaleTaxBill(int transactId)
{
    if (PermissionDenied(5101, false))
        return;
    int taxBillId = 0;
    // Only the build is inside the try, so only its database errors are turned into the message
    // below.
    try {
        taxBillId = BuildTaxBillFromSale(transactId);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(
            QStringLiteral("세금계산서를 작성하는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
            QStringLiteral("세금계산서"), TDialogs::Critical);
        return;
    }
    PrintTaxBill(taxBillId);
}
