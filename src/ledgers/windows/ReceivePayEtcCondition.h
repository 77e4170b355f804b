/*
 * Declares the filter dialog whose public DateFrom, DateTo and Etc are set before exec and read
 * back after it by EditReceivePayEtcConditions. On cancel that function returns false and leaves
 * its arguments unchanged.
 */
#pragma once

#include "ledgers/services/ReceivePayEtcReports.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDatePicker;

// The filter dialog of the other receivables and payables reports: period, account range and
// related-party range.
class TfrmReceivePayEtcCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReceivePayEtcCondition(QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;
    // Account and related-party ends; the dialog edits them in place and hands the whole value
    // back on OK.
    TReceivePayEtcConditions Etc;

    void btnFindAccFromClick();
    void btnFindAccToClick();
    void btnFindRefFromClick();
    void btnFindRefToClick();

    QLabel *lblDate = nullptr;
    TDatePicker *eDateFrom = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLabel *lblAcc = nullptr;
    QLineEdit *eAccFrom = nullptr;
    QToolButton *btnFindAccFrom = nullptr;
    QLineEdit *eAccTo = nullptr;
    QToolButton *btnFindAccTo = nullptr;
    QLabel *lblRef = nullptr;
    QLineEdit *eRefFrom = nullptr;
    QToolButton *btnFindRefFrom = nullptr;
    QLineEdit *eRefTo = nullptr;
    QToolButton *btnFindRefTo = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Picks an account for one end; fromEnd decides whether the pick also sets the from end.
    void PickAcc(bool fromEnd);
    void OpenRefEnds();
};

bool EditReceivePayEtcConditions(const QString &caption, TReportConditions &conditions,
                                 TReceivePayEtcConditions &etc);
