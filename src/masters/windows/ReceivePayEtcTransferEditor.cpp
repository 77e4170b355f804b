/*
 * Builds a fixed-size dialog that edits one opening balance row of other receivables or payables,
 * with captions in one column and fields in the other. The caller fills it with SetupNew or
 * SetupEdit, runs it, and reads the result back with Entered. Picking a group sets m_refType. That
 * kind decides whether the related-party field is usable and which picker btnFindRefClick opens.
 * The party's id and alias are kept only in m_refId and m_refAlias, while the edit shows its name.
 * OK closes the dialog only when the amount passes the same figure rule it is guarded with while
 * typing.
 */
#include "masters/windows/ReceivePayEtcTransferEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"
#include "windows/DatePicker.h"
#include "windows/FigureBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("기타채권채무이월");

// Makes a "..." button as tall as the line edit it sits beside, so both line up in one row; the
// parent widget owns the button.
QToolButton *PickButton(QWidget *parent, const char *name, const QLineEdit *beside)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setFixedHeight(beside->sizeHint().height());
    return button;
}

} // namespace

TfrmReceivePayEtcTransferEditor::TfrmReceivePayEtcTransferEditor(int accType, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_accType(accType)
{
    setObjectName(QStringLiteral("frmReceivePayEtcTransferEditor"));
    setWindowTitle(Caption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    eDate = new TDatePicker(QDate::currentDate(), this);
    eDate->setObjectName(QStringLiteral("eDate"));
    eDate->setFixedWidth(120);
    eGroupName = new QLineEdit(this);
    eGroupName->setObjectName(QStringLiteral("eGroupName"));
    eGroupName->setFixedWidth(200);
    btnFindGroup = PickButton(this, "btnFindGroup", eGroupName);
    eRefName = new QLineEdit(this);
    eRefName->setObjectName(QStringLiteral("eRefName"));
    eRefName->setFixedWidth(200);
    btnFindRef = PickButton(this, "btnFindRef", eRefName);
    eAmount = new QLineEdit(QStringLiteral("0"), this);
    eAmount->setObjectName(QStringLiteral("eAmount"));
    eAmount->setFixedWidth(160);
    eAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(7);
    // Adds one caption and field row at the grid's next row index. The stretch after the field and
    // the optional button keeps both left-aligned at their fixed widths instead of spreading them
    // across the column.
    const auto row = [this, grid](const QString &caption, QWidget *field, QWidget *after = nullptr) {
        const int at = grid->rowCount();
        grid->addWidget(new QLabel(caption, this), at, 0);
        auto *line = new QHBoxLayout;
        line->setSpacing(2);
        line->addWidget(field);
        if (after)
            line->addWidget(after);
        line->addStretch(1);
        grid->addLayout(line, at, 1);
    };
    row(QStringLiteral("이월일자"), eDate);
    row(QStringLiteral("그룹명"), eGroupName, btnFindGroup);
    row(QStringLiteral("관련항목"), eRefName, btnFindRef);
    row(QStringLiteral("금액"), eAmount);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    auto *buttons = TDialogs::MakeOkCancelButtons(this);
    // The OK and Cancel buttons are found by object name inside the box that MakeOkCancelButtons
    // returns; findChild gives null when no child has that name.
    btnOk = buttons->findChild<QPushButton *>(QStringLiteral("btnOk"));
    btnCancel = buttons->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);

    connect(btnFindGroup, &QToolButton::clicked, this, &TfrmReceivePayEtcTransferEditor::btnFindGroupClick);
    connect(btnFindRef, &QToolButton::clicked, this, &TfrmReceivePayEtcTransferEditor::btnFindRefClick);
    // The amount box is guarded while typing with the same rule that accept checks again.
    GuardFigureBox(eAmount, TFigureRule::Amount().Optional());
    // Fixing the size to the layout's hint, once every row exists, keeps the dialog at exactly the
    // room its rows need.
    setFixedSize(sizeHint());
}

void TfrmReceivePayEtcTransferEditor::accept()
{
    // A failed check keeps the dialog open; only QDialog::accept ends exec with Accepted.
    if (CheckFigureBox(eAmount, TFigureRule::Amount().Optional()))
        QDialog::accept();
}

void TfrmReceivePayEtcTransferEditor::SetupNew()
{
    eDate->setDate(QDate::currentDate());
    eGroupName->clear();
    // The reference state is reset before ShowRefKind, which then sees kind 0, disables the party
    // field and shows the no-party text.
    m_refType = 0;
    m_refId = 0;
    m_refAlias.clear();
    eRefName->clear();
    eAmount->setText(QStringLiteral("0"));
    ShowRefKind();
}

void TfrmReceivePayEtcTransferEditor::SetupEdit(const TOtherBalanceRow &row)
{
    // A date that does not parse as yyyy-MM-dd, such as an empty string, falls back to today
    // instead of showing an invalid date.
    const QDate date = QDate::fromString(row.TransactDate, QStringLiteral("yyyy-MM-dd"));
    eDate->setDate(date.isValid() ? date : QDate::currentDate());
    eGroupName->setText(row.GroupName);
    m_refType = row.RefType;
    m_refId = row.RefId;
    m_refAlias = row.RefAlias;
    eRefName->setText(row.RefName);
    eAmount->setText(row.Amount.toString());
    // With RefType 0, ShowRefKind overwrites the RefName just loaded with the no-party text.
    ShowRefKind();
}

TOtherBalanceRow TfrmReceivePayEtcTransferEditor::Entered() const
{
    TOtherBalanceRow row;
    row.GroupName = eGroupName->text();
    row.RefType = m_refType;
    row.RefId = m_refId;
    row.RefAlias = m_refAlias;
    row.RefName = eRefName->text();
    row.TransactDate = eDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The text goes through OtherBalanceAmount, and NormalizeOtherBalance then adjusts the
    // assembled row; the date is written in the same yyyy-MM-dd form that SetupEdit reads.
    row.Amount = OtherBalanceAmount(eAmount->text());
    NormalizeOtherBalance(row);
    return row;
}

QString TfrmReceivePayEtcTransferEditor::AmountText() const
{
    return eAmount->text();
}

void TfrmReceivePayEtcTransferEditor::ShowRefKind()
{
    // Any nonzero kind enables the party field, though btnFindRefClick acts only on kinds 1 to 3.
    const bool related = m_refType != 0;
    eRefName->setEnabled(related);
    btnFindRef->setEnabled(related);
    if (!related)
        eRefName->setText(QString::fromUtf8(NoRelatedParty));
}

void TfrmReceivePayEtcTransferEditor::btnFindGroupClick()
{
    int refType = 0;
    QString groupName;
    bool picked = false;
    try {
        // With m_accType 1 the picker offers accounts whose acct is 1 or 2; with any other value
        // it offers 3 or 4. It fills refType and groupName only through its out parameters.
        picked = SelectReceivePayEtcAcc2(QStringLiteral("그룹명(계정)을 선택하세요."),
                                         m_accType == 1 ? QStringLiteral("(acct in (1,2))")
                                                        : QStringLiteral("(acct in (3,4))"),
                                         QString(), true, refType, groupName);
    } catch (const EDatabaseError &e) {
        // A database error leaves the group and the party as they were.
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return;
    }
    if (!picked)
        return;
    eGroupName->setText(groupName);
    // A new group voids the party chosen before, so its id, alias and name are cleared before
    // ShowRefKind enables or disables the field for the new kind.
    m_refType = refType;
    m_refId = 0;
    m_refAlias.clear();
    eRefName->clear();
    ShowRefKind();
}

void TfrmReceivePayEtcTransferEditor::btnFindRefClick()
{
    // The party field's current text is passed to the picker as the search text.
    const QString search = eRefName->text();
    try {
        // Kind 1 picks a business partner, 2 an employee and 3 a credit card; any other kind does
        // nothing. Each pick stores its PKId and Alias and shows its name, and cancelling the
        // picker keeps the previous party.
        switch (m_refType) {
        case 1: {
            TBusiPartRecord partner;
            if (SelectBusiPart(QStringLiteral("관련 거래처를 선택하세요."), QString(), search, true,
                               partner)) {
                m_refId = partner.PKId;
                m_refAlias = partner.Alias;
                eRefName->setText(partner.ShortName);
            }
            break;
        }
        case 2: {
            TEmployee employee;
            if (SelectEmployee(QStringLiteral("관련 사원을 선택하세요."), QString(), search, true,
                               employee)) {
                m_refId = employee.PKId;
                m_refAlias = employee.Alias;
                eRefName->setText(employee.FullName);
            }
            break;
        }
        case 3: {
            TCreditCardRecord card;
            if (SelectCard(QStringLiteral("관련 신용카드를 선택하세요."), QString(), search, true, card)) {
                m_refId = card.PKId;
                m_refAlias = card.Alias;
                eRefName->setText(card.Name);
            }
            break;
        }
        default:
            break;
        }
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
    }
}
