#pragma once

#include "windows/ReportWindow.h"

#include <memory>

// The receivable summary "수금집계표" and the payable summary "지급집계표" on the report frame.
class TfrmReceivableSummary : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmReceivableSummary(QWidget *parent = nullptr);
    TfrmReceivableSummary(std::shared_ptr<TfrmReport *> self, QWidget *parent);
};

class TfrmDebtSummary : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmDebtSummary(QWidget *parent = nullptr);
    TfrmDebtSummary(std::shared_ptr<TfrmReport *> self, QWidget *parent);
};

// Right 40201, today to today, every partner.
TfrmReceivableSummary *ShowReceivableSummary();
// The partner as both ends, from the same day a month ago to today.
TfrmReceivableSummary *ShowReceivableSummaryForPartner(int partnerId);

// The same with right 50201.
TfrmDebtSummary *ShowDebtSummary();
TfrmDebtSummary *ShowDebtSummaryForPartner(int partnerId);
