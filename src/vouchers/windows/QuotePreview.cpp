/*
 * Shows the quote sheet of one stored quote in a modal preview. The right is checked first, and
 * the whole quote is read before any window is made. The preview then draws the sheet from that
 * copy through the draw callback. A read failure is shown as a critical message, and nothing
 * opens.
 */
#include "vouchers/windows/QuotePreview.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "print/DocumentPreview.h"
#include "services/Permission.h"
#include "vouchers/print/QuoteSheet.h"
#include "vouchers/services/QuoteDocument.h"

void ShowQuotePreview(const QString &quoteNo)
{
    if (PermissionDenied(210101, false))
        return;
    TQuoteDocument document;
    try {
        document = LoadQuoteDocument(quoteNo);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(QStringLiteral("데이터를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             QStringLiteral("견적서"), TDialogs::Critical);
        return;
    }
    TfrmDocumentPreview preview(QStringLiteral("미리보기 - 견적서"));
    preview.setObjectName(QStringLiteral("frmQuotePreview"));
    preview.SetPrintJobTitle(QStringLiteral("견적서 %1").arg(document.Quote.QuoteNo));
    // The callback holds document by reference. This is valid because exec() blocks until the
    // preview closes, and document lives until this function returns.
    preview.SetDrawProc(
        [&document](TPreviewPages &pages, TDocumentTarget) { DrawQuoteSheet(pages, document); });
    // A quote whose figures the sheet cannot hold is refused, told, before it is shown.
    if (!preview.Rebuild())
        return;
    // The preview is only maximised and run after Rebuild succeeds, so a refused sheet never
    // appears.
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}
