#include "vouchers/services/SaleVoucherSave.h"

#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"
#include "vouchers/services/VoucherSaveSteps.h"

namespace {

constexpr int SaleType = 10;

TInventoryLine Movement(const TSaleHeader &h, const TSaleLine &line, const QString &skey)
{
    TInventoryLine m;
    m.TransactDate = DateToYmd(h.Date);
    m.TransactId = h.Id;
    m.ItemNo = line.ItemNo;
    m.ItemId = line.ItemId;
    m.InvType = QStringLiteral("매출");
    m.InvType2 = line.SaleType;
    m.PriceType = line.PriceType;
    m.QuantityIn = Currency();
    m.QuantityOut = line.QuantityOut;
    m.UnitPrice = line.UnitPrice;
    m.SupplyPrice = line.SupplyPrice;
    m.Tax = line.Tax;
    m.StockValue = Currency();
    m.SKey = skey;
    m.StockValueState = line.QuantityOut.isZero() ? 0 : 1;
    return m;
}

} // namespace

void SaveSaleVoucher(TSaleHeader &header, TSaleLineSet &lines, TPaymentLines &payments,
                     const std::function<void(int, int)> &progress)
{
    // Everything is done on copies, taken over only once the transaction has committed.
    TSaleHeader h = header;
    TSaleLineSet l = lines;
    TPaymentLines p = payments;
    std::vector<TCalcStockValueJob> jobs;
    const TdmBLL bll;
    const QString date = DateToYmd(h.Date);
    const bool isNew = h.Id == 0;
    const Currency total = h.Total();
    const Currency paymentTotal = Currency::fromDouble(RoundAmountByOption(p.TotalAmount().toDouble()));

    TTransaction transaction;
    int formerCustomer = 0;
    if (!isNew) {
        QString oldDate;
        {
            const auto q = OpenDataSet(SqlWithId(
                QStringLiteral("select entered, busipartid from transactlog where pkid=:id:"), h.Id));
            if (!NextRow(*q))
                throw EDatabaseError(
                    QStringLiteral("저장된 전표(전표번호: %1)를 찾을 수 없습니다.").arg(h.Id));
            oldDate = q->value(0).toString();
            formerCustomer = q->value(1).toInt();
        }
        TTransactLogController::Update(h.Id, date, SaleType, total, h.CustomerId, h.SalesmanId, h.Remark);
        TSaleController::Update(h.Id, VoucherAmounts(h, h.OtherCost), h.StatementRemark);
        if (oldDate.left(7) != date.left(7)) {
            TSaleController::SetInvoiceNo(h.Id, 0);
            h.InvoiceNo = 0;
        }
    } else {
        h.Id = TTransactLogController::Insert(date, SaleType, total, h.CustomerId, h.SalesmanId, h.Remark);
        TSaleController::Insert(h.Id, VoucherAmounts(h, h.OtherCost), h.TaxBillNo, h.InvoiceNo,
                                h.StatementRemark);
    }

    bll.UpsertReceivePay(h.Id, date, h.CustomerId, total, paymentTotal, Currency(), Currency());

    SaveVoucherLines<TSaleLine>(
        h.Id, h.Date, h.CustomerId, l, jobs,
        [&](const TSaleLine &line, const QString &skey) { return Movement(h, line, skey); }, {}, progress);

    PostVoucherPayments(p, h.Id, isNew, h.Date, h.CustomerId, h.CustomerName, formerCustomer != h.CustomerId,
                        formerCustomer);
    transaction.Commit();

    header = h;
    lines = l;
    payments = p;
    QueueStockValueJobs(jobs);
}
