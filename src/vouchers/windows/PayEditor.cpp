/*
 * Sets up the payment voucher window. PayTexts fills the captions, the partner pick filter, the
 * help topic and the related-report links that TfrmReceivePayEditor is built from. The constructor
 * then gives the base's partner box and info labels supplier-named aliases. NewPaymentVoucher
 * first brings forward a window already open for the id. Otherwise it checks the right, and for a
 * new voucher the read-only refusal, and then builds a window that it deletes when Open fails.
 */
#include "vouchers/windows/PayEditor.h"

#include "services/Common.h"
#include "services/Permission.h"

namespace {

TReceivePayTexts PayTexts()
{
    TReceivePayTexts t;
    t.TransactType = PaymentVoucherType;
    t.Title = QStringLiteral("지급전표");
    t.Header = QStringLiteral("외상대 지급");
    t.Icon = QStyle::SP_ArrowLeft;
    t.HelpTopic = 6004;
    t.BasicHint = QStringLiteral("아래에서 지급에 관한 기본적인 사항을 선택합니다.");
    t.DateCaption = QStringLiteral("지급한 날짜");
    t.PartnerCaption = QStringLiteral("지급한 거래처");
    t.InChargeCaption = QStringLiteral("지급담당");
    t.DiscountCaption = QStringLiteral("지급시 에누리");
    t.PanelCaption = QStringLiteral("지급하는 업체는...");
    t.BalanceCaption = QStringLiteral("미지급금액:");
    t.BalanceFirst = false;
    t.RelatedHint = QStringLiteral("지급거래와 관련된 정보를 보여줍니다.");
    t.PartnerName = QStringLiteral("Supplier");
    t.PickTitle = QStringLiteral("지급한 업체를 선택하세요.");
    t.PickFilter = QStringLiteral("PartnerRoll <> '매출처'");
    t.InChargePickTitle = QStringLiteral("지급을 담당하는 사원을 선택하세요.");
    t.Links[0] = {QStringLiteral("최근 지급 현황"), QStringLiteral("mnuPayDetail"), 50101, false};
    t.Links[1] = {QStringLiteral("지급집계표"), QStringLiteral("mnuDebtSummary"), 50201, false};
    t.Links[2] = {QStringLiteral("최근 매입 현황"), QStringLiteral("mnuPurchaseDetail"), 30101, true};
    t.Links[3] = {QStringLiteral("매입처원장"), QStringLiteral("mnuSupplierLedger"), 30201, true};
    return t;
}

} // namespace

TfrmPayEditor::TfrmPayEditor(QWidget *parent)
    : TfrmReceivePayEditor(PayTexts(), parent)
{
    setObjectName(QStringLiteral("frmPayEditor"));
    // These only alias widgets the base already made; no new widgets are created.
    eSupplier = ePartner;
    lblSupplierInfoTotalCredit = lblInfoTotalCredit;
    lblSupplierInfoCreditLimit = lblInfoCreditLimit;
    lblSupplierInfoPhone = lblInfoPhone;
    lblSupplierInfoLastTransact = lblInfoLastTransact;
}

void NewPaymentVoucher(int id, const QDate &date)
{
    if (TfrmVoucherEditor::BringForward(id))
        return;
    // An id of 0 or less is a new voucher, and only that case asks ReadOnlyRefused.
    if (PermissionDenied(PaymentVoucherType) || (id <= 0 && ReadOnlyRefused()))
        return;
    const TWaitCursor wait;
    auto *window = new TfrmPayEditor;
    if (!window->Open(id, date)) {
        window->SkipCloseQuestion = true;
        delete window;
    }
}

void OpenPaymentVoucher(int id)
{
    // An existing voucher is opened with today as the date argument.
    NewPaymentVoucher(id, QDate::currentDate());
}
