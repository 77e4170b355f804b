#pragma once

#include "base/Currency.h"
#include "vouchers/services/TaxBills.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The business side of the tax invoice editor: the sales offered to a composed bill, the VAT-group rule,
// the lines composed from ticked sales, the recomputation of lines typed by hand and the row written
// from the editor's fields.

// One sale offered to a composed bill.
struct TSaleListItem
{
    int TransactId = 0;
    QDate VoucherDate;
    QString ItemText; // first item of the sale, " 외" added when it has more
    Currency ItemPrice;
    Currency Tax;
    Currency TaxRate;
    int TaxType = 0; // sale.taxtype: 1..5
    bool Ticked = false;

    // "(yyyy-mm-dd)item supply, tax" as the list shows it.
    QString Text() const;
};

// The treatments are counted from 0: 부가세별도, 부가세포함, 영세율, 면세율, 부가세없음.
QStringList TaxBillTaxTypeNames();

// One bill never mixes 부가세별도/부가세포함 with 영세율/면세율, nor either with 부가세없음.
bool IsTaxTypeRangeAllowed(int first, int last);
// The lines of such a range are split at one eleventh.
bool IsTaxableRange(int first, int last);
extern const QString TaxTypeRangeRefused;

// The sales of the partner dated in the period whose treatment lies in the range (counted from 0), that
// point to no bill or to `taxBillId`; those pointing to it (when above 0) come ticked. By date and voucher.
QList<TSaleListItem> LoadOfferedSales(int customerId, const QDate &from, const QDate &to, int taxType1,
                                      int taxType2, int taxBillId);
// The transaction ids of the sales pointing to the bill.
QList<int> LinkedSales(int taxBillId);

// The bill's four lines and its totals, as the editor holds them.
struct TTaxBillLines
{
    TTaxBillLine Lines[4];
    Currency Supply;
    Currency Tax;
    Currency Total;

    bool operator==(const TTaxBillLines &) const = default;
};

enum TTaxBillItemType {
    TaxBillOneLine = 0,    // "모든 거래를 종합하여 한 항목으로 표시"
    TaxBillLinePerSale = 1 // "각 거래를 별도의 항목으로 표시"
};

// The lines of a composed bill from the ticked entries, in list order.
TTaxBillLines ComposeTaxBillLines(const QList<TSaleListItem> &entries, int itemType, bool taxable);

// Columns of the editor's grid.
enum TTaxBillColumn {
    ColMonth = 0,
    ColDate,
    ColName,
    ColQuantity,
    ColUnitPrice,
    ColPrice,
    ColTax,
    TaxBillColumnCount
};

// Enter in a column of a bill typed by hand, under the treatment `taxType` (0..4). Quantity or unit price:
// every line's supply and tax from quantity x unit price; supply: the tax from the supply; tax: the tax
// as typed, the bill's supply kept. Lines whose cells do not read as numbers are neither changed nor
// counted; the bill's totals become the sums. Other columns change nothing.
void RecomputeTypedLines(TTaxBillLines &bill, int column, int taxType);

// A cell as a number read by ParseFigure (grouping commas, spaces ignored); false for empty or other text
// and for a number beyond the limit of figures.
bool ReadLineAmount(const QString &text, Currency &value);
// The cell just typed in a column of figures: an empty error when it is empty or a number that can be
// taken, else the parser's message; in the quantity and unit price columns also the line's quantity ×
// unit price beyond the limit.
QString TypedCellError(const TTaxBillLine &line, int column);

// Whole units, cut toward zero; and the whole part of (x + 0.5).
Currency WholePart(const Currency &value);
Currency HalfUp(const Currency &value);

// The remark box of the sheet takes 90 bytes (45 Korean letters).
constexpr int TaxBillRemarkBytes = 90;
QString CutTaxBillRemark(const QString &remark);

// The month's prefix "yyyy-mm" of a date.
QString TaxBillMonth(const QDate &date);

// What the editor holds, turned into the row it writes.
struct TTaxBillEntry
{
    int PKId = 0;
    QString NumberPrefix; // "yyyy-mm-"
    QString Serial;
    QDate Published;
    int PubType = TaxBillComposed;
    int PaymentType = 1;
    int TaxType = 0;  // direct bill
    int ItemType = 0; // composed bill
    QDate SaleDate1;
    QDate SaleDate2;
    int TaxType1 = 0;
    int TaxType2 = 1;
    int CustomerId = 0;
    QString ROrn;
    QString RName;
    QString ROwner;
    QString RAddress1;
    QString RAddress2;
    QString RBusinessType;
    QString RBusinessItem;
    QString Remark;
    TTaxBillLines Bill;

    bool operator==(const TTaxBillEntry &) const = default;
};

TTaxBill TaxBillFromEntry(const TTaxBillEntry &form);
