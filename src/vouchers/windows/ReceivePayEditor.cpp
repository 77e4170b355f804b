/*
 * Builds and runs the voucher window shared by money received and money paid; everything that
 * differs comes in one TReceivePayTexts. Open and StartNewVoucher load the header, discount and
 * payment lines, and SaveVoucher writes them together and then reloads the figures. The partner
 * panel's balance is the stored balance, minus what this voucher contributed when loaded (only for
 * its stored partner), plus what the lines now shown contribute. m_effectAtLoad,
 * m_storedPartnerId, m_paymentTotal and m_cardFee carry that between calls. Field changes are
 * judged against the entry taken by TakeLoadedFields.
 */
#include "vouchers/windows/ReceivePayEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/PickDialogs.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/FunctionOpeners.h"
#include "vouchers/windows/PaymentListBox.h"
#include "vouchers/windows/RemarkDialogs.h"
#include "windows/DatePicker.h"
#include "windows/FigureBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Big enough for the Korean captions of both windows with the Nanum fonts.
const QSize DesignedSize(600, 440);

QLabel *BoldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Copies the label's own font, so only the weight changes.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

TfrmReceivePayEditor::TfrmReceivePayEditor(const TReceivePayTexts &texts, QWidget *parent)
    : TfrmVoucherEditor(texts.Title, texts.Header, texts.TransactType, ReceivePayWindow(texts.TransactType),
                        texts.HelpTopic, DesignedSize, parent)
    , m_texts(texts)
{
    // The type is set at construction, before any Open, since the payment handlers read it through
    // m_texts and m_header.
    m_header.TransactType = texts.TransactType;
    auto *icon = new QLabel(HeaderBand);
    icon->setPixmap(style()->standardIcon(texts.Icon).pixmap(16, 16));
    // The icon goes first in the header band. The cast assumes the band already has a horizontal
    // layout.
    static_cast<QHBoxLayout *>(HeaderBand->layout())->insertWidget(0, icon);
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(10, 4, 10, 2);
    layout->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    layout->addLayout(top);
    // Basics and partner panel share the top row in a 3 to 2 width ratio.
    top->addWidget(BuildBasics(Body()), 3);
    // BuildBasics must run before BuildPartnerPanel, BuildRelatedMenu and the tab order, because
    // it creates ePartner and eInCharge.
    BuildPartnerPanel(Body());
    top->addWidget(pnlPartnerInfo, 2);
    BuildPayments(Body());
    BuildRelatedMenu();
    lblRelated->setToolTip(texts.RelatedHint);

    // Enter in the date box is directed to the partner box's edit.
    SetDateEnterTarget(ePartner->Edit);
    setTabOrder(eDate, ePartner->Edit);
    setTabOrder(ePartner->Edit, eInCharge->Edit);
    setTabOrder(eInCharge->Edit, ePayment);
    setTabOrder(ePayment, eDiscount);
    setTabOrder(eDiscount, btnSaveAndNew);
    setTabOrder(btnSaveAndNew, btnSaveAndClose);
    setTabOrder(btnSaveAndClose, btnCancel);
    UseFixedLayout();
}

// --- building ---

QWidget *TfrmReceivePayEditor::BuildBasics(QWidget *body)
{
    auto *panel = new QWidget(body);
    panel->setObjectName(QStringLiteral("pnlBasic"));
    panel->setToolTip(m_texts.BasicHint);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(BoldLabel(QStringLiteral("기본정보"), panel));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    column->addLayout(grid);
    column->addStretch(1);

    // The object name follows PartnerName, for example eCustomer in the receipt window.
    ePartner = AddPickBox(QStringLiteral("e") + m_texts.PartnerName, panel);
    eInCharge = AddPickBox(QStringLiteral("eInCharge"), panel);
    // eDate is made by the base and only moved into this panel here.
    eDate->setParent(panel);
    eDate->setMinimumWidth(110);
    auto *dateRow = new QHBoxLayout;
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->addWidget(eDate);
    dateRow->addStretch(1);
    grid->addWidget(new QLabel(m_texts.DateCaption, panel), 0, 0);
    grid->addLayout(dateRow, 0, 1);
    grid->addWidget(new QLabel(m_texts.PartnerCaption, panel), 1, 0);
    grid->addWidget(ePartner, 1, 1);
    grid->addWidget(new QLabel(m_texts.InChargeCaption, panel), 2, 0);
    grid->addWidget(eInCharge, 2, 1);
    // The memo link belongs to the basic facts here, not to the bottom bar.
    LinkBar()->removeWidget(lblRemark);
    lblRemark->setToolTip(QStringLiteral("이 거래에 대한 메모사항을 입력합니다. (Ctrl+M)"));
    grid->addWidget(lblRemark, 3, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    connect(ePartner, &TPickBox::PickRequested, this, &TfrmReceivePayEditor::actSelectPartnerExecute);
    // Typing in the partner box refreshes the panel; a pick refreshes it in
    // actSelectPartnerExecute.
    connect(ePartner, &TPickBox::Edited, this, &TfrmReceivePayEditor::ShowPartnerInfo);
    connect(eInCharge, &TPickBox::PickRequested, this, &TfrmReceivePayEditor::actSelectInChargeExecute);
    return panel;
}

void TfrmReceivePayEditor::BuildPartnerPanel(QWidget *body)
{
    pnlPartnerInfo = new QFrame(body);
    pnlPartnerInfo->setObjectName(QStringLiteral("pnl%1Info").arg(m_texts.PartnerName));
    pnlPartnerInfo->setFrameShape(QFrame::StyledPanel);
    pnlPartnerInfo->setToolTip(QStringLiteral("선택한 업체에 대한 정보를 실시간으로 보여줍니다."));
    pnlPartnerInfo->setAutoFillBackground(true);
    QPalette palette = pnlPartnerInfo->palette();
    // The panel background is the button colour darkened, set on Window so autoFillBackground
    // paints it.
    palette.setColor(QPalette::Window, DarkenColor(palette.color(QPalette::Button), 90));
    pnlPartnerInfo->setPalette(palette);
    auto *column = new QVBoxLayout(pnlPartnerInfo);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(4);
    column->addWidget(BoldLabel(m_texts.PanelCaption, pnlPartnerInfo));
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    column->addLayout(grid);
    column->addStretch(1);

    const QString prefix = QStringLiteral("lbl%1Info").arg(m_texts.PartnerName);
    // Each value label is named prefix plus field, for example lblCustomerInfoPhone in the receipt
    // window.
    const auto value = [this, &prefix](const QString &name) {
        auto *label = new QLabel(pnlPartnerInfo);
        label->setObjectName(prefix + name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setMinimumWidth(100);
        return label;
    };
    lblInfoTotalCredit = value(QStringLiteral("TotalCredit"));
    lblInfoCreditLimit = value(QStringLiteral("CreditLimit"));
    lblInfoPhone = value(QStringLiteral("Phone"));
    lblInfoLastTransact = value(QStringLiteral("LastTransact"));
    const std::pair<QString, QLabel *> balance[] = {{m_texts.BalanceCaption, lblInfoTotalCredit},
                                                    {QStringLiteral("신용한도:"), lblInfoCreditLimit}};
    const std::pair<QString, QLabel *> contact[] = {{QStringLiteral("전화번호: "), lblInfoPhone},
                                                    {QStringLiteral("최종거래:"), lblInfoLastTransact}};
    int row = 0;
    // Places each pair on the next grid row; row is shared, so the second group continues below
    // the first. With BalanceFirst the order is balance, credit limit, phone, last transaction.
    const auto add = [&](const auto &pairs) {
        for (const auto &[caption, label] : pairs) {
            grid->addWidget(new QLabel(caption, pnlPartnerInfo), row, 0);
            grid->addWidget(label, row, 1);
            ++row;
        }
    };
    if (m_texts.BalanceFirst) {
        add(balance);
        add(contact);
    } else {
        add(contact);
        add(balance);
    }
    grid->setColumnStretch(1, 1);
}

void TfrmReceivePayEditor::BuildPayments(QWidget *body)
{
    // The base's payment panel is moved into the body. The cast below relies on the constructor
    // having given the body a QVBoxLayout.
    PaymentPanel()->setParent(body);
    PaymentPanel()->setToolTip(QStringLiteral("위에서 작성한 건에 대한 대금결재처리를 합니다."));
    lblCash->setToolTip(QStringLiteral("현금처리를 합니다. (Ctrl+1)"));
    lblBank->setToolTip(QStringLiteral("은행처리를 합니다. (Ctrl+2)"));
    lblNote->setToolTip(QStringLiteral("어음처리를 합니다. (Ctrl+3)"));
    lblCard->setToolTip(QStringLiteral("카드처리를 합니다. (Ctrl+4)"));
    auto *layout = static_cast<QVBoxLayout *>(body->layout());
    // Stretch 1 lets the payment list take the spare height.
    layout->addWidget(PaymentPanel(), 1);

    auto *totals = new QHBoxLayout;
    totals->setSpacing(6);
    totals->addStretch(1);
    totals->addWidget(BoldLabel(QStringLiteral("합계"), body));
    lblPayment = BoldLabel(QString(), body);
    lblPayment->setObjectName(QStringLiteral("lblPayment"));
    lblPayment->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblPayment->setMinimumWidth(110);
    lblPayment->setFrameShape(QFrame::StyledPanel);
    totals->addWidget(lblPayment);
    totals->addSpacing(20);
    totals->addWidget(new QLabel(m_texts.DiscountCaption, body));
    // The discount starts as 0 and is read as an optional amount only when saving.
    eDiscount = new QLineEdit(QStringLiteral("0"), body);
    eDiscount->setObjectName(QStringLiteral("eDiscount"));
    eDiscount->setAlignment(Qt::AlignRight);
    eDiscount->setFixedWidth(110);
    totals->addWidget(eDiscount);
    layout->addLayout(totals);
}

void TfrmReceivePayEditor::BuildRelatedMenu()
{
    for (const TReceivePayTexts::TLink &link : m_texts.Links) {
        const int code = link.Code;
        const bool period = link.Period;
        // The request is built when the link is used, so it takes the partner chosen at that
        // moment. No partner gives partner 0 and no period. With a partner, Period links cover one
        // month back to today, and the others have no dates.
        AddReportLink(link.Caption, link.Name, code, [this, code, period] {
            const int partner = ePartner->Id();
            if (partner <= 0)
                return TOpenRequest{code, 0, {}, {}, 0};
            const QDate today = QDate::currentDate();
            return period ? TOpenRequest{code, partner, today.addMonths(-1), today, 0}
                          : TOpenRequest{code, partner, {}, {}, 0};
        });
    }
}

void TfrmReceivePayEditor::ShowError(const QString &lead, const QString &message) const
{
    // An empty message shows the lead alone.
    TDialogs::MessageBox(message.isEmpty() ? lead : QStringLiteral("%1\n\n%2").arg(lead, message), Title(),
                         TDialogs::Warning);
}

// --- opening ---

bool TfrmReceivePayEditor::Open(int id, const QDate &defaultDate)
{
    // Resets to a blank header first, so a failed load leaves none of the previous voucher. A
    // negative id counts as new (0).
    m_header = TReceivePayHeader();
    m_header.Id = qMax(0, id);
    m_header.TransactType = m_texts.TransactType;
    SetVoucherNumber(id);
    // An invalid default date falls back to today. It is only used when the header has no date.
    DefaultDate = defaultDate.isValid() ? defaultDate : QDate::currentDate();
    try {
        // A stored id is probed first, so a missing voucher is reported and the window is not
        // shown. LoadHeader alone would quietly fall back to a blank header.
        if (id > 0) {
            TReceivePayHeader probe;
            if (!LoadReceivePayHeader(id, m_texts.TransactType, probe)) {
                TDialogs::MessageBox(QStringLiteral("전표(전표번호: %1)를 찾을 수 없습니다.").arg(id),
                                     Title(), TDialogs::Warning);
                return false;
            }
        }
        LoadHeader();
        LoadPayments();
    } catch (const EDatabaseError &e) {
        ShowError(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다."), e.Message());
        return false;
    }
    // The total is set before the panel is filled, because the shown balance adds the effect of
    // m_paymentTotal.
    RecalcPaymentTotal();
    ShowPartnerInfo();
    MarkLoaded();
    SkipCloseQuestion = false;
    show();
    eDate->setFocus();
    return true;
}

void TfrmReceivePayEditor::LoadHeader()
{
    TReceivePayHeader header;
    header.TransactType = m_texts.TransactType;
    // With no id or no stored row, the header becomes a blank one of this type.
    if (m_header.Id <= 0 || !LoadReceivePayHeader(m_header.Id, m_texts.TransactType, header)) {
        header = TReceivePayHeader();
        header.TransactType = m_texts.TransactType;
    }
    if (!header.Date.isValid())
        header.Date = DefaultDate;
    m_header = header;
    // 0 for a new voucher, so no loaded effect is subtracted from any partner's balance.
    m_storedPartnerId = header.Id > 0 ? header.PartnerId : 0;
    eDate->setDate(header.Date);
    ePartner->SetRecord(header.PartnerName, header.PartnerId);
    eInCharge->SetRecord(header.InChargeName, header.InChargeId);
}

void TfrmReceivePayEditor::LoadPayments()
{
    // Reads for m_header.Id, which LoadHeader must have set first.
    eDiscount->setText(LoadReceivePayDiscount(m_header.Id, m_texts.TransactType).toString());
    Payments().Load(m_header.Id);
    RefreshPaymentList();
    RecalcCardFee();
    // Needs the card fee recomputed just above. This is what the stored lines already put into the
    // partner's balance.
    m_effectAtLoad = ReceivePayEffect(ReceivePayPaymentTotal(Payments()), m_cardFee);
}

bool TfrmReceivePayEditor::TEntry::operator==(const TEntry &other) const
{
    // Only the fields the user edits plus the discount text are compared; Id, type and the payment
    // lines take no part.
    return Header.Date == other.Header.Date && Header.PartnerId == other.Header.PartnerId &&
           Header.PartnerName == other.Header.PartnerName && Header.InChargeId == other.Header.InChargeId &&
           Header.InChargeName == other.Header.InChargeName && Header.Remark == other.Header.Remark &&
           Discount == other.Discount;
}

TfrmReceivePayEditor::TEntry TfrmReceivePayEditor::Entry() const
{
    return {CollectHeader(), FigureValueText(eDiscount->text())};
}

bool TfrmReceivePayEditor::FieldsChanged() const
{
    return !(Entry() == m_loadedEntry);
}

void TfrmReceivePayEditor::TakeLoadedFields()
{
    m_loadedEntry = Entry();
}

// --- totals and the partner panel ---

void TfrmReceivePayEditor::RecalcPaymentTotal()
{
    // The label and the panel balance both follow every payment change.
    m_paymentTotal = ReceivePayPaymentTotal(Payments());
    lblPayment->setText(FormatAmount(m_paymentTotal));
    // A balance that cannot be read was told when the partner was shown; here it stays empty.
    ShowPartnerBalance();
}

void TfrmReceivePayEditor::RecalcCardFee()
{
    m_cardFee = Payments().CardFee();
}

void TfrmReceivePayEditor::ShowPartnerInfo()
{
    // Every value is cleared first, so with no partner, an unloaded one or a read error the panel
    // stays blank.
    for (QLabel *label : {lblInfoTotalCredit, lblInfoCreditLimit, lblInfoPhone, lblInfoLastTransact})
        label->clear();
    m_shownBalance = Currency();
    if (ePartner->Id() <= 0)
        return;
    TBusiPartRecord partner;
    partner.PKId = ePartner->Id();
    QString lastTransact;
    // The panel only informs: the voucher is entered and saved without it.
    const QString readError = QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.");
    try {
        const TdmBLL bll;
        // A partner that cannot be loaded leaves the panel empty without any message.
        if (!bll.LoadBusiPart(partner))
            return;
        lastTransact = bll.PartnerLastTransact(partner.PKId);
    } catch (const EDatabaseError &e) {
        ShowError(readError, e.Message());
        return;
    }
    // The balance is shown only after the partner is read. If the balance read fails, it is told,
    // but phone, last transaction and limit are still filled.
    const QString failure = ShowPartnerBalance();
    if (!failure.isEmpty())
        ShowError(readError, failure);
    lblInfoPhone->setText(partner.PhoneNumber);
    lblInfoLastTransact->setText(lastTransact.isEmpty() ? QStringLiteral("(거래없음)") : lastTransact);
    lblInfoCreditLimit->setText(FormatAmount(partner.CreditLimit));
}

// Returns the error text instead of showing it, so each caller decides whether to tell the user.
// Example: a stored balance of 500 with a loaded effect of -200 gives 700 without this voucher. If
// the lines now give an effect of -150, the panel shows 550.
QString TfrmReceivePayEditor::ShowPartnerBalance()
{
    const int partner = ePartner->Id();
    if (partner <= 0)
        return {};
    Currency balance;
    try {
        balance = ReceivePayPartnerBalance(m_texts.TransactType, partner);
    } catch (const EDatabaseError &e) {
        m_shownBalance = Currency();
        lblInfoTotalCredit->clear();
        return e.Message();
    }
    // A stored voucher's effect is already in the balance, but only in that of the partner it was
    // saved with.
    if (m_header.Id > 0 && partner == m_storedPartnerId)
        balance -= m_effectAtLoad;
    m_shownBalance = balance + ReceivePayEffect(m_paymentTotal, m_cardFee);
    lblInfoTotalCredit->setText(FormatAmount(m_shownBalance));
    return {};
}

// --- picks ---

void TfrmReceivePayEditor::actSelectPartnerExecute()
{
    // Focus goes back to the partner edit before the pick.
    ePartner->Edit->setFocus();
    TBusiPartRecord partner;
    // A cancelled pick or one without a key leaves the box and panel as they were.
    if (!SelectBusiPart(m_texts.PickTitle, m_texts.PickFilter, ePartner->Text(), true, partner) ||
        partner.PKId <= 0)
        return;
    ePartner->SetRecord(partner.ShortName, partner.PKId);
    ShowPartnerInfo();
}

void TfrmReceivePayEditor::actSelectInChargeExecute()
{
    // Focus goes back to the in-charge edit before the pick.
    eInCharge->Edit->setFocus();
    TEmployee employee;
    if (!SelectEmployee(m_texts.InChargePickTitle, QString(), eInCharge->Text(), true, employee) ||
        employee.PKId <= 0)
        return;
    eInCharge->SetRecord(employee.FullName, employee.PKId);
}

// --- payments ---

int TfrmReceivePayEditor::PaymentPartnerId() const
{
    return ePartner->Id();
}

int TfrmReceivePayEditor::DefaultPaymentType(TPaymentKind kind) const
{
    // Every type other than the payment voucher type is treated as a receipt.
    const bool receipt = m_texts.TransactType != PaymentVoucherType;
    switch (kind) {
    case TPaymentKind::Cash:
        return receipt ? 201 : 202;
    case TPaymentKind::Bank:
        return receipt ? 213 : 214;
    case TPaymentKind::Note:
        return receipt ? 221 : 223;
    case TPaymentKind::Card:
        return receipt ? 231 : 232;
    }
    // A kind outside the switch falls back to the cash code of the direction.
    return receipt ? 201 : 202;
}

void TfrmReceivePayEditor::PaymentsChanged(bool card)
{
    // A card change alters the fee, which must be current before the total and balance effect are
    // recomputed.
    if (card)
        RecalcCardFee();
    RecalcPaymentTotal();
}

// --- saving and closing ---

TReceivePayHeader TfrmReceivePayEditor::CollectHeader() const
{
    // Starts from m_header, so Id, type and the Remark set by EditMemo carry through.
    TReceivePayHeader header = m_header;
    header.Date = eDate->date();
    header.PartnerId = ePartner->Id();
    header.PartnerName = ePartner->Text();
    header.InChargeId = eInCharge->Id();
    header.InChargeName = eInCharge->Text();
    return header;
}

bool TfrmReceivePayEditor::ReadDiscount(Currency &discount)
{
    // A discount that fails the optional amount rule stops the save before anything is written.
    return ReadFigureBox(eDiscount, discount, TFigureRule::Amount().Optional());
}

bool TfrmReceivePayEditor::SaveVoucher()
{
    Currency discount;
    if (!ReadDiscount(discount))
        return false;
    const TWaitCursor wait;
    TReceivePayHeader header = CollectHeader();
    QString failure;
    try {
        // header is a local copy that becomes m_header only after a successful save.
        SaveReceivePayVoucher(header, discount, Payments());
    } catch (const EDatabaseError &e) {
        failure = e.Message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    // On failure nothing below runs, so the window keeps its unsaved state.
    if (!failure.isEmpty()) {
        ShowError(QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다."), failure);
        return false;
    }
    m_header = header;
    // The voucher now counts in this partner's stored balance.
    m_storedPartnerId = header.PartnerId;
    // New lines now carry their stored keys.
    RefreshPaymentList();
    RecalcCardFee();
    m_paymentTotal = ReceivePayPaymentTotal(Payments());
    // The saved lines become the loaded effect, so the panel does not count them twice.
    m_effectAtLoad = ReceivePayEffect(m_paymentTotal, m_cardFee);
    RecalcPaymentTotal();
    ShowPartnerInfo();
    RefreshMainVoucherList(m_header.Id);
    // The next new voucher starts on this voucher's date.
    DefaultDate = m_header.Date;
    MarkLoaded();
    return true;
}

void TfrmReceivePayEditor::StartNewVoucher()
{
    // The lines are cleared and the header reset before loading, so LoadHeader and LoadPayments
    // read for id 0.
    Payments().Clear();
    RefreshPaymentList();
    m_header = TReceivePayHeader();
    m_header.TransactType = m_texts.TransactType;
    try {
        LoadHeader();
        LoadPayments();
    } catch (const EDatabaseError &e) {
        // A read failure is told, but the window still resets to an empty voucher.
        ShowError(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다."), e.Message());
    }
    RecalcPaymentTotal();
    ShowPartnerInfo();
    MarkLoaded();
}

void TfrmReceivePayEditor::EditMemo()
{
    QString remark = m_header.Remark;
    // The remark goes only into m_header. It is written on the next save, and FieldsChanged sees
    // it through CollectHeader.
    if (EditRemark(remark))
        m_header.Remark = remark;
}
