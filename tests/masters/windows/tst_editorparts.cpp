/*
 * Tests two shared editor parts on their own, away from any record editor: the drop-down list that
 * hangs under a line field, and the Enter, Esc and F12 keys of TfrmFieldsDialog. TDropDownPage
 * builds a field with its TFieldDropDown on a page that is shown and active. It connects
 * DropRequested to Toggle, and its Press sends a key straight to FieldKeyPress and reports whether
 * the drop-down took it. TLookupDialog passes its two fields' key presses through the dialog's
 * FieldKeyPress and counts the lookups asked for its second field. The tests check the list's size
 * and place, which keys open, enter or close it, and how a line is taken into the field.
 */
#include "TestSupport.h"
#include "masters/windows/EditorParts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A page with a field and its drop-down, the way an editor's first tab holds them.
struct TDropDownPage
{
    explicit TDropDownPage(const QStringList &items)
    {
        auto *layout = new QVBoxLayout(&page);
        field = NewLineField(&page, "eKind", 120);
        // The list is later found among the page's children by the name given here.
        dropDown = new TFieldDropDown(field, QStringLiteral("btnKind"), QStringLiteral("lstKind"), &page);
        layout->addWidget(dropDown->Row());
        layout->addStretch(1);
        page.resize(300, 200);
        dropDown->List()->addItems(items);
        // F12 only asks, through DropRequested; this connection is what makes asking open or close
        // the list.
        QObject::connect(dropDown, &TFieldDropDown::DropRequested, dropDown, &TFieldDropDown::Toggle);
        page.show();
        page.activateWindow();
        // Only a warning is given here, and the focus checks in the tests then fail on their own.
        if (!QTest::qWaitForWindowActive(&page, HangGuardMs))
            qWarning("the page did not become active");
        field->setFocus();
    }

    // True when the drop-down took the key, false when it is left to the field.
    bool Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return dropDown->FieldKeyPress(&event);
    }

    QWidget page;
    QLineEdit *field = nullptr;
    TFieldDropDown *dropDown = nullptr;
};

// Enter, Esc and F12 through the dialog's own key handling; the second field has a lookup.
class TLookupDialog : public TfrmFieldsDialog
{
public:
    TLookupDialog()
    {
        auto *layout = new QVBoxLayout(this);
        first = NewLineField(this, "eFirst", 100);
        second = NewLineField(this, "eSecond", 100);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addLayout(NewButtonRow());
        first->installEventFilter(this);
        second->installEventFilter(this);
    }

    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
    int lookups = 0;

protected:
    // Only the second field has a lookup. Returning false for any other field leaves its F12
    // unhandled.
    bool FieldLookup(QWidget *field) override
    {
        if (field != second)
            return false;
        ++lookups;
        return true;
    }

    // Key presses on the two fields go to FieldKeyPress first, and what it does not take goes on
    // to the base filter.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress &&
            FieldKeyPress(qobject_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event)))
            return true;
        return TfrmFieldsDialog::eventFilter(watched, event);
    }
};

} // namespace

class TestEditorParts : public QObject
{
    Q_OBJECT
private slots:
    void theListDropsBelowItsFieldSizedForItsLines_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("height");
        // The height is 7 pixels plus 13 for each line, so two lines give 33 and five give 72.
        // Nine lines still give 72, so the list stops growing at five lines and scrolls beyond
        // that.
        QTest::newRow("none") << 0 << 7;
        QTest::newRow("two") << 2 << 33;
        QTest::newRow("five") << 5 << 72;
        QTest::newRow("nine, scrolled") << 9 << 72;
    }

    void theListDropsBelowItsFieldSizedForItsLines()
    {
        QFETCH(int, lines);
        QFETCH(int, height);
        QStringList items;
        for (int i = 0; i < lines; ++i)
            items << QStringLiteral("항목%1").arg(i);
        TDropDownPage shown(items);
        QListWidget *list = shown.dropDown->List();
        QVERIFY(list->isHidden());
        QCOMPARE(shown.page.findChild<QListWidget *>(QStringLiteral("lstKind")), list);

        QTest::mouseClick(shown.page.findChild<QToolButton *>(QStringLiteral("btnKind")), Qt::LeftButton);
        QVERIFY(list->isVisible());
        // The width always follows the field, and the height comes from the table above.
        QCOMPARE(list->size(), QSize(shown.field->width(), height));
        // The list's top-left corner sits one pixel below the field's bottom edge, in page
        // coordinates.
        QCOMPARE(list->pos(), shown.field->mapTo(&shown.page, QPoint(0, shown.field->height() + 1)));

        // The button again closes it.
        QTest::mouseClick(shown.dropDown->Button(), Qt::LeftButton);
        QVERIFY(list->isHidden());
    }

    void theKeysOfTheFieldAndTheList()
    {
        TDropDownPage shown({QStringLiteral("매출처"), QStringLiteral("매입처"), QStringLiteral("고객")});
        QListWidget *list = shown.dropDown->List();
        QSignalSpy asked(shown.dropDown, &TFieldDropDown::DropRequested);

        // Down and Esc belong to the field while the list is closed; F12 asks for the list.
        QVERIFY(!shown.Press(Qt::Key_Down));
        QVERIFY(!shown.Press(Qt::Key_Escape));
        // Ctrl+F12 does not count as F12 and asks for nothing.
        QVERIFY(!shown.Press(Qt::Key_F12, Qt::ControlModifier));
        QCOMPARE(asked.count(), 0);
        QVERIFY(shown.Press(Qt::Key_F12));
        QCOMPARE(asked.count(), 1);
        QVERIFY(list->isVisible());

        // Down enters the list on its first line; Enter there takes the selected line.
        QVERIFY(shown.Press(Qt::Key_Down));
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentRow(), 0);
        // Down moves to the second line, and Return takes it into the field, closes the list and
        // gives the field back its focus.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(shown.field->text(), QStringLiteral("매입처"));
        QVERIFY(list->isHidden());
        QCOMPARE(QApplication::focusWidget(), shown.field);

        // Esc in the list closes it and leaves the field as it was.
        QVERIFY(shown.Press(Qt::Key_F12));
        QVERIFY(shown.Press(Qt::Key_Down));
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(list->isHidden());
        QCOMPARE(shown.field->text(), QStringLiteral("매입처"));
        QCOMPARE(QApplication::focusWidget(), shown.field);

        // Esc in the field closes the shown list only.
        QVERIFY(shown.Press(Qt::Key_F12));
        QVERIFY(shown.Press(Qt::Key_Escape));
        QVERIFY(list->isHidden());
        // With the list already closed, a second Esc is again left to the field.
        QVERIFY(!shown.Press(Qt::Key_Escape));
    }

    void aDoubleClickTakesTheLine()
    {
        TDropDownPage shown({QStringLiteral("영업부"), QStringLiteral("총무부")});
        QListWidget *list = shown.dropDown->List();
        shown.dropDown->Toggle();
        QListWidgetItem *item = list->item(1);
        // The first click selects the line and the double click takes it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        QCOMPARE(shown.field->text(), QStringLiteral("총무부"));
        QVERIFY(list->isHidden());
    }

    void theFieldsDialogsKeys()
    {
        TLookupDialog dialog;
        // Both captions come from the button row that NewButtonRow adds.
        QCOMPARE(dialog.btnOk->text(), QStringLiteral("확인"));
        QCOMPARE(dialog.btnCancel->text(), QStringLiteral("취소"));
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
        dialog.first->setFocus();

        // F12 only where a field has a lookup; Ctrl+Enter is not Enter.
        QTest::keyClick(dialog.first, Qt::Key_F12);
        QCOMPARE(dialog.lookups, 0);
        // Ctrl+Return leaves the focus where it is; a plain Return moves it to the next field.
        QTest::keyClick(dialog.first, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), dialog.first);
        QTest::keyClick(dialog.first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog.second);
        QTest::keyClick(dialog.second, Qt::Key_F12);
        QCOMPARE(dialog.lookups, 1);
        // Alt+F12 does not ask for a lookup.
        QTest::keyClick(dialog.second, Qt::Key_F12, Qt::AltModifier);
        QCOMPARE(dialog.lookups, 1);
        QVERIFY(dialog.isVisible());

        // Esc in a field rejects the dialog and closes it.
        QTest::keyClick(dialog.second, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

QB_TEST_MAIN(TestEditorParts)
#include "tst_editorparts.moc"
