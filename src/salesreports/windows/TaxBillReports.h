#pragma once

#include "salesreports/services/TaxBillReports.h"
#include "windows/ReportWindow.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QPushButton;
class TDatePicker;

// The tax invoice summary "세금계산서 합계표" and the tax invoice register "세금계산서발행대장".
class TfrmTaxBillSummary : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmTaxBillSummary(QWidget *parent = nullptr);
    TfrmTaxBillSummary(std::shared_ptr<TTaxBillChoice> choice, QWidget *parent);

    TTaxBillChoice &Choice() { return *m_choice; }

private:
    std::shared_ptr<TTaxBillChoice> m_choice;
};

class TfrmTaxBillDetail : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmTaxBillDetail(QWidget *parent = nullptr);
};

// The summary's filter dialog: the period, the kind of documents and the VAT class. Nothing is checked.
class TfrmTaxBillSummaryCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTaxBillSummaryCondition(QWidget *parent = nullptr);

    void SetValues(const QDate &from, const QDate &to, const TTaxBillChoice &choice);
    QDate DateFrom() const;
    QDate DateTo() const;
    TTaxBillChoice Choice() const;

    TDatePicker *eDateFrom = nullptr;
    TDatePicker *eDateTo = nullptr;
    QComboBox *eTaxBillType = nullptr;
    QComboBox *eTaxTypeGroup = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Right 100101; today to today, sales by voucher, taxable.
TfrmTaxBillSummary *ShowTaxBillSummary();
// Right 100102; today to today, every customer.
TfrmTaxBillDetail *ShowTaxBillDetail();
