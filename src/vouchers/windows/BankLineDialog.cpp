/*
 * Edits one bank line of a payment voucher, with type codes 211 to 215, on top of
 * TfrmPaymentLineDialog. The withdrawing and depositing account fields each hold an id (m_outId,
 * m_inId); any edit of a field's text clears its id, and only a pick through SelectBankbook sets
 * it again. TypeChanged chooses, by type, whether each side is unused, free text or an account
 * pick. CheckEntries makes sure the needed ids are present before ApplyLine writes the row, and
 * LoadRow fills the fields back from a row. AppendBankPayment and ModifyBankPayment prepare the
 * dialog and hand it to RunPaymentLineDialog.
 */
#include "vouchers/windows/BankLineDialog.h"

#include "base/Dialogs.h"
#include "masters/windows/PickDialogs.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/FigureInput.h"
#include "services/FunctionOpeners.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// What follows the first ", " of an account title, or the whole text.
QString AccountSearchText(const QString &text)
{
    // For example, "A, B" gives "B"; a text without ", " is searched whole.
    const qsizetype comma = text.indexOf(QStringLiteral(", "));
    return comma >= 0 ? text.mid(comma + 2) : text;
}

// Builds a boxed frame holding an edit and a "..." button. The button takes no focus, so Tab
// passes from edit to edit.
QFrame *AccountPanel(QWidget *parent, const QString &name, QLineEdit *&edit, QToolButton *&button)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("pnl") + name);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    edit = new QLineEdit(panel);
    edit->setObjectName(QStringLiteral("e") + name);
    edit->setFrame(false);
    edit->setMinimumWidth(220);
    button = new QToolButton(panel);
    button->setObjectName(QStringLiteral("btnFind") + name);
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return panel;
}

} // namespace

TfrmBankEditor::TfrmBankEditor(QWidget *parent)
    : TfrmPaymentLineDialog(QStringLiteral("은행전표"), {211, 212, 213, 214, 215}, 7002, parent)
{
    btnCancel->setText(QStringLiteral("취소(&C)"));
    QWidget *body = eTransactType->parentWidget();
    AddHeadline(QStringLiteral("입출금되는 계좌는 어떻게 됩니까?"));
    pnlBankbookOut = AccountPanel(body, QStringLiteral("BankbookOut"), eBankbookOut, btnFindBankbookOut);
    AddRow(QStringLiteral("인출되는 계좌"), pnlBankbookOut);
    // The row's label is found by the object name "lbl_pnl" followed by the panel's name.
    lblBankbookOut = findChild<QLabel *>(QStringLiteral("lbl_pnlBankbookOut"));
    pnlBankbookIn = AccountPanel(body, QStringLiteral("BankbookIn"), eBankbookIn, btnFindBankbookIn);
    AddRow(QStringLiteral("입금되는 계좌"), pnlBankbookIn);
    lblBankbookIn = findChild<QLabel *>(QStringLiteral("lbl_pnlBankbookIn"));
    eAmount = new QLineEdit(QStringLiteral("0"), body);
    eAmount->setObjectName(QStringLiteral("eAmount"));
    eAmount->setAlignment(Qt::AlignRight);
    AddRow(QStringLiteral("금액은 얼마입니까?"), eAmount);
    WatchField(eBankbookOut);
    WatchField(eBankbookIn);
    WatchField(eAmount, true, true);

    // Any typing in a field drops its chosen account, so its text no longer stands for an account
    // until one is picked again.
    connect(eBankbookOut, &QLineEdit::textChanged, this, [this] { m_outId = 0; });
    connect(eBankbookIn, &QLineEdit::textChanged, this, [this] { m_inId = 0; });
    connect(btnFindBankbookOut, &QToolButton::clicked, this, &TfrmBankEditor::FindOutAccount);
    connect(btnFindBankbookIn, &QToolButton::clicked, this, &TfrmBankEditor::FindInAccount);

    lblRelated->setToolTip(QStringLiteral("은행거래와 관련된 정보를 보여줍니다."));
    // Each report action opens its function for the account MenuAccountId gives, and shows a
    // message instead when no account is chosen.
    const auto accountReport = [this](const QString &caption, const char *name, int code) {
        QAction *action = mnuRelated->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, code] {
            const int id = MenuAccountId();
            if (id <= 0) {
                TDialogs::ShowMessage(QStringLiteral("선택된 계좌가 없습니다."));
                return;
            }
            OpenFunctionForRecord(code, id);
        });
        return action;
    };
    QAction *track = accountReport(QStringLiteral("계좌입출금명세서"), "mnuBankbookTrack", 80101);
    QAction *summary = accountReport(QStringLiteral("계좌 잔고"), "mnuBankbookSummary", 80201);
    mnuRelated->addSeparator();
    QAction *banking = mnuRelated->addAction(QStringLiteral("인터넷뱅킹 연결"));
    banking->setObjectName(QStringLiteral("mnuInternetBanking"));
    connect(banking, &QAction::triggered, this, [this] {
        const QString url = TdmBLL().BankbookUrl(MenuAccountId()).trimmed();
        if (!url.isEmpty())
            OpenInBrowser(url);
    });
    // Re-checked every time the menu opens, so each report is enabled only while a function opener
    // for its code exists.
    connect(mnuRelated, &QMenu::aboutToShow, this, [track, summary] {
        track->setEnabled(HasFunctionOpener(80101));
        summary->setEnabled(HasFunctionOpener(80201));
    });
    // Code 0 shows both sides as account picks.
    TypeChanged(0);
}

void TfrmBankEditor::SetOutAccount(const QString &text, int id)
{
    eBankbookOut->setText(text);
    m_outId = id;
}

void TfrmBankEditor::SetInAccount(const QString &text, int id)
{
    eBankbookIn->setText(text);
    m_inId = id;
}

// For 211 and 213 the account is the depositing side; for 212, 214 and 215 it is the withdrawing
// side; for any other code there is none (0).
int TfrmBankEditor::MenuAccountId() const
{
    const int code = TypeCode();
    if (code == 211 || code == 213)
        return m_inId;
    if (code == 212 || code == 214 || code == 215)
        return m_outId;
    return 0;
}

// NotUsed hides the edit and the button and paints the panel in button colours; FreeText shows the
// edit only; AccountPick shows both.
void TfrmBankEditor::SetFieldState(QFrame *panel, QLabel *label, QLineEdit *edit, QToolButton *button,
                                   TFieldState state)
{
    const bool used = state != TFieldState::NotUsed;
    label->setEnabled(used);
    edit->setVisible(used);
    button->setVisible(state == TFieldState::AccountPick);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window,
                     used ? palette.color(QPalette::Base) : palette.color(QPalette::Button));
    palette.setColor(QPalette::WindowText,
                     used ? palette.color(QPalette::Text) : palette.color(QPalette::Dark));
    panel->setPalette(palette);
}

void TfrmBankEditor::TypeChanged(int code)
{
    using S = TFieldState;
    S out = S::AccountPick;
    S in = S::AccountPick;
    switch (code) {
    case 211:
        out = S::NotUsed;
        break;
    case 212:
        in = S::NotUsed;
        break;
    case 213:
        out = S::FreeText;
        break;
    case 214:
        in = S::FreeText;
        break;
    case 215:
        break;
    default:
        // Any other nonzero code leaves both sides as they are.
        if (code != 0)
            return;
        // No type yet: both sides as for a transfer.
        break;
    }
    SetFieldState(pnlBankbookOut, lblBankbookOut, eBankbookOut, btnFindBankbookOut, out);
    SetFieldState(pnlBankbookIn, lblBankbookIn, eBankbookIn, btnFindBankbookIn, in);
}

// Runs only when the text has no id yet. It searches with false as the fourth argument and, if
// nothing is chosen, clears both the text and the id.
void TfrmBankEditor::LookUpOutAccount()
{
    if (m_outId != 0 || eBankbookOut->text().isEmpty())
        return;
    TBankbookRecord account;
    if (SelectBankbook(QStringLiteral("출금 계좌를 선택하세요."), QString(),
                       AccountSearchText(eBankbookOut->text()), false, account))
        SetOutAccount(TdmBLL().BankbookTitle(account.PKId), account.PKId);
    else
        SetOutAccount(QString(), 0);
}

// Runs the search with true as the fourth argument; if nothing is chosen, the field is left as
// typed.
void TfrmBankEditor::FindOutAccount()
{
    eBankbookOut->setFocus();
    TBankbookRecord account;
    if (SelectBankbook(QStringLiteral("출금 계좌를 선택하세요."), QString(),
                       AccountSearchText(eBankbookOut->text()), true, account))
        SetOutAccount(TdmBLL().BankbookTitle(account.PKId), account.PKId);
}

void TfrmBankEditor::FindInAccount()
{
    eBankbookIn->setFocus();
    TBankbookRecord account;
    if (SelectBankbook(QStringLiteral("입금 계좌를 선택하세요."), QString(), eBankbookIn->text(), true,
                       account))
        SetInAccount(TdmBLL().BankbookTitle(account.PKId), account.PKId);
}

bool TfrmBankEditor::FieldKey(QWidget *field, QKeyEvent *event)
{
    // Enter in the withdrawing field resolves its text to an account before focus moves on; the
    // true return consumes the key.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (field == eBankbookOut && enter) {
        LookUpOutAccount();
        FocusNext(eBankbookOut);
        return true;
    }
    // F12 opens the search only while the side's button is visible, that is, in the AccountPick
    // state.
    if (event->key() == Qt::Key_F12) {
        if (field == eBankbookOut && btnFindBankbookOut->isVisible()) {
            FindOutAccount();
            return true;
        }
        if (field == eBankbookIn && btnFindBankbookIn->isVisible()) {
            FindInAccount();
            return true;
        }
    }
    return false;
}

// Passes at once when the id is already set. Otherwise it tries to resolve the typed text, and
// failing that shows caption and focuses the edit.
bool TfrmBankEditor::AttachOwnAccount(QLineEdit *edit, int &id, const QString &caption)
{
    if (id > 0)
        return true;
    if (!edit->text().isEmpty()) {
        TBankbookRecord account;
        if (SelectBankbook(caption, QString(), AccountSearchText(edit->text()), false, account)) {
            // The id is assigned after setText, because the textChanged handler zeroes it.
            edit->setText(TdmBLL().BankbookTitle(account.PKId));
            id = account.PKId;
            return true;
        }
    }
    // A line without its own account would move money that reaches no account.
    TDialogs::ShowMessage(caption);
    edit->setFocus();
    return false;
}

bool TfrmBankEditor::CheckEntries()
{
    // An account id is required on the withdrawing side for 212, 214 and 215, and on the
    // depositing side for 211, 213 and 215.
    const int code = TypeCode();
    if ((code == 212 || code == 214 || code == 215) &&
        !AttachOwnAccount(eBankbookOut, m_outId, QStringLiteral("출금 계좌를 선택하세요.")))
        return false;
    if ((code == 211 || code == 213 || code == 215) &&
        !AttachOwnAccount(eBankbookIn, m_inId, QStringLiteral("입금 계좌를 선택하세요.")))
        return false;
    // A transfer to the account it leaves would keep the balance yet show the amount leaving on the
    // account's statement.
    if (code == 215 && m_outId == m_inId) {
        TDialogs::ShowMessage(QStringLiteral("인출되는 계좌와 입금되는 계좌가 같습니다."));
        eBankbookIn->setFocus();
        return false;
    }
    // Last of all, the amount must read as a number into m_amount.
    return ReadAmount(eAmount, m_amount);
}

// Reverses ApplyLine. RefId goes to the account side; Opposite becomes free text with id 0; for
// 215, RefId2 is the depositing account.
void TfrmBankEditor::LoadRow(const TPaymentRow &row)
{
    const TdmBLL bll;
    switch (row.TransactType) {
    case 211:
        SetOutAccount(QString(), 0);
        SetInAccount(bll.BankbookTitle(row.RefId), row.RefId);
        break;
    case 212:
        SetOutAccount(bll.BankbookTitle(row.RefId), row.RefId);
        SetInAccount(QString(), 0);
        break;
    case 213:
        SetOutAccount(row.Opposite, 0);
        SetInAccount(bll.BankbookTitle(row.RefId), row.RefId);
        break;
    case 214:
        SetOutAccount(bll.BankbookTitle(row.RefId), row.RefId);
        SetInAccount(row.Opposite, 0);
        break;
    case 215:
        SetOutAccount(bll.BankbookTitle(row.RefId), row.RefId);
        SetInAccount(bll.BankbookTitle(row.RefId2), row.RefId2);
        break;
    default:
        break;
    }
}

// References and Opposite are cleared first, so values left over from another type never stay on
// the row.
void TfrmBankEditor::ApplyLine(TPaymentRow &row)
{
    row.TransactType = TypeCode();
    row.RefId = 0;
    row.RefId2 = 0;
    row.Opposite.clear();
    switch (row.TransactType) {
    case 211:
        row.RefId = m_inId;
        break;
    case 212:
        row.RefId = m_outId;
        break;
    case 213:
        row.RefId = m_inId;
        row.Opposite = eBankbookOut->text();
        break;
    case 214:
        row.RefId = m_outId;
        row.Opposite = eBankbookIn->text();
        break;
    case 215:
        row.RefId = m_outId;
        row.RefId2 = m_inId;
        break;
    default:
        break;
    }
    // The amount is stored rounded with WholeUnits.
    row.Amount = RoundFigure(m_amount, WholeUnits);
}

// Opens with the type chosen, both accounts empty and the amount filled in. The pkid of 0 marks a
// new line.
bool AppendBankPayment(TPaymentLines &lines, const TNewPaymentRow &newRow, int type, Currency amount)
{
    TfrmBankEditor dialog;
    dialog.SelectType(type);
    dialog.SetOutAccount(QString(), 0);
    dialog.SetInAccount(QString(), 0);
    dialog.eAmount->setText(amount.toString());
    return RunPaymentLineDialog(dialog, lines, newRow, 0);
}

// Returns false without a dialog when pkid is not among the lines.
bool ModifyBankPayment(TPaymentLines &lines, int pkid)
{
    const TPaymentRow *row = lines.Find(pkid);
    if (!row)
        return false;
    TfrmBankEditor dialog;
    dialog.SelectType(row->TransactType);
    dialog.LoadRow(*row);
    dialog.eAmount->setText(row->Amount.toString());
    return RunPaymentLineDialog(dialog, lines, {}, pkid);
}
