/*
 * Edits one in/out voucher, held in m_voucher and shown through the date box, an account item pick
 * box, a related-party pick box and the base editor's payment panel. Open resets the voucher and
 * checks that a stored id exists. It then loads the header, the account line and the payments,
 * sums them and fills the account info panel, in that order. Picking an account item sets
 * m_direction, which DefaultPaymentType passes on for new payment lines, and it drops the related
 * party, since the account item decides what kind of party is asked for. FieldsChanged compares an
 * Entry snapshot of the boxes with the one TakeLoadedFields keeps. SaveVoucher writes the voucher
 * with its payment lines, then rereads the payments and the panel.
 */
#include "vouchers/windows/InOutEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"
#include "vouchers/services/InOutVoucherSave.h"
#include "vouchers/windows/RemarkDialogs.h"
#include "windows/DatePicker.h"
#include "windows/FormRoutines.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// Serves as the window title and as the caption of every message box here.
const QString InOutTitle = QStringLiteral("입출금전표");
// Passed to the base editor and checked by PermissionDenied in NewInOutVoucher.
constexpr int InOutVoucherType = 50;

// Formats a figure with the ",0." pattern; the info panel's totals and cash on hand use it.
QString Amount0(Currency value)
{
    return FormatFigure(QStringLiteral(",0."), value);
}

// Right-aligned, so the panel's figures line up on their right edges.
QLabel *ValueLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TfrmInOutEditor::TfrmInOutEditor(QWidget *parent)
    : TfrmVoucherEditor(InOutTitle, QStringLiteral("기타입출금"), InOutVoucherType, TPaymentWindow::InOut,
                        6005, QSize(436, 283), parent)
{
    setObjectName(QStringLiteral("frmInOutEditor"));
    BuildFields(Body());
    BuildRelatedMenu();
    // Must follow BuildFields, which creates eInOutAccount.
    SetDateEnterTarget(eInOutAccount->Edit);
    UseFixedLayout();
}

// --- building ---

void TfrmInOutEditor::BuildFields(QWidget *body)
{
    auto *layout = new QHBoxLayout(body);
    layout->setContentsMargins(10, 2, 10, 2);
    layout->setSpacing(10);

    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(4);
    eInOutAccount = AddPickBox(QStringLiteral("eInOutAccount"), body);
    eRef = AddPickBox(QStringLiteral("eRef"), body);
    lblRefCaption = new QLabel(QStringLiteral("관련항목"), body);
    lblRefCaption->setObjectName(QStringLiteral("lblRefCaption"));
    fields->addWidget(new QLabel(QStringLiteral("일자"), body), 0, 0);
    // eDate is not created in this method; it is only placed in the grid.
    fields->addWidget(eDate, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("입출금항목"), body), 1, 0);
    fields->addWidget(eInOutAccount, 1, 1);
    fields->addWidget(lblRefCaption, 2, 0);
    fields->addWidget(eRef, 2, 1);
    fields->setColumnStretch(1, 1);
    left->addLayout(fields);

    pnlAccountInfo = new QGroupBox(QStringLiteral("입출금항목정보"), body);
    pnlAccountInfo->setObjectName(QStringLiteral("pnlAccountInfo"));
    pnlAccountInfo->setAutoFillBackground(true);
    QPalette panel = pnlAccountInfo->palette();
    // The panel's background is derived from the window's Button colour, so it follows the palette
    // in use.
    panel.setColor(QPalette::Window, DarkenColor(palette().color(QPalette::Button), 90));
    pnlAccountInfo->setPalette(panel);
    auto *info = new QGridLayout(pnlAccountInfo);
    info->setContentsMargins(8, 4, 8, 4);
    info->setVerticalSpacing(2);
    // Returns the value label so each of the four rows can be kept in its member.
    const auto pair = [this, info](int row, const QString &caption, const QString &name) {
        info->addWidget(new QLabel(caption, pnlAccountInfo), row, 0);
        QLabel *value = ValueLabel(pnlAccountInfo, name);
        info->addWidget(value, row, 1);
        return value;
    };
    lblLastTransact = pair(0, QStringLiteral("최종거래일:"), QStringLiteral("lblLastTransact"));
    lblMonthlyTotal = pair(1, QStringLiteral("당월누계:"), QStringLiteral("lblMonthlyTotal"));
    lblYearlyTotal = pair(2, QStringLiteral("당해누계:"), QStringLiteral("lblYearlyTotal"));
    lblCashOnHand = pair(3, QStringLiteral("현금잔고:"), QStringLiteral("lblCashOnHand"));
    info->setColumnStretch(1, 1);
    left->addWidget(pnlAccountInfo);
    left->addStretch(1);

    auto *right = new QVBoxLayout;
    right->setSpacing(3);
    // Stretch 1 lets the payment panel take the column's spare height, which keeps the total row
    // at the bottom.
    right->addWidget(PaymentPanel(), 1);
    auto *totalRow = new QHBoxLayout;
    auto *totalCaption = new QLabel(QStringLiteral("합계"), body);
    QFont bold = totalCaption->font();
    bold.setBold(true);
    totalCaption->setFont(bold);
    lblPayment = ValueLabel(body, QStringLiteral("lblPayment"));
    lblPayment->setFont(bold);
    totalRow->addWidget(totalCaption);
    totalRow->addWidget(lblPayment, 1);
    right->addLayout(totalRow);

    // Splits the width between the columns in an 11 to 10 ratio.
    layout->addLayout(left, 11);
    layout->addLayout(right, 10);

    connect(eInOutAccount, &TPickBox::PickRequested, this, &TfrmInOutEditor::actSelectInOutAccountExecute);
    connect(eRef, &TPickBox::PickRequested, this, &TfrmInOutEditor::actSelectRefExecute);
    // The account item only ever comes from the pick: typing forgets it, and the party it asked for.
    connect(eInOutAccount, &TPickBox::Edited, this, [this] {
        // An empty account makes HasAccount false, so actSelectRefExecute returns early until an
        // item is picked again.
        m_voucher.Account = TInOutAccount();
        m_voucher.ClearRef();
        eRef->Clear();
    });
    // The typed text stays in eRef and is part of Entry as RefText, so the edit still counts as a
    // change.
    connect(eRef, &TPickBox::Edited, this, [this] { m_voucher.ClearRef(); });
    // The filter turns the input method off while the date box has focus.
    eDate->installEventFilter(this);
}

void TfrmInOutEditor::BuildRelatedMenu()
{
    // From the same day a month before the voucher date to that date.
    const auto lastMonth = [this](int code) {
        // The inner lambda reads eDate when the menu entry is used, not when the menu is built.
        // QDate::addMonths clamps to the last valid day of the earlier month.
        return [this, code] {
            const QDate to = eDate->date();
            return TOpenRequest{code, 0, to.addMonths(-1), to, 0};
        };
    };
    // The same code is passed as the link's code and inside its open request.
    AddReportLink(QStringLiteral("최근 기타입출금 내역"), QStringLiteral("mnuInoutDetail"), 110101,
                  lastMonth(110101));
    AddReportLink(QStringLiteral("기타입출금집계표"), QStringLiteral("mnuInoutSummary"), 120101,
                  lastMonth(120101));
    mnuRelated->addSeparator();
    AddReportLink(QStringLiteral("최근 현금 입출금 내역"), QStringLiteral("mnuCashTrack"), 60101,
                  lastMonth(60101));
}

// --- loading ---

bool TfrmInOutEditor::Open(int id, const QDate &defaultDate)
{
    // Reset before anything is read, so no field of an earlier voucher survives into a new one.
    m_voucher = TInOutVoucher();
    m_voucher.Id = id;
    SetVoucherNumber(id);
    // An invalid date falls back to today; LoadHeader dates a new voucher with DefaultDate.
    DefaultDate = defaultDate.isValid() ? defaultDate : QDate::currentDate();
    try {
        // Ids of 0 or below skip this check and open as a new voucher. A stored id without a
        // header shows the message, and NewInOutVoucher then deletes the window.
        if (id > 0 && !ReadInOutStored(id).HasHeader) {
            TDialogs::MessageBox(QStringLiteral("전표(전표번호: %1)를 찾을 수 없습니다.").arg(id), InOutTitle,
                                 TDialogs::Warning);
            return false;
        }
        // Order matters: LoadPayments needs the id that LoadHeader keeps, and RefreshAccountInfo
        // reads the account box and eDate that the first two steps fill.
        LoadHeader();
        LoadInOutLine();
        LoadPayments();
        RecalcPaymentTotal();
        RefreshAccountInfo();
    } catch (const EDatabaseError &e) {
        ReportReadError(e.Message());
        return false;
    }
    // Comes after every box is filled, so the loaded state includes them all.
    MarkLoaded();
    // Cleared here; NewInOutVoucher sets it when it deletes a window that failed to open.
    SkipCloseQuestion = false;
    show();
    eDate->setFocus();
    return true;
}

void TfrmInOutEditor::LoadHeader()
{
    TInOutVoucher loaded;
    loaded.Id = m_voucher.Id;
    // A new id, or a stored id that does not load, leaves a blank voucher that keeps the id and
    // takes DefaultDate.
    if (loaded.Id <= 0 || !LoadInOutVoucher(loaded.Id, loaded)) {
        loaded = TInOutVoucher();
        loaded.Id = m_voucher.Id;
        loaded.Date = DefaultDate;
    }
    m_voucher = loaded;
    // A stored voucher without a valid date shows DefaultDate instead.
    eDate->setDate(m_voucher.Date.isValid() ? m_voucher.Date : DefaultDate);
}

void TfrmInOutEditor::LoadInOutLine()
{
    // With no account item, the direction stays idUndecided, and DefaultPaymentType hands it on as
    // is.
    m_direction = m_voucher.HasAccount() ? InOutDirectionOf(m_voucher.Account) : idUndecided;
    eInOutAccount->SetRecord(m_voucher.Account.Name, m_voucher.Account.PKId);
    ShowRef();
}

void TfrmInOutEditor::ShowRef()
{
    eRef->SetRecord(m_voucher.RefName, m_voucher.RefId);
}

void TfrmInOutEditor::LoadPayments()
{
    // Reads the lines for m_voucher.Id, so LoadHeader must run first to set the id.
    Payments().Load(m_voucher.Id);
    RefreshPaymentList();
}

void TfrmInOutEditor::RecalcPaymentTotal()
{
    // The voucher's amount is the InOutTotal of the payment lines; m_total keeps it for Total().
    m_total = InOutTotal(Payments());
    lblPayment->setText(FormatAmount(m_total));
}

void TfrmInOutEditor::RefreshAccountInfo()
{
    // Cleared first, so if the read below throws, the labels are empty rather than showing the
    // previous item's figures.
    for (QLabel *label : {lblLastTransact, lblMonthlyTotal, lblYearlyTotal, lblCashOnHand})
        label->clear();
    // Uses the box's id and the date box, not m_voucher, so it reflects what is shown even before
    // saving.
    const TInOutAccountInfo info = ReadInOutAccountInfo(eInOutAccount->Id(), eDate->date());
    lblLastTransact->setText(info.LastDate.isValid() ? DateToYmd(info.LastDate)
                                                     : QStringLiteral("(거래없음)"));
    lblMonthlyTotal->setText(Amount0(info.MonthTotal));
    lblYearlyTotal->setText(Amount0(info.YearTotal));
    lblCashOnHand->setText(Amount0(info.CashOnHand));
}

void TfrmInOutEditor::ReportReadError(const QString &error)
{
    TDialogs::MessageBox(QStringLiteral("자료를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(error), InOutTitle,
                         TDialogs::Warning);
}

// --- picks ---

void TfrmInOutEditor::actSelectInOutAccountExecute()
{
    // Focus goes to the edit first, so it stays there after the dialog, whether or not a pick is
    // made.
    eInOutAccount->Edit->setFocus();
    TInOutAccount account;
    try {
        // A code typed before the pick narrows the list; the name of an item picked before does not.
        const QString typed = eInOutAccount->Id() > 0 ? QString() : eInOutAccount->Text();
        // A cancelled pick, or one without a record id, leaves the account, the direction and the
        // related party unchanged.
        if (!SelectInOutAccount(QString(), QString(), typed, true, account) || account.PKId <= 0)
            return;
    } catch (const EDatabaseError &e) {
        ReportReadError(e.Message());
        return;
    }
    eInOutAccount->SetRecord(account.Name, account.PKId);
    m_voucher.Account = account;
    m_direction = InOutDirectionOf(account);
    // The related party is dropped because the new item may ask for another kind of party.
    m_voucher.ClearRef();
    ShowRef();
    RecalcPaymentTotal();
    try {
        RefreshAccountInfo();
    } catch (const EDatabaseError &) {
        // The panel only informs; it is read again with the next pick or save.
    }
}

void TfrmInOutEditor::actSelectRefExecute()
{
    eRef->Edit->setFocus();
    // Without an account item there is no RefKind to choose a list from.
    if (!m_voucher.HasAccount())
        return;
    const QString search = eRef->Text();
    try {
        // In every case the old reference is cleared before the new one is stored. This way no
        // field of an earlier kind stays behind, such as NoteAmount from a previous note.
        switch (m_voucher.RefKind()) {
        case rkBusiPart: {
            TBusiPartRecord partner;
            if (!SelectBusiPart(QStringLiteral("입출금과 관련된 업체를 선택하세요."), QString(), search, true,
                                partner) ||
                partner.PKId <= 0)
                return;
            m_voucher.ClearRef();
            m_voucher.RefId = partner.PKId;
            m_voucher.RefAlias = partner.Alias;
            m_voucher.RefName = partner.ShortName;
            break;
        }
        case rkEmployee: {
            TEmployee employee;
            if (!SelectEmployee(QStringLiteral("입출금을 담당하는 사원을 선택하세요."), QString(), search,
                                true, employee) ||
                employee.PKId <= 0)
                return;
            m_voucher.ClearRef();
            m_voucher.RefId = employee.PKId;
            m_voucher.RefAlias = employee.Alias;
            m_voucher.RefName = employee.FullName;
            break;
        }
        case rkCard: {
            TCreditCardRecord card;
            if (!SelectCard(QStringLiteral("입출금과 관련된 카드를 선택하세요."), QString(), search, true,
                            card) ||
                card.PKId <= 0)
                return;
            m_voucher.ClearRef();
            m_voucher.RefId = card.PKId;
            m_voucher.RefAlias = card.Alias;
            m_voucher.RefName = card.Name;
            break;
        }
        case rkNote: {
            // The account item's group name decides which note list opens. Any other group leaves
            // picked false, and nothing changes.
            const QString group = m_voucher.Account.GroupName;
            const QString title = QStringLiteral("입출금과 관련된 어음을 선택하세요.");
            TNoteRecord note;
            bool picked = false;
            // The typed text is not passed to the note lists, unlike the other kinds.
            if (group == QStringLiteral("받을어음"))
                picked = SelectOwnedNote(title, QString(), QString(), true, note);
            else if (group == QStringLiteral("지급어음"))
                picked = SelectSelfPublishedNote(title, QString(), QString(), true, note);
            if (!picked || note.PKId <= 0)
                return;
            m_voucher.ClearRef();
            m_voucher.RefId = note.PKId;
            m_voucher.RefName = note.NoteNumber;
            m_voucher.NoteAmount = note.Amount;
            break;
        }
        // Kinds without a list have nothing to pick, and eRef stays as it is.
        default:
            return;
        }
    } catch (const EDatabaseError &e) {
        ReportReadError(e.Message());
        return;
    }
    // Reached only after a successful pick, so a cancel leaves eRef showing the old party.
    ShowRef();
}

// --- payments ---

int TfrmInOutEditor::DefaultPaymentType(TPaymentKind kind) const
{
    return InOutDefaultPaymentType(m_direction, int(kind));
}

void TfrmInOutEditor::PaymentsChanged(bool card)
{
    // The card flag is not used here; every payment change only recomputes the total.
    Q_UNUSED(card);
    RecalcPaymentTotal();
}

// --- changes, saving ---

TInOutVoucher TfrmInOutEditor::Current() const
{
    // m_voucher.Date is not updated while the date box changes, so the current date is always
    // taken from eDate.
    TInOutVoucher v = m_voucher;
    v.Date = eDate->date();
    return v;
}

TfrmInOutEditor::TEntry TfrmInOutEditor::Entry() const
{
    const TInOutVoucher v = Current();
    TEntry entry;
    entry.Date = v.Date;
    entry.Remark = v.Remark;
    entry.AccountId = v.Account.PKId;
    entry.RefId = v.RefId;
    entry.RefAlias = v.RefAlias;
    entry.RefName = v.RefName;
    entry.NoteAmount = v.NoteAmount;
    // Includes the texts as typed, so typing into a pick box without picking still counts as a
    // change.
    entry.AccountText = eInOutAccount->Text();
    entry.RefText = eRef->Text();
    return entry;
}

bool TfrmInOutEditor::FieldsChanged() const
{
    // Uses TEntry's defaulted operator==, which compares every field.
    return Entry() != m_loadedEntry;
}

void TfrmInOutEditor::TakeLoadedFields()
{
    m_loadedEntry = Entry();
}

bool TfrmInOutEditor::SaveVoucher()
{
    // The window's voucher is replaced by v only after a successful save, so a failed save leaves
    // m_voucher as it was.
    TInOutVoucher v = Current();
    const TWaitCursor wait;
    try {
        SaveInOutVoucher(v, Payments());
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(
            QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()), InOutTitle,
            TDialogs::Warning);
        return false;
    }
    m_voucher = v;
    // These reads come after the save has committed, so a failure here only shows the payment
    // lines as kept in memory.
    try {
        LoadPayments();
        RefreshAccountInfo();
    } catch (const EDatabaseError &) {
        // Written and committed; the list shows the lines as saved.
        RefreshPaymentList();
    }
    RecalcPaymentTotal();
    RefreshMainVoucherList(v.Id);
    // The next new voucher from this window defaults to the date just saved.
    DefaultDate = v.Date;
    MarkLoaded();
    return true;
}

void TfrmInOutEditor::StartNewVoucher()
{
    // Cleared before m_voucher is reset; LoadHeader with id 0 then gives a blank voucher dated
    // DefaultDate.
    Payments().Clear();
    RefreshPaymentList();
    m_voucher = TInOutVoucher();
    try {
        LoadHeader();
        LoadInOutLine();
        LoadPayments();
        RefreshAccountInfo();
    } catch (const EDatabaseError &e) {
        ReportReadError(e.Message());
    }
    RecalcPaymentTotal();
    MarkLoaded();
}

void TfrmInOutEditor::EditMemo()
{
    EditRemark(m_voucher.Remark);
}

bool TfrmInOutEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The input method is off while the date box has focus and restored when it leaves; every
    // event still goes on to the base editor.
    if (watched == eDate) {
        if (event->type() == QEvent::FocusIn)
            ImeOff(eDate);
        else if (event->type() == QEvent::FocusOut)
            ImeRestore(eDate);
    }
    return TfrmVoucherEditor::eventFilter(watched, event);
}

// --- openers ---

void NewInOutVoucher(int id, const QDate &date)
{
    // If this id is already open in a window, that window is brought forward instead of opening
    // another.
    if (TfrmVoucherEditor::BringForward(id))
        return;
    // A new voucher (id 0 or below) must also pass the read-only refusal check.
    if (PermissionDenied(InOutVoucherType) || (id <= 0 && ReadOnlyRefused()))
        return;
    const TWaitCursor wait;
    auto *window = new TfrmInOutEditor;
    if (!window->Open(id, date)) {
        // Set before delete, so the window is removed without asking about changes.
        window->SkipCloseQuestion = true;
        delete window;
    }
}

void OpenInOutVoucher(int id)
{
    // Opening a stored voucher dates any fallback with today.
    NewInOutVoucher(id, QDate::currentDate());
}
