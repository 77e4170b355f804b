/*
 * Edits the opening cash, a single date and amount, in a small modal dialog. ShowCashTransfer
 * checks permission 4104, builds the dialog, and runs it only when LoadCash could read the stored
 * value. LoadCash also records whether the books are read-only, and accept then either saves
 * through SaveOpeningCash or, when read-only, just closes. The event filter on both fields makes
 * Enter move on and Esc cancel, and it resets a non-numeric amount to 0 when focus leaves it.
 */
#include "masters/windows/CashTransfer.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/services/OpeningBalances.h"
#include "masters/services/OpeningMoney.h"
#include "services/Common.h"
#include "services/Permission.h"
#include "windows/DatePicker.h"
#include "windows/FigureBox.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("현금이월처리");

// No number at all, which the box shows as 0; a number beyond the limit stays for the save to refuse.
bool IsNoNumber(const QString &text)
{
    // Only these two faults count; for example "" (Empty) and "abc" (NotNumber) give true, while
    // any other fault gives false.
    const TFigure::TFault fault = ParseFigure(text, TFigureRule::Amount()).Fault;
    return fault == TFigure::NotNumber || fault == TFigure::Empty;
}

} // namespace

TfrmCashTransfer::TfrmCashTransfer(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCashTransfer"));
    setWindowTitle(Caption);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Starts at today and "0"; LoadCash replaces both before the dialog is shown.
    eDate = new TDatePicker(QDate::currentDate(), this);
    eDate->setObjectName(QStringLiteral("eDate"));
    eAmount = new QLineEdit(QStringLiteral("0"), this);
    eAmount->setObjectName(QStringLiteral("eAmount"));
    eAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("이월일자"), eDate);
    form->addRow(QStringLiteral("이월금액"), eAmount);
    layout->addLayout(form);
    layout->addWidget(TDialogs::MakeOkCancelButtons(this));
    // The filters let eventFilter see the keys and focus changes of both fields before the widgets
    // handle them.
    eDate->installEventFilter(this);
    eAmount->installEventFilter(this);
    setMinimumWidth(280);
}

bool TfrmCashTransfer::LoadCash()
{
    try {
        const TOpeningCash cash = ReadOpeningCash();
        // With no stored row (PKId 0), the fields fall back to today and 0.
        if (cash.PKId == 0) {
            eDate->setDate(QDate::currentDate());
            eAmount->setText(QStringLiteral("0"));
        } else {
            // Read in the same format that accept writes back. A stored date that does not parse
            // falls back to today instead of leaving the picker invalid.
            const QDate date = QDate::fromString(cash.TransactDate, QStringLiteral("yyyy-MM-dd"));
            eDate->setDate(date.isValid() ? date : QDate::currentDate());
            eAmount->setText(cash.Amount.toString());
        }
    } catch (const EDatabaseError &e) {
        // Returns before m_readOnly is set; ShowCashTransfer then never runs the dialog.
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return false;
    }
    // Books that can only be read show the opening cash; nothing can be typed or saved.
    m_readOnly = DbReadOnly();
    eDate->setReadOnly(m_readOnly);
    eAmount->setReadOnly(m_readOnly);
    return true;
}

void TfrmCashTransfer::accept()
{
    // In read-only books, OK acts as cancel, so exec reports Rejected and nothing is written.
    if (m_readOnly) {
        QDialog::reject();
        return;
    }
    // Normalizing first makes a blank or non-numeric amount save as 0 rather than be refused by
    // ReadFigureBox.
    if (IsNoNumber(eAmount->text()))
        eAmount->setText(QStringLiteral("0"));
    Currency amount;
    if (!ReadFigureBox(eAmount, amount, TFigureRule::Amount()))
        return;
    // A refusal is shown as a warning, and database and other errors as critical. Every path
    // returns before QDialog::accept, so the dialog stays open with what was typed.
    try {
        SaveOpeningCash(eDate->date().toString(QStringLiteral("yyyy-MM-dd")), amount);
    } catch (const EOpeningRefused &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Warning);
        return;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(OpeningSaveError(e.Message()), Caption, TDialogs::Critical);
        return;
    } catch (const std::exception &e) {
        // what() is narrow text, converted from the local 8-bit encoding.
        TDialogs::MessageBox(OpeningSaveError(QString::fromLocal8Bit(e.what())), Caption, TDialogs::Critical);
        return;
    }
    QDialog::accept();
}

bool TfrmCashTransfer::eventFilter(QObject *watched, QEvent *event)
{
    // The input method is off while the amount has focus and is restored on leaving. Leaving also
    // turns a non-number into 0.
    if (watched == eAmount) {
        if (event->type() == QEvent::FocusIn) {
            ImeOff(eAmount);
        } else if (event->type() == QEvent::FocusOut) {
            ImeRestore(eAmount);
            if (IsNoNumber(eAmount->text()))
                eAmount->setText(QStringLiteral("0"));
        }
    }
    // Return is consumed so it moves to the next field instead of pressing the default OK button.
    // Esc cancels through reject.
    if (event->type() == QEvent::KeyPress && (watched == eDate || watched == eAmount)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    // Every other event goes on to normal handling.
    return QDialog::eventFilter(watched, event);
}

void ShowCashTransfer()
{
    if (PermissionDenied(4104))
        return;
    // A stack dialog over the active window; exec runs only after a successful load.
    TfrmCashTransfer dialog(QApplication::activeWindow());
    if (dialog.LoadCash())
        dialog.exec();
}
