/*
 * Implements TdmBLL's ordering keys and stock costing. MakeSKey and Earlier express one order
 * (date, voucher, line) as a sortable string and as an SQL condition. IssueCost values an issue by
 * the StockValuation option: first-in-first-out through the totals and layers of StockRun, or
 * moving average from the totals before the line. When more would be issued than was received,
 * both fall back to the latest receipt's unit value or the item's purchase price. StockRun is
 * created on first use and owned here. ApplyAssembly writes component issues, then the assembled
 * item's receipt at their total cost.
 */
#include "services/BLL.h"

#include "base/Dialogs.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/Options.h"
#include "services/ReportTable.h"
#include "services/StockRun.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// Shifts int values from -2147483647 up into a non-negative range so ten zero-padded digits sort
// as the numbers do: -1 gives 2147483646, 5 gives 2147483652.
constexpr qint64 KeyOffset = 2147483647;

QString KeyPart(qint64 n)
{
    return QStringLiteral("%1").arg(n + KeyOffset, 10, 10, QLatin1Char('0'));
}

} // namespace

QString TdmBLL::MakeSKey(qint64 transactId, qint64 itemNo, const QDate &date)
{
    return MakeKey(DateToYmd(date), transactId, itemNo);
}

QString TdmBLL::MakeKey(const QString &prefix, qint64 a, qint64 b)
{
    return prefix + KeyPart(a) + KeyPart(b);
}

QString TdmBLL::Earlier(const QString &date, qint64 transactId, qint64 itemNo)
{
    // The date is quoted for SQL; the fragment begins with and, so it is appended to an existing
    // where clause, and its strict comparisons leave the line itself out.
    const QString d = TSQLStatement::QuotedString(date);
    return QStringLiteral(
               "  and \r  ( \r    (transactdate<%1) or \r    (transactdate=%1 and transactid<%2) or \r"
               "    (transactdate=%1 and transactid=%2 and itemno<%3) \r  ) ")
        .arg(d)
        .arg(transactId)
        .arg(itemNo);
}

Currency TdmBLL::CalcLineStockValue(int itemId, int transactId, const QDate &date, int itemNo,
                                    Currency quantityIn, Currency quantityOut, const QString &skey) const
{
    Currency value;
    // A negative receipt is costed as an issue of its size; a positive receipt gets 0 here.
    if (quantityIn < Currency())
        value = -IssueCost(itemId, transactId, date, itemNo, -quantityIn, skey);
    if (quantityOut > Currency())
        value = -IssueCost(itemId, transactId, date, itemNo, quantityOut, skey);
    // A negative issue is a return of goods sold, valued at the latest receipt's unit value.
    if (quantityOut < Currency())
        value = ReturnCost(itemId, transactId, date, itemNo, -quantityOut, skey);
    return value;
}

Currency TdmBLL::IssueCost(int itemId, int transactId, const QDate &date, int itemNo, Currency quantity,
                           const QString &skey) const
{
    switch (StockValuation) {
    case 0:
        return FifoIssueCost(itemId, transactId, date, itemNo, quantity, skey);
    case 1:
        return MovingAverageIssueCost(itemId, transactId, date, itemNo, quantity, skey);
    // Any other option value costs issues at 0.
    default:
        return {};
    }
}

namespace {

const QString NumberReadError = QStringLiteral("데이터베이스에서 숫자값을 읽는 도중 오류가 발생하였습니다.");

// A sum of whole ten-thousandths; NULL (no rows) is 0.
Currency RawSum(const QSqlQuery &q, int column)
{
    const QVariant value = q.value(column);
    // SUM over no rows is NULL, read as 0; a value that is not an integer throws EDatabaseError.
    if (value.isNull())
        return {};
    bool ok = false;
    const qlonglong raw = value.toLongLong(&ok);
    if (!ok)
        throw EDatabaseError(NumberReadError);
    return Currency::fromRaw(raw);
}

// The unit value of the latest kind-1 receipt before the key times the quantity; without one, the purchase
// price.
Currency LatestReceiptCost(TStockMovements &movements, const TdmDAL &dal, int itemId, const QString &key,
                           Currency quantity)
{
    Currency unitValue;
    Currency value;
    Currency received;
    // A receipt of zero quantity gives no unit value, avoiding a division by zero. Example: 10
    // received for 1500 gives 150, so 3 issued cost 450.
    if (movements.LatestReceipt(itemId, key, value, received) && !received.isZero())
        unitValue = value / received;
    Currency cost = quantity * unitValue;
    // A zero cost, from no receipt, a zero unit value or a zero quantity, falls back to the item's
    // purchase price times the quantity.
    if (cost.isZero()) {
        const Currency price =
            dal.ReadCurrency(QStringLiteral("select purchaseprice from item\rwhere pkid=%1").arg(itemId));
        cost = quantity * price;
    }
    return cost;
}

// The first date whose receipts are still needed after the quantity issued before (the oldest layer
// not yet used up), and the receipts before that date. One pass over the item's receipt dates.
QPair<QString, Currency> FirstLayerDate(const TdmDAL &dal, int itemId, Currency issuedBefore)
{
    const auto q =
        dal.OpenQuery(QStringLiteral("select transactdate, sum(quantityin-quantityout) from inventorytrack\r"
                                     "where itemid=%1 and inouttype in (1,4)\r"
                                     "group by transactdate order by transactdate")
                          .arg(itemId));
    Currency base;
    while (NextRow(*q)) {
        const Currency received = Currency::fromVariant(q->value(1));
        // Example: receipts of 5 on each of two dates with 7 issued before: the first date reaches
        // only 5, so base becomes 5; the second reaches 10, more than 7, so it is returned with
        // base 5.
        if (base + received > issuedBefore)
            return {q->value(0).toString(), base};
        base += received;
    }
    // Every receipt used up: an empty date, and the caller costs nothing.
    return {QString(), base};
}

// Layers in key order from the oldest one not used up, found by date: the way that still holds when a
// receipt below zero lowers the received total on the way.
Currency DatedLayerCost(const TdmDAL &dal, int itemId, Currency issuedBefore, Currency quantity)
{
    const auto [start, base] = FirstLayerDate(dal, itemId, issuedBefore);
    // No layer left gives 0.
    if (start.isEmpty())
        return {};
    const auto layers = dal.OpenQuery(
        QStringLiteral("select quantityin-quantityout as qty, unitprice, stockvalue from inventorytrack\r"
                       "where itemid=%1 and inouttype in (1,4)\r  and transactdate>=%2\r"
                       "order by skey")
            .arg(itemId)
            .arg(TSQLStatement::QuotedString(start)));
    Currency m = base;
    Currency taken;
    Currency cost;
    while (taken < quantity && NextRow(*layers)) {
        const Currency qty = Currency::fromVariant(layers->value(0));
        m += qty;
        // A row whose running total has not passed the quantity issued before is already used up.
        if (qty.isZero() || m - issuedBefore <= Currency())
            continue;
        // Takes the least of the row, what remains of it beyond earlier issues, and what is still
        // needed. Continuing the example with 4 to issue: a row of 5 valued 500 brings the total
        // to 10 and gives 3 at 100; a row of 2 valued 240 gives 1 at 120, 420 in all.
        const Currency part = std::min({qty, m - issuedBefore, quantity - taken});
        cost += part * (Currency::fromVariant(layers->value(2)) / qty);
        taken += part;
    }
    return cost;
}

} // namespace

TdmBLL::TdmBLL(QObject *parent)
    : QObject(parent)
{}

TdmBLL::~TdmBLL() = default;

TStockRun &TdmBLL::StockRun() const
{
    // Created on first use; mutable so const methods can create it, and owned for the lifetime of
    // this object.
    if (!m_run)
        m_run = std::make_unique<TStockRun>();
    return *m_run;
}

Currency TdmBLL::FifoIssueCost(int itemId, int transactId, const QDate &date, int itemNo, Currency quantity,
                               const QString &) const
{
    TStockRun &run = StockRun();
    const QString key = MakeSKey(transactId, itemNo, date);
    // Totals of the item's movements strictly before this line's key.
    const TStockRunTotals before = run.Before(itemId, key);
    // More issued by now than received before: the whole issue at the latest receipt's unit value.
    if (before.Issued + quantity > before.Received)
        return LatestReceiptCost(run.Movements(), m_dal, itemId, key, quantity);
    // The receipts before cover the issue, so the walk ends before it.
    if (before.NegativeReceipts == 0)
        return run.LayerCost(itemId, key, before.Issued, quantity);
    return DatedLayerCost(m_dal, itemId, before.Issued, quantity);
}

Currency TdmBLL::MovingAverageIssueCost(int itemId, int transactId, const QDate &date, int itemNo,
                                        Currency quantity, const QString &) const
{
    TStockRun &run = StockRun();
    const QString key = MakeSKey(transactId, itemNo, date);
    // Example: before this line the item holds 8 valued 1000, so an issue of 2 costs 2 × 125 =
    // 250.
    const TStockRunTotals before = run.Before(itemId, key);
    if (before.Issued + quantity > before.Received)
        return LatestReceiptCost(run.Movements(), m_dal, itemId, key, quantity);
    // Divided as money, like the average cost of the item.
    return quantity * (before.Quantity.isZero() ? Currency() : before.Value / before.Quantity);
}

// The condition is appended verbatim: empty for all movements, or a fragment such as Earlier's
// that begins with and. No row gives 0.
Currency TdmBLL::AverageUnitValue(int itemId, const QString &condition) const
{
    // Summed as whole ten-thousandths: SQLite adds integers exactly, while a sum of REALs drifts over
    // many large values and can tip the rounding of the quotient. Still read from the covering index.
    const auto q =
        m_dal.OpenQuery(QStringLiteral("select %1,\r  %2\rfrom inventorytrack\rwhere itemid=%3\r%4")
                            .arg(FigureSumSql(QStringLiteral("stockvalue")),
                                 FigureSumSql(QStringLiteral("quantityin-quantityout")))
                            .arg(itemId)
                            .arg(condition));
    if (!NextRow(*q))
        return {};
    const Currency quantity = RawSum(*q, 1);
    // A zero quantity sum gives 0 instead of a division.
    return quantity.isZero() ? Currency() : RawSum(*q, 0) / quantity;
}

Currency TdmBLL::ReturnCost(int itemId, int transactId, const QDate &date, int itemNo, Currency quantity,
                            const QString &) const
{
    // A return is valued at the latest receipt before its line, with the same purchase-price
    // fallback.
    return LatestReceiptCost(StockRun().Movements(), m_dal, itemId, MakeSKey(transactId, itemNo, date),
                             quantity);
}

Currency TdmBLL::ApplyAssembly(int transactId, int itemId, const QDate &date, Currency quantity) const
{
    struct Component
    {
        int line;
        int itemId;
        Currency quantity;
    };
    // The component quantities and the unit prices are rounded once by the amounts' rounding.
    const TFigureRounding rounding = TFigureRounding::Amount();
    // Read errors throw: line numbers taken from a failed read would collide with the voucher's own.
    const int base = std::max(
        0, QueryInteger(
               QStringLiteral("select max(itemno) from inventorytrack where transactid=%1").arg(transactId)));
    QList<Component> components;
    {
        const auto q = m_dal.OpenQuery(
            QStringLiteral("select asmitemno, asmitemid, asmqty from itemasm where itemid=%1").arg(itemId));
        while (NextRow(*q)) {
            // The per-unit component quantity times the assembled quantity, rounded once.
            const Currency qty = RoundedProduct(Currency::fromVariant(q->value(2)), quantity, rounding);
            components.append({base + q->value(0).toInt(), q->value(1).toInt(), qty});
        }
    }
    // Without a bill of materials the user is warned, nothing is written and 0 is returned.
    if (components.isEmpty()) {
        TDialogs::MessageBox(
            QStringLiteral("조립할 상품에 구성품이 등록되어 있지 않아 조립 내역을 기록하지 않았습니다."),
            QStringLiteral("Quillbrook"), TDialogs::Warning);
        return {};
    }

    const QString ymd = DateToYmd(date);
    const auto unitPrice = [&rounding](Currency value, Currency qty) {
        // Issue values are negative, so the quotient is negated to give a positive unit price; a
        // zero quantity gives 0.
        return qty.isZero() ? Currency() : -RoundedQuotient(value, qty, rounding);
    };
    Currency total;
    for (const Component &component : std::as_const(components)) {
        TInventoryLine line;
        line.TransactDate = ymd;
        line.TransactId = transactId;
        line.ItemNo = component.line;
        line.ItemId = component.itemId;
        line.InvType = QStringLiteral("조립");
        line.InvType2 = QStringLiteral("조립출고");
        line.QuantityOut = component.quantity;
        line.SKey = MakeSKey(transactId, component.line, date);
        // Issued as a positive quantity out, so the stock value is the negative issue cost.
        line.StockValue = CalcLineStockValue(component.itemId, transactId, date, component.line, Currency(),
                                             component.quantity, line.SKey);
        line.UnitPrice = unitPrice(line.StockValue, component.quantity);
        TInventoryController::Insert(line);
        total += line.StockValue;
    }

    TInventoryLine product;
    product.TransactDate = ymd;
    product.TransactId = transactId;
    // The product line follows the last component line read.
    product.ItemNo = components.last().line + 1;
    product.ItemId = itemId;
    product.InvType = QStringLiteral("조립");
    product.InvType2 = QStringLiteral("조립입고");
    product.QuantityIn = quantity;
    product.SKey = MakeSKey(transactId, product.ItemNo, date);
    product.UnitPrice = unitPrice(total, quantity);
    // The product is received at the components' total cost: issues of -300 and -200 make a total
    // of -500, so the product's value is 500 and, for a quantity of 2, its unit price 250.
    product.StockValue = -total;
    TInventoryController::Insert(product);
    return -total;
}
