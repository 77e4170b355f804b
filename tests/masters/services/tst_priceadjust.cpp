/*
 * Tests the price adjustment service: how a rate typed as text is accepted, how one price is
 * scaled by a rate under the amount rounding settings, and how AdjustLastPrices rewrites
 * last-price rows in prctable for a range of partners and items. Each test starts from init, which
 * creates a TTestCompany with three partners and three items and records a last price of 1000 for
 * all nine pairs, plus one 소매가 row for P1/B1. cleanup deletes the company. The tests read the rows
 * back through PriceRow and Price, and also through LastPrice, UnitPriceEntries and the
 * per-partner price list. They also cover refused updates, overflowing rates, and vouchers saved
 * or removed after an adjustment.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "masters/services/PriceAdjust.h"
#include "masters/services/PriceLists.h"
#include "masters/services/UnitPrices.h"
#include "services/BLL.h"
#include "services/Options.h"

namespace {

// Fixed adjustment date, so every expected row ends in 2024-06-01 and LastPrice can be compared
// with it.
const QDate Today(2024, 6, 1);

// Inserts an item and returns the id from ExecInsert; a null spec leaves subitemname out of the
// insert, which is how B1 without spec and B1 청색 share alias and name and differ only in
// subitemname.
int AddItem(const QString &alias, const QString &name, const QString &spec = QString())
{
    TSQLStatement st;
    st.AddLine(spec.isNull() ? QStringLiteral("insert into item (alias, itemname) values (:a:, :n:)")
                             : QStringLiteral(
                                   "insert into item (alias, itemname, subitemname) values (:a:, :n:, :s:)"));
    st.SetString(QStringLiteral(":a:"), alias);
    st.SetString(QStringLiteral(":n:"), name);
    st.SetString(QStringLiteral(":s:"), spec);
    return int(ExecInsert(st.GetText()));
}

// A voucher line of the partner and item with its price recorded in prctable, as the vouchers save it.
int AddPrice(int partner, int item, const QString &priceType, Currency price,
             const QString &date = "2024-05-02")
{
    const int voucher = Fixture::AddVoucher(10, date, partner, price);
    Fixture::AddLine(voucher, date, 1, item, QStringLiteral("매출"), priceType, Currency(1), price);
    TPrcTableController::Upsert(item, partner, priceType, price, voucher, 1, Fixture::SKey(date, voucher, 1));
    return voucher;
}

// Returns "none" when the pair has no row of that type; otherwise it returns the first row's
// fields joined by '|', with the fourth field cut to ten characters so that expectations hold only
// the key's date, e.g. "1100|0|-3|2024-06-01".
QString PriceRow(int partner, int item, const QString &priceType)
{
    const QStringList rows = Fixture::PriceRows(item, partner, priceType);
    if (rows.isEmpty())
        return QStringLiteral("none");
    QStringList fields = rows.first().split(QLatin1Char('|'));
    fields[3] = fields[3].left(10); // the date of the line's key
    return fields.join(QLatin1Char('|'));
}

// Only the price field of the row, or "none"; the type defaults to LastPriceType.
QString Price(int partner, int item, const QString &priceType = LastPriceType)
{
    return PriceRow(partner, item, priceType).section(QLatin1Char('|'), 0, 0);
}

// Loads the partner by id; ranges passes 0 for a side left blank in its table, and those rows are
// the ones its test names describe as unbounded.
TBusiPartRecord Partner(int id)
{
    TBusiPartRecord record;
    record.PKId = id;
    TdmBLL().LoadBusiPart(record);
    return record;
}

TItemRecord Item(int id)
{
    TItemRecord record;
    record.PKId = id;
    TdmBLL().LoadItem(record);
    return record;
}

} // namespace

class TestPriceAdjust : public QObject
{
    Q_OBJECT

private:
    // Created in init and deleted in cleanup, so each test gets its own company.
    TTestCompany *m_company = nullptr;
    int m_p1 = 0; // customers P1, P3 and the supplier P2 between them
    int m_p2 = 0;
    int m_p3 = 0;
    int m_pen = 0; // B1 without spec, B1 청색, C1
    int m_bluePen = 0;
    int m_ruler = 0;

private slots:
    // Both amount settings are reset before any prices are saved, because adjustedPrices changes
    // these globals and leaves them changed.
    void init()
    {
        m_company = new TTestCompany;
        AmountFraction = 0;
        AmountFPDigit = 0;
        m_p1 =
            Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"), QStringLiteral("매출처"));
        m_p2 =
            Fixture::AddPartner(QStringLiteral("P2"), QStringLiteral("다라물산"), QStringLiteral("매입처"));
        m_p3 = Fixture::AddPartner(QStringLiteral("P3"), QStringLiteral("마바상회"),
                                   QStringLiteral("매입매출처"));
        m_pen = AddItem(QStringLiteral("B1"), QStringLiteral("볼펜"));
        m_bluePen = AddItem(QStringLiteral("B1"), QStringLiteral("볼펜"), QStringLiteral("청색"));
        m_ruler = AddItem(QStringLiteral("C1"), QStringLiteral("자"));
        for (const int partner : {m_p1, m_p2, m_p3}) {
            for (const int item : {m_pen, m_bluePen, m_ruler})
                AddPrice(partner, item, LastPriceType, Currency(1000));
        }
        // A second price type for P1/B1, so oneCustomerAndOneItemChangeOnlyThatRow can show that
        // only LastPriceType rows move.
        AddPrice(m_p1, m_pen, QStringLiteral("소매가"), Currency(1000));
    }

    void cleanup()
    {
        delete m_company;
        m_company = nullptr;
    }

    void rates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("rate");
        QTest::newRow("whole") << "110" << true << 110.0;
        QTest::newRow("decimals kept") << "105.555" << true << 105.555;
        QTest::newRow("blanks around") << " 90 " << true << 90.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("text") << "abc" << false << 0.0;
        QTest::newRow("zero") << "0" << false << 0.0;
        QTest::newRow("negative") << "-5" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("infinite") << "inf" << false << 0.0;
        QTest::newRow("grouped thousands") << "1,000" << true << 1000.0;
        QTest::newRow("comma out of place") << "1,00" << false << 0.0;
        QTest::newRow("exponent") << "1e2" << false << 0.0;
        QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
    }

    // parsed starts at -1, so a rejected text must leave it untouched; an accepted one must equal
    // the expected rate through Currency::fromDouble.
    void rates()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(double, rate);
        Currency parsed(-1);
        QCOMPARE(ParseAdjustRate(text, parsed), accepted);
        QCOMPARE(parsed, accepted ? Currency::fromDouble(rate) : Currency(-1));
    }

    // digits becomes AmountFPDigit and fraction becomes AmountFraction. For example, 15 at 110% is
    // 16.5, which gives 17 with fraction 0 and is cut to 16 with fraction 1; 1.05 at 110% is
    // 1.155, which gives 1.16 with two digits.
    void adjustedPrices_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("digits");
        QTest::addColumn<int>("fraction");
        QTest::addColumn<QString>("adjusted");
        QTest::newRow("105.5 % keeps its half") << "1000" << 105.5 << 0 << 0 << "1055";
        QTest::newRow("100 % as it was") << "1234" << 100.0 << 0 << 0 << "1234";
        QTest::newRow("rounded half away") << "15" << 110.0 << 0 << 0 << "17";
        QTest::newRow("cut") << "15" << 110.0 << 0 << 1 << "16";
        QTest::newRow("two decimals") << "1.05" << 110.0 << 2 << 0 << "1.16";
        QTest::newRow("three decimals of rate") << "1000" << 100.125 << 2 << 0 << "1001.25";
    }

    void adjustedPrices()
    {
        QFETCH(QString, price);
        QFETCH(double, rate);
        QFETCH(int, digits);
        QFETCH(int, fraction);
        QFETCH(QString, adjusted);
        AmountFPDigit = digits;
        AmountFraction = fraction;
        QCOMPARE(AdjustedPrice(Currency::fromDouble(price.toDouble()), Currency::fromDouble(rate)).toString(),
                 adjusted);
    }

    void oneCustomerAndOneItemChangeOnlyThatRow()
    {
        TPriceAdjustRange range;
        range.BusiPartFrom = range.BusiPartTo = Partner(m_p1);
        range.ItemFrom = range.ItemTo = Item(m_pen);
        // A rate of 110 on 1000 gives 1100. The row now carries 0 and -3 in its next two fields
        // and Today as its date, and aFailureChangesNothing counts itemno=-3 as an adjusted row.
        QCOMPARE(AdjustLastPrices(110, range, Today), 1);
        QCOMPARE(PriceRow(m_p1, m_pen, LastPriceType), QStringLiteral("1100|0|-3|2024-06-01"));
        QCOMPARE(Price(m_p1, m_pen, QStringLiteral("소매가")), QStringLiteral("1000"));
        for (const int partner : {m_p1, m_p2, m_p3}) {
            for (const int item : {m_pen, m_bluePen, m_ruler}) {
                if (partner != m_p1 || item != m_pen)
                    QCOMPARE(Price(partner, item), QStringLiteral("1000"));
            }
        }
        // What the rest of the program reads now.
        QDate date;
        Currency price;
        QString priceType;
        QVERIFY(TdmBLL().LastPrice(m_p1, m_pen, date, price, priceType));
        QCOMPARE(price, Currency(1100));
        QCOMPARE(date, Today);
        // The fourth unit-price entry shows the last price, with Today in its description.
        QCOMPARE(UnitPriceEntries(m_p1, m_pen).at(3).Description, QStringLiteral("최종단가(2024-06-01)"));
        QCOMPARE(UnitPriceEntries(m_p1, m_pen).at(3).Price, Currency(1100));
    }

    // A blank side of a from-to pair is no bound. The expected list follows the sorted order of
    // the QMaps in ranges, so P1 comes before P3 and B1 before B1 청색 before C1.
    void ranges_data()
    {
        QTest::addColumn<QString>("partners"); // from-to codes, "" for none
        QTest::addColumn<QString>("items");
        QTest::addColumn<QStringList>("changed"); // partner code/item, suppliers never
        QTest::newRow("no bounds: every customer and item")
            << ""
            << "" << QStringList{"P1/B1", "P1/B1 청색", "P1/C1", "P3/B1", "P3/B1 청색", "P3/C1"};
        QTest::newRow("a supplier inside the code range is left out")
            << "P1-P3"
            << "B1-B1" << QStringList{"P1/B1", "P3/B1"};
        QTest::newRow("only the to item, an item without spec at the bound") << "P3-P3"
                                                                             << "-B1" << QStringList{"P3/B1"};
        QTest::newRow("from an item without spec") << "P1-P1"
                                                   << "B1-" << QStringList{"P1/B1", "P1/B1 청색", "P1/C1"};
        QTest::newRow("the 규격 decides") << "P1-P1"
                                          << "B1 청색-C1" << QStringList{"P1/B1 청색", "P1/C1"};
        QTest::newRow("a supplier alone") << "P2-P2"
                                          << "" << QStringList{};
    }

    void ranges()
    {
        QFETCH(QString, partners);
        QFETCH(QString, items);
        QFETCH(QStringList, changed);
        const QMap<QString, int> partnerOf{{"P1", m_p1}, {"P2", m_p2}, {"P3", m_p3}};
        const QMap<QString, int> itemOf{{"B1", m_pen}, {"B1 청색", m_bluePen}, {"C1", m_ruler}};
        TPriceAdjustRange range;
        range.BusiPartFrom = Partner(partnerOf.value(partners.section('-', 0, 0)));
        range.BusiPartTo = Partner(partnerOf.value(partners.section('-', 1, 1)));
        range.ItemFrom = Item(itemOf.value(items.section('-', 0, 0)));
        range.ItemTo = Item(itemOf.value(items.section('-', 1, 1)));
        // The progress callback collects every non-empty text and checks that its count is never
        // below the number of texts seen.
        QStringList seen;
        QCOMPARE(AdjustLastPrices(120, range, Today,
                                  [&seen](int, int count, const QString &text) {
                                      if (!text.isEmpty())
                                          seen << text;
                                      QVERIFY(count >= seen.size());
                                  }),
                 int(changed.size()));
        QStringList actual;
        for (auto p = partnerOf.cbegin(); p != partnerOf.cend(); ++p) {
            for (auto i = itemOf.cbegin(); i != itemOf.cend(); ++i) {
                const QString price = Price(p.value(), i.value());
                // A rate of 120 takes 1000 to 1200, so a pair at 1200 was changed; every other
                // pair must still read 1000.
                if (price == QLatin1String("1200"))
                    actual << p.key() + QLatin1Char('/') + i.key();
                else
                    QCOMPARE(price, QStringLiteral("1000"));
            }
        }
        QCOMPARE(actual, changed);
        // P2's partner name must never appear in the progress texts, so the supplier is never
        // reported.
        QVERIFY(!seen.join(' ').contains(QStringLiteral("다라물산")));
    }

    void aFailureChangesNothing()
    {
        // The database refuses the second customer's row.
        ExecQuery(QStringLiteral("create trigger refuse before update on prctable when old.busipartid=%1 "
                                 "begin select raise(abort, 'refused'); end")
                      .arg(m_p3));
        // A default range is unbounded, so every customer is adjusted.
        TPriceAdjustRange range;
        try {
            AdjustLastPrices(150, range, Today);
            QFAIL("the adjustment went through");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("refused")), qPrintable(e.Message()));
        }
        // No row may carry the adjusted mark or a price other than 1000, which shows that P1's
        // updates were undone with the failure.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from prctable where itemno=-3 or price<>1000")),
                 0);
    }

    void aPriceTooLargeForMoneyChangesNothing()
    {
        TPriceAdjustRange range;
        // A price past what money works with, and one past what it holds at all.
        for (const Currency rate : {Currency(qint64(100'000'000'000'000)), Currency::fromRaw(INT64_MAX)}) {
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, AdjustLastPrices(rate, range, Today));
            QCOMPARE(
                QueryInteger(QStringLiteral("select count(*) from prctable where itemno=-3 or price<>1000")),
                0);
        }
    }

    void theAdjustedPriceStandsAgainstTheDaysEarlierVouchers()
    {
        const QString today = Today.toString(QStringLiteral("yyyy-MM-dd"));
        // A voucher dated on the adjustment day itself, so the adjusted price competes with a line
        // of the same date.
        AddPrice(m_p1, m_ruler, LastPriceType, Currency(1000), today);
        // The line dialog, 단가선택 and 업체별상품단가표 must agree.
        const auto shown = [this] {
            QDate date;
            Currency last;
            QString priceType;
            TdmBLL().LastPrice(m_p1, m_ruler, date, last, priceType);
            TPriceListForBusiPartConditions conditions;
            conditions.BusiPart = Partner(m_p1);
            conditions.ItemFrom = conditions.ItemTo = Item(m_ruler);
            const auto list = OpenDataSet(PriceListForBusiPartStatement(conditions));
            const QString listed =
                NextRow(*list) ? Currency::fromVariant(list->value(QStringLiteral("price"))).toString()
                               : QStringLiteral("none");
            return QStringList{last.toString(), UnitPriceEntries(m_p1, m_ruler).at(3).Price.toString(),
                               listed};
        };
        TPriceAdjustRange range;
        range.BusiPartFrom = range.BusiPartTo = Partner(m_p1);
        range.ItemFrom = range.ItemTo = Item(m_ruler);
        QCOMPARE(AdjustLastPrices(110, range, Today), 1);
        QCOMPARE(shown(), (QStringList{"1100", "1100", "1100"}));
        // A sale entered after the adjustment on the same day replaces it everywhere.
        AddPrice(m_p1, m_ruler, LastPriceType, Currency(1050), today);
        QCOMPARE(shown(), (QStringList{"1050", "1050", "1050"}));
    }

    void theAdjustedPriceOutlivesItsVoucherUntilANewerLine()
    {
        // The voucher that the P1/C1 last price came from, taken from the row's transactid.
        const int voucher = QueryInteger(
            QStringLiteral(
                "select transactid from prctable where busipartid=%1 and itemid=%2 and pricetype='최종단가'")
                .arg(m_p1)
                .arg(m_ruler));
        TPriceAdjustRange range;
        range.BusiPartFrom = range.BusiPartTo = Partner(m_p1);
        range.ItemFrom = range.ItemTo = Item(m_ruler);
        QCOMPARE(AdjustLastPrices(90, range, Today), 1);
        // Deleting the voucher the old price came from leaves the adjusted price.
        ExecQuery(QStringLiteral("delete from inventorytrack where transactid=%1").arg(voucher));
        TdmBLL().RemoveVoucherPrices(voucher);
        QCOMPARE(PriceRow(m_p1, m_ruler, LastPriceType), QStringLiteral("900|0|-3|2024-06-01"));
        // An older line saved afterwards does not replace it; a newer one does.
        AddPrice(m_p1, m_ruler, LastPriceType, Currency(950), QStringLiteral("2024-05-20"));
        QCOMPARE(Price(m_p1, m_ruler), QStringLiteral("900"));
        AddPrice(m_p1, m_ruler, LastPriceType, Currency(970), QStringLiteral("2024-06-02"));
        QCOMPARE(Price(m_p1, m_ruler), QStringLiteral("970"));
    }
};

QB_TEST_MAIN(TestPriceAdjust)
#include "tst_priceadjust.moc"
