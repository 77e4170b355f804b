/*
 * Drives TfrmBankbookEditor the way a user does, with key and mouse clicks on named controls, and
 * checks what reaches the bankbook table. Most tests build TAccounts, a fresh company with three
 * accounts and an open TRecordSet over the table. They then show the editor, through TShownEditor,
 * either on a new record or on the set's current row. A TScriptedResponder, made before the editor
 * in these tests, answers dialogs with the queued buttons and keeps every request in Asked. Tests
 * thus check both which questions were asked and what each answer did. StoredAccounts reads the
 * table back so that writes, or their absence, can be compared.
 */
#include "EditorTestRoutines.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/MastersOpeners.h"
#include "masters/services/RecordEditors.h"
#include "masters/services/RecordSet.h"
#include "masters/windows/BankbookEditor.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

using TShownEditor = TShownRecordEditor<TfrmBankbookEditor>;

// ListBox1 is the code hint list. Its lines are read whether or not it is visible.
QStringList Hints(const QWidget &window)
{
    return Lines(Control<QListWidget>(window, QStringLiteral("ListBox1")));
}

// Rows come in key order, so a newly saved account is last. An empty URL leaves a trailing "|", as
// in "BK010|하나||".
QStringList StoredAccounts()
{
    QStringList rows;
    const auto query =
        OpenDataSet(QStringLiteral("select alias, bankname, accountnumber, url from bankbook order by pkid"));
    while (NextRow(*query))
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(query->value(0).toString(), query->value(1).toString(), query->value(2).toString(),
                         query->value(3).toString());
    return rows;
}

// The three codes of the examples, over the whole table as a list window reads it.
struct TAccounts
{
    TAccounts()
    {
        Fixture::AddBankbook(QStringLiteral("BK001"), QStringLiteral("국민"), QStringLiteral("111-01"));
        Fixture::AddBankbook(QStringLiteral("BK002"), QStringLiteral("신한"), QStringLiteral("222-02"));
        Fixture::AddBankbook(QStringLiteral("BK07"), QStringLiteral("국민"), QStringLiteral("777-07"));
        // The set is opened after the three inserts, so it holds all three rows. Later counts of 3
        // and 4 start from this.
        records.Open();
    }
    // This is declared before records, so the company exists when the set is built and is
    // destroyed only after the set.
    TTestCompany company;
    TRecordSet records{QStringLiteral("bankbook")};
};

} // namespace

class TestBankbookEditor : public QObject
{
    Q_OBJECT
private slots:
    // Typing in the code field shows the hint list, so it needs two Escapes to reach the close.
    // The other fields, and an empty code field, need one.
    void closingAsksOnlyForChanges_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("escapes"); // the first Esc in the code field hides the hint list
        QTest::addColumn<bool>("asked");

        QTest::newRow("nothing typed") << "eAlias"
                                       << "" << 1 << false;
        QTest::newRow("one letter in the code") << "eAlias"
                                                << "X" << 2 << true;
        QTest::newRow("one letter in the bank name") << "eBankName"
                                                     << "X" << 1 << true;
        QTest::newRow("one letter in the address") << "eUrl"
                                                   << "h" << 1 << true;
    }

    void closingAsksOnlyForChanges()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, escapes);
        QFETCH(bool, asked);
        TAccounts accounts;
        const QStringList stored = StoredAccounts();
        TScriptedResponder responder;
        // Cancel is queued for the first question, so the window must stay open with the typed
        // text.
        responder.Queue(TDialogs::Cancel);
        TShownEditor shown(accounts.records, false);
        QLineEdit *edit = Edit(shown.editor, qPrintable(field));
        TypeText(edit, typed);
        for (int i = 0; i < escapes; ++i)
            QTest::keyClick(edit, Qt::Key_Escape);

        // Only a typed change may bring the save question; with nothing typed, the window closes
        // silently.
        QCOMPARE(responder.Asked.size(), asked ? 1 : 0);
        if (!asked) {
            QVERIFY(!shown.editor.isVisible());
            return;
        }
        const TDialogRequest &question = responder.Asked.first();
        QCOMPARE(question.text, QStringLiteral("변경된 내용을 저장하시겠습니까?"));
        QCOMPARE(question.caption, QStringLiteral("계좌정보"));
        QCOMPARE(question.buttons, TDialogs::Yes | TDialogs::No | TDialogs::Cancel);
        QCOMPARE(question.icon, TDialogs::Question);
        // Cancel keeps the window with what was typed; No closes it without a word written.
        QVERIFY(shown.editor.isVisible());
        QCOMPARE(edit->text(), typed);
        // No is queued for the second close attempt, which is why Asked holds two requests
        // afterwards.
        responder.Queue(TDialogs::No);
        shown.editor.close();
        QVERIFY(!shown.editor.isVisible());
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(StoredAccounts(), stored);
    }

    // Even in edit mode with a changed field, the Cancel button closes without a question and
    // writes nothing.
    void cancelNeverAsks()
    {
        TAccounts accounts;
        const QStringList stored = StoredAccounts();
        TScriptedResponder responder;
        TShownEditor shown(accounts.records, true);
        TypeText(Edit(shown.editor, "eBankName"), QStringLiteral("은행"));
        Click(shown.editor, QStringLiteral("btnCancel"));
        QVERIFY(!shown.editor.isVisible());
        QVERIFY(responder.Asked.isEmpty());
        QCOMPARE(StoredAccounts(), stored);
    }

    // Yes on Escape saves the new record and closes. The untouched account number and URL are
    // stored empty.
    void answeringYesSavesAndCloses()
    {
        TAccounts accounts;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Yes);
        TShownEditor shown(accounts.records, false);
        TypeText(Edit(shown.editor, "eAlias"), QStringLiteral("BK010"));
        TypeText(Edit(shown.editor, "eBankName"), QStringLiteral("하나"));
        QTest::keyClick(Edit(shown.editor, "eBankName"), Qt::Key_Escape);
        QVERIFY(!shown.editor.isVisible());
        QCOMPARE(StoredAccounts().last(), QStringLiteral("BK010|하나||"));
        QCOMPARE(shown.editor.LastSavedKey(), accounts.records.Key());
    }

    // The stored codes are BK001, BK002 and BK07. After "BK", the hints are the next code of each
    // digit width in use: BK07 gives BK08, and BK002 gives BK003. A status line comes first. Codes
    // are compared without case, so "bk07" is a duplicate. Typed trailing digits do not narrow the
    // hints, so "BK0" gets the same list as "BK".
    void hintsOfferTheNextCodes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("hints");

        QTest::newRow("after the letters") << "BK" << QStringList{"(사용가능한 코드입니다)", "BK08", "BK003"};
        QTest::newRow("a code in use") << "BK002" << QStringList{"(중복되는 코드입니다)"};
        QTest::newRow("case does not free a code") << "bk07" << QStringList{"(중복되는 코드입니다)"};
        QTest::newRow("after the trailing digits")
            << "BK0" << QStringList{"(사용가능한 코드입니다)", "BK08", "BK003"};
        QTest::newRow("nothing follows") << "ZZ" << QStringList{"(사용가능한 코드입니다)"};
    }

    void hintsOfferTheNextCodes()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, hints);
        TAccounts accounts;
        TScriptedResponder responder;
        TShownEditor shown(accounts.records, false);
        // The hint list stays hidden until something is typed in the code field.
        QVERIFY(!Control<QListWidget>(shown.editor, QStringLiteral("ListBox1"))->isVisible());
        TypeText(Edit(shown.editor, "eAlias"), typed);
        QCOMPARE(Hints(shown.editor), hints);
        QVERIFY(Control<QListWidget>(shown.editor, QStringLiteral("ListBox1"))->isVisible());
        // Typing marks the record changed.
        QVERIFY(Control<QPushButton>(shown.editor, QStringLiteral("btnSaveAndNew"))->isEnabled());
        QVERIFY(Control<QPushButton>(shown.editor, QStringLiteral("btnSaveAndClose"))->isEnabled());
    }

    void pickingAHintFillsTheCode()
    {
        TAccounts accounts;
        TScriptedResponder responder;
        TShownEditor shown(accounts.records, false);
        QLineEdit *code = Edit(shown.editor, "eAlias");
        auto *hints = Control<QListWidget>(shown.editor, QStringLiteral("ListBox1"));
        TypeText(code, QStringLiteral("BK"));
        // Down enters the list on its first line: a status line is not taken.
        QTest::keyClick(code, Qt::Key_Down);
        QCOMPARE(hints->currentRow(), 0);
        // Enter on the status line changes nothing and leaves the list open. Row 2 is BK003, and
        // picking it fills the code, hides the list and returns the focus to the code field.
        QTest::keyClick(hints, Qt::Key_Return);
        QCOMPARE(code->text(), QStringLiteral("BK"));
        QVERIFY(hints->isVisible());
        hints->setCurrentRow(2);
        QTest::keyClick(hints, Qt::Key_Return);
        QCOMPARE(code->text(), QStringLiteral("BK003"));
        QVERIFY(!hints->isVisible());
        // The focus may move through queued events, so this polls until the code field has it or
        // HangGuardMs runs out.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), code, HangGuardMs);
    }

    void saveAndNewOffersTheCodeAfterIt()
    {
        TAccounts accounts;
        TScriptedResponder responder;
        TShownEditor shown(accounts.records, false);
        TypeText(Edit(shown.editor, "eAlias"), QStringLiteral("BK003"));
        TypeText(Edit(shown.editor, "eBankName"), QStringLiteral("우리"));
        Click(shown.editor, QStringLiteral("btnSaveAndNew"));
        QVERIFY(shown.editor.isVisible());
        QVERIFY(shown.editor.IsNewRecord());
        QCOMPARE(StoredAccounts().last(), QStringLiteral("BK003|우리||"));
        // The record set gains the saved row as well as the table: three accounts plus BK003.
        QCOMPARE(accounts.records.TotalCount(), 4);
        QCOMPARE(Edit(shown.editor, "eAlias")->text(), QString());
        QCOMPARE(Edit(shown.editor, "eBankName")->text(), QString());
        QCOMPARE(Control<QLabel>(shown.editor, QStringLiteral("lblHeader"))->text(),
                 QStringLiteral("새 은행계좌"));
        // With the code field empty, the list has no status line and offers BK08 and BK004, since
        // BK003 is now taken.
        QCOMPARE(Hints(shown.editor), (QStringList{"BK08", "BK004"}));
        QVERIFY(!Control<QPushButton>(shown.editor, QStringLiteral("btnSaveAndNew"))->isEnabled());
        QVERIFY(responder.Asked.isEmpty());
        // The new record closes without a question: nothing was typed into it.
        QTest::keyClick(Edit(shown.editor, "eAlias"), Qt::Key_Escape);
        QTest::keyClick(Edit(shown.editor, "eAlias"), Qt::Key_Escape);
        QVERIFY(!shown.editor.isVisible());
        QVERIFY(responder.Asked.isEmpty());
    }

    void downAndEnterTakeTheFirstHint()
    {
        TAccounts accounts;
        TScriptedResponder responder;
        TShownEditor shown(accounts.records, false);
        QLineEdit *code = Edit(shown.editor, "eAlias");
        TypeText(code, QStringLiteral("BK001"));
        Click(shown.editor, QStringLiteral("btnSaveAndNew"));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), code, HangGuardMs);
        // After save-and-new the code field is empty, so the first hint line is a code and not a
        // status line, unlike in pickingAHintFillsTheCode.
        QCOMPARE(Hints(shown.editor).first(), QStringLiteral("BK08"));
        // The list takes the focus on its first line, selected, so that Enter takes it.
        QTest::keyClick(code, Qt::Key_Down);
        auto *hints = Control<QListWidget>(shown.editor, QStringLiteral("ListBox1"));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), hints, HangGuardMs);
        QTest::keyClick(hints, Qt::Key_Return);
        QCOMPARE(code->text(), QStringLiteral("BK08"));
    }

    void aRenamedCodeLeavesTheCodeList()
    {
        TAccounts accounts;
        TScriptedResponder responder;
        accounts.records.First();
        TShownEditor shown(accounts.records, true);
        QLineEdit *code = Edit(shown.editor, "eAlias");
        QCOMPARE(code->text(), QStringLiteral("BK001"));
        // selectAll makes the typed text replace the code instead of being appended to it.
        code->selectAll();
        TypeText(code, QStringLiteral("BK009"));
        Click(shown.editor, QStringLiteral("btnSaveAndNew"));
        QCOMPARE(StoredAccounts().first(), QStringLiteral("BK009|국민|111-01|"));
        QVERIFY(shown.editor.IsNewRecord());
        TypeText(code, QStringLiteral("BK001"));
        // The renamed account no longer holds BK001, so the code is reported free, while BK009 is
        // reported taken.
        QCOMPARE(Hints(shown.editor).first(), QStringLiteral("(사용가능한 코드입니다)"));
        code->clear();
        TypeText(code, QStringLiteral("BK009"));
        QCOMPARE(Hints(shown.editor).first(), QStringLiteral("(중복되는 코드입니다)"));
    }

    // The record's own code, typed back after being cut, is not reported as a duplicate while that
    // record is being edited.
    void theOwnCodeIsNoDuplicate()
    {
        TAccounts accounts;
        TScriptedResponder responder;
        accounts.records.Last();
        TShownEditor shown(accounts.records, true);
        QLineEdit *code = Edit(shown.editor, "eAlias");
        QTest::keyClick(code, Qt::Key_End);
        QTest::keyClick(code, Qt::Key_Backspace);
        TypeText(code, QStringLiteral("7"));
        QCOMPARE(code->text(), QStringLiteral("BK07"));
        QCOMPARE(Hints(shown.editor).first(), QStringLiteral("(사용가능한 코드입니다)"));
    }

    // start is the 1-based row the editor opens on, the same number the counter shows before the
    // slash.
    void navigationFollowsThePosition_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("start");

        QTest::newRow("one row") << 1 << 1;
        QTest::newRow("first of three") << 3 << 1;
        QTest::newRow("middle of three") << 3 << 2;
        QTest::newRow("last of three") << 3 << 3;
    }

    void navigationFollowsThePosition()
    {
        QFETCH(int, rows);
        QFETCH(int, start);
        TTestCompany company;
        for (int i = 1; i <= rows; ++i)
            Fixture::AddBankbook(QStringLiteral("BK%1").arg(i), QStringLiteral("은행%1").arg(i),
                                 QStringLiteral("%1").arg(i));
        TRecordSet records(QStringLiteral("bankbook"));
        records.Open();
        records.SetRecNo(start);
        TScriptedResponder responder;
        TShownEditor shown(records, true);
        const auto enabled = [&shown](const char *name) {
            return Control<QLabel>(shown.editor, QLatin1String(name))->isEnabled();
        };
        // First and Prior are enabled only past row 1, and Next and Last only before the last row.
        // A single row disables all four.
        QCOMPARE(enabled("lblFirst"), start > 1);
        QCOMPARE(enabled("lblPrior"), start > 1);
        QCOMPARE(enabled("lblNext"), start < rows);
        QCOMPARE(enabled("lblLast"), start < rows);
        QCOMPARE(shown.editor.RecordCounterText(), QStringLiteral("%1/%2").arg(start).arg(rows));
        // The header is the bank name and the account number, for example "은행2 2" for row 2.
        QCOMPARE(Control<QLabel>(shown.editor, QStringLiteral("lblHeader"))->text(),
                 QStringLiteral("은행%1 %1").arg(start));

        // A new record disables all four and draws no counter.
        Click(shown.editor, QStringLiteral("btnSaveAndNew"));
        // In edit mode, save-and-new adds a record without saving, as
        // editModeOffersAddWithoutSaving shows. The editor is then on a new record.
        for (const char *name : {"lblFirst", "lblPrior", "lblNext", "lblLast"})
            QVERIFY(!enabled(name));
        QCOMPARE(shown.editor.RecordCounterText(), QString());
    }

    void walkingTheRecordsShowsEach()
    {
        TAccounts accounts;
        TScriptedResponder responder;
        accounts.records.First();
        TShownEditor shown(accounts.records, true);
        // The first entry is the code alone, while each row reached by Next adds its account
        // number.
        QStringList seen{Edit(shown.editor, "eAlias")->text()};
        // The loop ends when Next is disabled on the last row, so the counter must then read 3/3.
        while (Control<QLabel>(shown.editor, QStringLiteral("lblNext"))->isEnabled()) {
            Click(shown.editor, QStringLiteral("lblNext"));
            seen << Edit(shown.editor, "eAlias")->text() + QLatin1Char(' ') +
                        Edit(shown.editor, "eAccountNumber")->text();
        }
        QCOMPARE(seen, (QStringList{"BK001", "BK002 222-02", "BK07 777-07"}));
        QCOMPARE(shown.editor.RecordCounterText(), QStringLiteral("3/3"));
        Click(shown.editor, QStringLiteral("lblFirst"));
        QCOMPARE(Edit(shown.editor, "eAlias")->text(), QStringLiteral("BK001"));
        // Nothing was changed while walking, so moving never asked a question.
        QVERIFY(responder.Asked.isEmpty());
    }

    // Answers are kept as int in the test data and turned back into buttons by TDialogs::Button.
    void navigatingAsksForChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<QString>("storedFirst");

        QTest::newRow("yes saves and moves") << int(TDialogs::Yes) << "BK002"
                                             << "BK001|농협|111-01|";
        QTest::newRow("no drops and moves") << int(TDialogs::No) << "BK002"
                                            << "BK001|국민|111-01|";
        QTest::newRow("cancel stays") << int(TDialogs::Cancel) << "BK001"
                                      << "BK001|국민|111-01|";
    }

    void navigatingAsksForChanges()
    {
        QFETCH(int, answer);
        QFETCH(QString, shownAfter);
        QFETCH(QString, storedFirst);
        TAccounts accounts;
        TScriptedResponder responder;
        responder.Queue(TDialogs::Button(answer));
        accounts.records.First();
        TShownEditor shown(accounts.records, true);
        QLineEdit *bank = Edit(shown.editor, "eBankName");
        bank->selectAll();
        TypeText(bank, QStringLiteral("농협"));
        Click(shown.editor, QStringLiteral("lblNext"));
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("계좌정보"));
        QCOMPARE(Edit(shown.editor, "eAlias")->text(), shownAfter);
        QCOMPARE(StoredAccounts().first(), storedFirst);
        // A move loads the second row's bank name. Cancel stays on the first row with the typed
        // name.
        QCOMPARE(bank->text(), answer == TDialogs::Cancel ? QStringLiteral("농협") : QStringLiteral("신한"));
    }

    // In edit mode, the button reads add and is enabled while save-and-close waits for a change.
    // Adding stores nothing.
    void editModeOffersAddWithoutSaving()
    {
        TAccounts accounts;
        const QStringList stored = StoredAccounts();
        TScriptedResponder responder;
        TShownEditor shown(accounts.records, true);
        auto *add = Control<QPushButton>(shown.editor, QStringLiteral("btnSaveAndNew"));
        QCOMPARE(add->text(), QStringLiteral("추가"));
        QVERIFY(add->isEnabled());
        QVERIFY(!Control<QPushButton>(shown.editor, QStringLiteral("btnSaveAndClose"))->isEnabled());
        Click(shown.editor, QStringLiteral("btnSaveAndNew"));
        QVERIFY(shown.editor.IsNewRecord());
        QCOMPARE(StoredAccounts(), stored);
        // The caption stays; the button waits for a change of the new record.
        QCOMPARE(add->text(), QStringLiteral("추가"));
        QVERIFY(!add->isEnabled());
        TypeText(Edit(shown.editor, "eBankName"), QStringLiteral("x"));
        QVERIFY(add->isEnabled());
        QVERIFY(responder.Asked.isEmpty());
    }

    // Ctrl is added only for the S key, and F11 is pressed alone.
    void saveAndCloseKeys_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("lastStored");

        QTest::newRow("ctrl+s, no changes") << true << "" << int(Qt::Key_S) << "BK07|국민|777-07|";
        QTest::newRow("f11, no changes") << true << "" << int(Qt::Key_F11) << "BK07|국민|777-07|";
        QTest::newRow("ctrl+s, new record") << false << "BK003" << int(Qt::Key_S) << "BK003|||";
        QTest::newRow("f11, new record") << false << "BK003" << int(Qt::Key_F11) << "BK003|||";
    }

    void saveAndCloseKeys()
    {
        QFETCH(bool, edit);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, lastStored);
        TAccounts accounts;
        TScriptedResponder responder;
        TShownEditor shown(accounts.records, edit);
        QLineEdit *code = Edit(shown.editor, "eAlias");
        TypeText(code, typed);
        QTest::keyClick(code, Qt::Key(key), key == Qt::Key_S ? Qt::ControlModifier : Qt::NoModifier);
        // Both keys save and close with Accepted, even with no change in edit mode. An edit
        // updates in place (three rows), while a new record with only a code adds "BK003|||".
        QVERIFY(!shown.editor.isVisible());
        QCOMPARE(shown.editor.result(), int(QDialog::Accepted));
        QCOMPARE(StoredAccounts().last(), lastStored);
        QCOMPARE(StoredAccounts().size(), edit ? 3 : 4);
        QVERIFY(responder.Asked.isEmpty());
    }

    // The trigger event decides which save path is refused: insert for a new record, update for an
    // edited one.
    void aFailedSaveKeepsTheWindowAndTheEntries_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("trigger");

        QTest::newRow("new record") << false << "before insert on bankbook";
        QTest::newRow("edited record") << true << "before update on bankbook";
    }

    void aFailedSaveKeepsTheWindowAndTheEntries()
    {
        QFETCH(bool, edit);
        QFETCH(QString, trigger);
        TAccounts accounts;
        // raise(abort, ...) in a SQLite trigger aborts the statement with that message, which must
        // reach the error dialog.
        ExecQuery(QStringLiteral(
                      "create trigger refuse %1 begin select raise(abort, '디스크가 가득 찼습니다'); end")
                      .arg(trigger));
        const QStringList stored = StoredAccounts();
        TScriptedResponder responder;
        TShownEditor shown(accounts.records, edit);
        QLineEdit *code = Edit(shown.editor, "eAlias");
        code->selectAll();
        TypeText(code, QStringLiteral("BK005"));
        // In edit mode this appends to the stored number: 111-01 plus 555 gives 111-01555, which
        // is why the check below uses endsWith. A new record holds just 555.
        TypeText(Edit(shown.editor, "eAccountNumber"), QStringLiteral("555"));
        Click(shown.editor, QStringLiteral("btnSaveAndClose"));

        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.first().text.contains(QStringLiteral("디스크가 가득 찼습니다")));
        QCOMPARE(responder.Asked.first().icon, TDialogs::Critical);
        QVERIFY(shown.editor.isVisible());
        // The failed save must keep the changed state, the entries, the table, the set's count of
        // three and no open transaction.
        QVERIFY(shown.editor.IsModified());
        QCOMPARE(code->text(), QStringLiteral("BK005"));
        QVERIFY(Edit(shown.editor, "eAccountNumber")->text().endsWith(QStringLiteral("555")));
        QCOMPARE(StoredAccounts(), stored);
        QCOMPARE(accounts.records.TotalCount(), 3);
        QVERIFY(!TTransaction::Active());
        // Nothing of it is pending: the code list did not take the code.
        code->clear();
        TypeText(code, QStringLiteral("BK005"));
        QCOMPARE(Hints(shown.editor).first(), QStringLiteral("(사용가능한 코드입니다)"));

        // Once the database takes it, the same entries save.
        ExecQuery(QStringLiteral("drop trigger refuse"));
        Click(shown.editor, QStringLiteral("btnSaveAndClose"));
        QVERIFY(!shown.editor.isVisible());
        QCOMPARE(StoredAccounts().size(), edit ? 3 : 4);
        QVERIFY(StoredAccounts().contains(edit ? QStringLiteral("BK005|국민|111-01555|")
                                               : QStringLiteral("BK005||555|")));
    }

    void longNamesAreShortenedInTheHeader()
    {
        TTestCompany company;
        Fixture::AddBankbook(QStringLiteral("BK1"), QStringLiteral("한국스탠다드차타드제일은행"),
                             QStringLiteral("123-456789-01-234"));
        Fixture::AddBankbook(QStringLiteral("BK2"), QString(), QStringLiteral("12"));
        TRecordSet records(QStringLiteral("bankbook"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, true);
        auto *header = Control<QLabel>(shown.editor, QStringLiteral("lblHeader"));
        const QString full = QStringLiteral("한국스탠다드차타드제일은행 123-456789-01-234");
        QVERIFY(header->text().endsWith(QStringLiteral("...")));
        const QString kept = header->text().chopped(3);
        QVERIFY(!kept.isEmpty());
        QVERIFY(full.startsWith(kept));
        const QFontMetrics metrics(header->font());
        // The header must fit 90 pixels in its own font. The kept text plus "..." fits, and one
        // more character with "..." would not.
        QVERIFY(metrics.horizontalAdvance(header->text()) <= 90);
        // One more character would not have fitted.
        QVERIFY(metrics.horizontalAdvance(full.left(kept.size() + 1) + QStringLiteral("...")) > 90);
        // A short name shows whole: an empty bank name leaves the blank before the number.
        Click(shown.editor, QStringLiteral("lblNext"));
        // An empty bank name still leaves the blank that separates it from the number.
        QCOMPARE(header->text(), QStringLiteral(" 12"));
    }

    void theBankNameListOffersEachNameOnce()
    {
        TAccounts accounts;
        TScriptedResponder responder;
        TShownEditor shown(accounts.records, false);
        QLineEdit *bank = Edit(shown.editor, "eBankName");
        auto *names = Control<QListWidget>(shown.editor, QStringLiteral("lstBankNames"));
        bank->setFocus();
        // F12 in the bank field opens the name list. It holds each stored name once: BK001 and
        // BK07 share their name, so three accounts give two lines.
        QTest::keyClick(bank, Qt::Key_F12);
        QVERIFY(names->isVisible());
        QCOMPARE(Lines(names), (QStringList{"국민", "신한"}));
        // The height is 13 per line plus 7, so two lines give 33.
        QCOMPARE(names->height(), 2 * 13 + 7);
        // Down from the field enters the list, the second Down moves to the second name, and Enter
        // takes that name and hides the list.
        QTest::keyClick(bank, Qt::Key_Down);
        QTest::keyClick(names, Qt::Key_Down);
        QTest::keyClick(names, Qt::Key_Return);
        QCOMPARE(bank->text(), QStringLiteral("신한"));
        QVERIFY(!names->isVisible());
        // The drop button toggles the list; a name typed now is offered next time the window opens.
        TypeText(bank, QStringLiteral("은행"));
        Click(shown.editor, QStringLiteral("btnFindBankName"));
        QVERIFY(names->isVisible());
        QCOMPARE(Lines(names), (QStringList{"국민", "신한"}));
        Click(shown.editor, QStringLiteral("btnFindBankName"));
        QVERIFY(!names->isVisible());
        // Esc hides an open list before it closes the window.
        Click(shown.editor, QStringLiteral("btnFindBankName"));
        QTest::keyClick(bank, Qt::Key_Escape);
        QVERIFY(!names->isVisible());
        QVERIFY(shown.editor.isVisible());
    }

    // After the URL field, Enter goes to save-and-new for a typed new record, to save-and-close
    // for a changed edit, and to Cancel when nothing changed.
    void enterWalksTheFieldsToTheSaveButton_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("last");

        QTest::newRow("new, typed") << false << true << "btnSaveAndNew";
        QTest::newRow("new, nothing typed") << false << false << "btnCancel";
        QTest::newRow("edit, changed") << true << true << "btnSaveAndClose";
        QTest::newRow("edit, unchanged") << true << false << "btnCancel";
    }

    void enterWalksTheFieldsToTheSaveButton()
    {
        QFETCH(bool, edit);
        QFETCH(bool, changed);
        QFETCH(QString, last);
        TAccounts accounts;
        TScriptedResponder responder;
        TShownEditor shown(accounts.records, edit);
        QLineEdit *code = Edit(shown.editor, "eAlias");
        // The initial focus may arrive late, so this waits for it to reach the code field before
        // the walk starts.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), code, HangGuardMs);
        if (changed)
            TypeText(Edit(shown.editor, "eAccountNumber"), QStringLiteral("9"));
        QStringList path;
        // Each Return goes to the field that has the focus, and the name of the field that takes
        // the focus next is recorded.
        for (int i = 0; i < 4; ++i) {
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClick(focused, Qt::Key_Return);
            path << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(path, (QStringList{"eBankName", "eAccountNumber", "eUrl", last}));
    }

    void theOwnTableEntriesOpenByKey()
    {
        TTestCompany company;
        const int first =
            Fixture::AddBankbook(QStringLiteral("BK1"), QStringLiteral("국민"), QStringLiteral("1"));
        Fixture::AddBankbook(QStringLiteral("BK2"), QStringLiteral("신한"), QStringLiteral("2"));
        TScriptedResponder responder;
        RegisterMastersOpeners();
        const TRecordEditorEntry *entry = RecordEditor(TMasterKind::Bankbook);
        QVERIFY(entry && entry->New && entry->Edit);

        bool shown = false;
        // A zero-delay timer runs on the next pass of the event loop. If Edit opened a modal
        // window, that pass is inside its loop; otherwise it is the processEvents below.
        QTimer::singleShot(0, this, [&shown] { shown = QApplication::activeModalWidget() != nullptr; });
        // A key with no account returns false without showing a window.
        QVERIFY(!entry->Edit(first + 100));
        QCoreApplication::processEvents();
        QVERIFY(!shown);

        // Opened on one account, "다음" walks the whole table.
        QStringList seen;
        QTimer::singleShot(0, this, [&seen] {
            auto *editor = qobject_cast<TfrmBankbookEditor *>(QApplication::activeModalWidget());
            // A failing QVERIFY here returns from the lambda only, but the failure is still
            // recorded against the test.
            QVERIFY(editor);
            seen << Edit(*editor, "eAlias")->text();
            Click(*editor, QStringLiteral("lblNext"));
            seen << Edit(*editor, "eAlias")->text();
            editor->close();
        });
        QVERIFY(entry->Edit(first));
        QCOMPARE(seen, (QStringList{"BK1", "BK2"}));

        // A new account through the registry answers its key.
        QTimer::singleShot(0, this, [] {
            auto *editor = qobject_cast<TfrmBankbookEditor *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            TypeText(Edit(*editor, "eAlias"), QStringLiteral("BK3"));
            Click(*editor, QStringLiteral("btnSaveAndClose"));
        });
        // New runs the editor modally and answers the key of the account saved in it; SqlWithId
        // fills that key in for the :id: marker.
        const int key = entry->New();
        QCOMPARE(QueryString(SqlWithId(QStringLiteral("select alias from bankbook where pkid = :id:"), key)),
                 QStringLiteral("BK3"));
    }
};

QB_TEST_MAIN(TestBankbookEditor)
#include "tst_bankbookeditor.moc"
