/*
 * Checks the sale arithmetic without a database: line supply and tax under each tax treatment,
 * sale kind factors, percentage discounts on a line, header item totals, discount and other-cost
 * text parsing, tax-type recalculation, and the state rules of a TSaleLineSet. init resets
 * AmountFraction and AmountFPDigit to 0 before every test, since a few tests change them and
 * results depend on them. Line builds a TSaleLine whose stock and price factors come from
 * SaleKindFactors, so totals follow the kind text.
 */
#include "TestSupport.h"
#include "services/Options.h"
#include "vouchers/services/SaleVoucher.h"

#include <limits>
#include <stdexcept>

namespace {

// Converts through a double; the exact tests further down build amounts from text instead.
Currency C(double value)
{
    return Currency::fromDouble(value);
}

TSaleLine Line(int state, const QString &kind, double quantity, double unitPrice, double supply, double tax)
{
    TSaleLine line;
    line.State = state;
    line.SaleType = kind;
    SaleKindFactors(kind, line.StockFactor, line.PriceFactor);
    line.Quantity = C(quantity);
    // QuantityOut is the quantity times the stock factor, negated: 3 of a kind with stock factor
    // -1 gives 3.
    line.QuantityOut = -C(quantity) * Currency(line.StockFactor);
    line.UnitPrice = C(unitPrice);
    line.SupplyPrice = C(supply);
    line.Tax = C(tax);
    return line;
}

} // namespace

class TestSaleArithmetic : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Reset before every test, as some tests set these options to 2.
        AmountFraction = 0;
        AmountFPDigit = 0;
    }

    void lineAmounts_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<int>("taxType");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("supply");
        QTest::addColumn<double>("tax");
        // Treatment 1 adds tax on top: 3 × 1,234.5 = 3,703.5, cut to a supply of 3,703 with a tax
        // of 370.
        QTest::newRow("treatment 1: supply cut, tax halves away")
            << 3.0 << 1234.5 << 1 << 10.0 << 3703.0 << 370.0;
        // Treatment 2 takes the price as tax-included: 10,001 gives tax 909 and supply 10,001 -
        // 909 = 9,092.
        QTest::newRow("treatment 2: 11,000 holds 1,000") << 1.0 << 11000.0 << 2 << 10.0 << 10000.0 << 1000.0;
        QTest::newRow("treatment 2: 10,001") << 1.0 << 10001.0 << 2 << 10.0 << 9092.0 << 909.0;
        QTest::newRow("treatment 3: no tax, whole units") << 3.0 << 1234.5 << 3 << 10.0 << 3703.0 << 0.0;
        // Treatment 4 keeps the full product 20,002 as supply; treatment 5 cuts 999.99 to 999 with
        // no tax despite rate 10.
        QTest::newRow("treatment 4") << 2.0 << 10001.0 << 4 << 0.0 << 20002.0 << 0.0;
        QTest::newRow("treatment 5") << 1.0 << 999.99 << 5 << 10.0 << 999.0 << 0.0;
        QTest::newRow("quantity 0") << 0.0 << 5000.0 << 1 << 10.0 << 0.0 << 0.0;
        QTest::newRow("a return keeps its sign") << -2.0 << 5000.0 << 1 << 10.0 << -10000.0 << -1000.0;
        QTest::newRow("rate 0 under treatment 1") << 4.0 << 250.0 << 1 << 0.0 << 1000.0 << 0.0;
        // The supply is the exact product cut to whole units, never first rounded to four decimals.
        QTest::newRow("0.01 x 1,299.999 is 12.99999") << 0.01 << 1299.999 << 3 << 10.0 << 12.0 << 0.0;
        QTest::newRow("0.01 x 1,299.9999 is 12.999999") << 0.01 << 1299.9999 << 3 << 10.0 << 12.0 << 0.0;
        // Taxed under treatment 1, the supply 12 comes with a tax of 1.
        QTest::newRow("0.01 x 1,299.999 taxed") << 0.01 << 1299.999 << 1 << 10.0 << 12.0 << 1.0;
        QTest::newRow("0.01 x 1,299.999 returned") << -0.01 << 1299.999 << 3 << 10.0 << -12.0 << 0.0;
        QTest::newRow("0.001 x 12,999.999") << 0.001 << 12999.999 << 3 << 10.0 << 12.0 << 0.0;
        // Counted to six decimals first, as a computed value is: 2.99999999 is 3.
        QTest::newRow("0.0001 x 29,999.9999") << 0.0001 << 29999.9999 << 3 << 10.0 << 3.0 << 0.0;
        // 2.99999949 at six decimals is 2.999999, cut to 2, while 2.99999999 rounds up to 3.000000
        // first.
        QTest::newRow("0.0001 x 29,999.9949") << 0.0001 << 29999.9949 << 3 << 10.0 << 2.0 << 0.0;
        QTest::newRow("0.01 x 1,300") << 0.01 << 1300.0 << 3 << 10.0 << 13.0 << 0.0;
        QTest::newRow("0.01 x 1,300.001") << 0.01 << 1300.001 << 3 << 10.0 << 13.0 << 0.0;
        QTest::newRow("1.5 x 0.0001") << 1.5 << 0.0001 << 3 << 10.0 << 0.0 << 0.0;
        // 99,999 × 999,999.999 = 99,998,999,900.001, cut to 99,998,999,900, still inside the money
        // type.
        QTest::newRow("a large line") << 99999.0 << 999999.999 << 3 << 10.0 << 99998999900.0 << 0.0;
    }

    void lineAmounts()
    {
        QFETCH(double, quantity);
        QFETCH(double, unitPrice);
        QFETCH(int, taxType);
        QFETCH(double, rate);
        QFETCH(double, supply);
        QFETCH(double, tax);
        Currency s;
        Currency t;
        LineAmounts(C(quantity), C(unitPrice), taxType, C(rate), s, t);
        QCOMPARE(s, C(supply));
        QCOMPARE(t, C(tax));
    }

    // A product beyond the money type is refused, never wrapped into a wrong supply.
    void lineAmountsNeverWrap()
    {
        // The largest raw value: squaring it, or multiplying its negative by 100,000,000, throws
        // std::overflow_error.
        const Currency top = Currency::fromRaw(std::numeric_limits<qint64>::max());
        Currency s;
        Currency t;
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, LineAmounts(top, top, 3, C(10), s, t));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, LineAmounts(-top, Currency(100000000), 1, C(10), s, t));
        // With raw 1 as the price the product fits, giving a supply of 92,233,720,368.
        LineAmounts(top, Currency::fromRaw(1), 3, C(10), s, t);
        QCOMPARE(s, Currency(qint64(92233720368)));
    }

    void saleKindFactors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("stock");
        QTest::addColumn<int>("price");
        QTest::newRow("매출") << QStringLiteral("매출") << -1 << 1;
        QTest::newRow("환입") << QStringLiteral("환입") << 1 << -1;
        QTest::newRow("대여") << QStringLiteral("대여") << -1 << 1;
        QTest::newRow("기증") << QStringLiteral("기증") << -1 << 0;
        QTest::newRow("샘플") << QStringLiteral("샘플") << -1 << 0;
        QTest::newRow("지원") << QStringLiteral("지원") << -1 << 0;
        // Kind text not in the list takes stock -1 and price 0, so it moves stock but adds nothing
        // to totals.
        QTest::newRow("typed text") << QStringLiteral("기타") << -1 << 0;
    }

    void saleKindFactors()
    {
        QFETCH(QString, kind);
        QFETCH(int, stock);
        QFETCH(int, price);
        int s = 0;
        int p = 0;
        SaleKindFactors(kind, s, p);
        QCOMPARE(s, stock);
        QCOMPARE(p, price);
    }

    void discountLine_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<double>("percentage");
        QTest::addColumn<int>("taxType");
        QTest::addColumn<double>("newPrice");
        QTest::addColumn<double>("supply");
        QTest::addColumn<double>("tax");
        // 1,000 less 10 % is 900; three units give 2,700 with tax 270 on top.
        QTest::newRow("10 % under treatment 1") << 3.0 << 1000.0 << 10.0 << 1 << 900.0 << 2700.0 << 270.0;
        // Under treatment 2 the 2,700 includes tax: 2,700 / 11 = 245.45, cut to 245, leaving 2,455
        // supply.
        QTest::newRow("10 % under treatment 2") << 3.0 << 1000.0 << 10.0 << 2 << 900.0 << 2455.0 << 245.0;
        QTest::newRow("a negative percentage raises")
            << 2.0 << 1000.0 << -5.0 << 1 << 1050.0 << 2100.0 << 210.0;
        QTest::newRow("100 % makes it 0") << 3.0 << 1000.0 << 100.0 << 1 << 0.0 << 0.0 << 0.0;
        // The unit price is lowered even when the line has no quantity.
        QTest::newRow("quantity 0 has no amounts") << 0.0 << 1000.0 << 10.0 << 1 << 900.0 << 0.0 << 0.0;
        QTest::newRow("treatment 3 has no tax") << 3.0 << 1000.0 << 10.0 << 3 << 900.0 << 2700.0 << 0.0;
    }

    void discountLine()
    {
        QFETCH(double, quantity);
        QFETCH(double, unitPrice);
        QFETCH(double, percentage);
        QFETCH(int, taxType);
        QFETCH(double, newPrice);
        QFETCH(double, supply);
        QFETCH(double, tax);
        TSaleLine line = Line(lsUnchanged, QStringLiteral("매출"), quantity, unitPrice, 0, 0);
        DiscountLine(line, C(percentage), taxType, C(10));
        QCOMPARE(line.UnitPrice, C(newPrice));
        QCOMPARE(line.SupplyPrice, C(supply));
        QCOMPARE(line.Tax, C(tax));
        // A stored, unchanged line becomes changed after a discount.
        QCOMPARE(line.State, int(lsChanged));
    }

    void discountKeepsANewLineNew()
    {
        TSaleLine line = Line(lsNew, QStringLiteral("매출"), 1, 1000, 1000, 100);
        DiscountLine(line, C(10), 1, C(10));
        // A line never saved stays new after a discount.
        QCOMPARE(line.State, int(lsNew));
    }

    // Sales lines add, returns subtract, samples and gifts count nothing; deleted lines are gone.
    void itemTotalsFollowThePriceFactors()
    {
        TSaleLineSet lines;
        lines.Lines = {Line(lsNew, QStringLiteral("매출"), 3, 1000, 3000, 300),
                       Line(lsNew, QStringLiteral("환입"), 1, 1000, 1000, 100),
                       Line(lsNew, QStringLiteral("샘플"), 5, 1000, 5000, 500),
                       Line(lsDeleted, QStringLiteral("매출"), 9, 1000, 9000, 900)};
        TSaleHeader header;
        // Supply is 3,000 - 1,000 with the sample's factor 0 adding nothing and the deleted line
        // skipped: 2,000; tax likewise 300 - 100 = 200.
        RecalcItemTotals(header, lines);
        QCOMPARE(header.ItemPrice, C(2000));
        QCOMPARE(header.Tax, C(200));
        header.Discount = C(110);
        header.OtherCost = C(50);
        header.CardFee = C(25);
        // Total adds tax, other cost and card fee to the item price and subtracts the discount:
        // 2,165.
        QCOMPARE(header.Total(), C(2000 + 200 - 110 + 50 + 25));
    }

    void itemTotalsRoundByTheOptions()
    {
        AmountFPDigit = 0;
        TSaleLineSet lines;
        lines.Lines = {Line(lsNew, QStringLiteral("매출"), 1, 0.5, 0.5, 0.05)};
        TSaleHeader header;
        RecalcItemTotals(header, lines);
        // With no decimal digits 0.5 rounds to 1 and 0.05 to 0; with two digits both are kept.
        QCOMPARE(header.ItemPrice, C(1));
        QCOMPARE(header.Tax, C(0));
        AmountFPDigit = 2;
        RecalcItemTotals(header, lines);
        QCOMPARE(header.ItemPrice, C(0.5));
        QCOMPARE(header.Tax, C(0.05));
    }

    void discountText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("discount");
        // A percentage is taken of the given base 1,100 and cut to whole units, so 33.3 % gives
        // 366.3, then 366; empty or unparsable text gives 0, and group separators are accepted.
        QTest::newRow("10 % of 1,100") << QStringLiteral("10%") << 110.0;
        QTest::newRow("an amount is cut") << QStringLiteral("12.7") << 12.0;
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("not a number") << QStringLiteral("abc") << 0.0;
        QTest::newRow("grouped") << QStringLiteral("1,000") << 1000.0;
        QTest::newRow("a percentage that is no number") << QStringLiteral("x%") << 0.0;
        QTest::newRow("33.3 % is cut") << QStringLiteral("33.3%") << 366.0;
    }

    void discountText()
    {
        QFETCH(QString, text);
        QFETCH(double, discount);
        QCOMPARE(DiscountFromText(text, C(1100)), C(discount));
    }

    // Eleven digits and four decimals, read and computed exactly: a double reads 99,999,999,999.9999 × 0.2209
    // % as 220,899,999.99999978, rounds it to 220,900,000 and cuts nothing; the money type cuts it to
    // 220,899,999.
    void discountAndOtherCostsAreExact_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("itemPriceAndTax");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("otherCost");
        QTest::newRow("0.2209 % of 99,999,999,999.9999") << "0.2209%"
                                                         << "99999999999.9999"
                                                         << "220899999"
                                                         << "0";
        QTest::newRow("0.8334 % of 55,555,555,555.5555") << "0.8334%"
                                                         << "55555555555.5555"
                                                         << "462999999"
                                                         << "0";
        QTest::newRow("0.7041 % of 33,333,333,333.3333") << "0.7041%"
                                                         << "33333333333.3333"
                                                         << "234699999"
                                                         << "0";
        // Amount text is cut toward zero, and OtherCostFromText reads it the same way; percentage
        // text gives an other cost of 0.
        QTest::newRow("an amount of eleven digits is cut") << "12,345,678,901.9999"
                                                           << "99999999999"
                                                           << "12345678901"
                                                           << "12345678901";
        QTest::newRow("a negative amount is cut toward zero") << "-98,765,432,109.8765"
                                                              << "0"
                                                              << "-98765432109"
                                                              << "-98765432109";
    }

    void discountAndOtherCostsAreExact()
    {
        QFETCH(QString, text);
        QFETCH(QString, itemPriceAndTax);
        QFETCH(QString, discount);
        QFETCH(QString, otherCost);
        // Compared as strings so the four-decimal value is checked exactly, with no double in
        // between.
        QCOMPARE(DiscountFromText(text, Currency::fromVariant(itemPriceAndTax)).toString(), discount);
        QCOMPARE(OtherCostFromText(text).toString(), otherCost);
    }

    // The unit price lowered by a percentage of four decimals: 12,345,678,901.2345 less 33.3333 % is
    // 8,230,456,716.0493 (8,230,456,716.0493004...), kept as it is when the options round no amounts; the
    // supply is cut to whole units.
    void discountLineIsExact()
    {
        AmountFraction = 2;
        TSaleLine line = Line(lsUnchanged, QStringLiteral("매출"), 1, 0, 0, 0);
        line.UnitPrice = Currency::fromVariant(QStringLiteral("12345678901.2345"));
        // Rate 0 under treatment 3 leaves no tax, so only the price and supply change.
        DiscountLine(line, Currency::fromVariant(QStringLiteral("33.3333")), 3, C(0));
        QCOMPARE(line.UnitPrice.toString(), QStringLiteral("8230456716.0493"));
        QCOMPARE(line.SupplyPrice.toString(), QStringLiteral("8230456716"));
        QCOMPARE(line.Tax, C(0));
    }

    void otherCostText()
    {
        // Other cost text is cut to whole units and keeps a minus sign; a percentage gives 0.
        QCOMPARE(OtherCostFromText(QStringLiteral("250.9")), C(250));
        QCOMPARE(OtherCostFromText(QStringLiteral("10%")), C(0));
        QCOMPARE(OtherCostFromText(QStringLiteral("-30")), C(-30));
    }

    void recalcForTaxTypeMarksOnlyChangedLines()
    {
        TSaleLineSet lines;
        lines.Lines = {Line(lsUnchanged, QStringLiteral("매출"), 1, 11000, 11000, 1100),
                       Line(lsUnchanged, QStringLiteral("매출"), 0, 500, 0, 0),
                       Line(lsNew, QStringLiteral("매출"), 1, 10001, 10001, 1000)};
        // Switching to treatment 2 splits each line's supply and tax again from price times
        // quantity; the unit price is kept.
        RecalcLinesForTaxType(lines, 2, C(10));
        QCOMPARE(lines.Lines[0].SupplyPrice, C(10000));
        QCOMPARE(lines.Lines[0].Tax, C(1000));
        QCOMPARE(lines.Lines[0].State, int(lsChanged));
        QCOMPARE(lines.Lines[0].UnitPrice, C(11000));
        // The quantity-0 line's amounts stay 0, so it stays unchanged; only lines whose amounts
        // differ are marked.
        QCOMPARE(lines.Lines[1].State, int(lsUnchanged));
        QCOMPARE(lines.Lines[2].SupplyPrice, C(9092));
        QCOMPARE(lines.Lines[2].Tax, C(909));
        // A new line stays new even though its amounts changed.
        QCOMPARE(lines.Lines[2].State, int(lsNew));
        // Back to treatment 3 with rate 0: the whole 11,000 is supply and tax is 0.
        RecalcLinesForTaxType(lines, 3, C(0));
        QCOMPARE(lines.Lines[0].SupplyPrice, C(11000));
        QCOMPARE(lines.Lines[0].Tax, C(0));
        QCOMPARE(lines.Lines[2].SupplyPrice, C(10001));
    }

    void lineSetStates()
    {
        TSaleLineSet lines;
        lines.Lines = {Line(lsUnchanged, QStringLiteral("매출"), 1, 1, 1, 0),
                       Line(lsNew, QStringLiteral("매출"), 1, 2, 2, 0),
                       Line(lsChanged, QStringLiteral("매출"), 1, 3, 3, 0)};
        lines.Current = 1;
        lines.DeleteCurrent(); // never saved: gone at once
        QCOMPARE(int(lines.Lines.size()), 2);
        QCOMPARE(lines.VisibleCount(), 2);
        lines.Current = 0;
        lines.DeleteCurrent(); // saved: hidden until the save
        QCOMPARE(int(lines.Lines.size()), 2);
        QCOMPARE(lines.Lines[0].State, int(lsDeleted));
        QCOMPARE(lines.VisibleCount(), 1);
        QCOMPARE(lines.Visible(0).UnitPrice, C(3));
        QCOMPARE(lines.IndexOfVisible(0), 1);
        QCOMPARE(lines.VisibleNumber(0), -1);
        lines.Append(Line(lsNew, QStringLiteral("매출"), 1, 4, 4, 0));
        // After the append Current is 1, the new line's place among the two visible lines, though
        // its raw index is 2.
        QCOMPARE(lines.Current, 1);
        lines.Lines[1].State = lsUnchanged;
        // MarkAllChanged turns unchanged lines into changed and leaves deleted and new lines as
        // they are.
        lines.MarkAllChanged();
        QCOMPARE(lines.Lines[0].State, int(lsDeleted));
        QCOMPARE(lines.Lines[1].State, int(lsChanged));
        QCOMPARE(lines.Lines[2].State, int(lsNew));
    }
};

QB_TEST_MAIN(TestSaleArithmetic)
#include "tst_salearithmetic.moc"
