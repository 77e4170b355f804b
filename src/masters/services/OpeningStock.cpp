/*
 * Keeps each item's opening stock as an inventorytrack row of transaction -1. Missing rows are
 * added in one write transaction through the inventory controller, and rows are read through one
 * join with the item table. PostOpeningStock checks the input, derives the value, direction and
 * ordering key, and rewrites the row. When anything that affects cost has changed, it marks the
 * item's costed movements for revaluation in the same transaction and, once that transaction
 * returns, requeues the pending stock values.
 */
#include "masters/services/OpeningStock.h"

#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "masters/services/OpeningBalances.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/FigureInput.h"
#include "services/SaveChecks.h"
#include "services/WriteTransaction.h"

#include <QSqlQuery>

#include <vector>

namespace {

// The left join keeps a row whose item is gone, with empty names.
const QString StockColumns =
    QStringLiteral("select a.pkid, a.itemid, a.itemno, i.alias, i.itemname, i.subitemname, i.shortname, "
                   "a.transactdate, a.quantityin, a.unitprice, a.stockvalue, a.inouttype, a.skey, "
                   "a.stockvaluestate "
                   "from inventorytrack a left join item i on i.pkid = a.itemid "
                   "where a.transactid = -1");

TOpeningStockRow ReadRow(const QSqlQuery &q)
{
    TOpeningStockRow row;
    row.PKId = q.value(0).toLongLong();
    row.ItemId = q.value(1).toInt();
    row.ItemNo = q.value(2).toInt();
    row.Alias = q.value(3).toString();
    row.ItemName = q.value(4).toString();
    row.SubItemName = q.value(5).toString();
    row.ShortName = q.value(6).toString();
    row.TransactDate = q.value(7).toString();
    row.QuantityIn = Currency::fromVariant(q.value(8));
    row.UnitPrice = Currency::fromVariant(q.value(9));
    row.StockValue = Currency::fromVariant(q.value(10));
    row.InOutType = q.value(11).toInt();
    row.SKey = q.value(12).toString();
    row.StockValueState = q.value(13).toInt();
    return row;
}

TOpeningStockRow ReadOne(qint64 pkid)
{
    const auto q = OpenDataSet(SqlWithId(StockColumns + QStringLiteral(" and a.pkid = :id:"), pkid));
    if (!NextRow(*q))
        throw EDatabaseError(QStringLiteral("이월 자료를 찾을 수 없습니다. 최신자료로 갱신하세요."));
    return ReadRow(*q);
}

} // namespace

int CreateMissingOpeningStock(const QDate &today)
{
    // One key for every new row: transaction -1, line -1 and the day.
    const QString skey = TdmBLL::MakeSKey(OpeningTransactId, -1, today);
    // This is the same yyyy-MM-dd form that PostOpeningStock parses back into a date for the key.
    const QString date = today.toString(QStringLiteral("yyyy-MM-dd"));
    std::vector<int> items;
    RunWriteTransaction([&] {
        // Read under the write lock: two windows opened at once must not both add an item's row.
        items.clear();
        {
            // The left join with a null pkid picks the items that have no row of transaction -1.
            // The braces end the query before the inserts run.
            const auto q = OpenDataSet(
                QStringLiteral("select i.pkid from item i left join (select * from inventorytrack where "
                               "transactid=-1) a on a.itemid=i.pkid where a.pkid is null order by i.pkid"));
            while (NextRow(*q))
                items.push_back(q->value(0).toInt());
        }
        for (const int itemId : items) {
            TInventoryLine line;
            line.TransactDate = date;
            line.TransactId = OpeningTransactId;
            line.ItemNo = -1;
            line.ItemId = itemId;
            line.InvType = QStringLiteral("이월");
            line.InvType2 = QStringLiteral("이월");
            line.PriceType = QString();
            line.SKey = skey;
            line.StockValueState = 0;
            TInventoryController::Insert(line); // the zero quantities give inouttype 0
        }
    });
    // The count of items found, which are the rows inserted; it is not reached when the
    // transaction throws.
    return int(items.size());
}

QList<TOpeningStockRow> ReadOpeningStock()
{
    QList<TOpeningStockRow> rows;
    const auto q = OpenDataSet(StockColumns + QStringLiteral(" order by a.pkid"));
    while (NextRow(*q))
        rows.append(ReadRow(*q));
    return rows;
}

TOpeningStockRow PostOpeningStock(qint64 pkid, const QString &date, Currency quantityIn, Currency unitPrice)
{
    const QString ymd = CheckOpeningDate(date);
    const TOpeningStockRow before = ReadOne(pkid);
    // The checks run before the transaction. LineAmount refuses a quantity-times-price product it
    // cannot accept, and the error carries its own text.
    CheckOpeningSave([&] {
        CheckItemExists(before.ItemId, before.ItemName);
        CheckAmountInRange(QStringLiteral("이월수량"), quantityIn);
        CheckAmountInRange(QStringLiteral("이월단가"), unitPrice);
        const TFigure amount = LineAmount(quantityIn, unitPrice);
        if (!amount.Ok)
            throw EDatabaseError(amount.Error);
    });
    // Example: quantity 3 at unit price 1,250.5 gives 3,751.5, which is then rounded by the
    // options.
    const Currency value = RoundOpeningAmount(quantityIn * unitPrice);
    // The row's own line number: -1 for rows made here, the running number of a period closing's rows.
    const QString skey = TdmBLL::MakeSKey(OpeningTransactId, before.ItemNo,
                                          QDate::fromString(ymd, QStringLiteral("yyyy-MM-dd")));
    // The comparison uses the new date and the rounded value, so posting the same figures again
    // skips the revaluation, while a change of date alone still triggers it.
    const bool costChanged = before.TransactDate != ymd || before.QuantityIn != quantityIn ||
                             before.UnitPrice != unitPrice || before.StockValue != value;
    RunWriteTransaction([&] {
        TSQLStatement st;
        st.AddLine(
            QStringLiteral("update inventorytrack set transactdate=:transactdate:, quantityin=:quantityin:, "
                           "unitprice=:unitprice:, stockvalue=:stockvalue:, inouttype=:inouttype:, "
                           "skey=:skey: where pkid=:pkid: and transactid=-1"));
        st.SetString(QStringLiteral(":transactdate:"), ymd);
        st.SetFloat(QStringLiteral(":quantityin:"), quantityIn);
        st.SetFloat(QStringLiteral(":unitprice:"), unitPrice);
        st.SetFloat(QStringLiteral(":stockvalue:"), value);
        // No quantity out is passed, so the direction follows from the quantity in alone.
        st.SetInt64(QStringLiteral(":inouttype:"), InOutTypeOf(quantityIn, Currency()));
        st.SetString(QStringLiteral(":skey:"), skey);
        st.SetInt64(QStringLiteral(":pkid:"), pkid);
        ExecQuery(st.GetText());
        if (costChanged) {
            // The movements whose value the costing computed from the earlier layers, the opening among
            // them; receipts, openings and adjustments carry their own value, assemblies value their
            // product from their components at once.
            ExecQuery(
                SqlWithId(QStringLiteral("update inventorytrack set stockvaluestate=1 where itemid=:id: "
                                         "and inouttype in (2,3,4) and transactid not in (-1, 2147483647) "
                                         "and coalesce(invtype, '') <> '조립'"),
                          before.ItemId));
        }
    });
    // This runs only after the transaction returns, so it is not reached when the write throws.
    if (costChanged)
        RequeuePendingStockValues();
    // Re-reading returns the derived value, direction and key as stored.
    return ReadOne(pkid);
}
