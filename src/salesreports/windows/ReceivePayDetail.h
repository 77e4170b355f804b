#pragma once

#include "windows/ReportWindow.h"

#include <QDate>

// The receipt detail "수금명세서" and the payment detail "지급명세서" on the report frame.
class TfrmReceiveDetail : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmReceiveDetail(QWidget *parent = nullptr);
};

class TfrmPayDetail : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmPayDetail(QWidget *parent = nullptr);
};

// Right 40101, today to today, every range open.
TfrmReceiveDetail *ShowReceiveDetail();
// The customer as both ends, from the same day a month ago to today.
TfrmReceiveDetail *ShowReceiveDetailForPartner(int partnerId);
TfrmReceiveDetail *ShowReceiveDetailForPartnerPeriod(int partnerId, const QDate &from, const QDate &to);

// The same with right 50101 and the supplier range.
TfrmPayDetail *ShowPayDetail();
TfrmPayDetail *ShowPayDetailForPartner(int partnerId);
TfrmPayDetail *ShowPayDetailForPartnerPeriod(int partnerId, const QDate &from, const QDate &to);
