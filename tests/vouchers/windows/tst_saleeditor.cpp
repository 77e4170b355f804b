/*
 * Drives the sale voucher window through typing, clicks and scripted dialogs against a test
 * company, then checks its labels, line states and the rows the saves write. initTestCase makes
 * one customer with a salesman, two items with stock from a purchase, a card with a 2.5 fee rate
 * and an opening receivable of 50,000; the slots share these, so what one slot saves stays for the
 * slots after it. Line and payment dialogs are answered by handlers queued with WhenShown before
 * the action that opens them, and TScriptedResponder records and answers message boxes. cleanup
 * closes every sale window left shown.
 */
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "TestWindows.h"
#include "VoucherWindowDriver.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/VoucherOpeners.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/PaymentListBox.h"
#include "vouchers/windows/SaleEditor.h"
#include "vouchers/windows/SaleItemEditor.h"
#include "windows/DatePicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using namespace Fixture;

// Shared company, partner, item and card ids are set once in initTestCase and read by each slot.
class TestSaleEditor : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    // Ids from the fixture helpers, zero until initTestCase has run.
    int m_customer = 0;
    int m_salesman = 0;
    int m_item = 0;
    int m_item2 = 0;
    // The card's 2.5 rate is the fee that turns a 10,000 card receipt into 250.
    int m_card = 0;

    // One line through the line dialog: the item picked (the first row of the list for the search text),
    // quantity, unit price and kind typed.
    void EnterLine(QDialog &dialog, const QString &search, const QString &quantity, const QString &price,
                   const QString &kind, const char *button)
    {
        // The dialog handed to the WhenShown handler is the sale line editor, so it is cast to
        // reach its fields.
        auto &editor = static_cast<TfrmSaleItemEditor &>(dialog);
        editor.eItemName->setText(search);
        // The item pick opens a modal list, so its handler is queued before PickItem, which must
        // report a pick.
        WhenShown(this, [](QDialog &pick) { PickRow(pick); });
        QVERIFY(editor.PickItem());
        editor.eQuantity->setText(quantity);
        editor.eUnitPrice->setText(price);
        editor.eSaleType->setText(kind);
        // btnSaveAndNew keeps the dialog open for the next line; btnSaveAndClose ends it.
        QTest::mouseClick(Control<QPushButton>(dialog, QLatin1String(button)), Qt::LeftButton);
    }

    TfrmSaleEditor *NewWindow() { return NewVoucherWindow<TfrmSaleEditor>(10); }

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        UseWholeWonCompany(QStringLiteral("테스트상사"));
        // Tax type 1 makes a new voucher show "부가세별도" with a rate of 10.
        DefaultTaxType = 1;
        m_customer = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        m_salesman = AddEmployee(QStringLiteral("E01"), QStringLiteral("김영업"));
        ExecQuery(
            QStringLiteral("update busipart set inchargeid=%1, creditlimit=1000000, phonenumber='02-123' "
                           "where pkid=%2")
                .arg(m_salesman)
                .arg(m_customer));
        m_item = AddItem(QStringLiteral("I001"), QStringLiteral("볼펜"));
        m_item2 = AddItem(QStringLiteral("I002"), QStringLiteral("노트"));
        m_card = AddCreditCard(QStringLiteral("K1"), QStringLiteral("국민카드"), 2.5);
        // Stock to sell from, and an earlier receivable of the customer.
        const int purchase = AddVoucher(20, QStringLiteral("2024-01-02"), 0, C(0));
        AddLine(purchase, QStringLiteral("2024-01-02"), 1, m_item, QStringLiteral("매입"),
                QStringLiteral("매입단가"), C(10), C(500));
        // The customer's opening receivable of 50,000.
        ExecQuery(QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, receivablec, "
                                 "receivabled) values (-1, '2024-01-01', %1, 50000, 0)")
                      .arg(m_customer));
        RegisterVouchersOpeners();
    }

    void cleanupTestCase()
    {
        // Only the sale opener is unregistered here.
        UnregisterVoucherOpener(10);
        delete m_company;
    }

    void cleanup()
    {
        // Each sale window still shown is closed without a question, until none is found.
        while (TfrmSaleEditor *window = ShownWindow<TfrmSaleEditor>())
            CloseQuietly(window);
    }

    void newVoucherFromTheOpener()
    {
        TScriptedResponder responder;
        QPointer<TfrmSaleEditor> window = NewWindow();
        QVERIFY(window);
        QCOMPARE(LabelText(*window, "lblTransactNo"), QStringLiteral("(새 전표)"));
        QCOMPARE(window->windowTitle(), QStringLiteral("매출전표 - 테스트상사"));
        QCOMPARE(window->eDate->date(), QDate(2024, 3, 5));
        QCOMPARE(window->eTaxType->Text(), QStringLiteral("부가세별도"));
        QCOMPARE(window->eTaxRate->text(), QStringLiteral("10"));
        QCOMPARE(LabelText(*window, "lblItemCount"), QStringLiteral("(0 품목)"));
        // Closed without any change, it closes at once: a new voucher as it opened holds nothing to save.
        QVERIFY(!window->HoldsChanges());
        window->close();
        QApplication::processEvents();
        QVERIFY(responder.Asked.isEmpty());
        QVERIFY(!ShownWindow<TfrmSaleEditor>());
        // With a change it asks; No closes without saving.
        window = NewWindow();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        // Typing a date counts as a change.
        PressKeys({QStringLiteral("20240307")});
        QVERIFY(window->HoldsChanges());
        responder.Queue(TDialogs::No);
        window->close();
        QApplication::processEvents();
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().text, QStringLiteral("변경된 내용을 저장하시겠습니까?"));
        QCOMPARE(responder.Asked.front().caption, QStringLiteral("매출전표"));
        QVERIFY(!ShownWindow<TfrmSaleEditor>());
        QCOMPARE(Value(QStringLiteral("select count(*) from transactlog where transacttype=10")).toInt(), 0);
    }

    // Opened, its date typed over and closed by keys, Enter on the close question: a voucher with neither
    // customer nor lines is not written, and the window says so and closes.
    void blankNewVoucherIsNeverWritten()
    {
        // The three counts are joined into one text so a single compare shows that no log, sale or
        // payment row was added.
        const QString rows =
            QStringLiteral("select (select count(*) from transactlog) || '|' || "
                           "(select count(*) from sale) || '|' || (select count(*) from payment)");
        const QString before = Value(rows).toString();
        QPointer<TfrmSaleEditor> window = NewWindow();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        QStringList asked;
        // The boxes come up modally from inside the key presses, so a timer polls for the active
        // message box and presses Return; a box whose text was just recorded is skipped, so each
        // message is recorded once.
        QTimer enter;
        connect(&enter, &QTimer::timeout, this, [&asked] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || (!asked.isEmpty() && asked.last() == box->text()))
                return;
            asked << box->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        enter.start(20);
        // Esc asks whether to save, Return answers yes, and the save refuses a voucher with
        // neither customer nor lines and says so.
        PressKeys({QStringLiteral("20240307"), QStringLiteral("{Esc}")});
        QTRY_VERIFY_WITH_TIMEOUT(!window || !window->isVisible(), HangGuardMs);
        enter.stop();
        QCOMPARE(asked, (QStringList{QStringLiteral("변경된 내용을 저장하시겠습니까?"),
                                     QStringLiteral("거래처와 품목이 없는 전표는 저장하지 않습니다.")}));
        QCOMPARE(Value(rows).toString(), before);
    }

    void cancelClosesWithoutAsking()
    {
        TScriptedResponder responder;
        TfrmSaleEditor *window = NewWindow();
        QVERIFY(window);
        // Cancel closes an unchanged new voucher without any question.
        QTest::mouseClick(window->btnCancel, Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(!ShownWindow<TfrmSaleEditor>());
        QVERIFY(responder.Asked.isEmpty());
    }

    // The whole way of a sale: customer, a sale and a return, a card receipt, save and close, reopen.
    void enterSaveAndReopen()
    {
        TScriptedResponder responder;
        TfrmSaleEditor *window = NewWindow();
        QVERIFY(window);

        window->eCustomer->Edit->setText(QStringLiteral("가나"));
        WhenShown(this, [](QDialog &pick) { PickRow(pick); });
        QTest::keyClick(window->eCustomer->Edit, Qt::Key_F12);
        QCOMPARE(window->eCustomer->Id(), m_customer);
        QCOMPARE(window->eCustomer->Text(), QStringLiteral("가나상사"));
        // The customer's salesman comes with the pick.
        QCOMPARE(window->eInCharge->Id(), m_salesman);
        QCOMPARE(window->eInCharge->Text(), QStringLiteral("김영업"));
        QCOMPARE(LabelText(*window, "lblReceivable"), QStringLiteral("50,000"));
        QCOMPARE(LabelText(*window, "lblPhone"), QStringLiteral("02-123"));

        // The first call saves the sale line and keeps the dialog open; the second enters a return
        // and closes it.
        WhenShown(this, [this](QDialog &dialog) {
            EnterLine(dialog, QStringLiteral("볼펜"), QStringLiteral("3"), QStringLiteral("1000"),
                      QStringLiteral("매출"), "btnSaveAndNew");
            EnterLine(dialog, QStringLiteral("노트"), QStringLiteral("1"), QStringLiteral("1000"),
                      QStringLiteral("환입"), "btnSaveAndClose");
        });
        window->actNewSaleItemExecute();
        QCOMPARE(window->Lines().VisibleCount(), 2);
        QCOMPARE(LabelText(*window, "lblItemCount"), QStringLiteral("(2 품목)"));
        // A return line is kept as a negative quantity out, -1.
        QCOMPARE(window->Lines().Lines[1].QuantityOut, C(-1));
        // Supply is 3 × 1,000 - 1 × 1,000 = 2,000, and the 10 rate gives a tax of 200.
        QCOMPARE(LabelText(*window, "lblSupplyPrice"), QStringLiteral("2,000"));
        QCOMPARE(LabelText(*window, "lblTax"), QStringLiteral("200"));

        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        // The payment dialog opens a card pick in turn, so a second handler is queued inside the
        // first.
        WhenShown(this, [this](QDialog &dialog) {
            WhenShown(this, [](QDialog &pick) { PickRow(pick); });
            QTest::mouseClick(Control<QWidget>(dialog, QStringLiteral("btnFindCreditCard")), Qt::LeftButton);
            Control<QLineEdit>(dialog, QStringLiteral("eAmount"))->setText(QStringLiteral("10000"));
            QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
        });
        // Ctrl+4 in the payment list opens the card receipt line.
        QTest::keyClick(window->ePayment, Qt::Key_4, Qt::ControlModifier);
        QCOMPARE(window->ePayment->count(), 1);
        QVERIFY(window->ePayment->item(0)->text().startsWith(QStringLiteral("카드입금: 국민카드\t")));
        // The fee is 2.5 of 10,000 = 250; the total grows to 2,200 + 250 = 2,450, the payment to
        // 10,250, and unpaid is 2,450 - 10,250 = -7,800.
        QCOMPARE(window->eCardFee->text(), QStringLiteral("250"));
        QCOMPARE(LabelText(*window, "lblTotal"), QStringLiteral("2,450"));
        QCOMPARE(LabelText(*window, "lblPayment"), QStringLiteral("10,250"));
        QCOMPARE(LabelText(*window, "lblUnpaid"), QStringLiteral("-7,800"));
        // Receivable after the voucher: 50,000 - 7,800 = 42,200.
        QCOMPARE(LabelText(*window, "lblReceivable"), QStringLiteral("42,200"));

        QPointer<TfrmSaleEditor> closing = window;
        SaveWithKeys(window);
        QVERIFY(!closing || !closing->isVisible());
        QVERIFY(responder.Asked.isEmpty());
        const int id =
            Value(QStringLiteral("select max(pkid) from transactlog where transacttype=10")).toInt();
        QVERIFY(id > 0);
        QCOMPARE(Currency::fromVariant(
                     Value(QStringLiteral("select totalcredit from busipart where pkid=%1").arg(m_customer))),
                 C(50000 + 2450 - 10250));
        // Stock is the purchased 10 less 3 sold, and the returned item goes from 0 to 1.
        QCOMPARE(TdmBLL().ItemOnHand(m_item), 7.0);
        QCOMPARE(TdmBLL().ItemOnHand(m_item2), 1.0);

        OpenSaleVoucher(id);
        TfrmSaleEditor *again = ShownWindow<TfrmSaleEditor>();
        QVERIFY(again);
        QCOMPARE(LabelText(*again, "lblTransactNo"), QStringLiteral("(전표번호: %1)").arg(id));
        QCOMPARE(again->Lines().VisibleCount(), 2);
        QCOMPARE(again->ePayment->count(), 1);
        QCOMPARE(LabelText(*again, "lblTotal"), QStringLiteral("2,450"));
        QCOMPARE(LabelText(*again, "lblUnpaid"), QStringLiteral("-7,800"));
        QCOMPARE(again->eCardFee->text(), QStringLiteral("250"));
        QCOMPARE(LabelText(*again, "lblReceivable"), QStringLiteral("42,200"));
        // A reopened stored voucher holds no change.
        QVERIFY(!again->HoldsChanges());

        // Save and add: the same window, a new voucher, the number shown stays.
        QTest::mouseClick(again->btnSaveAndNew, Qt::LeftButton);
        QCOMPARE(LabelText(*again, "lblTransactNo"), QStringLiteral("(전표번호: %1)").arg(id));
        QCOMPARE(again->Header().Id, 0);
        QCOMPARE(again->Lines().VisibleCount(), 0);
        QCOMPARE(again->ePayment->count(), 0);
        QCOMPARE(again->eCustomer->Text(), QString());
        QCOMPARE(again->eDate->date(), QDate(2024, 3, 5));
        QVERIFY(!again->HoldsChanges());
        // The save-and-new wrote no second voucher.
        QCOMPARE(Value(QStringLiteral("select count(*) from transactlog where transacttype=10")).toInt(), 1);
    }

    // A save that fails keeps the window open with everything typed; the next save succeeds.
    void failedSaveKeepsTheWindow()
    {
        TScriptedResponder responder;
        const int before = Value(QStringLiteral("select count(*) from transactlog")).toInt();
        TfrmSaleEditor *window = NewWindow();
        QVERIFY(window);
        // The cash dialog gets "3,000", which must be stored as 3,000.
        WhenShown(this, [](QDialog &dialog) {
            Control<QLineEdit>(dialog, QStringLiteral("eAmount"))->setText(QStringLiteral("3,000"));
            QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
        });
        window->AppendPayment(TPaymentKind::Cash);
        QCOMPARE(window->ePayment->count(), 1);
        // Every payment insert aborts, so the save fails with the trigger's message.
        ExecQuery(QStringLiteral("create trigger fail_payment before insert on payment begin select "
                                 "raise(abort, 'payment refused'); end"));
        QTest::mouseClick(window->btnSaveAndClose, Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(window->isVisible());
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.front().text.startsWith(
            QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.")));
        QVERIFY(responder.Asked.front().text.contains(QStringLiteral("payment refused")));
        // Nothing of the voucher stays after the failure, and the header id stays zero for a fresh
        // insert.
        QCOMPARE(Value(QStringLiteral("select count(*) from transactlog")).toInt(), before);
        QCOMPARE(window->ePayment->count(), 1);
        QCOMPARE(window->Header().Id, 0);
        // The close question stays armed after a failed save.
        QVERIFY(!window->SkipCloseQuestion);

        ExecQuery(QStringLiteral("drop trigger fail_payment"));
        QPointer<TfrmSaleEditor> closing = window;
        QTest::mouseClick(window->btnSaveAndClose, Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(!closing || !closing->isVisible());
        QCOMPARE(Value(QStringLiteral("select count(*) from transactlog")).toInt(), before + 1);
        QCOMPARE(Value(QStringLiteral("select count(*) from payment where amount=3000")).toInt(), 1);
    }

    // A voucher stored with the line numbers 1, 2, 5 opens with the third renumbered and counts as changed.
    void renumberedVoucherOpensModified()
    {
        // The sale row is inserted by hand because AddVoucher does not write it here.
        const int id = AddVoucher(10, QStringLiteral("2024-02-01"), m_customer, C(0));
        ExecQuery(
            QStringLiteral("insert into sale (transactid, taxtype, taxrate) values (%1, 1, 10)").arg(id));
        for (const int itemNo : {1, 2, 5})
            AddLine(id, QStringLiteral("2024-02-01"), itemNo, m_item, QStringLiteral("매출"),
                    QStringLiteral("최종단가"), C(1), C(100));
        OpenSaleVoucher(id);
        TfrmSaleEditor *window = ShownWindow<TfrmSaleEditor>();
        QVERIFY(window);
        QVERIFY(window->HoldsChanges());
        QVERIFY(window->LinesRenumbered());
        // The third line, stored as 5, becomes 3 and is marked changed, so the voucher counts as
        // changed and the next line gets 4.
        QCOMPARE(window->Lines().Lines[2].ItemNo, 3);
        QCOMPARE(window->Lines().Lines[2].State, int(lsChanged));
        QCOMPARE(window->NextItemNo(), 4);
    }

    // A second open of a stored voucher brings its window forward instead of opening another on it.
    void aStoredVoucherOpensInOneWindow()
    {
        const int id = AddVoucher(10, QStringLiteral("2024-02-03"), m_customer, C(0));
        ExecQuery(
            QStringLiteral("insert into sale (transactid, taxtype, taxrate) values (%1, 1, 10)").arg(id));
        // Counts visible sale windows among the top-level widgets at the moment it is called.
        const auto shown = [] {
            QList<TfrmSaleEditor *> windows;
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *window = qobject_cast<TfrmSaleEditor *>(widget); window && window->isVisible())
                    windows << window;
            }
            return windows;
        };
        OpenSaleVoucher(id);
        QCOMPARE(shown().size(), 1);
        QPointer<TfrmSaleEditor> first = shown().front();
        // Minimised, with another window active, so the second open must restore it and make it
        // active.
        first->showMinimized();
        NewSaleVoucher(0, QDate(2024, 3, 5));
        QCOMPARE(shown().size(), 2);
        TfrmSaleEditor *other = shown().front() == first ? shown().back() : shown().front();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other, HangGuardMs));
        OpenSaleVoucher(id);
        QCOMPARE(shown().size(), 2);
        QVERIFY(!first->isMinimized());
        QVERIFY(QTest::qWaitForWindowActive(first, HangGuardMs));
        // A new voucher is no stored one: each "new" opens a window of its own.
        NewSaleVoucher(0, QDate(2024, 3, 5));
        QCOMPARE(shown().size(), 3);
    }

    // Deleting a line never saved removes it; a saved one is hidden until the save removes its movement.
    void deletingLines()
    {
        TScriptedResponder responder;
        const int id = AddVoucher(10, QStringLiteral("2024-02-02"), m_customer, C(0));
        ExecQuery(
            QStringLiteral("insert into sale (transactid, taxtype, taxrate) values (%1, 1, 10)").arg(id));
        const int movement = AddLine(id, QStringLiteral("2024-02-02"), 1, m_item, QStringLiteral("매출"),
                                     QStringLiteral("최종단가"), C(1), C(100));
        OpenSaleVoucher(id);
        TfrmSaleEditor *window = ShownWindow<TfrmSaleEditor>();
        QVERIFY(window);
        // Yes is queued for the delete question the action asks.
        responder.Queue(TDialogs::Yes);
        window->actDeleteSaleItemExecute();
        QCOMPARE(window->Lines().VisibleCount(), 0);
        // The saved line stays in the list, hidden, and its movement row stays until the save.
        QCOMPARE(int(window->Lines().Lines.size()), 1);
        QCOMPARE(
            Value(QStringLiteral("select count(*) from inventorytrack where pkid=%1").arg(movement)).toInt(),
            1);
        // The save removes the movement and then drops the hidden line from the list.
        QVERIFY(window->SaveVoucher());
        QCOMPARE(
            Value(QStringLiteral("select count(*) from inventorytrack where pkid=%1").arg(movement)).toInt(),
            0);
        QVERIFY(window->Lines().Lines.empty());
    }

    // The VAT pick recomputes every line; the date change marks every line for the save.
    void vatAndDateChanges()
    {
        TfrmSaleEditor *window = NewWindow();
        QVERIFY(window);
        WhenShown(this, [this](QDialog &dialog) {
            EnterLine(dialog, QStringLiteral("볼펜"), QStringLiteral("1"), QStringLiteral("11000"),
                      QStringLiteral("매출"), "btnSaveAndClose");
        });
        window->actNewSaleItemExecute();
        // At tax type 1 the 10 rate is added on top: 11,000 × 10 = 1,100.
        QCOMPARE(window->Lines().Lines[0].Tax, C(1100));
        WhenShown(this, [](QDialog &dialog) {
            // Row 1 of the tax type grid is the type with id 2, under which the 11,000 holds its
            // tax: 10,000 + 1,000.
            auto *grid = dialog.findChild<QTableWidget *>();
            QVERIFY(grid);
            grid->setCurrentCell(1, 0);
            QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnSelect")), Qt::LeftButton);
        });
        window->actSelectTaxTypeExecute();
        QCOMPARE(window->eTaxType->Id(), 2);
        QCOMPARE(window->Lines().Lines[0].SupplyPrice, C(10000));
        QCOMPARE(window->Lines().Lines[0].Tax, C(1000));
        QCOMPARE(LabelText(*window, "lblTotal"), QStringLiteral("11,000"));
        // After the save each line is unchanged, and a new date marks every line changed.
        QVERIFY(window->SaveVoucher());
        QCOMPARE(window->Lines().Lines[0].State, int(lsUnchanged));
        window->eDate->setDate(QDate(2024, 4, 2));
        QCOMPARE(window->Lines().Lines[0].State, int(lsChanged));
        QVERIFY(window->HoldsChanges());
    }

    // "확인" with the memo unchanged leaves the window unmodified; a change marks it and is saved.
    void memoDialog()
    {
        // The memo is kept on the log row and the one-line remark on the sale row.
        const int id =
            AddVoucher(10, QStringLiteral("2024-02-03"), m_customer, C(0), QStringLiteral("옛 메모"));
        ExecQuery(QStringLiteral("insert into sale (transactid, taxtype, taxrate, remark) values (%1, 1, 10, "
                                 "'한줄')")
                      .arg(id));
        OpenSaleVoucher(id);
        TfrmSaleEditor *window = ShownWindow<TfrmSaleEditor>();
        QVERIFY(window);
        QVERIFY(!window->HoldsChanges());
        WhenShown(this, [](QDialog &dialog) {
            QCOMPARE(Control<QPlainTextEdit>(dialog, QStringLiteral("eRemark"))->toPlainText(),
                     QStringLiteral("옛 메모"));
            QCOMPARE(Control<QLineEdit>(dialog, QStringLiteral("eRemarkSale"))->text(),
                     QStringLiteral("한줄"));
            QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
        });
        // Clicking the remark label opens the memo dialog; OK with nothing edited leaves the
        // window unchanged.
        QTest::mouseClick(Control<QWidget>(*window, QStringLiteral("lblRemark")), Qt::LeftButton);
        QVERIFY(!window->HoldsChanges());
        WhenShown(this, [](QDialog &dialog) {
            // The apostrophe must be stored as typed.
            Control<QLineEdit>(dialog, QStringLiteral("eRemarkSale"))->setText(QStringLiteral("O'Neil 납품"));
            QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
        });
        QTest::mouseClick(Control<QWidget>(*window, QStringLiteral("lblRemark")), Qt::LeftButton);
        QVERIFY(window->HoldsChanges());
        QVERIFY(window->SaveVoucher());
        QCOMPARE(Value(QStringLiteral("select remark from sale where transactid=%1").arg(id)).toString(),
                 QStringLiteral("O'Neil 납품"));
        // Only the sale remark changed; the memo on the log row is as before.
        QCOMPARE(Value(QStringLiteral("select remark from transactlog where pkid=%1").arg(id)).toString(),
                 QStringLiteral("옛 메모"));
    }

    // The price discount works on the selected lines and, when the current line is not among them, on it too.
    void priceDiscountOnChosenLines()
    {
        const int id = AddVoucher(10, QStringLiteral("2024-02-04"), m_customer, C(0));
        ExecQuery(
            QStringLiteral("insert into sale (transactid, taxtype, taxrate) values (%1, 1, 10)").arg(id));
        for (const int itemNo : {1, 2, 3})
            AddLine(id, QStringLiteral("2024-02-04"), itemNo, m_item, QStringLiteral("매출"),
                    QStringLiteral("최종단가"), C(3), C(1000));
        OpenSaleVoucher(id);
        TfrmSaleEditor *window = ShownWindow<TfrmSaleEditor>();
        QVERIFY(window);
        QTableView *grid = window->SaleItemView;
        // Row 1 is selected while the current row is 0, set with NoUpdate so that it stays outside
        // the selection.
        grid->selectionModel()->select(grid->model()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid->selectionModel()->setCurrentIndex(grid->model()->index(0, 0), QItemSelectionModel::NoUpdate);
        TScriptedResponder responder;
        WhenShown(this, [&responder](QDialog &dialog) {
            auto *rate = Control<QLineEdit>(dialog, QStringLiteral("eRate"));
            // More than the whole price is refused.
            rate->setText(QStringLiteral("150"));
            QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
            QVERIFY(dialog.isVisible());
            QCOMPARE(responder.Asked.size(), 1);
            QCOMPARE(responder.Asked.front().text,
                     QStringLiteral("할인율을 0에서 100 사이의 숫자로 입력하세요."));
            rate->setText(QStringLiteral("10"));
            QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
        });
        window->lblAdjustPriceClick();
        // Only the one refusal was asked in the whole run.
        QCOMPARE(responder.Asked.size(), 1);
        const auto &lines = window->Lines().Lines;
        // Rows 0 and 1 go from 1,000 to 900, so row 0 is 3 × 900 = 2,700 with 270 tax; row 2 stays
        // at 3,000, giving 2,700 + 2,700 + 3,000 = 8,400.
        QCOMPARE(lines[0].UnitPrice, C(900));
        QCOMPARE(lines[0].SupplyPrice, C(2700));
        QCOMPARE(lines[0].Tax, C(270));
        QCOMPARE(lines[1].UnitPrice, C(900));
        QCOMPARE(lines[2].UnitPrice, C(1000));
        QCOMPARE(lines[2].State, int(lsUnchanged));
        QCOMPARE(lines[0].State, int(lsChanged));
        QVERIFY(window->HoldsChanges());
        QCOMPARE(LabelText(*window, "lblSupplyPrice"), QStringLiteral("8,400"));
    }

    // The discount rate typed into the focused box is read by the shared parser: what is no percentage is
    // refused with the window's message, the text kept and the focus still in the box; the prices stay.
    void typedDiscountRateIsAPercentage_data()
    {
        // Each row is text that is no percentage from 0 to 100.
        QTest::addColumn<QString>("typed");
        QTest::newRow("above 100") << "100.01";
        QTest::newRow("negative") << "-5";
        QTest::newRow("two points") << "1.2.3";
        QTest::newRow("sign only") << "+";
        QTest::newRow("signs") << "5-";
    }

    void typedDiscountRateIsAPercentage()
    {
        QFETCH(QString, typed);
        const int id = AddVoucher(10, QStringLiteral("2024-02-04"), m_customer, C(0));
        ExecQuery(
            QStringLiteral("insert into sale (transactid, taxtype, taxrate) values (%1, 1, 10)").arg(id));
        AddLine(id, QStringLiteral("2024-02-04"), 1, m_item, QStringLiteral("매출"),
                QStringLiteral("최종단가"), C(3), C(1000));
        OpenSaleVoucher(id);
        TfrmSaleEditor *window = ShownWindow<TfrmSaleEditor>();
        QVERIFY(window);
        TScriptedResponder responder;
        WhenShown(this, [&responder, &typed](QDialog &dialog) {
            // The keys go to the focus widget, so the dialog must be active and the rate box
            // focused.
            QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
            auto *rate = Control<QLineEdit>(dialog, QStringLiteral("eRate"));
            QCOMPARE(QApplication::focusWidget(), rate);
            QTest::keyClicks(QApplication::focusWidget(), typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            QCOMPARE(responder.Asked.size(), 1);
            QCOMPARE(responder.Asked.front().text,
                     QStringLiteral("할인율을 0에서 100 사이의 숫자로 입력하세요."));
            // The refusal's caption is the dialog's own title.
            QCOMPARE(responder.Asked.front().caption, dialog.windowTitle());
            QCOMPARE(rate->text(), typed);
            QCOMPARE(QApplication::focusWidget(), rate);
            // Ctrl+A selects the refused text so that "12.5" replaces it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12.5"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        window->lblAdjustPriceClick();
        QCOMPARE(responder.Asked.size(), 1);
        // 12.5 off 1,000 leaves 875.
        QCOMPARE(window->Lines().Lines[0].UnitPrice, C(875));
    }
};

QB_TEST_MAIN(TestSaleEditor)
#include "tst_saleeditor.moc"
