#include "vouchers/windows/TaxBillPrint.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "print/DocumentPreview.h"
#include "print/PrintPreview.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "vouchers/windows/TaxBillPrinterSetting.h"

#include <QPushButton>

namespace {

// The sheet is one page: the paging buttons stay disabled. False when the bill was refused (told).
bool DrawAgain(TfrmDocumentPreview *window)
{
    const bool drawn = window->Rebuild();
    window->btnPriorPage->setEnabled(false);
    window->btnNextPage->setEnabled(false);
    return drawn;
}

} // namespace

std::unique_ptr<TfrmDocumentPreview> CreateTaxBillPreview(const TTaxBill &bill, TTaxBillForm form,
                                                          bool printMode)
{
    auto preview = std::make_unique<TfrmDocumentPreview>(QStringLiteral("미리보기 - 세금계산서"));
    preview->setObjectName(form == TTaxBillForm::TaxFree ? QStringLiteral("frmTaxbillPreview2")
                                                         : QStringLiteral("frmTaxbillPreview"));
    preview->SetPrintJobTitle(TaxBillPrintJobTitle(form, bill.TaxBillNo));
    // The settings are read for every drawing, so that those of "페이지설정" show at once.
    preview->SetDrawProc([bill, form, printMode](TPreviewPages &pages, TDocumentTarget target) {
        // Printed at once: the screen shows what the printer gets.
        TTaxBillRendering rendering = TTaxBillRendering::For(target);
        rendering.Preview = rendering.Preview && !printMode;
        DrawTaxBillSheet(pages, bill, LoadTaxBillSupplier(), form, TTaxBillPrintSettings::Load(form),
                         rendering);
    });
    TfrmDocumentPreview *window = preview.get();
    preview->SetPageSetup([window, form](QWidget *owner) {
        TfrmTaxbillPrinterSetting setting(form, owner);
        if (setting.exec() == QDialog::Accepted)
            DrawAgain(window);
        return false; // drawn already, with the paging kept off
    });
    return preview;
}

void PrintTaxBill(int taxBillId)
{
    if (PermissionDenied(5101, false))
        return;
    TTaxBill bill;
    try {
        if (!LoadTaxBill(taxBillId, bill))
            return;
    } catch (const EDatabaseError &e) {
        // The callers are command handlers: a read error ends here, told, with nothing shown.
        TDialogs::MessageBox(QStringLiteral("세금계산서를 읽지 못했습니다.\n\n%1").arg(e.Message()),
                             QStringLiteral("세금계산서"), TDialogs::Critical);
        return;
    }
    const TTaxBillForm form = TaxBillFormFor(bill);
    // A bill whose amounts the form cannot hold is refused, told, before it is shown or printed.
    if (TaxBillShowPreview == 1) {
        const std::unique_ptr<TfrmDocumentPreview> preview = CreateTaxBillPreview(bill, form);
        if (!DrawAgain(preview.get()))
            return;
        preview->setWindowState(Qt::WindowMaximized);
        preview->exec();
    } else {
        const std::unique_ptr<TfrmDocumentPreview> preview = CreateTaxBillPreview(bill, form, true);
        if (DrawAgain(preview.get()))
            preview->btnPrintClick();
    }
}
