#pragma once

#include "Fixtures.h"
#include "TestValues.h"
#include "data/Dbacc.h"
#include "data/Records.h"
#include "services/KeptTables.h"
#include "vouchers/services/PaymentLines.h"
#include "vouchers/services/SaleVoucher.h"
#include "vouchers/services/SaleVoucherSave.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTest>

#include <vector>

// Sales and purchase vouchers held in memory the way their windows hold them, for the tests of the saves.
namespace Fixture {

// The voucher's header, lines and payments; the total of the lines and the card fee as the window sets
// them before a save.
template<class THeader, class TLine, TPaymentWindow Window> struct TItemVoucherInMemory
{
    THeader header;
    TVoucherLineSet<TLine> lines;
    TPaymentLines payments{Window};

    void Totals()
    {
        RecalcItemTotals(header, lines);
        header.CardFee = payments.CardFee();
    }
};

// A voucher of the date ("yyyy-MM-dd") with VAT on top at 10%.
template<class TVoucher> TVoucher VoucherDated(const QString &date)
{
    TVoucher v;
    v.header.Date = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    v.header.TaxType = 1;
    v.header.TaxRate = Currency(10);
    return v;
}

// Stores the note with the payments and appends its payment row of the type (221 received, 222 issued)
// over the note's amount.
inline TPaymentRow AppendNotePayment(TPaymentLines &payments, const QDate &date, int partnerId, int type,
                                     TNoteRecord note)
{
    note.PKId = payments.NewNoteId();
    payments.StoreNote(note);
    TPaymentRow row = payments.NewRow(0, date, partnerId);
    row.TransactType = type;
    row.RefId = note.PKId;
    row.Amount = note.Amount;
    payments.Append(row);
    return row;
}

// A note of the number and amount.
inline TNoteRecord Note(const QString &number, double amount)
{
    TNoteRecord note;
    note.NoteNumber = number;
    note.Amount = Currency::fromDouble(amount);
    return note;
}

// A receivable past 549,755,813,888, where a REAL misses 1/10000: an opening of 99,999,999,998.0003 and
// five sales of 99,999,999,999 (the price holding the tax), one a day from 2024-02-01. Gives the sales' ids.
inline std::vector<int> SalesPastTheRealLimit(int customer, const QString &customerName, int item)
{
    ExecQuery(
        QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                       "receivabled, debtc, debtd) values (-1, '2024-01-01', %1, 99999999998.0003, 0, 0, 0)")
            .arg(customer));
    std::vector<int> sales;
    for (int day = 1; day <= 5; ++day) {
        auto v = VoucherDated<TItemVoucherInMemory<TSaleHeader, TSaleLine, TPaymentWindow::Sale>>(
            QStringLiteral("2024-02-%1").arg(day, 2, 10, QLatin1Char('0')));
        v.header.CustomerId = customer;
        v.header.CustomerName = customerName;
        v.header.TaxType = 2;
        TSaleLine line;
        line.SeqNo = line.ItemNo = 1;
        line.ItemId = item;
        line.SaleType = QStringLiteral("매출");
        SaleKindFactors(line.SaleType, line.StockFactor, line.PriceFactor);
        line.Quantity = Currency(1);
        line.QuantityOut = -Currency(line.StockFactor);
        line.UnitPrice = Currency(99'999'999'999);
        LineAmounts(line.Quantity, line.UnitPrice, v.header.TaxType, v.header.TaxRate, line.SupplyPrice,
                    line.Tax);
        line.State = lsNew;
        v.lines.Append(line);
        v.Totals();
        SaveSaleVoucher(v.header, v.lines, v.payments);
        sales.push_back(v.header.Id);
    }
    return sales;
}

// What of the stored voucher does not follow its header (date and partner): its stock movements' dates and
// ordering keys, the latest prices it set, its receivable or payable row, its other postings and its payment
// rows, one line each; empty when every row follows.
inline QStringList RowsOutOfStep(int id)
{
    QString date;
    int partner = 0;
    {
        const auto q = OpenDataSet(SqlWithId(QStringLiteral("select entered, busipartid from transactlog "
                                                            "where pkid = :id:"),
                                             id));
        if (!NextRow(*q))
            return {QStringLiteral("no voucher %1").arg(id)};
        date = q->value(0).toString();
        partner = q->value(1).toInt();
    }
    QStringList wrong;
    const auto check = [&](const QString &table, const QString &sql) {
        const auto q = OpenDataSet(SqlWithId(sql, id));
        while (NextRow(*q)) {
            const QString key = q->value(3).toString();
            const QString expectedKey = q->value(2).isNull() ? key : SKey(date, id, q->value(2).toInt());
            if (q->value(0).toString() != date || (!q->value(1).isNull() && q->value(1).toInt() != partner) ||
                key != expectedKey) {
                wrong << QStringLiteral("%1: %2|%3|%4")
                             .arg(table, q->value(0).toString(), q->value(1).toString(), key);
            }
        }
    };
    check(QStringLiteral("inventorytrack"), QStringLiteral("select transactdate, null, itemno, skey from "
                                                           "inventorytrack where transactid = :id:"));
    // A price row is the voucher's while its line is the newest of the item, partner and price type.
    check(QStringLiteral("prctable"),
          QStringLiteral("select substr(skey, 1, 10), busipartid, itemno, skey from "
                         "prctable where transactid = :id:"));
    check(QStringLiteral("receivepay"), QStringLiteral("select transactdate, busipartid, null, null from "
                                                       "receivepay where transactid = :id:"));
    check(QStringLiteral("receivepay2"),
          QStringLiteral("select transactdate, null, null, null from receivepay2 "
                         "where transactid = :id:"));
    check(QStringLiteral("payment"),
          QStringLiteral("select transactdate, busipartid, null, null from payment "
                         "where transactid = :id:"));
    return wrong;
}

// A stored voucher of two priced lines saved again through the service with its header changed and no line
// marked: every row it wrote follows the header, it holds the date and employee, both its latest prices are
// the partner's and none the other partner's, the save queued Jobs lines for their cost (Queued counts them)
// and kept the ordering keys Keys when it queued none, and the kept totals are those of the rows.
struct TFollowedHeader
{
    int Id = 0;
    QString Date;
    int Employee = 0;
    int Partner = 0;
    int OtherPartner = 0;
    int Queued = 0;
    int Jobs = 0;
    QStringList Keys;
};

inline void CheckHeaderFollowed(const TFollowedHeader &f)
{
    // The save kept the stock totals it moved: counted before anything else reads or writes them.
    QCOMPARE(Count(QStringLiteral("stockrundirty")), 0);
    const QStringList wrong = RowsOutOfStep(f.Id);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("select entered from transactlog where pkid=%1").arg(f.Id)).toString(),
             f.Date);
    QCOMPARE(Value(QStringLiteral("select inchargeid from transactlog where pkid=%1").arg(f.Id)).toInt(),
             f.Employee);
    const QString prices = QStringLiteral("prctable where transactid=%1 and busipartid=%2").arg(f.Id);
    QCOMPARE(Count(prices.arg(f.Partner)), 2);
    QCOMPARE(Count(prices.arg(f.OtherPartner)), 0);
    QCOMPARE(f.Queued, f.Jobs);
    if (f.Jobs == 0)
        QCOMPARE(Rows(QStringLiteral("select skey from inventorytrack where transactid=%1").arg(f.Id)),
                 f.Keys);
    const QStringList differences = KeptTables::Verify();
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

} // namespace Fixture
