/*
 * Collects the parts the stock movement reports share: the four condition labels, cell text and
 * colour callbacks for voucher ids, unit prices and pending costs, and the marking of opening and
 * adjustment rows. It also builds the conditions for a single item and reads the stock of every
 * item at a date. The pending-cost callbacks wrap another callback and answer first for their own
 * cost fields, so several can be chained in front of the stock callbacks. StockAt combines the
 * kept totals from TStockRun with a per-item sum of pending cost states, read under one read
 * transaction.
 */
#include "inventory/services/StockReports.h"

#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/StockRun.h"

#include <vector>

namespace {

TReportLabel Label(const QString &caption, const QString &objectName, const QString &initialText,
                   std::function<QString(const TReportConditions &)> text)
{
    TReportLabel label;
    label.Caption = caption;
    label.ObjectName = objectName;
    label.InitialText = initialText;
    label.Text = std::move(text);
    return label;
}

// A state above zero means the movement's cost is not yet computed.
bool CostPending(const TReportTable &table, int row, const TFieldRef &state)
{
    return table.Integer(row, state.Index(table)) > 0;
}

} // namespace

QList<TReportLabel> StockReportLabels(const QString &period, const QString &items, const QString &inCharge,
                                      const QString &partners)
{
    const QString allItems = QStringLiteral("(전체상품)");
    const QString allEmployees = QStringLiteral("(전체사원)");
    const QString allPartners = QStringLiteral("(전체거래처)");
    // The same all-text serves as each label's initial text and is passed to its text function.
    return {
        Label(period, QStringLiteral("lblDate"), QStringLiteral("(전체기간)"), &PeriodLabel),
        Label(items, QStringLiteral("lblItem"), allItems,
              [allItems](const TReportConditions &c) { return ItemLabel(c, allItems); }),
        Label(inCharge, QStringLiteral("lblInCharge"), allEmployees,
              [allEmployees](const TReportConditions &c) { return InChargeLabel(c, allEmployees); }),
        Label(partners, QStringLiteral("lblBp"), allPartners,
              [allPartners](const TReportConditions &c) { return PartnerLabel(c, allPartners); }),
    };
}

// Returns std::nullopt for any field other than the voucher id and unit price, leaving those cells
// to whatever calls it.
std::function<std::optional<QVariant>(const TReportTable &, int, int)> StockCellValue(bool hideBelowOne)
{
    // TFieldRef resolves each name against the table passed on each call, so one callback serves
    // any table that has these fields.
    const TFieldRef transactId(QStringLiteral("transactid"));
    const TFieldRef unitPrice(QStringLiteral("unitprice"));
    const TFieldRef state(QStringLiteral("stockvaluestate"));
    return [=](const TReportTable &table, int row, int field) -> std::optional<QVariant> {
        if (field == transactId.Index(table)) {
            if (table.IsNull(row, field))
                return QVariant();
            const qint64 id = table.Integer(row, field);
            // With hideBelowOne, ids of 0 and below and the adjustment id show blank. Without it
            // only the opening id is blank, and other ids below 1 show as numbers.
            const bool hidden =
                hideBelowOne ? (id < 1 || id == AdjustmentTransactId) : id == OpeningTransactId;
            return hidden ? QVariant() : QVariant(QString::number(id));
        }
        if (field == unitPrice.Index(table)) {
            // The pending state is tested before the null check, so a pending row shows the
            // pending text whether or not a unit price is present.
            if (CostPending(table, row, state))
                return QVariant(PendingCostText());
            if (table.IsNull(row, field))
                return QVariant();
            return QVariant::fromValue(table.Figure(row, field));
        }
        return std::nullopt;
    };
}

// Field names are compared without regard to case, so the callback matches however the table
// spells them. Quantities are blue when in and red when out, but only when nonzero; the unit price
// is red while the cost is pending; every other cell gets an invalid QColor.
QColor StockCellColor(const TReportTable &table, int row, int field)
{
    const QString name = table.FieldName(field);
    if (name.compare(QLatin1String("quantityin"), Qt::CaseInsensitive) == 0)
        return !table.Figure(row, field).isZero() ? QColor(Qt::blue) : QColor();
    if (name.compare(QLatin1String("quantityout"), Qt::CaseInsensitive) == 0)
        return !table.Figure(row, field).isZero() ? QColor(Qt::red) : QColor();
    if (name.compare(QLatin1String("unitprice"), Qt::CaseInsensitive) == 0) {
        const int state = table.FieldIndex(QStringLiteral("stockvaluestate"));
        return table.Integer(row, state) > 0 ? QColor(Qt::red) : QColor();
    }
    return QColor();
}

void MarkStockRows(TReportTable &table, const QString &openingText, const QString &adjustmentText)
{
    MarkRows(table, QStringLiteral("TransactId"), OpeningTransactId, QStringLiteral("BusiPartName"),
             openingText);
    MarkRows(table, QStringLiteral("TransactId"), AdjustmentTransactId, QStringLiteral("BusiPartName"),
             adjustmentText);
}

QString PendingCostText()
{
    return QStringLiteral("(계산중)");
}

namespace {

// Whether the field is one of the cost fields and the row's cost is pending.
struct TPendingCost
{
    std::vector<TFieldRef> Costs;
    TFieldRef State;

    // Each cost field and the state field are kept as TFieldRef, resolved against the table at
    // each call.
    TPendingCost(const QStringList &costFields, const QString &stateField)
        : State(stateField)
    {
        for (const QString &name : costFields)
            Costs.emplace_back(name);
    }

    bool Applies(const TReportTable &table, int row, int field) const
    {
        // The first cost field whose index equals the field decides; a field that is not a cost
        // field is never pending.
        for (const TFieldRef &cost : Costs) {
            if (cost.Index(table) == field)
                return table.Integer(row, State.Index(table)) > 0;
        }
        return false;
    }
};

} // namespace

TCellValue PendingCostCells(const QStringList &costFields, const QString &stateField, TCellValue next)
{
    const TPendingCost pending(costFields, stateField);
    return [pending, next](const TReportTable &table, int row, int field) -> std::optional<QVariant> {
        if (pending.Applies(table, row, field))
            return QVariant(PendingCostText());
        // next may be empty; a cell outside the pending case then has no value from this callback.
        return next ? next(table, row, field) : std::nullopt;
    };
}

TCellColor PendingCostColors(const QStringList &costFields, const QString &stateField, TCellColor next)
{
    const TPendingCost pending(costFields, stateField);
    return [pending, next](const TReportTable &table, int row, int field) {
        if (pending.Applies(table, row, field))
            return QColor(Qt::red);
        // With no next callback, a cell outside the pending case gets an invalid QColor.
        return next ? next(table, row, field) : QColor();
    };
}

// Starts from today's conditions and replaces the period only when both dates are valid, so a
// single invalid date keeps today's period. An id of 0 or below is stored without a load.
// Otherwise dmBLL loads the item when it exists, and a temporary TdmBLL loads it when it does not.
TReportConditions ItemConditions(int itemId, const QDate &from, const QDate &to)
{
    TReportConditions conditions = TodayConditions();
    if (from.isValid() && to.isValid()) {
        conditions.DateFrom = from;
        conditions.DateTo = to;
    }
    conditions.ItemFrom.PKId = itemId;
    if (itemId > 0) {
        if (dmBLL)
            dmBLL->LoadItem(conditions.ItemFrom);
        else
            TdmBLL().LoadItem(conditions.ItemFrom);
    }
    // ItemTo is copied after the load, so both ends of the one-item range carry the loaded names.
    conditions.ItemTo = conditions.ItemFrom;
    return conditions;
}

QString ItemDetailLabel(const TReportConditions &conditions, const QString &allText)
{
    if (conditions.ItemFrom.PKId <= 0 && conditions.ItemTo.PKId <= 0)
        return allText;
    const auto end = [](const TItemRecord &item) {
        // An unset end keeps the three-part shape with empty parts, so a range from a set item to
        // an unset one reads as 'name, sub, short' to ', , '.
        if (item.PKId <= 0)
            return QStringLiteral(", , ");
        return QStringList{item.ItemName, item.SubItemName, item.ShortName}.join(QStringLiteral(", "));
    };
    return RangeText(end(conditions.ItemFrom), end(conditions.ItemTo));
}

QHash<int, TStockAt> StockAt(const QDate &date, bool through)
{
    // An empty date stands for today, as in the reports' statements.
    const QString ymd = DateToYmd(date);
    // The ymd text is parsed back as an ISO date, so TStockRun gets the same day that the SQL
    // below compares against.
    const QDate day = QDate::fromString(ymd, Qt::ISODate);
    // The kept stock and the movements waiting for their cost from one state of the books.
    const TReadTransaction snapshot;
    TStockRun run;
    // through selects stock including the day; otherwise only the stock before it.
    const QHash<int, TStockAtDate> kept = through ? run.StockThrough(day) : run.StockBefore(day);
    QHash<int, TStockAt> stock;
    stock.reserve(kept.size());
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        stock.insert(it.key(), {it->Quantity, it->Value, 0});
    // Movements waiting for their cost are few and indexed by their state; the unary pluses keep the
    // planner off the date and item indexes, which would walk every movement.
    TSQLStatement st;
    st.AddLine(QStringLiteral("select itemid, sum(stockvaluestate) from inventorytrack "
                              "where stockvaluestate > 0 and +transactdate %1 :date: group by +itemid")
                   .arg(through ? QStringLiteral("<=") : QStringLiteral("<")));
    st.SetString(QStringLiteral(":date:"), ymd);
    TReportTable pending;
    pending.Load({st.GetText()});
    for (int row = 0; row < pending.RowCount(); ++row)
        stock[int(pending.Integer(row, 0))].Pending = pending.Integer(row, 1);
    return stock;
}
