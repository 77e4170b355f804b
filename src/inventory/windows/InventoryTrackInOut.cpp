/*
 * Opens the stock receipts and stock issues details, both on the report frame with the plain
 * condition dialog. A shared template checks the given right, creates the window, seeds today's
 * conditions or one item's, and opens it. The receipts window also renames its menu bar entries.
 */
#include "inventory/windows/InventoryTrackInOut.h"

#include "inventory/services/InventoryTrackInOut.h"
#include "inventory/services/StockReports.h"
#include "inventory/windows/InventoryCondition.h"
#include "services/Permission.h"

#include <QAction>
#include <QMenuBar>

namespace {

// The caption is captured by value, so the editor does not refer to the descriptor it is stored
// in.
TReportDescriptor WithDialog(TReportDescriptor report)
{
    const QString caption = report.DialogCaption;
    report.EditConditions = [caption](TReportConditions &conditions) {
        return EditInventoryConditions(caption, conditions);
    };
    return report;
}

// The right first: nothing is read for a user who may not see the report.
template<typename Form> Form *Open(int code, int itemId)
{
    if (PermissionDenied(code, false))
        return nullptr;
    auto *form = new Form;
    // Only a positive id narrows the report to one item.
    form->Conditions() = itemId > 0 ? ItemConditions(itemId) : TodayConditions();
    return form->Open() ? form : nullptr;
}

} // namespace

TfrmInventoryTrackIn::TfrmInventoryTrackIn(QWidget *parent)
    : TfrmReport(WithDialog(InventoryTrackInReport()), parent)
{
    // Captions go by position to the menu bar's first actions: a bar with fewer menus renames only
    // those it has, and any beyond four keep their text.
    const QStringList captions = {QStringLiteral("파일(&F)"), QStringLiteral("편집(&E)"),
                                  QStringLiteral("보기(&V)"), QStringLiteral("도움말(&H)")};
    const QList<QAction *> menus = menuBar()->actions();
    for (int i = 0; i < menus.size() && i < captions.size(); ++i)
        menus.at(i)->setText(captions.at(i));
}

TfrmInventoryTrackOut::TfrmInventoryTrackOut(QWidget *parent)
    : TfrmReport(WithDialog(InventoryTrackOutReport()), parent)
{}

TfrmInventoryTrackIn *ShowInventoryTrackIn()
{
    return Open<TfrmInventoryTrackIn>(InventoryTrackInCode, 0);
}

TfrmInventoryTrackOut *ShowInventoryTrackOut()
{
    return Open<TfrmInventoryTrackOut>(InventoryTrackOutCode, 0);
}

TfrmInventoryTrackIn *ShowInventoryTrackInForItem(int itemId)
{
    return Open<TfrmInventoryTrackIn>(InventoryTrackInCode, itemId);
}

TfrmInventoryTrackOut *ShowInventoryTrackOutForItem(int itemId)
{
    return Open<TfrmInventoryTrackOut>(InventoryTrackOutCode, itemId);
}
