#pragma once

#include "services/ReportConditions.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDatePicker;

// What one report's filter dialog holds besides the period.
struct TSalesConditionLayout
{
    QString FormClass;                                 // "TfrmSaleDetailCondition"
    int Height = 360;                                  // 284 wide
    QString PartnerEdits = QStringLiteral("Customer"); // eCustomerFrom, eCustomerTo (or eSupplier...)
    QString PartnerFilter;                             // the pick dialog's extra filter
    bool PartnerChangeRule = true;                     // typing over a picked partner opens that end
    bool Items = false;
    bool Employees = false;
};

inline const QString CustomerFilter = QStringLiteral("PartnerRoll <> '매입처'");
inline const QString SupplierFilter = QStringLiteral("(PartnerRoll <> '매출처') and (PartnerRoll <> '고객')");

// The filter dialog of the sales and purchase reports: the period and the partner, item and employee
// ranges in one column, each label above its edits. Range ends are set only by picking; a from-end pick
// fills the to-end too. Nothing is checked on OK.
class TfrmSalesCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSalesCondition(const TSalesConditionLayout &layout, QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;
    TBusiPartRecord BpFrom;
    TBusiPartRecord BpTo;
    TItemRecord ItemFrom;
    TItemRecord ItemTo;
    TEmployee InChargeFrom;
    TEmployee InChargeTo;

    void SetConditions(const TReportConditions &conditions);
    TReportConditions Conditions() const;

    static QString ItemText(const TItemRecord &item);

    void btnFindPartnerFromClick();
    void btnFindPartnerToClick();
    void btnFindItemFromClick();
    void btnFindItemToClick();
    void btnFindInchargeFromClick();
    void btnFindInchargeToClick();

    QTabWidget *PageControl1 = nullptr;
    TDatePicker *eDateFrom = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLineEdit *ePartnerFrom = nullptr;
    QLineEdit *ePartnerTo = nullptr;
    QLineEdit *eItemFrom = nullptr;
    QLineEdit *eItemTo = nullptr;
    QLineEdit *eInchargeFrom = nullptr;
    QLineEdit *eInchargeTo = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *AddRange(QWidget *page, const QString &caption, const QString &name, int &top, QLineEdit *&to,
                        void (TfrmSalesCondition::*fromPick)(), void (TfrmSalesCondition::*toPick)());

    TSalesConditionLayout m_layout;
    QList<QPair<QLineEdit *, QToolButton *>> m_pickers;
};

// Runs the dialog: the caption, the conditions in, and on OK the conditions back.
bool EditSalesConditions(const TSalesConditionLayout &layout, const QString &caption,
                         TReportConditions &conditions);
