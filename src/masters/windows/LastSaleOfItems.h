#pragma once

#include <QWidget>

class QLabel;
class QTableView;
class TPriceGridModel;

// "상품별 최종매출 내역": per item ever sold to the customer, the date, unit price and quantity of the newest
// sale line. Modeless and read-only; checks no right (the sale voucher refuses when no customer is
// chosen). Several may be open at once, one per call.
void ShowLastSaleOfItems(int customerId);

class TfrmLastSaleOfItems : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmLastSaleOfItems(QWidget *parent = nullptr);
    ~TfrmLastSaleOfItems() override;

    // Reads the customer's name and its list; a read error is shown and leaves the list empty.
    void Open(int customerId);

    QLabel *lblCustomer = nullptr;
    QTableView *DataView = nullptr;
    TPriceGridModel *Data = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_layoutRestored = false;
};
