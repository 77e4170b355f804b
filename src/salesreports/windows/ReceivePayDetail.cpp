#include "salesreports/windows/ReceivePayDetail.h"

#include "salesreports/services/ReceivePayDetail.h"
#include "salesreports/windows/SalesCondition.h"
#include "salesreports/windows/SalesReportWindows.h"

namespace {

TReportDescriptor WithDialog(TReportDescriptor report, const TSalesConditionLayout &layout)
{
    const QString caption = report.Title;
    report.EditConditions = [layout, caption](TReportConditions &conditions) {
        return EditSalesConditions(layout, caption, conditions);
    };
    return report;
}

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
    : TfrmReport(WithDialog(ReceiveDetailReport(), ReceiveLayout), parent)
{}

TfrmPayDetail::TfrmPayDetail(QWidget *parent)
    : TfrmReport(WithDialog(PayDetailReport(), PayLayout), parent)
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
