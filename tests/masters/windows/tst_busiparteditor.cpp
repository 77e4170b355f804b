/*
 * Qt tests for the business partner editor: the role drop list, a new partner with an address
 * lookup and an employee pick, preset roles, the duplicate-name question, renaming that updates
 * voucher copies, question captions and opening through the masters registry. Editors are either
 * built on an opened `busipart` `TRecordSet` and shown non-modal through `TShownEditor`, or opened
 * modally by registry calls and handled with `WhenShown`. `TScriptedResponder` records the
 * questions asked and replies with queued answers. `cleanup` resets the global `SecureMode` and
 * `PermissionList` after each test.
 */
#include "EditorTestRoutines.h"
#include "Fixtures.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/BusiParts.h"
#include "masters/services/MastersOpeners.h"
#include "masters/services/PickLists.h"
#include "masters/services/RecordEditors.h"
#include "masters/services/RecordSet.h"
#include "masters/windows/BusiPartEditor.h"
#include "masters/windows/ZipCodePanel.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

// The editor shown (not modal) the way its entry procedures set it up.
struct TShownEditor
{
    // For an edit, the editor starts on the record set's current record. For a new record it calls
    // `PresetRole`, and -1 presets nothing, as the "none" row of `aPresetRole` shows with the
    // default 매출처.
    TShownEditor(TRecordSet &records, bool edit, int role = -1)
        : editor(records)
    {
        if (edit) {
            editor.StartEdit();
        } else {
            editor.StartNew();
            editor.PresetRole(role);
        }
        ShowActive(editor);
    }
    TfrmBusinessPartnerEditor editor;
};

// Runs the act on the modal window once it is shown and closes what the act left open.
void WhenShown(QObject *context, const std::function<void(QDialog &)> &act)
{
    // Uses `reject()` to close what is left open, which hides the dialog and ends its modal loop
    // without a close question.
    QTimer::singleShot(0, context, [act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

QString Stored(const QString &column, int pkid)
{
    // The column name is pasted into the SQL text and only the id is bound, so callers pass fixed
    // column names.
    return QueryString(
        SqlWithId(QStringLiteral("select %1 from busipart where pkid = :id:").arg(column), pkid));
}

} // namespace

class TestBusiPartEditor : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test, so globals one test sets cannot leak into the next.
    void cleanup()
    {
        SecureMode = 0;
        PermissionList.clear();
    }

    // The role list opens under the role field while focus stays in the field. Down moves focus
    // into the list, Return picks the current entry (매입매출처 here) and hides the list.
    void theRoleListDropsBelowTheRole()
    {
        TTestCompany company;
        TRecordSet records(QStringLiteral("busipart"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, false);
        TfrmBusinessPartnerEditor &editor = shown.editor;
        auto *list = Control<QListWidget>(editor, QStringLiteral("lstPartnerRoll"));
        QLineEdit *role = Edit(editor, "ePartnerRoll");

        TypeText(Edit(editor, "eAlias"), QStringLiteral("c02"));
        Click(editor, QStringLiteral("btnPartnerRoll"));
        QVERIFY(list->isVisible());
        QCOMPARE(QApplication::focusWidget(), role);
        QCOMPARE(Lines(list), PartnerRoles());

        QTest::keyClick(role, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), list);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(role->text(), QStringLiteral("매입매출처"));
        QVERIFY(list->isHidden());

        // F12 drops it again; Esc closes the list, not the window; the code field closes it too.
        QTest::keyClick(role, Qt::Key_F12);
        QVERIFY(list->isVisible());
        QTest::keyClick(role, Qt::Key_Escape);
        QVERIFY(list->isHidden());
        QVERIFY(editor.isVisible());
        QTest::keyClick(role, Qt::Key_F12);
        Edit(editor, "eAlias")->setFocus();
        QVERIFY(list->isHidden());
    }

    // A new partner starts as 매출처 with credit limit 0 and an empty postal code pattern. The alias
    // is upper-cased, and the short name is copied into the legal name.
    void aNewPartnerWithItsPostalCode()
    {
        TTestCompany company;
        const int employee = Fixture::AddEmployee(QStringLiteral("E01"), QStringLiteral("홍길동"));
        TRecordSet records(QStringLiteral("busipart"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, false);
        TfrmBusinessPartnerEditor &editor = shown.editor;
        QCOMPARE(Control<QLabel>(editor, QStringLiteral("lblHeader"))->text(), QStringLiteral("새 거래처"));
        QCOMPARE(Edit(editor, "ePartnerRoll")->text(), QStringLiteral("매출처"));
        QCOMPARE(Edit(editor, "eCreditLimit")->text(), QStringLiteral("0"));
        QCOMPARE(Control<QLabel>(editor, QStringLiteral("eZipCode"))->text(), QStringLiteral("(   -   )"));

        TypeText(Edit(editor, "eAlias"), QStringLiteral("c01"));
        QCOMPARE(Edit(editor, "eAlias")->text(), QStringLiteral("C01"));
        TypeText(Edit(editor, "eShortName"), QStringLiteral("가나상사"));
        QCOMPARE(Edit(editor, "eLegalName")->text(), QStringLiteral("가나상사"));

        QStringList searched;
        // Replaces the address lookup so it records the search it gets and answers with a fixed
        // address and postal code.
        editor.AddressPanel()->Lookup = [&searched](QString &address, QString &zipCode) {
            searched << address;
            address = QStringLiteral("서울 강남구 역삼동");
            zipCode = QStringLiteral("135-080");
            return true;
        };
        auto *tabs = Control<QTabWidget>(editor, QStringLiteral("PageControl1"));
        tabs->setCurrentIndex(1);
        QLineEdit *address = Edit(editor, "eAddress1");
        TypeText(address, QStringLiteral("역삼"));
        QTest::keyClick(address, Qt::Key_F12);
        QCOMPARE(searched, QStringList{QString()}); // the partner's lookup starts with an empty search
        QCOMPARE(Control<QLabel>(editor, QStringLiteral("eZipCode"))->text(), QStringLiteral("(135-080)"));
        QCOMPARE(address->text(), QStringLiteral("서울 강남구 역삼동"));
        TypeText(Edit(editor, "eAddress2"), QStringLiteral("123-4"));

        tabs->setCurrentIndex(3);
        QLineEdit *limit = Edit(editor, "eCreditLimit");
        limit->selectAll();
        // Only digits are kept: "5a0,0x0" loses 'a', ',' and 'x' and becomes "5000".
        TypeText(limit, QStringLiteral("5a0,0x0"));
        QCOMPARE(limit->text(), QStringLiteral("5000"));
        // The employee in charge is picked and kept by its id; emptying the name drops the id.
        WhenShown(this, [](QDialog &dialog) {
            // The pick dialog lists the one employee, so Return on its view picks E01.
            QTest::keyClick(Control<QTableView>(dialog, QStringLiteral("DataView")), Qt::Key_Return);
        });
        Click(editor, QStringLiteral("btnFindIncharge"));
        QCOMPARE(Edit(editor, "eIncharge")->text(), QStringLiteral("홍길동"));
        QCOMPARE(editor.InchargeId(), employee);
        Edit(editor, "eIncharge")->clear();
        QCOMPARE(editor.InchargeId(), 0);
        WhenShown(this, [](QDialog &dialog) {
            QTest::keyClick(Control<QTableView>(dialog, QStringLiteral("DataView")), Qt::Key_Return);
        });
        QTest::keyClick(Edit(editor, "eIncharge"), Qt::Key_F12);
        QCOMPARE(editor.InchargeId(), employee);

        Click(editor, QStringLiteral("btnSaveAndClose"));
        QVERIFY(!editor.isVisible());
        QVERIFY(responder.Asked.isEmpty());
        // The key of the record just saved, used to read each stored column back.
        const int key = int(editor.LastSavedKey());
        QCOMPARE(Stored(QStringLiteral("alias"), key), QStringLiteral("C01"));
        QCOMPARE(Stored(QStringLiteral("legalname"), key), QStringLiteral("가나상사"));
        QCOMPARE(Stored(QStringLiteral("zipcode"), key), QStringLiteral("135-080"));
        QCOMPARE(Stored(QStringLiteral("address1"), key), QStringLiteral("서울 강남구 역삼동"));
        QCOMPARE(Stored(QStringLiteral("address2"), key), QStringLiteral("123-4"));
        QCOMPARE(Stored(QStringLiteral("creditlimit"), key), QStringLiteral("5000"));
        QCOMPARE(Stored(QStringLiteral("partnerroll"), key), QStringLiteral("매출처"));
        QCOMPARE(Stored(QStringLiteral("inchargeid"), key), QString::number(employee));

        // The customer pick list offers it.
        TPickList list(TPickMember::BusiPart, QStringLiteral("PartnerRoll <> '매입처'"));
        list.Open(QStringLiteral("가나"));
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.Value(0, QStringLiteral("pkid")).toInt(), key);
    }

    void aPresetRole_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("asked"); // closing at once
        // No preset and role 0 both show 매출처 and close without a question. Role 1 shows 매입처, and
        // closing asks once with the editor's caption, answered No.
        QTest::newRow("none") << -1 << "매출처" << false;
        QTest::newRow("customer") << 0 << "매출처" << false;
        QTest::newRow("supplier") << 1 << "매입처" << true;
    }

    void aPresetRole()
    {
        QFETCH(int, role);
        QFETCH(QString, shown);
        QFETCH(bool, asked);
        TTestCompany company;
        TRecordSet records(QStringLiteral("busipart"));
        records.Open();
        TScriptedResponder responder;
        responder.Queue(TDialogs::No);
        TShownEditor editor(records, false, role);
        QCOMPARE(Edit(editor.editor, "ePartnerRoll")->text(), shown);
        editor.editor.close();
        QVERIFY(!editor.editor.isVisible());
        QCOMPARE(responder.Asked.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(responder.Asked.first().caption, QStringLiteral("거래처 등록정보"));
    }

    // A second partner with an existing short name asks a Warning Yes/No question. No stores
    // nothing and keeps the typed fields, and the editor stays modified. Yes then stores it, and
    // "btnSaveAndNew" clears the form for the next one.
    void noToTheDuplicateNameKeepsWhatWasTyped()
    {
        TTestCompany company;
        Fixture::AddPartner(QStringLiteral("C01"), QStringLiteral("가나상사"));
        TRecordSet records(QStringLiteral("busipart"));
        records.Open();
        TScriptedResponder responder;
        responder.Queue(TDialogs::No);
        TShownEditor shown(records, false);
        TypeText(Edit(shown.editor, "eAlias"), QStringLiteral("C02"));
        TypeText(Edit(shown.editor, "eShortName"), QStringLiteral("가나상사"));
        Click(shown.editor, QStringLiteral("btnSaveAndNew"));
        QCOMPARE(responder.Asked.size(), 1);
        const TDialogRequest &question = responder.Asked.first();
        QCOMPARE(question.text,
                 QStringLiteral("이미 같은 이름의 거래처가 등록되어 있습니다. 저장하시겠습니까?"));
        QCOMPARE(question.caption, QString());
        QCOMPARE(question.icon, TDialogs::Warning);
        QCOMPARE(question.buttons, TDialogs::Yes | TDialogs::No);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from busipart")), 1);
        QCOMPARE(Edit(shown.editor, "eAlias")->text(), QStringLiteral("C02"));
        QCOMPARE(Edit(shown.editor, "eShortName")->text(), QStringLiteral("가나상사"));
        QVERIFY(shown.editor.IsModified());

        // Yes saves the second one.
        responder.Queue(TDialogs::Yes);
        Click(shown.editor, QStringLiteral("btnSaveAndNew"));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from busipart where shortname = '가나상사'")),
                 2);
        QCOMPARE(Edit(shown.editor, "eShortName")->text(), QString());
    }

    // Saving a new short name also rewrites the name copied into the partner's vouchers in
    // `transactlog`.
    void renamingChangesTheVouchersCopies()
    {
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("C01"), QStringLiteral("가나상사"));
        const int voucher = Fixture::AddVoucher(10, QStringLiteral("2024-03-01"), partner, Currency(5000));
        ExecQuery(SqlWithId(
            QStringLiteral("update transactlog set busipartname = '가나상사' where pkid = :id:"), voucher));
        TRecordSet records(QStringLiteral("busipart"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, true);
        QCOMPARE(Control<QLabel>(shown.editor, QStringLiteral("lblHeader"))->text(),
                 QStringLiteral("가나상사"));
        QLineEdit *name = Edit(shown.editor, "eShortName");
        name->selectAll();
        TypeText(name, QStringLiteral("가나물산"));
        Click(shown.editor, QStringLiteral("btnSaveAndClose"));
        QVERIFY(!shown.editor.isVisible());
        QCOMPARE(QueryString(SqlWithId(
                     QStringLiteral("select busipartname from transactlog where pkid = :id:"), voucher)),
                 QStringLiteral("가나물산"));
    }

    // Moving to the next record with a change asks under "거래처등록정보", without a space. Closing with
    // a change asks under "거래처 등록정보". Both are answered No, so no short name ending in x is
    // stored.
    void theQuestionsCaptions()
    {
        TTestCompany company;
        Fixture::AddPartner(QStringLiteral("C01"), QStringLiteral("가나상사"));
        Fixture::AddPartner(QStringLiteral("C02"), QStringLiteral("다라상회"));
        TRecordSet records(QStringLiteral("busipart"));
        records.Open();
        TScriptedResponder responder;
        responder.Queue(TDialogs::No);
        responder.Queue(TDialogs::No);
        TShownEditor shown(records, true);
        TypeText(Edit(shown.editor, "eShortName"), QStringLiteral("x"));
        Click(shown.editor, QStringLiteral("lblNext"));
        QCOMPARE(Edit(shown.editor, "eAlias")->text(), QStringLiteral("C02"));
        TypeText(Edit(shown.editor, "eShortName"), QStringLiteral("x"));
        shown.editor.close();
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.at(0).caption, QStringLiteral("거래처등록정보"));
        QCOMPARE(responder.Asked.at(1).caption, QStringLiteral("거래처 등록정보"));
        // `like '%x'` matches any short name ending in x, which is what typing "x" after the
        // existing text would produce.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from busipart where shortname like '%x'")), 0);
    }

    void theQuickSearchLinkEditsThePartner()
    {
        TTestCompany company;
        Fixture::AddPartner(QStringLiteral("C01"), QStringLiteral("가나상사"));
        const int second = Fixture::AddPartner(QStringLiteral("C02"), QStringLiteral("다라상회"));
        TScriptedResponder responder;
        RegisterMastersOpeners();
        QString shownName;
        QString counter;
        WhenShown(this, [&](QDialog &dialog) {
            auto *editor = qobject_cast<TfrmBusinessPartnerEditor *>(&dialog);
            QVERIFY(editor);
            shownName = Edit(dialog, "eShortName")->text();
            counter = editor->RecordCounterText();
        });
        // Function 1010 opens the editor modally on the given partner. The counter shows it as the
        // second of two records.
        QVERIFY(OpenFunctionForRecord(1010, second));
        QCOMPARE(shownName, QStringLiteral("다라상회"));
        QCOMPARE(counter, QStringLiteral("2/2"));
        QVERIFY(responder.Asked.isEmpty());

        // An id no partner has opens nothing and says so.
        bool opened = false;
        // Flags and closes any modal window that opens. If none opens, this timer fires during the
        // `processEvents` below.
        QTimer::singleShot(0, this, [&opened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = true;
                modal->close();
            }
        });
        // An unknown id still returns true but opens no editor. It only shows the message, and the
        // direct call returns false.
        QVERIFY(OpenFunctionForRecord(1010, second + 100));
        QCoreApplication::processEvents();
        QVERIFY(!opened);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("선택한 거래처가 등록되어 있지 않습니다."));
        QVERIFY(!EditBusinessPartnerById(second + 100));
    }

    void theRegistryPresetsTheRole()
    {
        TTestCompany company;
        TScriptedResponder responder;
        RegisterMastersOpeners();
        const TRecordEditorEntry *entry = RecordEditor(TMasterKind::BusiPart);
        // The partner entry offers new, edit and new-with-role, but no sub-record editor.
        QVERIFY(entry && entry->New && entry->Edit && entry->NewWithRole && !entry->NewSub);
        WhenShown(this, [](QDialog &dialog) {
            QCOMPARE(Edit(dialog, "ePartnerRoll")->text(), QStringLiteral("매입처"));
            TypeText(Edit(dialog, "eShortName"), QStringLiteral("마바물산"));
            Click(dialog, QStringLiteral("btnSaveAndClose"));
        });
        // Role 1 opens the editor preset to 매입처. The callback saves it, and the returned key is
        // the stored partner's id.
        const int key = entry->NewWithRole(1);
        QVERIFY(key > 0);
        QCOMPARE(Stored(QStringLiteral("partnerroll"), key), QStringLiteral("매입처"));
    }
};

QB_TEST_MAIN(TestBusiPartEditor)
#include "tst_busiparteditor.moc"
