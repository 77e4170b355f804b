#pragma once

#include "windows/ReportWindow.h"

#include <QDate>

// The sales detail "매출명세서" and the purchase detail "매입명세서" on the report frame.
class TfrmSaleDetail : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmSaleDetail(QWidget *parent = nullptr);
};

class TfrmPurchaseDetail : public TfrmReport
{
    Q_OBJECT
public:
    explicit TfrmPurchaseDetail(QWidget *parent = nullptr);
};

// Right 20101, today to today, every range open. Each opener returns the window it opened, or nullptr
// when the right was refused or the first build failed.
TfrmSaleDetail *ShowSaleDetail();
// The customer as both ends of its range, today to today.
TfrmSaleDetail *ShowSaleDetailForPartner(int partnerId);
TfrmSaleDetail *ShowSaleDetailForPartnerPeriod(int partnerId, const QDate &from, const QDate &to);

// The same with right 30101 and the supplier range.
TfrmPurchaseDetail *ShowPurchaseDetail();
TfrmPurchaseDetail *ShowPurchaseDetailForPartner(int partnerId);
TfrmPurchaseDetail *ShowPurchaseDetailForPartnerPeriod(int partnerId, const QDate &from, const QDate &to);
