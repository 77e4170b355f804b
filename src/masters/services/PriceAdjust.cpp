/*
 * Applies a percentage to the latest-price rows of prctable for a range of customers and items,
 * inside one write transaction. Customers reads the matching partners in alias order,
 * LastPriceRows reads each one's price rows by rowid, and AdjustLastPrices rewrites each row with
 * its rounded new price, a single shared ordering key and the adjustment marker, reporting
 * progress per customer. ParseAdjustRate checks the typed rate before any of this runs, and
 * AdjustedPrice does the arithmetic.
 */
#include "masters/services/PriceAdjust.h"

#include "data/Dbacc.h"
#include "masters/services/PriceLists.h"
#include "masters/services/UnitPrices.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/WriteTransaction.h"

#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

struct TCustomer
{
    int Id = 0;
    QString Alias;
    QString ShortName;
};

std::vector<TCustomer> Customers(const TPriceAdjustRange &range)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select pkid, alias, shortname from busipart"));
    // Drops only partners whose role is exactly this value; every other role, including a
    // null-free mixed one, counts as a customer.
    st.AddLine(QStringLiteral("where (partnerroll <> '매입처')"));
    // A bound applies only when a partner was chosen (PKId above 0); the alias compares without
    // case, and a null alias is read as empty, so it sorts before every code.
    if (range.BusiPartFrom.PKId > 0) {
        st.AddLine(QStringLiteral("and (coalesce(alias,'') collate nocase >= :from:)"));
        st.SetString(QStringLiteral(":from:"), range.BusiPartFrom.Alias);
    }
    if (range.BusiPartTo.PKId > 0) {
        st.AddLine(QStringLiteral("and (coalesce(alias,'') collate nocase <= :to:)"));
        st.SetString(QStringLiteral(":to:"), range.BusiPartTo.Alias);
    }
    // pkid breaks ties between equal aliases, so the order of the progress calls is fixed.
    st.AddLine(QStringLiteral("order by alias, pkid"));
    std::vector<TCustomer> customers;
    const auto query = OpenDataSet(st.GetText());
    while (NextRow(*query))
        customers.push_back(
            {query->value(0).toInt(), query->value(1).toString(), query->value(2).toString()});
    return customers;
}

struct TPriceRow
{
    qint64 RowId = 0;
    Currency Price;
};

std::vector<TPriceRow> LastPriceRows(int customerId, const TPriceAdjustRange &range)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select rowid, price from prctable"));
    // trim() lets a price type stored with padding still match LastPriceType.
    st.AddLine(QStringLiteral("where (busipartid=:customerid:) and (trim(pricetype)=:pricetype:)"));
    // The (1=1) lets the "and (...)" terms of ItemRangeCondition follow. The prefix is empty
    // because the subquery's item columns are unqualified, and CodeSpec bounds compare alias and
    // then subitemname.
    st.AddLine(QStringLiteral("and itemid in (select pkid from item where (1=1) ") +
               ItemRangeCondition(QString(), TItemRangeFields::CodeSpec, range.ItemFrom, range.ItemTo) +
               QStringLiteral(")"));
    st.SetInt64(QStringLiteral(":customerid:"), customerId);
    st.SetString(QStringLiteral(":pricetype:"), LastPriceType);
    std::vector<TPriceRow> rows;
    const auto query = OpenDataSet(st.GetText());
    while (NextRow(*query))
        rows.push_back({query->value(0).toLongLong(), Currency::fromVariant(query->value(1))});
    return rows;
}

} // namespace

bool ParseAdjustRate(const QString &text, Currency &rate)
{
    // A percentage of the current price: above 100 raises it, so only zero and below are refused.
    TFigureRule rule = TFigureRule::Exact();
    rule.Negative = false;
    const TFigure figure = ParseFigure(text, rule);
    if (!figure.Ok || figure.Value.isZero())
        return false;
    rate = figure.Value;
    return true;
}

Currency AdjustedPrice(Currency price, Currency rate, const TFigureRounding &rounding)
{
    return RoundedProduct(price, rate, rounding, 1, 100);
}

int AdjustLastPrices(Currency rate, const TPriceAdjustRange &range, const QDate &today,
                     const TPriceAdjustProgress &progress)
{
    // Past this a price is too near the end of the money type to be worked with.
    const Currency largestPrice(std::int64_t(900'000'000'000'000));
    const TFigureRounding rounding = TFigureRounding::Amount();
    int changed = 0;
    RunWriteTransaction([&] {
        // Reset inside the body so that each run of it counts from zero.
        changed = 0;
        // The adjusted price belongs to no voucher line: deleting the voucher it came from leaves it
        // standing. Its key sorts after every voucher line of the day entered so far (keys are never given
        // out twice) and before every voucher entered later.
        const qint64 lastVoucher =
            QueryInteger(QStringLiteral("select coalesce(max(pkid), 0) from transactlog"));
        // The same key goes to every row changed in this run, so all adjusted prices sort at one
        // point of the day.
        const QString skey = TdmBLL::MakeSKey(lastVoucher, std::numeric_limits<qint32>::max(), today);
        const std::vector<TCustomer> customers = Customers(range);
        const int count = int(customers.size());
        if (progress)
            progress(0, count, QString());
        for (int i = 0; i < count; ++i) {
            const TCustomer &customer = customers.at(size_t(i));
            if (progress)
                progress(i, count, QStringLiteral("(%1) %2").arg(customer.Alias, customer.ShortName));
            for (const TPriceRow &row : LastPriceRows(customer.Id, range)) {
                // Example: price 1000 at rate 110 gives 1000 × 110 / 100 = 1100, rounded as an
                // amount; an overflow leaves adjusted empty.
                std::optional<Currency> adjusted;
                try {
                    adjusted = AdjustedPrice(row.Price, rate, rounding);
                } catch (const std::overflow_error &) {
                }
                // Both limits are exclusive: a result of exactly ±900,000,000,000,000 is refused
                // too. Throwing here, inside the transaction, undoes every row already updated.
                if (!adjusted || *adjusted >= largestPrice || *adjusted <= -largestPrice)
                    throw EDatabaseError(QStringLiteral("조정된 단가가 너무 커서 저장할 수 없습니다. (%1) %2")
                                             .arg(customer.Alias, customer.ShortName));
                TSQLStatement update;
                update.AddLine(QStringLiteral("update prctable"));
                update.AddLine(
                    QStringLiteral("set price=:price:, transactid=0, itemno=:itemno:, skey=:skey:"));
                update.AddLine(QStringLiteral("where rowid=:rowid:"));
                update.SetFloat(QStringLiteral(":price:"), *adjusted);
                update.SetInt64(QStringLiteral(":itemno:"), AdjustedPriceItemNo);
                update.SetString(QStringLiteral(":skey:"), skey);
                update.SetInt64(QStringLiteral(":rowid:"), row.RowId);
                ExecQuery(update.GetText());
                ++changed;
            }
        }
    });
    return changed;
}
