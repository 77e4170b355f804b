#include "vouchers/services/SaleVoucherSave.h"

#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"

namespace {

constexpr int SaleType = 10;

TVoucherAmounts Amounts(const TSaleHeader &h)
{
    TVoucherAmounts a;
    a.TaxType = h.TaxType;
    a.TaxRate = h.TaxRate;
    a.ItemPrice = h.ItemPrice;
    a.Tax = h.Tax;
    a.ExtraCost = h.OtherCost;
    a.Discount = h.Discount;
    a.CardFee = h.CardFee;
    a.TotalPrice = h.Total();
    return a;
}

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
        TSaleController::Update(h.Id, Amounts(h), h.StatementRemark);
        if (oldDate.left(7) != date.left(7)) {
            TSaleController::SetInvoiceNo(h.Id, 0);
            h.InvoiceNo = 0;
        }
    } else {
        h.Id = TTransactLogController::Insert(date, SaleType, total, h.CustomerId, h.SalesmanId, h.Remark);
        TSaleController::Insert(h.Id, Amounts(h), h.TaxBillNo, h.InvoiceNo, h.StatementRemark);
    }

    bll.UpsertReceivePay(h.Id, date, h.CustomerId, total, paymentTotal, Currency(), Currency());

    const int visible = l.VisibleCount();
    int done = 0;
    for (auto it = l.Lines.begin(); it != l.Lines.end();) {
        TSaleLine &line = *it;
        if (line.State == lsDeleted) {
            TInventoryController::Delete(line.PKId);
            TPrcTableController::RemoveLine(h.Id, line.ItemNo);
            it = l.Lines.erase(it);
            continue;
        }
        if (line.State == lsNew || line.State == lsChanged) {
            const QString skey = TdmBLL::MakeSKey(h.Id, line.ItemNo, h.Date);
            const TInventoryLine movement = Movement(h, line, skey);
            if (line.State == lsNew)
                line.PKId = TInventoryController::Insert(movement);
            else
                TInventoryController::Update(line.PKId, movement);
            TPrcTableController::Upsert(line.ItemId, h.CustomerId, line.PriceType, line.UnitPrice, h.Id,
                                        line.ItemNo, skey);
            if (!line.QuantityOut.isZero())
                jobs.push_back(
                    {line.PKId, line.ItemId, h.Date, h.Id, line.ItemNo, Currency(), line.QuantityOut, skey});
            line.SKey = skey;
            line.StockValue = Currency();
            line.State = lsUnchanged;
        }
        ++it;
        if (progress)
            progress(++done, visible);
    }
    if (l.Current >= l.VisibleCount())
        l.Current = l.VisibleCount() - 1;

    p.PostPaymentLines(h.Id, h.Date, h.CustomerId, h.CustomerName);
    p.ApplyPayments(h.Id, isNew, h.Date, h.CustomerId);
    bll.RefreshPartnerTotals(h.CustomerId);
    if (formerCustomer != h.CustomerId)
        bll.RefreshPartnerTotals(formerCustomer);
    p.RefreshPaymentNotes();
    transaction.Commit();

    header = h;
    lines = l;
    payments = p;
    for (const TCalcStockValueJob &job : jobs)
        CalcStockValue().AddJob(job.PKId, job.ItemId, job.Date, job.TransactId, job.ItemNo, job.QuantityIn,
                                job.QuantityOut, job.SKey);
}
