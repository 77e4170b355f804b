#pragma once

#include "base/IniFile.h"
#include "services/Common.h"
#include "vouchers/services/SaleVoucher.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QList>
#include <QStyle>

// What the voucher windows need of their line grid whatever its line type.
class TLineGridModel : public QAbstractTableModel
{
public:
    enum TColumn {
        ColSeqNo,
        ColType,
        ColItemName,
        ColSubItemName,
        ColShortName,
        ColStockUnit,
        ColQuantity,
        ColUnitPrice,
        ColSupplyPrice,
        ColTax,
        ColumnCount
    };

    explicit TLineGridModel(QObject *parent)
        : QAbstractTableModel(parent)
    {}

    // The lines changed: the grid reads them again.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
};

// The grid of a sales or purchase voucher over its visible lines (deleted lines are not shown); the
// second column shows the line's type, read through typeField.
template<class TLine> class TVoucherLineModel : public TLineGridModel
{
public:
    TVoucherLineModel(TVoucherLineSet<TLine> &lines, QString TLine::*typeField, QObject *parent)
        : TLineGridModel(parent)
        , m_lines(lines)
        , m_typeField(typeField)
    {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_lines.VisibleCount();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || index.row() >= m_lines.VisibleCount())
            return {};
        const TLine &line = m_lines.Visible(index.row());
        if (role == Qt::TextAlignmentRole) {
            if (index.column() == ColSeqNo || index.column() >= ColQuantity)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case ColSeqNo:
            return line.SeqNo;
        case ColType:
            return line.*m_typeField;
        case ColItemName:
            return line.ItemName;
        case ColSubItemName:
            return line.SubItemName;
        case ColShortName:
            return line.ShortName;
        case ColStockUnit:
            return line.StockUnit;
        case ColQuantity:
            return FormatAmount(line.Quantity);
        case ColUnitPrice:
            return FormatAmount(line.UnitPrice);
        case ColSupplyPrice:
            return FormatFigure(QStringLiteral(",0."), line.SupplyPrice);
        case ColTax:
            return FormatFigure(QStringLiteral(",0."), line.Tax);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        static const char *const captions[ColumnCount] = {"No.",  "구분", "품목명", "규격", "상세규격",
                                                          "단위", "수량", "단가",   "금액", "부가세"};
        return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section]) : QString();
    }

private:
    TVoucherLineSet<TLine> &m_lines;
    QString TLine::*m_typeField;
};

// The grid's column widths, kept as Item<n>Width in the window's section of the layout file. A figure
// column not kept there is wide enough for a figure of eleven digits in the grid's font, as the column
// shows it, so that no amount a voucher takes is cut to "1,…".
inline void ReadLineColumnWidths(QHeaderView *header, const TIniFile &ini, const QString &section)
{
    QList<int> defaultWidths = {24, 36, 100, 100, 100, 39, 52, 63, 64, 64};
    const QWidget *grid = header->parentWidget() ? header->parentWidget() : header;
    for (int column = TLineGridModel::ColQuantity; column <= TLineGridModel::ColTax; ++column) {
        const QString figure = column <= TLineGridModel::ColUnitPrice
                                   ? FormatAmount(-Currency(99'999'999'999))
                                   : FormatFigure(QStringLiteral(",0."), -Currency(99'999'999'999));
        const int padding = 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 8;
        defaultWidths[column] =
            qMax(defaultWidths[column], grid->fontMetrics().horizontalAdvance(figure) + padding);
    }
    for (int i = 0; i < defaultWidths.size(); ++i)
        header->resizeSection(
            i, ini.ReadInteger(section, QStringLiteral("Item%1Width").arg(i), defaultWidths[i]));
}

inline void WriteLineColumnWidths(const QHeaderView *header, TIniFile &ini, const QString &section)
{
    for (int i = 0; i < TLineGridModel::ColumnCount; ++i)
        ini.WriteInteger(section, QStringLiteral("Item%1Width").arg(i), header->sectionSize(i));
}
