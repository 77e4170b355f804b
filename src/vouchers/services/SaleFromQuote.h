#pragma once

#include "vouchers/services/SaleVoucher.h"

#include <QString>

// What a sales voucher takes over from a quote: the customer with the salesman in charge of it, the VAT
// treatment and the item lines, as new lines numbered from 1.
struct TQuoteForSale
{
    int CustomerId = 0;
    QString CustomerName;
    int SalesmanId = 0;
    QString SalesmanName;
    int TaxType = 1; // 1 to 5; anything else stored reads as 1
    TSaleLineSet Lines;
};

// Reads the quote; one that does not exist (or cannot be read) gives no customer, treatment 1 and no
// lines. The lines keep the quote's amounts as they are. Throws EDatabaseError when the lines cannot
// be read.
TQuoteForSale ReadQuoteForSale(const QString &quoteNo);
