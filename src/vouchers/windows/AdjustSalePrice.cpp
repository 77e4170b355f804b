/*
 * Shows a small modal dialog that asks for a discount percentage for the chosen sale lines. The
 * eRate box drops non-numeric keys and switches the IME off while it has focus. accept() closes
 * the dialog only when ReadRateBox takes the text. AskSalePriceDiscount runs the dialog, reads the
 * percentage again and passes it back with mode 1.
 */
#include "vouchers/windows/AdjustSalePrice.h"

#include "base/Dialogs.h"
#include "services/Common.h"
#include "windows/FigureBox.h"
#include "windows/FormRoutines.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAdjustSalePrice::TfrmAdjustSalePrice(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("매출단가조정"));
    auto *layout = new QVBoxLayout(this);
    auto *text =
        new QLabel(QStringLiteral("선택된 매출품목의 단가를 할인조정합니다. 할인율을 입력하세요."), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("할인율:"), this));
    eRate = new QLineEdit(QStringLiteral("0"), this);
    eRate->setObjectName(QStringLiteral("eRate"));
    eRate->setAlignment(Qt::AlignRight);
    eRate->setFixedWidth(70);
    // Routes eRate's events through eventFilter for the IME and key handling.
    eRate->installEventFilter(this);
    row->addWidget(eRate);
    row->addWidget(new QLabel(QStringLiteral("% 할인"), this));
    row->addStretch(1);
    layout->addLayout(row);
    QDialogButtonBox *buttons = TDialogs::MakeOkCancelButtons(this);
    // The buttons are found by the object names MakeOkCancelButtons gives them.
    btnOk = buttons->findChild<QPushButton *>(QStringLiteral("btnOk"));
    btnCancel = buttons->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    // Fixed size, at least 320 pixels wide.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

bool TfrmAdjustSalePrice::ReadPercentage(Currency &percentage)
{
    // A percentage off the price: above 100 the price turns negative, below 0 it is no discount.
    return ReadRateBox(eRate, percentage, QStringLiteral("할인율을 0에서 100 사이의 숫자로 입력하세요."));
}

// An unreadable percentage keeps the dialog open; ReadRateBox has already told the user what is
// wrong.
void TfrmAdjustSalePrice::accept()
{
    Currency percentage;
    if (ReadPercentage(percentage))
        QDialog::accept();
}

bool TfrmAdjustSalePrice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == eRate) {
        // Turns the IME off while the box has focus and restores it when focus leaves.
        if (event->type() == QEvent::FocusIn)
            ImeOff(eRate);
        else if (event->type() == QEvent::FocusOut)
            ImeRestore(eRate);
        else if (event->type() == QEvent::KeyPress) {
            // Returning true swallows the key, so it never reaches the box.
            if (IsNonNumericCharacter(static_cast<QKeyEvent *>(event)))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool AskSalePriceDiscount(Currency &percentage, int &mode, QWidget *owner)
{
    TfrmAdjustSalePrice dialog(owner);
    dialog.eRate->setFocus();
    dialog.eRate->selectAll();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Currency value;
    // The dialog keeps no value after closing, so the text is read again here.
    if (!dialog.ReadPercentage(value))
        return false;
    percentage = value;
    mode = 1;
    // A zero percentage returns false, yet percentage and mode have already been set.
    return !value.isZero();
}
