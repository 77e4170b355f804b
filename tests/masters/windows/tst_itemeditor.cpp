/*
 * Drives the item editor window (TfrmItemEditor) and the item record entry points against a test
 * company database, then checks both what the window shows and the rows it leaves in the item
 * table. Windows are either built directly over an opened TRecordSet through TShownEditor, or
 * reached through the registered openers, RecordEditor, ViewItemById, DeleteItem and
 * OpenFunctionForRecord. A TScriptedResponder lives for each test, answering dialogs from its
 * queue while the tests read what was asked from Asked. Modal editors are reached from a
 * zero-delay timer queued before the blocking call, so the timer fires inside the editor's own
 * event loop.
 */
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "data/Dbacc.h"
#include "masters/services/MastersOpeners.h"
#include "masters/services/RecordEditors.h"
#include "masters/services/RecordSet.h"
#include "masters/windows/ItemEditor.h"
#include "services/FunctionOpeners.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

template<typename T> T *Control(const QWidget &window, const QString &name)
{
    // Looks the control up by object name anywhere below the window. A missing name stops the
    // whole test run through qFatal rather than failing one check, since every later step would
    // use the null pointer.
    T *control = window.findChild<T *>(name);
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

QLineEdit *Edit(const QWidget &window, const char *name)
{
    // Line edits are looked up by their Latin-1 object name.
    return Control<QLineEdit>(window, QLatin1String(name));
}

void Click(const QWidget &window, const QString &name)
{
    QWidget *control = Control<QWidget>(window, name);
    // QVERIFY2 returns from Click on failure, so a disabled control is reported with its name and
    // is never clicked.
    QVERIFY2(control->isEnabled(), qPrintable(name));
    // The click lands at the centre of the control's own rectangle, in its local coordinates.
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

void Retype(QLineEdit *field, const QString &text)
{
    // Selecting everything first makes the Delete key clear the whole field, so the typed text
    // replaces the old value instead of being inserted into it.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    TypeText(field, text);
}

int AddProduct(const QString &alias, const QString &name, const QString &spec,
               const QString &unit = QString())
{
    // Inserts one product row straight into the item table, bypassing the editor, with an empty
    // short name and includetax 0.
    TSQLStatement st;
    st.AddLine(
        QStringLiteral("insert into item (alias, itemname, subitemname, shortname, stockunit, includetax) "
                       "values (:alias:, :name:, :spec:, '', :unit:, 0)"));
    st.SetString(QStringLiteral(":alias:"), alias);
    st.SetString(QStringLiteral(":name:"), name);
    st.SetString(QStringLiteral(":spec:"), spec);
    st.SetString(QStringLiteral(":unit:"), unit);
    // The new row's key comes back from ExecInsert and is narrowed to int for the tests' key
    // comparisons.
    return int(ExecInsert(st.GetText()));
}

// "alias|itemname|subitemname" of every item.
QStringList StoredItems()
{
    QStringList rows;
    // Rows come back in insertion (pkid) order, with the stock unit as a fourth field, e.g.
    // "A01|볼펜|흑색|EA"; an empty unit leaves a trailing bar, as in "A02|연필|2B|".
    const auto query =
        OpenDataSet(QStringLiteral("select alias, itemname, subitemname, stockunit from item order by pkid"));
    while (NextRow(*query))
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(query->value(0).toString(), query->value(1).toString(), query->value(2).toString(),
                         query->value(3).toString());
    return rows;
}

// Chooses which of the editor's three start calls TShownEditor makes before showing it.
enum class TStart { NewArticle, NewSpec, Edit };

// Holds an editor that has been started in one mode, shown non-modally and activated, so that key
// and focus checks reach it.
struct TShownEditor
{
    TShownEditor(TRecordSet &records, TStart start)
        : editor(records)
    {
        // The start call comes before show(), so the window opens already laid out for its mode.
        switch (start) {
        case TStart::NewArticle:
            editor.StartNewArticle();
            break;
        case TStart::NewSpec:
            editor.StartNewSpec();
            break;
        case TStart::Edit:
            editor.StartEdit();
            break;
        }
        editor.show();
        editor.activateWindow();
        // A window that does not become active only produces a warning; the test goes on and any
        // later focus check fails instead.
        if (!QTest::qWaitForWindowActive(&editor, HangGuardMs))
            qWarning("the editor did not become active");
    }
    // The editor works on the caller's record set, which must outlive this object.
    TfrmItemEditor editor;
};

} // namespace

class TestItemEditor : public QObject
{
    Q_OBJECT
private slots:
    void twoSubItemsOfOneArticle()
    {
        TTestCompany company;
        // An opened, empty item record set is enough for a new article.
        TRecordSet records(QStringLiteral("item"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, TStart::NewArticle);
        TfrmItemEditor &editor = shown.editor;
        // In a new article the save-and-new button carries the 규격추가 caption and save-and-close
        // starts disabled, while btnNewItem is enabled.
        QCOMPARE(Control<QPushButton>(editor, QStringLiteral("btnSaveAndNew"))->text(),
                 QStringLiteral("규격추가"));
        QCOMPARE(Control<QPushButton>(editor, QStringLiteral("btnSaveAndClose"))->text(),
                 QStringLiteral("저장후닫기"));
        QVERIFY(Control<QPushButton>(editor, QStringLiteral("btnNewItem"))->isEnabled());
        QVERIFY(!Control<QPushButton>(editor, QStringLiteral("btnSaveAndClose"))->isEnabled());
        // A new article starts as 부가세없음 with a retail price of 0; the last check shows that this
        // treatment is stored as includetax 2.
        QCOMPARE(Edit(editor, "eIncludeTax")->text(), QStringLiteral("부가세없음"));
        QCOMPARE(Edit(editor, "eRetailPrice")->text(), QStringLiteral("0"));

        TypeText(Edit(editor, "eAlias"), QStringLiteral("A01"));
        TypeText(Edit(editor, "eItemName"), QStringLiteral("볼펜"));
        TypeText(Edit(editor, "eSubItemName"), QStringLiteral("흑색"));
        TypeText(Edit(editor, "eStockUnit"), QStringLiteral("EA"));
        Click(editor, QStringLiteral("btnSaveAndNew"));
        // Saving the first 규격 asks no question.
        QVERIFY(responder.Asked.isEmpty());
        QCOMPARE(editor.Mode(), TItemMode::NewSpec);
        // The next 규격 copies code, name and unit and starts in 규격.
        QCOMPARE(Edit(editor, "eAlias")->text(), QStringLiteral("A01"));
        QCOMPARE(Edit(editor, "eItemName")->text(), QStringLiteral("볼펜"));
        QCOMPARE(Edit(editor, "eStockUnit")->text(), QStringLiteral("EA"));
        QCOMPARE(Edit(editor, "eSubItemName")->text(), QString());
        // Focus is polled with a timeout because it may reach the field only after pending events
        // run.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), Edit(editor, "eSubItemName"), HangGuardMs);
        // The copied fields do not count as changes to the fresh record.
        QVERIFY(!editor.IsModified());
        TypeText(Edit(editor, "eSubItemName"), QStringLiteral("적색"));
        Click(editor, QStringLiteral("btnSaveAndClose"));
        // Save-and-close hides the window.
        QVERIFY(!editor.isVisible());
        // Both products share code, name and unit and differ only in 규격, in the order they were
        // saved.
        QCOMPARE(StoredItems(), (QStringList{"A01|볼펜|흑색|EA", "A01|볼펜|적색|EA"}));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from item where includetax = 2")), 2);
    }

    void aNewSubItemOfAnArticleKeepsItsCodeAndName()
    {
        TTestCompany company;
        // The first article has a unit; the pencil has none, and that empty unit is what the new
        // 규격 inherits.
        AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("흑색"),
                   QStringLiteral("EA"));
        const int pencil = AddProduct(QStringLiteral("A02"), QStringLiteral("연필"), QStringLiteral("HB"));
        TScriptedResponder responder;
        RegisterMastersOpeners();
        // The registered item entry must offer all three of New, NewSub and Edit.
        const TRecordEditorEntry *entry = RecordEditor(TMasterKind::Item);
        QVERIFY(entry && entry->New && entry->NewSub && entry->Edit);
        // Runs once NewSub's modal editor is up; it checks the copied, locked fields, types the 규격
        // and saves, which ends the modal call below.
        QTimer::singleShot(0, this, [] {
            auto *editor = qobject_cast<TfrmItemEditor *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(Edit(*editor, "eAlias")->text(), QStringLiteral("A02"));
            QVERIFY(Edit(*editor, "eAlias")->isReadOnly());
            QVERIFY(Edit(*editor, "eItemName")->isReadOnly());
            // The list box named ListBox1 stays hidden while adding a 규격.
            QVERIFY(!Control<QListWidget>(*editor, QStringLiteral("ListBox1"))->isVisible());
            TypeText(Edit(*editor, "eSubItemName"), QStringLiteral("2B"));
            Click(*editor, QStringLiteral("btnSaveAndClose"));
        });
        // NewSub returns the key of the saved row; it is above pencil because the row was inserted
        // after it.
        const int key = entry->NewSub(pencil);
        QVERIFY(key > pencil);
        QCOMPARE(StoredItems().last(), QStringLiteral("A02|연필|2B|"));
    }

    // One row per answer to the rename question: Yes renames both A01 products, No renames only
    // the edited one; A02 is unchanged either way.
    void renamingTheArticle_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("yes: every product of the article")
            << int(TDialogs::Yes) << QStringList{"A01|젤펜|흑색|", "A01|젤펜|적색|", "A02|볼펜심||"};
        QTest::newRow("no: the product only")
            << int(TDialogs::No) << QStringList{"A01|젤펜|흑색|", "A01|볼펜|적색|", "A02|볼펜심||"};
    }

    void renamingTheArticle()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, stored);
        TTestCompany company;
        const int black = AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("흑색"));
        AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("적색"));
        AddProduct(QStringLiteral("A02"), QStringLiteral("볼펜심"), QString());
        TRecordSet records(QStringLiteral("item"));
        records.Open();
        // The caller's list does not show the second product; the rename reaches it all the same.
        QVERIFY(records.SetFilter(QStringLiteral("subitemname <> '적색'")));
        // The black product must be current before the editor starts in Edit mode.
        QVERIFY(records.LocateKey(black));
        TScriptedResponder responder;
        // The queued answer is returned to the single rename question the save raises.
        responder.Queue(TDialogs::Button(answer));
        TShownEditor shown(records, TStart::Edit);
        Retype(Edit(shown.editor, "eItemName"), QStringLiteral("젤펜"));
        Click(shown.editor, QStringLiteral("btnSaveAndClose"));
        QVERIFY(!shown.editor.isVisible());
        // Exactly one question is asked, whichever answer is given.
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text,
                 QStringLiteral("품목명이 변경되었습니다.\n해당 품목에 포함되는 모든 상품의 품목명을 함께 "
                                "변경하시겠습니까?"));
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("상품정보"));
        QCOMPARE(StoredItems(), stored);
    }

    void theNameWarnings()
    {
        TTestCompany company;
        const int black = AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("흑색"));
        AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("적색"));
        AddProduct(QStringLiteral("A02"), QStringLiteral("연필"), QStringLiteral("HB"));
        TRecordSet records(QStringLiteral("item"));
        records.Open();
        QVERIFY(records.LocateKey(black));
        TScriptedResponder responder;
        {
            // Its own name warns of nothing; another 규격 of the article does.
            TShownEditor shown(records, TStart::Edit);
            // Return on the unchanged name asks nothing, although the sibling 적색 product has the
            // same name.
            Edit(shown.editor, "eItemName")->setFocus();
            QTest::keyClick(Edit(shown.editor, "eItemName"), Qt::Key_Return);
            QVERIFY(responder.Asked.isEmpty());
            // Changing the 규격 to the sibling's 규격 makes Return raise the duplicate question.
            Retype(Edit(shown.editor, "eSubItemName"), QStringLiteral("적색"));
            // Cancel to that question is expected to keep focus on the 규격 field.
            responder.Queue(TDialogs::Cancel);
            QTest::keyClick(Edit(shown.editor, "eSubItemName"), Qt::Key_Return);
            QCOMPARE(responder.Asked.size(), 1);
            QCOMPARE(responder.Asked.first().text,
                     QStringLiteral("같은 이름의 규격이 이미 존재합니다. 계속 하시겠습니까?"));
            // The question offers only Ok and Cancel.
            QCOMPARE(responder.Asked.first().buttons, TDialogs::Ok | TDialogs::Cancel);
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), Edit(shown.editor, "eSubItemName"),
                                      HangGuardMs);
            Click(shown.editor, QStringLiteral("btnCancel"));
            QCOMPARE(responder.Asked.size(), 1); // leaving for "취소" warns of nothing
        }
        // Clearing Asked makes the second block's checks count from zero.
        responder.Asked.clear();
        {
            // A new article warns of any existing name.
            TShownEditor shown(records, TStart::NewArticle);
            TypeText(Edit(shown.editor, "eAlias"), QStringLiteral("A09"));
            // Return on the code moves on to the name without a question.
            QTest::keyClick(Edit(shown.editor, "eAlias"), Qt::Key_Return);
            TypeText(Edit(shown.editor, "eItemName"), QStringLiteral("볼펜"));
            // Ok accepts the duplicate name, and focus then goes on to the 규격 field.
            responder.Queue(TDialogs::Ok);
            QTest::keyClick(Edit(shown.editor, "eItemName"), Qt::Key_Return);
            QCOMPARE(responder.Asked.size(), 1);
            QCOMPARE(responder.Asked.first().text,
                     QStringLiteral("같은 이름의 품목이 이미 존재합니다. 계속 하시겠습니까?"));
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), Edit(shown.editor, "eSubItemName"),
                                      HangGuardMs);
            // reject() closes the window without saving the new article.
            shown.editor.reject();
        }
    }

    void numbersAndTheVatTreatment()
    {
        TTestCompany company;
        TRecordSet records(QStringLiteral("item"));
        records.Open();
        TScriptedResponder responder;
        TShownEditor shown(records, TStart::NewArticle);
        TfrmItemEditor &editor = shown.editor;
        TypeText(Edit(editor, "eAlias"), QStringLiteral("N01"));
        TypeText(Edit(editor, "eItemName"), QStringLiteral("공책"));
        // Page index 1 of PageControl1 holds the price fields.
        Control<QTabWidget>(editor, QStringLiteral("PageControl1"))->setCurrentIndex(1);
        QLineEdit *purchase = Edit(editor, "ePurchasePrice");
        purchase->setFocus();
        // A price typed with a thousands separator is stored as 1200.0.
        Retype(purchase, QStringLiteral("1,200"));
        QTest::keyClick(purchase, Qt::Key_Return);
        // Return moves focus from the purchase price to the wholesale price.
        QCOMPARE(QApplication::focusWidget(), Edit(editor, "eWholesalePrice"));
        Retype(Edit(editor, "eWholesalePrice"), QStringLiteral("abc"));
        QTest::keyClick(Edit(editor, "eWholesalePrice"), Qt::Key_Return);
        // Text that is not a number turns into 0 when the field is left, and is stored as 0.0.
        QCOMPARE(Edit(editor, "eWholesalePrice")->text(), QStringLiteral("0")); // not a number on leaving
        // The VAT list sets the text and the code; typed text is a treatment only when it names one.
        QLineEdit *vat = Edit(editor, "eIncludeTax");
        vat->setFocus();
        // F12 opens the lstIncludeTax list under the VAT field.
        QTest::keyClick(vat, Qt::Key_F12);
        auto *list = Control<QListWidget>(editor, QStringLiteral("lstIncludeTax"));
        QVERIFY(list->isVisible());
        // Down in the field moves into the list; the second Down and Return pick the entry whose
        // text is 부가세포함.
        QTest::keyClick(vat, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(vat->text(), QStringLiteral("부가세포함"));
        // The list choice sets both the text and code 1.
        QCOMPARE(editor.IncludeTax(), 1);
        TypeText(vat, QStringLiteral("x"));
        // An appended "x" makes the text name no treatment, so IncludeTax reports -1.
        QCOMPARE(editor.IncludeTax(), -1);
        // Typing the full treatment name again restores code 1 without the list.
        Retype(vat, QStringLiteral("부가세포함"));
        QCOMPARE(editor.IncludeTax(), 1);
        Click(editor, QStringLiteral("btnSaveAndClose"));
        // The stored row joins purchase price, wholesale price and includetax with bars, e.g.
        // "1200.0|0.0|1".
        QCOMPARE(
            QueryString(QStringLiteral("select purchaseprice || '|' || wholesaleprice || '|' || includetax "
                                       "from item")),
            QStringLiteral("1200.0|0.0|1"));
    }

    void viewingChangesNothing()
    {
        TTestCompany company;
        const int black = AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("흑색"));
        AddProduct(QStringLiteral("A02"), QStringLiteral("연필"), QStringLiteral("HB"));
        TScriptedResponder responder;
        // Checks the viewer opened by ViewItemById: the name is read-only and every save, new and
        // navigation control is disabled; closing it returns from the call.
        QTimer::singleShot(0, this, [] {
            auto *editor = qobject_cast<TfrmItemEditor *>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(Edit(*editor, "eItemName")->text(), QStringLiteral("볼펜"));
            QVERIFY(Edit(*editor, "eItemName")->isReadOnly());
            for (const char *name : {"btnSaveAndNew", "btnNewItem", "btnSaveAndClose", "lblNext", "lblLast"})
                QVERIFY2(!Control<QWidget>(*editor, QLatin1String(name))->isEnabled(), name);
            editor->close();
        });
        // Viewing asks no question and changes no row.
        QVERIFY(ViewItemById(black));
        QVERIFY(responder.Asked.isEmpty());
    }

    void deletingAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes") << int(TDialogs::Yes) << true;
        QTest::newRow("no") << int(TDialogs::No) << false;
    }

    void deletingAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        TTestCompany company;
        const int black = AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("흑색"));
        // The inventorytrack line tied to the product shows that a Yes also removes the item's
        // inventory lines.
        Fixture::AddLine(-1, QStringLiteral("2024-01-01"), 1, black, QStringLiteral("이월"),
                         QStringLiteral("입고가"), Currency(10), Currency(100));
        TRecordSet records(QStringLiteral("item"));
        records.Open();
        TScriptedResponder responder;
        // The queued Yes or No answers the single delete confirmation.
        responder.Queue(TDialogs::Button(answer));
        QCOMPARE(DeleteItem(records), deleted);
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("삭제 확인"));
        // No is the default button, so an unthinking Enter keeps the product.
        QCOMPARE(responder.Asked.first().defaultButton, TDialogs::No);
        // Only the start of the text is checked; it names code, item name and 규격.
        QVERIFY(responder.Asked.first().text.startsWith(
            QStringLiteral("상품 (A01) 볼펜 흑색 을(를) 삭제합니다.")));
        // With Yes both the item and its inventory line are gone; with No both are kept.
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from item")), deleted ? 0 : 1);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from inventorytrack")), deleted ? 0 : 1);
    }

    void theQuickSearchLinkEditsTheItem()
    {
        TTestCompany company;
        AddProduct(QStringLiteral("A01"), QStringLiteral("볼펜"), QStringLiteral("흑색"));
        const int pencil = AddProduct(QStringLiteral("A02"), QStringLiteral("연필"), QStringLiteral("HB"));
        TScriptedResponder responder;
        RegisterMastersOpeners();
        QString header;
        // Reads the header of whatever modal window the link opens, then closes it so the call
        // returns.
        QTimer::singleShot(0, this, [&header] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                header = Control<QLabel>(*modal, QStringLiteral("lblHeader"))->text();
                modal->close();
            }
        });
        // Code 1020 opens the item editor for the pencil, whose header joins name and 규격 as
        // "연필HB".
        QVERIFY(OpenFunctionForRecord(1020, pencil));
        QCOMPARE(header, QStringLiteral("연필HB"));
        // Only two products exist, so pencil + 10 names no row; the call still returns true and
        // shows the not-registered message instead of an editor.
        QVERIFY(OpenFunctionForRecord(1020, pencil + 10));
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text, QStringLiteral("선택한 상품이 등록되어 있지 않습니다."));
    }
};

QB_TEST_MAIN(TestItemEditor)
#include "tst_itemeditor.moc"
