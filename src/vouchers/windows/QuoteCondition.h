#pragma once

#include "services/ReportConditions.h"

#include <QDialog>

class QLineEdit;
class QToolButton;
class TDatePicker;

// The filter dialog of the quote list: the period and the first and last customer. A customer end is
// set only by picking (F12 or its button); typing over it leaves that end open.
class TfrmQuoteCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmQuoteCondition(const QString &caption, QWidget *parent = nullptr);

    void SetConditions(const TReportConditions &conditions);
    TReportConditions Conditions() const;

    void btnFindBpFromClick();
    void btnFindBpToClick();

    TDatePicker *eDateFrom = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLineEdit *eBpFrom = nullptr;
    QToolButton *btnFindBpFrom = nullptr;
    QLineEdit *eBpTo = nullptr;
    QToolButton *btnFindBpTo = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Pick(QLineEdit *edit, TBusiPartRecord &record);

    TReportConditions m_conditions;
};

// Runs the dialog: the conditions in, and on OK the period and the customers back.
bool EditQuoteConditions(const QString &caption, TReportConditions &conditions);
