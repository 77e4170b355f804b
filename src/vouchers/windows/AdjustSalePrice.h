#pragma once

#include "base/Currency.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// "매출단가조정": the percentage by which the chosen lines' unit prices are lowered.
class TfrmAdjustSalePrice : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAdjustSalePrice(QWidget *parent = nullptr);
    // The percentage typed; refuses (telling the user) a text that is no number.
    bool ReadPercentage(Currency &percentage);

    QLineEdit *eRate = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// True on "확인" with a percentage other than 0; mode is then 1 (a percentage).
bool AskSalePriceDiscount(Currency &percentage, int &mode, QWidget *owner = nullptr);
