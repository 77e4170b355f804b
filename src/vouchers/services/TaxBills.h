#pragma once

#include "base/Currency.h"

#include <QList>
#include <QString>

// Tax invoices ("세금계산서") and tax-free invoices ("계산서") issued for sales: one `taxbill` row each;
// `sale.taxbillno` names the bill a sale is printed on (0 or null: none).

// One of the bill's four printed lines. The texts are stored as shown; readers turn the amounts back into
// numbers with FigureOr.
struct TTaxBillLine
{
    QString Month;
    QString Date;
    QString Name; // "||" separates the item name from its 규격
    QString Quantity;
    QString UnitPrice;
    QString Price;
    QString Tax;

    bool operator==(const TTaxBillLine &) const = default;
};

// How the bill was made.
enum TTaxBillPubType {
    TaxBillDirect = 0,   // "직접 입력하여 작성", also every bill issued from a sales voucher
    TaxBillComposed = 1, // "거래를 선택하여 작성": sales ticked in the editor point to it
};

struct TTaxBill
{
    int PKId = 0;      // 0: not stored yet
    QString TaxBillNo; // "yyyy-mm-nnnn"
    QString Published; // "yyyy-mm-dd"
    int PubType = TaxBillDirect;
    int PaymentType = 0; // 0 "이 금액을 영수함.", 1 "이 금액을 청구함."
    int ItemType =
        -1; // -1 entered directly, 0 all sales on one line / issued from a voucher, 1 a line a sale
    int CustomerId = 0;
    QString SaleDate1;
    QString SaleDate2;
    int TaxType1 = 0; // 0 부가세별도, 1 부가세포함, 2 영세율, 3 면세율, 4 부가세없음 (sale.taxtype - 1)
    int TaxType2 = 0;
    QString ROrn;
    QString RName;
    QString ROwner;
    QString RAddress1;
    QString RAddress2;
    QString RBusinessType;
    QString RBusinessItem;
    QString PubYear;
    QString PubMonth;
    QString PubDate;
    QString NumberOfBlank;
    Currency SupplyPrice;
    Currency Tax;
    Currency TotalPrice;
    QString Remark;
    TTaxBillLine Lines[4];

    // Both treatments 면세율: a tax-free invoice.
    bool IsTaxFree() const { return TaxType1 == 3 && TaxType2 == 3; }
};

// "yyyy-mm-" and the next four-digit serial of that month. Stored numbers of the month whose serial is
// not a whole number are passed over.
QString NextTaxBillNo(const QString &prefix);

// 공란수: 10 less the length of the supply amount written plainly ("3" for 1,234,567; "9" for 0).
QString TaxBillBlankCount(const Currency &supply);

// The stored bill; false when there is no row of that id.
bool LoadTaxBill(int pkid, TTaxBill &bill);

// Inserts (PKId 0) or updates the bill in one transaction and relinks its sales: every sale pointing to it
// is freed, then, for a composed bill, the sale of each of `saleTransactIds` (sale.transactid) points to it.
// A new bill whose number is empty or already stands on another bill gets the next number of its month inside
// the transaction (bill.TaxBillNo shows it afterwards). Returns the bill's id; raises EDatabaseError with
// nothing written when a statement fails.
int SaveTaxBill(TTaxBill &bill, const QList<int> &saleTransactIds = {});

// Frees the bill's sales and removes the row, in one transaction.
void DeleteTaxBill(int pkid);
