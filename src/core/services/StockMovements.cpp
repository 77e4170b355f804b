#include "services/StockRun.h"

#include "data/Dbacc.h"
#include "services/CalcStockValue.h"
#include "services/StockRunStatements.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

using StockRunSql::Exec;
using StockRunSql::ReadParts;

// An item's movements in key order, with the purchase's tax type of a receipt; the purchase sub-type
// (invtype2) is looked up in the price factors read apart.
const char StockRunSql::MovementsSql[] =
    "select inv.pkid, coalesce(inv.skey, '') as k, inv.inouttype, inv.invtype, inv.invtype2,\n"
    "  inv.quantityin, inv.quantityout, inv.unitprice, inv.stockvalue, inv.stockvaluestate,\n"
    "  case when inv.inouttype = 1 then inv.transactid end,\n"
    "  %1\n"
    "from inventorytrack inv\n"
    "where inv.itemid = :item\n"
    "order by inv.skey, inv.pkid";
const char StockRunSql::PriceFactorsSql[] = "select purchasetype, pricefactor from purchasetype";
const char StockRunSql::WriteSql[] =
    "update inventorytrack set stockvalue = :value, stockvaluestate = 0 where pkid = :pkid";
const char StockRunSql::WriteOnlySql[] = "update inventorytrack set stockvalue = :value where pkid = :pkid";
const char StockRunSql::PendingRowSql[] =
    "select itemid, transactdate, transactid, itemno, quantityin, quantityout, skey from inventorytrack\n"
    "where pkid = :pkid and stockvaluestate = 1";

bool TStockRun::Pending(TCalcStockValueJob &job)
{
    QSqlQuery &query = Prepared(PendingRow);
    query.bindValue(QStringLiteral(":pkid"), job.PKId);
    Exec(query);
    const bool found = NextRow(query);
    if (found) {
        job.ItemId = query.value(0).toInt();
        job.Date = QDate::fromString(query.value(1).toString(), Qt::ISODate);
        job.TransactId = query.value(2).toInt();
        job.ItemNo = query.value(3).toInt();
        job.QuantityIn = Currency::fromVariant(query.value(4));
        job.QuantityOut = Currency::fromVariant(query.value(5));
        job.SKey = query.value(6).toString();
    }
    query.finish();
    return found;
}

TPurchaseTaxTypes TPurchaseTaxTypes::Read()
{
    TPurchaseTaxTypes types;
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
    const auto found = std::lower_bound(m_byTransactId.cbegin(), m_byTransactId.cend(), transactId,
                                        [](const auto &entry, qint64 id) { return entry.first < id; });
    return found != m_byTransactId.cend() && found->first == transactId ? found->second : 0;
}

std::vector<TStockMovement> TStockRun::ReadMovements(int itemId, const TPurchaseTaxTypes &taxTypes)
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
            if (!factors.contains(name))
                factors.insert(name, query.value(1));
        }
        query.finish();
    }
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
        m.TaxType = receiptOf.isNull() ? 0 : taxTypes.Of(receiptOf.toLongLong());
        bool factor = false;
        if (fold(m.InvType) == purchase)
            m.PriceFactor = Currency::fromVariant(factors.value(fold(query.value(4).toString())), &factor);
        if (!factor)
            m.PriceFactor = Currency(1);
        ReadParts(query, 11, m);
        movements.push_back(std::move(m));
    }
    query.finish();
    // In the index's order, missing keys come before empty ones; kept, both are empty keys.
    const auto keyed = std::find_if(movements.begin(), movements.end(),
                                    [](const TStockMovement &m) { return !m.SKey.isEmpty(); });
    std::sort(movements.begin(), keyed,
              [](const TStockMovement &a, const TStockMovement &b) { return a.PKId < b.PKId; });
    return movements;
}

void TStockRun::WriteValue(int pkid, Currency value)
{
    WriteValue(Write, pkid, value);
}

void TStockRun::WriteValueOnly(int pkid, Currency value)
{
    WriteValue(WriteOnly, pkid, value);
}

void TStockRun::WriteValue(TStatement statement, int pkid, Currency value)
{
    QSqlQuery &query = Prepared(statement);
    query.bindValue(QStringLiteral(":value"), value.toDouble());
    query.bindValue(QStringLiteral(":pkid"), pkid);
    Exec(query);
}
