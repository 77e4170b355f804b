/*
 * Checks the pure figures of purchase lines and the vouchers built from them, then the paths that
 * read the company tables. Data rows feed SetPurchaseLineFigures, which gets default-constructed
 * TPurchaseTypeFactors and a rate of 10. Other rows feed PurchaseStockValue a received quantity,
 * price, price factor, tax type and include-tax flag. Expected supply, tax, signed quantities and
 * factors are compared exactly as doubles. RecalcItemTotals, Total, CashForBalance and
 * PurchaseTypeField run in memory, while loaded factors, LoadPurchaseHeader and LoadPurchaseLines
 * run on a TTestCompany database. Every test starts from init, which zeroes the two amount options
 * so the rows can expect whole-unit results.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Options.h"
#include "vouchers/services/PurchaseVoucher.h"

using namespace Fixture;

namespace {

// Turns the double literals of the data rows into Currency through Currency::fromDouble, so every
// amount in a row is written as a plain number.
Currency C(double value)
{
    return Currency::fromDouble(value);
}

} // namespace

// The figures of purchase lines: supply and VAT, the type factors, the stock value of a receipt.
class TestPurchaseArithmetic : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so a test that changes the global amount options cannot
    // shift the rounding that later rows expect.
    void init()
    {
        AmountFraction = 0;
        AmountFPDigit = 0;
    }

    void lineFigures_data()
    {
        // The first four columns are inputs; the rest are the expected supply, tax, signed
        // received quantity and the two factors, which QTEST fetches by column name.
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("taxType");
        QTest::addColumn<double>("supply");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("quantityIn");
        QTest::addColumn<int>("stockFactor");
        QTest::addColumn<int>("priceFactor");
        // Tax type 1 adds the rate on top: 3 x 1,000 = 3,000 supply and 10% of it gives 300 tax.
        QTest::newRow("T1 3 x 1,000") << "매입" << 3.0 << 1000.0 << 1 << 3000.0 << 300.0 << 3.0 << 1 << 1;
        // Tax type 2 treats the price as tax-inclusive: the 3,000 product splits into 2,727 supply
        // and 273 tax, and the two still sum to 3,000.
        QTest::newRow("T2 3 x 1,000") << "매입" << 3.0 << 1000.0 << 2 << 2727.0 << 273.0 << 3.0 << 1 << 1;
        // Tax types 3, 4 and 5 keep the whole product as supply and give no tax.
        QTest::newRow("T3 3 x 1,000") << "매입" << 3.0 << 1000.0 << 3 << 3000.0 << 0.0 << 3.0 << 1 << 1;
        QTest::newRow("T4 no tax") << "매입" << 3.0 << 1000.0 << 4 << 3000.0 << 0.0 << 3.0 << 1 << 1;
        QTest::newRow("T5 no tax") << "매입" << 3.0 << 1000.0 << 5 << 3000.0 << 0.0 << 3.0 << 1 << 1;
        // An inclusive 11,000 splits exactly, with 10/11 as 10,000 supply and 1,000 tax.
        QTest::newRow("T2 1 x 11,000") << "매입" << 1.0 << 11000.0 << 2 << 10000.0 << 1000.0 << 1.0 << 1 << 1;
        // The supply is cut to whole units before the tax.
        QTest::newRow("2.5 x 999") << "매입" << 2.5 << 999.0 << 1 << 2497.0 << 250.0 << 2.5 << 1 << 1;
        // A zero quantity gives zero supply, tax and received quantity, but both factors stay at
        // 1.
        QTest::newRow("quantity 0") << "매입" << 0.0 << 999.0 << 1 << 0.0 << 0.0 << 0.0 << 1 << 1;
        // For 환출 the received quantity turns to -2 and both factors to -1, while supply and tax
        // stay positive, so the sign is carried by the factors.
        QTest::newRow("환출 2") << "환출" << 2.0 << 500.0 << 1 << 1000.0 << 100.0 << -2.0 << -1 << -1;
        // Under the built-in factors 대여 counts like 매입, with a stock factor and a price factor of
        // 1.
        QTest::newRow("대여") << "대여" << 2.0 << 500.0 << 1 << 1000.0 << 100.0 << 2.0 << 1 << 1;
        // 기증 still takes stock in, but with price factor 0 it weighs nothing in the voucher
        // totals.
        QTest::newRow("기증") << "기증" << 5.0 << 100.0 << 1 << 500.0 << 50.0 << 5.0 << 1 << 0;
        // A type with no built-in entry falls back to stock factor 1 and price factor 0.
        QTest::newRow("typed text") << "기타" << 1.0 << 100.0 << 1 << 100.0 << 10.0 << 1.0 << 1 << 0;
        // The exact product cut to whole units: 12.99999 is 12, never 13.0000 first.
        QTest::newRow("0.01 x 1,299.999") << "매입" << 0.01 << 1299.999 << 1 << 12.0 << 1.0 << 0.01 << 1 << 1;
        // The product 12.999999 is cut to 12 here as well, and tax type 3 keeps the tax at 0.
        QTest::newRow("0.01 x 1,299.9999")
            << "매입" << 0.01 << 1299.9999 << 3 << 12.0 << 0.0 << 0.01 << 1 << 1;
        // The 환출 sign reaches only QuantityIn and the factors; the supply is the same cut 12.
        QTest::newRow("환출 0.01 x 1,299.999")
            << "환출" << 0.01 << 1299.999 << 3 << 12.0 << 0.0 << -0.01 << -1 << -1;
        // The tax is rounded to whole units rather than cut: 1.3 gives 1 here, while 249.7 in the
        // 2.5 x 999 row gives 250.
        QTest::newRow("0.01 x 1,300") << "매입" << 0.01 << 1300.0 << 1 << 13.0 << 1.0 << 0.01 << 1 << 1;
    }

    void lineFigures()
    {
        QFETCH(QString, type);
        QFETCH(double, quantity);
        QFETCH(double, price);
        QFETCH(int, taxType);
        TPurchaseLine line;
        line.PurchaseType = type;
        line.Quantity = C(quantity);
        line.UnitPrice = C(price);
        line.QuantityOut = C(7); // a purchase line never goes out
        // Default-constructed factors give the built-in values these rows expect, so no database
        // is needed, and C(10) is the rate behind the tax column.
        SetPurchaseLineFigures(line, TPurchaseTypeFactors(), taxType, C(10));
        QTEST(line.SupplyPrice.toDouble(), "supply");
        QTEST(line.Tax.toDouble(), "tax");
        QTEST(line.QuantityIn.toDouble(), "quantityIn");
        QTEST(line.StockFactor, "stockFactor");
        QTEST(line.PriceFactor, "priceFactor");
        // QuantityOut must come back as an empty Currency, so the 7 set before the call has to be
        // cleared by it.
        QCOMPARE(line.QuantityOut, Currency());
    }

    // The line totals take every visible line times its price factor.
    void totalsByPriceFactor()
    {
        TPurchaseLineSet lines;
        // There are three lines at 1,000 and 10%: 매입 3, 환출 1 with price factor -1, and 샘플 4. The
        // 샘플 line's 4,000 must drop out through price factor 0, leaving 3,000 - 1,000 = 2,000.
        for (const auto &[type, quantity] :
             {std::pair{QStringLiteral("매입"), 3.0}, std::pair{QStringLiteral("환출"), 1.0},
              std::pair{QStringLiteral("샘플"), 4.0}}) {
            TPurchaseLine line;
            line.PurchaseType = type;
            line.Quantity = C(quantity);
            line.UnitPrice = C(1000);
            SetPurchaseLineFigures(line, TPurchaseTypeFactors(), 1, C(10));
            line.State = lsNew;
            lines.Append(line);
        }
        // A copy of the first line, marked lsDeleted, is pushed straight onto Lines; if deleted
        // lines were summed, the item price would come to 5,000.
        TPurchaseLine deleted = lines.Lines.front();
        deleted.State = lsDeleted;
        lines.Lines.push_back(deleted);
        TPurchaseHeader header;
        RecalcItemTotals(header, lines);
        QCOMPARE(header.ItemPrice, C(2000));
        // The tax follows the same weights: 300 - 100 + 0 = 200.
        QCOMPARE(header.Tax, C(200));
        header.Discount = C(100);
        header.PurchaseCost = C(50);
        header.CardFee = C(30);
        // Total = 2,000 + 200 - 100 discount + 50 purchase cost + 30 card fee = 2,180.
        QCOMPARE(header.Total(), C(2180));
    }

    void stockValue_data()
    {
        QTest::addColumn<double>("quantityIn");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("priceFactor");
        QTest::addColumn<int>("taxType");
        QTest::addColumn<int>("includeTax");
        QTest::addColumn<double>("value");
        // Queued is set when the value is left to the costing queue, and every row that expects
        // Queued also expects a Value of 0.
        QTest::addColumn<bool>("queued");
        // With includeTax 1 a tax-type-1 receipt carries its VAT, 3 x 1,000 x 1.1 = 3,300; with 0
        // it is the 3,000 supply.
        QTest::newRow("T1, with VAT") << 3.0 << 1000.0 << 1 << 1 << 1 << 3300.0 << false;
        QTest::newRow("T1, without VAT") << 3.0 << 1000.0 << 1 << 1 << 0 << 3000.0 << false;
        // A tax-type-2 price of 1,100 already holds VAT: without it the value is 3 x 1,000 =
        // 3,000, and with it the full 3,300.
        QTest::newRow("T2, without VAT") << 3.0 << 1100.0 << 1 << 2 << 0 << 3000.0 << false;
        QTest::newRow("T2, with VAT") << 3.0 << 1100.0 << 1 << 2 << 1 << 3300.0 << false;
        // Tax types 3, 4 and 5 have no VAT to add, so the include flag changes nothing.
        QTest::newRow("T3, with VAT") << 3.0 << 1000.0 << 1 << 3 << 1 << 3000.0 << false;
        QTest::newRow("T4, without VAT") << 3.0 << 1000.0 << 1 << 4 << 0 << 3000.0 << false;
        QTest::newRow("T5, with VAT") << 3.0 << 1000.0 << 1 << 5 << 1 << 3000.0 << false;
        // Price factor 0 values the receipt at 0 without queueing it.
        QTest::newRow("기증") << 5.0 << 100.0 << 0 << 1 << 1 << 0.0 << false;
        // Any negative received quantity, from a -1 factor or a negative 매입, is left unvalued and
        // queued.
        QTest::newRow("환출") << -2.0 << 500.0 << -1 << 1 << 1 << 0.0 << true;
        QTest::newRow("negative 매입") << -1.0 << 500.0 << 1 << 1 << 1 << 0.0 << true;
        // A quantity of 0 gives 0 and is not queued, unlike a negative one.
        QTest::newRow("quantity 0") << 0.0 << 500.0 << 1 << 1 << 1 << 0.0 << false;
        // The product is rounded by the options once: 366.663 to whole units, halves away.
        QTest::newRow("rounded once") << 1.0 << 333.33 << 1 << 1 << 1 << 367.0 << false;
        // Tax type 2 without VAT takes 10/11 of 1,000 = 909.09..., which rounds to 909.
        QTest::newRow("10/11 rounded") << 1.0 << 1000.0 << 1 << 2 << 0 << 909.0 << false;
    }

    void stockValue()
    {
        QFETCH(double, quantityIn);
        QFETCH(double, price);
        QFETCH(int, priceFactor);
        QFETCH(int, taxType);
        QFETCH(int, includeTax);
        const TPurchaseStockValue value =
            PurchaseStockValue(C(quantityIn), C(price), priceFactor, taxType, includeTax);
        QTEST(value.Value.toDouble(), "value");
        QTEST(value.Queued, "queued");
    }

    // A cash line for the unpaid rest takes its whole units.
    void cashForBalance()
    {
        TPaymentLines payments(TPaymentWindow::Purchase);
        TPaymentRow row;
        // The call gets transaction id 7, the date, partner 3 and a balance of 12,345.6. It must
        // fill a 202 row with the balance cut to 12,345, those ids, no reference, no opposite text
        // and no stored key.
        QVERIFY(CashForBalance(payments, 7, QDate(2024, 5, 2), 3, C(12345.6), row));
        QCOMPARE(row.TransactType, 202);
        QCOMPARE(row.Amount, C(12345));
        QCOMPARE(row.BusiPartId, 3);
        QCOMPARE(row.TransactId, 7);
        QCOMPARE(row.TransactDate, QStringLiteral("2024-05-02"));
        QCOMPARE(row.RefId, 0);
        QVERIFY(row.Opposite.isEmpty());
        QVERIFY(row.PKId <= 0);
        // Its sign in the purchase voucher pays the supplier.
        QCOMPARE(PaymentSign(TPaymentWindow::Purchase, row.TransactType), 1);
        // A zero or negative balance returns false, so no cash row is produced when nothing is
        // owed.
        QVERIFY(!CashForBalance(payments, 7, QDate(2024, 5, 2), 3, Currency(), row));
        QVERIFY(!CashForBalance(payments, 7, QDate(2024, 5, 2), 3, C(-5), row));
    }

    void typeField()
    {
        // The expected results fit a width limit of four in which each Korean syllable here counts
        // as two. abcdef is cut to abcd, 매입반품 to 매입, and a매입 to a매.
        QCOMPARE(PurchaseTypeField(QStringLiteral("매입")), QStringLiteral("매입"));
        QCOMPARE(PurchaseTypeField(QStringLiteral("매입반품")), QStringLiteral("매입"));
        QCOMPARE(PurchaseTypeField(QStringLiteral("abcdef")), QStringLiteral("abcd"));
        QCOMPARE(PurchaseTypeField(QStringLiteral("a매입")), QStringLiteral("a매"));
    }

    // The factors come from the company's purchasetype rows: a changed or added row is what counts.
    void factorsFromTheTable()
    {
        // TTestCompany opens the company database whose purchasetype rows the next two statements
        // change: a 반품 row is added and 대여 gets price factor 0.
        TTestCompany company;
        ExecQuery(QStringLiteral("insert into purchasetype (purchasetype, stockfactor, pricefactor) values "
                                 "('반품', -1, -1)"));
        ExecQuery(QStringLiteral("update purchasetype set pricefactor = 0 where purchasetype = '대여'"));
        const TPurchaseTypeFactors factors = TPurchaseTypeFactors::Load();
        // Factors fills the two out-parameters. They start at 0, so a call that writes nothing
        // fails every check that expects a nonzero factor.
        const auto check = [&factors](const QString &type, int stock, int price) {
            int s = 0;
            int p = 0;
            factors.Factors(type, s, p);
            QCOMPARE(s, stock);
            QCOMPARE(p, price);
        };
        check(QStringLiteral("반품"), -1, -1);
        check(QStringLiteral("대여"), 1, 0);
        // Rows left untouched give the same values as the built-in factors.
        check(QStringLiteral("매입"), 1, 1);
        check(QStringLiteral("환출"), -1, -1);
        check(QStringLiteral("기증"), 1, 0);
        // A type with no row gets stock factor 1 and price factor 0, like the typed-text row of
        // lineFigures.
        check(QStringLiteral("없는것"), 1, 0);
        TPurchaseLine line;
        line.PurchaseType = QStringLiteral("반품");
        line.Quantity = C(2);
        line.UnitPrice = C(100);
        // Passing the loaded factors applies the added 반품 row, so 2 received becomes -2 with price
        // factor -1.
        SetPurchaseLineFigures(line, factors, 1, C(10));
        QCOMPARE(line.QuantityIn, C(-2));
        QCOMPARE(line.PriceFactor, -1);
    }

    // Loaded lines take their factors from the table; a type without a row the built-in ones; a line out
    // of number is renumbered and marked changed.
    void loadingLines()
    {
        TTestCompany company;
        const int supplier =
            AddPartner(QStringLiteral("S1"), QStringLiteral("공급상사"), QStringLiteral("매입처"));
        const int item = AddItem(QStringLiteral("I1"), QStringLiteral("볼펜"));
        // AddVoucher with type 20 makes the voucher, and the purchase row inserted next gives it
        // tax type 2 and rate 10.
        const int id = AddVoucher(20, QStringLiteral("2024-03-05"), supplier, C(0));
        ExecQuery(
            QStringLiteral("insert into purchase (transactid, taxtype, taxrate) values (%1, 2, 10)").arg(id));
        // The lines are added with item numbers 1, 2 and 5, and the gap at 5 is what the load
        // renumbers.
        AddLine(id, QStringLiteral("2024-03-05"), 1, item, QStringLiteral("매입"), QStringLiteral("매입단가"),
                C(3), C(100));
        // This line is stored with quantity -2 and then retyped 환출. It must load as quantity 2
        // with both factors -1, so the stored sign is folded into the factors.
        const int back = AddLine(id, QStringLiteral("2024-03-05"), 2, item, QStringLiteral("매입"),
                                 QStringLiteral("매입단가"), C(-2), C(100));
        ExecQuery(QStringLiteral("update inventorytrack set invtype2='환출' where pkid=%1").arg(back));
        const int typed = AddLine(id, QStringLiteral("2024-03-05"), 5, item, QStringLiteral("매입"),
                                  QStringLiteral("매입단가"), C(4), C(100));
        // The 기타 line is expected to load with price factor 0, the fallback for a type without its
        // own factors.
        ExecQuery(QStringLiteral("update inventorytrack set invtype2='기타' where pkid=%1").arg(typed));

        TPurchaseHeader header;
        QVERIFY(LoadPurchaseHeader(id, header));
        QCOMPARE(header.SupplierId, supplier);
        QCOMPARE(header.SupplierName, QStringLiteral("공급상사"));
        QCOMPARE(header.TaxType, 2);
        QCOMPARE(header.Date, QDate(2024, 3, 5));
        TPurchaseHeader none;
        // An id with no voucher behind it returns false.
        QVERIFY(!LoadPurchaseHeader(id + 100, none));

        TPurchaseLineSet lines;
        bool renumbered = false;
        int nextSeqNo = 1;
        int nextItemNo = 1;
        // renumbered, nextSeqNo and nextItemNo are out-parameters, and their starting values are
        // replaced by what the load finds.
        LoadPurchaseLines(id, lines, renumbered, nextSeqNo, nextItemNo);
        QCOMPARE(int(lines.Lines.size()), 3);
        QCOMPARE(lines.Lines[0].Quantity, C(3));
        QCOMPARE(lines.Lines[0].PriceFactor, 1);
        QCOMPARE(lines.Lines[1].PurchaseType, QStringLiteral("환출"));
        QCOMPARE(lines.Lines[1].Quantity, C(2));
        QCOMPARE(lines.Lines[1].StockFactor, -1);
        QCOMPARE(lines.Lines[1].PriceFactor, -1);
        QCOMPARE(lines.Lines[2].Quantity, C(4));
        QCOMPARE(lines.Lines[2].PriceFactor, 0);
        // The line stored as item 5 becomes item 3 and lsChanged, while the first line, already in
        // order, stays lsUnchanged; numbering then continues at 4.
        QCOMPARE(lines.Lines[2].ItemNo, 3);
        QCOMPARE(lines.Lines[2].State, int(lsChanged));
        QCOMPARE(lines.Lines[0].State, int(lsUnchanged));
        QVERIFY(renumbered);
        QCOMPARE(nextItemNo, 4);
        QCOMPARE(nextSeqNo, 4);
        QCOMPARE(lines.Lines[0].ItemName, QStringLiteral("볼펜"));
    }
};

QB_TEST_MAIN(TestPurchaseArithmetic)
#include "tst_purchasearithmetic.moc"
