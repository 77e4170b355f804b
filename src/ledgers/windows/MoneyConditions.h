#pragma once

#include "ledgers/services/MoneyReports.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDatePicker;

// The filter dialogs of the cash book and the bank account reports. Each holds its conditions in its own
// fields; accounts are set only by picking. Enter moves on, Escape cancels; dates are not checked.

// A period only.
class TfrmCashTrackCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCashTrackCondition(QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;

    QLabel *lblDateFrom = nullptr;
    QLabel *lblDateTo = nullptr;
    TDatePicker *eDateFrom = nullptr;
    TDatePicker *eDateTo = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Rows below the period for the dialogs built on this one.
    int m_top = 68;
    void PlaceButtons();
};

// A period and one account; OK only once an account is chosen.
class TfrmBankbookTrackCondition : public TfrmCashTrackCondition
{
    Q_OBJECT
public:
    explicit TfrmBankbookTrackCondition(QWidget *parent = nullptr);

    TBankbookRecord Bankbook;
    void btnFindBankbookClick();

    QLabel *lblBankbook = nullptr;
    QLineEdit *eBankbook = nullptr;
    QToolButton *btnFindBankbook = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// An as-of date and a range of accounts.
class TfrmBankbookSummaryCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBankbookSummaryCondition(QWidget *parent = nullptr);

    QDate DateTo;
    TBankbookRange Range;
    void btnFindBankbookFromClick();
    void btnFindBankbookToClick();

    QLabel *lblDateTo = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLabel *lblBankbook = nullptr;
    QLineEdit *eBankbookFrom = nullptr;
    QToolButton *btnFindBankbookFrom = nullptr;
    QLineEdit *eBankbookTo = nullptr;
    QToolButton *btnFindBankbookTo = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

bool EditCashTrackConditions(const QString &caption, TReportConditions &conditions);
bool EditBankbookTrackConditions(const QString &caption, TReportConditions &conditions,
                                 TBankbookRecord &bankbook);
bool EditBankbookSummaryConditions(const QString &caption, TReportConditions &conditions,
                                   TBankbookRange &range);
