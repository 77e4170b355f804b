/*
 * Tests the stock adjustment list window and its editor against a test company. It covers typing
 * into the grid, finding and sorting rows, saving, overwriting, printing, deleting, closing with
 * unsaved edits, and rebuilding kept stock tables that were dropped. TBooks adds three items and a
 * purchase of ten bolts at 500, so the bolt's price reads 50. The editor runs modally from the
 * list or from EditStockAdjustment, reached through a WhenShown armed before the blocking call, or
 * as a plain shown window that the test drives. Results are read back through Headers,
 * AdjustmentLines and OnHand.
 */
#include "CloseQuestion.h"
#include "DateBoxKeys.h"
#include "Fixtures.h"
#include "KeptStockChecks.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "data/Controllers.h"
#include "data/Dbacc.h"
#include "inventory/services/InventoryOpeners.h"
#include "inventory/windows/InvAdjust.h"
#include "inventory/windows/InvAdjustEditor.h"
#include "masters/windows/PriceGridModel.h"
#include "print/CustomPreview2.h"
#include "services/BLL.h"
#include "services/CompanyDatabase.h"
#include "services/FunctionOpeners.h"
#include "services/KeptTables.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "windows/DatePicker.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <optional>

using namespace Fixture;

namespace {

// Day, 2024-03-05, is the adjustment date most tests use, four days after the purchase of TBooks.
const QDate Day(2024, 3, 5);

// Runs the act on the modal dialog once it is shown and cancels what the act left open. The progress
// windows shown before the dialog run events, so the dialog is waited for (up to HangGuardMs).
void WhenShown(QObject *context, const std::function<void(QDialog &)> &act, bool *shown = nullptr,
               const std::optional<QDeadlineTimer> &giveUp = std::nullopt)
{
    // The first try runs at once, and each retry comes 20 ms later. The deadline is made by the
    // first call and passed on, so the whole wait lasts at most HangGuardMs. When the deadline
    // expires, shown keeps the value the caller gave it, because this helper only ever sets it
    // true.
    QTimer::singleShot(giveUp ? 20 : 0, context,
                       [context, act, shown, giveUp = giveUp.value_or(QDeadlineTimer(HangGuardMs))] {
                           auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                           if (!dialog || !dialog->isVisible()) {
                               if (!giveUp.hasExpired())
                                   WhenShown(context, act, shown, giveUp);
                               return;
                           }
                           if (shown)
                               *shown = true;
                           act(*dialog);
                           if (dialog->isVisible())
                               CloseWithoutQuestion(dialog);
                       });
}

// Books a receipt dated 2024-03-01 at the given total value. Ten bolts at 500 give the bolt's grid
// price of 50.
void Movement(int transactId, int itemNo, int itemId, Currency in, Currency value)
{
    TInventoryLine line;
    line.TransactDate = QStringLiteral("2024-03-01");
    line.TransactId = transactId;
    line.ItemNo = itemNo;
    line.ItemId = itemId;
    line.InvType = QStringLiteral("매입");
    line.InvType2 = line.InvType;
    line.QuantityIn = in;
    line.StockValue = value;
    line.SKey = SKey(line.TransactDate, transactId, itemNo);
    TInventoryController::Insert(line);
}

QTableWidget *Grid(const QWidget &editor)
{
    return editor.findChild<QTableWidget *>(QStringLiteral("ItemView"));
}

// Types a value into a cell as the user does: the editor opened, the text typed, Enter.
void Type(QTableWidget *grid, int row, int column, const QString &text)
{
    grid->setCurrentCell(row, column);
    grid->editItem(grid->item(row, column));
    QLineEdit *editor = nullptr;
    // The last visible line edit in the viewport is taken as the cell editor just opened. The
    // QVERIFY fails the test if the cell opened none.
    for (QLineEdit *open : grid->viewport()->findChildren<QLineEdit *>()) {
        if (open->isVisible())
            editor = open;
    }
    QVERIFY(editor);
    // Selecting all first lets the insert below replace the cell's old text.
    editor->selectAll();
    // Hangul cannot go through the key simulation.
    editor->insert(text);
    // The view takes the text from a queued call after the key.
    const QPointer<QLineEdit> open(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    // The wait ends once the editor is deleted or hidden, or after HangGuardMs. The QPointer turns
    // null on deletion instead of dangling.
    QTRY_VERIFY_WITH_TIMEOUT(!open || !open->isVisible(), HangGuardMs);
}

// Texts of the columns 1 to 8 of a grid row.
QString RowText(QTableWidget *grid, int row)
{
    QStringList cells;
    // Column 0 is skipped; it is hidden in the editor, as
    // typedQuantitiesAndPricesAreRoundedAndCarried checks.
    for (int c = 1; c < grid->columnCount(); ++c)
        cells << grid->item(row, c)->text();
    return cells.join(QLatin1Char(' '));
}

// Row index of the alias in the grid.
int RowOf(QTableWidget *grid, const QString &alias)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, 1)->text() == alias)
            return r;
    }
    // Returns -1 when no row has the alias in column 1.
    return -1;
}

QStringList Headers()
{
    QStringList rows;
    // One entry per stored adjustment, ordered by date and written as date|remark|summary|amount,
    // for example 2024-03-05|실사|볼트 외 1 건|220.
    const auto q = OpenDataSet(
        QStringLiteral("select transactdate, remark, summary, amount from invadjust order by transactdate"));
    while (NextRow(*q))
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(q->value(0).toString(), q->value(1).toString(), q->value(2).toString(),
                         Currency::fromVariant(q->value(3)).toString());
    return rows;
}

int AdjustmentLines()
{
    // The tests count the inventorytrack rows with this transactid to see adjustment lines written
    // or removed.
    return QueryInteger(QStringLiteral("select count(*) from inventorytrack where transactid = 2147483647"));
}

Currency OnHand(int itemId)
{
    return QueryCurrency(
        QStringLiteral(
            "select coalesce(sum(quantityin - quantityout), 0) from inventorytrack where itemid = %1")
            .arg(itemId));
}

void SaveOn(const QDate &date, const QString &alias, double quantity, double price, const QString &remark)
{
    // Loads the date's grid rows and changes only the alias's row. The whole list is then saved
    // under the remark, without any window.
    QList<TInvAdjustRow> rows = LoadStockAdjustmentRows(date, false);
    for (TInvAdjustRow &row : rows) {
        if (row.Alias == alias) {
            row.Quantity = Currency::fromDouble(quantity);
            row.Price = Currency::fromDouble(price);
        }
    }
    SaveStockAdjustment(QDate(), date, remark, rows);
}

// The list window "재고조정" opened by its function code; null when it did not open.
TfrmInvAdjust *OpenList()
{
    // A refused opening returns null at once. Otherwise the first visible list window among the
    // top-level widgets is returned.
    if (!OpenFunction(4106))
        return nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<TfrmInvAdjust *>(window); found && found->isVisible())
            return found;
    }
    return nullptr;
}

struct TBooks
{
    TBooks()
    {
        // A fresh grid lists the three items as rows 0, 1 and 2. The bolt has 10 in stock at 50,
        // the nut has no stock, and the washer has neither stock nor a price.
        bolt = AddItem(QStringLiteral("A1"), QStringLiteral("볼트"));
        nut = AddItem(QStringLiteral("B1"), QStringLiteral("너트"));
        // The nut's row shows this purchase price of 70, and the M8 text shows after its name.
        ExecQuery(QStringLiteral("update item set subitemname = 'M8', purchaseprice = 70 where pkid = %1")
                      .arg(nut));
        washer = AddItem(QStringLiteral("C1"), QStringLiteral("와셔"));
        const int purchase = AddVoucher(20, QStringLiteral("2024-03-01"), 0, Currency());
        Movement(purchase, 1, bolt, 10, 500);
    }
    TTestCompany company;
    int bolt = 0, nut = 0, washer = 0;
};

} // namespace

class TestInvAdjustWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterInventoryOpeners();
        // Amounts show without decimals unless a test sets AmountFPDigit itself, as the first test
        // does and then undoes.
        AmountFPDigit = 0;
        AmountFraction = 0;
    }

    void typedQuantitiesAndPricesAreRoundedAndCarried()
    {
        TBooks books;
        // With one decimal digit, 10 shows as 10.0 and typed values round to one place.
        AmountFPDigit = 1;
        TfrmInvAdjustEditor editor(Day);
        editor.show();
        QTableWidget *grid = Grid(editor);
        QCOMPARE(grid->rowCount(), 3);
        // The bolt's row has no spec texts, hence the blank cells. Then come on hand 10,
        // adjustment 0, price 50, and 10 after the adjustment.
        QCOMPARE(RowText(grid, 0), QStringLiteral("A1 볼트   10.0 0.0 50.0 10.0"));
        QCOMPARE(RowText(grid, 1), QStringLiteral("B1 너트 M8  0.0 0.0 70.0 0.0"));
        QVERIFY(grid->isColumnHidden(0));
        // Column 5, on hand, is read-only; column 6, the adjustment, accepts typing.
        QVERIFY(!(grid->item(0, 5)->flags() & Qt::ItemIsEditable));
        QVERIFY(grid->item(0, 6)->flags() & Qt::ItemIsEditable);

        // The thousands separator is accepted and the value rounds to -1,234.6. After the
        // adjustment the row shows 10 - 1,234.6 = -1,224.6.
        Type(grid, 0, 6, QStringLiteral("-1,234.56"));
        QCOMPARE(RowText(grid, 0), QStringLiteral("A1 볼트   10.0 -1,234.6 50.0 -1,224.6"));
        {
            // Not a number: refused with a message, the typed text kept for correcting.
            TScriptedResponder responder;
            Type(grid, 0, 6, QStringLiteral("많이"));
            QCOMPARE(responder.Asked.size(), 1);
            QCOMPARE(grid->item(0, 6)->text(), QStringLiteral("많이"));
        }
        // Typing 0 brings the row back to its loaded values.
        Type(grid, 0, 6, QStringLiteral("0"));
        QCOMPARE(RowText(grid, 0), QStringLiteral("A1 볼트   10.0 0.0 50.0 10.0"));
        // The price rounds the same way, both in the cell and in the row data that Rows returns.
        Type(grid, 1, 7, QStringLiteral("12.34"));
        QCOMPARE(grid->item(1, 7)->text(), QStringLiteral("12.3"));
        QCOMPARE(editor.Rows().at(1).Price, Currency::fromDouble(12.3));
        CloseWithoutQuestion(&editor);
        // Restored so that the following tests see amounts without decimals again.
        AmountFPDigit = 0;
    }

    void findAndSort()
    {
        TBooks books;
        TfrmInvAdjustEditor editor(Day);
        editor.show();
        QTableWidget *grid = Grid(editor);
        TScriptedResponder responder;
        // The search starts from the current cell at row 0 and keeps its column.
        grid->setCurrentCell(0, 1);
        // The queued answer gives M8 as the text typed into the find question.
        responder.Queue(TDialogs::Ok, QStringLiteral("M8"));
        editor.FindItem();
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(grid->currentColumn(), 1);
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("상품 찾기"));
        QCOMPARE(responder.Asked.first().text,
                 QStringLiteral("검색할 상품의 코드나 품목명,규격을 입력하세요."));
        // Looked for below the current row only, case and all.
        editor.FindNext();
        // Nothing matches below the nut's row, so the current row stays put and the message names
        // the text searched for.
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(responder.Asked.last().text, QStringLiteral("'M8'을(를) 찾을 수 없습니다."));
        grid->setCurrentCell(0, 1);
        QVERIFY(!editor.Find(QStringLiteral("m8")));
        QCOMPARE(grid->currentRow(), 0);
        // From row 0, the washer is found by name in row 2.
        QVERIFY(editor.Find(QStringLiteral("와셔")));
        QCOMPARE(grid->currentRow(), 2);

        // Type into the nut's row, then sort by name both ways: the typed quantity travels with it.
        Type(grid, RowOf(grid, QStringLiteral("B1")), 6, QStringLiteral("3"));
        // Clicks on column 2 sort by name: first ascending, with 너트 on top, then descending, with
        // 와셔 on top.
        grid->horizontalHeader()->sectionClicked(2);
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("너트"));
        grid->horizontalHeader()->sectionClicked(2);
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("와셔"));
        grid->horizontalHeader()->sectionClicked(5); // not a sort column
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("와셔"));
        // The nut's typed 3 is still in its row after both sorts.
        QCOMPARE(grid->item(RowOf(grid, QStringLiteral("B1")), 6)->text(), QStringLiteral("3"));
        CloseWithoutQuestion(&editor);
    }

    // Two items on a date: saved, listed, both stocks moved; printed with only them; deleted again.
    void fromTheListToTheBooksAndBack()
    {
        TBooks books;
        TScriptedResponder responder;
        // The list is held through a QPointer, because closing deletes it; the final wait checks
        // for that.
        const QPointer<TfrmInvAdjust> list = OpenList();
        QVERIFY(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("재고조정"));
        QCOMPARE(list->Data->rowCount(), 0);

        WhenShown(this, [](QDialog &dialog) {
            auto *editor = qobject_cast<TfrmInvAdjustEditor *>(&dialog);
            QVERIFY(editor);
            // A new adjustment starts on today's date, so the act sets Day.
            QCOMPARE(editor->Entered->date(), QDate::currentDate());
            editor->Entered->setDate(Day);
            editor->Remark->setText(QStringLiteral("실사"));
            QTableWidget *grid = Grid(dialog);
            Type(grid, RowOf(grid, QStringLiteral("A1")), 6, QStringLiteral("-4"));
            Type(grid, RowOf(grid, QStringLiteral("B1")), 6, QStringLiteral("6"));
            editor->btnOK->click();
            QVERIFY(!dialog.isVisible());
        });
        list->actNew->trigger();
        // The save's report is the only question asked: two items adjusted, with advice to
        // recompute costs.
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().caption, QStringLiteral("재고조정"));
        QCOMPARE(responder.Asked.first().text,
                 QStringLiteral("2개 상품 재고조정되었습니다.\n\n정확한 원가산출을 위해, 조정이 된 상품은 "
                                "상품원가재계산을 실행하기를 권장합니다."));
        QCOMPARE(list->Data->rowCount(), 1);
        QCOMPARE(list->Data->Value(0, QStringLiteral("transactdate")).toString(),
                 QStringLiteral("2024-03-05"));
        QCOMPARE(list->Data->Value(0, QStringLiteral("summary")).toString(), QStringLiteral("볼트 외 1 건"));
        QCOMPARE(list->CurrentDate(), Day);
        // -4 at 50 and 6 at 70.
        QCOMPARE(Headers(), QStringList{QStringLiteral("2024-03-05|실사|볼트 외 1 건|220")});
        // The bolt's 10 less 4 leaves 6, the nut's 0 plus 6 makes 6, and the washer is untouched.
        QCOMPARE(OnHand(books.bolt), Currency(6));
        QCOMPARE(OnHand(books.nut), Currency(6));
        QCOMPARE(OnHand(books.washer), Currency());

        // The printout lists the two adjusted items only, under the date.
        TfrmInvAdjustEditor printed(Day);
        // Adjusted-only keeps just the items that have an adjustment. The string grid therefore
        // holds a header row, the bolt and the nut.
        printed.SetAdjustedOnly(true);
        QVERIFY(printed.LoadStockAdjustmentGrid());
        const std::unique_ptr<QStandardItemModel> strings = printed.StringGrid();
        QCOMPARE(strings->rowCount(), 3);
        // Row 0 holds the headers. The bolt's quantity after the adjustment, 6, is in column 8;
        // the nut's adjustment 6 and price 70 are in columns 6 and 7.
        QCOMPARE(strings->index(0, 8).data().toString(), QStringLiteral("조정후수량"));
        QCOMPARE(strings->index(1, 1).data().toString(), QStringLiteral("A1"));
        QCOMPARE(strings->index(1, 8).data().toString(), QStringLiteral("6"));
        QCOMPARE(strings->index(2, 6).data().toString(), QStringLiteral("6"));
        QCOMPARE(strings->index(2, 7).data().toString(), QStringLiteral("70"));
        bool previewed = false;
        // The print action runs a preview dialog, which is recognised by its title.
        WhenShown(this, [&previewed](QDialog &dialog) {
            auto *preview = qobject_cast<TfrmCustomPreview2 *>(&dialog);
            previewed = preview && preview->Title() == QStringLiteral("재고조정");
        });
        list->actPrint->trigger();
        QVERIFY(previewed);

        // Yes answers the delete confirmation. The header, the adjustment lines and the bolt's 4
        // fewer then all disappear.
        responder.Queue(TDialogs::Yes);
        list->actDelete->trigger();
        QCOMPARE(responder.Asked.last().text, QStringLiteral("정말 삭제하시겠습니까?"));
        QCOMPARE(list->Data->rowCount(), 0);
        QVERIFY(Headers().isEmpty());
        QCOMPARE(AdjustmentLines(), 0);
        QCOMPARE(OnHand(books.bolt), Currency(10));
        list->close();
        QTRY_VERIFY_WITH_TIMEOUT(!list, HangGuardMs);
    }

    // "신규" filled by keys: the date typed whole (also after a click into it just typed), Tab on to the
    // remark, Tab into the grid, the quantities typed in their cells with Down between them, "확인" clicked.
    // The date and the remark stored are those typed; no key meant for the grid reached the date.
    void newAdjustmentByKeys()
    {
        TBooks books;
        TScriptedResponder responder;
        const QPointer<TfrmInvAdjust> list = OpenList();
        QVERIFY(list);
        const QStringList ways = {"(opened)", "{TypedClick}", "{TypedClickDay}"};
        QStringList held;
        QStringList reached;
        WhenShown(this, [&](QDialog &dialog) {
            auto *editor = qobject_cast<TfrmInvAdjustEditor *>(&dialog);
            QVERIFY(editor);
            QVERIFY(QTest::qWaitForWindowActive(editor, HangGuardMs));
            // The date picker must have focus when the editor opens.
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor->Entered));
            held = DateTypedEachWay(editor->Entered, ways);
            // The last date typed, 20240306, is the one stored, and Tab then moves on to the
            // remark.
            PressKeys({"20240306", "{Tab}"});
            // reached records where focus lands after each Tab; Remark and then ItemView are
            // expected.
            reached << QApplication::focusWidget()->objectName();
            PressKeys({"XYZ", "{Tab}"});
            reached << QApplication::focusWidget()->objectName();
            // From the first row's code to its adjustment quantity; key by key, as the first key of a cell
            // opens its editor, which takes the keys after it.
            PressKeys({"{Right}", "{Right}", "{Right}", "{Right}", "{Right}", "-", "4", "{Enter}"});
            // Processing events lets the queued commit of the cell take its value before Down
            // moves on.
            QApplication::processEvents();
            // Down moves to the nut's row in the same column, where 6 is typed.
            PressKeys({"{Down}", "6", "{Enter}"});
            QApplication::processEvents();
            QCOMPARE(editor->Entered->date(), QDate(2024, 3, 6));
            QCOMPARE(editor->Remark->text(), QStringLiteral("XYZ"));
            QTest::mouseClick(editor->btnOK, Qt::LeftButton);
            // If the dialog stayed open, the failure shows the questions it asked.
            QVERIFY2(!dialog.isVisible(), qPrintable(responder.AskedTexts()));
        });
        list->actNew->trigger();
        QCOMPARE(held, DatesTakenEachWay(ways));
        QCOMPARE(reached, (QStringList{"Remark", "ItemView"}));
        // The count of the closing message only.
        QCOMPARE(responder.Asked.size(), 1);
        // The amount is the same as in the list test, -4 × 50 + 6 × 70 = 220, stored on the 6th
        // with remark XYZ.
        QCOMPARE(Headers(), QStringList{QStringLiteral("2024-03-06|XYZ|볼트 외 1 건|220")});
        QCOMPARE(OnHand(books.bolt), Currency(6));
        QCOMPARE(OnHand(books.nut), Currency(6));
        list->close();
        QTRY_VERIFY_WITH_TIMEOUT(!list, HangGuardMs);
    }

    void answeringNoToTheOverwriteChangesNothing()
    {
        TBooks books;
        // Two stored adjustments: the 5th with the bolt at 1 and 50, and the 6th with the nut at 2
        // and 70. Their headers and line count are kept to compare with after No.
        SaveOn(Day, QStringLiteral("A1"), 1, 50, QStringLiteral("5일"));
        SaveOn(Day.addDays(1), QStringLiteral("B1"), 2, 70, QStringLiteral("6일"));
        const QStringList headers = Headers();
        const int lines = AdjustmentLines();

        // Each answer repeats the same edit with a fresh responder. No runs first, so Yes starts
        // from untouched books.
        for (const TDialogs::Button answer : {TDialogs::No, TDialogs::Yes}) {
            TScriptedResponder responder;
            responder.Queue(answer);
            bool closed = false;
            WhenShown(this, [&closed](QDialog &dialog) {
                auto *editor = qobject_cast<TfrmInvAdjustEditor *>(&dialog);
                QCOMPARE(editor->Remark->text(), QStringLiteral("5일"));
                QTableWidget *grid = Grid(dialog);
                QCOMPARE(grid->item(RowOf(grid, QStringLiteral("A1")), 6)->text(), QStringLiteral("1"));
                editor->Entered->setDate(Day.addDays(1)); // the grid now shows the 6th's adjustment
                // The washer gets 9 on the 6th's grid, so the save meets the adjustment stored on
                // the 6th and asks to overwrite it.
                Type(grid, RowOf(grid, QStringLiteral("C1")), 6, QStringLiteral("9"));
                editor->btnOK->click();
                closed = !dialog.isVisible();
            });
            // Opens the editor on the 5th and returns the dialog's result once WhenShown's act has
            // finished.
            const int result = EditStockAdjustment(Day);
            QVERIFY(closed);
            QCOMPARE(responder.Asked.first().caption, QStringLiteral("겹쳐쓰기 확인"));
            QCOMPARE(responder.Asked.first().text,
                     QStringLiteral("같은 조정일자의 재고조정자료가 있습니다.\n겹쳐쓰시겠습니까?"));
            // No rejects the save without a further message and leaves both adjustments and their
            // lines as they were.
            if (answer == TDialogs::No) {
                QCOMPARE(result, int(QDialog::Rejected));
                QCOMPARE(responder.Asked.size(), 1);
                QCOMPARE(Headers(), headers);
                QCOMPARE(AdjustmentLines(), lines);
            } else {
                // Yes leaves one header, the 6th's, with its remark loaded along with its grid.
                // The nut's 2 × 70 plus the washer's 9 × 0 make 140 over two lines, and the 5th's
                // adjustment is gone.
                QCOMPARE(result, int(QDialog::Accepted));
                QCOMPARE(Headers(), QStringList{QStringLiteral("2024-03-06|6일|너트 M8 외 1 건|140")});
                QCOMPARE(AdjustmentLines(), 2);
            }
        }
    }

    void savingWithNothingEnteredWritesNothing()
    {
        TBooks books;
        TScriptedResponder responder;
        WhenShown(this, [](QDialog &dialog) {
            auto *editor = qobject_cast<TfrmInvAdjustEditor *>(&dialog);
            editor->Entered->setDate(Day);
            editor->Remark->setText(QStringLiteral("빈 조정"));
            // With no quantity entered, OK refuses with a message and keeps the editor open with
            // its remark. WhenShown then closes the editor, so the call returns Rejected.
            editor->btnOK->click();
            QVERIFY(dialog.isVisible());
            QCOMPARE(editor->Remark->text(), QStringLiteral("빈 조정"));
        });
        QCOMPARE(EditStockAdjustment(QDate()), int(QDialog::Rejected));
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(responder.Asked.first().text,
                 QStringLiteral("조정수량을 입력한 상품이 없어 저장할 내용이 없습니다."));
        QVERIFY(Headers().isEmpty());
        QCOMPARE(AdjustmentLines(), 0);
    }

    void aFailedSaveKeepsTheEditorOpen()
    {
        TBooks books;
        // The trigger aborts every insert into invadjust with the text disk full, so the save
        // fails at its header.
        ExecQuery(QStringLiteral("create trigger fail_header before insert on invadjust begin select "
                                 "raise(abort, 'disk full'); end"));
        TScriptedResponder responder;
        WhenShown(this, [](QDialog &dialog) {
            auto *editor = qobject_cast<TfrmInvAdjustEditor *>(&dialog);
            editor->Entered->setDate(Day);
            Type(Grid(dialog), 0, 6, QStringLiteral("2"));
            editor->btnOK->click();
            // The editor stays open and keeps the typed 2.
            QVERIFY(dialog.isVisible());
            QCOMPARE(Grid(dialog)->item(0, 6)->text(), QStringLiteral("2"));
        });
        EditStockAdjustment(QDate());
        // The one question is the save error, and it carries the database's own text; no
        // adjustment line remains.
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.first().text.startsWith(
            QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.")));
        QVERIFY(responder.Asked.first().text.contains(QStringLiteral("disk full")));
        QCOMPARE(AdjustmentLines(), 0);
        ExecQuery(QStringLiteral("drop trigger fail_header"));
    }

    // A stored adjustment asks before a close drops a change: its remark typed over, or the bolt's
    // adjustment typed over in the grid. A remark typed back, a quantity typed back, or an adjustment only
    // looked at asks nothing; "취소" drops the change without a word.
    void closingAsksAfterAChange_data()
    {
        AddCloseQuestionRows(
            {QStringLiteral("remark"), QStringLiteral("quantity")},
            {QStringLiteral("nothing"), QStringLiteral("remark back"), QStringLiteral("quantity back")});
    }

    void closingAsksAfterAChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, way);
        QFETCH(int, answer);
        TBooks books;
        SaveOn(Day, QStringLiteral("A1"), 1, 50, QStringLiteral("5일"));
        // Joins the headers with every adjustment line written as item x quantity x price, so the
        // bolt saved at 1 and 50 reads as its id followed by x1.0x50.0.
        const auto stored = [] {
            return (Headers() << QueryString(QStringLiteral(
                        "select group_concat(itemid || 'x' || quantityin || 'x' || unitprice) from "
                        "inventorytrack where transactid = 2147483647")))
                .join(QLatin1Char('/'));
        };
        const QString before = stored();
        QCOMPARE(before, QStringLiteral("2024-03-05|5일|볼트|50/%1x1.0x50.0").arg(books.bolt));

        TfrmInvAdjustEditor editor(Day);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor.Entered));
        QTableWidget *grid = Grid(editor);
        QString saved = before;
        // Tab from the date reaches the remark. For remark back, the remark is then typed over
        // with the stored 5일 again.
        if (change.startsWith(QLatin1String("remark"))) {
            PressKeys({"{Tab}", "재고실사"});
            QCOMPARE(editor.Remark->text(), QStringLiteral("재고실사"));
            saved = QStringLiteral("2024-03-05|재고실사|볼트|50/%1x1.0x50.0").arg(books.bolt);
            if (change == QLatin1String("remark back"))
                PressKeys({"{CtrlA}", "5일"});
        } else if (change.startsWith(QLatin1String("quantity"))) {
            // To the bolt's adjustment in the first row; the first key opens the cell's editor.
            PressKeys(
                {"{Tab}", "{Tab}", "{Right}", "{Right}", "{Right}", "{Right}", "{Right}", "4", "{Enter}"});
            QApplication::processEvents();
            QCOMPARE(grid->item(0, TfrmInvAdjustEditor::ColQuantity)->text(), QStringLiteral("4"));
            // 4 bolts at 50 make an amount of 200.
            saved = QStringLiteral("2024-03-05|5일|볼트|200/%1x4.0x50.0").arg(books.bolt);
            if (change == QLatin1String("quantity back")) {
                // After Enter the same cell stays current, so typing 1 opens its editor again and
                // restores the stored quantity.
                PressKeys({"1", "{Enter}"});
                QApplication::processEvents();
                QCOMPARE(grid->item(0, TfrmInvAdjustEditor::ColQuantity)->text(), QStringLiteral("1"));
            }
        }
        // The values on screen are kept, to check that Cancel leaves them in place.
        const QString remark = editor.Remark->text();
        const QString quantity = grid->item(0, TfrmInvAdjustEditor::ColQuantity)->text();
        CloseAnswering(&editor, way, answer);
        // Only Yes stores the change; every other answer leaves the stored string as it was
        // before.
        QCOMPARE(stored(), answer == TDialogs::Yes ? saved : before);
        if (answer == TDialogs::Cancel) {
            QCOMPARE(editor.Remark->text(), remark);
            QCOMPARE(grid->item(0, TfrmInvAdjustEditor::ColQuantity)->text(), quantity);
            CloseWithoutQuestion(&editor);
            QCOMPARE(stored(), before);
        }
    }

    // The close box while a quantity is being typed into its cell takes the quantity first.
    void theCloseBoxTakesTheCellBeingTyped()
    {
        TBooks books;
        TfrmInvAdjustEditor editor(Day);
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
        // 7 is typed without Enter, so the cell's editor is still open when the close box is used.
        PressKeys({"{Tab}", "{Tab}", "{Right}", "{Right}", "{Right}", "{Right}", "{Right}", "7"});
        QTableWidget *grid = Grid(editor);
        QVERIFY(grid->indexWidget(grid->currentIndex()));
        // Answering Yes saves the 7 taken from the open editor: 7 × 50 = 350, with an empty
        // remark.
        CloseAnswering(&editor, QStringLiteral("close box"), TDialogs::Yes);
        QCOMPARE(Headers(), QStringList{QStringLiteral("2024-03-05||볼트|350")});
    }

    // A kept stock table taken away past the program (an outside tool) while the books are open is made
    // again by the editor's read, as the reports do: the editor opened from the list shows every item's
    // stock, the user is told once what was made again, and the kept stock totals are a rebuild's.
    void aMissingStockTableIsMadeAgainByTheRead_data()
    {
        QTest::addColumn<QString>("table");
        // One data row per kept stock table, each dropped in its own run.
        for (const char *table : {"stockrun", "stockblock", "stockrundirty"})
            QTest::newRow(table) << QString::fromLatin1(table);
    }

    void aMissingStockTableIsMadeAgainByTheRead()
    {
        QFETCH(QString, table);
        TBooks books;
        // The nut is adjusted by 4 at 70 on the day before Day, so its row must show 4 on hand
        // after the rebuild.
        SaveOn(Day.addDays(-1), QStringLiteral("B1"), 4, 70, QString());
        // Dropping the table leaves the kept tables short, as MissingObjects reports.
        ExecQuery(QStringLiteral("drop table ") + table);
        QVERIFY(KeptTables::MissingObjects().contains(table));
        TScriptedResponder responder;
        const QPointer<TfrmInvAdjust> list = OpenList();
        QVERIFY(list);
        QStringList shown;
        bool opened = false;
        WhenShown(
            this,
            [&shown](QDialog &dialog) {
                QTableWidget *grid = Grid(dialog);
                for (int r = 0; r < grid->rowCount(); ++r)
                    shown << RowText(grid, r);
            },
            &opened);
        list->actNew->trigger();
        QVERIFY(opened);
        // Without decimals the rows read on hand, adjustment, price and after. The washer, with no
        // stock and no price, shows zeros.
        QCOMPARE(shown,
                 (QStringList{QStringLiteral("A1 볼트   10 0 50 10"), QStringLiteral("B1 너트 M8  4 0 70 4"),
                              QStringLiteral("C1 와셔   0 0 0 0")}));
        // A single question tells what was made again and names the dropped table.
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY2(responder.Asked.first().text.contains(QStringLiteral("다시 만들었습니다")) &&
                     responder.Asked.first().text.contains(table),
                 qPrintable(responder.AskedTexts()));
        QVERIFY(KeptTables::MissingObjects().isEmpty());
        // Lists every kept stock total that differs from a full rebuild; none may differ.
        const QStringList unlike = KeptStockUnlikeARebuild();
        QVERIFY2(unlike.isEmpty(), qPrintable(unlike.join(QLatin1Char('\n'))));
        list->close();
        QTRY_VERIFY_WITH_TIMEOUT(!list, HangGuardMs);

        // The item's facts the voucher windows and the pick lists show read the same totals.
        ExecQuery(QStringLiteral("drop table ") + table);
        TItemRecord nut;
        nut.PKId = books.nut;
        // Loading the nut and reading the bolt's stock both meet the dropped table again. An
        // EDatabaseError fails the test with its message.
        try {
            QVERIFY(TdmBLL().LoadItem(nut));
            QCOMPARE(TdmBLL().ItemOnHand(books.bolt), 10.0);
        } catch (const EDatabaseError &e) {
            QFAIL(qPrintable(e.Message()));
        }
        // The nut's 4 at 70 give an on-hand quantity of 4 and an average cost of 70.
        QCOMPARE(nut.OnHand, 4.0);
        QCOMPARE(nut.AverageCost, Currency(70));
        // A second question is asked, for the second rebuild.
        QCOMPARE(responder.Asked.size(), 2);
        QVERIFY(KeptTables::MissingObjects().isEmpty());
        QVERIFY(KeptStockUnlikeARebuild().isEmpty());
    }

    // On books that cannot be written the read says that the totals cannot be made again, and nothing of
    // a save, since nothing was being saved.
    void aMissingStockTableOfReadOnlyBooks()
    {
        TBooks books;
        // stockrun is dropped while the file is still writable. The connection is then closed so
        // that the file can be made read-only before reconnecting.
        ExecQuery(QStringLiteral("drop table stockrun"));
        CloseDbConnection();
        const QString file = books.company.DatabaseFile();
        const QFile::Permissions writable = QFile::permissions(file);
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
        // The guard restores the file's permissions however the test ends.
        const auto restore = qScopeGuard([&] { QFile::setPermissions(file, writable); });
        TScriptedResponder responder;
        Connect(books.company.Folder());
        QVERIFY(DbReadOnly());
        // Questions asked while connecting are counted here, so only the read's own message is
        // checked.
        const qsizetype atOpen = responder.Asked.size();
        TfrmInvAdjustEditor editor(Day);
        // The failed read makes LoadStockAdjustmentGrid return false and adds exactly one
        // question.
        QVERIFY(!editor.LoadStockAdjustmentGrid());
        QCOMPARE(responder.Asked.size(), atOpen + 1);
        const QString told = responder.Asked.last().text;
        QVERIFY2(told.contains(QStringLiteral("stockrun")) &&
                     told.contains(QStringLiteral("다시 만들 수 없")) &&
                     !told.contains(QStringLiteral("저장하지 않았습니다")),
                 qPrintable(told));
        CloseWithoutQuestion(&editor);
        // A read that fails for another reason is told as it is.
        try {
            // An error that is not a missing kept table comes out of RunRepairing as thrown, so
            // the unknown column reaches the catch.
            KeptTables::RunRepairing(
                [] { NextRow(*OpenDataSet(QStringLiteral("select nosuchcolumn from item"))); });
            QFAIL("read a column that is not there");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("nosuchcolumn")), qPrintable(e.Message()));
        }
        CloseDbConnection();
    }

    void withoutTheRightTheListStaysShut()
    {
        TBooks books;
        // SecureMode 1, with a list that grants no right for the list window, makes the opening
        // refuse; both globals are reset at the end.
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("10=Y")};
        TScriptedResponder responder;
        // A refused opening returns false, and the message names function 4106.
        QVERIFY(!ShowInvAdjust());
        QCOMPARE(responder.Asked.first().text, QStringLiteral("해당 항목에 대한 권한이 없습니다. (4106)"));
        SecureMode = 0;
        PermissionList.clear();
    }
};

QB_TEST_MAIN(TestInvAdjustWindows)
#include "tst_invadjustwindows.moc"
