/*
 * Each window makes one shared TReceivePayEtcConditions in a delegating constructor. It hands that
 * object to the report maker and, through WithDialog, to the filter dialog, and keeps it itself.
 * This way the dialog, the report maker and Etc() all work on one value.
 */
#include "ledgers/windows/ReceivePayEtcReports.h"

#include "ledgers/windows/ReceivePayEtcCondition.h"
#include "services/Permission.h"

namespace {

template<class Make>
TReportDescriptor WithDialog(const std::shared_ptr<TReceivePayEtcConditions> &etc, Make make)
{
    TReportDescriptor report = make(etc);
    const QString caption = report.Title;
    // The lambda holds its own share of the conditions, so they outlive the constructor's
    // argument.
    report.EditConditions = [caption, etc](TReportConditions &conditions) {
        return EditReceivePayEtcConditions(caption, conditions, *etc);
    };
    return report;
}

template<class Form> Form *Open(int code)
{
    if (PermissionDenied(code, false))
        return nullptr;
    auto *form = new Form;
    // Every window starts from today's conditions, with Etc at its default.
    form->Conditions() = TodayConditions();
    return form->Open() ? form : nullptr;
}

} // namespace

TfrmReceivePayEtc::TfrmReceivePayEtc(QWidget *parent)
    : TfrmReceivePayEtc(std::make_shared<TReceivePayEtcConditions>(), parent)
{}

// The descriptor is built from etc before m_etc takes it by move, because the base is initialised
// before the members.
TfrmReceivePayEtc::TfrmReceivePayEtc(std::shared_ptr<TReceivePayEtcConditions> etc, QWidget *parent)
    : TfrmReport(WithDialog(etc, &ReceivePayEtcReport), parent)
    , m_etc(std::move(etc))
{}

TfrmReceivePayEtcSummary::TfrmReceivePayEtcSummary(QWidget *parent)
    : TfrmReceivePayEtcSummary(std::make_shared<TReceivePayEtcConditions>(), parent)
{}

TfrmReceivePayEtcSummary::TfrmReceivePayEtcSummary(std::shared_ptr<TReceivePayEtcConditions> etc,
                                                   QWidget *parent)
    : TfrmReport(WithDialog(etc, &ReceivePayEtcSummaryReport), parent)
    , m_etc(std::move(etc))
{}

TfrmReceivePayEtc *ShowReceivePayEtc()
{
    return Open<TfrmReceivePayEtc>(ReceivePayEtcCode);
}

TfrmReceivePayEtcSummary *ShowReceivePayEtcSummary()
{
    return Open<TfrmReceivePayEtcSummary>(ReceivePayEtcSummaryCode);
}
