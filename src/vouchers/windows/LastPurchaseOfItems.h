#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QStatusBar;
class QTableView;
class TPriceGridModel;

// "상품별 최종매입 내역": per item ever bought from the supplier, the date, unit price and quantity of the
// newest purchase line. Modeless and read-only; checks no right (the purchase voucher and its line dialog
// refuse when no supplier is chosen). Several may be open at once, one per call.
void ShowLastPurchaseOfItems(int supplierId);

class TfrmLastPurchaseOfItems : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmLastPurchaseOfItems(QWidget *parent = nullptr);
    ~TfrmLastPurchaseOfItems() override;

    // Reads the supplier's name and its list; a read error is shown and leaves the list empty.
    void Open(int supplierId);

    QLabel *lblSupplier = nullptr;
    QTableView *DataView = nullptr;
    TPriceGridModel *Data = nullptr;
    QStatusBar *StatusBar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QStringList m_fields; // the columns' default field names
    bool m_layoutRestored = false;
};
