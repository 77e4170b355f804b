#pragma once

#include "services/ReportDescriptor.h"

#include <memory>

// The tax invoice summary "세금계산서합계표" (100101): per partner, the number of taxable documents of a
// period with their supply amount and VAT, from the purchase or sale vouchers or from the issued tax
// invoices, in one VAT class. The tax invoice register "세금계산서발행대장" (100102): the invoices issued
// in a period with month and running totals.

inline constexpr int TaxBillSummaryCode = 100101;
inline constexpr int TaxBillDetailCode = 100102;

// The summary's own conditions besides the period.
struct TTaxBillChoice
{
    int TaxBillType = 1;  // 0 purchases, 1 sales by voucher, 2 sales by issued invoice
    int TaxTypeGroup = 0; // 0 taxable, 1 zero-rated, 2 exempt
};

QStringList TaxBillTypeTexts();
QStringList TaxTypeGroupTexts();

// Its supplyprice and tax come in whole 1/10000.
TReportSql TaxBillSummaryStatement(const TReportConditions &conditions, const TTaxBillChoice &choice);
QString TaxBillDetailStatement(const TReportConditions &conditions);

// The summary reads its choice from the shared holder, which the window's filter dialog changes.
TReportDescriptor TaxBillSummaryReport(const std::shared_ptr<TTaxBillChoice> &choice);
TReportDescriptor TaxBillDetailReport();
