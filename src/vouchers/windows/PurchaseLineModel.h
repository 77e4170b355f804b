#pragma once

#include "vouchers/services/PurchaseVoucher.h"

#include <QAbstractTableModel>

// The purchase voucher's grid over its visible lines (deleted lines are not shown).
class TPurchaseLineModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum TColumn {
        ColSeqNo,
        ColPurchaseType,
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

    explicit TPurchaseLineModel(TPurchaseLineSet &lines, QObject *parent = nullptr);

    // The lines changed: the grid reads them again.
    void Reset();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TPurchaseLineSet &m_lines;
};
