#pragma once

#include "DialogDriver.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "TestWindows.h"
#include "data/Dbacc.h"
#include "services/Options.h"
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
    QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
    WhenShown(context, [amount](QDialog &dialog) {
        Control<QLineEdit>(dialog, QStringLiteral("eAmount"))->setText(amount);
        QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
    });
    QTest::keyClick(window->ePayment, Qt::Key_1, Qt::ControlModifier);
}

// What tests that enter sales by keys sell and to whom, in a company of whole won with VAT on top and no
// cash question on saving: the customer "가나상사" (C001) with room for credit, and the items "볼펜" (I001,
// 100 in stock) and "나사" (I002).
struct TSaleBasics
{
    int Customer = 0;
    int Pen = 0;
};

inline TSaleBasics AddSaleBasics()
{
    UseWholeWonCompany(QStringLiteral("테스트상사"));
    DefaultTaxType = 1;
    ConfirmPaymentCashOnSaving = 0;
    TSaleBasics basics;
    basics.Customer = Fixture::AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
    ExecQuery(QStringLiteral("update busipart set creditlimit=100000000 where pkid=%1").arg(basics.Customer));
    basics.Pen = Fixture::AddItem(QStringLiteral("I001"), QStringLiteral("볼펜"));
    Fixture::AddItem(QStringLiteral("I002"), QStringLiteral("나사"));
    const int stock = Fixture::AddVoucher(20, QStringLiteral("2024-01-02"), 0, C(0));
    Fixture::AddLine(stock, QStringLiteral("2024-01-02"), 1, basics.Pen, QStringLiteral("매입"),
                     QStringLiteral("매입단가"), C(100), C(500));
    return basics;
}

// The save key (Ctrl+S) pressed in the payment list.
inline void SaveWithKeys(TfrmVoucherEditor *window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
    QTest::keyClick(window->ePayment, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
}
