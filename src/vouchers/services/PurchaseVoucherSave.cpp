#include "vouchers/services/PurchaseVoucherSave.h"

#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"
#include "services/Options.h"

namespace {

constexpr int PurchaseType = 20;

TVoucherAmounts Amounts(const TPurchaseHeader &h)
{
    TVoucherAmounts a;
    a.TaxType = h.TaxType;
    a.TaxRate = h.TaxRate;
    a.ItemPrice = h.ItemPrice;
    a.Tax = h.Tax;
    a.ExtraCost = h.PurchaseCost;
    a.Discount = h.Discount;
    a.CardFee = h.CardFee;
    a.TotalPrice = h.Total();
    return a;
}

TInventoryLine Movement(const TPurchaseHeader &h, const TPurchaseLine &line, const QString &skey,
                        const TPurchaseStockValue &value)
{
    TInventoryLine m;
    m.TransactDate = DateToYmd(h.Date);
    m.TransactId = h.Id;
    m.ItemNo = line.ItemNo;
    m.ItemId = line.ItemId;
    m.InvType = QStringLiteral("매입");
    m.InvType2 = line.PurchaseType;
    m.PriceType = line.PriceType;
    m.QuantityIn = line.QuantityIn;
    m.QuantityOut = Currency();
    m.UnitPrice = line.UnitPrice;
    m.SupplyPrice = line.SupplyPrice;
    m.Tax = line.Tax;
    m.StockValue = value.Value;
    m.SKey = skey;
    m.StockValueState = value.Queued ? 1 : 0;
    return m;
}

} // namespace

void SavePurchaseVoucher(TPurchaseHeader &header, TPurchaseLineSet &lines, TPaymentLines &payments,
                         const std::function<void(int, int)> &progress)
{
    // Everything is done on copies, taken over only once the transaction has committed.
    TPurchaseHeader h = header;
    TPurchaseLineSet l = lines;
    TPaymentLines p = payments;
    std::vector<TCalcStockValueJob> jobs;
    const TdmBLL bll;
    const QString date = DateToYmd(h.Date);
    const bool isNew = h.Id == 0;
    const Currency total = h.Total();
    const Currency paymentTotal = Currency::fromDouble(RoundAmountByOption(p.TotalAmount().toDouble()));

    TTransaction transaction;
    int formerSupplier = 0;
    if (!isNew) {
        {
            const auto q = OpenDataSet(SqlWithId(
                QStringLiteral("select busipartid from transactlog where pkid=:id: and transacttype=20"),
                h.Id));
            if (!NextRow(*q))
                throw EDatabaseError(
                    QStringLiteral("저장된 전표(전표번호: %1)를 찾을 수 없습니다.").arg(h.Id));
            formerSupplier = q->value(0).toInt();
        }
        TTransactLogController::Update(h.Id, date, PurchaseType, total, h.SupplierId, h.InChargeId, h.Remark);
        TPurchaseController::Update(h.Id, Amounts(h));
    } else {
        h.Id =
            TTransactLogController::Insert(date, PurchaseType, total, h.SupplierId, h.InChargeId, h.Remark);
        TPurchaseController::Insert(h.Id, Amounts(h));
    }
    const bool supplierChanged = !isNew && formerSupplier != h.SupplierId;

    bll.UpsertReceivePay(h.Id, date, h.SupplierId, Currency(), Currency(), paymentTotal, total);

    const int visible = l.VisibleCount();
    int done = 0;
    for (auto it = l.Lines.begin(); it != l.Lines.end();) {
        TPurchaseLine &line = *it;
        if (line.State == lsDeleted) {
            TInventoryController::Delete(line.PKId);
            TPrcTableController::RemoveLine(h.Id, line.ItemNo);
            it = l.Lines.erase(it);
            continue;
        }
        if (line.State == lsNew || line.State == lsChanged) {
            const QString skey = TdmBLL::MakeSKey(h.Id, line.ItemNo, h.Date);
            const TPurchaseStockValue value = PurchaseStockValue(
                line.QuantityIn, line.UnitPrice, line.PriceFactor, h.TaxType, StockValueIncludeTax);
            const TInventoryLine movement = Movement(h, line, skey, value);
            if (line.State == lsNew)
                line.PKId = TInventoryController::Insert(movement);
            else
                TInventoryController::Update(line.PKId, movement);
            TPrcTableController::Upsert(line.ItemId, h.SupplierId, line.PriceType, line.UnitPrice, h.Id,
                                        line.ItemNo, skey);
            if (value.Queued)
                jobs.push_back(
                    {line.PKId, line.ItemId, h.Date, h.Id, line.ItemNo, line.QuantityIn, Currency(), skey});
            line.SKey = skey;
            line.StockValue = value.Value;
            line.State = lsUnchanged;
        } else if (supplierChanged) {
            // The line's latest price belongs to the voucher's supplier: it moves with the voucher, and the
            // former supplier's price falls back to its newest remaining line.
            TPrcTableController::Upsert(line.ItemId, h.SupplierId, line.PriceType, line.UnitPrice, h.Id,
                                        line.ItemNo, line.SKey);
        }
        ++it;
        if (progress)
            progress(++done, visible);
    }
    if (l.Current >= l.VisibleCount())
        l.Current = l.VisibleCount() - 1;

    p.PostPaymentLines(h.Id, h.Date, h.SupplierId, h.SupplierName);
    p.ApplyPayments(h.Id, isNew, h.Date, h.SupplierId);
    bll.RefreshPartnerTotals(h.SupplierId);
    if (supplierChanged)
        bll.RefreshPartnerTotals(formerSupplier);
    p.RefreshPaymentNotes();
    transaction.Commit();

    header = h;
    lines = l;
    payments = p;
    for (const TCalcStockValueJob &job : jobs)
        CalcStockValue().AddJob(job.PKId, job.ItemId, job.Date, job.TransactId, job.ItemNo, job.QuantityIn,
                                job.QuantityOut, job.SKey);
}
