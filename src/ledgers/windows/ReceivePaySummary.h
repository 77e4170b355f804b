#pragma once

#include "ledgers/services/ReceivePaySummary.h"
#include "windows/ReportWindow.h"

#include <memory>

// The receivables and payables summary "미수미지급집계".
class TfrmReceivePaySummary : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmReceivePaySummary(QWidget *parent = nullptr);
    int &DisplayFilter() { return *m_displayFilter; }

private:
    TfrmReceivePaySummary(std::shared_ptr<int> displayFilter, QWidget *parent);
    TfrmReceivePaySummary(std::shared_ptr<int> displayFilter, const std::shared_ptr<TfrmReport *> &self,
                          QWidget *parent);
    std::shared_ptr<int> m_displayFilter;
};

// The period receivables and payables detail "기간내미수미지급현황".
class TfrmReceivePayDetail : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmReceivePayDetail(QWidget *parent = nullptr);
    int &DisplayFilter() { return *m_displayFilter; }

private:
    TfrmReceivePayDetail(std::shared_ptr<int> displayFilter, QWidget *parent);
    std::shared_ptr<int> m_displayFilter;
};

// Today, every partner, every balance; nullptr when the right was refused or the first build failed.
TfrmReceivePaySummary *ShowReceivePaySummary();
TfrmReceivePayDetail *ShowReceivePayDetail();
// One partner (its code as both ends) over the period; no partner or no period: open or today.
TfrmReceivePayDetail *ShowReceivePayDetailForPartnerPeriod(int partnerId, const QDate &from, const QDate &to);
// The quick-search links of code 40501 name no period, so they open nothing.
void ReceivePaySummaryNoOp();
