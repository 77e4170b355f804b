#pragma once

#include "ledgers/services/TrsDetail.h"
#include "windows/ReportWindow.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDatePicker;

// The voucher list "종합전표현황".
class TfrmTrsDetail : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmTrsDetail(QWidget *parent = nullptr);

    int &TrsType() { return *m_trsType; }

private:
    TfrmTrsDetail(std::shared_ptr<int> trsType, QWidget *parent);

    std::shared_ptr<int> m_trsType;
};

// Its filter dialog: the period, the partner range and the voucher type. Partner ends are set only by
// picking; typing over a picked end opens it.
class TfrmTrsDetailCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTrsDetailCondition(QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;
    TBusiPartRecord BpFrom;
    TBusiPartRecord BpTo;
    // Selects the entry of the type; a type not in the list leaves the selection.
    void SetTrsType(int trsType);
    int TrsType() const;
    void btnFindBpFromClick();
    void btnFindBpToClick();

    QTabWidget *PageControl1 = nullptr;
    QLabel *lblDateFrom = nullptr;
    TDatePicker *eDateFrom = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLabel *lblBp = nullptr;
    QLineEdit *eBpFrom = nullptr;
    QToolButton *btnFindBpFrom = nullptr;
    QLineEdit *eBpTo = nullptr;
    QToolButton *btnFindBpTo = nullptr;
    QLabel *lblTrsType = nullptr;
    QComboBox *eTrsType = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Right 990103, today to today, every partner and type; nullptr when refused or the first build failed.
TfrmTrsDetail *ShowTrsDetail();
