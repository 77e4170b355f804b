/*
 * Qt tests for the in/out account editor window, run against a fresh test company whose table
 * starts with seven system rows. Each case opens the editor through TShownEditor or through the
 * public entry functions, drives its controls with typed keys and clicks, then checks the stored
 * table through small SQL helpers that render a row as a pipe-joined string. Dialog answers are
 * queued on a TScriptedResponder, and each question asked is recorded there. WhenShown schedules
 * checks on modal windows that a blocking call opens.
 */
#include "EditorTestRoutines.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/MastersOpeners.h"
#include "masters/services/RecordEditors.h"
#include "masters/services/RecordSet.h"
#include "masters/windows/InOutAccountEditor.h"
#include "services/FunctionOpeners.h"
#include "services/Permission.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using TShownEditor = TShownRecordEditor<TfrmInOutAccountEditor>;

// Looks up a combo box by object name; a string literal name is turned into a QLatin1String for
// Control.
QComboBox *Combo(const QWidget &window, const char *name)
{
    return Control<QComboBox>(window, QLatin1String(name));
}

// Inserts a user row (sysrec 0) with fixed inouttype 0, acct 6 and reftype 1, which the editor
// shows as 입금, 수익 발생 and 거래처. The new key from ExecInsert is returned as an int.
int AddAccount(const QString &alias, const QString &group, const QString &name)
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("insert into inoutaccount (alias, groupname, name, inouttype, acct, reftype, "
                              "sysrec) values (:a:, :g:, :n:, 0, 6, 1, 0)"));
    st.SetString(QStringLiteral(":a:"), alias);
    st.SetString(QStringLiteral(":g:"), group);
    st.SetString(QStringLiteral(":n:"), name);
    return int(ExecInsert(st.GetText()));
}

// Reads the seven columns in select order and joins them with '|'. For example, a new expense
// saved with empty group and name gives "NEW1|||1|5|0|0". A missing key gives "(none)", which the
// deletion checks compare against.
QString StoredRow(int pkid)
{
    const auto query = OpenDataSet(SqlWithId(
        QStringLiteral("select alias, groupname, name, inouttype, acct, reftype, sysrec from inoutaccount "
                       "where pkid = :id:"),
        pkid));
    if (!NextRow(*query))
        return QStringLiteral("(none)");
    QStringList values;
    for (int i = 0; i < 7; ++i)
        values << query->value(i).toString();
    return values.join(QLatin1Char('|'));
}

// Ordering by pkid makes two snapshots of the same table compare equal, so tests can prove that
// nothing changed.
QStringList StoredTable()
{
    QStringList rows;
    const auto query = OpenDataSet(QStringLiteral("select pkid from inoutaccount order by pkid"));
    while (NextRow(*query))
        rows << StoredRow(query->value(0).toInt());
    return rows;
}

// Finds a seeded system row's key by its alias; the default alias is the first system row.
int SystemRowId(const QString &alias = QStringLiteral("SYS1001"))
{
    TSQLStatement st;
    st.AddLine(QStringLiteral("select pkid from inoutaccount where alias = :a:"));
    st.SetString(QStringLiteral(":a:"), alias);
    return QueryInteger(st.GetText());
}

// Runs the act on the modal window once it is shown, and notes whether there was one; a window the act
// left open is closed, so that a failed check never leaves the test waiting.
void WhenShown(QObject *context, const std::function<void(QWidget &)> &act, bool *shown = nullptr)
{
    // A zero-delay timer fires only once the event loop runs. If a blocking call starts a modal
    // loop, that is the loop it fires in, so activeModalWidget is the window just opened. With no
    // modal window, the act is skipped and shown is left false.
    QTimer::singleShot(0, context, [act, shown] {
        QWidget *modal = QApplication::activeModalWidget();
        if (shown)
            *shown = modal != nullptr;
        if (!modal)
            return;
        act(*modal);
        if (modal->isVisible())
            modal->close();
    });
}

} // namespace

class TestInOutAccountEditor : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before every test function, so the openers are registered again for each
    // case.
    void init() { RegisterMastersOpeners(); }

    void aNewItemStartsAsAnExpenseWithoutRelatedParty()
    {
        TTestCompany company;
        TRecordSet records(QStringLiteral("inoutaccount"));
        records.Open();
        TScriptedResponder responder;
        // False opens the window on a new record, as the "새 입출금항목" header shows. Later cases pass
        // true to show the row the record set is located on.
        TShownEditor shown(records, false);
        QCOMPARE(shown.editor.windowTitle(), QStringLiteral("입출금항목 등록정보"));
        QCOMPARE(Control<QLabel>(shown.editor, QStringLiteral("lblHeader"))->text(),
                 QStringLiteral("새 입출금항목"));
        QCOMPARE(Combo(shown.editor, "cbInoutType")->currentText(), QStringLiteral("출금"));
        QCOMPARE(Combo(shown.editor, "cbAcct")->currentText(), QStringLiteral("비용 발생"));
        QCOMPARE(Combo(shown.editor, "cbRefType")->currentText(), QStringLiteral("없음"));
        QVERIFY(!Control<QPushButton>(shown.editor, QStringLiteral("btnSaveAndClose"))->isEnabled());

        TypeText(Edit(shown.editor, "eAlias"), QStringLiteral("EX0012"));
        TypeText(Edit(shown.editor, "eGroupName"), QStringLiteral("운영비"));
        TypeText(Edit(shown.editor, "eName"), QStringLiteral("사무용품"));
        Click(shown.editor, QStringLiteral("btnSaveAndNew"));
        // Combo positions are stored as they are: 출금 is index 1 and 비용 발생 is index 5, so the row
        // ends in 1|5|0|0. No question was asked on save.
        QCOMPARE(StoredRow(int(shown.editor.LastSavedKey())),
                 QStringLiteral("EX0012|운영비|사무용품|1|5|0|0"));
        QVERIFY(responder.Asked.isEmpty());

        // The next record's hints continue after the saved code's letters.
        QVERIFY(Edit(shown.editor, "eAlias")->text().isEmpty());
        QVERIFY(Lines(Control<QListWidget>(shown.editor, QStringLiteral("ListBox1")))
                    .contains(QStringLiteral("EX0013")));
        // After 저장 후 새로, the account combo keeps the previous record's position 5 rather than
        // resetting.
        QCOMPARE(Combo(shown.editor, "cbAcct")->currentIndex(), 5);
    }

    void theListsStoreTheirPositions()
    {
        TTestCompany company;
        const int id = AddAccount(QStringLiteral("IN01"), QStringLiteral("잡수익"), QStringLiteral("이자"));
        TRecordSet records(QStringLiteral("inoutaccount"));
        records.Open();
        // The record set has to sit on the added row before the editor opens in edit mode.
        QVERIFY(records.LocateKey(id));
        TScriptedResponder responder;
        TShownEditor shown(records, true);
        QCOMPARE(Combo(shown.editor, "cbInoutType")->currentText(), QStringLiteral("입금"));
        QCOMPARE(Combo(shown.editor, "cbAcct")->currentText(), QStringLiteral("수익 발생"));
        QCOMPARE(Combo(shown.editor, "cbRefType")->currentText(), QStringLiteral("거래처"));
        QCOMPARE(Control<QLabel>(shown.editor, QStringLiteral("lblHeader"))->text(), QStringLiteral("이자"));
        // Index 0 of cbInoutType was the row's 입금, so index 1 is 출금. The stored row then takes
        // exactly the indices set here: 1, 3 and 4.
        Combo(shown.editor, "cbInoutType")->setCurrentIndex(1);
        Combo(shown.editor, "cbAcct")->setCurrentIndex(3);
        Combo(shown.editor, "cbRefType")->setCurrentIndex(4);
        QVERIFY(Control<QPushButton>(shown.editor, QStringLiteral("btnSaveAndClose"))->isEnabled());
        Click(shown.editor, QStringLiteral("btnSaveAndClose"));
        QCOMPARE(StoredRow(id), QStringLiteral("IN01|잡수익|이자|1|3|4|0"));
        // Saving and closing hides the window.
        QVERIFY(!shown.editor.isVisible());
    }

    void aLongNameIsShortenedInTheHeader()
    {
        TTestCompany company;
        const QString name = QStringLiteral("카드사로부터 카드매출 결제 수수료 정산 및 기타 부대비용");
        const int id = AddAccount(QStringLiteral("L1"), QString(), name);
        TRecordSet records(QStringLiteral("inoutaccount"));
        records.Open();
        QVERIFY(records.LocateKey(id));
        // The name is left with an empty group.
        TShownEditor shown(records, true);
        const QLabel *header = Control<QLabel>(shown.editor, QStringLiteral("lblHeader"));
        const QString text = header->text();
        QVERIFY(text.endsWith(QStringLiteral("...")));
        QVERIFY(name.startsWith(text.chopped(3)));
        // The header is elided to at most 145 pixels, keeping a prefix of the name plus "...". The
        // next check proves it keeps the longest prefix that fits.
        QVERIFY(header->fontMetrics().horizontalAdvance(text) <= 145);
        // Only just within: one more character would pass the width.
        const QString longer = name.left(text.size() - 3 + 1) + QStringLiteral("...");
        QVERIFY(header->fontMetrics().horizontalAdvance(longer) > 145);
    }

    // Each data row names an entry point and the refusal text expected when it reaches a system
    // row.
    void theEntriesRefuseSystemRows_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        const QString noEdit = QStringLiteral("수정할 수 없는 시스템 항목입니다.");
        const QString noDelete = QStringLiteral("삭제할 수 없는 시스템 항목입니다.");
        QTest::newRow("edit on a list") << "EditInOutAccount" << noEdit;
        QTest::newRow("delete on a list") << "DeleteInOutAccount" << noDelete;
        QTest::newRow("edit by id") << "EditInOutAccountById" << noEdit;
        QTest::newRow("delete by id") << "DeleteInOutAccountById" << noDelete;
        QTest::newRow("the pick dialog's edit") << "registry" << noEdit;
    }
    void theEntriesRefuseSystemRows()
    {
        QFETCH(QString, entry);
        QFETCH(QString, message);
        TTestCompany company;
        const QStringList before = StoredTable();
        // SYS2002 is a seeded system row that every entry must refuse.
        const int id = SystemRowId(QStringLiteral("SYS2002"));
        TRecordSet records(QStringLiteral("inoutaccount"));
        records.Open();
        QVERIFY(records.LocateKey(id));
        TScriptedResponder responder;
        responder.Queue(TDialogs::Yes); // were a deletion confirmed, it would go ahead
        bool shown = false;
        // Records whether any modal window opened; the act itself does nothing.
        WhenShown(
            this, [](QWidget &) {}, &shown);
        // The list entries report refusal by returning Rejected or false. The by-id edit entries
        // are expected to return true here, while no window opens.
        if (entry == QLatin1String("EditInOutAccount"))
            QCOMPARE(EditInOutAccount(records), int(QDialog::Rejected));
        else if (entry == QLatin1String("DeleteInOutAccount"))
            QVERIFY(!DeleteInOutAccount(records));
        else if (entry == QLatin1String("EditInOutAccountById"))
            QVERIFY(EditInOutAccountById(id));
        else if (entry == QLatin1String("DeleteInOutAccountById"))
            QVERIFY(!DeleteInOutAccountById(id));
        else
            QVERIFY(RecordEditor(TMasterKind::InOutAccount)->Edit(id));
        // Lets the zero-delay timer run, so shown is settled before it is checked.
        QCoreApplication::processEvents();
        // No editor window opened, and the only interaction was a single OK message with an empty
        // caption. The table is unchanged, even though a Yes was queued.
        QVERIFY(!shown);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked[0].text, message);
        QCOMPARE(responder.Asked[0].caption, QString());
        QCOMPARE(responder.Asked[0].buttons, TDialogs::Buttons(TDialogs::Ok));
        QCOMPARE(StoredTable(), before);
    }

    void aSystemRowReachedByNavigationIsLocked()
    {
        TTestCompany company;
        // Table order: the seven system rows, then this one.
        const int own =
            AddAccount(QStringLiteral("OWN1"), QStringLiteral("운영비"), QStringLiteral("전기료"));
        const QStringList before = StoredTable();
        TRecordSet records(QStringLiteral("inoutaccount"));
        records.Open();
        QVERIFY(records.LocateKey(own));
        TScriptedResponder responder;
        TShownEditor shown(records, true);
        QLabel *note = Control<QLabel>(shown.editor, QStringLiteral("lblSystemRow"));
        QVERIFY(!note->isVisibleTo(&shown.editor));

        // Moving back from the first user row lands on the last system row, SYS3003.
        Click(shown.editor, QStringLiteral("lblPrior"));
        QCOMPARE(Edit(shown.editor, "eAlias")->text(), QStringLiteral("SYS3003"));
        QVERIFY(note->isVisibleTo(&shown.editor));
        QCOMPARE(note->text(), QStringLiteral("수정할 수 없는 시스템 항목입니다."));
        // Typing into each read-only field must not mark the record as modified, which the
        // IsModified check below confirms.
        for (const char *name : {"eAlias", "eGroupName", "eName"}) {
            QLineEdit *edit = Edit(shown.editor, name);
            QVERIFY2(edit->isReadOnly(), name);
            edit->setFocus();
            TypeText(edit, QStringLiteral("Z"));
        }
        for (const char *name : {"cbInoutType", "cbAcct", "cbRefType"})
            QVERIFY2(!Combo(shown.editor, name)->isEnabled(), name);
        QVERIFY(!Control<QToolButton>(shown.editor, QStringLiteral("btnFindGroupName"))->isEnabled());
        QVERIFY(!shown.editor.IsModified());
        // On a locked row, Return from the last field moves focus to 취소 rather than to a save
        // button.
        QTest::keyClick(Edit(shown.editor, "eName"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnCancel"));
        // Ctrl+S has nothing to save and closes; the row is as it was.
        QTest::keyClick(Edit(shown.editor, "eName"), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!shown.editor.isVisible());
        QCOMPARE(StoredTable(), before);
        QVERIFY(responder.Asked.isEmpty());
    }

    void leavingASystemRowUnlocksTheFields()
    {
        TTestCompany company;
        const int own =
            AddAccount(QStringLiteral("OWN1"), QStringLiteral("운영비"), QStringLiteral("전기료"));
        TRecordSet records(QStringLiteral("inoutaccount"));
        records.Open();
        // The editor opens on a system row, so its fields start read-only.
        QVERIFY(records.LocateKey(SystemRowId(QStringLiteral("SYS3003"))));
        TScriptedResponder responder;
        TShownEditor shown(records, true);
        QVERIFY(Edit(shown.editor, "eName")->isReadOnly());
        // Moving forward to a user row has to undo the lock on both line edits and combos, and the
        // edit then saves normally.
        Click(shown.editor, QStringLiteral("lblNext"));
        QCOMPARE(Edit(shown.editor, "eAlias")->text(), QStringLiteral("OWN1"));
        QVERIFY(!Edit(shown.editor, "eName")->isReadOnly());
        QVERIFY(Combo(shown.editor, "cbAcct")->isEnabled());
        TypeText(Edit(shown.editor, "eName"), QStringLiteral("2"));
        Click(shown.editor, QStringLiteral("btnSaveAndClose"));
        QCOMPARE(StoredRow(own), QStringLiteral("OWN1|운영비|전기료2|0|6|1|0"));

        // "추가" from a system row opens a new record that can be typed into.
        QVERIFY(records.LocateKey(SystemRowId()));
        TShownEditor again(records, true);
        QVERIFY(Edit(again.editor, "eAlias")->isReadOnly());
        // 저장 후 새로 on a locked row saves nothing (no question is asked) and gives a new record with
        // the lock and its note cleared.
        Click(again.editor, QStringLiteral("btnSaveAndNew"));
        QVERIFY(again.editor.IsNewRecord());
        QVERIFY(!Edit(again.editor, "eAlias")->isReadOnly());
        QVERIFY(!Control<QLabel>(again.editor, QStringLiteral("lblSystemRow"))->isVisibleTo(&again.editor));
        QVERIFY(responder.Asked.isEmpty());
    }

    void aSavedGroupNameIsOfferedOnce()
    {
        TTestCompany company;
        TRecordSet records(QStringLiteral("inoutaccount"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, false);
        // F12 opens the group list and Escape closes it. When the list is not visible, the lambda
        // returns "(hidden)" so that the comparison fails readably.
        const auto groups = [&shown] {
            auto *list = Control<QListWidget>(shown.editor, QStringLiteral("lstGroupNames"));
            QTest::keyClick(Edit(shown.editor, "eGroupName"), Qt::Key_F12);
            const QStringList lines =
                list->isVisible() ? Lines(list) : QStringList{QStringLiteral("(hidden)")};
            QTest::keyClick(Edit(shown.editor, "eGroupName"), Qt::Key_Escape);
            return lines;
        };
        // The three template group names that are always offered, in this order.
        const QStringList template_ = {QStringLiteral("받을어음"), QStringLiteral("지급어음"),
                                       QStringLiteral("카드채권")};
        QCOMPARE(groups(), template_);
        for (const QString &code : {QStringLiteral("G1"), QStringLiteral("G2")}) {
            TypeText(Edit(shown.editor, "eAlias"), code);
            // Focus is moved into the group field before typing, as a user would.
            Edit(shown.editor, "eGroupName")->setFocus();
            TypeText(Edit(shown.editor, "eGroupName"), QStringLiteral("광고비"));
            Click(shown.editor, QStringLiteral("btnSaveAndNew"));
        }
        // Two records saved with the same group add that name only once, ahead of the template
        // names.
        QCOMPARE(groups(), (QStringList{QStringLiteral("광고비")} + template_));

        // Picking a line fills the field.
        QTest::keyClick(Edit(shown.editor, "eGroupName"), Qt::Key_F12);
        // 광고비 is the first line, so two Downs reach the second line, 받을어음. Return copies that line
        // into the field and gives focus back to it.
        QTest::keyClick(Edit(shown.editor, "eGroupName"), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Edit(shown.editor, "eGroupName")->text(), QStringLiteral("받을어음"));
        QCOMPARE(QApplication::focusWidget(), Edit(shown.editor, "eGroupName"));
    }

    void enterWalksTheFieldsToTheSaveButton()
    {
        TTestCompany company;
        TRecordSet records(QStringLiteral("inoutaccount"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, false);
        // An alias is typed first, and the editor then starts from the alias field's focus.
        TypeText(Edit(shown.editor, "eAlias"), QStringLiteral("K"));
        QStringList path;
        // Six Returns visit the three line edits, then the three combos, and finish on 저장 후 새로.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            path << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(path,
                 (QStringList{"eGroupName", "eName", "cbInoutType", "cbAcct", "cbRefType", "btnSaveAndNew"}));
    }

    void deletingOnAListAsksAndRemovesTheRow()
    {
        TTestCompany company;
        const int keep = AddAccount(QStringLiteral("A1"), QStringLiteral("운영비"), QStringLiteral("전기료"));
        const int gone = AddAccount(QStringLiteral("A2"), QStringLiteral("운영비"), QStringLiteral("수도료"));
        TRecordSet records(QStringLiteral("inoutaccount"));
        records.Open();
        QVERIFY(records.LocateKey(gone));
        TScriptedResponder responder;
        // Answering No to the confirmation leaves the row in place and returns false.
        responder.Queue(TDialogs::No);
        QVERIFY(!DeleteInOutAccount(records));
        QCOMPARE(responder.Asked[0].text, QStringLiteral("정말 삭제하시겠습니까?"));
        QVERIFY(StoredRow(gone) != QStringLiteral("(none)"));
        responder.Queue(TDialogs::Yes);
        QVERIFY(DeleteInOutAccount(records));
        QCOMPARE(StoredRow(gone), QStringLiteral("(none)"));
        QVERIFY(StoredRow(keep) != QStringLiteral("(none)"));

        // By id (the pick dialog's own query): exactly that row.
        responder.Queue(TDialogs::Yes);
        // The row was already deleted, so the by-id entry fails even with a Yes queued.
        QVERIFY(!DeleteInOutAccountById(gone));
        responder.Queue(TDialogs::Yes);
        QVERIFY(DeleteInOutAccountById(keep));
        QCOMPARE(StoredRow(keep), QStringLiteral("(none)"));
        // Only the seven seeded system rows remain.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from inoutaccount")), 7);
    }

    void thePickDialogsEntriesOpenByKey()
    {
        TTestCompany company;
        const int id = AddAccount(QStringLiteral("A1"), QStringLiteral("운영비"), QStringLiteral("전기료"));
        TScriptedResponder responder;
        const TRecordEditorEntry *entry = RecordEditor(TMasterKind::InOutAccount);
        // The in/out account entry offers New and Edit but no NewSub.
        QVERIFY(entry && entry->New && entry->Edit && !entry->NewSub);
        bool shown = false;
        WhenShown(
            this, [](QWidget &) {}, &shown);
        // An unknown key returns false without opening a window.
        QVERIFY(!entry->Edit(id + 100));
        QCoreApplication::processEvents();
        QVERIFY(!shown);

        QString alias;
        // The act runs inside the modal loop, while the window still shows the row with key id.
        WhenShown(this, [&alias](QWidget &window) { alias = Edit(window, "eAlias")->text(); });
        QVERIFY(entry->Edit(id));
        QCOMPARE(alias, QStringLiteral("A1"));

        WhenShown(this, [](QWidget &window) {
            TypeText(Edit(window, "eAlias"), QStringLiteral("NEW1"));
            Click(window, QStringLiteral("btnSaveAndClose"));
        });
        // New returns the key of the saved record. The type and account fields keep their
        // defaults, 1 and 5.
        const int key = entry->New();
        QCOMPARE(StoredRow(key), QStringLiteral("NEW1|||1|5|0|0"));
    }
};

QB_TEST_MAIN(TestInOutAccountEditor)
#include "tst_inoutaccounteditor.moc"
