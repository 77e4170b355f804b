/*
 * Qt tests that drive the bill-of-materials editor for a desk item with three component items, and
 * check the lines it shows, the `itemasm` rows it stores and the item's `autoasm` flag. Most tests
 * queue a callback with `WhenShown` and then call `EditBillOfMaterials`, which blocks in the
 * editor's modal loop while the callback works on the dialog. A second `WhenShown`, queued inside
 * that callback, handles the line dialog that adding or editing opens. `PickItem` is swapped for
 * `PickByName` so the line dialog's find resolves a component by its exact name.
 * `TScriptedResponder` records every question and answers with the queued replies.
 */
#include "CloseQuestion.h"
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/windows/BillOfMaterialsEditor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// Looks up a child widget by object name. A missing one stops the whole run through qFatal,
// printing the name, instead of failing just the current test.
template<typename T> T *Control(const QWidget &window, const QString &name)
{
    T *control = window.findChild<T *>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

void Click(const QWidget &window, const QString &name)
{
    QWidget *control = Control<QWidget>(window, name);
    // The enabled check comes first because a click on a disabled widget would be ignored silently
    // and the test would go on as if it had clicked.
    QVERIFY2(control->isEnabled(), qPrintable(name));
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// Runs the act on the modal dialog once it is shown and cancels what the act left open.
void WhenShown(QObject *context, const std::function<void(QDialog &)> &act)
{
    // A zero-delay timer fires only once the event loop runs, which is the modal loop started by
    // the blocking call that follows. A failed check inside `act` only returns from `act`, so the
    // dialog is still closed and the blocking call can return.
    QTimer::singleShot(0, context, [act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(*dialog);
        if (dialog->isVisible())
            CloseWithoutQuestion(dialog);
    });
}

// "No 품목명 수량" of every line shown.
QStringList Shown(const QWidget &dialog)
{
    // Columns 1, 2 and 5 hold the number, the name and the quantity, so a line reads like "2 다리
    // 4".
    auto *list = Control<QTreeWidget>(dialog, QStringLiteral("ListView1"));
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        lines << QStringLiteral("%1 %2 %3")
                     .arg(list->topLevelItem(i)->text(1), list->topLevelItem(i)->text(2),
                          list->topLevelItem(i)->text(5));
    return lines;
}

// Reads the stored bill in line-number order in the same "No name qty" form as `Shown`, so both
// can be compared with one list. The left join keeps a row even when its component has no item,
// with an empty name. The quantity goes through `Currency`, so 0.5 reads "0.5".
QStringList StoredBill(int itemId)
{
    QStringList rows;
    const auto query = OpenDataSet(SqlWithId(
        QStringLiteral("select a.asmitemno, c.itemname, a.asmqty from itemasm a left join item c on c.pkid = "
                       "a.asmitemid where a.itemid = :id: order by a.asmitemno"),
        itemId));
    while (NextRow(*query))
        rows << QStringLiteral("%1 %2 %3")
                    .arg(query->value(0).toInt())
                    .arg(query->value(1).toString(), Currency::fromVariant(query->value(2)).toString());
    return rows;
}

struct TItems
{
    // `company` is declared before the other fields, so the test company exists before the
    // constructor body adds the desk (code D01) and the three parts, which have no code.
    TItems()
    {
        desk = Fixture::AddItem(QStringLiteral("D01"), QStringLiteral("책상"));
        for (const char *name : {"상판", "다리", "나사"})
            parts << Fixture::AddItem(QString(), QString::fromUtf8(name));
    }
    TTestCompany company;
    int desk = 0;
    QList<int> parts;
};

// The desk's bill stored: one 상판 and four 다리.
void StoreTopAndLegs(const TItems &items)
{
    ExecQuery(QStringLiteral("insert into itemasm (itemid, asmitemno, asmitemid, asmqty) values "
                             "(%1, 1, %2, 1), (%1, 2, %3, 4)")
                  .arg(items.desk)
                  .arg(items.parts.at(0))
                  .arg(items.parts.at(1)));
}

// The component the line dialog's find button answers with, by the name looked for.
bool PickByName(const QString &search, TItemRecord &item)
{
    // An exact name match only. With no match it returns false and leaves `item` untouched. The
    // unit is always "EA".
    const auto query = OpenDataSet(QStringLiteral("select pkid, itemname from item where itemname = %1")
                                       .arg(TSQLStatement::QuotedString(search)));
    if (!NextRow(*query))
        return false;
    item.PKId = query->value(0).toInt();
    item.ItemName = query->value(1).toString();
    item.StockUnit = QStringLiteral("EA");
    return true;
}

// One line entered in the line dialog that "추가" opens: the component found by name, the quantity typed.
void EnterLine(QDialog &line, const QString &name, const QString &quantity, const char *button)
{
    // Order matters: the name is typed, F12 resolves it through `PickItem`, then the quantity is
    // typed and the button clicked.
    auto *component = Control<QLineEdit>(line, QStringLiteral("eItemName"));
    component->setText(name);
    QTest::keyClick(component, Qt::Key_F12);
    auto *amount = Control<QLineEdit>(line, QStringLiteral("eQuantity"));
    amount->setText(quantity);
    Click(line, QLatin1String(button));
}

} // namespace

class TestBillOfMaterialsEditor : public QObject
{
    Q_OBJECT
private slots:
    // Three lines are entered in one line-dialog session, the middle one is deleted after a Yes to
    // the confirmation, and the rest are renumbered 1 and 2. The selection stays on row 1, which
    // now holds 나사. The ticked box is stored as Y.
    void threeLinesWithoutTheMiddleOneAreStoredAsOneAndTwo()
    {
        TItems items;
        TScriptedResponder responder;
        // The answer is queued before the editor opens because the question is asked inside its
        // modal loop.
        responder.Queue(TDialogs::Yes); // the delete confirmation
        WhenShown(this, [this](QDialog &bill) {
            auto *editor = qobject_cast<TfrmItemAssemblyEditor *>(&bill);
            QVERIFY(editor);
            editor->PickItem = PickByName;
            QCOMPARE(Control<QLabel>(bill, QStringLiteral("lblHeader"))->text(), QStringLiteral("책상, "));
            // Queued before `lblAddClick` so its timer fires inside the line dialog's own modal
            // loop.
            WhenShown(this, [](QDialog &line) {
                // A fresh line starts with quantity 0.
                QCOMPARE(Control<QLineEdit>(line, QStringLiteral("eQuantity"))->text(), QStringLiteral("0"));
                EnterLine(line, QStringLiteral("상판"), QStringLiteral("1"), "btnSaveAndNew");
                EnterLine(line, QStringLiteral("다리"), QStringLiteral("4"), "btnSaveAndNew");
                // After "btnSaveAndNew" the dialog is reset and the unit label is empty again.
                QCOMPARE(Control<QLabel>(line, QStringLiteral("lblUnit"))->text(), QString());
                EnterLine(line, QStringLiteral("나사"), QStringLiteral("0.5"), "btnSaveAndClose");
                QVERIFY(!line.isVisible());
            });
            editor->lblAddClick();
            QCOMPARE(Shown(bill), (QStringList{"1 상판 1", "2 다리 4", "3 나사 0.5"}));
            auto *list = Control<QTreeWidget>(bill, QStringLiteral("ListView1"));
            list->setCurrentItem(list->topLevelItem(1));
            editor->lblDeleteClick();
            QCOMPARE(Shown(bill), (QStringList{"1 상판 1", "2 나사 0.5"}));
            QCOMPARE(list->currentItem(), list->topLevelItem(1));
            Control<QCheckBox>(bill, QStringLiteral("chkAutoAsm"))->setChecked(true);
            Click(bill, QStringLiteral("btnOK"));
            QVERIFY(!bill.isVisible());
        });
        EditBillOfMaterials(items.desk);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("정말 삭제하시겠습니까?"));
        QCOMPARE(StoredBill(items.desk), (QStringList{"1 상판 1", "2 나사 0.5"}));
        QCOMPARE(
            QueryString(SqlWithId(QStringLiteral("select autoasm from item where pkid = :id:"), items.desk)),
            QStringLiteral("Y"));
    }

    void aRefusedBillStaysOpenOnItsLine()
    {
        TItems items;
        StoreTopAndLegs(items);
        TScriptedResponder responder;
        WhenShown(this, [this](QDialog &bill) {
            auto *editor = qobject_cast<TfrmItemAssemblyEditor *>(&bill);
            QVERIFY(editor);
            editor->PickItem = PickByName;
            QCOMPARE(Shown(bill), (QStringList{"1 상판 1", "2 다리 4"}));
            auto *list = Control<QTreeWidget>(bill, QStringLiteral("ListView1"));
            // The second line changed to the first one's component.
            list->setCurrentItem(list->topLevelItem(1));
            WhenShown(this, [](QDialog &line) {
                QCOMPARE(Control<QLineEdit>(line, QStringLiteral("eItemName"))->text(),
                         QStringLiteral("다리"));
                QCOMPARE(Control<QLineEdit>(line, QStringLiteral("eQuantity"))->text(), QStringLiteral("4"));
                EnterLine(line, QStringLiteral("상판"), QStringLiteral("2"), "btnSaveAndClose");
            });
            editor->lblEditClick();
            QCOMPARE(Shown(bill), (QStringList{"1 상판 1", "2 상판 2"}));
            // Row 0 is selected first, so the check after OK shows that the refusal itself moves
            // the selection to the offending line.
            list->setCurrentItem(list->topLevelItem(0));
            Click(bill, QStringLiteral("btnOK"));
            QVERIFY(bill.isVisible());
            QCOMPARE(list->currentItem(), list->topLevelItem(1));
        });
        EditBillOfMaterials(items.desk);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("2번째 줄: 1번째 줄과 같은 구성품목입니다."));
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("구성품목 등록정보"));
        QCOMPARE(StoredBill(items.desk), (QStringList{"1 상판 1", "2 다리 4"}));
    }

    // "한개" is not a number. Save-and-close reports `NotANumberText`, keeps the line dialog open
    // and adds no line. The outer `WhenShown` then closes both dialogs.
    void aQuantityThatIsNoNumberChangesNoLine()
    {
        TItems items;
        TScriptedResponder responder;
        WhenShown(this, [this](QDialog &bill) {
            auto *editor = qobject_cast<TfrmItemAssemblyEditor *>(&bill);
            QVERIFY(editor);
            editor->PickItem = PickByName;
            WhenShown(this, [](QDialog &line) {
                EnterLine(line, QStringLiteral("상판"), QStringLiteral("한개"), "btnSaveAndClose");
                QVERIFY(line.isVisible());
            });
            editor->lblAddClick();
            QVERIFY(Shown(bill).isEmpty());
        });
        EditBillOfMaterials(items.desk);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, NotANumberText);
    }

    void anEmptyBillKeepsTheFlagUnlessItWasChanged_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("stored");
        // With an empty bill the box opens unticked even though the item stores Y. Both rows
        // expect Y to stay and no question to be asked.
        QTest::newRow("left alone") << false << "Y";
        QTest::newRow("ticked") << true << "Y";
    }

    void anEmptyBillKeepsTheFlagUnlessItWasChanged()
    {
        QFETCH(bool, tick);
        QFETCH(QString, stored);
        TItems items;
        ExecQuery(QStringLiteral("update item set autoasm = 'Y' where pkid = %1").arg(items.desk));
        TScriptedResponder responder;
        WhenShown(this, [tick](QDialog &bill) {
            auto *box = Control<QCheckBox>(bill, QStringLiteral("chkAutoAsm"));
            QVERIFY(!box->isChecked());
            if (tick)
                box->setChecked(true);
            Click(bill, QStringLiteral("btnOK"));
        });
        EditBillOfMaterials(items.desk);
        QCOMPARE(
            QueryString(SqlWithId(QStringLiteral("select autoasm from item where pkid = :id:"), items.desk)),
            stored);
        QVERIFY(responder.Asked.isEmpty());
    }

    // A stored bill asks before a close drops a change: the automatic issue box ticked off by keys, or a
    // line added ("추가", the line dialog filled by keys). The box ticked back, or a bill only looked at,
    // asks nothing; "취소" drops the change without a word.
    void closingAsksAfterAChange_data()
    {
        // `AddCloseQuestionRows` supplies the `change`, `way` and `answer` columns fetched below.
        AddCloseQuestionRows({QStringLiteral("box"), QStringLiteral("line")},
                             {QStringLiteral("nothing"), QStringLiteral("box back")});
    }

    void closingAsksAfterAChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, way);
        QFETCH(int, answer);
        TItems items;
        StoreTopAndLegs(items);
        ExecQuery(QStringLiteral("update item set autoasm = 'Y' where pkid = %1").arg(items.desk));
        // Joins the stored lines and the `autoasm` flag with '/', so one comparison covers both.
        // The fixture gives "1 상판 1/2 다리 4/Y".
        const auto stored = [&items] {
            return (StoredBill(items.desk) << QueryString(
                        SqlWithId(QStringLiteral("select autoasm from item where pkid = :id:"), items.desk)))
                .join(QLatin1Char('/'));
        };
        const QString before = stored();
        QCOMPARE(before, QStringLiteral("1 상판 1/2 다리 4/Y"));

        // The editor is built directly and shown without a modal loop, so keys can reach it and
        // `CloseAnswering` can close it afterwards.
        TfrmItemAssemblyEditor editor(LoadBillOfMaterials(items.desk));
        editor.PickItem = PickByName;
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
        auto *box = Control<QCheckBox>(editor, QStringLiteral("chkAutoAsm"));
        QString saved = before;
        if (change.startsWith(QLatin1String("box"))) {
            // Tabs at most five times to reach the box. If it is never reached, the comparison
            // below fails.
            for (int tabs = 0; tabs < 5 && QApplication::focusWidget() != box; ++tabs)
                PressKeys({"{Tab}"});
            QCOMPARE(QApplication::focusWidget(), box);
            // Space unticks the box, so a saved close would store N. For "box back", a second
            // space ticks it again.
            PressKeys({" "});
            QVERIFY(!box->isChecked());
            saved = QStringLiteral("1 상판 1/2 다리 4/N");
            if (change == QLatin1String("box back"))
                PressKeys({" "});
        } else if (change == QLatin1String("line")) {
            // The bill's commands are links for the mouse; the line dialog is filled by keys.
            QStringList path;
            WhenDialogOpens(this, [&path](QDialog *line) {
                QVERIFY(QTest::qWaitForWindowExposed(line, HangGuardMs));
                line->activateWindow();
                // The path records the focused widget before each key. "나사" and F12 go to
                // `eItemName`, Tab reaches `eSubItemName`, then `eQuantity` takes "2", and two
                // more Tabs reach the two save buttons, where space presses save-and-close. If the
                // dialog never becomes active, no key is sent and the path comparison fails, but
                // the dialog is still closed.
                if (QTest::qWaitFor([line] { return QApplication::activeWindow() == line; }, HangGuardMs)) {
                    for (const char *key : {"나사", "{F12}", "{Tab}", "{Tab}", "2", "{Tab}", "{Tab}", " "}) {
                        path << QApplication::focusWidget()->objectName();
                        PressKeys({QString::fromUtf8(key)});
                    }
                }
                CloseWithoutQuestion(line);
            });
            Click(editor, QStringLiteral("lblAdd"));
            // Each key went to the line dialog's field or button it was meant for.
            QCOMPARE(path.join(QLatin1Char(' ')),
                     QStringLiteral("eItemName eItemName eItemName eSubItemName eQuantity eQuantity "
                                    "btnSaveAndNew btnSaveAndClose"));
            QCOMPARE(Shown(editor), (QStringList{"1 상판 1", "2 다리 4", "3 나사 2"}));
            saved = QStringLiteral("1 상판 1/2 다리 4/3 나사 2/Y");
        }
        // Closing the line dialog can leave another window active, so the editor is activated
        // again before it is closed.
        if (QApplication::activeWindow() != &editor) {
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
        }
        // The lines and the box are kept so that a Cancel can be checked to leave the editor
        // exactly as it was.
        const QStringList shown = Shown(editor);
        const bool ticked = box->isChecked();
        CloseAnswering(&editor, way, answer);
        // Only Yes stores the change. Every other answer leaves the database as it was before.
        QCOMPARE(stored(), answer == TDialogs::Yes ? saved : before);
        if (answer == TDialogs::Cancel) {
            QCOMPARE(Shown(editor), shown);
            QCOMPARE(box->isChecked(), ticked);
            // After a Cancel, a second close is needed. Its unchanged stored state shows that the
            // cancelled close dropped nothing into the database.
            CloseWithoutQuestion(&editor);
            QCOMPARE(stored(), before);
        }
    }

    // A line added and then left through "btnCancel" leaves no `itemasm` row for the desk.
    void cancelStoresNothing()
    {
        TItems items;
        TScriptedResponder responder;
        WhenShown(this, [this](QDialog &bill) {
            auto *editor = qobject_cast<TfrmItemAssemblyEditor *>(&bill);
            editor->PickItem = PickByName;
            WhenShown(this, [](QDialog &line) {
                EnterLine(line, QStringLiteral("다리"), QStringLiteral("4"), "btnSaveAndClose");
            });
            editor->lblAddClick();
            Click(bill, QStringLiteral("btnCancel"));
        });
        EditBillOfMaterials(items.desk);
        QVERIFY(StoredBill(items.desk).isEmpty());
    }
};

QB_TEST_MAIN(TestBillOfMaterialsEditor)
#include "tst_billofmaterialseditor.moc"
