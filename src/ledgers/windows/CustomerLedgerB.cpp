/*
 * Opens the customer ledger in its second form. It reuses the partner ledger frame with its own
 * descriptor and texts. The frame's print and preview handlers are swapped for PrintLedger, which
 * refuses to run when no customer is chosen.
 */
#include "ledgers/windows/CustomerLedgerB.h"

#include "base/Dialogs.h"
#include "print/PrinterSetup.h"
#include "print/PrtReport.h"
#include "services/Common.h"
#include "services/Permission.h"

#include <QAction>

namespace {

TLedgerWindowTexts CustomerBTexts()
{
    return {QStringLiteral("매출처를 선택하세요."), QStringLiteral("선택된 매출처가 없습니다."),
            QStringLiteral("매출처원장(B)"), CustomerLedgerConditionNames()};
}

const QString Caption = QStringLiteral("매출처원장");

} // namespace

TfrmCustomerLedgerB::TfrmCustomerLedgerB(QWidget *parent)
    : TfrmPartnerLedger(CustomerLedgerBReport(), CustomerBTexts(), parent)
{
    // The layout is kept apart from the first form's; the caption and the printed title are the same.
    setWindowTitle(QStringLiteral("%1 - %2").arg(Caption, CompanyLegalName));
    // The base's handlers are removed first; otherwise both the frame's print and PrintLedger
    // would run on one click.
    disconnect(actPrint, &QAction::triggered, nullptr, nullptr);
    disconnect(actPreview, &QAction::triggered, nullptr, nullptr);
    connect(actPrint, &QAction::triggered, this, [this] { PrintLedger(false); });
    connect(actPreview, &QAction::triggered, this, [this] { PrintLedger(true); });
}

void TfrmCustomerLedgerB::PrintLedger(bool preview)
{
    // Without a picked customer nothing is printed, and the user gets a warning.
    if (Conditions().BpFrom.PKId <= 0) {
        TDialogs::MessageBox(QStringLiteral("선택된 매출처가 없습니다."), Descriptor().Title,
                             TDialogs::Warning, TDialogs::Ok);
        return;
    }
    // The header lines are computed once and used both for the page headers and for building the
    // title with its period.
    const QStringList lines = HeaderLines(preview);
    PrintGrid(Caption, DataView, Descriptor().Subtotals.MarkerField, preview, lines,
              TitleWithPeriod(Caption + QLatin1Char(' ') + PrintSubject(), lines));
}

TfrmCustomerLedgerB *ShowCustomerLedgerB()
{
    if (PermissionDenied(CustomerLedgerBCode, false))
        return nullptr;
    auto *form = new TfrmCustomerLedgerB;
    form->Conditions() = TodayConditions();
    return form->Open() ? form : nullptr;
}
