#pragma once

#include "base/Currency.h"
#include "masters/services/UnitPrices.h"
#include "masters/windows/LastSaleOfItems.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The unit-price picker of the sale, purchase and quote lines: the item's list prices, the partner's
// newest price of every other price type, "최종단가" and "(사용자정의)" for a new price type.
//
// True when the user picked a price: priceType is the picked type's name (or the new name typed, at most
// PriceTypeLength characters, as typed) and price its price (0 for a new type), to be kept with the line
// and saved as the line's price type. False on cancel (also when the new name was cancelled or left
// empty); both outputs are then left as they were. A read error is shown and gives false. Checks no
// right and writes nothing.
bool SelectUnitPrice(int busiPartId, int itemId, QString &priceType, Currency &price);

// The name of a new price type ("사용자정의 단가"), or an empty text when cancelled.
void AskNewPriceType(QString &name);

class TfrmSelectUnitPrice : public QDialog
{
    Q_OBJECT
public:
    TfrmSelectUnitPrice(const QList<TUnitPriceEntry> &entries, QWidget *parent = nullptr);

    // The entry on which the user stands, -1 for none.
    int CurrentEntry() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *lblPrompt = nullptr;
    QTableWidget *DataView = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnCancel = nullptr;
};

class TfrmNewPriceType : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNewPriceType(QWidget *parent = nullptr);
    QString Name() const;

private:
    QLineEdit *eName = nullptr;
};
