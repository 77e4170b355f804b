/*
 * Builds the card line's fields under the shared payment line dialog's type choice. StartNew fills
 * them from an offered amount, StartModify from a stored row, and ApplyLine turns them into a row.
 * CheckEntries reads the amount and the rate into m_amount and m_rate, and CardFields reads those
 * members, so ApplyLine relies on a CheckEntries that succeeded before it. The card id is kept
 * apart from the card's text: any edit of the text drops the id, and only a pick or a stored row
 * sets it. AppendCardPayment and ModifyCardPayment make a fresh dialog and hand it to
 * RunPaymentLineDialog.
 */
#include "vouchers/windows/CardLineDialog.h"

#include "masters/windows/PickDialogs.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "windows/DatePicker.h"
#include "windows/FigureBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

TfrmCardEditor::TfrmCardEditor(QWidget *parent)
    : TfrmPaymentLineDialog(QStringLiteral("카드전표"), {231, 232}, 7004, parent)
{
    SetEnterKeepsListFocus(true);
    // The new rows are made children of the widget that holds the type choice, so they share its
    // parent.
    QWidget *body = eTransactType->parentWidget();
    auto *cardRow = new QWidget(body);
    cardRow->setObjectName(QStringLiteral("pnlCreditCard"));
    auto *cardLayout = new QHBoxLayout(cardRow);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(1);
    eCreditCard = new QLineEdit(cardRow);
    eCreditCard->setObjectName(QStringLiteral("eCreditCard"));
    btnFindCreditCard = new QToolButton(cardRow);
    btnFindCreditCard->setObjectName(QStringLiteral("btnFindCreditCard"));
    btnFindCreditCard->setText(QStringLiteral("..."));
    // The button never takes focus, so tabbing skips it; F12 in the card box reaches the same pick
    // through FieldKey.
    btnFindCreditCard->setFocusPolicy(Qt::NoFocus);
    cardLayout->addWidget(eCreditCard, 1);
    cardLayout->addWidget(btnFindCreditCard);
    AddRow(QStringLiteral("무슨 카드입니까?"), cardRow);

    auto *monthRow = new QWidget(body);
    monthRow->setObjectName(QStringLiteral("pnlInstallmentMonth"));
    auto *monthLayout = new QHBoxLayout(monthRow);
    monthLayout->setContentsMargins(0, 0, 0, 0);
    eInstallmentMonth = new QLineEdit(QStringLiteral("1"), monthRow);
    eInstallmentMonth->setObjectName(QStringLiteral("eInstallmentMonth"));
    eInstallmentMonth->setFixedWidth(50);
    monthLayout->addWidget(eInstallmentMonth);
    monthLayout->addWidget(new QLabel(QStringLiteral("개월"), monthRow));
    monthLayout->addStretch(1);
    AddRow(QStringLiteral("할부횟수는?"), monthRow);

    eApprovalNumber = new QLineEdit(body);
    eApprovalNumber->setObjectName(QStringLiteral("eApprovalNumber"));
    eApprovalNumber->setMaxLength(20);
    AddRow(QStringLiteral("승인번호는?"), eApprovalNumber);
    eMemberName = new QLineEdit(body);
    eMemberName->setObjectName(QStringLiteral("eMemberName"));
    eMemberName->setMaxLength(10);
    AddRow(QStringLiteral("회원명은?"), eMemberName);
    eDate = new TDatePicker(QDate::currentDate(), body);
    eDate->setObjectName(QStringLiteral("eDate"));
    AddRow(QStringLiteral("카드 결제 일자는?"), eDate);
    eAmount = new QLineEdit(QStringLiteral("0"), body);
    eAmount->setObjectName(QStringLiteral("eAmount"));
    eAmount->setAlignment(Qt::AlignRight);
    AddRow(QStringLiteral("금액은 얼마입니까?"), eAmount);
    eFeeRate = new QLineEdit(QStringLiteral("0"), body);
    eFeeRate->setObjectName(QStringLiteral("eFeeRate"));
    eFeeRate->setAlignment(Qt::AlignRight);
    AddRow(QStringLiteral("수수료율은 몇 퍼센트 입니까?"), eFeeRate);

    WatchField(eCreditCard);
    WatchField(eInstallmentMonth);
    WatchField(eApprovalNumber);
    WatchField(eMemberName);
    WatchField(eDate);
    WatchField(eAmount, true);
    WatchField(eFeeRate, true);

    // Any change of the card text, typed or set in code, clears the id. That is why each place
    // that sets both writes the text first and the id after it.
    connect(eCreditCard, &QLineEdit::textChanged, this, [this] { m_cardId = 0; });
    connect(btnFindCreditCard, &QToolButton::clicked, this, &TfrmCardEditor::btnFindCreditCardClick);

    lblRelated->setToolTip(QStringLiteral("카드거래와 관련된 정보를 보여줍니다."));
    mnuRelated->addAction(QStringLiteral("선택된 카드 매출명세서"))->setEnabled(false);
    mnuRelated->addAction(QStringLiteral("만기 카드 입금 명세서"))->setEnabled(false);
}

void TfrmCardEditor::StartNew(int type, Currency amount)
{
    SelectType(type);
    eCreditCard->clear();
    m_cardId = 0;
    eInstallmentMonth->setText(QStringLiteral("1"));
    eApprovalNumber->clear();
    eMemberName->clear();
    eAmount->setText(amount.toString());
    eDate->setDate(QDate::currentDate());
}

// The amount box gets the base amount from the card text, not row.Amount, which also holds the
// surcharge. A stored date that is not valid becomes today. When the text does not parse, every
// field but the card goes back to its new-line value.
void TfrmCardEditor::StartModify(const TPaymentRow &row)
{
    SelectType(row.TransactType);
    eCreditCard->setText(TdmBLL().CreditCardName(row.RefId));
    m_cardId = row.RefId;
    TCardPaymentText fields;
    if (ParseCardPaymentText(row.Opposite, fields)) {
        eInstallmentMonth->setText(fields.InstallmentMonth);
        eApprovalNumber->setText(fields.ApprovalNumber);
        eMemberName->setText(fields.MemberName);
        eDate->setDate(fields.Date.isValid() ? fields.Date : QDate::currentDate());
        eAmount->setText(fields.Amount.toString());
        eFeeRate->setText(ShortestNumberText(fields.FeeRate));
        CardFeeRate = fields.CardFeeRate;
    } else {
        eInstallmentMonth->setText(QStringLiteral("1"));
        eApprovalNumber->clear();
        eMemberName->clear();
        eDate->setDate(QDate::currentDate());
        eFeeRate->setText(QStringLiteral("0"));
        CardFeeRate = Currency();
        eAmount->setText(QStringLiteral("0"));
    }
}

void TfrmCardEditor::btnFindCreditCardClick()
{
    eCreditCard->setFocus();
    TCreditCardRecord card;
    // Cancelling the pick leaves the card, its id and the rate as they were; the current text is
    // passed to the pick.
    if (!SelectCard(QStringLiteral("카드를 선택하세요."), QString(), eCreditCard->text(), true, card))
        return;
    eCreditCard->setText(card.Name);
    m_cardId = card.PKId;
    // The card's rate as the card register keeps it.
    CardFeeRate = Currency::fromDouble(card.FeeRate);
    // The rate box is overwritten with the card's rate, replacing any rate typed before the pick.
    eFeeRate->setText(ShortestNumberText(CardFeeRate));
}

bool TfrmCardEditor::FieldKey(QWidget *field, QKeyEvent *event)
{
    // Only F12 in the card box is taken; every other key or field gets false.
    if (field == eCreditCard && event->key() == Qt::Key_F12) {
        btnFindCreditCardClick();
        return true;
    }
    return false;
}

bool TfrmCardEditor::CheckEntries()
{
    // Stops at the first entry that does not read, so the rate is not read when the amount fails.
    if (!ReadAmount(eAmount, m_amount) || !ReadRate(eFeeRate, m_rate))
        return false;
    // The row keeps the card text at fixed widths: what would not read back the same is refused here,
    // before anything is added.
    const TCardPaymentText fields = CardFields();
    if (const TCardTextOverflow overflow = CardPaymentTextOverflow(fields); overflow.Field != overflow.None) {
        // Indexed by overflow.Field, so the order must keep step with that enumeration; the first
        // two slots both lead to the installment box.
        QLineEdit *const boxes[] = {eInstallmentMonth, eInstallmentMonth, eApprovalNumber, eMemberName,
                                    eAmount,           eFeeRate,          eCreditCard};
        RefuseFigureBox(boxes[overflow.Field], overflow.Message);
        return false;
    }
    // The line's amount, base plus surcharge, is checked as one sum, and a failure is shown on the
    // amount box.
    const TFigure line = AddWithin(QStringLiteral("카드 결제금액"), fields.Amount, Surcharge(fields.Amount));
    if (!line.Ok) {
        RefuseFigureBox(eAmount, line.Error);
        return false;
    }
    return true;
}

TCardPaymentText TfrmCardEditor::CardFields() const
{
    TCardPaymentText fields;
    fields.InstallmentMonth = eInstallmentMonth->text();
    fields.ApprovalNumber = eApprovalNumber->text();
    fields.MemberName = eMemberName->text();
    fields.Date = eDate->date();
    // Rounded here, so the card text and the row's amount in ApplyLine use the same whole-unit
    // base.
    fields.Amount = RoundFigure(m_amount, WholeUnits);
    fields.FeeRate = m_rate;
    // The card's own rate is carried as picked or read back, apart from the rate typed in the box.
    fields.CardFeeRate = CardFeeRate;
    return fields;
}

Currency TfrmCardEditor::Surcharge(Currency base) const
{
    // The surcharge follows the rate in the box, not CardFeeRate.
    return CardFeeOf(base, m_rate);
}

void TfrmCardEditor::ApplyLine(TPaymentRow &row)
{
    const TCardPaymentText fields = CardFields();
    row.TransactType = TypeCode();
    row.RefId = m_cardId;
    row.RefId2 = 0;
    row.Opposite = BuildCardPaymentText(fields);
    // The same sum that CheckEntries checked with AddWithin.
    row.Amount = fields.Amount + Surcharge(fields.Amount);
}

bool AppendCardPayment(TPaymentLines &lines, const TNewPaymentRow &newRow, int type, Currency amount)
{
    TfrmCardEditor dialog;
    dialog.StartNew(type, amount);
    // A key of 0 marks a new line.
    return RunPaymentLineDialog(dialog, lines, newRow, 0);
}

bool ModifyCardPayment(TPaymentLines &lines, int pkid)
{
    const TPaymentRow *row = lines.Find(pkid);
    // An unknown key returns false without showing the dialog.
    if (!row)
        return false;
    TfrmCardEditor dialog;
    dialog.StartModify(*row);
    return RunPaymentLineDialog(dialog, lines, {}, pkid);
}
