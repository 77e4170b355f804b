#pragma once

#include "services/ReportConditions.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDatePicker;

// The filter dialog of the stock reports (and of the item summaries of the sales and purchase reports):
// the period, the item, employee and partner ranges, and for the stock status a display filter. It holds
// the conditions in its own fields; range ends are set only by picking, and typing over a picked end
// opens it. Nothing is checked on OK.
class TfrmInventoryCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInventoryCondition(QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;
    TItemRecord ItemFrom;
    TItemRecord ItemTo;
    TEmployee InChargeFrom;
    TEmployee InChargeTo;
    TBusiPartRecord BpFrom;
    TBusiPartRecord BpTo;

    void SetConditions(const TReportConditions &conditions);
    TReportConditions Conditions() const;
    // Leaves only the period and the items.
    void HideEmployeeAndPartner();

    // The item text of a range end: item name, 규격 and detailed 규격 joined by ", ".
    static QString ItemText(const TItemRecord &item);

    void btnFindItemFromClick();
    void btnFindItemToClick();
    void btnFindInChargeFromClick();
    void btnFindInchargeToClick();
    void btnFindBpFromClick();
    void btnFindBpToClick();

    QTabWidget *PageControl1 = nullptr;
    QLabel *lblDateFrom = nullptr;
    TDatePicker *eDateFrom = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLabel *lblItem = nullptr;
    QLineEdit *eItemFrom = nullptr;
    QToolButton *btnFindItemFrom = nullptr;
    QLineEdit *eItemTo = nullptr;
    QToolButton *btnFindItemTo = nullptr;
    QLabel *lblInchargeFrom = nullptr;
    QLineEdit *eInChargeFrom = nullptr;
    QToolButton *btnFindInChargeFrom = nullptr;
    QLineEdit *eInChargeTo = nullptr;
    QToolButton *btnFindInchargeTo = nullptr;
    QLabel *lblSummaryType = nullptr;
    QComboBox *eSummaryType = nullptr;
    QLabel *lblBp = nullptr;
    QLineEdit *eBpFrom = nullptr;
    QToolButton *btnFindBpFrom = nullptr;
    QLineEdit *eBpTo = nullptr;
    QToolButton *btnFindBpTo = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
};

// Runs the dialog for a report: its caption, the conditions in, and on OK the conditions back.
bool EditInventoryConditions(const QString &caption, TReportConditions &conditions);
// The same with the report's own adjustments of the dialog before it shows, and what the report reads
// of it besides the conditions on OK.
bool EditInventoryConditions(const QString &caption, TReportConditions &conditions,
                             const std::function<void(TfrmInventoryCondition &dialog)> &adjust,
                             const std::function<void(const TfrmInventoryCondition &dialog)> &accepted);
