#include "inventory/services/StockReports.h"

#include <cmath>

namespace {

const QString PendingCostText = QStringLiteral("(계산중)");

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

std::function<std::optional<QVariant>(const TReportTable &, int, int)> StockCellValue(bool hideBelowOne)
{
    const TFieldRef transactId(QStringLiteral("transactid"));
    const TFieldRef unitPrice(QStringLiteral("unitprice"));
    const TFieldRef state(QStringLiteral("stockvaluestate"));
    return [=](const TReportTable &table, int row, int field) -> std::optional<QVariant> {
        if (field == transactId.Index(table)) {
            if (table.IsNull(row, field))
                return QVariant();
            const qint64 id = table.Integer(row, field);
            const bool hidden =
                hideBelowOne ? (id < 1 || id == AdjustmentTransactId) : id == OpeningTransactId;
            return hidden ? QVariant() : QVariant(QString::number(id));
        }
        if (field == unitPrice.Index(table)) {
            if (CostPending(table, row, state))
                return QVariant(PendingCostText);
            if (table.IsNull(row, field))
                return QVariant();
            return QVariant(std::round(table.Number(row, field) * 10000.0) / 10000.0);
        }
        return std::nullopt;
    };
}

QColor StockCellColor(const TReportTable &table, int row, int field)
{
    const QString name = table.FieldName(field);
    if (name.compare(QLatin1String("quantityin"), Qt::CaseInsensitive) == 0)
        return table.Number(row, field) != 0.0 ? QColor(Qt::blue) : QColor();
    if (name.compare(QLatin1String("quantityout"), Qt::CaseInsensitive) == 0)
        return table.Number(row, field) != 0.0 ? QColor(Qt::red) : QColor();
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
