#pragma once

#include "DialogDriver.h"
#include "TestWindows.h"
#include "services/VoucherOpeners.h"
#include "vouchers/windows/PaymentListBox.h"
#include "vouchers/windows/VoucherEditor.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Reading and closing the voucher windows in their tests.

inline QString LabelText(const QWidget &window, const char *name)
{
    return Control<QLabel>(window, QLatin1String(name))->text();
}

// Closes the window without the question about unsaved changes.
inline void CloseQuietly(TfrmVoucherEditor *window)
{
    if (!window)
        return;
    window->SkipCloseQuestion = true;
    window->close();
    QApplication::processEvents();
}

// Every voucher window still shown, closed without the question (between test functions).
inline void CloseVoucherWindows()
{
    while (TfrmVoucherEditor *window = ShownWindow<TfrmVoucherEditor>())
        CloseQuietly(window);
}

// The openers of the five voucher types taken away again.
inline void UnregisterVoucherOpeners()
{
    for (const int type : {10, 20, 30, 40, 50})
        UnregisterVoucherOpener(type);
}

// A new voucher of the type dated 2024-03-05 through its opener, as the shown window of the class.
template<typename T> T *NewVoucherWindow(int type)
{
    const TVoucherOpener *opener = VoucherOpener(type);
    if (!opener)
        return nullptr;
    opener->NewVoucher(0, QDate(2024, 3, 5));
    return ShownWindow<T>();
}

// A cash line of the amount through the cash dialog (Ctrl+1 in the payment list).
inline void AddCashLine(QObject *context, TfrmVoucherEditor *window, const QString &amount)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    WhenShown(context, [amount](QDialog &dialog) {
        Control<QLineEdit>(dialog, QStringLiteral("eAmount"))->setText(amount);
        QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
    });
    QTest::keyClick(window->ePayment, Qt::Key_1, Qt::ControlModifier);
}

// The save key (Ctrl+S) pressed in the payment list.
inline void SaveWithKeys(TfrmVoucherEditor *window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->ePayment, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
}
