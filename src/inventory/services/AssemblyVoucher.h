#pragma once

#include "base/Currency.h"

#include <QDate>
#include <QList>
#include <QString>

#include <stdexcept>

// The assembly (production) voucher "조립/생산": products made from their bills of materials. Its header is
// a transactlog row of type 70, its lines assemblyitem rows, and its stock movements the component issues
// "조립출고" and the product receipts "조립입고" that TdmBLL::ApplyAssembly writes and values.

inline constexpr int AssemblyVoucherType = 70;
// The description is kept to this many characters.
inline constexpr int AssemblyRemarkLength = 30;

// One line: a product made in a quantity. Names and unit are copies for the display.
struct TAssemblyLine
{
    int No = 0;     // the line number as entered; not renumbered after a deletion
    int ItemId = 0; // the product
    QString ItemName;
    QString SubItemName;
    QString ShortName;
    QString StockUnit;
    Currency Quantity;
};

struct TAssemblyVoucher
{
    int Id = 0; // 0 for a voucher not saved yet
    QDate Entered;
    QString Remark;
    QList<TAssemblyLine> Lines;
};

// A voucher that cannot be posted as it is; the message names the line. Nothing was written.
class EAssemblyRefused : public std::runtime_error
{
public:
    EAssemblyRefused(const QString &message, int line);
    QString Message() const { return m_message; }
    // The line, from 0.
    int Line() const { return m_line; }

private:
    QString m_message;
    int m_line;
};

// Reads the assembly voucher and its lines in line-number order; false when there is no assembly voucher of
// that id. Throws EDatabaseError.
bool LoadAssemblyVoucher(int id, TAssemblyVoucher &voucher);

// Refuses (EAssemblyRefused, the first such line) a line without a product and a product without a bill of
// materials. Throws EDatabaseError when the bills cannot be read.
void CheckAssemblyLines(const QList<TAssemblyLine> &lines);

// Saves the voucher in one transaction: the header (a saved voucher's lines and movements are removed and
// written anew), one assemblyitem row and the movements of ApplyAssembly per line, then the amount, the
// sum of the lines' costs, which is returned. The movements still waiting in the costing queue are valued
// first, since the component issues are costed from the movements before them. On success the voucher
// holds its id; on failure nothing is written and EAssemblyRefused or EDatabaseError is thrown.
Currency SaveAssemblyVoucher(TAssemblyVoucher &voucher);
