/*
 * Reads an item's movements from inventorytrack for the costing and the kept totals, and writes
 * computed values back. Sql builds each statement's text; Prepared stores the prepared query in
 * its enum slot and reuses it, so each read binds its values, executes, steps the rows and calls
 * finish before the slot is used again. ReadMovements reads whole rows with price factors and
 * receipt tax types, while ReadRange, ReadAt and Sums read only keys, kinds and parts or their
 * totals. Movements without a key read as the empty key and are put in id order by SortKeyless.
 */
#include "services/StockMovements.h"

#include "data/Dbacc.h"
#include "services/CalcStockValue.h"
#include "services/StockRunStatements.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

using namespace StockRunSql;

namespace {

// A movement's key and kind, then its parts.
const QString RangeSql = QStringLiteral("select pkid, %1, inouttype, ") + PartsSql(QString()) +
                         QStringLiteral("\nfrom inventorytrack where itemid = :item and %2 order by %3");

// The parts are computed per row in the CTE p and summed into a single row; %1 is the key
// condition, and the item is bound as :item.
QString SumsSql(const QString &condition)
{
    return QStringLiteral("with p(net, val) as (select ") + PartsSql(QString()) +
           QStringLiteral(
               " from inventorytrack where itemid = :item and %1)\nselect sum(net), sum(val) from p")
               .arg(condition);
}

// Missing and empty keys are both empty keys, in the order of the movements; in the index's order the
// missing ones come first.
void SortKeyless(std::vector<TStockMovement> &movements)
{
    // Every row before the first non-empty key reads as empty. Sorting that prefix by id merges
    // the missing-key group and the empty-key group: ids 7 (missing) then 3 (empty) become 3, 7.
    const auto keyed = std::find_if(movements.begin(), movements.end(),
                                    [](const TStockMovement &m) { return !m.SKey.isEmpty(); });
    std::sort(movements.begin(), keyed,
              [](const TStockMovement &a, const TStockMovement &b) { return a.PKId < b.PKId; });
}

} // namespace

TPurchaseTaxTypes TPurchaseTaxTypes::Read()
{
    TPurchaseTaxTypes types;
    // A purchase without a tax type counts as type 0, which is also what Of returns for an unknown
    // transactid.
    const auto query = OpenDataSet(
        QStringLiteral("select transactid, coalesce(taxtype, 0) from purchase where transactid is not null"));
    while (NextRow(*query))
        types.m_byTransactId.emplace_back(query->value(0).toLongLong(), query->value(1).toInt());
    // Stable: of the rows of one transactid the first stored stays first.
    std::stable_sort(types.m_byTransactId.begin(), types.m_byTransactId.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    return types;
}

int TPurchaseTaxTypes::Of(qint64 transactId) const
{
    // After the stable sort, lower_bound lands on the first stored row of the transactid.
    const auto found = std::lower_bound(m_byTransactId.cbegin(), m_byTransactId.cend(), transactId,
                                        [](const auto &entry, qint64 id) { return entry.first < id; });
    return found != m_byTransactId.cend() && found->first == transactId ? found->second : 0;
}

TStockMovements::TStockMovements() = default;
TStockMovements::~TStockMovements() = default;

QString TStockMovements::Sql(TStatement statement)
{
    // Each case returns its own text; StatementCount or a value outside the enum falls through to
    // the throw.
    switch (statement) {
    // Column 10 is the transactid only for kind 1, so every other kind reads a null and gets tax
    // type 0; column 4 (invtype2) is only used to look up the price factor.
    case Movements:
        // An item's movements in key order, with the purchase's tax type of a receipt; the purchase
        // sub-type (invtype2) is looked up in the price factors read apart.
        return QStringLiteral("select inv.pkid, coalesce(inv.skey, '') as k, inv.inouttype, inv.invtype, "
                              "inv.invtype2,\n"
                              "  inv.quantityin, inv.quantityout, inv.unitprice, inv.stockvalue, "
                              "inv.stockvaluestate,\n"
                              "  case when inv.inouttype = 1 then inv.transactid end,\n"
                              "  %1\n"
                              "from inventorytrack inv\n"
                              "where inv.itemid = :item\n"
                              "order by inv.skey, inv.pkid")
            .arg(PartsSql(QStringLiteral("inv.")));
    case PriceFactors:
        return QStringLiteral("select purchasetype, pricefactor from purchasetype");
    case PendingRow:
        return QStringLiteral(
            "select itemid, transactdate, transactid, itemno, quantityin, quantityout, skey "
            "from inventorytrack\n"
            "where pkid = :pkid and stockvaluestate = 1");
    case LatestReceiptRow:
        return QStringLiteral("select stockvalue, quantityin from inventorytrack\n"
                              "where itemid = :item and inouttype = 1 and skey < :key order by skey desc, "
                              "pkid desc limit 1");
    case RangeBounded:
        return RangeSql.arg(QStringLiteral("skey"), QStringLiteral("skey >= :start and skey < :end"),
                            QStringLiteral("skey, pkid"));
    case RangeOpen:
        return RangeSql.arg(QStringLiteral("skey"), QStringLiteral("skey >= :start"),
                            QStringLiteral("skey, pkid"));
    case RangeKeyless:
        return RangeSql.arg(QStringLiteral("''"), QStringLiteral("skey is null"), QStringLiteral("pkid"));
    case RangeAt:
        return RangeSql.arg(QStringLiteral("skey"), QStringLiteral("skey = :start"), QStringLiteral("pkid"));
    case ItemSumsFrom:
        return SumsSql(QStringLiteral("skey >= :start"));
    case ItemSumsRange:
        return SumsSql(QStringLiteral("skey >= :start and skey < :end"));
    case ItemSumsKeyless:
        return SumsSql(QStringLiteral("skey is null"));
    case Write:
        return QStringLiteral(
            "update inventorytrack set stockvalue = :value, stockvaluestate = 0 where pkid = "
            ":pkid");
    case WriteOnly:
        return QStringLiteral("update inventorytrack set stockvalue = :value where pkid = :pkid");
    case StatementCount:
        break;
    }
    throw std::logic_error("no such statement");
}

QSqlQuery &TStockMovements::Prepared(TStatement statement)
{
    std::unique_ptr<QSqlQuery> &query = m_statements[statement];
    // The slot keeps the query between calls; when it is not current, Prepare fills the slot with
    // a new one built from Sql.
    return Current(query) ? *query : Prepare(query, Sql(statement));
}

bool TStockMovements::Pending(TCalcStockValueJob &job)
{
    // The filter on stockvaluestate 1 makes a movement that already holds its value read as not
    // found.
    QSqlQuery &query = Prepared(PendingRow);
    query.bindValue(QStringLiteral(":pkid"), job.PKId);
    Exec(query);
    const bool found = NextRow(query);
    if (found) {
        job.ItemId = query.value(0).toInt();
        // The date is stored as ISO text and parsed back.
        job.Date = QDate::fromString(query.value(1).toString(), Qt::ISODate);
        job.TransactId = query.value(2).toInt();
        job.ItemNo = query.value(3).toInt();
        job.QuantityIn = Currency::fromVariant(query.value(4));
        job.QuantityOut = Currency::fromVariant(query.value(5));
        job.SKey = query.value(6).toString();
    }
    // finish releases the result so the same prepared statement can run again later.
    query.finish();
    return found;
}

std::vector<TStockMovement> TStockMovements::ReadMovements(int itemId, const TPurchaseTaxTypes &taxTypes)
{
    // The sub-types are few: looked up here rather than once per row. Their names compare as the
    // column does, without regard to the case of ASCII letters.
    const auto fold = [](QString text) {
        for (QChar &c : text) {
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                c = QChar(c.unicode() + 32);
        }
        return text;
    };
    QHash<QString, QVariant> factors;
    {
        QSqlQuery &query = Prepared(PriceFactors);
        Exec(query);
        while (NextRow(query)) {
            const QString name = fold(query.value(0).toString());
            // When two names fold to the same text, the first row read keeps its factor.
            if (!factors.contains(name))
                factors.insert(name, query.value(1));
        }
        query.finish();
    }
    // InvType is folded before it is compared to this name, while the sub-type in column 4 is
    // folded before the factor lookup.
    const QString purchase = QStringLiteral("매입");

    QSqlQuery &query = Prepared(Movements);
    query.bindValue(QStringLiteral(":item"), itemId);
    Exec(query);
    std::vector<TStockMovement> movements;
    while (NextRow(query)) {
        TStockMovement m;
        m.PKId = query.value(0).toInt();
        m.SKey = query.value(1).toString();
        m.InOutType = query.value(2).toInt();
        m.InvType = query.value(3).toString();
        m.QuantityIn = Currency::fromVariant(query.value(5));
        m.QuantityOut = Currency::fromVariant(query.value(6));
        m.UnitPrice = Currency::fromVariant(query.value(7));
        m.StockValue = Currency::fromVariant(query.value(8));
        m.StockValueState = query.value(9).toInt();
        const QVariant receiptOf = query.value(10);
        // Only kind-1 rows carry a transactid; the others get 0 without a lookup.
        m.TaxType = receiptOf.isNull() ? 0 : taxTypes.Of(receiptOf.toLongLong());
        bool factor = false;
        // factor is only set by this conversion. When the kind is not the purchase one, or the
        // conversion reports a failure, the factor falls back to 1.
        if (fold(m.InvType) == purchase)
            m.PriceFactor = Currency::fromVariant(factors.value(fold(query.value(4).toString())), &factor);
        if (!factor)
            m.PriceFactor = Currency(1);
        // The parts follow the eleven fixed columns, from column 11 on.
        ReadParts(query, 11, m);
        movements.push_back(std::move(m));
    }
    query.finish();
    // The statement orders by skey with null keys first, so the keyless groups form the prefix
    // that SortKeyless reorders.
    SortKeyless(movements);
    return movements;
}

void TStockMovements::ReadRows(QSqlQuery &query, int itemId, std::vector<TStockMovement> &movements)
{
    query.bindValue(QStringLiteral(":item"), itemId);
    Exec(query);
    while (NextRow(query)) {
        TStockMovement m;
        m.PKId = query.value(0).toInt();
        m.SKey = query.value(1).toString();
        m.InOutType = query.value(2).toInt();
        // Range statements give the key, the kind, then the parts from column 3.
        ReadParts(query, 3, m);
        movements.push_back(std::move(m));
    }
    query.finish();
}

std::vector<TStockMovement> TStockMovements::ReadRange(int itemId, const QString &start, const QString &end)
{
    std::vector<TStockMovement> movements;
    // An empty start means the item's first movements, so the keyless rows are read first and
    // appended ahead of the range rows.
    const bool first = start.isEmpty();
    if (first)
        ReadRows(Prepared(RangeKeyless), itemId, movements);
    // A null end selects the open form, which has no :end to bind.
    QSqlQuery &range = Prepared(end.isNull() ? RangeOpen : RangeBounded);
    range.bindValue(QStringLiteral(":start"), Key(start));
    if (!end.isNull())
        range.bindValue(QStringLiteral(":end"), Key(end));
    ReadRows(range, itemId, movements);
    // The range with an empty start also yields the empty-string keys, which sort after the
    // missing ones; the sort merges both groups by id.
    if (first)
        SortKeyless(movements);
    return movements;
}

void TStockMovements::ReadAt(int itemId, const QString &key, std::vector<TStockMovement> &movements)
{
    QSqlQuery &query = Prepared(RangeAt);
    // The key is bound exactly as given, and the rows come in id order.
    query.bindValue(QStringLiteral(":start"), key);
    ReadRows(query, itemId, movements);
}

TStockAtDate TStockMovements::Sums(int itemId, const QString &start, const QString &end)
{
    return Sums(end.isNull() ? ItemSumsFrom : ItemSumsRange, itemId, start, end);
}

TStockAtDate TStockMovements::KeylessSums(int itemId)
{
    return Sums(ItemSumsKeyless, itemId, QString(), QString());
}

TStockAtDate TStockMovements::Sums(TStatement statement, int itemId, const QString &start, const QString &end)
{
    QSqlQuery &query = Prepared(statement);
    query.bindValue(QStringLiteral(":item"), itemId);
    // Each form binds only its own placeholders: keyless binds just :item, and only the range form
    // has :end.
    if (statement != ItemSumsKeyless)
        query.bindValue(QStringLiteral(":start"), Key(start));
    if (statement == ItemSumsRange)
        query.bindValue(QStringLiteral(":end"), end);
    Exec(query);
    TStockAtDate sums;
    // The aggregate always gives one row; its sums are read through Raw into the 1/10000 units of
    // Currency.
    if (NextRow(query)) {
        sums.Quantity = Currency::fromRaw(Raw(query.value(0)));
        sums.Value = Currency::fromRaw(Raw(query.value(1)));
    }
    query.finish();
    return sums;
}

bool TStockMovements::LatestReceipt(int itemId, const QString &key, Currency &value, Currency &quantityIn)
{
    QSqlQuery &query = Prepared(LatestReceiptRow);
    query.bindValue(QStringLiteral(":item"), itemId);
    query.bindValue(QStringLiteral(":key"), key);
    Exec(query);
    const bool found = NextRow(query);
    if (found) {
        bool ok = true;
        value = Currency::fromVariant(query.value(0), &ok);
        // A null stock value is accepted as is; only a non-null value that fails to convert raises
        // the database error.
        if (!ok && !query.value(0).isNull())
            throw EDatabaseError(
                QStringLiteral("데이터베이스에서 숫자값을 읽는 도중 오류가 발생하였습니다."));
        quantityIn = Currency::fromVariant(query.value(1));
    }
    query.finish();
    return found;
}

void TStockMovements::WriteValue(int pkid, Currency value)
{
    WriteValue(Write, pkid, value);
}

void TStockMovements::WriteValueOnly(int pkid, Currency value)
{
    WriteValue(WriteOnly, pkid, value);
}

// Write also resets stockvaluestate to 0, while WriteOnly changes only the value; both bind the
// value as a double.
void TStockMovements::WriteValue(TStatement statement, int pkid, Currency value)
{
    QSqlQuery &query = Prepared(statement);
    query.bindValue(QStringLiteral(":value"), value.toDouble());
    query.bindValue(QStringLiteral(":pkid"), pkid);
    Exec(query);
}
