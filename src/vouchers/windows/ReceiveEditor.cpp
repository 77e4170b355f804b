/*
 * Specialises the shared receipt-and-payment editor for money received. ReceiveTexts fills every
 * caption, pick filter and report link that the base class builds its widgets from. The subclass
 * only points customer-named members at the base's partner widgets. NewReceiptVoucher raises an
 * editor already open for the id, otherwise checks rights and keeps a new window only when Open
 * succeeds.
 */
#include "vouchers/windows/ReceiveEditor.h"

#include "services/Common.h"
#include "services/Permission.h"

namespace {

TReceivePayTexts ReceiveTexts()
{
    // PartnerName enters the object names the base builds, such as the partner box, panel and info
    // labels. BalanceFirst puts the balance rows above the contact rows. Each link's last flag
    // asks for a one-month period when a partner is chosen.
    TReceivePayTexts t;
    t.TransactType = ReceiptVoucherType;
    t.Title = QStringLiteral("수금전표");
    t.Header = QStringLiteral("외상대 수금");
    t.Icon = QStyle::SP_ArrowRight;
    t.HelpTopic = 6003;
    t.BasicHint = QStringLiteral("아래에서 수금에 관한 기본적인 사항을 선택합니다.");
    t.DateCaption = QStringLiteral("수금한 날짜");
    t.PartnerCaption = QStringLiteral("수금한 거래처");
    t.InChargeCaption = QStringLiteral("수금담당");
    t.DiscountCaption = QStringLiteral("수금시 에누리");
    t.PanelCaption = QStringLiteral("수금하는 업체는...");
    t.BalanceCaption = QStringLiteral("미수금액:");
    t.BalanceFirst = true;
    t.RelatedHint = QStringLiteral("수금거래와 관련된 정보를 보여줍니다.");
    t.PartnerName = QStringLiteral("Customer");
    t.PickTitle = QStringLiteral("수금한 업체를 선택하세요.");
    t.PickFilter = QStringLiteral("PartnerRoll <> '매입처'");
    t.InChargePickTitle = QStringLiteral("수금을 담당하는 사원을 선택하세요.");
    t.Links[0] = {QStringLiteral("최근 수금 현황"), QStringLiteral("mnuReceiveDetail"), 40101, false};
    t.Links[1] = {QStringLiteral("수금집계표"), QStringLiteral("mnuReceivableSummary"), 40201, false};
    t.Links[2] = {QStringLiteral("최근 매출 현황"), QStringLiteral("mnuSaleDetail"), 20101, true};
    t.Links[3] = {QStringLiteral("매출처원장"), QStringLiteral("mnuCustomerLedger"), 20201, true};
    return t;
}

} // namespace

TfrmReceiveEditor::TfrmReceiveEditor(QWidget *parent)
    : TfrmReceivePayEditor(ReceiveTexts(), parent)
{
    setObjectName(QStringLiteral("frmReceiveEditor"));
    // Aliases only: the widgets are created and owned by the base class.
    eCustomer = ePartner;
    lblCustomerInfoTotalCredit = lblInfoTotalCredit;
    lblCustomerInfoCreditLimit = lblInfoCreditLimit;
    lblCustomerInfoPhone = lblInfoPhone;
    lblCustomerInfoLastTransact = lblInfoLastTransact;
}

void NewReceiptVoucher(int id, const QDate &date)
{
    // When BringForward reports true, nothing more is done, and rights are not checked again.
    if (TfrmVoucherEditor::BringForward(id))
        return;
    // A new voucher (id 0 or less) must also pass ReadOnlyRefused; a stored one needs only the
    // right.
    if (PermissionDenied(ReceiptVoucherType) || (id <= 0 && ReadOnlyRefused()))
        return;
    const TWaitCursor wait;
    auto *window = new TfrmReceiveEditor;
    if (!window->Open(id, date)) {
        // The flag is set before the delete, so closing the failed window asks nothing.
        window->SkipCloseQuestion = true;
        delete window;
    }
}

void OpenReceiptVoucher(int id)
{
    // Today is only a default; LoadHeader uses it just when the loaded header has no valid date.
    NewReceiptVoucher(id, QDate::currentDate());
}
