#pragma once

#include "masters/windows/OpeningGrid.h"

// "상품재고이월처리": each item's opening quantity and unit price, one inventorytrack row of transaction -1
// per item.
class TfrmItemTransfer : public TfrmOpeningGrid
{
    Q_OBJECT
public:
    explicit TfrmItemTransfer(QWidget *parent = nullptr);

protected:
    void CreateMissingRows(const QDate &today) override;
    QList<TOpeningGridRow> ReadRows() override;
    QVariantList PostRow(qint64 key, const QVariantList &values) override;
};

// Checks the right 4101, gives every item without one its opening row and shows the window modally.
void ShowItemTransfer();
