/*
 * Builds the receivables and payables summary and detail windows. A shared display-filter integer
 * goes to both the report maker and the filter dialog, so both see the value the dialog last set.
 * The summary also shares a pointer to itself with its Track handler. The openers check the right
 * and start from today's conditions, or, for the detail, from one partner and period.
 */
#include "ledgers/windows/ReceivePaySummary.h"

#include "ledgers/windows/ReceivePaySummaryCondition.h"
#include "services/BLL.h"
#include "services/Permission.h"

namespace {

TReportDescriptor WithDialog(TReportDescriptor report, const std::shared_ptr<int> &displayFilter,
                             bool showDateTo)
{
    const QString caption = report.Title;
    // showDateTo is false for the summary and true for the detail.
    report.EditConditions = [caption, displayFilter, showDateTo](TReportConditions &conditions) {
        return EditReceivePayConditions(caption, showDateTo, conditions, *displayFilter);
    };
    return report;
}

template<class Form> Form *Open(int code, const TReportConditions &conditions)
{
    if (PermissionDenied(code, false))
        return nullptr;
    auto *form = new Form;
    form->Conditions() = conditions;
    return form->Open() ? form : nullptr;
}

// A partner's row of the summary opens the period detail of that partner for the month up to the date.
TReportDescriptor WithTracking(TReportDescriptor report, const std::shared_ptr<TfrmReport *> &form)
{
    report.Track = [form](const TReportTable &table, int row) {
        const int id = table.FieldIndex(QStringLiteral("busipartid"));
        // Nothing opens for a row out of range, a table without busipartid, a null id, or while
        // the window pointer is still unset.
        if (row < 0 || id < 0 || table.IsNull(row, id) || !*form)
            return;
        const QDate date = (*form)->Conditions().DateFrom;
        // QDate::addMonths keeps the day where it can and otherwise clamps it to the month's last
        // day. The detail therefore covers from one month back up to the summary's DateFrom.
        ShowReceivePayDetailForPartnerPeriod(int(table.Integer(row, id)), date.addMonths(-1), date);
    };
    return report;
}

} // namespace

TfrmReceivePaySummary::TfrmReceivePaySummary(QWidget *parent)
    : TfrmReceivePaySummary(std::make_shared<int>(0), parent)
{}

TfrmReceivePaySummary::TfrmReceivePaySummary(std::shared_ptr<int> displayFilter, QWidget *parent)
    : TfrmReceivePaySummary(std::move(displayFilter), std::make_shared<TfrmReport *>(nullptr), parent)
{}

// The self pointer is shared with the Track handler and set only in the body, once the window
// exists.
TfrmReceivePaySummary::TfrmReceivePaySummary(std::shared_ptr<int> displayFilter,
                                             const std::shared_ptr<TfrmReport *> &self, QWidget *parent)
    : TfrmReport(WithTracking(WithDialog(ReceivePaySummaryReport(displayFilter), displayFilter, false), self),
                 parent)
    , m_displayFilter(std::move(displayFilter))
{
    *self = this;
}

TfrmReceivePayDetail::TfrmReceivePayDetail(QWidget *parent)
    : TfrmReceivePayDetail(std::make_shared<int>(0), parent)
{}

TfrmReceivePayDetail::TfrmReceivePayDetail(std::shared_ptr<int> displayFilter, QWidget *parent)
    : TfrmReport(WithDialog(ReceivePayDetailReport(displayFilter), displayFilter, true), parent)
    , m_displayFilter(std::move(displayFilter))
{}

TfrmReceivePaySummary *ShowReceivePaySummary()
{
    return Open<TfrmReceivePaySummary>(ReceivePaySummaryCode, TodayConditions());
}

TfrmReceivePayDetail *ShowReceivePayDetail()
{
    return Open<TfrmReceivePayDetail>(ReceivePayDetailCode, TodayConditions());
}

TfrmReceivePayDetail *ShowReceivePayDetailForPartnerPeriod(int partnerId, const QDate &from, const QDate &to)
{
    TReportConditions conditions = TodayConditions();
    if (from.isValid() && to.isValid()) {
        conditions.DateFrom = from;
        conditions.DateTo = to;
    }
    if (partnerId > 0) {
        conditions.BpFrom.PKId = partnerId;
        const bool found =
            dmBLL ? dmBLL->LoadBusiPart(conditions.BpFrom) : TdmBLL().LoadBusiPart(conditions.BpFrom);
        // A partner deleted meanwhile leaves the range open rather than matching an empty code.
        if (!found)
            conditions.BpFrom = TBusiPartRecord();
        // BpTo is copied only for a positive id; otherwise both ends stay as today's conditions
        // have them.
        conditions.BpTo = conditions.BpFrom;
    }
    return Open<TfrmReceivePayDetail>(ReceivePayDetailCode, conditions);
}

void ReceivePaySummaryNoOp() {}
