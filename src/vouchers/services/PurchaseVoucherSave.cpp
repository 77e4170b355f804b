/*
 * Saves a purchase voucher by handing SaveItemVoucher a step that writes the purchase rows, while
 * the shared code supplies the header, lines, payment lines and the list of costing jobs. The step
 * runs its writes in a fixed order: checks, the header (transactlog, then purchase), the
 * supplier's receivepay row, the lines with their inventory movements, and finally the payment
 * postings. Movement builds each line's inventory row and takes its value from PurchaseStockValue.
 */
#include "vouchers/services/PurchaseVoucherSave.h"

#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"
#include "services/Options.h"
#include "vouchers/services/VoucherSaveSteps.h"

namespace {

// The transacttype of purchases, written to transactlog and matching the literal 20 in the query
// that checks an existing voucher.
constexpr int PurchaseType = 20;

TInventoryLine Movement(const TPurchaseHeader &h, const TPurchaseLine &line, const QString &skey,
                        const TPurchaseStockValue &value)
{
    // The movement is marked "매입" and carries the line's own purchase type, so 환출 and 대여 lines are
    // told apart in the track.
    TInventoryLine m = LineMovement(h, line, QStringLiteral("매입"), line.PurchaseType, skey);
    m.QuantityIn = line.QuantityIn;
    m.StockValue = value.Value;
    // State 1 leaves the value to the costing queue; 0 means the value above is final.
    m.StockValueState = value.Queued ? 1 : 0;
    return m;
}

} // namespace

void SavePurchaseVoucher(TPurchaseHeader &header, TPurchaseLineSet &lines, TPaymentLines &payments,
                         const std::function<void(int, int)> &progress)
{
    SaveItemVoucher<TPurchaseHeader, TPurchaseLine>(
        header, lines, payments, &TPurchaseHeader::SupplierId,
        [&](TPurchaseHeader &h, TPurchaseLineSet &l, TPaymentLines &p,
            std::vector<TCalcStockValueJob> &jobs) {
            const QString date = DateToYmd(h.Date);
            // An Id of 0 means the voucher was never stored, so the header rows are inserted
            // rather than updated.
            const bool isNew = h.Id == 0;
            const Currency total = h.Total();
            CheckItemVoucher(h, h.SupplierId, TPartnerBalance::Payable, l, p, total,
                             QStringLiteral("매입액"));
            if (!isNew) {
                // The voucher must still be this purchase.
                OpenSavedVoucher(
                    QStringLiteral("select pkid from transactlog where pkid=:id: and transacttype=20"), h.Id);
                TTransactLogController::Update(h.Id, date, PurchaseType, total, h.SupplierId, h.InChargeId,
                                               h.Remark);
                TPurchaseController::Update(h.Id, VoucherAmounts(h, h.PurchaseCost));
            } else {
                h.Id = TTransactLogController::Insert(date, PurchaseType, total, h.SupplierId, h.InChargeId,
                                                      h.Remark);
                TPurchaseController::Insert(h.Id, VoucherAmounts(h, h.PurchaseCost));
            }

            // The receivable figures stay zero; the payment total and the voucher total go to the
            // payable side of the supplier's row.
            TdmBLL().UpsertReceivePay(h.Id, date, h.SupplierId, Currency(), Currency(),
                                      VoucherPaymentTotal(p), total);

            SaveVoucherLines<TPurchaseLine>(
                h.Id, h.Date, h.SupplierId, l, jobs,
                [&](const TPurchaseLine &line, const QString &skey) {
                    // Each line is valued with the header's VAT treatment and the
                    // StockValueIncludeTax option, both fixed for the whole save.
                    return Movement(h, line, skey,
                                    PurchaseStockValue(line.QuantityIn, line.UnitPrice, line.PriceFactor,
                                                       h.TaxType, StockValueIncludeTax));
                },
                progress);

            // Postings come after the lines and use the supplier's name as their description.
            PostVoucherPayments(p, h.Id, isNew, h.Date, h.SupplierId, h.SupplierName);
        });
}
