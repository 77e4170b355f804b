/*
 * Tests the income and expense voucher editor, the voucher type 50 window, as a user drives it:
 * new and stored vouchers are opened through the voucher opener registered for type 50, account
 * items and related parties are picked in their pick dialogs, cash lines are added through the
 * payment dialog, and vouchers are saved or closed. Results are checked in the window's labels and
 * in rows read back from the test database. Each dialog is answered by a handler set with
 * WhenShown before the key or action that shows it, and each question by an answer queued on the
 * scripted responder before the step that asks it. initTestCase makes the company, the partner and
 * the two account items that every test uses, and cleanup closes each editor a test leaves open.
 */
#include "DialogDriver.h"
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/VoucherList.h"
#include "services/VoucherOpeners.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/InOutEditor.h"
#include "vouchers/windows/PaymentListBox.h"
#include "windows/DatePicker.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

using namespace Fixture;

namespace {

// A Currency made from a double, so that expected amounts are compared as Currency values.
Currency C(double value)
{
    return Currency::fromDouble(value);
}

// The first column of the first row, or a null QVariant when the query gives no row; both a
// missing row and a NULL column give 0 through toInt, so max(pkid) over no rows reads as 0.
QVariant Value(const QString &sql)
{
    const auto q = OpenDataSet(sql);
    return NextRow(*q) ? q->value(0) : QVariant();
}

// Takes the part of a count statement after "from": "transactlog where transacttype=50" runs
// "select count(*) from transactlog where transacttype=50".
int Count(const QString &sql)
{
    return Value(QStringLiteral("select count(*) from ") + sql).toInt();
}

// Hidden editors are skipped, so once a window has closed this gives another visible editor or
// nullptr; among several visible ones, the first in topLevelWidgets order is returned.
TfrmInOutEditor *OpenWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *editor = qobject_cast<TfrmInOutEditor *>(widget); editor && editor->isVisible())
            return editor;
    }
    return nullptr;
}

// SkipCloseQuestion set before close keeps the window from asking about what it holds;
// processEvents then lets the events of the close run before the next lookup.
void CloseQuietly(TfrmInOutEditor *window)
{
    if (!window)
        return;
    window->SkipCloseQuestion = true;
    window->close();
    QApplication::processEvents();
}

// Returns the key that ExecInsert gives for the new row; the tests use A01 as the expense item and
// A02 as the income item that has a related party.
int AddAccount(const QString &alias, const QString &group, const QString &name, int inoutType, int acct,
               int refType)
{
    return int(ExecInsert(QStringLiteral("insert into inoutaccount (alias, groupname, name, inouttype, acct, "
                                         "reftype) values ('%1', '%2', '%3', %4, %5, %6)")
                              .arg(alias, group, name)
                              .arg(inoutType)
                              .arg(acct)
                              .arg(refType)));
}

// A line edit of the dialog, found by its object name.
QLineEdit *Field(QDialog &dialog, const char *name)
{
    return Control<QLineEdit>(dialog, QLatin1String(name));
}

} // namespace

class TestInOutEditor : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    // The key of 가나상사, the partner that a related party pick takes.
    int m_partner = 0;
    // The key of A01, whose month and year totals the stored expense window shows.
    int m_expense = 0;
    // The key of A02, which a stored income voucher must still hold after a close answered No.
    int m_income = 0;

    // The type 50 opener opens a new voucher dated 2024-03-05 unless another date is given; gives
    // nullptr when no opener is registered or no editor is shown.
    TfrmInOutEditor *NewWindow(const QDate &date = QDate(2024, 3, 5))
    {
        const TVoucherOpener *opener = VoucherOpener(50);
        if (!opener)
            return nullptr;
        opener->NewVoucher(0, date);
        return OpenWindow();
    }

    // The same opener opens the stored voucher with the key id.
    TfrmInOutEditor *StoredWindow(int id)
    {
        const TVoucherOpener *opener = VoucherOpener(50);
        if (!opener)
            return nullptr;
        opener->OpenVoucher(id);
        return OpenWindow();
    }

    // The account item through its pick dialog, opened on the alias typed over the box's text.
    void PickAccount(TfrmInOutEditor *window, const QString &alias)
    {
        // The handler is set before F12, because the dialog is shown while the key is handled;
        // PickRow takes its row.
        WhenShown(this, [](QDialog &pick) { PickRow(pick); });
        QTest::keyClick(window->eInOutAccount->Edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(window->eInOutAccount->Edit, alias);
        QTest::keyClick(window->eInOutAccount->Edit, Qt::Key_F12);
    }

    // A cash line through its dialog; the type offered is checked.
    void AddCash(TfrmInOutEditor *window, const QString &offered, const QString &amount)
    {
        // Captured by value, because the handler runs later, when the dialog shows. A new cash
        // line offers the type for the item's direction and an amount of 0, and both are checked
        // before the amount is typed and OK is clicked.
        WhenShown(this, [offered, amount](QDialog &dialog) {
            QCOMPARE(Field(dialog, "eTransactType")->text(), offered);
            QCOMPARE(Field(dialog, "eAmount")->text(), QStringLiteral("0"));
            Field(dialog, "eAmount")->setText(amount);
            QTest::mouseClick(Control<QPushButton>(dialog, QStringLiteral("btnOk")), Qt::LeftButton);
        });
        // The action shows the payment dialog, and the handler set above answers it.
        window->actAppendCash->trigger();
    }

    // An A01 expense paid in cash and saved. Returns the highest type 50 key, which is the new
    // voucher's key when the save went through; 12000 is typed as "12000".
    int SavedExpense(double amount)
    {
        TfrmInOutEditor *window = NewWindow();
        PickAccount(window, QStringLiteral("A01"));
        AddCash(window, QStringLiteral("현금출금"), QString::number(amount));
        QTest::mouseClick(window->btnSaveAndClose, Qt::LeftButton);
        QApplication::processEvents();
        return Value(QStringLiteral("select max(pkid) from transactlog where transacttype=50")).toInt();
    }

private slots:
    // The company's name, 테스트상사, is what the window title checked in
    // newVoucherAsksOnEscapeNotOnCancel ends with.
    void initTestCase()
    {
        m_company = new TTestCompany;
        UseWholeWonCompany(QStringLiteral("테스트상사"));
        m_partner = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        m_expense = AddAccount(QStringLiteral("A01"), QStringLiteral("판매관리비"),
                               QStringLiteral("사무용품비"), 1, 5, 0);
        m_income = AddAccount(QStringLiteral("A02"), QStringLiteral("영업외수익"),
                              QStringLiteral("임대료수입"), 0, 6, 1);
        RegisterVouchersOpeners();
    }

    void cleanupTestCase()
    {
        // Only the type 50 opener is taken back.
        UnregisterVoucherOpener(50);
        delete m_company;
    }

    // Every editor a test left open is closed without its question, so the next test's OpenWindow
    // finds only its own window.
    void cleanup()
    {
        while (TfrmInOutEditor *window = OpenWindow())
            CloseQuietly(window);
    }

    void newVoucherAsksOnEscapeNotOnCancel()
    {
        TScriptedResponder responder;
        QPointer<TfrmInOutEditor> window = NewWindow();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("입출금전표 - 테스트상사"));
        QCOMPARE(window->lblHeader->text(), QStringLiteral("기타입출금"));
        QCOMPARE(window->lblTransactNo->text(), QStringLiteral("(새 전표)"));
        QCOMPARE(window->eDate->date(), QDate(2024, 3, 5));
        QCOMPARE(window->lblPayment->text(), QStringLiteral("0"));
        QCOMPARE(window->lblLastTransact->text(), QStringLiteral("(거래없음)"));
        // Nothing typed: Esc closes at once. With a date typed over, Esc asks.
        QTest::keyClick(window->eDate, Qt::Key_Escape);
        QApplication::processEvents();
        QVERIFY(responder.Asked.isEmpty());
        // The QPointer is null once the window has been destroyed, so this shows that Esc closed
        // it.
        QVERIFY(!window);
        window = NewWindow();
        QVERIFY(window);
        // PressKeys types into the focused widget, so the window must be active before the date is
        // typed.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window, HangGuardMs));
        responder.Queue(TDialogs::No);
        // The date typed over as 2024-03-07 is a change, so Esc asks and the queued No closes the
        // window without saving.
        PressKeys({QStringLiteral("20240307"), QStringLiteral("{Esc}")});
        QApplication::processEvents();
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.front().text, QStringLiteral("변경된 내용을 저장하시겠습니까?"));
        QCOMPARE(responder.Asked.front().caption, QStringLiteral("입출금전표"));
        QVERIFY(!window);

        // A new window closed by Cancel asks nothing, so the count of questions stays at the one
        // from the Esc above.
        window = NewWindow();
        QTest::mouseClick(window->btnCancel, Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(!window);
        QCOMPARE(responder.Asked.size(), 1);
        // Neither the No answer nor Cancel stored a voucher.
        QCOMPARE(Count(QStringLiteral("transactlog where transacttype=50")), 0);
    }

    // An expense of 30,000 paid in cash: saved, listed under its account item, the cash lower.
    void expensePaidInCash()
    {
        TScriptedResponder responder;
        // Read before the voucher is saved, so that the check after it is a difference that the
        // vouchers of other tests do not change.
        const Currency cashBefore = TdmBLL().CashBalance();
        QPointer<TfrmInOutEditor> window = NewWindow();
        PickAccount(window, QStringLiteral("A01"));
        QCOMPARE(window->eInOutAccount->Text(), QStringLiteral("사무용품비"));
        QCOMPARE(window->Direction(), int(idExpense));
        AddCash(window, QStringLiteral("현금출금"), QStringLiteral("30000"));
        QCOMPARE(window->ePayment->count(), 1);
        // The payment total is shown with a thousands separator.
        QCOMPARE(window->lblPayment->text(), QStringLiteral("30,000"));
        QTest::mouseClick(window->btnSaveAndClose, Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(!window);
        QVERIFY(responder.Asked.isEmpty());

        const int id =
            Value(QStringLiteral("select max(pkid) from transactlog where transacttype=50")).toInt();
        QVERIFY(id > 0);
        QCOMPARE(Currency::fromVariant(
                     Value(QStringLiteral("select amount from transactlog where pkid=%1").arg(id))),
                 C(30000));
        QCOMPARE(TdmBLL().CashBalance(), cashBefore - C(30000));
        // The voucher list of 2024-03-05 is searched for the row whose first column is the new
        // key; trstypename gives the name of its account item.
        const auto q = OpenDataSet(BuildVoucherListStatement(QDate(2024, 3, 5), 0));
        QString listedAs;
        while (NextRow(*q)) {
            if (q->value(0).toInt() == id)
                listedAs = q->value(QStringLiteral("trstypename")).toString();
        }
        QCOMPARE(listedAs, QStringLiteral("사무용품비"));
    }

    // F12 opens the item list on the code typed before it; Enter takes the row found.
    void theItemPickSearchesTheTypedCode()
    {
        TScriptedResponder responder;
        QPointer<TfrmInOutEditor> window = NewWindow();
        QString searched;
        QStringList listed;
        // Records the search text and the listed codes, then Enter takes the row found.
        WhenShown(this, [&](QDialog &pick) {
            searched = Control<QLineEdit>(pick, QStringLiteral("eFind"))->text();
            const QAbstractItemModel *model = Control<QTableView>(pick, QStringLiteral("DataView"))->model();
            for (int row = 0; row < model->rowCount(); ++row)
                listed << model->index(row, 0).data().toString();
            PressKeys({QStringLiteral("{Enter}")});
        });
        QTest::keyClicks(window->eInOutAccount->Edit, QStringLiteral("A01"));
        QTest::keyClick(window->eInOutAccount->Edit, Qt::Key_F12);
        QCOMPARE(searched, QStringLiteral("A01"));
        // The search on A01 lists only A01, so Enter can take nothing else.
        QCOMPARE(listed, QStringList{QStringLiteral("A01")});
        QCOMPARE(window->eInOutAccount->Text(), QStringLiteral("사무용품비"));
        // The picked item is closed over without the close question.
        CloseQuietly(window);
    }

    // A stored voucher closes without a question until the account item or the related party changes.
    void closeQuestionFollowsChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asks");
        // The empty change of "nothing" matches none of the branches below, so the stored voucher
        // is closed as it opened.
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("account item") << "account" << true;
        QTest::newRow("related party") << "party" << true;
        QTest::newRow("date") << "date" << true;
        QTest::newRow("payment line deleted") << "payment" << true;
    }

    void closeQuestionFollowsChanges()
    {
        QFETCH(QString, change);
        QFETCH(bool, asks);
        // A stored income voucher from the partner.
        TScriptedResponder responder;
        // Builds the stored income voucher: the A02 item, the first partner from the party pick,
        // and a 5,000 cash line offered as 현금입금.
        TfrmInOutEditor *window = NewWindow();
        PickAccount(window, QStringLiteral("A02"));
        WhenShown(this, [](QDialog &pick) { PickRow(pick); });
        QTest::keyClick(window->eRef->Edit, Qt::Key_F12);
        AddCash(window, QStringLiteral("현금입금"), QStringLiteral("5000"));
        QTest::mouseClick(window->btnSaveAndClose, Qt::LeftButton);
        QApplication::processEvents();
        const int id =
            Value(QStringLiteral("select max(pkid) from transactlog where transacttype=50")).toInt();

        // The same voucher opened again from its key, as a stored one.
        QPointer<TfrmInOutEditor> stored = StoredWindow(id);
        QVERIFY(stored);
        QCOMPARE(stored->lblTransactNo->text(), QStringLiteral("(전표번호: %1)").arg(id));
        QCOMPARE(stored->eRef->Text(), QStringLiteral("가나상사"));
        if (change == QLatin1String("account")) {
            // Picking another item drops the related party, both in the box and in the voucher's
            // RefId.
            PickAccount(stored, QStringLiteral("A01"));
            QVERIFY(stored->eRef->Text().isEmpty());
            QCOMPARE(stored->Voucher().RefId, 0);
        } else if (change == QLatin1String("party")) {
            // Alias and name are made from the voucher key, and each data row saves a new voucher,
            // so no row repeats a partner; with key 7 the partner is C7, 다른상사7.
            const int other = AddPartner(QStringLiteral("C%1").arg(id), QStringLiteral("다른상사%1").arg(id));
            // The name is put in the box before F12, so the pick shows the new partner.
            stored->eRef->Edit->setText(QStringLiteral("다른상사%1").arg(id));
            WhenShown(this, [](QDialog &pick) { PickRow(pick); });
            QTest::keyClick(stored->eRef->Edit, Qt::Key_F12);
            QCOMPARE(stored->Voucher().RefId, other);
        } else if (change == QLatin1String("date")) {
            stored->eDate->setDate(QDate(2024, 3, 6));
        } else if (change == QLatin1String("payment")) {
            stored->ePayment->setCurrentRow(0);
            // Deleting a payment line asks its own confirmation, answered Yes here.
            responder.Queue(TDialogs::Yes);
            stored->actDeletePayment->trigger();
            QCOMPARE(stored->ePayment->count(), 0);
        }
        // The delete confirmation is counted before this, so only the close question is measured.
        const int askedBefore = int(responder.Asked.size());
        responder.Queue(TDialogs::No);
        stored->close();
        QApplication::processEvents();
        QVERIFY(!stored);
        QCOMPARE(int(responder.Asked.size()) - askedBefore, asks ? 1 : 0);
        // Answered No: nothing was written.
        QCOMPARE(
            Value(QStringLiteral("select inoutaccountid from inout where transactid=%1").arg(id)).toInt(),
            m_income);
        QCOMPARE(Count(QStringLiteral("payment where transactid=%1").arg(id)), 1);
    }

    // The related party's dialog follows the account item's kind; a note item lists the notes still held.
    void relatedPartyByKind()
    {
        TScriptedResponder responder;
        TfrmInOutEditor *window = NewWindow();
        // shown starts true and is expected false once the watcher has had its turn.
        bool shown = true;
        // No account item: nothing to pick from.
        WhenShown(
            this, [](QDialog &dialog) { dialog.reject(); }, &shown);
        QTest::keyClick(window->eRef->Edit, Qt::Key_F12);
        QCoreApplication::processEvents(); // the watcher's turn, at the event loop's next
        QVERIFY(!shown);

        // A02 has a related party, so F12 now shows the partner pick.
        PickAccount(window, QStringLiteral("A02"));
        QString prompt;
        WhenShown(this, [&prompt](QDialog &pick) {
            prompt = Control<QLabel>(pick, QStringLiteral("lblPrompt"))->text();
            PickRow(pick);
        });
        QTest::keyClick(window->eRef->Edit, Qt::Key_F12);
        QCOMPARE(prompt, QStringLiteral("입출금과 관련된 업체를 선택하세요."));
        QCOMPARE(window->eRef->Text(), QStringLiteral("가나상사"));
        QCOMPARE(window->Voucher().RefAlias, QStringLiteral("C001"));

        // Typing in the account box forgets the item and its party.
        QTest::keyClicks(window->eInOutAccount->Edit, QStringLiteral("x"));
        QVERIFY(!window->Voucher().HasAccount());
        QVERIFY(window->eRef->Text().isEmpty());

        // An expense item without related party opens nothing.
        PickAccount(window, QStringLiteral("A01"));
        shown = true;
        WhenShown(
            this, [](QDialog &dialog) { dialog.reject(); }, &shown);
        QTest::keyClick(window->eRef->Edit, Qt::Key_F12);
        QCoreApplication::processEvents(); // the watcher's turn, at the event loop's next
        QVERIFY(!shown);

        // The discount of received notes lists the notes the company still owns.
        const int held = AddNote(QStringLiteral("가1111"), C(1000000));
        const int discounted = AddNote(QStringLiteral("가2222"), C(300000));
        ExecQuery(
            QStringLiteral("update [note] set owned=1 where pkid in (%1, %2)").arg(held).arg(discounted));
        ExecQuery(QStringLiteral("update [note] set discounted=1, owned=0 where pkid=%1").arg(discounted));
        // The item picked by its alias SYS2002 is a receipt.
        PickAccount(window, QStringLiteral("SYS2002"));
        QCOMPARE(window->Direction(), int(idReceipt));
        int rows = -1;
        WhenShown(this, [&rows](QDialog &pick) {
            rows = Control<QTableView>(pick, QStringLiteral("DataView"))->model()->rowCount();
            // The note list takes a row by the mouse only.
            QTest::mouseClick(Control<QPushButton>(pick, QStringLiteral("btnSelect")), Qt::LeftButton);
        });
        QTest::keyClick(window->eRef->Edit, Qt::Key_F12);
        QCOMPARE(rows, 1);
        QCOMPARE(window->eRef->Text(), QStringLiteral("가1111"));
        QCOMPARE(window->Voucher().RefId, held);
        QCOMPARE(window->Voucher().NoteAmount, C(1000000));
    }

    // A stored expense offers the paying types, and its account item's facts are shown.
    void storedExpenseOffersPayingTypes()
    {
        TScriptedResponder responder;
        const int id = SavedExpense(12000);
        QPointer<TfrmInOutEditor> window = StoredWindow(id);
        QVERIFY(window);
        QCOMPARE(window->Direction(), int(idExpense));
        const QList<QPair<QAction *, QString>> offers = {
            {window->actAppendCash, QStringLiteral("현금출금")},
            {window->actAppendBank, QStringLiteral("은행으로 지급")},
            {window->actAppendNote, QStringLiteral("어음양도")},
            {window->actAppendCard, QStringLiteral("카드출금")}};
        // The handler reads the offered type and clicks nothing, so no line is added; the count
        // after the loop is still the saved line.
        for (const auto &[action, offered] : offers) {
            QString type;
            WhenShown(this, [&type](QDialog &dialog) { type = Field(dialog, "eTransactType")->text(); });
            action->trigger();
            QCOMPARE(type, offered);
        }
        QCOMPARE(window->ePayment->count(), 1);

        // Other tests also save A01 expenses in March 2024, so the month total is at least this
        // voucher's 12,000, not exactly that.
        const Currency month = TdmBLL().InOutAccountMonthTotal(m_expense, QDate(2024, 3, 5));
        QVERIFY(month >= C(12000));
        QCOMPARE(window->lblLastTransact->text(), QStringLiteral("2024-03-05"));
        // Every total label is checked against the same value formatted as ",0.".
        QCOMPARE(window->lblMonthlyTotal->text(), FormatFloat(QStringLiteral(",0."), month.toDouble()));
        QCOMPARE(window->lblYearlyTotal->text(),
                 FormatFloat(QStringLiteral(",0."),
                             TdmBLL().InOutAccountYearTotal(m_expense, QDate(2024, 3, 5)).toDouble()));
        QCOMPARE(window->lblCashOnHand->text(),
                 FormatFloat(QStringLiteral(",0."), TdmBLL().CashBalance().toDouble()));
    }

    // "저장후추가": saved, then a new voucher of the same date in the same window.
    void saveAndNew()
    {
        TScriptedResponder responder;
        const int before = Count(QStringLiteral("transactlog where transacttype=50"));
        QPointer<TfrmInOutEditor> window = NewWindow(QDate(2024, 4, 2));
        PickAccount(window, QStringLiteral("A01"));
        AddCash(window, QStringLiteral("현금출금"), QStringLiteral("7000"));
        // Save and New keeps the window open on a new voucher.
        QTest::mouseClick(window->btnSaveAndNew, Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(window && window->isVisible());
        QCOMPARE(Count(QStringLiteral("transactlog where transacttype=50")), before + 1);
        // Key 0, no item and no lines: the next save makes a new voucher, not an update of the one
        // just saved.
        QCOMPARE(window->Voucher().Id, 0);
        QVERIFY(!window->Voucher().HasAccount());
        QVERIFY(window->eInOutAccount->Text().isEmpty());
        QCOMPARE(window->ePayment->count(), 0);
        QCOMPARE(window->lblPayment->text(), QStringLiteral("0"));
        // The new voucher keeps the date of the one saved.
        QCOMPARE(window->eDate->date(), QDate(2024, 4, 2));
        // With no item picked, the direction is undecided again.
        QCOMPARE(window->Direction(), int(idUndecided));
        // The new voucher as it opened holds nothing to save.
        QVERIFY(!window->HoldsChanges());
        // The next save is another voucher.
        PickAccount(window, QStringLiteral("A01"));
        AddCash(window, QStringLiteral("현금출금"), QStringLiteral("8000"));
        QTest::mouseClick(window->btnSaveAndClose, Qt::LeftButton);
        QApplication::processEvents();
        QCOMPARE(Count(QStringLiteral("transactlog where transacttype=50")), before + 2);
        QVERIFY(responder.Asked.isEmpty());
    }

    // A failed save tells the user and keeps the window with what was typed.
    void failedSaveKeepsTheWindow()
    {
        TScriptedResponder responder;
        const int before = Count(QStringLiteral("transactlog"));
        QPointer<TfrmInOutEditor> window = NewWindow();
        PickAccount(window, QStringLiteral("A01"));
        AddCash(window, QStringLiteral("현금출금"), QStringLiteral("4000"));
        // The trigger aborts every insert into inout, so the save fails partway through; it is
        // dropped right after the click so that the second save goes through.
        ExecQuery(QStringLiteral("create trigger refuse_inout before insert on inout begin select "
                                 "raise(abort, 'inout refused'); end"));
        QTest::mouseClick(window->btnSaveAndClose, Qt::LeftButton);
        QApplication::processEvents();
        ExecQuery(QStringLiteral("drop trigger refuse_inout"));
        QVERIFY(window && window->isVisible());
        // The error message is the only question asked, and it carries the database's message.
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.front().text.startsWith(
            QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.")));
        QVERIFY(responder.Asked.front().text.contains(QStringLiteral("inout refused")));
        // No transactlog row is left behind by the failed save.
        QCOMPARE(Count(QStringLiteral("transactlog")), before);
        // The voucher is still new, so the second save inserts it instead of updating.
        QCOMPARE(window->Voucher().Id, 0);
        QCOMPARE(window->eInOutAccount->Text(), QStringLiteral("사무용품비"));
        QCOMPARE(window->ePayment->count(), 1);
        // Saved again once the database takes it.
        QTest::mouseClick(window->btnSaveAndClose, Qt::LeftButton);
        QApplication::processEvents();
        QVERIFY(!window);
        QCOMPARE(Count(QStringLiteral("transactlog")), before + 1);
    }

    // The related reports cover the month up to the voucher date.
    void relatedReportsTakeTheVoucherMonth()
    {
        TScriptedResponder responder;
        QList<TOpenRequest> asked;
        // Each opener records its request instead of opening a report.
        for (const int code : {110101, 120101, 60101})
            RegisterFunctionOpener(code, [&asked](const TOpenRequest &request) { asked << request; });
        TfrmInOutEditor *window = NewWindow(QDate(2024, 3, 31));
        for (const char *name : {"mnuInoutDetail", "mnuInoutSummary", "mnuCashTrack"}) {
            auto *action = window->findChild<QAction *>(QLatin1String(name));
            QVERIFY2(action, name);
            QVERIFY(action->isEnabled());
            action->trigger();
        }
        // Unregistered before any check, since a failed QCOMPARE returns at once and would leave
        // the openers registered.
        for (const int code : {110101, 120101, 60101})
            UnregisterFunctionOpener(code);
        QCOMPARE(asked.size(), 3);
        const QList<int> codes = {110101, 120101, 60101};
        // The requests come in the order of the menu items triggered.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(asked[i].Code, codes[i]);
            QCOMPARE(asked[i].RecordId, 0);
            // For a voucher dated 2024-03-31, each report is asked for 2024-02-29 to 2024-03-31.
            QCOMPARE(asked[i].From, QDate(2024, 2, 29));
            QCOMPARE(asked[i].To, QDate(2024, 3, 31));
        }
    }
};

QB_TEST_MAIN(TestInOutEditor)
#include "tst_inouteditor.moc"
