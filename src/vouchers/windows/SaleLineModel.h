#pragma once

#include "vouchers/services/SaleVoucher.h"

#include <QAbstractTableModel>

// The sales voucher's grid over its visible lines (deleted lines are not shown).
class TSaleLineModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn {
        ColSeqNo,
        ColSaleType,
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

    explicit TSaleLineModel(TSaleLineSet &lines, QObject *parent = nullptr);

    // The lines changed: the grid reads them again.
    void Reset();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TSaleLineSet &m_lines;
};
