/*
 * Builds the cash line dialog: an amount beside the type choice, and two related menu entries. One
 * entry shows today's cash balance in a message; the other opens the recent cash movements.
 * CheckEntries reads the amount, and ApplyLine writes it with no references and no counterpart
 * text. AppendCashPayment and ModifyCashPayment fill a fresh dialog and run it through
 * RunPaymentLineDialog.
 */
#include "vouchers/windows/CashLineDialog.h"

#include "base/Dialogs.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/FigureInput.h"
#include "services/FunctionOpeners.h"

#include <QDate>
#include <QLineEdit>
#include <QMenu>

TfrmCashEditor::TfrmCashEditor(QWidget *parent)
    : TfrmPaymentLineDialog(QStringLiteral("현금전표"), {201, 202}, 7001, parent)
{
    eAmount = new QLineEdit(QStringLiteral("0"), eTransactType->parentWidget());
    eAmount->setObjectName(QStringLiteral("eAmount"));
    eAmount->setAlignment(Qt::AlignRight);
    AddRow(QStringLiteral("금액은 얼마입니까?"), eAmount);
    WatchField(eAmount, true);

    lblRelated->setToolTip(QStringLiteral("현금거래와 관련된 정보를 보여줍니다."));
    QAction *cash = mnuRelated->addAction(QStringLiteral("현금시재"));
    cash->setObjectName(QStringLiteral("mnuCashBalance"));
    connect(cash, &QAction::triggered, this, [] {
        const QDate today = QDate::currentDate();
        TDialogs::ShowMessage(QStringLiteral("%1 현재 현금시재는 %2원 입니다")
                                  .arg(today.toString(QStringLiteral("yyyy'년' MM'월' dd'일'")),
                                       FormatFigure(QStringLiteral("0"), TdmBLL().CashBalance())));
    });
    QAction *track = mnuRelated->addAction(QStringLiteral("최근 현금입출금 현황"));
    track->setObjectName(QStringLiteral("mnuCashTrack"));
    connect(track, &QAction::triggered, this, [] {
        const QDate today = QDate::currentDate();
        // Opens the function with the period from one month before today up to today.
        OpenFunction({60101, 0, today.addMonths(-1), today, 0});
    });
    // Checked each time the menu opens, so the entry follows whether an opener is registered at
    // that moment.
    connect(mnuRelated, &QMenu::aboutToShow, this, [track] { track->setEnabled(HasFunctionOpener(60101)); });
}

bool TfrmCashEditor::CheckEntries()
{
    return ReadAmount(eAmount, m_amount);
}

void TfrmCashEditor::ApplyLine(TPaymentRow &row)
{
    row.TransactType = TypeCode();
    row.RefId = 0;
    row.RefId2 = 0;
    row.Opposite.clear();
    // Rounded to whole units only when the row is written; CheckEntries keeps the figure as read.
    row.Amount = RoundFigure(m_amount, WholeUnits);
}

bool AppendCashPayment(TPaymentLines &lines, const TNewPaymentRow &newRow, int type, Currency amount)
{
    TfrmCashEditor dialog;
    dialog.SelectType(type);
    dialog.eAmount->setText(amount.toString());
    return RunPaymentLineDialog(dialog, lines, newRow, 0);
}

bool ModifyCashPayment(TPaymentLines &lines, int pkid)
{
    const TPaymentRow *row = lines.Find(pkid);
    // An unknown key returns false without showing the dialog.
    if (!row)
        return false;
    TfrmCashEditor dialog;
    dialog.SelectType(row->TransactType);
    dialog.eAmount->setText(row->Amount.toString());
    return RunPaymentLineDialog(dialog, lines, {}, pkid);
}
