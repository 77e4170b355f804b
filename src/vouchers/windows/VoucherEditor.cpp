/*
 * The shared frame of the voucher editing windows: a header band with the voucher number, a body
 * for the fields, a payment panel listing cash, bank, note and card lines, and a bottom bar with
 * memo and related links and the save and cancel buttons. A pick box pairs a line edit with a find
 * button; typing zeroes the record id it holds, so text without an id counts as unpicked and keeps
 * the focus when the user tries to leave. One event filter handles Esc, Enter, F12, Delete and
 * focus checks for the registered controls. Closing compares fields and payments with the snapshot
 * MarkLoaded took, asks to save if they differ, and then stores the window size under its title
 * unless UseFixedLayout was called.
 */
#include "vouchers/windows/VoucherEditor.h"

#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/FunctionOpeners.h"
#include "vouchers/windows/BankLineDialog.h"
#include "vouchers/windows/CardLineDialog.h"
#include "vouchers/windows/CashLineDialog.h"
#include "vouchers/windows/NoteLineDialog.h"
#include "vouchers/windows/PaymentListBox.h"
#include "windows/CompanySwitch.h"
#include "windows/DatePicker.h"
#include "windows/FormRoutines.h"
#include "windows/KeyboardEntry.h"
#include "windows/Main.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fixed height in pixels of the header band built by BuildHeader.
constexpr int HeaderHeight = 29;

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// --- the pick box ---

TPickBox::TPickBox(const QString &name, QWidget *parent)
    : QFrame(parent)
{
    // Names are derived from the edit's name minus its first character: an edit named "eVendor"
    // gives the panel "pnlVendor" and the button "btnFindVendor".
    setObjectName(QStringLiteral("pnl") + name.mid(1));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    Edit = new QLineEdit(this);
    Edit->setObjectName(name);
    Edit->setFrame(false);
    Button = new QToolButton(this);
    Button->setObjectName(QStringLiteral("btnFind") + name.mid(1));
    Button->setText(QStringLiteral("..."));
    // The button takes no focus, so clicking it leaves the focus in the edit and does not start
    // the leave check for the box.
    Button->setFocusPolicy(Qt::NoFocus);
    Button->setAutoRaise(true);
    layout->addWidget(Edit, 1);
    layout->addWidget(Button);
    // Focus given to the box, by tab order or setFocus, passes to its edit.
    setFocusProxy(Edit);
    // Only user typing (textEdited) clears the id. setText in SetRecord emits no textEdited, so a
    // record set from code keeps its id.
    connect(Edit, &QLineEdit::textEdited, this, [this] {
        m_id = 0;
        emit Edited();
    });
    connect(Button, &QToolButton::clicked, this, &TPickBox::PickRequested);
}

QString TPickBox::Text() const
{
    return Edit->text();
}

// The text is set before the id, and setText does not emit textEdited, so the id given here is the
// one that remains.
void TPickBox::SetRecord(const QString &text, int id)
{
    Edit->setText(text);
    m_id = id;
}

// --- the frame ---

TfrmVoucherEditor::TfrmVoucherEditor(const QString &title, const QString &header, int voucherType,
                                     TPaymentWindow payments, int helpTopic, QSize minimumSize,
                                     QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_title(title)
    , m_voucherType(voucherType)
    , m_minimumSize(minimumSize)
    , m_payments(payments)
{
    // The window is freed once a close is accepted, so closeEvent is the last point where it can
    // ask to save and store its layout.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // For example, a title "매출" shows as "매출 - " followed by the company's legal name.
    setWindowTitle(QStringLiteral("%1 - %2").arg(title, CompanyLegalName));
    setMinimumSize(minimumSize);
    HelpShortcut(this, helpTopic);
    DefaultDate = QDate::currentDate();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(4);
    BuildHeader();
    // The header band is built before the body, so it sits at the top of the vertical layout.
    layout->addWidget(HeaderBand);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("Body"));
    layout->addWidget(m_body, 1);
    eDate = new TDatePicker(QDate::currentDate(), m_body);
    eDate->setObjectName(QStringLiteral("eDate"));
    // The filter gives eDate its Enter jump and its validity check on leaving.
    eDate->installEventFilter(this);
    connect(eDate, &QDateEdit::dateChanged, this, [this] { DateChanged(); });
    BuildPaymentPanel();
    BuildBottomBar();
    BuildActions();
    CloseOnEscape(eDate);
    CloseOnEscape(ePayment);
    lblHeader->setText(header);
    // Until a saved id is set, the header reads "(새 전표)".
    SetVoucherNumber(0);
}

TfrmVoucherEditor::~TfrmVoucherEditor() = default;

void TfrmVoucherEditor::BuildHeader()
{
    HeaderBand = new QWidget(this);
    HeaderBand->setObjectName(QStringLiteral("HeaderBand"));
    HeaderBand->setFixedHeight(HeaderHeight);
    auto *layout = new QHBoxLayout(HeaderBand);
    layout->setContentsMargins(10, 0, 10, 0);
    lblHeader = new QLabel(HeaderBand);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    QFont bold = lblHeader->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 1);
    lblHeader->setFont(bold);
    lblTransactNo = new QLabel(HeaderBand);
    lblTransactNo->setObjectName(QStringLiteral("lblTransactNo"));
    layout->addWidget(lblHeader);
    layout->addSpacing(8);
    layout->addWidget(lblTransactNo);
    layout->addStretch(1);
}

void TfrmVoucherEditor::BuildPaymentPanel()
{
    m_paymentPanel = new QFrame(m_body);
    m_paymentPanel->setObjectName(QStringLiteral("pnlPayment"));
    auto *layout = new QVBoxLayout(m_paymentPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *links = new QHBoxLayout;
    links->setSpacing(10);
    auto *caption = new QLabel(QStringLiteral("대금결제"), m_paymentPanel);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    links->addWidget(caption);
    links->addStretch(1);
    // Each link is an underlined clickable label that appends a payment of its kind. The same four
    // appends are also bound to Ctrl+1 to Ctrl+4 in BuildActions.
    const auto link = [this, links](const QString &text, const QString &name, TPaymentKind kind) {
        auto *label = new TClickLabel(QStringLiteral("<u>%1</u>").arg(text), m_paymentPanel);
        label->setObjectName(name);
        connect(label, &TClickLabel::clicked, this, [this, kind] { AppendPayment(kind); });
        links->addWidget(label);
        return label;
    };
    lblCash = link(QStringLiteral("현금"), QStringLiteral("lblCash"), TPaymentKind::Cash);
    lblBank = link(QStringLiteral("은행"), QStringLiteral("lblBank"), TPaymentKind::Bank);
    lblNote = link(QStringLiteral("어음"), QStringLiteral("lblNote"), TPaymentKind::Note);
    lblCard = link(QStringLiteral("카드"), QStringLiteral("lblCard"), TPaymentKind::Card);
    layout->addLayout(links);
    ePayment = new TPaymentListBox(m_paymentPanel);
    ePayment->setObjectName(QStringLiteral("ePayment"));
    ePayment->installEventFilter(this);
    // A custom menu policy lets BuildActions pop up mnuPayment at the clicked point.
    ePayment->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(ePayment, 1);
    // A double click edits the line just as Enter does in the event filter.
    connect(ePayment, &QListWidget::itemDoubleClicked, this, [this] { ModifyPayment(); });
}

void TfrmVoucherEditor::BuildBottomBar()
{
    m_linkBar = new QHBoxLayout;
    m_linkBar->setContentsMargins(10, 0, 10, 0);
    m_linkBar->setSpacing(12);
    lblRemark = new TClickLabel(QStringLiteral("<u>메모사항</u>"), this);
    lblRemark->setObjectName(QStringLiteral("lblRemark"));
    connect(lblRemark, &TClickLabel::clicked, this, [this] { EditMemo(); });
    m_linkBar->addWidget(lblRemark);
    lblRelated = new TClickLabel(QStringLiteral("<u>관련항목 >></u>"), this);
    lblRelated->setObjectName(QStringLiteral("lblRelated"));
    // The related menu starts empty; AddReportLink fills it.
    mnuRelated = new QMenu(this);
    mnuRelated->setObjectName(QStringLiteral("mnuRelated"));
    connect(lblRelated, &TClickLabel::clicked, this, [this] { PopupBelow(lblRelated, mnuRelated); });
    // Each time the menu opens, every action with a positive qbCode is checked again against the
    // available openers, because availability may have changed since the link was added. Other
    // actions keep their state.
    connect(mnuRelated, &QMenu::aboutToShow, this, [this] {
        for (QAction *action : mnuRelated->actions()) {
            if (const int code = action->property("qbCode").toInt(); code > 0)
                action->setEnabled(HasFunctionOpener(code));
        }
    });
    btnSaveAndNew = new QPushButton(QStringLiteral("저장후추가"), this);
    btnSaveAndNew->setObjectName(QStringLiteral("btnSaveAndNew"));
    btnSaveAndClose = new QPushButton(QStringLiteral("저장후닫기(&S)"), this);
    btnSaveAndClose->setObjectName(QStringLiteral("btnSaveAndClose"));
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // The three buttons share a minimum width of 90 below.
    MarkCancelButton(btnCancel);
    for (QPushButton *button : {btnSaveAndNew, btnSaveAndClose, btnCancel})
        button->setMinimumWidth(90);
    connect(btnSaveAndNew, &QPushButton::clicked, this, &TfrmVoucherEditor::btnSaveAndNewClick);
    connect(btnSaveAndClose, &QPushButton::clicked, this, &TfrmVoucherEditor::btnSaveAndCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmVoucherEditor::btnCancelClick);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(10, 0, 10, 0);
    // m_linkBar sits before the related link and the stretch, so links added to it appear left of
    // "관련항목 >>".
    bar->addLayout(m_linkBar);
    bar->addWidget(lblRelated);
    bar->addStretch(1);
    bar->addWidget(btnSaveAndNew);
    bar->addWidget(btnSaveAndClose);
    bar->addWidget(btnCancel);
    // layout() is the vertical layout made in the constructor, so this method must run after that
    // layout exists, as the constructor ensures.
    static_cast<QVBoxLayout *>(layout())->addLayout(bar);
    // The outer bar already supplies the 10 px side margins, so the nested link bar drops its own
    // margins once it is nested.
    m_linkBar->setContentsMargins(0, 0, 0, 0);
}

QAction *TfrmVoucherEditor::MakeAction(const QString &name, const QString &text, const QKeySequence &shortcut)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // Window context lets the shortcuts fire from any child of this window. Registering the action
    // on the window through addAction is needed for that.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
}

void TfrmVoucherEditor::BuildActions()
{
    actAppendCash = MakeAction(QStringLiteral("actAppendCash"), QStringLiteral("현금"),
                               QKeySequence(Qt::CTRL | Qt::Key_1));
    actAppendBank = MakeAction(QStringLiteral("actAppendBank"), QStringLiteral("은행"),
                               QKeySequence(Qt::CTRL | Qt::Key_2));
    actAppendNote = MakeAction(QStringLiteral("actAppendNote"), QStringLiteral("어음"),
                               QKeySequence(Qt::CTRL | Qt::Key_3));
    actAppendCard = MakeAction(QStringLiteral("actAppendCard"), QStringLiteral("카드"),
                               QKeySequence(Qt::CTRL | Qt::Key_4));
    connect(actAppendCash, &QAction::triggered, this, [this] { AppendPayment(TPaymentKind::Cash); });
    connect(actAppendBank, &QAction::triggered, this, [this] { AppendPayment(TPaymentKind::Bank); });
    connect(actAppendNote, &QAction::triggered, this, [this] { AppendPayment(TPaymentKind::Note); });
    connect(actAppendCard, &QAction::triggered, this, [this] { AppendPayment(TPaymentKind::Card); });
    // Modify and delete have no shortcut of their own: in the list, Enter and Delete reach them
    // through the event filter.
    actModifyPayment =
        MakeAction(QStringLiteral("actModifyPayment"), QStringLiteral("선택한 대금결제 수정"), {});
    actDeletePayment =
        MakeAction(QStringLiteral("actDeletePayment"), QStringLiteral("선택한 대금결제 삭제"), {});
    connect(actModifyPayment, &QAction::triggered, this, &TfrmVoucherEditor::ModifyPayment);
    connect(actDeletePayment, &QAction::triggered, this, &TfrmVoucherEditor::DeletePayment);

    mnuPayment = new QMenu(this);
    mnuPayment->setObjectName(QStringLiteral("mnuPayment"));
    QMenu *add = mnuPayment->addMenu(QStringLiteral("대금결제 추가"));
    add->addActions({actAppendCash, actAppendBank, actAppendNote, actAppendCard});
    mnuPayment->addAction(actModifyPayment);
    mnuPayment->addAction(actDeletePayment);
    // Opening the menu moves the focus to the list. Modify and delete are enabled only while a
    // line is selected.
    connect(mnuPayment, &QMenu::aboutToShow, this, [this] {
        ePayment->setFocus();
        const bool selected = !ePayment->selectedItems().isEmpty();
        actModifyPayment->setEnabled(selected);
        actDeletePayment->setEnabled(selected);
    });
    connect(ePayment, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { mnuPayment->popup(ePayment->viewport()->mapToGlobal(at)); });

    actSaveAndClose = MakeAction(QStringLiteral("actSaveAndClose"), QStringLiteral("저장후닫기"), {});
    // setShortcuts replaces the empty sequence given above, so both Ctrl+S and F11 save and close.
    actSaveAndClose->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_F11)});
    connect(actSaveAndClose, &QAction::triggered, this, &TfrmVoucherEditor::btnSaveAndCloseClick);
    actRemark = MakeAction(QStringLiteral("actRemark"), QStringLiteral("메모사항"),
                           QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(actRemark, &QAction::triggered, this, [this] { EditMemo(); });
}

void TfrmVoucherEditor::SetVoucherNumber(int id)
{
    // For example, id 57 reads "(전표번호: 57)", while 0 or a negative id reads "(새 전표)".
    lblTransactNo->setText(id > 0 ? QStringLiteral("(전표번호: %1)").arg(id) : QStringLiteral("(새 전표)"));
}

TPickBox *TfrmVoucherEditor::AddPickBox(const QString &name, QWidget *parent)
{
    auto *box = new TPickBox(name, parent);
    // The edit is filtered for F12, Enter and the leave check, and is registered for Esc. The box
    // is remembered so the filter can find it by its edit.
    box->Edit->installEventFilter(this);
    m_pickBoxes.append(box);
    CloseOnEscape(box->Edit);
    return box;
}

void TfrmVoucherEditor::CloseOnEscape(QWidget *control)
{
    // A control is registered only once, so a repeated call changes nothing.
    if (!m_escapeControls.contains(control)) {
        m_escapeControls.append(control);
        control->installEventFilter(this);
    }
}

QAction *TfrmVoucherEditor::AddReportLink(const QString &caption, const QString &name, int code,
                                          std::function<TOpenRequest()> request)
{
    QAction *action = mnuRelated->addAction(caption);
    action->setObjectName(name);
    // The code is kept on the action so that aboutToShow of mnuRelated can check it again later.
    action->setProperty("qbCode", code);
    action->setEnabled(HasFunctionOpener(code));
    // The request is built at click time, so it reflects the window's state at that moment, not
    // when the link was added.
    connect(action, &QAction::triggered, this, [request = std::move(request)] { OpenFunction(request()); });
    return action;
}

bool TfrmVoucherEditor::Unpicked(const TPickBox *box)
{
    // Text with no id means typed but not picked. An empty box with id 0 is not unpicked.
    return box->Id() == 0 && !box->Text().isEmpty();
}

void TfrmVoucherEditor::LoadLayout()
{
    const TIniFile ini(CustomIniFile());
    // The boxes (a total of 13 digits each) may want more room than the stated minimum.
    const QSize least = m_minimumSize.expandedTo(minimumSizeHint());
    setMinimumSize(least);
    // A stored size smaller than the least size is raised to it, and a missing key falls back to
    // it.
    const int width = qMax(least.width(), ini.ReadInteger(m_title, QStringLiteral("Width"), least.width()));
    const int height =
        qMax(least.height(), ini.ReadInteger(m_title, QStringLiteral("Height"), least.height()));
    resize(width, height);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The window is centred in the available area: with an area 1920 wide starting at x 0 and
        // a window 800 wide, x = (1920 - 800) / 2 = 560.
        move(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2);
    }
    ReadLayout(ini);
    // Called last by the windows: every field is in place now.
    SetReadingTabOrder(this);
}

void TfrmVoucherEditor::UseFixedLayout()
{
    // With layout storing off, closeEvent writes no size for this window.
    m_storesLayout = false;
    SetReadingTabOrder(this);
    // The size is fixed at the larger of the stated minimum and the size hint, so the user cannot
    // resize the window.
    const QSize size = m_minimumSize.expandedTo(sizeHint());
    setFixedSize(size);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    }
}

void TfrmVoucherEditor::SaveLayout() const
{
    TIniFile ini(CustomIniFile());
    ini.WriteInteger(m_title, QStringLiteral("Width"), width());
    ini.WriteInteger(m_title, QStringLiteral("Height"), height());
    WriteLayout(ini);
    // Nothing reaches the file until UpdateFile.
    ini.UpdateFile();
}

// --- saving and closing ---

void TfrmVoucherEditor::btnSaveAndCloseClick()
{
    // A failed or refused save keeps the window open.
    if (!SaveVoucher())
        return;
    close();
}

void TfrmVoucherEditor::btnSaveAndNewClick()
{
    if (!SaveVoucher())
        return;
    // A window whose save leaves payment lines unwritten must not drop them unasked.
    const auto &rows = m_payments.Rows();
    // A row whose PKId is zero or negative has not been written.
    const bool unsaved =
        std::any_of(rows.cbegin(), rows.cend(), [](const TPaymentRow &row) { return row.PKId <= 0; });
    // The default button is No, so any answer other than Yes keeps the current voucher as it is.
    if (unsaved &&
        TDialogs::MessageBox(
            QStringLiteral("저장되지 않은 대금결제 내역이 있습니다.\n이 내역을 버리고 새 전표를 "
                           "작성하시겠습니까?"),
            m_title, TDialogs::Warning, TDialogs::Yes | TDialogs::No, TDialogs::No) != TDialogs::Yes)
        return;
    StartNewVoucher();
    // The new voucher asks again before closing, even if Cancel had set the flag earlier.
    SkipCloseQuestion = false;
    eDate->setFocus();
}

void TfrmVoucherEditor::btnCancelClick()
{
    // Cancel closes without the save question, discarding changes.
    SkipCloseQuestion = true;
    close();
}

bool TfrmVoucherEditor::HoldsChanges() const
{
    // The payment entry is compared with the snapshot from MarkLoaded, so MarkLoaded must run
    // after each load and save; otherwise every close asks.
    return FieldsChanged() || m_payments.Entry() != m_loadedPayments;
}

void TfrmVoucherEditor::MarkLoaded()
{
    TakeLoadedFields();
    m_loadedPayments = m_payments.Entry();
}

bool TfrmVoucherEditor::ConfirmClose()
{
    if (SkipCloseQuestion || !HoldsChanges())
        return true;
    const TDialogs::Button answer = AskToSaveChanges(this, m_title);
    // Answering Yes for a blank new voucher saves nothing; the user is told, and the window
    // closes.
    if (answer == TDialogs::Yes && IsBlankNewVoucher()) {
        TDialogs::MessageBox(QStringLiteral("거래처와 품목이 없는 전표는 저장하지 않습니다."), m_title,
                             TDialogs::Information);
        return true;
    }
    if (answer == TDialogs::Cancel)
        return false;
    // No closes without saving. Yes closes only if SaveVoucher succeeds.
    return answer == TDialogs::No || SaveVoucher();
}

void TfrmVoucherEditor::closeEvent(QCloseEvent *event)
{
    // When CloseConfirmed reports false and the user cancels or the save fails, the event is
    // ignored and the window stays.
    if (!CloseConfirmed() && !ConfirmClose()) {
        event->ignore();
        return;
    }
    // m_layoutSaved keeps the size from being written twice if closeEvent runs again.
    if (m_storesLayout && !m_layoutSaved) {
        SaveLayout();
        m_layoutSaved = true;
    }
    event->accept();
}

void TfrmVoucherEditor::RefreshMainVoucherList(int transactId)
{
    // The list is refreshed only when the main window is a TfrmMain.
    if (auto *main = qobject_cast<TfrmMain *>(MainWindow()))
        main->RefreshVoucherList(transactId);
}

bool TfrmVoucherEditor::BringForward(int transactId)
{
    // A new voucher (id 0) never matches an open window.
    if (transactId <= 0)
        return false;
    // The first visible editor holding the same transaction is raised. True tells the caller not
    // to open another.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *editor = qobject_cast<TfrmVoucherEditor *>(widget);
        if (!editor || !editor->isVisible() || editor->CurrentTransactId() != transactId)
            continue;
        BringWindowForward(editor);
        return true;
    }
    return false;
}

// --- payment lines ---

void TfrmVoucherEditor::RefreshPaymentList()
{
    // The list is rebuilt wholly from m_payments, keyed by each row's PKId.
    ePayment->clear();
    for (const TPaymentRow &row : m_payments.Rows())
        ePayment->AddLine(row.PKId, m_payments.ListText(row));
}

void TfrmVoucherEditor::AppendPayment(TPaymentKind kind)
{
    ePayment->setFocus();
    const int type = DefaultPaymentType(kind);
    const Currency amount = DefaultPaymentAmount();
    // The row is built only when the dialog calls this, with the date and partner as they stand at
    // that moment.
    const TNewPaymentRow newRow = [this] {
        return m_payments.NewRow(CurrentTransactId(), eDate->date(), PaymentPartnerId());
    };
    bool ok = false;
    switch (kind) {
    case TPaymentKind::Cash:
        ok = AppendCashPayment(m_payments, newRow, type, amount);
        break;
    case TPaymentKind::Bank:
        ok = AppendBankPayment(m_payments, newRow, type, amount);
        break;
    case TPaymentKind::Note:
        ok = AppendNotePayment(m_payments, newRow, type, amount, PaymentPartnerId());
        break;
    case TPaymentKind::Card:
        ok = AppendCardPayment(m_payments, newRow, type, amount);
        break;
    }
    // A cancelled or refused dialog leaves the list unchanged.
    if (!ok)
        return;
    // The list line is made from the last row of m_payments, and that line is then selected.
    const TPaymentRow &row = m_payments.Rows().back();
    ePayment->AddLine(row.PKId, m_payments.ListText(row));
    ePayment->setCurrentRow(ePayment->count() - 1);
    PaymentsChanged(kind == TPaymentKind::Card);
}

void TfrmVoucherEditor::ModifyPayment()
{
    int pkid = 0;
    if (ePayment->count() == 0 || !ePayment->SelectedKey(pkid))
        return;
    const TPaymentRow *row = m_payments.Find(pkid);
    if (!row)
        return;
    const int type = row->TransactType;
    bool ok = false;
    // Types 201-202 open the cash dialog, 211-215 bank, 221-226 note and 231-232 card. Any other
    // type opens nothing and returns with ok false.
    if (type == 201 || type == 202)
        ok = ModifyCashPayment(m_payments, pkid);
    else if (type >= 211 && type <= 215)
        ok = ModifyBankPayment(m_payments, pkid);
    else if (type >= 221 && type <= 226)
        ok = ModifyNotePayment(m_payments, pkid, PaymentPartnerId());
    else if (type == 231 || type == 232)
        ok = ModifyCardPayment(m_payments, pkid);
    if (!ok)
        return;
    // The row is looked up again after the dialog, so the list shows its edited text.
    if (const TPaymentRow *changed = m_payments.Find(pkid)) {
        if (QListWidgetItem *item = ePayment->ItemOf(pkid))
            item->setText(m_payments.ListText(*changed));
    }
    PaymentsChanged(type == 231 || type == 232);
}

void TfrmVoucherEditor::DeletePayment()
{
    int pkid = 0;
    if (ePayment->count() == 0 || !ePayment->SelectedKey(pkid) || !ConfirmDelete())
        return;
    if (!m_payments.Remove(pkid))
        return;
    // Deleting the item removes its line from the list.
    delete ePayment->ItemOf(pkid);
    PaymentsChanged(true);
}

// --- keys and focus ---

void TfrmVoucherEditor::CheckPickBoxLeft(TPickBox *box)
{
    // This runs on a zero timer after the focus left the box, so focusWidget is the new holder of
    // the focus.
    QWidget *focus = QApplication::focusWidget();
    // Only a move inside this window counts: a pick dialog or another window takes the focus freely.
    if (!focus || focus->window() != this || focus == btnCancel || focus == box->Edit)
        return;
    // Unpicked text pulls the focus back into the box. Moving to Cancel is exempt, so the user can
    // still leave.
    if (Unpicked(box))
        box->Edit->setFocus();
}

void TfrmVoucherEditor::CheckDateLeft()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != this || focus == btnCancel || focus == eDate)
        return;
    // An invalid date likewise keeps the focus in eDate, except when moving to Cancel or out of
    // this window.
    if (!IsValidDate(eDate->text()))
        eDate->setFocus();
}

bool TfrmVoucherEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return QWidget::eventFilter(watched, event);
    TPickBox *box = nullptr;
    // This is a linear scan; box stays null for widgets that are not pick box edits.
    for (TPickBox *candidate : std::as_const(m_pickBoxes)) {
        if (candidate->Edit == widget)
            box = candidate;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && m_escapeControls.contains(widget)) {
            // Esc with the calendar popup open closes only the popup, not the window.
            if (widget == eDate && eDate->calendarWidget() && eDate->calendarWidget()->isVisible())
                return QWidget::eventFilter(watched, event);
            close();
            return true;
        }
        if (box) {
            // F12 works like clicking the box's "..." button.
            if (key->key() == Qt::Key_F12) {
                emit box->PickRequested();
                return true;
            }
            // Enter in a pick box moves to the next field, as Tab does.
            if (IsEnter(key)) {
                focusNextChild();
                return true;
            }
        }
        if (widget == eDate && IsEnter(key)) {
            // If m_dateEnterTarget is set, Enter in the date jumps straight to it; otherwise Enter
            // moves to the next field.
            if (m_dateEnterTarget)
                m_dateEnterTarget->setFocus();
            else
                focusNextChild();
            return true;
        }
        if (widget == ePayment) {
            // In the payment list, Enter edits the selected line and Delete removes it after
            // confirmation.
            if (IsEnter(key)) {
                ModifyPayment();
                return true;
            }
            if (key->key() == Qt::Key_Delete) {
                DeletePayment();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The checks are deferred until the focus change has finished, so they can see where the
        // focus went.
        if (box)
            QTimer::singleShot(0, this, [this, box] { CheckPickBoxLeft(box); });
        else if (widget == eDate)
            QTimer::singleShot(0, this, [this] { CheckDateLeft(); });
    } else if (event->type() == QEvent::FocusIn && widget == ePayment) {
        // Entering a list with lines and no selection selects the first line, so Enter and Delete
        // have a target.
        if (ePayment->selectedItems().isEmpty() && ePayment->count() > 0)
            ePayment->setCurrentRow(0);
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmVoucherEditor::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // The gradient header is painted after the base painting, so it lies on top of it.
    PaintGradientHeader(this, painter);
}
