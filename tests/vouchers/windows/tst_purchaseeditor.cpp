/*
 * Drives the purchase voucher window and its line dialog through the GUI with Qt Test, then checks
 * labels, line states and database rows. initTestCase builds one company for the whole suite:
 * customers, two suppliers, an employee, two items, an earlier pen purchase and an opening
 * balance. Tests do not reset the database, so later tests see what earlier ones saved. Any dialog
 * a call opens is answered by a handler registered with WhenShown before that call. Message boxes
 * are answered from the TScriptedResponder queue, which records each question in Asked. cleanup
 * closes every editor and list window left shown.
 */
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "TestWindows.h"
#include "VoucherWindowDriver.h"
#include "base/IniFile.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "masters/windows/PriceGridModel.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/VoucherOpeners.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/LastPurchaseOfItems.h"
#include "vouchers/windows/PaymentListBox.h"
#include "vouchers/windows/PurchaseEditor.h"
#include "vouchers/windows/PurchaseItemEditor.h"
#include "windows/DatePicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace Fixture;

class TestPurchaseEditor : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    // Primary keys of the fixture rows, filled by initTestCase and read by every test; they stay 0
    // until then.
    int m_supplier = 0;
    int m_supplier2 = 0;
    int m_employee = 0;
    int m_item = 0;
    int m_item2 = 0;

    // The item picked in the line dialog (the first row of the list for the search text).
    void PickIn(TfrmPurchaseItemEditor &editor, const QString &search)
    {
        // The search text goes into the item field first, so the pick list that PickItem opens is
        // looked up by it.
        editor.eItem->setText(search);
        WhenShown(this, [](QDialog &pick) { PickRow(pick); });
        // QVERIFY inside a helper returns only from PickIn, so the calling test goes on after a
        // failed pick.
        QVERIFY(editor.PickItem());
    }

    // One line through the line dialog: the item picked, then quantity, unit price and type typed.
    void EnterLine(QDialog &dialog, const QString &search, const QString &quantity, const QString &price,
                   const QString &type, const char *button)
    {
        // WhenShown hands over the dialog as a plain QDialog, and the cast assumes it is the line
        // dialog, which only holds when the line dialog is the dialog opened.
        auto &editor = static_cast<TfrmPurchaseItemEditor &>(dialog);
        PickIn(editor, search);
        editor.eQuantity->setText(quantity);
        editor.eUnitPrice->setText(price);
        editor.ePurchaseType->setText(type);
        // The button is found by its object name, such as "btnSaveAndClose", so a renamed button
        // makes Control fail here.
        QTest::mouseClick(Control<QPushButton>(dialog, QLatin1String(button)), Qt::LeftButton);
    }

    // 20 is the voucher type of purchases in this suite. The transactlog queries filter on
    // transacttype=20, and cleanupTestCase unregisters the opener for 20.
    TfrmPurchaseEditor *NewWindow() { return NewVoucherWindow<TfrmPurchaseEditor>(20); }

    void PickSupplier(TfrmPurchaseEditor *window, const QString &search)
    {
        // The search text must be in the edit before F12, and the pick handler must be registered
        // before the key press that opens the pick list.
        window->eSupplier->Edit->setText(search);
        WhenShown(this, [](QDialog &pick) { PickRow(pick); });
        QTest::keyClick(window->eSupplier->Edit, Qt::Key_F12);
    }

    // A saved purchase of the item: its movement and its latest price.
    int AddPurchase(int supplier, const QString &date, int item, double quantity, double price)
    {
        // The voucher amount includes 10% tax. For 10 pens at 1,200 the supply is 12,000, the tax
        // 1,200 and the amount 13,200.
        const int id = AddVoucher(20, date, supplier, C(quantity * price * 1.1));
        // The purchase header gets tax type 1 and rate 10. Its itemprice is the supply (quantity
        // times price) and its tax is a tenth of it, matching the amount above.
        ExecQuery(QStringLiteral("insert into purchase (transactid, taxtype, taxrate, itemprice, tax) values "
                                 "(%1, 1, 10, %2, %3)")
                      .arg(id)
                      .arg(quantity * price)
                      .arg(quantity * price / 10));
        // A single line numbered 1. Its quantity is the stock movement that ItemOnHand counts
        // later.
        AddLine(id, date, 1, item, QStringLiteral("매입"), QStringLiteral("매입단가"), C(quantity), C(price));
        TPrcTableController::Upsert(item, supplier, QStringLiteral("매입단가"), C(price), id, 1,
                                    SKey(date, id, 1));
        return id;
    }

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        // All windows show this company name in their title, as newVoucherAsksOnClose checks.
        UseWholeWonCompany(QStringLiteral("테스트상사"));
        // With default tax type 1, a new voucher shows "부가세별도" and rate 10.
        DefaultTaxType = 1;
        StockValueIncludeTax = 1;
        // Saves do not ask about cash while this is 0. cashQuestionOnSave turns it on, and cleanup
        // sets it back.
        ConfirmPaymentCashOnSaving = 0;
        // A customer found by the same text sorts first: the supplier pick must leave it out.
        AddPartner(QStringLiteral("A000"), QStringLiteral("공급받는고객"), QStringLiteral("매출처"));
        // A second customer whose name also contains "공급", so the supplier pick has two customers
        // to leave out.
        AddPartner(QStringLiteral("A001"), QStringLiteral("공급소비자"), QStringLiteral("고객"));
        // S001 is the supplier picked by "공급" in most tests.
        m_supplier = AddPartner(QStringLiteral("S001"), QStringLiteral("공급상사"), QStringLiteral("매입처"));
        // The second supplier, a purchase-and-sales partner, is reached with the search text "둘째".
        m_supplier2 =
            AddPartner(QStringLiteral("S002"), QStringLiteral("둘째상사"), QStringLiteral("매입매출처"));
        m_employee = AddEmployee(QStringLiteral("E01"), QStringLiteral("김구매"));
        // Picking S001 later fills the person in charge and the phone label from this row.
        ExecQuery(QStringLiteral("update busipart set inchargeid=%1, phonenumber='02-555' where pkid=%2")
                      .arg(m_employee)
                      .arg(m_supplier));
        m_item = AddItem(QStringLiteral("I001"), QStringLiteral("볼펜"));
        m_item2 = AddItem(QStringLiteral("I002"), QStringLiteral("노트"));
        // The supplier delivered pens at 1,200 before, and is owed 50,000 from the opening balances.
        AddPurchase(m_supplier, QStringLiteral("2024-01-02"), m_item, 10, 1200);
        // A payable row with transactid -1 and 50,000 on debtd. After the refresh it is the 50,000
        // that lblPayable shows before any voucher.
        ExecQuery(
            QStringLiteral("insert into receivepay (transactid, transactdate, busipartid, debtd, debtc) "
                           "values (-1, '2024-01-01', %1, 50000, 0)")
                .arg(m_supplier));
        // Partner totals are refreshed so busipart.totaldebt includes the opening row and the
        // earlier purchase.
        TdmBLL().RefreshPartnerTotals(m_supplier);
        // Registers the voucher openers that OpenPurchaseVoucher needs; cleanupTestCase
        // unregisters type 20 before the company goes.
        RegisterVouchersOpeners();
    }

    void cleanupTestCase()
    {
        UnregisterVoucherOpener(20);
        delete m_company;
    }

    void cleanup()
    {
        // Set back here as well, because a failed check in cashQuestionOnSave returns before that
        // test could reset it.
        ConfirmPaymentCashOnSaving = 0;
        // ShownWindow finds one window at a time, so the loop closes editors until none is left
        // shown.
        while (TfrmPurchaseEditor *window = ShownWindow<TfrmPurchaseEditor>())
            CloseQuietly(window);
        while (TfrmLastPurchaseOfItems *window = ShownWindow<TfrmLastPurchaseOfItems>()) {
            window->close();
            // Events are processed so the closed list is gone before ShownWindow is asked again.
            QApplication::processEvents();
        }
    }

    // A new voucher left as it opened closes at once; with a date typed over it asks.
    void newVoucherAsksOnClose()
    {
        TScriptedResponder responder;
        // QPointer, because closing the window may delete it; the pointer then turns null instead
        // of dangling.
        QPointer<TfrmPurchaseEditor> window = NewWindow();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("매입전표 - 테스트상사"));
        QCOMPARE(LabelText(*window, "lblTransactNo"), QStringLiteral("(새 전표)"));
        QCOMPARE(LabelText(*window, "lblHeader"), QStringLiteral("상품구매"));
        // The expected default date. The same date comes back after save-and-new and as the last
        // purchase date once a voucher is saved.
        QCOMPARE(window->eDate->date(), QDate(2024, 3, 5));
        QCOMPARE(window->eTaxType->Text(), QStringLiteral("부가세별도"));
        QCOMPARE(window->eTaxRate->text(), QStringLiteral("10"));
        QCOMPARE(LabelText(*window, "lblItemCount"), QStringLiteral("(0 품목)"));
        QVERIFY(window->width() >= 635 && window->height() >= 573);
        window->close();
        QApplication::processEvents();
        // A window left as it opened closes without any question.
        QVERIFY(responder.Asked.isEmpty());
        QVERIFY(!ShownWindow<TfrmPurchaseEditor>());

        window = NewWindow();
        QVERIFY(window);
        window->activateWindow();
        // The window must be active, or the keys typed next would not reach its date field.
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        PressKeys({QStringLiteral("20240307")});
        // No is queued before the close, so the save question is answered and nothing is stored.
        responder.Queue(TDialogs::No);
        window->close();
        QApplication::processEvents();
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().text, QStringLiteral("변경된 내용을 저장하시겠습니까?"));
        QCOMPARE(responder.Asked.front().caption, QStringLiteral("매입전표"));
        QVERIFY(!ShownWindow<TfrmPurchaseEditor>());

        window = NewWindow();
        QVERIFY(window);
        QTest::mouseClick(window->btnCancel, Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(!ShownWindow<TfrmPurchaseEditor>());
        QCOMPARE(responder.Asked.size(), 1);
        // The count is 1, the voucher from initTestCase, so none of the three windows saved
        // anything.
        QCOMPARE(Value(QStringLiteral("select count(*) from transactlog where transacttype=20")).toInt(), 1);
    }

    // The whole way of a purchase: supplier, a purchase and a return, a cash payment, save, reopen, and
    // a new voucher in the same window.
    void enterSaveAndReopen()
    {
        TScriptedResponder responder;
        TfrmPurchaseEditor *window = NewWindow();
        QVERIFY(window);
        // "공급" also matches the two customers. The pick must still land on S001 with its employee,
        // phone, payable and last date.
        PickSupplier(window, QStringLiteral("공급"));
        QCOMPARE(window->eSupplier->Id(), m_supplier);
        QCOMPARE(window->eSupplier->Text(), QStringLiteral("공급상사"));
        QCOMPARE(window->eInCharge->Id(), m_employee);
        QCOMPARE(window->eInCharge->Text(), QStringLiteral("김구매"));
        // The payable is just the 50,000 opening balance.
        QCOMPARE(LabelText(*window, "lblPayable"), QStringLiteral("50,000"));
        QCOMPARE(LabelText(*window, "lblPhone"), QStringLiteral("02-555"));
        // The last transaction is the purchase made in initTestCase.
        QCOMPARE(LabelText(*window, "lblLastTransact"), QStringLiteral("2024-01-02"));

        QString proposed;
        QString neverDelivered;
        // A single dialog session enters two lines: btnSaveAndNew keeps the dialog open for the
        // next line, and btnSaveAndClose ends it.
        WhenShown(this, [&](QDialog &dialog) {
            auto &editor = static_cast<TfrmPurchaseItemEditor &>(dialog);
            PickIn(editor, QStringLiteral("볼펜"));
            // The proposed price is read before it is overwritten. For pens it is the 1,200 paid
            // before, and for notes, never delivered by this supplier, it is 0.
            proposed = editor.eUnitPrice->text();
            editor.eQuantity->setText(QStringLiteral("3"));
            editor.eUnitPrice->setText(QStringLiteral("1000"));
            QTest::mouseClick(editor.btnSaveAndNew, Qt::LeftButton);
            PickIn(editor, QStringLiteral("노트"));
            neverDelivered = editor.eUnitPrice->text();
            editor.eQuantity->setText(QStringLiteral("2"));
            editor.eUnitPrice->setText(QStringLiteral("500"));
            // "환출" makes the note line a return, so its QuantityIn is negative.
            editor.ePurchaseType->setText(QStringLiteral("환출"));
            QTest::mouseClick(editor.btnSaveAndClose, Qt::LeftButton);
        });
        window->actNewPurchaseItemExecute();
        QCOMPARE(proposed, QStringLiteral("1200"));
        QCOMPARE(neverDelivered, QStringLiteral("0"));
        QCOMPARE(window->Lines().VisibleCount(), 2);
        QCOMPARE(LabelText(*window, "lblItemCount"), QStringLiteral("(2 품목)"));
        QCOMPARE(window->Lines().Lines[0].PriceType, QStringLiteral("매입단가"));
        QCOMPARE(window->Lines().Lines[1].QuantityIn, C(-2));
        // Supply is 3×1,000 − 2×500 = 2,000, the tax is 10% or 200, the total is 2,200, and the
        // payable is 50,000 + 2,200 = 52,200.
        QCOMPARE(LabelText(*window, "lblSupplyPrice"), QStringLiteral("2,000"));
        QCOMPARE(LabelText(*window, "lblTax"), QStringLiteral("200"));
        QCOMPARE(LabelText(*window, "lblTotal"), QStringLiteral("2,200"));
        QCOMPARE(LabelText(*window, "lblPayable"), QStringLiteral("52,200"));

        // A cash payment of 1,000 becomes a row of transaction type 202. The unpaid rest is 2,200
        // − 1,000 = 1,200, and the payable drops to 51,200.
        AddCashLine(this, window, QStringLiteral("1,000"));
        QCOMPARE(window->ePayment->count(), 1);
        QVERIFY(window->ePayment->item(0)->text().startsWith(QStringLiteral("현금출금:")));
        QCOMPARE(window->Payments().Rows().front().TransactType, 202);
        QCOMPARE(LabelText(*window, "lblPayment"), QStringLiteral("1,000"));
        QCOMPARE(LabelText(*window, "lblUnpaid"), QStringLiteral("1,200"));
        QCOMPARE(LabelText(*window, "lblPayable"), QStringLiteral("51,200"));

        // The save may close and delete the window, so the check goes through a QPointer.
        QPointer<TfrmPurchaseEditor> closing = window;
        SaveWithKeys(window);
        QVERIFY(!closing || !closing->isVisible());
        QVERIFY(responder.Asked.isEmpty());
        const int id =
            Value(QStringLiteral("select max(pkid) from transactlog where transacttype=20")).toInt();
        QCOMPARE(Currency::fromVariant(
                     Value(QStringLiteral("select amount from transactlog where pkid=%1").arg(id))),
                 C(2200));
        // The stored debt is 50,000 + 2,200 − 1,000 = 51,200.
        QCOMPARE(Currency::fromVariant(
                     Value(QStringLiteral("select totaldebt from busipart where pkid=%1").arg(m_supplier))),
                 C(51200));
        // Pens on hand are the 10 from initTestCase plus the 3 just bought; the returned notes are
        // a different item.
        QCOMPARE(TdmBLL().ItemOnHand(m_item), 13.0);

        OpenPurchaseVoucher(id);
        TfrmPurchaseEditor *again = ShownWindow<TfrmPurchaseEditor>();
        QVERIFY(again);
        QCOMPARE(LabelText(*again, "lblTransactNo"), QStringLiteral("(전표번호: %1)").arg(id));
        QCOMPARE(again->Lines().VisibleCount(), 2);
        QCOMPARE(again->Lines().Lines[1].PurchaseType, QStringLiteral("환출"));
        // The return is stored and shown with a positive quantity, while the line's QuantityIn
        // held −2.
        QCOMPARE(again->Lines().Lines[1].Quantity, C(2));
        QCOMPARE(again->ePayment->count(), 1);
        QCOMPARE(LabelText(*again, "lblTotal"), QStringLiteral("2,200"));
        QCOMPARE(LabelText(*again, "lblUnpaid"), QStringLiteral("1,200"));
        // The voucher's own unpaid amount is in the payable once, not twice.
        QCOMPARE(LabelText(*again, "lblPayable"), QStringLiteral("51,200"));
        // The pen price just saved, 1,000 on the voucher date, now shows instead of the earlier
        // 1,200.
        QCOMPARE(LabelText(*again, "lblLastPurchase"), QStringLiteral("2024-03-05"));
        QCOMPARE(LabelText(*again, "lblLastPrice"), QStringLiteral("1,000"));

        // Save and add: the same window, a new voucher, the temporary payment keys start again at 0.
        QTest::mouseClick(again->btnSaveAndNew, Qt::LeftButton);
        // The number label still shows the saved voucher, while the header id is already 0 for the
        // new one.
        QCOMPARE(LabelText(*again, "lblTransactNo"), QStringLiteral("(전표번호: %1)").arg(id));
        QCOMPARE(again->Header().Id, 0);
        QCOMPARE(again->Lines().VisibleCount(), 0);
        QCOMPARE(again->ePayment->count(), 0);
        QCOMPARE(again->eSupplier->Text(), QString());
        QCOMPARE(again->eDate->date(), QDate(2024, 3, 5));
        QVERIFY(!again->SkipCloseQuestion);
        QCOMPARE(again->Payments().NextPaymentId, 0);
        // The amount dialog of the cash payment gets 10 and is confirmed.
        WhenShown(this, [](QDialog &dialog) {
            Control<QLineEdit>(dialog, QStringLiteral("eAmount"))->setText(QStringLiteral("10"));
            QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
        });
        again->AppendPayment(TPaymentKind::Cash);
        // The first payment of the new voucher gets temporary key 0, which confirms that the
        // counter restarted.
        QCOMPARE(again->Payments().Rows().front().PKId, 0);
        // The saved voucher still has exactly one row, so save-and-new did not store it twice.
        QCOMPARE(
            Value(
                QStringLiteral("select count(*) from transactlog where transacttype=20 and pkid=%1").arg(id))
                .toInt(),
            1);
    }

    // With the option on, the save offers the unpaid rest as cash; No adds nothing, a paid voucher is not
    // asked about.
    void cashQuestionOnSave()
    {
        ConfirmPaymentCashOnSaving = 1;
        // Both answers run through a fresh responder and window, so each pass counts its own
        // questions.
        for (const TDialogs::Button answer : {TDialogs::Yes, TDialogs::No}) {
            TScriptedResponder responder;
            TfrmPurchaseEditor *window = NewWindow();
            QVERIFY(window);
            PickSupplier(window, QStringLiteral("둘째"));
            QCOMPARE(window->eSupplier->Id(), m_supplier2);
            WhenShown(this, [this](QDialog &dialog) {
                EnterLine(dialog, QStringLiteral("볼펜"), QStringLiteral("3"), QStringLiteral("1000"),
                          QStringLiteral("매입"), "btnSaveAndClose");
            });
            window->actNewPurchaseItemExecute();
            // 3×1,000 plus 10% tax gives 3,300, the amount the cash question would pay.
            QCOMPARE(LabelText(*window, "lblTotal"), QStringLiteral("3,300"));
            // The answer is queued before the save that asks.
            responder.Queue(answer);
            QVERIFY(window->SaveVoucher());
            QCOMPARE(responder.Asked.size(), 1);
            QCOMPARE(responder.Asked.front().text, QStringLiteral("매입대금을 현금결제 처리하시겠습니까?"));
            QCOMPARE(responder.Asked.front().caption, QStringLiteral("매입전표"));
            QVERIFY(responder.Asked.front().buttons == (TDialogs::Yes | TDialogs::No));
            const int id = window->Header().Id;
            // A Yes must leave one cash payment of type 202 for the whole 3,300 with the voucher's
            // supplier, and 3,300 on the payable's debtc; a No leaves neither.
            const QString payments = QStringLiteral("select count(*) from payment where transactid=%1 and "
                                                    "transacttype=202 and amount=3300 and busipartid=%2")
                                         .arg(id)
                                         .arg(m_supplier2);
            QCOMPARE(Value(payments).toInt(), answer == TDialogs::Yes ? 1 : 0);
            QCOMPARE(Currency::fromVariant(
                         Value(QStringLiteral("select debtc from receivepay where transactid=%1").arg(id))),
                     answer == TDialogs::Yes ? C(3300) : C(0));
            QCOMPARE(window->ePayment->count(), answer == TDialogs::Yes ? 1 : 0);
            // The item panel shows the stock the save left, not the one read before it.
            QCOMPARE(LabelText(*window, "lblOnHand"), FormatAmount(TdmBLL().ItemOnHand(m_item)));
            // Saved again: nothing unpaid after Yes, so no question; after No it is asked again.
            responder.Queue(TDialogs::No);
            QVERIFY(window->SaveVoucher());
            QCOMPARE(responder.Asked.size(), answer == TDialogs::Yes ? 1 : 2);
            // Closed without questions, so the next pass starts from a new window.
            CloseQuietly(window);
        }
    }

    // A supplier picked for a saved voucher keeps every line's state; the save moves the lines' prices.
    void supplierChangeKeepsLines()
    {
        TScriptedResponder responder;
        const int pencil = AddItem(QStringLiteral("I003"), QStringLiteral("연필"));
        // A saved voucher of 4 pencils at 800 with S001, opened from the database.
        const int id = AddPurchase(m_supplier, QStringLiteral("2024-02-10"), pencil, 4, 800);
        OpenPurchaseVoucher(id);
        TfrmPurchaseEditor *window = ShownWindow<TfrmPurchaseEditor>();
        QVERIFY(window);
        // Lines loaded from the database start unchanged.
        QCOMPARE(window->Lines().Lines[0].State, int(lsUnchanged));
        PickSupplier(window, QStringLiteral("둘째"));
        QCOMPARE(window->eSupplier->Id(), m_supplier2);
        QCOMPARE(window->Lines().Lines[0].State, int(lsUnchanged));
        // The item info now points to the new supplier and is flagged to load that supplier's
        // price.
        QCOMPARE(window->ItemInfoList().front().BusiPartId, m_supplier2);
        QVERIFY(window->ItemInfoList().front().InfoFlags & TPurchaseItemInfo::LoadPrice);
        // A new supplier: the whole voucher is new to its payable.
        QCOMPARE(LabelText(*window, "lblPayable"),
                 FormatFloat(QStringLiteral(",0."), TdmBLL().PartnerDebt(m_supplier2).toDouble() +
                                                        window->Header().Total().toDouble()));
        QVERIFY(window->SaveVoucher());
        // The save moves the price table row of this voucher to the new supplier.
        QCOMPARE(Value(QStringLiteral("select busipartid from prctable where transactid=%1").arg(id)).toInt(),
                 m_supplier2);
        QDate date;
        Currency price;
        // The old supplier no longer has a last price for pencils; the new one has 800.
        QVERIFY(!TdmBLL().LastPurchasePrice(m_supplier, pencil, date, price));
        QVERIFY(TdmBLL().LastPurchasePrice(m_supplier2, pencil, date, price));
        QCOMPARE(price, C(800));
    }

    // The rules of the line dialog: no post without an item, an unchanged line stays unchanged, navigation
    // asks and "No" leaves the line as it was, a line never saved stays new.
    void lineDialogRules()
    {
        TScriptedResponder responder;
        const int id = AddPurchase(m_supplier, QStringLiteral("2024-02-11"), m_item, 1, 100);
        AddLine(id, QStringLiteral("2024-02-11"), 2, m_item2, QStringLiteral("매입"),
                QStringLiteral("매입단가"), C(2), C(200));
        OpenPurchaseVoucher(id);
        TfrmPurchaseEditor *window = ShownWindow<TfrmPurchaseEditor>();
        QVERIFY(window);
        QCOMPARE(window->Lines().VisibleCount(), 2);

        // A new line opens with quantity 1, type "매입" and no next line to move to.
        WhenShown(this, [&](QDialog &dialog) {
            auto &editor = static_cast<TfrmPurchaseItemEditor &>(dialog);
            QCOMPARE(LabelText(dialog, "lblHeaderItem"), QStringLiteral("새 매입상품"));
            QCOMPARE(editor.eQuantity->text(), QStringLiteral("1"));
            QCOMPARE(editor.ePurchaseType->text(), QStringLiteral("매입"));
            QVERIFY(!editor.lblNext->isEnabled());
            // Posting with no item shows the message and keeps the dialog open.
            QTest::mouseClick(editor.btnSaveAndClose, Qt::LeftButton);
            QVERIFY(dialog.isVisible());
        });
        window->actNewPurchaseItemExecute();
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().text, QStringLiteral("매입할 상품이 입력되지 않았습니다."));
        QCOMPARE(responder.Asked.front().caption, QStringLiteral("매입전표"));
        // The refused post added no line.
        QCOMPARE(window->Lines().VisibleCount(), 2);

        // Opened and closed without a change.
        window->PurchaseItemView->setCurrentIndex(window->PurchaseItemView->model()->index(0, 0));
        WhenShown(this, [](QDialog &dialog) {
            auto &editor = static_cast<TfrmPurchaseItemEditor &>(dialog);
            QCOMPARE(editor.eUnitPrice->text(), QStringLiteral("100"));
            QTest::mouseClick(editor.btnSaveAndClose, Qt::LeftButton);
        });
        window->actEditPurchaseItemExecute();
        // Opening and posting without a change leaves a saved line unchanged.
        QCOMPARE(window->Lines().Lines[0].State, int(lsUnchanged));

        // The quantity changed, then "다음" answered No: the first line stays as it was.
        responder.Queue(TDialogs::No);
        WhenShown(this, [](QDialog &dialog) {
            auto &editor = static_cast<TfrmPurchaseItemEditor &>(dialog);
            QVERIFY(editor.lblNext->isEnabled());
            QVERIFY(!editor.lblPrior->isEnabled());
            editor.eQuantity->setText(QStringLiteral("9"));
            editor.Navigate(TfrmPurchaseItemEditor::TMove::Next);
            QCOMPARE(editor.eQuantity->text(), QStringLiteral("2"));
            QVERIFY(editor.lblPrior->isEnabled());
            QVERIFY(!editor.lblNext->isEnabled());
            QTest::mouseClick(editor.btnCancel, Qt::LeftButton);
        });
        window->actEditPurchaseItemExecute();
        QCOMPARE(responder.Asked.back().text, QStringLiteral("변경된 내용을 저장하시겠습니까?"));
        QCOMPARE(window->Lines().Lines[0].Quantity, C(1));
        QCOMPARE(window->Lines().Lines[0].State, int(lsUnchanged));
        // Navigation left the current line on the second row, even though the dialog was cancelled
        // there.
        QCOMPARE(window->Lines().Current, 1);

        // A line added now and changed again stays new; a saved line changed becomes changed.
        WhenShown(this, [this](QDialog &dialog) {
            EnterLine(dialog, QStringLiteral("볼펜"), QStringLiteral("1"), QStringLiteral("10"),
                      QStringLiteral("기증"), "btnSaveAndClose");
        });
        window->actNewPurchaseItemExecute();
        QCOMPARE(window->Lines().VisibleCount(), 3);
        QCOMPARE(window->Lines().Current, 2);
        // The new line takes number 3 after the two saved lines.
        QCOMPARE(window->Lines().Lines[2].ItemNo, 3);
        // A gift line gets price factor 0, so its amount is left out of the totals.
        QCOMPARE(window->Lines().Lines[2].PriceFactor, 0);
        WhenShown(this, [](QDialog &dialog) {
            auto &editor = static_cast<TfrmPurchaseItemEditor &>(dialog);
            editor.eQuantity->setText(QStringLiteral("4"));
            QTest::mouseClick(editor.btnSaveAndClose, Qt::LeftButton);
        });
        window->actEditPurchaseItemExecute();
        // Editing a line that was never saved keeps it new, not changed.
        QCOMPARE(window->Lines().Lines[2].State, int(lsNew));
        QCOMPARE(window->Lines().Lines[2].Quantity, C(4));
        // The gift adds nothing to the totals.
        QCOMPARE(LabelText(*window, "lblSupplyPrice"), QStringLiteral("500"));

        // Deleting a saved line hides it until the save removes its movement.
        window->PurchaseItemView->setCurrentIndex(window->PurchaseItemView->model()->index(1, 0));
        responder.Queue(TDialogs::Yes);
        window->actDeletePurchaseItemExecute();
        QCOMPARE(window->Lines().VisibleCount(), 2);
        QCOMPARE(LabelText(*window, "lblItemCount"), QStringLiteral("(2 품목)"));
        // Both stored movements are still in the database until the save.
        QCOMPARE(
            Value(QStringLiteral("select count(*) from inventorytrack where transactid=%1").arg(id)).toInt(),
            2);
        QVERIFY(window->SaveVoucher());
        QCOMPARE(Value(QStringLiteral("select count(*) from inventorytrack where transactid=%1 and itemid=%2")
                           .arg(id)
                           .arg(m_item2))
                     .toInt(),
                 0);
        // After the save, the pen line and the new gift line make the 2 movements left.
        QCOMPARE(
            Value(QStringLiteral("select count(*) from inventorytrack where transactid=%1").arg(id)).toInt(),
            2);
    }

    // The VAT pick recomputes every line; a saved line becomes changed. The discount text takes a share.
    void vatAndDiscount()
    {
        TScriptedResponder responder;
        TfrmPurchaseEditor *window = NewWindow();
        QVERIFY(window);
        // Selects a row in the tax type dialog's grid and confirms with btnSelect.
        const auto pickTaxType = [this, window](int row) {
            WhenShown(this, [row](QDialog &dialog) {
                auto *grid = dialog.findChild<QTableWidget *>();
                QVERIFY(grid);
                grid->setCurrentCell(row, 0);
                QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnSelect")), Qt::LeftButton);
            });
            window->actSelectTaxTypeExecute();
        };
        // Row 1 gives tax type 2, under which the entered 11,000 holds the tax.
        pickTaxType(1);
        QCOMPARE(window->eTaxType->Id(), 2);
        WhenShown(this, [this](QDialog &dialog) {
            EnterLine(dialog, QStringLiteral("노트"), QStringLiteral("1"), QStringLiteral("11000"),
                      QStringLiteral("매입"), "btnSaveAndClose");
        });
        window->actNewPurchaseItemExecute();
        // Under type 2, 11,000 splits into 10,000 supply and 1,000 tax.
        QCOMPARE(window->Lines().Lines[0].SupplyPrice, C(10000));
        QCOMPARE(window->Lines().Lines[0].Tax, C(1000));
        QVERIFY(window->SaveVoucher());
        QCOMPARE(window->Lines().Lines[0].State, int(lsUnchanged));
        // Back to type 1, so the 11,000 unit price becomes supply with 1,100 tax on top, a total
        // of 12,100. Because the line was saved, it turns changed.
        pickTaxType(0);
        QCOMPARE(window->eTaxType->Id(), 1);
        QCOMPARE(window->Lines().Lines[0].SupplyPrice, C(11000));
        QCOMPARE(window->Lines().Lines[0].Tax, C(1100));
        QCOMPARE(window->Lines().Lines[0].UnitPrice, C(11000));
        QCOMPARE(window->Lines().Lines[0].State, int(lsChanged));
        QCOMPARE(LabelText(*window, "lblTotal"), QStringLiteral("12,100"));

        // The percent is taken from the 12,100 total: 10% is 1,210, and the field is rewritten as
        // that amount, leaving 10,890.
        window->eDiscount->setText(QStringLiteral("10%"));
        window->ApplyDiscountText();
        QCOMPARE(window->eDiscount->text(), QStringLiteral("1210"));
        QCOMPARE(LabelText(*window, "lblItemTotal"), QStringLiteral("10,890"));
        // The whole-won company cuts 500.7 to 500, so the total is 10,890 + 500 = 11,390.
        window->ePurchaseCost->setText(QStringLiteral("500.7"));
        window->ApplyOtherCost();
        QCOMPARE(window->ePurchaseCost->text(), QStringLiteral("500"));
        QCOMPARE(LabelText(*window, "lblTotal"), QStringLiteral("11,390"));

        // A rate that is no number stops the recomputation and leaves the lines as they were.
        window->eTaxRate->setText(QStringLiteral("abc"));
        QVERIFY(!window->RecalcLinesForTaxType());
        QCOMPARE(responder.Asked.back().caption, QStringLiteral("매입전표"));
        QCOMPARE(window->Lines().Lines[0].Tax, C(1100));
    }

    // "상품별 최종매입 내역" needs a supplier; with one it lists the supplier's latest prices.
    void lastPurchasesFromTheMenu()
    {
        TScriptedResponder responder;
        TfrmPurchaseEditor *window = NewWindow();
        QVERIFY(window);
        // The menu entry is looked up by object name in the window's related menu.
        auto *entry = window->mnuRelated->findChild<QAction *>(QStringLiteral("mnuLastPurchaseOfItems"));
        QVERIFY(entry);
        // With no supplier, the entry only shows the message and opens no list.
        entry->trigger();
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().text, QStringLiteral("매입처가 지정되지 않았습니다"));
        QVERIFY(!ShownWindow<TfrmLastPurchaseOfItems>());

        {
            // The saved layout section is erased, so the list opens with its default size and five
            // columns. The block ends the TIniFile object before the window reads the file.
            TIniFile ini(CustomIniFile());
            ini.EraseSection(QStringLiteral("상품별최종매입내역"));
        }
        PickSupplier(window, QStringLiteral("공급"));
        entry->trigger();
        TfrmLastPurchaseOfItems *list = ShownWindow<TfrmLastPurchaseOfItems>();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("상품별 최종매입 내역"));
        QCOMPARE(list->lblSupplier->text(), QStringLiteral("공급상사"));
        QCOMPARE(list->size(), QSize(480, 350));
        QCOMPARE(list->DataView->model()->columnCount(), 5);
        QCOMPARE(list->DataView->model()->headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("최종단가"));
        QVERIFY(list->Data->rowCount() >= 1);
        bool pens = false;
        // Looks for the pen row. Its price must equal the price table row of the pen and S001.
        for (int r = 0; r < list->Data->rowCount(); ++r) {
            if (list->Data->Value(r, QStringLiteral("itemid")).toInt() == m_item) {
                pens = true;
                QCOMPARE(list->Data->Value(r, QStringLiteral("price")).toDouble(),
                         Value(QStringLiteral("select price from prctable where itemid=%1 and busipartid=%2")
                                   .arg(m_item)
                                   .arg(m_supplier))
                             .toDouble());
            }
        }
        QVERIFY(pens);
        // Closing the list writes its layout: five columns, the third being TransactDate, and
        // width 480.
        list->close();
        QApplication::processEvents();
        const TIniFile ini(CustomIniFile());
        QCOMPARE(ini.ReadInteger(QStringLiteral("상품별최종매입내역"), QStringLiteral("ColCount"), 0), 5);
        QCOMPARE(ini.ReadString(QStringLiteral("상품별최종매입내역"), QStringLiteral("Item2"), QString()),
                 QStringLiteral("TransactDate"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("상품별최종매입내역"), QStringLiteral("Width"), 0), 480);

        // The stored column count decides how many columns the next window builds.
        {
            // The column count stored here is read by the next list window, which then builds
            // three columns. That window stays open for cleanup to close.
            TIniFile layout(CustomIniFile());
            layout.WriteInteger(QStringLiteral("상품별최종매입내역"), QStringLiteral("ColCount"), 3);
        }
        entry->trigger();
        list = ShownWindow<TfrmLastPurchaseOfItems>();
        QVERIFY(list);
        QCOMPARE(list->DataView->model()->columnCount(), 3);
        QCOMPARE(list->DataView->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("최종일자"));
    }
};

// The generated moc file is included after this because the Q_OBJECT class is defined in this
// source file.
QB_TEST_MAIN(TestPurchaseEditor)
#include "tst_purchaseeditor.moc"
