/*
 * Puts the receipt and payment detail reports on the report frame, each wrapped with a sales
 * condition dialog. The openers pass starting conditions: today only, a partner over the past
 * month, or a partner over a given period. The ForPartnerPeriod openers are the ones the balance
 * summaries call when a row is tracked, so the detail opens for the summary's own dates.
 */
#include "salesreports/windows/ReceivePayDetail.h"

#include "salesreports/services/ReceivePayDetail.h"
#include "salesreports/windows/SalesCondition.h"
#include "salesreports/windows/SalesReportWindows.h"

namespace {

// Differs from PayLayout only in its names, its filter and its last flag, which is true here.
const TSalesConditionLayout ReceiveLayout{QStringLiteral("TfrmReceiveDetailCondition"),
                                          320,
                                          QStringLiteral("Customer"),
                                          CustomerFilter,
                                          false,
                                          false,
                                          true};
const TSalesConditionLayout PayLayout{QStringLiteral("TfrmPayDetailCondition"),
                                      320,
                                      QStringLiteral("Supplier"),
                                      SupplierFilter,
                                      false,
                                      false,
                                      false};

} // namespace

TfrmReceiveDetail::TfrmReceiveDetail(QWidget *parent)
    : TfrmReport(WithSalesDialog(ReceiveDetailReport(), ReceiveLayout), parent)
{}

TfrmPayDetail::TfrmPayDetail(QWidget *parent)
    : TfrmReport(WithSalesDialog(PayDetailReport(), PayLayout), parent)
{}

TfrmReceiveDetail *ShowReceiveDetail()
{
    return OpenReport<TfrmReceiveDetail>(ReceiveDetailCode, TodayConditions());
}

TfrmReceiveDetail *ShowReceiveDetailForPartner(int partnerId)
{
    return OpenReport<TfrmReceiveDetail>(ReceiveDetailCode,
                                         PartnerConditions(partnerId, MonthAgo(), QDate::currentDate()));
}

// The dates pass straight to PartnerConditions, with the partner as both ends of the range, and
// nothing here compares from with to.
TfrmReceiveDetail *ShowReceiveDetailForPartnerPeriod(int partnerId, const QDate &from, const QDate &to)
{
    return OpenReport<TfrmReceiveDetail>(ReceiveDetailCode, PartnerConditions(partnerId, from, to));
}

TfrmPayDetail *ShowPayDetail()
{
    return OpenReport<TfrmPayDetail>(PayDetailCode, TodayConditions());
}

TfrmPayDetail *ShowPayDetailForPartner(int partnerId)
{
    return OpenReport<TfrmPayDetail>(PayDetailCode,
                                     PartnerConditions(partnerId, MonthAgo(), QDate::currentDate()));
}

TfrmPayDetail *ShowPayDetailForPartnerPeriod(int partnerId, const QDate &from, const QDate &to)
{
    return OpenReport<TfrmPayDetail>(PayDetailCode, PartnerConditions(partnerId, from, to));
}
