/*
 * Tests the employee editor. The cases cover a division list filled from the table, a rights tab
 * and login shown only to administrators under secure mode, how passwords and logins are kept,
 * hire dates that are not dates, typing a date by keys, the address lookup, deletion of an
 * employee with a login, and opening through the registry. Tests set the globals SecureMode and
 * PermissionList to act as a given user, and cleanup resets both after every test function so none
 * leaks into the next. Logins and rights live in chmod rows keyed by empid and are read back with
 * ChmodValue. Each test makes its own TTestCompany and adds the employees it needs.
 */
#include "DateBoxKeys.h"
#include "EditorTestRoutines.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/Employees.h"
#include "masters/services/MastersOpeners.h"
#include "masters/services/RecordEditors.h"
#include "masters/services/RecordSet.h"
#include "masters/windows/EmployeeEditor.h"
#include "masters/windows/OptionalDatePicker.h"
#include "masters/windows/ZipCodePanel.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

using TShownEditor = TShownRecordEditor<TfrmEmployeeEditor>;

// The tab captions in their order on the tab widget.
QStringList TabCaptions(const QWidget &window)
{
    auto *tabs = Control<QTabWidget>(window, QStringLiteral("PageControl1"));
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    return captions;
}

// The rights tab is the last one when it is shown.
void ShowRightsTab(const QWidget &window)
{
    auto *tabs = Control<QTabWidget>(window, QStringLiteral("PageControl1"));
    tabs->setCurrentIndex(tabs->count() - 1);
}

// Ticks the right with this caption in the rights list.
void Tick(const QWidget &window, const QString &caption)
{
    auto *list = Control<QListWidget>(window, QStringLiteral("CheckListBox1"));
    const QList<QListWidgetItem *> found = list->findItems(caption, Qt::MatchExactly);
    // The caption must name exactly one right in the list.
    QCOMPARE(found.size(), 1);
    // Scrolling first puts the line on screen, so the click lands on it.
    list->scrollToItem(found.first());
    const QRect box = list->visualItemRect(found.first());
    // A click on the check box at the start of the line.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 8, box.center().y()));
    // A click toggles the box, so a line that was already ticked would be unticked and fail this
    // check.
    QCOMPARE(found.first()->checkState(), Qt::Checked);
}

// One column of the employee's chmod row. SqlWithId fills the :id: placeholder with the key.
QString ChmodValue(qint64 employeeId, const QString &column)
{
    return QueryString(
        SqlWithId(QStringLiteral("select %1 from chmod where empid = :id:").arg(column), employeeId));
}

} // namespace

class TestEmployeeEditor : public QObject
{
    Q_OBJECT
private slots:
    // Qt runs cleanup after each test function, including failed ones.
    void cleanup()
    {
        SecureMode = 0;
        PermissionList.clear();
    }

    void theDivisionListOffersTheDivisionsOfTheSet()
    {
        TTestCompany company;
        // E01 and E03 share a division and E04 has none. The list is expected to show each
        // non-empty division once, in sorted order.
        const QList<std::pair<QString, QString>> divisions = {
            {QStringLiteral("E01"), QStringLiteral("총무부")},
            {QStringLiteral("E02"), QStringLiteral("영업부")},
            {QStringLiteral("E03"), QStringLiteral("총무부")},
            {QStringLiteral("E04"), QString()}};
        for (const auto &[code, division] : divisions) {
            const int id = Fixture::AddEmployee(code, QStringLiteral("사원") + code);
            // AddEmployee takes only a code and a name, so the division is set afterwards through
            // SQL.
            ExecQuery(QStringLiteral("update employee set divisionname = '%1' where pkid = %2")
                          .arg(division)
                          .arg(id));
        }
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, false);
        TfrmEmployeeEditor &editor = shown.editor;
        auto *list = Control<QListWidget>(editor, QStringLiteral("lstDivisionName"));
        QLineEdit *division = Edit(editor, "eDivisionName");
        TypeText(Edit(editor, "eAlias"), QStringLiteral("E05"));

        // The list is dropped twice to show that a second drop gives the same two lines and not
        // repeated ones.
        for (int drop = 0; drop < 2; ++drop) {
            QTest::keyClick(division, Qt::Key_F12);
            QVERIFY(list->isVisible());
            QCOMPARE(Lines(list), (QStringList{QStringLiteral("영업부"), QStringLiteral("총무부")}));
            // Down from the field enters the list on its first line, Down in the list moves to the
            // second, and Return takes 총무부.
            QTest::keyClick(division, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
            QCOMPARE(division->text(), QStringLiteral("총무부"));
            QVERIFY(list->isHidden());
            QCOMPARE(QApplication::focusWidget(), division);
        }
        // The button opens the list and a second click closes it.
        Click(editor, QStringLiteral("btnDivisionName"));
        QVERIFY(list->isVisible());
        Click(editor, QStringLiteral("btnDivisionName"));
        QVERIFY(list->isHidden());
    }

    void theRightsTabIsForAdministratorsOnly_data()
    {
        QTest::addColumn<int>("secure");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("shown");
        // The rights tab shows only with secure mode on and ADMIN=Y. A user holding 1040=Y without
        // admin does not get it.
        QTest::newRow("secure mode off") << 0 << QStringList() << false;
        QTest::newRow("a user") << 1 << QStringList{"ADMIN=N", "1040=Y"} << false;
        QTest::newRow("an administrator") << 1 << QStringList{"ADMIN=Y", "1040=Y"} << true;
    }

    void theRightsTabIsForAdministratorsOnly()
    {
        QFETCH(int, secure);
        QFETCH(QStringList, permissions);
        QFETCH(bool, shown);
        TTestCompany company;
        SecureMode = secure;
        PermissionList = permissions;
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor editor(records, false);
        QStringList tabs{"일반", "연락처", "기타"};
        if (shown)
            tabs << QStringLiteral("권한설정");
        QCOMPARE(TabCaptions(editor.editor), tabs);
        // The rights list is not visible, because the rights tab is not the current tab when the
        // editor opens.
        QCOMPARE(Control<QListWidget>(editor.editor, QStringLiteral("CheckListBox1"))->isVisible(), false);
        QCOMPARE(editor.editor.RightsShown(), shown);
    }

    void anAdministratorCreatesALogin()
    {
        TTestCompany company;
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=Y")};
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, false);
        TfrmEmployeeEditor &editor = shown.editor;
        QCOMPARE(Control<QLabel>(editor, QStringLiteral("lblAlias"))->text(), QStringLiteral("사원코드"));
        QCOMPARE(Control<QLabel>(editor, QStringLiteral("lblHeader"))->text(), QStringLiteral("새 사원"));
        QCOMPARE(Control<QPushButton>(editor, QStringLiteral("btnSaveAndNew"))->text(),
                 QStringLiteral("추가"));
        // A new employee's hire date starts at today.
        QCOMPARE(Control<TOptionalDatePicker>(editor, QStringLiteral("eHireDate"))->Value(),
                 QDate::currentDate());
        TypeText(Edit(editor, "eAlias"), QStringLiteral("E01"));
        TypeText(Edit(editor, "eFullName"), QStringLiteral("홍길동"));
        // The save-and-new caption changes once the record has been typed in.
        QCOMPARE(Control<QPushButton>(editor, QStringLiteral("btnSaveAndNew"))->text(),
                 QStringLiteral("저장후 추가"));
        ShowRightsTab(editor);
        auto *list = Control<QListWidget>(editor, QStringLiteral("CheckListBox1"));
        // The list has one line for each entry of PermissionRecords.
        QCOMPARE(list->count(), int(PermissionRecords.size()));
        QCOMPARE(list->item(0)->text(), QStringLiteral("거래처(고객)정보"));
        Tick(editor, QStringLiteral("매출명세서"));
        // Edit1 holds the login id and Edit2 the password, as the chmod checks below show.
        TypeText(Edit(editor, "Edit1"), QStringLiteral("hong"));
        TypeText(Edit(editor, "Edit2"), QStringLiteral("secret"));
        Click(editor, QStringLiteral("btnSaveAndClose"));
        QVERIFY(!editor.isVisible());
        QVERIFY(responder.Asked.isEmpty());

        // LastSavedKey is the new employee's pkid, which is also the empid of its chmod row.
        const qint64 key = editor.LastSavedKey();
        QCOMPARE(
            QueryInteger(SqlWithId(QStringLiteral("select count(*) from chmod where empid = :id:"), key)), 1);
        QCOMPARE(ChmodValue(key, QStringLiteral("userid")), QStringLiteral("hong"));
        // The ticked right is stored as Y in column F20101 and an unticked right as N, here F10.
        QCOMPARE(ChmodValue(key, QStringLiteral("F20101")), QStringLiteral("Y"));
        QCOMPARE(ChmodValue(key, QStringLiteral("F10")), QStringLiteral("N"));
        // The hire date is stored in yyyy-MM-dd form.
        QCOMPARE(
            QueryString(SqlWithId(QStringLiteral("select hiredate from employee where pkid = :id:"), key)),
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

        // Under secure mode the new user logs in and is refused what was not ticked.
        QVERIFY(LoginUser(QStringLiteral("hong"), QStringLiteral("secret")));
        // Right 20101 was ticked and is allowed; 1040 was not ticked and is refused.
        QVERIFY(!PermissionDenied(20101, true));
        QVERIFY(PermissionDenied(1040, true));
    }

    void theStoredPasswordIsNeverShown()
    {
        TTestCompany company;
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=Y")};
        const int kim = Fixture::AddEmployee(QStringLiteral("E02"), QStringLiteral("김유신"));
        // The chmod row holds a HashPassword result, and the test compares against this same
        // string later.
        const QString hash = HashPassword(QStringLiteral("kim-pw"));
        ExecQuery(
            QStringLiteral(
                "insert into chmod (empid, userid, passwd, admin, F10) values (%1, 'kim', '%2', 'N', 'Y')")
                .arg(kim)
                .arg(hash));
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, true);
        TfrmEmployeeEditor &editor = shown.editor;
        // The login id is shown, and the password field stays empty.
        QCOMPARE(Edit(editor, "Edit1")->text(), QStringLiteral("kim"));
        QCOMPARE(Edit(editor, "Edit2")->text(), QString());
        auto *list = Control<QListWidget>(editor, QStringLiteral("CheckListBox1"));
        // Its F10 column is Y, so 매출전표 shows ticked; 매입전표, stored in F20, is unticked until it is
        // ticked below.
        QCOMPARE(list->findItems(QStringLiteral("매출전표"), Qt::MatchExactly).first()->checkState(),
                 Qt::Checked);
        QCOMPARE(list->findItems(QStringLiteral("매입전표"), Qt::MatchExactly).first()->checkState(),
                 Qt::Unchecked);
        // Loading the login and rights does not mark the record as modified.
        QVERIFY(!editor.IsModified());

        // Another right ticked, the password left empty: the stored one stays.
        ShowRightsTab(editor);
        Tick(editor, QStringLiteral("매입전표"));
        Click(editor, QStringLiteral("btnSaveAndClose"));
        // An empty password field keeps the stored hash.
        QCOMPARE(ChmodValue(kim, QStringLiteral("passwd")), hash);
        QCOMPARE(ChmodValue(kim, QStringLiteral("F20")), QStringLiteral("Y"));
        QCOMPARE(ChmodValue(kim, QStringLiteral("F10")), QStringLiteral("Y"));
    }

    void aTakenLoginKeepsTheWindowOpen()
    {
        TTestCompany company;
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=Y")};
        const int lee = Fixture::AddEmployee(QStringLiteral("E01"), QStringLiteral("이순신"));
        ExecQuery(
            QStringLiteral("insert into chmod (empid, userid, passwd, admin) values (%1, 'lee', 'h', 'N')")
                .arg(lee));
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, false);
        TfrmEmployeeEditor &editor = shown.editor;
        TypeText(Edit(editor, "eFullName"), QStringLiteral("김유신"));
        ShowRightsTab(editor);
        // "LEE" is refused although the stored login is "lee", so the check ignores case.
        TypeText(Edit(editor, "Edit1"), QStringLiteral("LEE"));
        TypeText(Edit(editor, "Edit2"), QStringLiteral("pw"));
        Click(editor, QStringLiteral("btnSaveAndClose"));
        QVERIFY(editor.isVisible());
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(
            responder.Asked.first().text,
            QStringLiteral("이미 다른 사용자가 사용하고 있는 아이디입니다.\n다른 아이디를 입력하십시오."));
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("사원 정보"));
        // Only the fixture employee is in the table, so the refused save wrote no employee row.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from employee")), 1);
        // The focus goes to the login field, and the other typed fields keep their text.
        QCOMPARE(QApplication::focusWidget(), Edit(editor, "Edit1"));
        QCOMPARE(Edit(editor, "eFullName")->text(), QStringLiteral("김유신"));

        TypeText(Edit(editor, "Edit1"), QStringLiteral("kim"));
        Click(editor, QStringLiteral("btnSaveAndClose"));
        QVERIFY(!editor.isVisible());
        QCOMPARE(ChmodValue(editor.LastSavedKey(), QStringLiteral("userid")), QStringLiteral("kim"));
    }

    void aUsersSaveLeavesTheLoginAlone()
    {
        TTestCompany company;
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("1040=Y")};
        const int kim = Fixture::AddEmployee(QStringLiteral("E02"), QStringLiteral("김유신"));
        ExecQuery(
            QStringLiteral(
                "insert into chmod (empid, userid, passwd, admin, F10) values (%1, 'kim', 'h', 'N', 'Y')")
                .arg(kim));
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, true);
        // The typed text goes after the name already in the field, giving 김유신2.
        TypeText(Edit(shown.editor, "eFullName"), QStringLiteral("2"));
        Click(shown.editor, QStringLiteral("btnSaveAndClose"));
        // A save by a non-administrator changes the employee but leaves the login, password and
        // rights as stored.
        QCOMPARE(QueryString(QStringLiteral("select fullname from employee")), QStringLiteral("김유신2"));
        QCOMPARE(ChmodValue(kim, QStringLiteral("userid")), QStringLiteral("kim"));
        QCOMPARE(ChmodValue(kim, QStringLiteral("passwd")), QStringLiteral("h"));
        QCOMPARE(ChmodValue(kim, QStringLiteral("F10")), QStringLiteral("Y"));
    }

    void aHireDateThatIsNoDateSurvives()
    {
        TTestCompany company;
        const int kim = Fixture::AddEmployee(QStringLiteral("E02"), QStringLiteral("김유신"));
        // One stored hire date is not a date at all, and another uses slashes.
        ExecQuery(QStringLiteral("update employee set hiredate = '미정' where pkid = %1").arg(kim));
        const int lee = Fixture::AddEmployee(QStringLiteral("E03"), QStringLiteral("이순신"));
        ExecQuery(QStringLiteral("update employee set hiredate = '2020/05/01' where pkid = %1").arg(lee));
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, true);
        auto *date = Control<TOptionalDatePicker>(shown.editor, QStringLiteral("eHireDate"));
        // A hire date that is no date shows as an empty picker.
        QVERIFY(date->IsEmpty());
        Control<QTabWidget>(shown.editor, QStringLiteral("PageControl1"))->setCurrentIndex(1);
        TypeText(Edit(shown.editor, "eCellPhone"), QStringLiteral("010"));
        // Moving to the next record with a change raises a question under the employee caption,
        // and this Yes answers it.
        responder.Queue(TDialogs::Yes);
        Click(shown.editor, QStringLiteral("lblNext"));
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("부서사원정보"));
        // Even so, the text that is no date stays in the column unchanged.
        QCOMPARE(
            QueryString(SqlWithId(QStringLiteral("select hiredate from employee where pkid = :id:"), kim)),
            QStringLiteral("미정"));
        // An older form is read, and written back in the stored form.
        QCOMPARE(date->Value(), QDate(2020, 5, 1));
        Control<QTabWidget>(shown.editor, QStringLiteral("PageControl1"))->setCurrentIndex(1);
        TypeText(Edit(shown.editor, "eCellPhone"), QStringLiteral("010"));
        Click(shown.editor, QStringLiteral("btnSaveAndClose"));
        QCOMPARE(
            QueryString(SqlWithId(QStringLiteral("select hiredate from employee where pkid = :id:"), lee)),
            QStringLiteral("2020-05-01"));
    }

    // The hire date reached by keys (Ctrl+Tab to its page, Enter from the registration number) takes a
    // date typed whole, also after a click into it just typed; the employee is stored with it.
    void hireDateTypedByKeys()
    {
        TTestCompany company;
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, false);
        TfrmEmployeeEditor &editor = shown.editor;
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("eAlias"));
        PressKeys({"E09", "{Tab}", "박문수"});
        auto *ssn = Edit(editor, "eSSN");
        // At most four Ctrl+Tabs until the SSN field's tab is shown, so a different layout fails
        // instead of looping forever.
        for (int tries = 0; tries < 4 && !ssn->isVisible(); ++tries)
            PressKeys({"{CtrlTab}"});
        // At most eight Tabs until the focus reaches the SSN field.
        for (int tries = 0; tries < 8 && QApplication::focusWidget() != ssn; ++tries)
            PressKeys({"{Tab}"});
        PressKeys({"800101-1234567", "{Enter}"});
        auto *date = Control<TOptionalDatePicker>(editor, QStringLiteral("eHireDate"));
        // Enter from the SSN field puts the focus in the hire date box.
        QVERIFY(DateBoxFocused(date));
        const QStringList ways = {"{TypedClick}", "{TypedClickDay}"};
        // Both ways of clicking into the box after typing must take the date the helpers expect.
        QCOMPARE(DateTypedEachWay(date, ways), DatesTakenEachWay(ways));
        PressKeys({"20200501", "{Tab}"});
        Click(editor, QStringLiteral("btnSaveAndClose"));
        QVERIFY(!editor.isVisible());
        // An empty AskedTexts means no dialog was raised.
        QCOMPARE(responder.AskedTexts(), QString());
        QCOMPARE(QueryString(SqlWithId(
                     QStringLiteral("select alias || '|' || fullname || '|' || ssn || '|' || hiredate from "
                                    "employee where pkid = :id:"),
                     editor.LastSavedKey())),
                 QStringLiteral("E09|박문수|800101-1234567|2020-05-01"));
    }

    void theAddressLookupSearchesWithTheAddress()
    {
        TTestCompany company;
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, false);
        QStringList searched;
        // The lookup is replaced so that it records the text it was asked with and answers with a
        // fixed address and zip code. F12 in the address field calls it with the field's text.
        shown.editor.AddressPanel()->Lookup = [&searched](QString &address, QString &zipCode) {
            searched << address;
            address = QStringLiteral("경기 화성시 봉담읍");
            zipCode = QStringLiteral("445-170");
            return true;
        };
        Control<QTabWidget>(shown.editor, QStringLiteral("PageControl1"))->setCurrentIndex(1);
        QLineEdit *address = Edit(shown.editor, "eAddress1");
        TypeText(address, QStringLiteral("봉담"));
        QTest::keyClick(address, Qt::Key_F12);
        QCOMPARE(searched, QStringList{"봉담"});
        // The zip code label shows the code in parentheses.
        QCOMPARE(Control<QLabel>(shown.editor, QStringLiteral("eZipCode"))->text(),
                 QStringLiteral("(445-170)"));
        // A code is typed before saving the employee with the looked-up address.
        TypeText(Edit(shown.editor, "eAlias"), QStringLiteral("E09"));
        Click(shown.editor, QStringLiteral("btnSaveAndClose"));
        QCOMPARE(QueryString(QStringLiteral("select zipcode || '|' || address1 from employee")),
                 QStringLiteral("445-170|경기 화성시 봉담읍"));
    }

    void deletingAsksAndRespectsTheLogin()
    {
        TTestCompany company;
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("1040=Y")};
        const int kim = Fixture::AddEmployee(QStringLiteral("E02"), QStringLiteral("김유신"));
        ExecQuery(
            QStringLiteral("insert into chmod (empid, userid, passwd, admin) values (%1, 'kim', 'h', 'N')")
                .arg(kim));
        TRecordSet records(QStringLiteral("employee"));
        records.Open();
        TScriptedResponder responder;
        responder.Queue(TDialogs::Yes);
        // Only one Yes is queued. The confirmation uses it, and then a second message refuses the
        // deletion because the employee has a login and the user is not an administrator, so
        // DeleteEmployee returns false.
        QVERIFY(!DeleteEmployee(records));
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.at(0).text, QStringLiteral("정말 삭제하시겠습니까?"));
        QCOMPARE(responder.Asked.at(1).text,
                 QStringLiteral("로그인 계정이 있는 사원은 관리자만 삭제할 수 있습니다."));
        QCOMPARE(records.TotalCount(), 1);

        PermissionList = {QStringLiteral("ADMIN=Y")};
        responder.Queue(TDialogs::Yes);
        // As administrator the same deletion succeeds and also removes the employee's chmod row.
        QVERIFY(DeleteEmployee(records));
        QCOMPARE(records.TotalCount(), 0);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from chmod where empid > 0")), 0);
    }

    void theRegistryOpensANewEmployee()
    {
        TTestCompany company;
        TScriptedResponder responder;
        RegisterMastersOpeners();
        const TRecordEditorEntry *entry = RecordEditor(TMasterKind::Employee);
        QVERIFY(entry && entry->New && entry->Edit);
        QString header;
        // New shows the editor modally, so the header is read from a queued call while the window
        // is up, and then the window is closed. Without a modal window the header stays empty and
        // the comparison fails.
        QTimer::singleShot(0, this, [&header] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                header = Control<QLabel>(*modal, QStringLiteral("lblHeader"))->text();
                modal->close();
            }
        });
        entry->New();
        QCOMPARE(header, QStringLiteral("새 사원"));
    }
};

QB_TEST_MAIN(TestEmployeeEditor)
#include "tst_employeeeditor.moc"
