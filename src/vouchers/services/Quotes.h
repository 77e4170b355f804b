#pragma once

#include "base/Currency.h"
#include "services/ReportConditions.h"

#include <QDate>
#include <QString>

#include <vector>

// Quotes ("견적서"): an offer to a customer with item lines, kept in quote and quoteitem and rewritten as
// a whole on every save. It touches no stock, receivable or voucher.

// One item line.
struct TQuoteLine
{
    int ItemNo = 0; // the line number shown and stored; the lines are read back in its order
    int ItemId = 0; // 0 for an item typed without a pick
    QString ItemName;
    QString SubItemName;
    QString StockUnit;
    Currency Quantity;
    Currency UnitPrice;
    Currency SupplyPrice;
    Currency Tax;
    QString Remark;

    Currency Amount() const { return SupplyPrice + Tax; }
    bool operator==(const TQuoteLine &) const = default;
};

struct TQuote
{
    QString QuoteNo; // empty until the first save numbers it
    QDate Entered;
    int CustomerId = 0; // 0 when the name was typed
    QString CustomerName;
    QString CustomerAttn;
    int TaxType = 1;
    QString QuoteValidity;
    QString PayCondition;
    QString DeliveryDate;
    QString DeliveryPlace;
    QString QuoteCondition;
    Currency SupplyPrice;
    Currency Tax;
    Currency Amount;
    QString Remark;
    std::vector<TQuoteLine> Lines;
    bool operator==(const TQuote &) const = default;
};

// The number a new quote of the date's month gets: "yyyymm" and the next four-digit sequence of that
// month ("0001" for the first). Throws EDatabaseError when the month has used all 9999 numbers.
QString NextQuoteNumber(const QDate &date);

// Reads the quote and its lines (in line-number order). False when there is no such quote; throws
// EDatabaseError when it cannot be read.
bool ReadQuote(const QString &quoteNo, TQuote &quote);

// Stores the quote with its lines in one transaction, replacing what was stored under its number. A quote
// without a number is numbered inside that transaction (so two saves never share a number) and keeps the
// number in QuoteNo. The number never changes afterwards, even when the date moves to another month.
// A date that is no real date, a customer or picked item deleted meanwhile, and amounts beyond the limit
// are refused before anything is written. Throws EDatabaseError; then nothing is written and an
// unnumbered quote stays unnumbered.
void SaveQuote(TQuote &quote);

// Removes the quote and its lines in one transaction. Throws EDatabaseError.
void DeleteQuoteRows(const QString &quoteNo);

// --- line arithmetic ---

// Supply and VAT of quantity x unit price at a rate of 10 by the quote's VAT treatment (on top for 1,
// included for 2, none otherwise; the supply cut to whole units); nothing for an amount of 0.
void ComputeQuoteLine(TQuoteLine &line, int taxType);
// Every line again after the treatment changed.
void RecalcQuoteLines(std::vector<TQuoteLine> &lines, int taxType);
// The quote's totals from its lines.
void RecalcQuoteTotals(TQuote &quote);
// One more than the highest line number (1 for no lines).
int NextQuoteLineNumber(const std::vector<TQuoteLine> &lines);
// Numbers the lines 1, 2, 3 ... in their order.
void RenumberQuoteLines(std::vector<TQuoteLine> &lines);

// --- the quote list ---

// The statement of the quote list "견적현황": the quotes of the period and, by partner code, of the
// customer range, every value quoted, in quote-number order.
QString QuoteListStatement(const TReportConditions &conditions);
