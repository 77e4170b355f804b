/*
 * Presents the purchase voucher's visible lines as a flat table for a grid. Rows come from the
 * line set's visible count and columns from ColumnCount, and each cell reads the line at its
 * visible position when the view asks for it. The model holds only a reference to the set, so
 * after the set changes, Reset must be called before views read the new counts and cells.
 */
#include "vouchers/windows/PurchaseLineModel.h"

#include "services/Common.h"

TPurchaseLineModel::TPurchaseLineModel(TPurchaseLineSet &lines, QObject *parent)
    : QAbstractTableModel(parent)
    , m_lines(lines)
{}

void TPurchaseLineModel::Reset()
{
    // An empty begin/end pair is enough because the model caches nothing. It only tells attached
    // views to drop their rows and ask again.
    beginResetModel();
    endResetModel();
}

int TPurchaseLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_lines.VisibleCount();
}

int TPurchaseLineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TPurchaseLineModel::data(const QModelIndex &index, int role) const
{
    // Covers a view asking for a row past a set that shrank before Reset was called.
    if (!index.isValid() || index.row() >= m_lines.VisibleCount())
        return {};
    const TPurchaseLine &line = m_lines.Visible(index.row());
    if (role == Qt::TextAlignmentRole) {
        // Sequence number and every column from quantity on are right-aligned. The text columns
        // are left-aligned.
        if (index.column() == ColSeqNo || index.column() >= ColQuantity)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case ColSeqNo:
        return line.SeqNo;
    case ColPurchaseType:
        return line.PurchaseType;
    case ColItemName:
        return line.ItemName;
    case ColSubItemName:
        return line.SubItemName;
    case ColShortName:
        return line.ShortName;
    case ColStockUnit:
        return line.StockUnit;
    case ColQuantity:
        return FormatAmount(line.Quantity.toDouble());
    case ColUnitPrice:
        return FormatAmount(line.UnitPrice.toDouble());
    case ColSupplyPrice:
        // Supply price and tax get thousands separators and no decimals. Quantity and unit price
        // go through FormatAmount instead.
        return FormatFloat(QStringLiteral(",0."), line.SupplyPrice.toDouble());
    case ColTax:
        return FormatFloat(QStringLiteral(",0."), line.Tax.toDouble());
    default:
        return {};
    }
}

QVariant TPurchaseLineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // There are ten captions, one per column in the order of the Col constants. A section outside
    // 0 to ColumnCount-1 gets an empty caption.
    static const char *const captions[ColumnCount] = {"No.",  "구분", "품목명", "규격", "상세규격",
                                                      "단위", "수량", "단가",   "금액", "부가세"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section]) : QString();
}
