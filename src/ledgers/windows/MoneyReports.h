#pragma once

#include "ledgers/services/MoneyReports.h"
#include "windows/ReportWindow.h"

#include <QDate>

#include <functional>
#include <memory>

class QLabel;

// The cash book "현금출납장".
class TfrmCashTrack : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmCashTrack(QWidget *parent = nullptr);
};

// The bank account statement "계좌입출금명세서"; without an account it shows only its message.
class TfrmBankbookTrack : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmBankbookTrack(QWidget *parent = nullptr);

    TBankbookRecord &Bankbook() { return *m_bankbook; }
    QLabel *OnViewMsg = nullptr;

protected:
    // The message keeps to the middle of the grid as the window is sized.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfrmBankbookTrack(std::shared_ptr<TBankbookRecord> bankbook,
                      std::shared_ptr<std::function<void()>> building, QWidget *parent);
    void PlaceMessage();

    std::shared_ptr<TBankbookRecord> m_bankbook;
};

// The bank account balances "계좌별잔고현황".
class TfrmBankbookSummary : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmBankbookSummary(QWidget *parent = nullptr);

    TBankbookRange &Range() { return *m_range; }

private:
    TfrmBankbookSummary(std::shared_ptr<TBankbookRange> range, QWidget *parent);

    std::shared_ptr<TBankbookRange> m_range;
};

// Each opener checks its right (the refusal shown) and returns the window it opened, or nullptr when the
// right was refused or the first build failed.
TfrmCashTrack *ShowCashTrack();
TfrmCashTrack *ShowCashTrackForPeriod(const QDate &from, const QDate &to);
TfrmBankbookTrack *ShowBankbookTrack();
// From one month before today to today.
TfrmBankbookTrack *ShowBankbookTrackForBankbook(int bankbookId);
TfrmBankbookSummary *ShowBankbookSummary();
TfrmBankbookSummary *ShowBankbookSummaryForBankbook(int bankbookId);
