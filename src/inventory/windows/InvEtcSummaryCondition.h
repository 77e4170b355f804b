#pragma once

#include "data/Records.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDatePicker;

// The filter dialog of the other stock receipts summary: the period, an item range and the one receipt
// kind totalled. Item ends are set only by picking; typing over a picked end opens it.
class TfrmInvEtcInSummaryCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInvEtcInSummaryCondition(QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;
    TItemRecord ItemFrom;
    TItemRecord ItemTo;
    QString InoutType;

    void btnFindItemFromClick();
    void btnFindItemToClick();

    static QString ItemText(const TItemRecord &item);

    QTabWidget *PageControl1 = nullptr;
    QLabel *lblDateFrom = nullptr;
    TDatePicker *eDateFrom = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLabel *lblItem = nullptr;
    QLineEdit *eItemFrom = nullptr;
    QToolButton *btnFindItemFrom = nullptr;
    QLineEdit *eItemTo = nullptr;
    QToolButton *btnFindItemTo = nullptr;
    QLabel *lblInoutType = nullptr;
    QComboBox *eInoutType = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    // The issues twin names its kinds otherwise.
    TfrmInvEtcInSummaryCondition(const QString &kindCaption, const QStringList &kinds, QWidget *parent);
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The filter dialog of the other stock issues summary: "환출" and the sale sub-types.
class TfrmInvEtcOutSummaryCondition : public TfrmInvEtcInSummaryCondition
{
    Q_OBJECT
public:
    explicit TfrmInvEtcOutSummaryCondition(QWidget *parent = nullptr);
};
