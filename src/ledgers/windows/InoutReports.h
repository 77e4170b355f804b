#pragma once

#include "ledgers/services/InoutReports.h"
#include "windows/ReportWindow.h"

#include <QDate>

#include <memory>

// The expense and income detail "비용수익명세서".
class TfrmInoutDetail : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmInoutDetail(QWidget *parent = nullptr);
    TInoutConditions &Inout() { return *m_inout; }

private:
    TfrmInoutDetail(std::shared_ptr<TInoutConditions> inout, QWidget *parent);
    std::shared_ptr<TInoutConditions> m_inout;
};

// The expense and income summary "비용수익집계표"; tracking a row opens the detail of its item.
class TfrmInoutSummary : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmInoutSummary(QWidget *parent = nullptr);
    TInoutConditions &Inout() { return *m_inout; }

private:
    TfrmInoutSummary(std::shared_ptr<TInoutConditions> inout, std::shared_ptr<TfrmReport *> owner,
                     QWidget *parent);
    std::shared_ptr<TInoutConditions> m_inout;
};

// Each opener checks its right (the refusal shown) and returns the window it opened, or nullptr when the
// right was refused or the first build failed.
TfrmInoutDetail *ShowInoutDetail();
// One item's lines of its kind for the period; an id not above 0 leaves the range open and the kind 5.
TfrmInoutDetail *ShowInoutDetailForInOutAccountPeriod(int accountId, const QDate &from, const QDate &to);
TfrmInoutSummary *ShowInoutSummary();
TfrmInoutSummary *ShowInoutSummaryForPeriod(const QDate &from, const QDate &to);
