#pragma once

#include "data/Records.h"

#include <QDate>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDatePicker;

// The filter of "세금계산서 관리": the issue period and one partner. The partner is set only by picking
// (F12 or the find button); typing over its name leaves every partner listed.
class TfrmPublishTaxbillCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPublishTaxbillCondition(QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;
    TBusiPartRecord BusiPart;

    void btnFindBusiPartClick();

    QTabWidget *PageControl1 = nullptr;
    QLabel *lblDate = nullptr;
    TDatePicker *eDateFrom = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLabel *lblBusiPart = nullptr;
    QLineEdit *eBusiPart = nullptr;
    QToolButton *btnFindBusiPart = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
