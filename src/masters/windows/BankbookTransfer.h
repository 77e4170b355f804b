#pragma once

#include "masters/windows/OpeningGrid.h"

// "은행계좌이월처리": each bank account's opening balance, one payment row of transaction -1 and type 211
// per account.
class TfrmBankbookTransfer : public TfrmOpeningGrid
{
    Q_OBJECT
public:
    explicit TfrmBankbookTransfer(QWidget *parent = nullptr);

protected:
    void CreateMissingRows(const QDate &today) override;
    QList<TOpeningGridRow> ReadRows() override;
    QVariantList PostRow(qint64 key, const QVariantList &values) override;
};

// Checks the right 4103, gives every account without one its opening row and shows the window modally.
void ShowBankbookTransfer();
