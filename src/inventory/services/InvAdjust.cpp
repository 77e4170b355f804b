/*
 * Reads and writes the stock adjustment of a date, stored as an invadjust header plus
 * inventorytrack rows carrying StockAdjustmentTransactId. LoadStockAdjustmentRows lists every item
 * with its stock before the adjustment, any quantity already adjusted and a unit price.
 * SaveStockAdjustment validates the figures. In one transaction it then deletes the adjustments of
 * the opened date and the target date and writes new movements and a single header with a summary
 * and a rounded total.
 */
#include "inventory/services/InvAdjust.h"

#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/SaveChecks.h"
#include "services/StockRun.h"
#include "services/WriteTransaction.h"

#include <QStringList>

#include <algorithm>

namespace {

// Both :trsdate: and :trsid: are bound whether or not the text uses them. The date is bound as
// DateToYmd text.
QString DateWhere(const QString &sql, const QDate &date)
{
    TSQLStatement st;
    st.AddLine(sql);
    st.SetString(QStringLiteral(":trsdate:"), DateToYmd(date));
    st.SetInteger(QStringLiteral(":trsid:"), StockAdjustmentTransactId);
    return st.GetText();
}

void DeleteAdjustmentOf(const QDate &date)
{
    // Movements are removed by transaction id and date, and headers by date alone.
    ExecQuery(DateWhere(
        QStringLiteral(
            "delete from inventorytrack where (transactid = :trsid:) and (transactdate = :trsdate:)"),
        date));
    ExecQuery(DateWhere(QStringLiteral("delete from invadjust where (transactdate = :trsdate:)"), date));
}

} // namespace

bool StockAdjustmentExists(const QDate &date)
{
    return QueryInteger(DateWhere(
               QStringLiteral("select count(*) from invadjust where transactdate = :trsdate:"), date)) > 0;
}

bool ReadStockAdjustmentRemark(const QDate &date, QString &remark)
{
    const auto q = OpenDataSet(DateWhere(
        QStringLiteral("select remark from invadjust where transactdate = :trsdate: order by pkid"), date));
    if (!NextRow(*q))
        return false;
    remark = q->value(0).toString();
    return true;
}

QList<TInvAdjustRow> LoadStockAdjustmentRows(const QDate &date, bool adjustedOnly)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select"));
    st.AddLine(QStringLiteral("  a.pkid, a.alias, a.itemname, a.subitemname, a.shortname, a.purchaseprice,"));
    // Whether the item moved before the adjustment: its average cost is then its price, else its own.
    st.AddLine(QStringLiteral("  exists (select 1 from inventorytrack where itemid = a.pkid and"));
    st.AddLine(QStringLiteral("    (skey < :skey: or skey is null)), b.q1, b.p1"));
    st.AddLine(QStringLiteral("from item a"));
    st.AddLine(QStringLiteral("left join ("));
    st.AddLine(QStringLiteral("  select itemid, quantityin as q1, unitprice as p1 from inventorytrack"));
    st.AddLine(QStringLiteral("  where transactdate = :trsdate: and transactid = :trsid:"));
    st.AddLine(QStringLiteral(") b on b.itemid = a.pkid"));
    // With adjustedOnly, items with no adjustment row drop out along with zero quantities, since
    // comparing a null b.q1 is never true.
    if (adjustedOnly)
        st.AddLine(QStringLiteral("where b.q1 <> 0"));
    st.AddLine(QStringLiteral("order by a.alias, a.itemname, a.subitemname, a.shortname, a.pkid"));
    st.SetString(QStringLiteral(":trsdate:"), DateToYmd(date));
    st.SetInteger(QStringLiteral(":trsid:"), StockAdjustmentTransactId);
    // Every movement up to and including the date but the adjustment's own, whose keys sort after this.
    const QString before = DateToYmd(date) + QStringLiteral("4294967294");
    st.SetString(QStringLiteral(":skey:"), before);

    // The rows and the stock from one state of the books.
    const TReadTransaction snapshot;
    // Items absent from the hash read as a default TStockAtDate in the loop.
    const QHash<int, TStockAtDate> stock = TStockRun().StockBeforeKey(before);
    QList<TInvAdjustRow> rows;
    const auto q = OpenDataSet(st.GetText());
    while (NextRow(*q)) {
        TInvAdjustRow row;
        row.ItemId = q->value(0).toInt();
        row.Alias = q->value(1).toString();
        row.ItemName = q->value(2).toString();
        row.SubItemName = q->value(3).toString();
        row.ShortName = q->value(4).toString();
        const bool moved = q->value(6).toBool();
        row.Before = stock.value(row.ItemId).Quantity;
        const Currency value = stock.value(row.ItemId).Value;
        row.Quantity = Currency::fromVariant(q->value(7));
        // The price comes from the saved adjustment if there is one. Otherwise it is the purchase
        // price for an item that never moved, or else the average cost: a stock value of 1,500
        // over 30 units gives 50. With zero stock, the price keeps its default.
        if (!q->value(8).isNull())
            row.Price = Currency::fromVariant(q->value(8));
        else if (!moved)
            row.Price = Currency::fromVariant(q->value(5));
        else if (!row.Before.isZero())
            row.Price = value / row.Before;
        rows << row;
    }
    return rows;
}

int CountAdjustedRows(const QList<TInvAdjustRow> &rows)
{
    return int(std::count_if(rows.cbegin(), rows.cend(),
                             [](const TInvAdjustRow &row) { return !row.Quantity.isZero(); }));
}

QString StockAdjustmentSummary(const QList<TInvAdjustRow> &rows)
{
    const auto first = std::find_if(rows.cbegin(), rows.cend(),
                                    [](const TInvAdjustRow &row) { return !row.Quantity.isZero(); });
    if (first == rows.cend())
        return QString();
    const QString text =
        QStringList{first->ItemName, first->SubItemName, first->ShortName}.join(QLatin1Char(' ')).trimmed();
    const int count = CountAdjustedRows(rows);
    // With three adjusted rows the summary reads as the first name, then 외 2 건.
    return count > 1 ? QStringLiteral("%1 외 %2 건").arg(text).arg(count - 1) : text;
}

void DeleteStockAdjustment(const QDate &date)
{
    RunWriteTransaction([&] { DeleteAdjustmentOf(date); });
}

void CheckStockAdjustmentFigures(const QList<TInvAdjustRow> &rows)
{
    Currency total;
    for (const TInvAdjustRow &row : rows) {
        if (row.Quantity.isZero())
            continue;
        const TFigure value = LineAmount(row.Quantity, row.Price);
        if (!value.Ok)
            throw EDatabaseError(QStringLiteral("(%1)%2 %3: ").arg(row.Alias, row.ItemName, row.SubItemName) +
                                 value.Error);
        // An adjusted item deleted meanwhile stops the save before anything is written.
        CheckItemExists(row.ItemId, row.ItemName);
        // An overflowing sum comes back refused with no value: its error must not be dropped.
        const TFigure sum = AddWithin(QStringLiteral("재고조정 금액 합계"), total, value.Value);
        if (!sum.Ok)
            throw EDatabaseError(sum.Error);
        total = sum.Value;
    }
}

int SaveStockAdjustment(const QDate &openedFor, const QDate &date, const QString &remark,
                        const QList<TInvAdjustRow> &rows,
                        const std::function<void(const TInvAdjustRow &)> &progress)
{
    const int count = CountAdjustedRows(rows);
    // With nothing adjusted, the function returns 0 before any check, and existing adjustments
    // stay in place.
    if (count == 0)
        return 0;
    CheckSaveDate(date, QStringLiteral("조정일자"));
    CheckStockAdjustmentFigures(rows);
    const QString ymd = DateToYmd(date);
    RunWriteTransaction([&] {
        Currency amount;
        // When the form was opened for another date, that adjustment is removed too, so moving it
        // to a new date leaves no copy. An invalid openedFor skips this step.
        if (openedFor.isValid())
            DeleteAdjustmentOf(openedFor);
        DeleteAdjustmentOf(date);
        for (int i = 0; i < int(rows.size()); ++i) {
            const TInvAdjustRow &row = rows.at(i);
            // progress sees every row, including unadjusted ones, before they are skipped.
            if (progress)
                progress(row);
            if (row.Quantity.isZero())
                continue;
            const Currency value = row.Quantity * row.Price;
            // The header amount sums rounded line values, while each movement keeps the unrounded
            // value.
            amount += RoundFigureByOption(value);
            TInventoryLine line;
            line.TransactDate = ymd;
            line.TransactId = StockAdjustmentTransactId;
            // ItemNo is the row's position in the whole list, unadjusted rows included, so the
            // numbers can have gaps. It also feeds the sort key.
            line.ItemNo = i + 1;
            line.ItemId = row.ItemId;
            line.InvType = QStringLiteral("조정");
            line.InvType2 = QStringLiteral("조정");
            line.QuantityIn = row.Quantity;
            line.UnitPrice = row.Price;
            line.StockValue = value;
            line.SKey = TdmBLL::MakeSKey(StockAdjustmentTransactId, line.ItemNo, date);
            TInventoryController::Insert(line);
        }
        TSQLStatement header;
        header.AddLine(QStringLiteral("insert into invadjust (transactdate, remark, summary, amount)"));
        header.AddLine(QStringLiteral("values (:transactdate:, :remark:, :summary:, :amount:)"));
        header.SetString(QStringLiteral(":transactdate:"), ymd);
        header.SetString(QStringLiteral(":remark:"), remark);
        header.SetString(QStringLiteral(":summary:"), StockAdjustmentSummary(rows));
        header.SetFloat(QStringLiteral(":amount:"), amount);
        ExecInsert(header.GetText());
    });
    return count;
}
