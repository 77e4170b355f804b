/*
 * Tests the user-info editor against the one-row userinfo table. It covers saving on OK,
 * cancelling, the close question, the postal-code lookup, Enter navigation and the permission
 * check in front of function 1070. Runs through EditUserInfo are modal, so WhenShown queues a
 * zero-delay timer that acts on the dialog from inside its modal loop. TShownEditor opens the same
 * dialog without a loop, so a test can drive it step by step. TScriptedResponder records every
 * message box and answers from its queue, and each test opens a TTestCompany before it touches the
 * table.
 */
#include "CloseQuestion.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/MastersOpeners.h"
#include "masters/windows/UserInfoEditor.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

namespace {

// There is no where clause, so every check built on this relies on userinfo holding at most one
// row; the column name is pasted into the SQL text.
QString Stored(const QString &column)
{
    return QueryString(QStringLiteral("select %1 from userinfo").arg(column));
}

int StoredRowCount()
{
    return QueryInteger(QStringLiteral("select count(*) from userinfo"));
}

// Writes the row the editor loads. Only the legal name varies, bound through :n:; the fixed texts
// are what later checks compare against, such as zip code 135-080 showing in the box as
// "(135-080)".
void AddRow(const QString &legalName)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into userinfo (legalname, ownername, zipcode, address1, phonenumber) "
                              "values (:n:, '홍길동', '135-080', '서울 강남구 역삼동', '02-555-1234')"));
    st.SetString(QStringLiteral(":n:"), legalName);
    ExecQuery(st.GetText());
}

// Runs the act on the modal editor once it is shown; an editor the act left open is cancelled, so that
// a failed check never leaves the test waiting.
void WhenShown(QObject *context, const std::function<void(TfrmUserInfoEditor &)> &act, bool *shown = nullptr)
{
    // The timer fires only once an event loop runs, and here that is the modal loop EditUserInfo
    // starts, so activeModalWidget is then the editor. With no editor modal, shown becomes false
    // and act is skipped.
    QTimer::singleShot(0, context, [act, shown] {
        auto *editor = qobject_cast<TfrmUserInfoEditor *>(QApplication::activeModalWidget());
        if (shown)
            *shown = editor != nullptr;
        if (!editor)
            return;
        act(*editor);
        if (editor->isVisible())
            CloseWithoutQuestion(editor);
    });
}

// The editor as EditUserInfo sets it up, shown without its modal loop.
struct TShownEditor
{
    // Loads the record before showing, so the fields hold the stored row from the start. The
    // window must be active for focus and key clicks to reach its widgets; a timeout only warns
    // and leaves the later checks to fail.
    TShownEditor()
    {
        editor.LoadRecord();
        editor.show();
        editor.activateWindow();
        if (!QTest::qWaitForWindowActive(&editor, HangGuardMs))
            qWarning("the editor did not become active");
    }
    TfrmUserInfoEditor editor;
};

void Click(QPushButton *button)
{
    // Sends a real press and release at the button's centre, so the click goes through the same
    // mouse path a user takes.
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

} // namespace

class TestUserInfoEditor : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // init runs before every test function. Registering the openers lets OpenFunction(1070)
        // reach the editor, and the legal name is reset because the retitling and failure tests
        // compare against "Old Co".
        RegisterMastersOpeners();
        CompanyLegalName = QStringLiteral("Old Co");
    }

    // With no stored row, OK inserts one: the zip code keeps the empty mask without its
    // parentheses and the legal name stays empty. No question is asked, since nothing was typed.
    void anEmptyTableGetsItsRowOnOk()
    {
        TTestCompany company;
        QCOMPARE(StoredRowCount(), 0);
        TScriptedResponder responder;
        QString page;
        QString focused;
        QString box;
        WhenShown(this, [&](TfrmUserInfoEditor &editor) {
            QCOMPARE(editor.windowTitle(), QStringLiteral("사용자 등록정보"));
            page = editor.PageControl1->tabText(editor.PageControl1->currentIndex());
            // The editor is activated again inside the modal loop because focusWidget only reports
            // a widget of the active window.
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            box = editor.eZipCode->text();
            Click(editor.btnOk);
        });
        EditUserInfo();
        QCOMPARE(page, QStringLiteral("증빙"));
        QCOMPARE(focused, QStringLiteral("eLegalName"));
        QCOMPARE(box, QStringLiteral("(   -   )"));
        QCOMPARE(StoredRowCount(), 1);
        QCOMPARE(Stored(QStringLiteral("zipcode")), QStringLiteral("   -   "));
        QCOMPARE(Stored(QStringLiteral("legalname")), QString());
        QVERIFY(responder.Asked.isEmpty());
    }

    void anUnchangedRowIsNotWritten()
    {
        TTestCompany company;
        AddRow(QStringLiteral("Old Co"));
        TShownEditor shown;
        QCOMPARE(shown.editor.eLegalName->text(), QStringLiteral("Old Co"));
        QCOMPARE(shown.editor.eZipCode->text(), QStringLiteral("(135-080)"));
        // An unmodified editor right after loading is what lets OK skip the write checked below.
        QVERIFY(!shown.editor.IsModified());
        // Written elsewhere meanwhile: an OK without changes must not put the old texts back.
        ExecQuery(QStringLiteral("update userinfo set ownername = '이몽룡'"));
        Click(shown.editor.btnOk);
        QVERIFY(!shown.editor.isVisible());
        QCOMPARE(Stored(QStringLiteral("ownername")), QStringLiteral("이몽룡"));
    }

    // Each row gives the caption of an open window and what it must read once the legal name
    // changes from "Old Co" to "Alpha". Everything after the first " - " is replaced, so "A - B -
    // C" also loses " - Co". A caption with no " - ", or with it at position 0, stays as it is.
    void aNewLegalNameRetitlesTheOpenWindows_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        QTest::newRow("title - company") << "Quillbrook - Old Co"
                                         << "Quillbrook - Alpha";
        QTest::newRow("A - B") << "매출명세서 - Old Co"
                               << "매출명세서 - Alpha";
        QTest::newRow("A - B - C") << "거래처원장 - Old - Co"
                                   << "거래처원장 - Alpha";
        QTest::newRow("no dash") << "입출금항목 등록정보"
                                 << "입출금항목 등록정보";
        QTest::newRow("dash at position 0") << " - Old Co"
                                            << " - Old Co";
    }
    void aNewLegalNameRetitlesTheOpenWindows()
    {
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        TTestCompany company;
        AddRow(QStringLiteral("Old Co"));
        // A shown top-level window is one of the open windows whose captions the save rewrites.
        QWidget window;
        window.setWindowTitle(caption);
        window.show();
        TScriptedResponder responder;
        WhenShown(this, [](TfrmUserInfoEditor &editor) {
            // Selecting and focusing before setText puts the field in the state of typing over the
            // old name.
            editor.eLegalName->selectAll();
            editor.eLegalName->setFocus();
            editor.eLegalName->setText(QStringLiteral("Alpha"));
            Click(editor.btnOk);
        });
        EditUserInfo();
        QCOMPARE(Stored(QStringLiteral("legalname")), QStringLiteral("Alpha"));
        // After a save, the global company name follows the stored legal name.
        QCOMPARE(CompanyLegalName, QStringLiteral("Alpha"));
        QCOMPARE(window.windowTitle(), expected);
    }

    void cancellingLeavesEverything_data()
    {
        // how is either btnCancel or the objectName of the QLineEdit that gets Esc, found with
        // findChild.
        QTest::addColumn<QString>("how");
        QTest::newRow("취소") << "btnCancel";
        QTest::newRow("Esc in the legal name") << "eLegalName";
        QTest::newRow("Esc in the phone number") << "ePhoneNumber";
    }
    void cancellingLeavesEverything()
    {
        QFETCH(QString, how);
        TTestCompany company;
        AddRow(QStringLiteral("Old Co"));
        QWidget window;
        window.setWindowTitle(QStringLiteral("Quillbrook - Old Co"));
        window.show();
        TScriptedResponder responder;
        // Esc asks first about what was typed; 아니오 drops it.
        if (how != QLatin1String("btnCancel"))
            responder.Queue(TDialogs::No);
        WhenShown(this, [how](TfrmUserInfoEditor &editor) {
            editor.eLegalName->setText(QStringLiteral("Alpha"));
            editor.ePhoneNumber->setText(QStringLiteral("010"));
            if (how == QLatin1String("btnCancel"))
                Click(editor.btnCancel);
            else
                QTest::keyClick(editor.findChild<QLineEdit *>(how), Qt::Key_Escape);
            // If this check fails inside the modal loop, WhenShown closes the editor so
            // EditUserInfo still returns.
            QVERIFY(!editor.isVisible());
        });
        EditUserInfo();
        // Only the Esc ways ask, once, with CloseQuestion; btnCancel asks nothing, so AskedTexts
        // is empty.
        QCOMPARE(responder.AskedTexts(), how == QLatin1String("btnCancel") ? QString() : CloseQuestion);
        QCOMPARE(Stored(QStringLiteral("legalname")), QStringLiteral("Old Co"));
        QCOMPARE(Stored(QStringLiteral("phonenumber")), QStringLiteral("02-555-1234"));
        QCOMPARE(CompanyLegalName, QStringLiteral("Old Co"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillbrook - Old Co"));
    }

    // The stored row asks before a close drops what was typed (성명 and 사업자등록번호, as EditUserInfo opens
    // it on the legal name). A name typed back, or the row only looked at (also an empty table), asks
    // nothing; "취소" drops the typing without a word.
    void closingAsksAfterAChange_data()
    {
        // The first list holds changes that must ask on closing, the second changes that must not.
        // The rows built supply the change, way and answer columns fetched below.
        AddCloseQuestionRows(
            {QStringLiteral("name and number")},
            {QStringLiteral("nothing"), QStringLiteral("nothing, no row"), QStringLiteral("name back")});
    }

    void closingAsksAfterAChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, way);
        QFETCH(int, answer);
        TTestCompany company;
        if (change != QLatin1String("nothing, no row"))
            AddRow(QStringLiteral("Old Co"));
        // Packs the row count and three columns into one "count|legalname|ownername|orn" string,
        // using coalesce so an empty table gives "0|||". One comparison then covers both whether a
        // row exists and its texts.
        const auto stored = [] {
            return QueryString(
                QStringLiteral("select count(*) || '|' || coalesce(max(legalname), '') || '|' || "
                               "coalesce(max(ownername), '') || '|' || coalesce(max(orn), '') "
                               "from userinfo"));
        };
        const QString before = stored();
        TfrmUserInfoEditor editor;
        editor.LoadRecord();
        // Index 1 is the page whose Enter path starts at eLegalName, as
        // enterWalksTheFieldsOfEachPage lists.
        editor.PageControl1->setCurrentIndex(1);
        editor.eLegalName->setFocus();
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
        QString saved = before;
        if (change == QLatin1String("name and number")) {
            // Enter moves focus from eLegalName to eOwnerName, the name is typed, and Enter moves
            // on to eORN. The legal name is left alone, so the saved string keeps "Old Co".
            PressKeys({"{Enter}", "김철수", "{Enter}", "220-81-12345"});
            saved = QStringLiteral("1|Old Co|김철수|220-81-12345");
        } else if (change == QLatin1String("name back")) {
            // {CtrlA} selects the typed name and the stored owner is typed over it, so the field
            // ends equal to the row and the close must not ask.
            PressKeys({"{Enter}", "김철수", "{CtrlA}", "홍길동"});
        }
        // Taken before the close so that a Cancel answer can be shown to leave both fields as they
        // were.
        const QString owner = editor.eOwnerName->text();
        const QString number = editor.eORN->text();
        CloseAnswering(&editor, way, answer);
        // Only Yes writes; No, Cancel and every row that asks nothing leave the table at its first
        // state.
        QCOMPARE(stored(), answer == TDialogs::Yes ? saved : before);
        // Cancel keeps the dialog open with the typing; closing it afterwards without a question
        // must still write nothing.
        if (answer == TDialogs::Cancel) {
            QCOMPARE(editor.eOwnerName->text(), owner);
            QCOMPARE(editor.eORN->text(), number);
            CloseWithoutQuestion(&editor);
            QCOMPARE(stored(), before);
        }
    }

    // 예 to the close question with a write the database refuses: told, and the dialog stays open with
    // what was typed.
    void aFailedSaveOfTheQuestionKeepsTheTyping()
    {
        TTestCompany company;
        AddRow(QStringLiteral("Old Co"));
        // The row already exists, so the save is an update, and this trigger refuses every update
        // with the message "read only".
        ExecQuery(QStringLiteral("create trigger refuse before update on userinfo "
                                 "begin select raise(abort, 'read only'); end"));
        TShownEditor shown;
        shown.editor.PageControl1->setCurrentIndex(1);
        shown.editor.eLegalName->setFocus();
        PressKeys({"{Enter}", "김철수"});
        TScriptedResponder responder;
        responder.Queue(TDialogs::Yes);
        PressKeys({"{Esc}"});
        // Two messages: the close question, then the error carrying the database's text.
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked[0].text, CloseQuestion);
        QVERIFY(responder.Asked[1].text.contains(QStringLiteral("read only")));
        QVERIFY(shown.editor.isVisible());
        QCOMPARE(shown.editor.eOwnerName->text(), QStringLiteral("김철수"));
        QCOMPARE(Stored(QStringLiteral("ownername")), QStringLiteral("홍길동"));
        // The trigger is dropped before the close so the table is writable again for the rest of
        // the test.
        ExecQuery(QStringLiteral("drop trigger refuse"));
        CloseWithoutQuestion(&shown.editor);
    }

    void thePostalLookupFillsTheBoxAndTheAddress()
    {
        TTestCompany company;
        AddRow(QStringLiteral("Old Co"));
        TShownEditor shown;
        QStringList searched;
        QString answerCode;
        // The lookup records the address it is handed and answers with answerCode; an empty code
        // returns false, as a cancelled search.
        shown.editor.ZipLookup = [&](QString &address, QString &zipCode) {
            searched << address;
            zipCode = answerCode;
            if (answerCode.isEmpty())
                return false;
            address = QStringLiteral("서울 강남구 삼성동");
            return true;
        };
        shown.editor.PageControl1->setCurrentIndex(0);

        // Cancelled: nothing changes.
        shown.editor.btnFindZipCode->click();
        // The search starts from the current eAddress1 text.
        QCOMPARE(searched, QStringList{QStringLiteral("서울 강남구 역삼동")});
        QCOMPARE(shown.editor.eZipCode->text(), QStringLiteral("(135-080)"));
        QCOMPARE(shown.editor.eAddress1->text(), QStringLiteral("서울 강남구 역삼동"));
        // A cancelled lookup must not mark the editor modified.
        QVERIFY(!shown.editor.IsModified());

        // F12 in the address, then a pick.
        answerCode = QStringLiteral("135-090");
        // F12 in the address starts the same lookup as the button, and focus stays in the address
        // afterwards.
        QTest::keyClick(shown.editor.eAddress1, Qt::Key_F12);
        QCOMPARE(shown.editor.eZipCode->text(), QStringLiteral("(135-090)"));
        QCOMPARE(shown.editor.eAddress1->text(), QStringLiteral("서울 강남구 삼성동"));
        QCOMPARE(QApplication::focusWidget(), shown.editor.eAddress1);
        Click(shown.editor.btnOk);
        // The stored code drops the parentheses the box shows.
        QCOMPARE(Stored(QStringLiteral("zipcode")), QStringLiteral("135-090"));
        QCOMPARE(Stored(QStringLiteral("address1")), QStringLiteral("서울 강남구 삼성동"));
    }

    void anotherCodeForTheSameAddressIsSaved()
    {
        TTestCompany company;
        AddRow(QStringLiteral("Old Co"));
        TShownEditor shown;
        // Two codes may share one address text: only the box changes.
        shown.editor.ZipLookup = [](QString &address, QString &zipCode) {
            address = QStringLiteral("서울 강남구 역삼동");
            zipCode = QStringLiteral("135-081");
            return true;
        };
        shown.editor.btnFindZipCode->click();
        QCOMPARE(shown.editor.eZipCode->text(), QStringLiteral("(135-081)"));
        Click(shown.editor.btnOk);
        // The address text is unchanged, so the new code alone must count as a change worth
        // writing.
        QCOMPARE(Stored(QStringLiteral("zipcode")), QStringLiteral("135-081"));
    }

    void aFailedWriteKeepsTheDialogOpen()
    {
        TTestCompany company;
        AddRow(QStringLiteral("Old Co"));
        ExecQuery(QStringLiteral("create trigger refuse before update on userinfo "
                                 "begin select raise(abort, 'read only'); end"));
        QWidget window;
        window.setWindowTitle(QStringLiteral("Quillbrook - Old Co"));
        window.show();
        TScriptedResponder responder;
        TShownEditor shown;
        shown.editor.eLegalName->setText(QStringLiteral("Alpha"));
        // A refused write shows one Critical message with the database text, keeps the dialog and
        // the typing, and leaves the stored name, the global name and the window captions as they
        // were.
        Click(shown.editor.btnOk);
        QVERIFY(shown.editor.isVisible());
        QCOMPARE(shown.editor.eLegalName->text(), QStringLiteral("Alpha"));
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked[0].icon, TDialogs::Critical);
        QVERIFY(responder.Asked[0].text.contains(QStringLiteral("read only")));
        QCOMPARE(Stored(QStringLiteral("legalname")), QStringLiteral("Old Co"));
        QCOMPARE(CompanyLegalName, QStringLiteral("Old Co"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillbrook - Old Co"));

        // Once the database takes it, the same OK goes through.
        ExecQuery(QStringLiteral("drop trigger refuse"));
        Click(shown.editor.btnOk);
        QVERIFY(!shown.editor.isVisible());
        QCOMPARE(Stored(QStringLiteral("legalname")), QStringLiteral("Alpha"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Quillbrook - Alpha"));
    }

    void enterWalksTheFieldsOfEachPage_data()
    {
        // The page index and the objectNames that Return must move focus through, ending on btnOk.
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("path");
        QTest::newRow("증빙") << 1 << QStringList{"eLegalName",    "eOwnerName",    "eORN",
                                                  "eBusinessType", "eBusinessItem", "btnOk"};
        QTest::newRow("연락처") << 0 << QStringList{"ePhoneNumber",  "eFaxNumber", "eHomepageAddress",
                                                    "eEMailAddress", "eAddress1",  "eAddress2",
                                                    "btnOk"};
    }
    void enterWalksTheFieldsOfEachPage()
    {
        QFETCH(int, page);
        QFETCH(QStringList, path);
        TTestCompany company;
        TShownEditor shown;
        shown.editor.PageControl1->setCurrentIndex(page);
        shown.editor.findChild<QWidget *>(path.first())->setFocus();
        // Each Return goes to whatever has focus, so the recorded path depends only on the editor
        // moving focus itself.
        QStringList walked{QApplication::focusWidget()->objectName()};
        for (int i = 1; i < path.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            walked << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(walked, path);
        // The last Return only moves focus onto btnOk and no Return is pressed there, so the
        // editor must still be open.
        QVERIFY(shown.editor.isVisible());
    }

    void theMenuEntryChecksTheRight()
    {
        TTestCompany company;
        TScriptedResponder responder;
        // With security on and neither ADMIN nor 1070 granted, OpenFunction still returns true but
        // shows one message naming "(1070)" and no editor. Granting 1070 then opens the editor.
        // These globals are reset at the end because init does not reset them.
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("1070=N")};
        bool shown = false;
        WhenShown(
            this, [](TfrmUserInfoEditor &) {}, &shown);
        QVERIFY(OpenFunction(1070));
        // The refused path starts no modal loop, so processEvents fires the queued timer; it then
        // finds no editor and sets shown to false.
        QCoreApplication::processEvents();
        QVERIFY(!shown);
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.first().text.contains(QStringLiteral("(1070)")));

        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("1070=Y")};
        WhenShown(
            this, [](TfrmUserInfoEditor &) {}, &shown);
        QVERIFY(OpenFunction(1070));
        // With the right granted, the modal loop runs and the timer fires inside it before
        // OpenFunction returns.
        QVERIFY(shown);
        SecureMode = 0;
        PermissionList.clear();
    }
};

QB_TEST_MAIN(TestUserInfoEditor)
#include "tst_userinfoeditor.moc"
