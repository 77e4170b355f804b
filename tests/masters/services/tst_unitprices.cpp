/*
 * Tests UnitPriceEntries, the list of unit prices offered for one partner and one item. The list
 * opens with the item's three list prices, rounded by the amount options. Then comes the newest
 * price of each price type in the partner's history, then a last-price entry and a user-defined
 * entry. Each test starts from a fresh TTestCompany holding two partners and one item. AddSale
 * writes a voucher, its line and the price-table row together, and Described turns entries into
 * "type|description|price" texts so that whole lists compare in one QCOMPARE.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "masters/services/PriceLists.h"
#include "masters/services/UnitPrices.h"
#include "services/BLL.h"
#include "services/Options.h"

namespace {

// Prices come in as text and go straight into the SQL, so every decimal digit reaches the table.
// For example, 1000.5 shows as 1001 under the zero-digit options of init.
void SetItemPrices(int item, const QString &purchase, const QString &wholesale, const QString &retail)
{
    // The three-argument arg fills %1 to %3 and leaves %4, which is then the lowest marker left,
    // for the second arg with the item key.
    ExecQuery(
        QStringLiteral("update item set purchaseprice=%1, wholesaleprice=%2, retailprice=%3 where pkid=%4")
            .arg(purchase, wholesale, retail)
            .arg(item));
}

// A sale voucher of the partner with one line of the item, its price recorded as the vouchers do.
int AddSale(int partner, int item, const QString &date, const QString &priceType, Currency price,
            int itemNo = 1)
{
    // The voucher total is the price because the line below has a quantity of one.
    const int voucher = Fixture::AddVoucher(10, date, partner, price);
    Fixture::AddLine(voucher, date, itemNo, item, QStringLiteral("매출"), priceType, Currency(1), price);
    // The sort key is built from the date, the voucher and the line number, and it decides which
    // row counts as newest. The order of the AddSale calls does not decide it, as
    // onlyTheNewestLineOfAPriceTypeIsOffered shows.
    TPrcTableController::Upsert(item, partner, priceType, price, voucher, itemNo,
                                Fixture::SKey(date, voucher, itemNo));
    return voucher;
}

// The price goes through Currency::toString, so the text shows the rounding the entry already
// carries, for example 1001 for 1000.5.
QStringList Described(const QList<TUnitPriceEntry> &entries)
{
    QStringList texts;
    for (const TUnitPriceEntry &e : entries)
        texts << QStringLiteral("%1|%2|%3").arg(e.PriceType, e.Description, e.Price.toString());
    return texts;
}

} // namespace

class TestUnitPrices : public QObject
{
    Q_OBJECT

private:
    TTestCompany *m_company = nullptr;
    int m_customer = 0;
    int m_other = 0;
    int m_item = 0;

private slots:
    // init and cleanup run around every test, so each test gets its own company with the same two
    // partners and item and no price history.
    void init()
    {
        m_company = new TTestCompany;
        // Fraction mode 0 with no fraction digits gives whole list prices: 800.4 shows as 800 and
        // 1000.5 as 1001, as the first test expects.
        AmountFraction = 0;
        AmountFPDigit = 0;
        m_customer = Fixture::AddPartner(QStringLiteral("P01"), QStringLiteral("가나상사"));
        m_other = Fixture::AddPartner(QStringLiteral("P02"), QStringLiteral("다라상회"));
        m_item = Fixture::AddItem(QStringLiteral("I01"), QStringLiteral("볼펜"));
        SetItemPrices(m_item, QStringLiteral("800.4"), QStringLiteral("1000.5"), QStringLiteral("1200"));
    }

    // The company is deleted after each test, and the next init builds a new one.
    void cleanup()
    {
        delete m_company;
        m_company = nullptr;
    }

    // With no history, the last-price entry shows a price of zero, and the user-defined
    // description is the only one shown in brackets.
    void withoutHistoryTheListPricesThenLastPriceAndUserDefined()
    {
        QCOMPARE(Described(UnitPriceEntries(m_customer, m_item)),
                 (QStringList{"입고가|입고가|800", "도매가|도매가|1001", "소매가|소매가|1200",
                              "최종단가|최종단가|0", "사용자정의|(사용자정의)|0"}));
    }

    // One digit with mode 1 cuts rather than rounds. 800.47 becomes 800.4, 1000.55 becomes 1000.5
    // and 1200.99 becomes 1200.9. mid(0, 3) keeps only the three list-price entries.
    void listPricesFollowTheAmountOptions()
    {
        AmountFPDigit = 1;
        AmountFraction = 1; // cut
        SetItemPrices(m_item, QStringLiteral("800.47"), QStringLiteral("1000.55"), QStringLiteral("1200.99"));
        QCOMPARE(Described(UnitPriceEntries(m_customer, m_item)).mid(0, 3),
                 (QStringList{"입고가|입고가|800.4", "도매가|도매가|1000.5", "소매가|소매가|1200.9"}));
    }

    // Item key 0 matches no item, so the three list-price entries are left out rather than shown
    // at zero.
    void anItemThatDoesNotExistHasNoListPrices()
    {
        QCOMPARE(Described(UnitPriceEntries(m_customer, 0)),
                 (QStringList{"최종단가|최종단가|0", "사용자정의|(사용자정의)|0"}));
    }

    // The three sales of one price type are added out of date order. Only the latest-dated one, at
    // 950, is offered, with its date in the description.
    void onlyTheNewestLineOfAPriceTypeIsOffered()
    {
        AddSale(m_customer, m_item, QStringLiteral("2024-01-15"), QStringLiteral("도매특가"), Currency(900));
        AddSale(m_customer, m_item, QStringLiteral("2024-02-01"), QStringLiteral("도매특가"), Currency(950));
        AddSale(m_customer, m_item, QStringLiteral("2024-01-20"), QStringLiteral("도매특가"), Currency(920));
        // Other partners' vouchers and the opening stock are not this partner's history.
        AddSale(m_other, m_item, QStringLiteral("2024-03-01"), QStringLiteral("도매특가"), Currency(990));
        // Voucher -1 with this line kind is the opening stock line. Neither its 700 nor the other
        // partner's 990 may appear. mid(3) skips the three list prices.
        Fixture::AddLine(-1, QStringLiteral("2024-03-02"), 1, m_item, QStringLiteral("기초재고"),
                         QStringLiteral("도매특가"), Currency(5), Currency(700));
        QCOMPARE(Described(UnitPriceEntries(m_customer, m_item)).mid(3),
                 (QStringList{"도매특가|도매특가(2024-02-01)|950", "최종단가|최종단가|0",
                              "사용자정의|(사용자정의)|0"}));
    }

    // The history's last price takes the place of the zero last-price entry. 1234.6 is rounded to
    // 1235 under the options of init. The list-price sale adds nothing after index 3.
    void aLastPriceInTheHistoryReplacesTheZeroEntry()
    {
        AddSale(m_customer, m_item, QStringLiteral("2024-05-02"), QStringLiteral("최종단가"),
                Currency::fromDouble(1234.6));
        AddSale(m_customer, m_item, QStringLiteral("2024-05-03"), QStringLiteral("소매가"), Currency(1300));
        QCOMPARE(Described(UnitPriceEntries(m_customer, m_item)).mid(3),
                 (QStringList{"최종단가|최종단가(2024-05-02)|1235", "사용자정의|(사용자정의)|0"}));
    }

    // The price type is cut to PriceTypeLength characters, ten for this name, while the
    // description keeps the whole name followed by the date.
    void aLongPriceTypeIsOfferedCut()
    {
        AddSale(m_customer, m_item, QStringLiteral("2024-05-02"), QStringLiteral("아주긴사용자정의단가이름"),
                Currency(10));
        const TUnitPriceEntry entry = UnitPriceEntries(m_customer, m_item).at(3);
        QCOMPARE(entry.PriceType, QStringLiteral("아주긴사용자정의단가"));
        QCOMPARE(entry.PriceType.size(), PriceTypeLength);
        QCOMPARE(entry.Description, QStringLiteral("아주긴사용자정의단가이름(2024-05-02)"));
    }

    // The update has no where clause and rewrites the one price-table row as an adjustment:
    // transaction 0, AdjustedPriceItemNo and a sort key for a later date. value(3) gives an empty
    // string on a short list, so the compare fails instead of reading out of range.
    void anAdjustedPriceIsNewerThanTheLinesBeforeIt()
    {
        AddSale(m_customer, m_item, QStringLiteral("2024-05-02"), QStringLiteral("최종단가"), Currency(1000));
        ExecQuery(QStringLiteral("update prctable set price=1100, transactid=0, itemno=%1, skey='%2'")
                      .arg(AdjustedPriceItemNo)
                      .arg(TdmBLL::MakeSKey(0, AdjustedPriceItemNo, QDate(2024, 6, 1))));
        QCOMPARE(Described(UnitPriceEntries(m_customer, m_item)).value(3),
                 QStringLiteral("최종단가|최종단가(2024-06-01)|1100"));
        // A later voucher line is newer than the adjustment.
        AddSale(m_customer, m_item, QStringLiteral("2024-07-01"), QStringLiteral("최종단가"), Currency(1050));
        QCOMPARE(Described(UnitPriceEntries(m_customer, m_item)).value(3),
                 QStringLiteral("최종단가|최종단가(2024-07-01)|1050"));
    }
};

QB_TEST_MAIN(TestUnitPrices)
#include "tst_unitprices.moc"
