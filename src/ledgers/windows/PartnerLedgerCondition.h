#pragma once

#include "services/ReportConditions.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDatePicker;

// The filter dialog of a one-partner ledger: the period and one partner, which comes only from the pick
// dialog. "확인" stays disabled while no partner is chosen.
class TfrmPartnerLedgerCondition : public QDialog
{
    Q_OBJECT
public:
    // The names of the partner controls and the pick filter differ per ledger.
    struct TNames
    {
        QString Form;   // "TfrmCustomerLedgerCondition"
        QString Label;  // "lblCustomer"
        QString Edit;   // "eCustomer"
        QString Button; // "btnFindCustomer"
        QString Filter; // "PartnerRoll <> '매입처'"
    };

    explicit TfrmPartnerLedgerCondition(const TNames &names, QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;
    TBusiPartRecord Bp;

    void SetConditions(const TReportConditions &conditions);
    TReportConditions Conditions() const;
    void btnFindPartnerClick();

    QLabel *lblDateFrom = nullptr;
    TDatePicker *eDateFrom = nullptr;
    QLabel *lblDateTo = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLabel *lblPartner = nullptr;
    QLineEdit *ePartner = nullptr;
    QToolButton *btnFindPartner = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateOk();

    QString m_filter;
};

TfrmPartnerLedgerCondition::TNames CustomerLedgerConditionNames();
TfrmPartnerLedgerCondition::TNames SupplierLedgerConditionNames();

// Runs the dialog over the conditions; true when the user confirmed them with a partner.
bool EditPartnerLedgerConditions(const QString &caption, const TfrmPartnerLedgerCondition::TNames &names,
                                 TReportConditions &conditions);
