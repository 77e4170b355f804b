/*
 * Builds the purchase voucher window on the generic item voucher editor. PurchaseKind supplies the
 * titles, prompts, voucher type and payment types. PurchaseFields maps the editor's generic slots
 * to the purchase header, line and item info members and to the load and save functions. The
 * constructor adds the body's rows in the order the Build methods run, then loads the layout. The
 * overrides supply the purchase steps: picking the supplier, running the line dialog, projecting
 * the payable balance, and re-reading partner and item facts after a save.
 */
#include "vouchers/windows/PurchaseEditor.h"

#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Permission.h"
#include "vouchers/services/PurchaseVoucherSave.h"
#include "vouchers/windows/LastPurchaseOfItems.h"
#include "vouchers/windows/PaymentListBox.h"
#include "vouchers/windows/PurchaseItemEditor.h"
#include "vouchers/windows/PurchaseLineModel.h"
#include "vouchers/windows/RemarkDialogs.h"
#include "windows/DatePicker.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Type 20 selects the purchase kind, both for the window lookup in NewPurchaseVoucher and in the
// kind's VoucherType.
constexpr int PurchaseVoucherType = 20;

TItemVoucherKind PurchaseKind()
{
    TItemVoucherKind kind;
    kind.Title = QStringLiteral("매입전표");
    kind.Header = QStringLiteral("상품구매");
    kind.VoucherType = PurchaseVoucherType;
    kind.Payments = TPaymentWindow::Purchase;
    kind.HelpTopic = 6101;
    kind.MinimumSize = QSize(635, 573);
    kind.InChargePrompt = QStringLiteral("매입을 담당하는 사원을 선택하세요.");
    kind.TaxTypePrompt = QStringLiteral("매입에 적용할 부가세 계산방법을 선택하세요.");
    kind.CashQuestion = QStringLiteral("매입대금을 현금결제 처리하시겠습니까?");
    kind.SaveCaption = QStringLiteral("매입전표 저장");
    kind.SaveMessage = QStringLiteral("    매입 품목의 재고와 단가를 처리하고 있습니다.    ");
    kind.PaymentTypes = {202, 214, 223, 232};
    return kind;
}

TPurchaseVoucherEditor::TFields PurchaseFields()
{
    // The entries follow TFields' member order. The nullptr leaves one slot without a purchase
    // member.
    return {&TPurchaseHeader::SupplierId,
            &TPurchaseHeader::SupplierName,
            &TPurchaseHeader::InChargeId,
            &TPurchaseHeader::InChargeName,
            &TPurchaseHeader::PurchaseCost,
            nullptr,
            &TPurchaseLine::PurchaseType,
            &TPurchaseItemInfo::LastPurchaseDate,
            &LoadPurchaseHeader,
            &LoadPurchaseLines,
            &LoadPurchaseItemInfo,
            &SavePurchaseVoucher};
}

// The information panels are painted a shade darker than the buttons.
void DarkenPanel(QWidget *panel)
{
    // Without auto-fill, the palette's Window colour would not be painted behind the group box.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, DarkenColor(palette.color(QPalette::Button), 90));
    panel->setPalette(palette);
}

} // namespace

TfrmPurchaseEditor::TfrmPurchaseEditor(QWidget *parent)
    : TPurchaseVoucherEditor(PurchaseFields(), PurchaseKind(), parent)
{
    setObjectName(QStringLiteral("frmPurchaseEditor"));
    // Each Build method appends one row to the body's vertical layout, so this call order is the
    // top-to-bottom order on screen.
    BuildBarcodeRow(Body());
    BuildHeaderFields(Body());
    BuildLines(Body());
    BuildTotals(Body());
    BuildPanels(Body());
    BuildRelatedMenu({{QStringLiteral("최근 매입 현황"), QStringLiteral("mnuPurchaseDetail"), 30101, true},
                      {QStringLiteral("매입처원장"), QStringLiteral("mnuSupplierLedger"), 30201, true},
                      {QStringLiteral("최근 지급 현황"), QStringLiteral("mnuPayDetail"), 50101, false},
                      {QStringLiteral("지급집계표"), QStringLiteral("mnuDebtSummary"), 50201, false}},
                     QStringLiteral("상품별 최종매입 내역"), QStringLiteral("mnuLastPurchaseOfItems"),
                     QStringLiteral("매입처가 지정되지 않았습니다"), &ShowLastPurchaseOfItems);
    SetDateEnterTarget(eSupplier->Edit);
    // Runs last, once every widget, action and column it could restore exists.
    LoadLayout();
}

// --- building ---

void TfrmPurchaseEditor::BuildBarcodeRow(QWidget *body)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    eBpBarcode = new QLineEdit(body);
    eBpBarcode->setObjectName(QStringLiteral("eBpBarcode"));
    eItemBarcode = new QLineEdit(body);
    eItemBarcode->setObjectName(QStringLiteral("eItemBarcode"));
    row->addWidget(new QLabel(QStringLiteral("거래처 (바코드)"), body));
    row->addWidget(eBpBarcode, 1);
    row->addSpacing(10);
    row->addWidget(new QLabel(QStringLiteral("상품 (바코드)"), body));
    row->addWidget(eItemBarcode, 1);
    // The cast is unchecked: Body() must already carry a QVBoxLayout.
    static_cast<QVBoxLayout *>(body->layout())->addLayout(row);
}

void TfrmPurchaseEditor::BuildHeaderFields(QWidget *body)
{
    static_cast<QVBoxLayout *>(body->layout())->addWidget(BoldCaption(QStringLiteral("일반"), body));
    auto *row = new QHBoxLayout;
    row->setSpacing(7);
    // Each column is a caption over its box, sized in the window's proportions.
    const auto cell = [row, body](const QString &caption, QWidget *field, int stretch) {
        auto *box = new QWidget(body);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(1);
        boxLayout->addWidget(new QLabel(caption, box));
        auto *line = new QHBoxLayout;
        line->setSpacing(3);
        field->setParent(box);
        line->addWidget(field, 1);
        boxLayout->addLayout(line);
        row->addWidget(box, stretch);
        return line;
    };
    BuildHeaderBoxes(body, QStringLiteral("eSupplier"),
                     {QStringLiteral("매입일자"), QStringLiteral("매입처"),
                      QStringLiteral("구매를 담당한 사원"), QStringLiteral("부가세 처리")},
                     cell);
    // The alias is taken only after BuildHeaderBoxes has created the partner box in m_partnerBox.
    eSupplier = m_partnerBox;
    static_cast<QVBoxLayout *>(body->layout())->addLayout(row);

    connect(eSupplier, &TPickBox::PickRequested, this, &TfrmPurchaseEditor::actSelectSupplierExecute);
}

void TfrmPurchaseEditor::BuildLines(QWidget *body)
{
    // The model wraps m_lines, the same set the line dialog edits, so the grid shows what the
    // dialog writes.
    PurchaseItems = new TPurchaseLineModel(m_lines, this);
    BuildLineGrid(body, PurchaseItems,
                  {QStringLiteral("구매하는 상품"), QStringLiteral("PurchaseItemView"),
                   QStringLiteral("신규 매입품목 입력"), QStringLiteral("actNewPurchaseItem"),
                   QStringLiteral("선택된 매입품목 수정"), QStringLiteral("actEditPurchaseItem"),
                   QStringLiteral("선택된 매입품목 삭제"), QStringLiteral("actDeletePurchaseItem")},
                  QAbstractItemView::SingleSelection);
    // The base creates the view and its three actions; the purchase names only alias them.
    PurchaseItemView = m_itemView;
    actNewPurchaseItem = m_actNewLine;
    actEditPurchaseItem = m_actEditLine;
    actDeletePurchaseItem = m_actDeleteLine;
}

void TfrmPurchaseEditor::BuildTotals(QWidget *body)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    QGroupBox *amount = BuildAmountBox(body, QStringLiteral("상품대금"), QStringLiteral("할인액(-):"));
    QGridLayout *purchase =
        BuildCostBox(body, QStringLiteral("매입액(구매액)"), QStringLiteral("pnlPurchase"),
                     QStringLiteral("ePurchaseCost"), QStringLiteral("제비용(+):"),
                     QStringLiteral("카드수수료(+):"), QStringLiteral("매입액:"));
    ePurchaseCost = m_otherCostBox;
    // Row 3 takes any extra height, keeping the cost rows together at the top of the box.
    purchase->setRowStretch(3, 1);

    // The payment box: the frame's links and list, with the paid and unpaid sums under them.
    auto *payment = new QWidget(body);
    payment->setObjectName(QStringLiteral("pnlPaymentBox"));
    auto *paymentLayout = new QVBoxLayout(payment);
    paymentLayout->setContentsMargins(0, 0, 0, 0);
    paymentLayout->setSpacing(2);
    PaymentPanel()->setParent(payment);
    paymentLayout->addWidget(PaymentPanel(), 1);
    // The boxes keep their height (six payment lines in view); a taller window gives the room to the
    // item grid.
    ePayment->setFixedHeight(6 * TPaymentListBox::ItemHeight + 2 * ePayment->frameWidth());
    auto *sums = new QGridLayout;
    sums->setVerticalSpacing(1);
    BuildPaymentSums(sums, payment, 0);
    paymentLayout->addLayout(sums);

    // The stretches 166, 173 and 261 add up to 600, so the payment box gets about 43 percent of
    // the spare width.
    row->addWidget(amount, 166);
    row->addWidget(purchase->parentWidget(), 173);
    row->addWidget(payment, 261);
    static_cast<QVBoxLayout *>(body->layout())->addLayout(row);
}

void TfrmPurchaseEditor::BuildPanels(QWidget *body)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto *supplier = new QGroupBox(QStringLiteral("선택된 업체:"), body);
    supplier->setObjectName(QStringLiteral("pnlSupplier"));
    DarkenPanel(supplier);
    BuildPartnerLabels(InfoGrid(supplier), supplier, 2, 0);

    auto *item = new QGroupBox(QStringLiteral("선택된 상품:"), body);
    item->setObjectName(QStringLiteral("pnlItem"));
    DarkenPanel(item);
    QGridLayout *itemGrid = InfoGrid(item);
    lblOnHand = AddValuePair(itemGrid, item, 0, 0, QStringLiteral("보유재고:"), QStringLiteral("lblOnHand"));
    lblAverageCost =
        AddValuePair(itemGrid, item, 1, 0, QStringLiteral("원      가:"), QStringLiteral("lblAverageCost"));
    lblLastPurchase =
        AddValuePair(itemGrid, item, 2, 0, QStringLiteral("최종매입: "), QStringLiteral("lblLastPurchase"));
    m_lastDateLabel = lblLastPurchase;
    lblOptimalStock =
        AddValuePair(itemGrid, item, 0, 2, QStringLiteral("적정재고:"), QStringLiteral("lblOptimalStock"));
    lblLastPrice =
        AddValuePair(itemGrid, item, 1, 2, QStringLiteral("최종단가:"), QStringLiteral("lblLastPrice"));

    // Equal stretches split the row in half between the supplier and item panels.
    row->addWidget(supplier, 1);
    row->addWidget(item, 1);
    static_cast<QVBoxLayout *>(body->layout())->addLayout(row);
}

// --- the supplier ---

void TfrmPurchaseEditor::UpdatePartnerBalance()
{
    // With no supplier chosen (Id zero or less), neither the labels nor the projection change.
    if (eSupplier->Id() <= 0)
        return;
    // After a failed read, the projection goes back to a default Currency and both labels empty,
    // so no stale balance shows.
    if (!PartnerFactsRead()) {
        m_projectedPayable = Currency();
        lblPayable->clear();
        lblReceivable->clear();
        return;
    }
    // Only the payable is projected through the voucher; the receivable label shows the stored
    // figure.
    m_projectedPayable = ProjectedBalance(m_partner.Payable);
    lblPayable->setText(Amount0(m_projectedPayable));
    lblReceivable->setText(Amount0(m_partner.Receivable));
}

void TfrmPurchaseEditor::actSelectSupplierExecute()
{
    // The filter leaves out sales-only partners and customers.
    const int supplierId =
        PickPartner(QStringLiteral("상품을 매입할 업체를 선택하세요."),
                    QStringLiteral("(PartnerRoll <> '매출처') and (PartnerRoll <> '고객')"));
    // A cancelled pick leaves the line infos untouched.
    if (supplierId <= 0)
        return;
    // The lines keep their states; the item panel shows the new supplier's price when the line next changes.
    for (TPurchaseItemInfo &info : m_itemInfo) {
        info.BusiPartId = supplierId;
        info.InfoFlags |= TPurchaseItemInfo::LoadPrice;
    }
}

// --- lines ---

void TfrmPurchaseEditor::CurrentLineChanged()
{
    LinesChanged();
    ShowItemInfo();
}

void TfrmPurchaseEditor::AppendLine(Currency taxRate)
{
    // The numbering counters are passed by reference, so numbers handed out in one dialog run
    // carry over to the next.
    AppendPurchaseLine(m_lines, m_itemInfo, eSupplier->Id(), taxRate, eTaxType->Id(), m_nextItemNo,
                       m_nextSeqNo, [this] { CurrentLineChanged(); });
}

void TfrmPurchaseEditor::EditLine(Currency taxRate)
{
    // False means the dialog does not start with focus on the unit price.
    EditPurchaseLine(m_lines, m_itemInfo, eSupplier->Id(), false, taxRate, eTaxType->Id(), m_nextItemNo,
                     m_nextSeqNo, [this] { CurrentLineChanged(); });
}

void TfrmPurchaseEditor::DeleteLine()
{
    // The call confirms first and does nothing when no line is current.
    DeletePurchaseLine(m_lines);
}

// --- payments ---

bool TfrmPurchaseEditor::CashRowForBalance(Currency unpaid, TPaymentRow &row)
{
    // The voucher's id, date and supplier go with the unpaid amount, and CashForBalance fills the
    // row; its result is returned as is.
    return CashForBalance(Payments(), m_header.Id, eDate->date(), eSupplier->Id(), unpaid, row);
}

// --- saving ---

void TfrmPurchaseEditor::AfterSave()
{
    // The list's entries take the rows' stored keys.
    RefreshPaymentList();
    // What was unpaid is now in the supplier's payable: the projection starts again from the saved voucher.
    m_unpaidAtLoad = m_header.Total() - m_paymentTotal;
    // The saved voucher's supplier becomes the loaded partner, whose balance now includes this
    // voucher.
    m_loadedPartnerId = m_header.SupplierId;
    LoadPartnerInfo(m_header.SupplierId);
    ShowPartnerInfo();
    // The save changed the items' stock and latest prices: the panel reads them again.
    for (TPurchaseItemInfo &info : m_itemInfo)
        info.InfoFlags |= TPurchaseItemInfo::LoadPrice | TPurchaseItemInfo::LoadItem;
    ShowItemInfo();
}

void TfrmPurchaseEditor::StartNewVoucher()
{
    // The temporary keys of the new voucher's payment lines start again.
    Payments().NextPaymentId = 0;
    TPurchaseVoucherEditor::StartNewVoucher();
}

void TfrmPurchaseEditor::EditMemo()
{
    QString remark = m_header.Remark;
    // The remark is edited on a copy, so a cancelled dialog leaves the header untouched.
    if (!EditRemark(remark))
        return;
    m_header.Remark = remark;
}

// --- openers ---

void NewPurchaseVoucher(int id, const QDate &date)
{
    // A window already open for this id is brought forward instead of opening a second one.
    // ReadOnlyRefused is consulted only for a new voucher (id zero or less), so existing vouchers
    // still open.
    if (TfrmVoucherEditor::BringForward(id) || (id <= 0 && ReadOnlyRefused()))
        return;
    ShowItemVoucherWindow<TfrmPurchaseEditor>(
        PurchaseVoucherType, [id, date](TfrmPurchaseEditor &window) { return window.Open(id, date); });
}

void OpenPurchaseVoucher(int id)
{
    // Today's date is passed as the date argument; the id chooses the voucher.
    NewPurchaseVoucher(id, QDate::currentDate());
}
