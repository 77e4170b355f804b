/*
 * Drives the receipt and payment voucher windows through keys, clicks and scripted dialog answers
 * against a test company, then checks both the labels shown and the rows written. initTestCase
 * builds the company and its partners with opening balances once, and every slot shares them, so
 * what one slot saves stays for the slots after it. cleanup closes every voucher window after each
 * slot. The pick helpers register the pick-list handler with WhenShown before the key that opens
 * the modal list, then take its first row. TScriptedResponder records each message box that is
 * asked and answers it from a queue filled before the close or save that asks.
 */
#include "Fixtures.h"
#include "ItemVoucherFixtures.h"
#include "KeyEntry.h"
#include "LockHolder.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "TestWindows.h"
#include "VoucherWindowDriver.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/CompanyDatabase.h"
#include "services/FunctionOpeners.h"
#include "services/KeptTables.h"
#include "services/Options.h"
#include "services/VoucherOpeners.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/PayEditor.h"
#include "vouchers/windows/PaymentListBox.h"
#include "vouchers/windows/ReceiveEditor.h"
#include "windows/DatePicker.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

using namespace Fixture;

// One test company and its partner ids are shared by all slots; the ids are set in initTestCase
// and read by the later slots to check picks and balances.
class TestReceivePayEditor : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    // Partner ids as AddPartner or AddEmployee returned them; they stay zero until initTestCase
    // has run.
    int m_customer = 0;
    int m_supplier = 0;
    int m_employee = 0;
    int m_customer2 = 0;
    // A partner that is both customer and supplier, with receivable and payable rows, so windows
    // showing two balances have two known values to check.
    int m_both = 0;

    // Opens a new voucher of the given type through the registered openers; the result is null if
    // no window of type T was shown.
    template<typename T> T *NewWindow(int type) { return NewVoucherWindow<T>(type); }

    // The partner typed and picked with F12 (the first row of the list).
    void PickPartner(TPickBox *box, const QString &text)
    {
        // The text is set first because the pick list that F12 opens is searched with what the box
        // holds.
        box->Edit->setText(text);
        // The handler is queued before the key because the pick dialog is modal and the key click
        // does not return until that dialog closes.
        WhenShown(this, [](QDialog &pick) { PickRow(pick); });
        QTest::keyClick(box->Edit, Qt::Key_F12);
    }

    // A new voucher window of the type, its partner picked by keys: Tab from the date to the partner box, a
    // part of the name, F12 and Enter on the first row.
    TfrmVoucherEditor *OpenOnPartner(int type, const QString &name)
    {
        // The keys that follow go to whatever has the focus, so the window must be active first;
        // otherwise null is returned and the caller's QVERIFY fails.
        TfrmVoucherEditor *window = NewVoucherWindow<TfrmVoucherEditor>(type);
        if (!window)
            return nullptr;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, HangGuardMs))
            return nullptr;
        // Tab moves the focus from the date box, which has it on opening, to the partner box; the
        // name is then typed and F12 opens the list that the handler answers.
        WhenShown(this, [](QDialog &pick) { PickRow(pick); });
        PressKeys({QStringLiteral("{Tab}"), name, QStringLiteral("{F12}")});
        return window;
    }

    // The partner of the window picked again by keys in its partner box, which has the focus after a pick
    // once the window is active again.
    void PickAgain(TfrmVoucherEditor *window, const QString &name)
    {
        window->activateWindow();
        // A window left inactive by an earlier dialog would send the keys elsewhere.
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        WhenShown(this, [](QDialog &pick) { PickRow(pick); });
        // Ctrl+A selects the old partner's name so the typed text replaces it instead of being
        // appended.
        PressKeys({QStringLiteral("{CtrlA}"), name, QStringLiteral("{F12}")});
    }

    // The labels of the window's partner balances: the receivable and the payable, or the one it shows.
    static QList<QByteArray> BalanceLabels(int type)
    {
        // Receipt (30) and payment (40) windows show one partner balance in their own panel; other
        // voucher types show the receivable and the payable side by side.
        switch (type) {
        case 30:
            return {"lblCustomerInfoTotalCredit"};
        case 40:
            return {"lblSupplierInfoTotalCredit"};
        default:
            return {"lblReceivable", "lblPayable"};
        }
    }

private slots:
    void initTestCase()
    {
        // The company is deleted in cleanupTestCase.
        m_company = new TTestCompany;
        UseWholeWonCompany(QStringLiteral("테스트상사"));
        // The customer, the supplier and a second customer share the prefix "가나", which the
        // payment slot uses to check that the supplier pick leaves customers out.
        m_customer = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        m_supplier = AddPartner(QStringLiteral("S001"), QStringLiteral("가나물산"), QStringLiteral("매입처"));
        m_customer2 = AddPartner(QStringLiteral("C002"), QStringLiteral("가나마트"));
        m_employee = AddEmployee(QStringLiteral("E01"), QStringLiteral("김수금"));
        // Customer and supplier get the employee as the one in charge, a credit limit and a phone,
        // which the receipt slot reads back from the panel labels.
        ExecQuery(
            QStringLiteral("update busipart set inchargeid=%1, creditlimit=1000000, phonenumber='02-123' "
                           "where pkid in (%2, %3)")
                .arg(m_employee)
                .arg(m_customer)
                .arg(m_supplier));
        // Opening rows: the customer owes 200,000 on the receivable side and the supplier is owed
        // 300,000 on the debt side.
        ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                                 "receivabled, debtc, debtd) values (-1, '2024-01-01', %1, 200000, 0, 0, 0), "
                                 "(-1, '2024-01-01', %2, 0, 0, 0, 300000)")
                      .arg(m_customer)
                      .arg(m_supplier));
        // The rows were inserted by plain SQL, so each partner's kept totals are refreshed to
        // include them before any window reads them.
        TdmBLL().RefreshPartnerTotals(m_customer);
        TdmBLL().RefreshPartnerTotals(m_supplier);
        // Both a customer and a supplier: receivable 100,000 + 23,456, payable 654,321 - 1,000.
        m_both = AddPartner(QStringLiteral("B001"), QStringLiteral("라마상사"), QStringLiteral("매입매출처"));
        ExecQuery(QStringLiteral("update busipart set creditlimit=1000000 where pkid=%1").arg(m_both));
        // The two rows give this partner a receivable of 100,000 + 23,456 = 123,456 and a payable
        // of 654,321 - 1,000 = 653,321, the values the missing-totals slot expects.
        ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                                 "receivabled, debtc, debtd) values (-1, '2024-01-01', %1, 100000, 0, 0, "
                                 "654321), (900001, '2024-02-10', %1, 23456, 0, 1000, 0)")
                      .arg(m_both));
        // After this, voucher types open windows through the registry that NewVoucherWindow and
        // OpenReceiptVoucher call.
        RegisterVouchersOpeners();
    }

    void cleanupTestCase()
    {
        // Openers go first, while the company is still alive, then the company itself.
        UnregisterVoucherOpeners();
        delete m_company;
    }

    // Without this a window left open by a failed check would be found by ShownWindow in the next
    // slot.
    void cleanup() { CloseVoucherWindows(); }

    void newReceiptFromTheOpener()
    {
        TScriptedResponder responder;
        // QPointer because closing may destroy the window; the later checks then accept a null
        // pointer as closed.
        QPointer<TfrmReceiveEditor> window = NewWindow<TfrmReceiveEditor>(30);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("수금전표 - 테스트상사"));
        QCOMPARE(LabelText(*window, "lblHeader"), QStringLiteral("외상대 수금"));
        QCOMPARE(LabelText(*window, "lblTransactNo"), QStringLiteral("(새 전표)"));
        QCOMPARE(window->eDate->date(), QDate(2024, 3, 5));
        QCOMPARE(Control<QLineEdit>(*window, QStringLiteral("eDiscount"))->text(), QStringLiteral("0"));
        // Equal minimum and maximum sizes mean the window is fixed in size.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        // The balance above the phone in the receipt's panel.
        QVERIFY(window->lblCustomerInfoTotalCredit->y() < window->lblCustomerInfoPhone->y());
        // Closed without any input, it closes at once; with a date typed over it asks, and No closes
        // without saving.
        window->close();
        // Lets the close and any deferred deletion run before the responder and visibility are
        // checked.
        QApplication::processEvents();
        QVERIFY(responder.Asked.isEmpty());
        QVERIFY(!window || !window->isVisible());
        window = NewWindow<TfrmReceiveEditor>(30);
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        // The date box has the focus on opening; typing a date there counts as a change, so the
        // next close must ask.
        PressKeys({QStringLiteral("20240307")});
        // The answer is queued before close() because the question is asked from inside it.
        responder.Queue(TDialogs::No);
        window->close();
        QApplication::processEvents();
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().text, QStringLiteral("변경된 내용을 저장하시겠습니까?"));
        QCOMPARE(responder.Asked.front().caption, QStringLiteral("수금전표"));
        QVERIFY(!window || !window->isVisible());
        // No answered No leaves no receipt in the log.
        QCOMPARE(Value(QStringLiteral("select count(*) from transactlog where transacttype=30")).toInt(), 0);
        // The window keeps no layout.
        QCOMPARE(
            TIniFile(CustomIniFile()).ReadInteger(QStringLiteral("수금전표"), QStringLiteral("Width"), -1),
            -1);
    }

    // Cash 50,000 and a discount of 1,000 from a customer owing 200,000; saved, reopened, closed.
    void receiptEnteredSavedAndReopened()
    {
        TScriptedResponder responder;
        TfrmReceiveEditor *window = NewWindow<TfrmReceiveEditor>(30);
        QVERIFY(window);
        PickPartner(window->eCustomer, QStringLiteral("가나상사"));
        // Id and text come from the picked row, not from the typed search text.
        QCOMPARE(window->eCustomer->Id(), m_customer);
        QCOMPARE(window->eCustomer->Text(), QStringLiteral("가나상사"));
        // Picking the customer leaves the employee alone.
        QCOMPARE(window->eInCharge->Id(), 0);
        // The opening 200,000 receivable, shown before any payment line.
        QCOMPARE(LabelText(*window, "lblCustomerInfoTotalCredit"), QStringLiteral("200,000"));
        QCOMPARE(LabelText(*window, "lblCustomerInfoCreditLimit"), QStringLiteral("1,000,000"));
        QCOMPARE(LabelText(*window, "lblCustomerInfoPhone"), QStringLiteral("02-123"));
        QCOMPARE(LabelText(*window, "lblCustomerInfoLastTransact"), QStringLiteral("(거래없음)"));

        // A cash line of 50,000 is taken off the shown balance at once: 200,000 - 50,000 =
        // 150,000.
        AddCashLine(this, window, QStringLiteral("50000"));
        QCOMPARE(window->ePayment->count(), 1);
        QVERIFY(window->ePayment->item(0)->text().startsWith(QStringLiteral("현금입금: \t")));
        QCOMPARE(LabelText(*window, "lblPayment"), QStringLiteral("50,000"));
        QCOMPARE(LabelText(*window, "lblCustomerInfoTotalCredit"), QStringLiteral("150,000"));
        // The discount is typed with a thousands separator; the stored value must still be 1,000.
        window->eDiscount->setText(QStringLiteral("1,000"));

        // Guarded pointer, since the save-and-close may destroy the window.
        QPointer<TfrmReceiveEditor> closing = window;
        SaveWithKeys(window);
        QVERIFY(!closing || !closing->isVisible());
        QVERIFY(responder.Asked.isEmpty());
        // The newest receipt in the log is the one just saved.
        const int id =
            Value(QStringLiteral("select max(pkid) from transactlog where transacttype=30")).toInt();
        QVERIFY(id > 0);
        // The discount is kept as -1,000 on the receivable's credit side and the cash as 50,000 on
        // its debit side, so the total becomes 200,000 - 50,000 - 1,000 = 149,000.
        QCOMPARE(Money(QStringLiteral("select receivablec from receivepay where transactid=%1").arg(id)),
                 C(-1000));
        QCOMPARE(Money(QStringLiteral("select receivabled from receivepay where transactid=%1").arg(id)),
                 C(50000));
        QCOMPARE(Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer)),
                 C(149000));
        QCOMPARE(
            Value(QStringLiteral("select transacttype from payment where transactid=%1").arg(id)).toInt(),
            201);

        // Reopened: the discount comes back and the balance is the customer's current receivable.
        OpenReceiptVoucher(id);
        TfrmReceiveEditor *again = ShownWindow<TfrmReceiveEditor>();
        QVERIFY(again);
        QCOMPARE(LabelText(*again, "lblTransactNo"), QStringLiteral("(전표번호: %1)").arg(id));
        // The reopened discount shows without a separator, as "1000", unlike the "1,000" typed.
        QCOMPARE(again->eDiscount->text(), QStringLiteral("1000"));
        QCOMPARE(again->ePayment->count(), 1);
        QCOMPARE(LabelText(*again, "lblPayment"), QStringLiteral("50,000"));
        // The balance is the stored total after the voucher, not the total with the voucher taken
        // off again.
        QCOMPARE(LabelText(*again, "lblCustomerInfoTotalCredit"), QStringLiteral("149,000"));
        // The last transaction is now the saved receipt's own date.
        QCOMPARE(LabelText(*again, "lblCustomerInfoLastTransact"), QStringLiteral("2024-03-05"));
        // Nothing changed: it closes without asking.
        again->close();
        QApplication::processEvents();
        QVERIFY(responder.Asked.isEmpty());
        QVERIFY(!ShownWindow<TfrmReceiveEditor>());

        // Only the discount changed: it asks, for the change would otherwise be lost.
        OpenReceiptVoucher(id);
        again = ShownWindow<TfrmReceiveEditor>();
        QVERIFY(again);
        // Only the discount changes here; the close must still count it as a change and ask.
        again->eDiscount->setText(QStringLiteral("2000"));
        // Cancel keeps the window open with its edit; Yes on the second close saves it, so the
        // total drops by one more thousand, to 148,000.
        responder.Queue(TDialogs::Cancel);
        again->close();
        QApplication::processEvents();
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(again->isVisible());
        responder.Queue(TDialogs::Yes);
        again->close();
        QApplication::processEvents();
        QVERIFY(!ShownWindow<TfrmReceiveEditor>());
        QCOMPARE(Money(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer)),
                 C(148000));

        // A new customer on the stored voucher: its own balance, without the voucher's old effect.
        OpenReceiptVoucher(id);
        again = ShownWindow<TfrmReceiveEditor>();
        QVERIFY(again);
        // The second customer has no opening row, so its balance is 0 minus this voucher's 50,000
        // cash, -50,000; the voucher's effect on the first customer is not carried over.
        PickPartner(again->eCustomer, QStringLiteral("가나마트"));
        QCOMPARE(again->eCustomer->Id(), m_customer2);
        QCOMPARE(LabelText(*again, "lblCustomerInfoTotalCredit"), QStringLiteral("-50,000"));
        // Typing forgets the customer and empties the panel.
        QTest::keyClick(again->eCustomer->Edit, Qt::Key_A);
        QCOMPARE(again->eCustomer->Id(), 0);
        QCOMPARE(LabelText(*again, "lblCustomerInfoTotalCredit"), QString());
        QCOMPARE(LabelText(*again, "lblCustomerInfoPhone"), QString());
    }

    // A save that fails keeps the window open with everything typed; the next save succeeds.
    void failedSaveKeepsTheWindow()
    {
        TScriptedResponder responder;
        // The count over all vouchers shows that a failed save leaves nothing behind.
        const int before = Value(QStringLiteral("select count(*) from transactlog")).toInt();
        TfrmReceiveEditor *window = NewWindow<TfrmReceiveEditor>(30);
        QVERIFY(window);
        PickPartner(window->eCustomer, QStringLiteral("가나상사"));
        AddCashLine(this, window, QStringLiteral("3000"));
        window->eDiscount->setText(QStringLiteral("100"));
        // The trigger aborts every insert into payment with its own message, which must reach the
        // error box the user sees.
        ExecQuery(QStringLiteral("create trigger fail_payment before insert on payment begin select "
                                 "raise(abort, 'payment refused'); end"));
        QTest::mouseClick(window->btnSaveAndClose, Qt::LeftButton);
        QApplication::processEvents();
        // Dropped right after the click so that the second save can succeed.
        ExecQuery(QStringLiteral("drop trigger fail_payment"));
        QVERIFY(window->isVisible());
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.front().text.startsWith(
            QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.")));
        QVERIFY(responder.Asked.front().text.contains(QStringLiteral("payment refused")));
        QCOMPARE(responder.Asked.front().caption, QStringLiteral("수금전표"));
        // Nothing of the voucher stays in the log after the failure.
        QCOMPARE(Value(QStringLiteral("select count(*) from transactlog")).toInt(), before);
        // The header id stays zero, so the next save still inserts a new voucher.
        QCOMPARE(window->Header().Id, 0);
        QCOMPARE(window->ePayment->count(), 1);
        QCOMPARE(window->eDiscount->text(), QStringLiteral("100"));
        // The close question is still armed, so closing now would not drop the typed input
        // unasked.
        QVERIFY(!window->SkipCloseQuestion);

        QPointer<TfrmReceiveEditor> closing = window;
        QTest::mouseClick(window->btnSaveAndClose, Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(!closing || !closing->isVisible());
        QCOMPARE(Value(QStringLiteral("select count(*) from transactlog")).toInt(), before + 1);
    }

    // The payment window: suppliers only, its own line types, and save-and-add that still guards new input.
    void paymentSaveAndAdd()
    {
        TScriptedResponder responder;
        TfrmPayEditor *window = NewWindow<TfrmPayEditor>(40);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("지급전표 - 테스트상사"));
        QCOMPARE(LabelText(*window, "lblHeader"), QStringLiteral("외상대 지급"));
        // The phone above the balance in the payment's panel.
        QVERIFY(window->lblSupplierInfoPhone->y() < window->lblSupplierInfoTotalCredit->y());
        // "가나" matches the customers too, which the supplier pick leaves out.
        PickPartner(window->eSupplier, QStringLiteral("가나"));
        QCOMPARE(window->eSupplier->Id(), m_supplier);
        QCOMPARE(LabelText(*window, "lblSupplierInfoTotalCredit"), QStringLiteral("300,000"));
        AddCashLine(this, window, QStringLiteral("30000"));
        QVERIFY(window->ePayment->item(0)->text().startsWith(QStringLiteral("현금출금: \t")));
        QCOMPARE(LabelText(*window, "lblPayment"), QStringLiteral("30,000"));
        // The payment is taken off the supplier's debt as it is typed: 300,000 - 30,000 = 270,000.
        QCOMPARE(LabelText(*window, "lblSupplierInfoTotalCredit"), QStringLiteral("270,000"));
        window->eDiscount->setText(QStringLiteral("500"));

        // Save-and-new saves the voucher and resets the same window to a new, empty voucher on the
        // default date.
        QTest::mouseClick(window->btnSaveAndNew, Qt::LeftButton);
        QVERIFY(responder.Asked.isEmpty());
        const int id =
            Value(QStringLiteral("select max(pkid) from transactlog where transacttype=40")).toInt();
        QVERIFY(id > 0);
        QCOMPARE(
            Value(QStringLiteral("select transacttype from payment where transactid=%1").arg(id)).toInt(),
            202);
        // Debt after the save, the discount included: 300,000 - 30,000 - 500 = 269,500.
        QCOMPARE(Money(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(m_supplier)),
                 C(269500));
        QCOMPARE(window->Header().Id, 0);
        QCOMPARE(window->ePayment->count(), 0);
        QCOMPARE(window->eSupplier->Text(), QString());
        QCOMPARE(window->eDiscount->text(), QStringLiteral("0"));
        QCOMPARE(LabelText(*window, "lblPayment"), QStringLiteral("0"));
        QCOMPARE(window->eDate->date(), QDate(2024, 3, 5));
        QCOMPARE(LabelText(*window, "lblTransactNo"), QStringLiteral("(새 전표)"));

        // What is entered after save-and-add is not dropped unasked.
        AddCashLine(this, window, QStringLiteral("1000"));
        responder.Queue(TDialogs::No);
        window->close();
        QApplication::processEvents();
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().caption, QStringLiteral("지급전표"));
        QVERIFY(!ShownWindow<TfrmPayEditor>());
        // Only the voucher saved by save-and-new is in the log.
        QCOMPARE(Value(QStringLiteral("select count(*) from transactlog where transacttype=40")).toInt(), 1);
    }

    // The related reports go through the function registry with the partner and, for the trade reports,
    // the last month; entries without a window are disabled.
    void relatedReports()
    {
        // Both codes are routed to a lambda that records each request instead of opening a report.
        QList<TOpenRequest> requests;
        for (const int code : {40101, 20101})
            RegisterFunctionOpener(code, [&requests](const TOpenRequest &r) { requests.append(r); });
        TfrmReceiveEditor *window = NewWindow<TfrmReceiveEditor>(30);
        QVERIFY(window);
        // The menu's enabled states are set when it is about to show, so the signal is emitted by
        // hand.
        emit window->mnuRelated->aboutToShow();
        auto *recent = Control<QAction>(*window, QStringLiteral("mnuReceiveDetail"));
        auto *sales = Control<QAction>(*window, QStringLiteral("mnuSaleDetail"));
        QVERIFY(recent->isEnabled());
        QVERIFY(sales->isEnabled());
        // These two entries have no registered opener here, so they are disabled.
        QVERIFY(!Control<QAction>(*window, QStringLiteral("mnuReceivableSummary"))->isEnabled());
        QVERIFY(!Control<QAction>(*window, QStringLiteral("mnuCustomerLedger"))->isEnabled());

        // Triggered before any partner is picked, the request carries record id 0.
        recent->trigger();
        PickPartner(window->eCustomer, QStringLiteral("가나상사"));
        // With the customer picked, the detail request carries its id and no date range.
        recent->trigger();
        sales->trigger();
        for (const int code : {40101, 20101})
            UnregisterFunctionOpener(code);
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].Code, 40101);
        QCOMPARE(requests[0].RecordId, 0);
        QCOMPARE(requests[1].RecordId, m_customer);
        QVERIFY(!requests[1].From.isValid());
        // The trade report's range is the month up to today's date, taken from the clock, not from
        // the voucher's date.
        const QDate today = QDate::currentDate();
        QCOMPARE(requests[2].Code, 20101);
        QCOMPARE(requests[2].RecordId, m_customer);
        QCOMPARE(requests[2].From, today.addMonths(-1));
        QCOMPARE(requests[2].To, today);
    }

    // A voucher of another type is not opened as a receipt.
    void wrongTypeIsRefused()
    {
        TScriptedResponder responder;
        // A sale voucher (type 10) opened as a receipt must be refused with a not-found message
        // naming its number.
        const int sale = AddVoucher(10, QStringLiteral("2024-03-01"), m_customer, C(1000));
        OpenReceiptVoucher(sale);
        QVERIFY(!ShownWindow<TfrmReceiveEditor>());
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().text,
                 QStringLiteral("전표(전표번호: %1)를 찾을 수 없습니다.").arg(sale));
    }

    // Amounts shown to four decimals: a balance of twelve whole digits is the kept total to its last
    // decimal, in both windows.
    void twelveDigitBalancesShownExactly()
    {
        TScriptedResponder responder;
        // The guard puts the amount digits back to zero even when a check below returns early.
        const auto wholeWon = qScopeGuard([] { AmountFPDigit = 0; });
        AmountFPDigit = 4;
        const int customer = AddPartner(QStringLiteral("C900"), QStringLiteral("큰손상사"));
        const int supplier =
            AddPartner(QStringLiteral("S900"), QStringLiteral("큰손물산"), QStringLiteral("매입처"));
        const int item = AddItem(QStringLiteral("I900"), QStringLiteral("큰손품목"));
        // Of the sales the helper makes, the third is deleted so that the receivable lands on the
        // exact value compared next.
        const std::vector<int> sales = SalesPastTheRealLimit(customer, QStringLiteral("큰손상사"), item);
        QVERIFY(TdmBLL().DeleteVoucher(sales[2], 10));
        // Compared as text, so all four decimals of the twelve-digit total must come through
        // exactly.
        QCOMPARE(TdmBLL().PartnerReceivable(customer).toString(), QStringLiteral("499999999994.0003"));
        // The supplier gets a twelve-digit debt with four decimals as an opening row.
        ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                                 "receivabled, debtc, debtd) values (-1, '2024-01-01', %1, 0, 0, 0, "
                                 "456789012345.6789)")
                      .arg(supplier));
        QCOMPARE(TdmBLL().PartnerDebt(supplier).toString(), QStringLiteral("456789012345.6789"));

        // Both windows open with the focus in the date box, so Tab reaches the partner box in
        // each; the shared prefix "큰손" picks the partner, and each pick keeps to its own kind.
        const auto pickByKeys = [this](TfrmReceivePayEditor *window) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
            WhenShown(this, [](QDialog &pick) { PickRow(pick); });
            PressKeys({QStringLiteral("{Tab}"), QStringLiteral("큰손"), QStringLiteral("{F12}")});
        };
        TfrmReceiveEditor *receipt = NewWindow<TfrmReceiveEditor>(30);
        QVERIFY(receipt);
        pickByKeys(receipt);
        QCOMPARE(receipt->eCustomer->Id(), customer);
        QCOMPARE(LabelText(*receipt, "lblCustomerInfoTotalCredit"), QStringLiteral("499,999,999,994.0003"));
        // Closed without a question, so the payment window opens with no dialog pending.
        CloseQuietly(receipt);

        TfrmPayEditor *payment = NewWindow<TfrmPayEditor>(40);
        QVERIFY(payment);
        pickByKeys(payment);
        QCOMPARE(payment->eSupplier->Id(), supplier);
        QCOMPARE(LabelText(*payment, "lblSupplierInfoTotalCredit"), QStringLiteral("456,789,012,345.6789"));
        // No message was raised by either read.
        QVERIFY(responder.Asked.isEmpty());
    }

    // The partners' kept totals taken away past the program (an outside tool) while the books are open are
    // made again by the voucher windows' read of the partner, as the reports do: each window shows the
    // balance its rows give, the user is told once what was made again, and nothing is missing after.
    void aMissingPartnerTotalIsMadeAgainByTheRead_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("balances");
        // The expected texts follow the sums of the shared partner's rows: receivable 123,456 and
        // payable 653,321; the sale and purchase windows show both.
        QTest::newRow("receipt") << 30 << QStringList{QStringLiteral("123,456")};
        QTest::newRow("payment") << 40 << QStringList{QStringLiteral("653,321")};
        QTest::newRow("sale") << 10 << QStringList{QStringLiteral("123,456"), QStringLiteral("653,321")};
        QTest::newRow("purchase") << 20 << QStringList{QStringLiteral("123,456"), QStringLiteral("653,321")};
    }

    void aMissingPartnerTotalIsMadeAgainByTheRead()
    {
        QFETCH(int, type);
        QFETCH(QStringList, balances);
        // Both kept tables are taken away by plain SQL, as an outside tool would.
        ExecQuery(QStringLiteral("drop table if exists partnertotal"));
        ExecQuery(QStringLiteral("drop table if exists partnermonth"));
        // The program's own check must see the table as missing before the window reads.
        QVERIFY(KeptTables::MissingObjects().contains(QStringLiteral("partnertotal")));
        TScriptedResponder responder;
        // "라마" picks the partner that is both customer and supplier.
        TfrmVoucherEditor *window = OpenOnPartner(type, QStringLiteral("라마"));
        QVERIFY(window);
        QStringList shown;
        for (const QByteArray &label : BalanceLabels(type))
            shown << LabelText(*window, label.constData());
        QCOMPARE(shown, balances);
        // Exactly one message: the notice that the tables were made again, naming both, and not a
        // save failure.
        QCOMPARE(responder.Asked.size(), 1);
        const QString told = responder.Asked.first().text;
        QVERIFY2(told.contains(QStringLiteral("다시 만들었습니다")) &&
                     told.contains(QStringLiteral("partnertotal")) &&
                     told.contains(QStringLiteral("partnermonth")) &&
                     !told.contains(QStringLiteral("저장하지 않았습니다")),
                 qPrintable(told));
        // After the read nothing is missing and the made tables agree with the rows; Verify
        // returns one line per mismatch.
        QVERIFY(KeptTables::MissingObjects().isEmpty());
        const QStringList unlike = KeptTables::Verify();
        QVERIFY2(unlike.isEmpty(), qPrintable(unlike.join(QLatin1Char('\n'))));
    }

    // A read that cannot make the totals again (another copy holds the write lock past the wait, or the
    // books cannot be written) is told once, as a read's, never as a save that saved nothing; the window
    // shows no balance for the partner, not the one of the partner picked before.
    void aReadThatCannotMakeTheTotalsAgain_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("told");
        // Each of the receipt and sale windows gets one row with another copy holding the lock and
        // one with read-only books.
        for (const int type : {30, 10}) {
            const char *window = type == 30 ? "receipt" : "sale";
            QTest::addRow("%s, another copy saving", window)
                << type << false
                << QStringLiteral("다른 창이나 다른 컴퓨터에서 이 사업장의 자료를 저장하고 있어");
            QTest::addRow("%s, read-only books", window) << type << true << QStringLiteral("다시 만들 수 없");
        }
    }

    void aReadThatCannotMakeTheTotalsAgain()
    {
        QFETCH(int, type);
        QFETCH(bool, readOnly);
        QFETCH(QString, told);
        // The file's permissions are saved so the guard can give write access back.
        const QString file = m_company->DatabaseFile();
        const QFile::Permissions writable = QFile::permissions(file);
        // A short wait of 300 is kept for the whole slot, so the read under the held lock gives up
        // quickly.
        const TShortBusyWait shortWait(300);
        TScriptedResponder responder;
        // On every exit the windows close and the connection goes before the permissions are
        // restored, and only then is the company reconnected, so the reconnect can write again.
        const auto reopen = qScopeGuard([&] {
            CloseVoucherWindows();
            CloseDbConnection();
            QFile::setPermissions(file, writable);
            Connect(m_company->Folder()); // makes what is missing again
        });
        // Books that cannot be written take no new voucher: a stored one of the partner is opened.
        const int stored = AddVoucher(type, QStringLiteral("2024-03-04"), m_both, C(0));
        if (type == 10)
            ExecQuery(SqlWithId(
                QStringLiteral("insert into sale (transactid, taxtype, taxrate) values (:id:, 1, 10)"),
                stored));
        // Dropped while connected; for writable books the reconnect below makes the table again,
        // which the first pick relies on.
        ExecQuery(QStringLiteral("drop table if exists partnertotal"));
        CloseDbConnection();
        // Owner and user read only, so the reconnect must open the books read-only.
        if (readOnly)
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
        Connect(m_company->Folder());
        QCOMPARE(DbReadOnly(), readOnly);
        std::unique_ptr<TLockHolder> otherCopy;
        TfrmVoucherEditor *window = nullptr;
        if (readOnly) {
            // Read-only books take no new voucher, so the stored one is opened, and its read of
            // the partner meets the missing table.
            VoucherOpener(type)->OpenVoucher(stored);
            window = ShownWindow<TfrmVoucherEditor>();
        } else {
            // A partner shown first, from the totals made again; then another copy holds the lock.
            window = OpenOnPartner(type, QStringLiteral("가나상사"));
            QVERIFY(window);
            // A balance is shown for the first partner, which the next read must not keep.
            QVERIFY(!LabelText(*window, BalanceLabels(type).first().constData()).isEmpty());
            // Dropped again, then the lock is taken by another holder so that the read cannot make
            // it again.
            ExecQuery(QStringLiteral("drop table if exists partnertotal"));
            otherCopy = std::make_unique<TLockHolder>(file);
            QVERIFY(otherCopy->Held);
            // Earlier messages are cleared so only the second read's message is counted.
            responder.Asked.clear();
            PickAgain(window, QStringLiteral("라마"));
        }
        QVERIFY(window);
        // The partner box holds the shared partner in both cases.
        QCOMPARE(Control<TPickBox>(*window, QStringLiteral("pnlCustomer"))->Id(), m_both);
        // Every balance label is empty, none left from the partner shown before.
        for (const QByteArray &label : BalanceLabels(type))
            QCOMPARE(LabelText(*window, label.constData()), QString());
        // In the read-only case the first two recorded messages are left out, and exactly one must
        // remain after them.
        const QList<TDialogRequest> asked = readOnly ? responder.Asked.mid(2) : responder.Asked;
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().text.contains(told) &&
                     !asked.first().text.contains(QStringLiteral("저장하지 않았습니다")),
                 qPrintable(asked.first().text));
        // The failed read leaves the tables still missing.
        QVERIFY(!KeptTables::MissingObjects().isEmpty());
    }
};

QB_TEST_MAIN(TestReceivePayEditor)
#include "tst_receivepayeditor.moc"
