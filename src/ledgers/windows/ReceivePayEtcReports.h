#pragma once

#include "ledgers/services/ReceivePayEtcReports.h"
#include "windows/ReportWindow.h"

#include <memory>

// The other receivables and payables detail "기타채권채무명세서".
class TfrmReceivePayEtc : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmReceivePayEtc(QWidget *parent = nullptr);
    TReceivePayEtcConditions &Etc() { return *m_etc; }

private:
    TfrmReceivePayEtc(std::shared_ptr<TReceivePayEtcConditions> etc, QWidget *parent);
    std::shared_ptr<TReceivePayEtcConditions> m_etc;
};

// The other receivables and payables summary "기타채권/채무집계표".
class TfrmReceivePayEtcSummary : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmReceivePayEtcSummary(QWidget *parent = nullptr);
    TReceivePayEtcConditions &Etc() { return *m_etc; }

private:
    TfrmReceivePayEtcSummary(std::shared_ptr<TReceivePayEtcConditions> etc, QWidget *parent);
    std::shared_ptr<TReceivePayEtcConditions> m_etc;
};

// Today to today, every range open; nullptr when the right was refused or the first build failed.
TfrmReceivePayEtc *ShowReceivePayEtc();
TfrmReceivePayEtcSummary *ShowReceivePayEtcSummary();
