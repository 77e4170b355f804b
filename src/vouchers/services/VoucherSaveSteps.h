#pragma once

#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/SaveChecks.h"
#include "services/WriteTransaction.h"
#include "vouchers/services/PaymentLines.h"
#include "vouchers/services/SaleVoucher.h"
#include "vouchers/services/VoucherStamp.h"

#include <QHash>
#include <QSqlQuery>

#include <functional>
#include <memory>
#include <vector>

// The steps the sales and purchase voucher saves share; all but QueueStockValueJobs run inside the save's
// transaction.

// The voucher's row as saved before, read by sql (":id:" standing for the voucher); the save cannot go on
// without it.
inline std::unique_ptr<QSqlQuery> OpenSavedVoucher(const QString &sql, int id)
{
    auto q = OpenDataSet(SqlWithId(sql, id));
    if (!NextRow(*q))
        throw EDatabaseError(QStringLiteral("저장된 전표(전표번호: %1)를 찾을 수 없습니다.").arg(id));
    return q;
}

// The payments' total as the voucher's receivable or payable row takes it, rounded by the options.
inline Currency VoucherPaymentTotal(const TPaymentLines &p)
{
    return RoundFigureByOption(p.TotalAmount());
}

// Before the save writes anything (throws EDatabaseError naming what is wrong): a real date, the partner
// and the items of the lines still there, every line's quantity x price, the voucher's total and the
// payments within the limit of amounts, and the partner's balance after the save within its own. A total
// past the limit is named by totalCaption, the words the window shows it with ("매출액"): the VAT put on
// top of lines within the limit takes it past, and the user must not look for a line at fault.
template<class TLine>
void CheckItemVoucher(const TItemVoucherHeader &h, int partnerId, TPartnerBalance balance,
                      const TVoucherLineSet<TLine> &l, const TPaymentLines &p, Currency total,
                      const QString &totalCaption)
{
    CheckSaveDate(h.Date);
    CheckPartnerExists(partnerId);
    for (const TLine &line : l.Lines) {
        if (line.State >= lsDeleted)
            continue;
        CheckItemExists(line.ItemId, line.ItemName);
        if (const TFigure amount = LineAmount(line.Quantity, line.UnitPrice); !amount.Ok)
            throw EDatabaseError(amount.Error);
    }
    CheckAmountInRange(totalCaption, total);
    p.CheckBeforeSave();
    CheckPartnerBalance(balance, partnerId, h.Id, total - VoucherPaymentTotal(p));
}

// The movement of a line as the save writes it; the quantities and the stock value are left to the voucher.
inline TInventoryLine LineMovement(const TItemVoucherHeader &h, const TItemVoucherLine &line,
                                   const QString &invType, const QString &invType2, const QString &skey)
{
    TInventoryLine m;
    m.TransactDate = DateToYmd(h.Date);
    m.TransactId = h.Id;
    m.ItemNo = line.ItemNo;
    m.ItemId = line.ItemId;
    m.InvType = invType;
    m.InvType2 = invType2;
    m.PriceType = line.PriceType;
    m.UnitPrice = line.UnitPrice;
    m.SupplyPrice = line.SupplyPrice;
    m.Tax = line.Tax;
    m.SKey = skey;
    return m;
}

// The amounts of the voucher's header row; extraCost is the sale's other cost or the purchase cost.
template<class THeader> TVoucherAmounts VoucherAmounts(const THeader &h, Currency extraCost)
{
    TVoucherAmounts a;
    a.TaxType = h.TaxType;
    a.TaxRate = h.TaxRate;
    a.ItemPrice = h.ItemPrice;
    a.Tax = h.Tax;
    a.ExtraCost = extraCost;
    a.Discount = h.Discount;
    a.CardFee = h.CardFee;
    a.TotalPrice = h.Total();
    return a;
}

// Writes the lines by their states: deleted ones go with their price rows; new and changed ones get a
// fresh ordering key, their movement as movementOf forms it, the partner's latest price and, when the
// movement waits for its stock value, a costing job. progress is told the lines visited so far and the
// number of visible lines.
template<class TLine>
void SaveVoucherLines(int transactId, const QDate &date, int partnerId, TVoucherLineSet<TLine> &l,
                      std::vector<TCalcStockValueJob> &jobs,
                      const std::function<TInventoryLine(const TLine &, const QString &)> &movementOf,
                      const std::function<void(int, int)> &progress)
{
    const int visible = l.VisibleCount();
    int done = 0;
    for (auto it = l.Lines.begin(); it != l.Lines.end();) {
        TLine &line = *it;
        if (line.State == lsDeleted) {
            TInventoryController::Delete(line.PKId);
            TPrcTableController::RemoveLine(transactId, line.ItemNo);
            it = l.Lines.erase(it);
            continue;
        }
        if (line.State == lsNew || line.State == lsChanged) {
            const QString skey = TdmBLL::MakeSKey(transactId, line.ItemNo, date);
            const TInventoryLine movement = movementOf(line, skey);
            if (line.State == lsNew)
                line.PKId = TInventoryController::Insert(movement);
            else
                TInventoryController::Update(line.PKId, movement);
            TPrcTableController::Upsert(line.ItemId, partnerId, line.PriceType, line.UnitPrice, transactId,
                                        line.ItemNo, skey);
            if (movement.StockValueState != 0)
                jobs.push_back({line.PKId, line.ItemId, date, transactId, line.ItemNo, movement.QuantityIn,
                                movement.QuantityOut, skey});
            line.SKey = skey;
            line.StockValue = movement.StockValue;
            line.State = lsUnchanged;
        }
        ++it;
        if (progress)
            progress(++done, visible);
    }
    if (l.Current >= l.VisibleCount())
        l.Current = l.VisibleCount() - 1;
}

// Posts the payment lines and brings the notes' states up to date. The partners' totals follow the
// receivable rows by themselves (their triggers), the former partner's too.
inline void PostVoucherPayments(TPaymentLines &p, int transactId, bool isNew, const QDate &date,
                                int partnerId, const QString &partnerName)
{
    p.PostPaymentLines(transactId, date, partnerId, partnerName);
    p.ApplyPayments(transactId, isNew, date, partnerId);
    p.RefreshPaymentNotes();
}

// Hands the lines waiting for their stock value to the costing queue, once the save has committed.
inline void QueueStockValueJobs(const std::vector<TCalcStockValueJob> &jobs)
{
    for (const TCalcStockValueJob &job : jobs)
        CalcStockValue().AddJob(job);
}

// The lines of a stored voucher follow its header whatever the caller marked: one left unchanged whose
// stored movement no longer has the header's date (and the ordering key made from it) is rewritten as
// changed, and a new partner rewrites every line, so that the latest prices move with the voucher. Read
// before the steps write the header.
template<class TLine>
void MarkLinesOutOfStep(int id, const QDate &date, int partnerId, TVoucherLineSet<TLine> &l)
{
    const QString ymd = DateToYmd(date);
    if (OpenSavedVoucher(QStringLiteral("select busipartid from transactlog where pkid=:id:"), id)
            ->value(0)
            .toInt() != partnerId) {
        l.MarkAllChanged();
        return;
    }
    QHash<qint64, QString> stored;
    const auto q = OpenDataSet(SqlWithId(QStringLiteral("select pkid, transactdate, skey from inventorytrack "
                                                        "where transactid=:id:"),
                                         id));
    while (NextRow(*q))
        stored.insert(q->value(0).toLongLong(),
                      q->value(1).toString() + QLatin1Char('|') + q->value(2).toString());
    for (TLine &line : l.Lines) {
        if (line.State == lsUnchanged &&
            stored.value(line.PKId) != ymd + QLatin1Char('|') + TdmBLL::MakeSKey(id, line.ItemNo, date))
            line.State = lsChanged;
    }
}

// Runs the save's steps on copies of the voucher as one write (RunWriteTransaction, which runs them again
// from the voucher as given after a repair of the kept totals): the voucher takes the copies over only
// once it has committed, and the lines waiting for their stock value then go to the costing queue.
template<class THeader, class TLine>
void SaveItemVoucher(THeader &header, TVoucherLineSet<TLine> &lines, TPaymentLines &payments,
                     int THeader::*partner,
                     const std::function<void(THeader &, TVoucherLineSet<TLine> &, TPaymentLines &,
                                              std::vector<TCalcStockValueJob> &)> &steps)
{
    THeader h;
    TVoucherLineSet<TLine> l;
    TPaymentLines p = payments;
    std::vector<TCalcStockValueJob> jobs;
    RunWriteTransaction([&] {
        h = header;
        l = lines;
        p = payments;
        jobs.clear();
        if (h.Id != 0) {
            CheckStoredVoucherUnchanged(h.Id, h.Stamp);
            MarkLinesOutOfStep(h.Id, h.Date, h.*partner, l);
        }
        steps(h, l, p, jobs);
        h.Stamp = StoredVoucherStamp(h.Id);
    });
    header = h;
    lines = l;
    payments = p;
    QueueStockValueJobs(jobs);
}
