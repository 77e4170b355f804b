#pragma once

#include "services/ReportConditions.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDatePicker;

// The filter dialog of the receivables and payables summary and of the period detail: the date (or the
// period), a partner range that comes only from the pick dialog, and the display filter.
class TfrmReceivePaySummaryCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReceivePaySummaryCondition(QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;
    TBusiPartRecord BpFrom;
    TBusiPartRecord BpTo;

    void btnFindBusipartFromClick();
    void btnFindBusipartToClick();

    QLabel *Label1 = nullptr;
    TDatePicker *eDateFrom = nullptr;
    QLabel *lblTilde = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *eBusipartFrom = nullptr;
    QToolButton *btnFindBusipartFrom = nullptr;
    QLineEdit *eBusipartTo = nullptr;
    QToolButton *btnFindBusipartTo = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *eSummaryType = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Pick(QLineEdit *edit, TBusiPartRecord &picked);
};

// Runs the dialog over the conditions and the display filter; true when the user confirmed.
bool EditReceivePayConditions(const QString &caption, bool showDateTo, TReportConditions &conditions,
                              int &displayFilter);
