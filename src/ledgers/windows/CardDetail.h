#pragma once

#include "ledgers/services/CardDetail.h"
#include "windows/ReportWindow.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDatePicker;

// The card sales report "매출카드현황".
class TfrmCardDetail : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmCardDetail(QWidget *parent = nullptr);

    TCardRange &Range() { return *m_range; }

private:
    TfrmCardDetail(std::shared_ptr<TCardRange> range, QWidget *parent);

    std::shared_ptr<TCardRange> m_range;
};

// Its filter dialog: the period and the card range. Card ends are set only by picking; typing over a
// picked end opens it.
class TfrmCardDetailCondition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCardDetailCondition(QWidget *parent = nullptr);

    QDate DateFrom;
    QDate DateTo;
    TCardRange Range;
    void btnFindCardFromClick();
    void btnFindCardToClick();

    QLabel *lblDateFrom = nullptr;
    TDatePicker *eDateFrom = nullptr;
    TDatePicker *eDateTo = nullptr;
    QLabel *lblCard = nullptr;
    QLineEdit *eCardFrom = nullptr;
    QToolButton *btnFindCardFrom = nullptr;
    QLineEdit *eCardTo = nullptr;
    QToolButton *btnFindCardTo = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    // Enter moves on, Esc cancels, F12 in a card edit picks.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Right 170101, today to today, every card; nullptr when refused or the first build failed.
TfrmCardDetail *ShowCardDetail();
