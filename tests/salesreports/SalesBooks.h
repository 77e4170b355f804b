/*
 * Builds the books that every sales report test shares. Partners, items, a clerk and a bankbook
 * come from Fixture; then each voucher gets its sale or purchase row, its stock line and its
 * receivepay posting through the helpers below, and one tax invoice is added. MakeBooks returns
 * the new keys in TBooks. TSalesReportTestCase calls it in SetUp after the base SetUp, so every
 * test function starts on the same books, which March's period covers apart from the earlier
 * opening receivable.
 */
#pragma once

// The company the sales report tests share: a customer with an opening receivable, a sale with a
// discount and a card fee, a receipt in cash and by bank, a sale without VAT and a tax invoice.

#include "Fixtures.h"
#include "ReportTestCase.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"

#include <QStringList>

namespace SalesBooks {

// Keys of the rows MakeBooks inserts; each stays 0 until then.
struct TBooks
{
    int Customer = 0;
    int Other = 0; // a second customer without any books
    int Supplier = 0;
    int Bolt = 0;
    int Nut = 0;
    int Clerk = 0;
    int Bank = 0;
    int Sale = 0;      // 2024-03-04: bolts, discount 1,000, card fee 300
    int Receipt = 0;   // 2024-03-10: 60,000 cash and 40,000 by bank
    int PlainSale = 0; // 2024-03-12: VAT treatment 5
    int Purchase = 0;  // 2024-03-05: other costs 5,000
};

// The entries of texts bind in order to the placeholders :t0:, :t1:, …, so text values go through
// SetString while numbers are pasted into the SQL with arg.
inline void Exec(const QString &sql, const QStringList &texts = {})
{
    TSQLStatement st;
    st.AddLine(sql);
    for (int i = 0; i < texts.size(); ++i)
        st.SetString(QStringLiteral(":t%1:").arg(i), texts.at(i));
    ExecQuery(st.GetText());
}

// Writes one row of sale or purchase. The cost column is salecost only for the table named "sale"
// and purchasecost for any other name. In the bolt sale, 20,000 plus tax 2,000 less discount 1,000
// gives the total of 21,000, with the card fee kept apart.
inline void AddSaleRow(const QString &table, int transactId, int taxType, double itemPrice, double tax,
                       double cost, double discount, double cardFee, double total)
{
    Exec(QStringLiteral(
             "insert into %1 (transactid, taxtype, itemprice, tax, %2, discount, cardfee, totalprice) "
             "values (%3, %4, %5, %6, %7, %8, %9, %10)")
             .arg(table, table == QLatin1String("sale") ? QStringLiteral("salecost")
                                                        : QStringLiteral("purchasecost"))
             .arg(transactId)
             .arg(taxType)
             .arg(itemPrice)
             .arg(tax)
             .arg(cost)
             .arg(discount)
             .arg(cardFee)
             .arg(total));
}

// The date is bound as :t0: and every amount is pasted in. A transactId of -1 is a posting with no
// voucher, as the opening balance uses.
inline void AddReceivePay(int transactId, const QString &date, int partner, double recC, double recD,
                          double debtC = 0, double debtD = 0)
{
    Exec(QStringLiteral(
             "insert into receivepay (transactid, transactdate, busipartid, receivablec, receivabled, "
             "debtc, debtd) values (%1, :t0:, %2, %3, %4, %5, %6)")
             .arg(transactId)
             .arg(partner)
             .arg(recC)
             .arg(recD)
             .arg(debtC)
             .arg(debtD),
         {date});
}

// A stock line as the voucher saves it.
inline void AddStockLine(int transactId, const QString &date, int itemNo, int itemId, const QString &type,
                         double quantity, double unitPrice, double tax, double value, int state = 0)
{
    TInventoryLine line;
    line.TransactDate = date;
    line.TransactId = transactId;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    line.InvType = type;
    line.InvType2 = type;
    // Any type other than "매입" is outgoing: the quantity goes to QuantityOut and the price type is
    // "매출". Supply price is quantity times unit price, so 2 × 10,000 = 20,000 for the bolt sale.
    const bool out = type != QStringLiteral("매입");
    line.PriceType = out ? QStringLiteral("매출") : QStringLiteral("매입");
    (out ? line.QuantityOut : line.QuantityIn) = Currency::fromDouble(quantity);
    line.UnitPrice = Currency::fromDouble(unitPrice);
    line.SupplyPrice = Currency::fromDouble(quantity * unitPrice);
    line.Tax = Currency::fromDouble(tax);
    line.StockValue = Currency::fromDouble(value);
    line.StockValueState = state;
    line.SKey = Fixture::SKey(date, transactId, itemNo);
    TInventoryController::Insert(line);
}

inline TBooks MakeBooks()
{
    using namespace Fixture;
    TBooks b;
    b.Customer = AddPartner(QStringLiteral("C1"), QStringLiteral("오닐무역"));
    b.Other = AddPartner(QStringLiteral("C2"), QStringLiteral("한빛상사"));
    b.Supplier = AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"), QStringLiteral("매입처"));
    Exec(QStringLiteral("update busipart set legalname = :t0:, ownername = :t1:, orn = :t2: where pkid = %1")
             .arg(b.Customer),
         {QStringLiteral("(주)오닐무역"), QStringLiteral("오닐"), QStringLiteral("123-45-67890")});
    b.Bolt = AddItem(QStringLiteral("A1"), QStringLiteral("볼트"));
    b.Nut = AddItem(QStringLiteral("B1"), QStringLiteral("너트"));
    b.Clerk = AddEmployee(QStringLiteral("E1"), QStringLiteral("김영수"));
    b.Bank = AddBankbook(QStringLiteral("K1"), QStringLiteral("국민은행"), QStringLiteral("123-456"));

    // 50,000 owed before the period.
    AddReceivePay(-1, QStringLiteral("2024-02-10"), b.Customer, 50000, 0);

    // The voucher amount of 21,300 is the row total 21,000 plus the card fee 300, while the
    // receivable posted is 21,000. The memo holds a CR LF line break.
    b.Sale = TTransactLogController::Insert(QStringLiteral("2024-03-04"), 10, Currency(21300), b.Customer,
                                            b.Clerk, QStringLiteral("첫줄\r\n둘째줄"));
    AddSaleRow(QStringLiteral("sale"), b.Sale, 1, 20000, 2000, 0, 1000, 300, 21000);
    AddStockLine(b.Sale, QStringLiteral("2024-03-04"), 1, b.Bolt, QStringLiteral("매출"), 2, 10000, 2000,
                 -14000);
    AddReceivePay(b.Sale, QStringLiteral("2024-03-04"), b.Customer, 21000, 0);

    b.Purchase = TTransactLogController::Insert(QStringLiteral("2024-03-05"), 20, Currency(38000), b.Supplier,
                                                0, QString());
    AddSaleRow(QStringLiteral("purchase"), b.Purchase, 1, 30000, 3000, 5000, 0, 0, 38000);
    AddStockLine(b.Purchase, QStringLiteral("2024-03-05"), 1, b.Nut, QStringLiteral("매입"), 10, 3000, 3000,
                 30000);
    // The purchase posts 38,000 (30,000 + 3,000 tax + 5,000 other costs) as debt to the supplier,
    // not as a receivable.
    AddReceivePay(b.Purchase, QStringLiteral("2024-03-05"), b.Supplier, 0, 0, 0, 38000);

    b.Receipt = TTransactLogController::Insert(QStringLiteral("2024-03-10"), 30, Currency(100000), b.Customer,
                                               b.Clerk, QString());
    // One posting lowers the customer's receivable by the whole 100,000, while the two payments
    // split it 60,000 and 40,000, the second against the bankbook.
    AddReceivePay(b.Receipt, QStringLiteral("2024-03-10"), b.Customer, 0, 100000);
    AddPayment(b.Receipt, QStringLiteral("2024-03-10"), 201, b.Customer, Currency(60000));
    AddPayment(b.Receipt, QStringLiteral("2024-03-10"), 213, b.Customer, Currency(40000), b.Bank);

    b.PlainSale = TTransactLogController::Insert(QStringLiteral("2024-03-12"), 10, Currency(5000), b.Customer,
                                                 0, QString());
    // Tax type 5 carries no tax, so the total equals the item price of 5,000.
    AddSaleRow(QStringLiteral("sale"), b.PlainSale, 5, 5000, 0, 0, 0, 0, 5000);
    AddStockLine(b.PlainSale, QStringLiteral("2024-03-12"), 1, b.Nut, QStringLiteral("매출"), 1, 5000, 0,
                 -3000);
    AddReceivePay(b.PlainSale, QStringLiteral("2024-03-12"), b.Customer, 5000, 0);

    // The tax invoice matches the first sale: published on its date, for supply 20,000, tax 2,000
    // and total 22,000.
    Exec(QStringLiteral(
             "insert into taxbill (taxbillno, published, customerid, taxtype1, taxtype2, rname, "
             "supplyprice, tax, totalprice) values (:t0:, :t1:, %1, 0, 0, :t2:, 20000, 2000, 22000)")
             .arg(b.Customer),
         {QStringLiteral("2024-03-0001"), QStringLiteral("2024-03-04"), QStringLiteral("오닐무역")});
    return b;
}

inline TReportConditions March()
{
    return Period(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
}

// The report fixture on these books: every test function starts on them.
class TSalesReportTestCase : public TReportTestCase
{
protected:
    // Runs the base SetUp before writing the books, so each test function gets them anew.
    void SetUp() override
    {
        TReportTestCase::SetUp();
        m_books = MakeBooks();
    }

    TBooks m_books;
};

} // namespace SalesBooks
