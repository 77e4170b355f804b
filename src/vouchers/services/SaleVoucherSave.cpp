/*
 * Saves a sales voucher by running the shared item-voucher save with a sale-specific body. The
 * body checks the voucher against the customer's receivable, then writes or updates the
 * transactlog and sale rows, the customer's receivepay row, the item lines as inventory movements
 * and the payment postings. The header rows come first because the lines and payments are keyed on
 * the id that an insert assigns. SaveVoucherLines adds stock-value work to the jobs vector that
 * the shared save passes in.
 */
#include "vouchers/services/SaleVoucherSave.h"

#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"
#include "vouchers/services/VoucherSaveSteps.h"

namespace {

// The transaction kind stored with the transactlog row of a sale, on both insert and update.
constexpr int SaleType = 10;

// Starts from the shared line mapping and then sets the quantity out. A zero quantity out gives
// stock-value state 0 and any other quantity gives 1, so a quantity out of 3 gives state 1.
TInventoryLine Movement(const TSaleHeader &h, const TSaleLine &line, const QString &skey)
{
    TInventoryLine m = LineMovement(h, line, QStringLiteral("매출"), line.SaleType, skey);
    m.QuantityOut = line.QuantityOut;
    m.StockValueState = line.QuantityOut.isZero() ? 0 : 1;
    return m;
}

} // namespace

void SaveSaleVoucher(TSaleHeader &header, TSaleLineSet &lines, TPaymentLines &payments,
                     const std::function<void(int, int)> &progress)
{
    SaveItemVoucher<TSaleHeader, TSaleLine>(
        header, lines, payments, &TSaleHeader::CustomerId,
        [&](TSaleHeader &h, TSaleLineSet &l, TPaymentLines &p, std::vector<TCalcStockValueJob> &jobs) {
            const QString date = DateToYmd(h.Date);
            // This is read before Insert overwrites h.Id. It chooses between update and insert and
            // is also passed on to the payment postings.
            const bool isNew = h.Id == 0;
            const Currency total = h.Total();
            CheckItemVoucher(h, h.CustomerId, TPartnerBalance::Receivable, l, p, total,
                             QStringLiteral("매출액"));
            if (!isNew) {
                // The stored date is read before TTransactLogController::Update overwrites it, so
                // the month comparison below still sees the old date.
                const QString oldDate =
                    OpenSavedVoucher(QStringLiteral("select entered from transactlog where pkid=:id:"), h.Id)
                        ->value(0)
                        .toString();
                TTransactLogController::Update(h.Id, date, SaleType, total, h.CustomerId, h.SalesmanId,
                                               h.Remark);
                TSaleController::Update(h.Id, VoucherAmounts(h, h.OtherCost), h.StatementRemark);
                // The first seven characters of the date text are compared. Moving a saved voucher
                // to another month clears the statement number both in the sale row and in the
                // header, so StatementNumber numbers it again within its new month.
                if (oldDate.left(7) != date.left(7)) {
                    TSaleController::SetInvoiceNo(h.Id, 0);
                    h.InvoiceNo = 0;
                }
            } else {
                // Insert returns the new voucher id, and every later write in this body is keyed
                // on it.
                h.Id = TTransactLogController::Insert(date, SaleType, total, h.CustomerId, h.SalesmanId,
                                                      h.Remark);
                TSaleController::Insert(h.Id, VoucherAmounts(h, h.OtherCost), h.TaxBillNo, h.InvoiceNo,
                                        h.StatementRemark);
            }

            // The receivable row takes the voucher total and the sum of the payment lines; the two
            // trailing amounts are passed as zero.
            TdmBLL().UpsertReceivePay(h.Id, date, h.CustomerId, total, VoucherPaymentTotal(p), Currency(),
                                      Currency());

            SaveVoucherLines<TSaleLine>(
                h.Id, h.Date, h.CustomerId, l, jobs,
                [&](const TSaleLine &line, const QString &skey) { return Movement(h, line, skey); },
                progress);

            PostVoucherPayments(p, h.Id, isNew, h.Date, h.CustomerId, h.CustomerName);
        });
}
