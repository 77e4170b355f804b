/*
 * Opens the three salesman reports on the report frame with the range filter dialog. Every layout
 * has the employee range "Sm" with EmptyOnType on; the two detail kinds add a partner range "Bp"
 * whose pick has no extra filter. Only the detail kinds shade their rows through
 * TSalesmanRowDelegate, which reads the table's ix2 field.
 */
#include "salesreports/windows/SalesmanReports.h"

#include "print/ReportModel.h"
#include "salesreports/services/SalesmanReports.h"
#include "salesreports/windows/SalesRangeCondition.h"
#include "services/Options.h"
#include "services/Permission.h"

#include <QStyledItemDelegate>
#include <QTableView>

namespace {

// Shades every second block of five rows of an employee, so long lists of partners read across.
class TSalesmanRowDelegate : public QStyledItemDelegate
{
public:
    TSalesmanRowDelegate(TReportModel *model, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {}

protected:
    // Subtotal rows always get the highlight. Other rows are shaded when ix2 is 6 to 10, 16 to 20
    // and so on: ix2 7 gives (7-1)/5 = 1, odd, shaded; ix2 5 gives 4/5 = 0, plain. Without an ix2
    // field or a table row the default background stays.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_model->IsSubtotalRow(index.row())) {
            option->backgroundBrush = HighlightColor;
            return;
        }
        const TReportTable &table = m_model->Table();
        const int ix2 = table.FieldIndex(QStringLiteral("ix2"));
        const int row = m_model->TableRow(index.row());
        if (ix2 >= 0 && row >= 0 && ((table.Integer(row, ix2) - 1) / 5) % 2 == 1)
            option->backgroundBrush = SummaryRowColor;
    }

private:
    TReportModel *m_model;
};

TfrmReport *Open(TSalesmanKind kind)
{
    TReportDescriptor report = SalesmanReport(kind);
    if (PermissionDenied(report.FunctionCode, false))
        return nullptr;
    TSalesRangeLayout layout;
    layout.FormClass = kind == TSalesmanKind::Summary ? QStringLiteral("TfrmSalesmanSummaryCondition")
                                                      : QStringLiteral("TfrmSalesmanDetailCondition");
    // Typing into the employee or partner edit empties it at once and opens that end.
    layout.EmptyOnType = true;
    layout.Ranges = {
        {TSalesRangeKind::Employee, QStringLiteral("담당사원"), QStringLiteral("Sm"), QString()}};
    if (kind != TSalesmanKind::Summary)
        layout.Ranges.append(
            {TSalesRangeKind::Partner, QStringLiteral("거래처"), QStringLiteral("Bp"), QString()});
    const QString caption = report.Title;
    report.EditConditions = [layout, caption](TReportConditions &conditions) {
        return EditSalesRangeConditions(layout, caption, conditions);
    };
    auto *form = new TfrmReport(std::move(report));
    // The summary keeps the view's own delegate; the new delegate is parented to the view.
    if (kind != TSalesmanKind::Summary)
        form->DataView->setItemDelegate(new TSalesmanRowDelegate(form->Data, form->DataView));
    // Each salesman report opens on today to today.
    form->Conditions() = TodayConditions();
    return form->Open() ? form : nullptr;
}

} // namespace

TfrmReport *ShowSalesmanSummary()
{
    return Open(TSalesmanKind::Summary);
}

TfrmReport *ShowSalesmanDetail()
{
    return Open(TSalesmanKind::Detail);
}

TfrmReport *ShowInchargeDetail()
{
    return Open(TSalesmanKind::Incharge);
}
