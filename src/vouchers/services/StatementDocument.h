#pragma once

#include "base/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The transaction statement "거래명세표" of a saved sales voucher: what it prints, read from the books,
// and how its rows fall onto pages.

struct TStatementLine
{
    QString SaleType;
    QString Alias;
    QString ItemName;
    QString SubItemName;
    QString ShortName;
    QString StockUnit;
    Currency Quantity;
    Currency UnitPrice;
    Currency SupplyPrice;
    Currency Tax;
    int PriceFactor = 0; // of the sale kind; 0 also when the kind is unknown

    // What the statement prints for the line: the price only where the kind is charged, the amounts
    // with the kind's sign (a return lowers the totals).
    Currency PrintedUnitPrice() const { return PriceFactor == 0 ? Currency() : UnitPrice; }
    Currency PrintedSupply() const { return SupplyPrice * Currency(PriceFactor); }
    Currency PrintedTax() const { return Tax * Currency(PriceFactor); }
};

// Registration number, phone, name, owner and address of the seller or the buyer.
struct TStatementParty
{
    QString ORN;
    QString PhoneNumber;
    QString LegalName;
    QString OwnerName;
    QString Address1;
    QString Address2;
};

struct TStatementDocument
{
    int TransactId = 0;
    bool HasSale = false; // false: a voucher without its sale row; the header stays empty
    QDate Date;
    QString Number; // "yyyy-mm-000042"
    int PartnerId = 0;
    int TaxType = 0;
    TStatementParty Seller; // empty unless the company's own particulars are printed
    TStatementParty Buyer;
    QStringList Approvals; // five captions of the approval boxes
    QList<TStatementLine> Lines;
    Currency Discount;
    Currency SaleCost;
    Currency CardFee;
    QString Memo;
    Currency PreviousBalance;
    Currency CurrentBalance;
};

// Reads the statement of the voucher, numbering the sale first when it has no statement number yet.
// Query errors are raised (EDatabaseError); only the balances fall back to 0.
TStatementDocument LoadStatementDocument(int transactId);

// The statement number "yyyy-mm-" + six digits of the voucher's month. A sale without one gets the
// month's highest plus one, stored at once in the same transaction as the look-up, so that two
// statements never share a number; later calls return the stored one. Empty when the voucher has no
// sale row.
QString StatementNumber(int transactId);

// The partner's receivable before the voucher (previous) or including it (current), at the voucher's
// date and, within that date, in the order of the vouchers; netted with payables when balanced is set.
// 0 when there is nothing. One that cannot be read throws (EDatabaseError, told as a read's): the drawing
// fails and says so, and no paper shows a balance of 0 the books do not hold.
Currency StatementBalance(int partnerId, const QDate &date, int transactId, bool includingVoucher,
                          bool balanced);

// The rows of the statement, page by page.
enum class TStatementRowKind { Line, Discount, SaleCost, CardFee, Memo };
struct TStatementRow
{
    TStatementRowKind Kind = TStatementRowKind::Line;
    int LineIndex = -1; // into the document's lines, for a line row
};
struct TStatementPage
{
    QList<TStatementRow> Rows;
    bool LinesExhausted = false; // no item line is left for the following pages
    bool ShowTotals = true;
    Currency Supply; // the totals this page prints, as the summary type says
    Currency Tax;
    Currency Total() const { return Supply + Tax; }
};
inline constexpr int StatementHalfFormRows = 13;
inline constexpr int StatementFullFormRows = 48;

// The rows the statement fills: its lines and one each for a discount, other costs, a card fee and a memo.
int StatementRowCount(const TStatementDocument &document);
// The page count printed in "페이지 n / m": the rows over the rows per page, rounded up (0 for none).
int StatementTotalPages(const TStatementDocument &document, int rowsPerPage);
// The pages as drawn: at least one. Summary type 0 shows each page's own totals, 1 the running totals,
// 2 the running totals only on pages where the lines are exhausted.
QList<TStatementPage> PlanStatementPages(const TStatementDocument &document, int rowsPerPage,
                                         int summaryType);
