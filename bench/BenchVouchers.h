#pragma once

#include "services/CalcStockValue.h"
#include "vouchers/services/PaymentLines.h"
#include "vouchers/services/PurchaseVoucher.h"
#include "vouchers/services/PurchaseVoucherSave.h"
#include "vouchers/services/SaleVoucher.h"
#include "vouchers/services/SaleVoucherSave.h"

#include <QDate>

// One-line vouchers saved as their windows save them, for the benchmarks that link the vouchers. The
// costing queue is not started: its jobs would only pile up between the turns. Each returns the voucher.

template<class THeader, class TLineSet, class TSave>
int SaveBenchVoucher(THeader &header, TLineSet &lines, TPaymentWindow window, const TSave &save)
{
    TPaymentLines payments{window};
    RecalcItemTotals(header, lines);
    save(header, lines, payments, {});
    CalcStockValue().DropJobs(CalcStockValue().QueuedIds());
    return header.Id;
}

// A purchase of 3 of the item at 1,000, VAT on top; of the window's price type unless another is given.
inline int SaveBenchPurchase(int supplier, int item, const QDate &date, const QString &priceType = {})
{
    TPurchaseHeader header;
    header.Date = date;
    header.SupplierId = supplier;
    TPurchaseLineSet lines;
    TPurchaseLine line;
    line.SeqNo = line.ItemNo = 1;
    line.ItemId = item;
    line.Quantity = Currency(3);
    line.UnitPrice = Currency(1000);
    if (!priceType.isEmpty())
        line.PriceType = priceType;
    SetPurchaseLineFigures(line, TPurchaseTypeFactors(), 3, Currency(10));
    line.State = lsNew;
    lines.Append(line);
    return SaveBenchVoucher(header, lines, TPaymentWindow::Purchase, SavePurchaseVoucher);
}

// A sale of 2 of the item at 1,500, VAT on top; of the window's price type unless another is given.
inline int SaveBenchSale(int customer, int item, const QDate &date, const QString &priceType = {})
{
    TSaleHeader header;
    header.Date = date;
    header.CustomerId = customer;
    TSaleLineSet lines;
    TSaleLine line;
    line.SeqNo = line.ItemNo = 1;
    line.ItemId = item;
    SaleKindFactors(line.SaleType, line.StockFactor, line.PriceFactor);
    line.Quantity = Currency(2);
    line.QuantityOut = -line.Quantity * Currency(line.StockFactor);
    line.UnitPrice = Currency(1500);
    if (!priceType.isEmpty())
        line.PriceType = priceType;
    LineAmounts(line.Quantity, line.UnitPrice, 3, Currency(10), line.SupplyPrice, line.Tax);
    line.State = lsNew;
    lines.Append(line);
    return SaveBenchVoucher(header, lines, TPaymentWindow::Sale, SaveSaleVoucher);
}
