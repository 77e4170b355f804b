/*
 * Builds the unit-price picker's list for one partner and one item: first the item's three list
 * prices read from its item row, then one entry per other price type from the partner's voucher
 * history (HistoryStatement), then the fixed last-price and user-defined entries. Every entry
 * passes through Entry and every price through Rounded, so names and texts are cut to their
 * lengths and prices are rounded the same way.
 */
#include "masters/services/UnitPrices.h"

#include "data/Dbacc.h"
#include "masters/services/PriceLists.h"
#include "services/Common.h"
#include "services/FigureInput.h"

namespace {

Currency Rounded(const QVariant &value)
{
    return RoundFigureByOption(Currency::fromVariant(value));
}

TUnitPriceEntry Entry(const QString &priceType, const QString &description, Currency price)
{
    // left() cuts a longer name to its first PriceTypeLength characters and leaves a shorter one
    // as it is.
    return {priceType.left(PriceTypeLength), description.left(PriceDescriptionLength), price};
}

// Per price type the newest line of the item on the partner's vouchers, or the adjusted price when that
// is newer. Opening and stock adjustment lines have no voucher header and never count.
QString HistoryStatement(int busiPartId, int itemId)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select"));
    st.AddLine(QStringLiteral("  pricetype, price, transactdate"));
    st.AddLine(QStringLiteral("from ("));
    st.AddLine(QStringLiteral("  select"));
    st.AddLine(QStringLiteral("    pricetype, price, transactdate,"));
    // Because of collate nocase, names that differ only in letter case are one price type, and the
    // row with the greatest skey is the one numbered 1.
    st.AddLine(
        QStringLiteral("    row_number() over (partition by pricetype collate nocase order by skey desc) "
                       "as newest"));
    st.AddLine(QStringLiteral("  from ("));
    st.AddLine(QStringLiteral("    select a.pricetype, a.unitprice as price, a.transactdate, a.skey"));
    st.AddLine(QStringLiteral("    from inventorytrack a"));
    // The inner join is what drops lines with no transactlog row.
    st.AddLine(QStringLiteral("    inner join transactlog b on b.pkid=a.transactid"));
    st.AddLine(QStringLiteral("    where b.busipartid=:busipartid: and a.itemid=:itemid:"));
    st.AddLine(QStringLiteral("    union all"));
    // An adjusted price has no date column of its own: its date is the first 10 characters of its
    // skey.
    st.AddLine(QStringLiteral("    select pricetype, price, substr(skey,1,10), skey"));
    st.AddLine(QStringLiteral("    from prctable"));
    // Only the prctable rows whose itemno is AdjustedPriceItemNo are adjusted prices.
    st.AddLine(QStringLiteral("    where busipartid=:busipartid: and itemid=:itemid: and itemno=:adjusted:"));
    st.AddLine(QStringLiteral("  )"));
    // The three list prices are filtered out after the union because they are already taken from
    // the item row.
    st.AddLine(
        QStringLiteral("  where (pricetype<>'입고가' and pricetype<>'도매가' and pricetype<>'소매가')"));
    st.AddLine(QStringLiteral(")"));
    // Keeps one row, the newest, per price type.
    st.AddLine(QStringLiteral("where newest=1"));
    st.AddLine(QStringLiteral("order by pricetype"));
    st.SetInt64(QStringLiteral(":busipartid:"), busiPartId);
    st.SetInt64(QStringLiteral(":itemid:"), itemId);
    st.SetInt64(QStringLiteral(":adjusted:"), AdjustedPriceItemNo);
    return st.GetText();
}

} // namespace

QList<TUnitPriceEntry> UnitPriceEntries(int busiPartId, int itemId)
{
    QList<TUnitPriceEntry> entries;
    {
        const auto item = OpenDataSet(SqlWithId(
            QStringLiteral("select purchaseprice, wholesaleprice, retailprice from item where pkid=:id:"),
            itemId));
        // When no item has this pkid, the three list-price entries are left out.
        if (NextRow(*item)) {
            entries.append(Entry(PurchasePriceType, PurchasePriceType, Rounded(item->value(0))));
            entries.append(Entry(WholesalePriceType, WholesalePriceType, Rounded(item->value(1))));
            entries.append(Entry(RetailPriceType, RetailPriceType, Rounded(item->value(2))));
        }
    }
    bool hasLastPrice = false;
    {
        const auto history = OpenDataSet(HistoryStatement(busiPartId, itemId));
        while (NextRow(*history)) {
            const QString priceType = history->value(0).toString();
            // The text shown is the name followed by the row's date in parentheses.
            const QString description = QStringLiteral("%1(%2)").arg(priceType, history->value(2).toString());
            entries.append(Entry(priceType, description, Rounded(history->value(1))));
            // Compared trimmed, so a stored last-price name with trailing spaces still counts and
            // no second entry at 0 is added.
            if (priceType.trimmed() == LastPriceType)
                hasLastPrice = true;
        }
    }
    if (!hasLastPrice)
        entries.append(Entry(LastPriceType, LastPriceType, Currency()));
    entries.append(Entry(UserDefinedPriceType, QStringLiteral("(사용자정의)"), Currency()));
    return entries;
}
