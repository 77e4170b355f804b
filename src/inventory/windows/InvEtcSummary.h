#pragma once

#include "inventory/services/InvEtcSummary.h"
#include "windows/ReportWindow.h"

#include <memory>

// The other stock receipts summary "기타입고집계표" and the other stock issues summary "기타출고집계표" on
// the report frame, each with its own filter dialog.
class TfrmInvEtcInSummary : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmInvEtcInSummary(QWidget *parent = nullptr);
    // The kind totalled.
    QString &InoutType() { return m_state->InoutType; }

protected:
    TfrmInvEtcInSummary(bool issues, std::shared_ptr<TInvEtcSummaryState> state, QWidget *parent);

private:
    std::shared_ptr<TInvEtcSummaryState> m_state;
};

class TfrmInvEtcOutSummary : public TfrmInvEtcInSummary
{
    Q_OBJECT
public:
    explicit TfrmInvEtcOutSummary(QWidget *parent = nullptr);
};

// Rights 140101 and 160101; today to today, the return kind, every item. Each returns the window it
// opened, or nullptr when the right was refused or the first build failed.
TfrmInvEtcInSummary *ShowInvEtcInSummary();
TfrmInvEtcOutSummary *ShowInvEtcOutSummary();
