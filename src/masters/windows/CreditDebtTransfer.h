#pragma once

#include "masters/windows/OpeningGrid.h"

// "미수미지급이월처리": each partner's opening receivable and payable, one receivepay row of transaction
// -1 per partner; the partner's totals follow every post.
class TfrmCreditDebtTransfer : public TfrmOpeningGrid
{
    Q_OBJECT
public:
    explicit TfrmCreditDebtTransfer(QWidget *parent = nullptr);

protected:
    void CreateMissingRows(const QDate &today) override;
    QList<TOpeningGridRow> ReadRows() override;
    QVariantList PostRow(qint64 key, const QVariantList &values) override;
};

// Checks the right 4102, gives every partner without one its opening row and shows the window modally.
void ShowCreditDebtTransfer();
