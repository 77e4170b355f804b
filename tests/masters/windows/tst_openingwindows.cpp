/*
 * Tests the opening-balance windows against a test company's database: the stock, partner and bank
 * grids built on TfrmOpeningGrid, the cash dialog, the note list with its editor, and the
 * other-balance window with its editor. Small helpers read one value back by SQL, find a grid row
 * by its code, write a cell through the model, and act on a modal dialog from a zero-delay timer
 * so that a window opened through OpenFunction can be driven while its exec loop runs. Each test
 * first builds a TTestCompany, and init resets the amount settings, SecureMode and the custom ini
 * file so that no state carries over between tests. Checks cover both what the widgets show and
 * what reached the tables, plus every message text captured by TScriptedResponder.
 */
#include "../OpeningNoteFixtures.h"
#include "DateBoxKeys.h"
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "masters/services/MastersOpeners.h"
#include "masters/services/OpeningMoney.h"
#include "masters/services/OpeningReceivables.h"
#include "masters/services/OpeningStock.h"
#include "masters/windows/BankbookTransfer.h"
#include "masters/windows/CashTransfer.h"
#include "masters/windows/CreditDebtTransfer.h"
#include "masters/windows/ItemTransfer.h"
#include "masters/windows/NoteTransfer.h"
#include "masters/windows/NoteTransferEditor.h"
#include "masters/windows/ReceivePayEtcTransfer.h"
#include "masters/windows/ReceivePayEtcTransferEditor.h"
#include "services/BLL.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "windows/DatePicker.h"

#include <QAction>
#include <QCryptographicHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Reads the first column of the query's first row as a Currency; with no row it returns an empty
// Currency, so a comparison with Currency() passes both for no row and for an empty value.
Currency Money(const QString &sql)
{
    const auto q = OpenDataSet(sql);
    return NextRow(*q) ? Currency::fromVariant(q->value(0)) : Currency();
}

// The same single-value read as Money, but as text; no row gives an empty QString.
QString Text(const QString &sql)
{
    const auto q = OpenDataSet(sql);
    return NextRow(*q) ? q->value(0).toString() : QString();
}

// The grid's row of the item (rows are in the table's order).
int RowOfCode(const TOpeningGridModel *model, const QString &code)
{
    // Scans column 0 from the top, comparing the code text exactly; -1 when no row matches, which
    // callers pass straight to index() and so get an invalid index.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == code)
            return row;
    }
    return -1;
}

// Two items, A1 (the apple) and B1, and the opening stock grid over them, shown.
struct TStockGrid
{
    // The apple's id comes from the member initializer, and B1 is added after it, so the grid has
    // two rows with A1 first. Prepare's result is kept rather than checked because a constructor
    // cannot use QVERIFY; every test checks prepared first. The window is shown so that focus,
    // mouse and key tests can reach it.
    TStockGrid()
        : apple(Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("사과")))
    {
        Fixture::AddItem(QStringLiteral("B1"), QStringLiteral("배"));
        prepared = window.Prepare();
        window.show();
    }
    // Declared before the window, so the company exists before AddItem and Prepare run, and is
    // destroyed only after the window, whose closing may still write rows.
    TTestCompany company;
    int apple = 0;
    bool prepared = false;
    TfrmItemTransfer window;
};

// Makes the written cell the view's current one before setting the data, as a user's edit would,
// so that moving off the row afterwards is what posts it; returns false when the model refuses the
// text.
bool SetCell(TfrmOpeningGrid &window, int row, int column, const QString &text)
{
    window.DataView->setCurrentIndex(window.Data->index(row, column));
    return window.Data->setData(window.Data->index(row, column), text);
}

// Runs the act on the modal dialog once it is shown; a dialog the act left open is cancelled.
void WhenShown(QObject *context, const std::function<void(QDialog &)> &act)
{
    // A zero-delay single shot runs only once the event loop turns, which is inside the modal exec
    // the caller starts after this call, so WhenShown must be called before the window is opened.
    // The act is copied into the lambda because the call returns long before the timer fires, and
    // the context object ends the timer if it is destroyed first.
    QTimer::singleShot(0, context, [act] {
        // When no modal widget is active at that moment the act never runs; the tests catch this
        // through their shown flag.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            act(*dialog);
            // Rejecting a dialog the act left open lets exec return, so a failed check inside the
            // act cannot hang the test.
            if (dialog->isVisible())
                dialog->reject();
        }
    });
}

// A point of the line edit where a click puts the caret at the position; a null point when there is none.
QPoint PointOfPosition(QLineEdit *edit, int position)
{
    // Tries each pixel column along the vertical middle of the editor, left to right, and returns
    // the first point whose caret position is the one asked for.
    for (int x = 0; x < edit->width(); ++x) {
        const QPoint point(x, edit->height() / 2);
        if (edit->cursorPositionAt(point) == position)
            return point;
    }
    return {};
}

// The apple's date cell of the shown stock grid clicked and typed into by keys: the editor it opened.
QLineEdit *TypeIntoAppleDate(TStockGrid &grid, const QString &typed)
{
    TfrmItemTransfer &window = grid.window;
    // Clicks and keys are delivered only to an active window, so without this wait they could be
    // lost.
    if (!QTest::qWaitForWindowActive(&window, HangGuardMs))
        return nullptr;
    // Column 4 is the stock grid's date column, the same one openingGridsTakeTypedDatesByKeys uses
    // for code 4101.
    const QModelIndex cell = window.Data->index(RowOfCode(window.Data, QStringLiteral("A1")), 4);
    QTest::mouseClick(window.DataView->viewport(), Qt::LeftButton, {},
                      window.DataView->visualRect(cell).center());
    // Keys go one at a time to whatever has the focus: the first key opens the cell's editor and
    // moves the focus to it, so the later keys must be sent to the editor, not to the view.
    for (const QChar c : typed)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    auto *delegate = qobject_cast<TOpeningGridDelegate *>(window.DataView->itemDelegate());
    auto *editor = qobject_cast<QLineEdit *>(delegate->OpenEditor());
    // Null unless an editor is open and holds the focus, so a caller's QVERIFY on the result
    // checks both at once.
    return editor && QApplication::focusWidget() == editor ? editor : nullptr;
}

// The stored opening date of the item's inventorytrack row; empty when the item has no such row.
QString AppleDate(int apple)
{
    return Text(
        SqlWithId(QStringLiteral("select transactdate from inventorytrack where itemid=:id:"), apple));
}

} // namespace

// Qt Test runs each private slot as a test function, calls init before each one, and feeds a test
// the rows of the slot of the same name with _data appended, read through QFETCH.
class TestOpeningWindows : public QObject
{
    Q_OBJECT

private slots:
    // Amount fraction and digit settings go to zero, permission checks are turned off, and the ini
    // file is removed so that column widths and the window state saved by one test never reach the
    // next.
    void init()
    {
        AmountFraction = 0;
        AmountFPDigit = 0;
        SecureMode = 0;
        QFile::remove(CustomIniFile());
    }

    // The six function codes must each have an opener. With SecureMode on and a permission list
    // that denies the right, opening each code still returns true but only shows a message that
    // ends with that code, one message per code, and no payment row is created.
    void openersAreRegisteredAndCheckTheRight()
    {
        TTestCompany company;
        RegisterMastersOpeners();
        for (const int code : {4101, 4102, 4103, 4104, 4105, 4107})
            QVERIFY2(HasFunctionOpener(code), qPrintable(QString::number(code)));
        // Permissions are checked only while SecureMode is on; init turns it off again for later
        // tests.
        SecureMode = 1;
        PermissionList = QStringList({QStringLiteral("ADMIN=N")});
        TScriptedResponder responder;
        for (const int code : {4101, 4102, 4103, 4104, 4105, 4107}) {
            QVERIFY(OpenFunction(code));
            QCOMPARE(responder.Asked.last().text,
                     QStringLiteral("해당 항목에 대한 권한이 없습니다. (%1)").arg(code));
        }
        QCOMPARE(responder.Asked.size(), 6);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from payment")), 0);
    }

    // A row's edits stay in memory while the row is current and are written when another row
    // becomes current.
    void stockGridPostsWhenTheRowIsLeft()
    {
        TStockGrid grid;
        QVERIFY(grid.prepared);
        TfrmItemTransfer &window = grid.window;
        const int apple = grid.apple;
        QCOMPARE(window.Data->rowCount(), 2);
        QCOMPARE(window.windowTitle(), QStringLiteral("상품재고이월처리"));
        QCOMPARE(window.Data->headerData(5, Qt::Horizontal).toString(), QStringLiteral("이월수량"));
        // Column 1 is read-only, so the grid cannot change that column.
        QVERIFY(!(window.Data->flags(window.Data->index(0, 1)) & Qt::ItemIsEditable));
        const int row = RowOfCode(window.Data, QStringLiteral("A1"));
        // Column 5 is the quantity and column 6 the unit price; the unit price accepts thousands
        // separators, so 1,500 is taken as 1500.
        QVERIFY(SetCell(window, row, 5, QStringLiteral("3")));
        QVERIFY(SetCell(window, row, 6, QStringLiteral("1,500")));
        {
            // Not a number: refused with a message.
            TScriptedResponder responder;
            // A refused text returns false and shows exactly one message; the row's earlier values
            // stay pending.
            QVERIFY(!window.Data->setData(window.Data->index(row, 6), QStringLiteral("12x")));
            QCOMPARE(responder.Asked.size(), 1);
        }
        QCOMPARE(window.Data->PendingRow(), row);
        // Nothing is written while the row is in edit.
        QCOMPARE(Money(SqlWithId(QStringLiteral("select quantityin from inventorytrack where itemid=:id:"),
                                 apple)),
                 Currency());

        // With two rows, 1 - row is always the other one. Moving there posts the pending row:
        // stock value 4500 is 3 × 1500, and inouttype is stored as 1.
        window.DataView->setCurrentIndex(window.Data->index(1 - row, 5));
        QCOMPARE(window.Data->PendingRow(), -1);
        QCOMPARE(Money(SqlWithId(QStringLiteral("select stockvalue from inventorytrack where itemid=:id:"),
                                 apple)),
                 Currency(4500));
        QCOMPARE(QueryInteger(SqlWithId(
                     QStringLiteral("select inouttype from inventorytrack where itemid=:id:"), apple)),
                 1);
        // After posting, the cell holds the number 1500, not the typed 1,500 text.
        QCOMPARE(window.Data->index(row, 6).data().toDouble(), 1500.0);
    }

    void stockGridRefusesABadDateAndKeepsTheRow()
    {
        TStockGrid grid;
        QVERIFY(grid.prepared);
        TfrmItemTransfer &window = grid.window;
        const int apple = grid.apple;
        // The date stored before the edit, used later to show that the bad date never reached the
        // table.
        const QString before = Text(
            SqlWithId(QStringLiteral("select transactdate from inventorytrack where itemid=:id:"), apple));
        // Typed through the cell editor, as the user does.
        const QModelIndex date = window.Data->index(0, 4);
        window.DataView->setCurrentIndex(date);
        // The editor comes from the delegate's OpenEditor; its maximum length of 10 fits a
        // yyyy-MM-dd date exactly.
        window.DataView->edit(date);
        auto *delegate = qobject_cast<TOpeningGridDelegate *>(window.DataView->itemDelegate());
        auto *editor = qobject_cast<QLineEdit *>(delegate->OpenEditor());
        QVERIFY(editor);
        QCOMPARE(editor->maxLength(), 10);
        // February has no 30th, so the text fits the length limit but is not a date.
        editor->setText(QStringLiteral("2024-02-30"));
        TScriptedResponder responder;
        // Leaving the row checks the pending date: one message naming the date column, the row
        // stays pending, and the current row returns to 0, which is polled because the move back
        // may come later than the call.
        window.DataView->setCurrentIndex(window.Data->index(1, 4));
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.first().text.contains(QStringLiteral("이월일자")));
        QCOMPARE(window.Data->PendingRow(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(window.DataView->currentIndex().row(), 0, HangGuardMs);
        QCOMPARE(Text(SqlWithId(QStringLiteral("select transactdate from inventorytrack where itemid=:id:"),
                                apple)),
                 before);

        // Closing cannot drop it silently either: the window stays open with the row in edit.
        window.reject();
        QVERIFY(window.isVisible());
        QCOMPARE(responder.Asked.size(), 2);

        // Esc in the grid gives up the edit.
        QTest::keyClick(window.DataView, Qt::Key_Escape);
        QCOMPARE(window.Data->PendingRow(), -1);
        QCOMPARE(window.Data->index(0, 4).data().toString(), before);
        window.reject();
        QVERIFY(!window.isVisible());
    }

    // A date typed into the cell, then a click on one of its parts in the editor still open: the keys
    // after it begin a typing of that part, or of a whole date, over the date shown, as a date box takes
    // them; closing the window stores the row as shown, with no message.
    void dateCellClickBeginsATypingAnew_data()
    {
        // Each row clicks at a caret position of the raw 20261120 text, types keys and presses
        // Enter, then gives the date expected in the cell and the table and the number of messages
        // expected.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("messages");

        // Positions in "20261120": the year 0-3, the month 4-5, the day 6-7.
        QTest::newRow("day") << 7 << "18"
                             << "2026-11-18" << 0;
        // One digit after a click on the day is taken as the day with a leading zero: 9 gives 09,
        // so the date is 2026-11-09.
        QTest::newRow("one digit of the day") << 7 << "9"
                                              << "2026-11-09" << 0;
        QTest::newRow("month") << 5 << "3"
                               << "2026-03-20" << 0;
        // Four digits after a click in the year replace the year only: 2025 with the shown month
        // and day 11-20.
        QTest::newRow("year") << 1 << "2025"
                              << "2025-11-20" << 0;
        QTest::newRow("whole date on the day") << 7 << "20251231"
                                               << "2025-12-31" << 0;
        // A whole date, with or without dashes, replaces the entire date whichever part was
        // clicked.
        QTest::newRow("whole date on the month") << 5 << "2025-12-31"
                                                 << "2025-12-31" << 0;
        // Refused with the date boxes' message, at once or on Enter: the date shown when the click came
        // stays, and the next Enter takes it.
        QTest::newRow("no such day") << 7 << "45"
                                     << "2026-11-20" << 1;
        QTest::newRow("a letter") << 7 << "x"
                                  << "2026-11-20" << 1;
    }

    // Types 20261120 into the apple's date cell, clicks at the row's caret position and types the
    // row's keys, then Enter. For the month row, a click at 5 and the key 3 give 2026-03-20.
    void dateCellClickBeginsATypingAnew()
    {
        QFETCH(int, position);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(int, messages);
        TStockGrid grid;
        QVERIFY(grid.prepared);
        TfrmItemTransfer &window = grid.window;
        QLineEdit *editor = TypeIntoAppleDate(grid, QStringLiteral("20261120"));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("20261120"));

        TScriptedResponder responder;
        const QPoint point = PointOfPosition(editor, position);
        QVERIFY(!point.isNull());
        QTest::mouseClick(editor, Qt::LeftButton, {}, point);
        for (const QChar c : typed)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Refused keys give the one date-box message; accepted keys give none.
        QCOMPARE(responder.Asked.size(), messages);
        if (messages > 0)
            QCOMPARE(responder.Asked.first().text, QStringLiteral("날짜가 정확하게 입력되지 않았습니다."));
        // Keys refused on Enter leave the cell open on the date shown before them; the next Enter takes it.
        auto *delegate = qobject_cast<TOpeningGridDelegate *>(window.DataView->itemDelegate());
        // An editor still open after Enter means the keys were refused on Enter; the editor then
        // holds the date shown before the click, with the focus, and a second Enter takes that.
        if (delegate->OpenEditor()) {
            QVERIFY(messages > 0);
            QCOMPARE(QApplication::focusWidget(), editor);
            QCOMPARE(editor->text(), stored);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(window.Data->index(RowOfCode(window.Data, QStringLiteral("A1")), 4).data().toString(),
                 stored);

        // Closing stores the row as the cell shows it, with no further message, and the table's
        // date matches the cell.
        window.reject();
        QVERIFY(!window.isVisible());
        QCOMPARE(responder.Asked.size(), messages);
        QCOMPARE(AppleDate(grid.apple), stored);
    }

    // A date cell given a text that is no date, then Esc in its editor: the cell goes back to the last date
    // it took (the stored one when it took none), and the window closes with no message, storing that.
    void dateCellEscGivesBackTheLastDateTaken_data()
    {
        // Whether a valid date is taken before the invalid text goes into the cell.
        QTest::addColumn<bool>("takenBefore");
        QTest::newRow("none taken") << false;
        QTest::newRow("a date taken before") << true;
    }

    // With no date taken, the invalid 2026-13-01 goes straight in with Enter. With a date taken,
    // 20261120 is entered first, which moves the current cell right, then Left comes back and the
    // invalid text follows. In both cases the cell holds the invalid text itself.
    void dateCellEscGivesBackTheLastDateTaken()
    {
        QFETCH(bool, takenBefore);
        TStockGrid grid;
        QVERIFY(grid.prepared);
        TfrmItemTransfer &window = grid.window;
        const QString before = AppleDate(grid.apple);
        QVERIFY(
            TypeIntoAppleDate(grid, takenBefore ? QStringLiteral("20261120") : QStringLiteral("2026-13-01")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (takenBefore) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
            for (const QChar c : QStringLiteral("2026-13-01"))
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        const QModelIndex cell = window.Data->index(RowOfCode(window.Data, QStringLiteral("A1")), 4);
        QCOMPARE(cell.data().toString(), QStringLiteral("2026-13-01"));

        // Back into the cell by keys, its editor opened, then Esc.
        TScriptedResponder responder;
        // After the last Enter the current cell is one to the right, so Left returns to the date
        // cell and F2 opens its editor with the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(window.DataView->currentIndex(), cell);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        auto *delegate = qobject_cast<TOpeningGridDelegate *>(window.DataView->itemDelegate());
        QVERIFY(delegate->OpenEditor());
        QCOMPARE(QApplication::focusWidget(), delegate->OpenEditor());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!delegate->OpenEditor());
        // Esc restores the last date the cell took, 2026-11-20, or else the stored date. The row
        // stays pending only when a date was taken; restoring the stored date leaves nothing
        // pending.
        const QString taken = takenBefore ? QStringLiteral("2026-11-20") : before;
        QCOMPARE(cell.data().toString(), taken);
        QCOMPARE(window.Data->PendingRow(), takenBefore ? cell.row() : -1);

        // The close shows no message at all, and the table receives the restored date.
        window.reject();
        QVERIFY(!window.isVisible());
        QCOMPARE(responder.AskedTexts(), QString());
        QCOMPARE(AppleDate(grid.apple), taken);
    }

    // A typed amount the cell does not take is refused where the user leaves the cell: the editor stays
    // open with the text and the focus, nothing is posted, and the corrected text is taken.
    void refusedCellKeepsTheTypedText_data()
    {
        // Each row gives text the amount cell refuses, the key used to leave the cell, and the
        // message expected.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        const QString noNumber = QStringLiteral("숫자를 정확하게 입력하십시오.\n(예: 1,234,567.5)");
        QTest::newRow("comma out of place, Tab") << "1,2" << int(Qt::Key_Tab) << noNumber;
        QTest::newRow("sign only, Enter") << "-" << int(Qt::Key_Return) << noNumber;
        // Fifteen digits exceed the 99,999,999,999 limit that the message names.
        QTest::newRow("beyond the limit, Down")
            << "123456789012345" << int(Qt::Key_Down)
            << QStringLiteral("입력한 값의 한도(99,999,999,999)를 넘었습니다.");
    }

    void refusedCellKeepsTheTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, message);
        TStockGrid grid;
        QVERIFY(grid.prepared);
        TfrmItemTransfer &window = grid.window;
        const int apple = grid.apple;
        QVERIFY(QTest::qWaitForWindowActive(&window, HangGuardMs));
        const int row = RowOfCode(window.Data, QStringLiteral("A1"));
        const QModelIndex cell = window.Data->index(row, 6);
        window.DataView->setCurrentIndex(cell);
        window.DataView->setFocus();
        TScriptedResponder responder;
        // The typed texts are plain ASCII, so each character's Latin-1 value serves as its key.
        for (const QChar c : typed)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        auto *delegate = qobject_cast<TOpeningGridDelegate *>(window.DataView->itemDelegate());
        auto *editor = qobject_cast<QLineEdit *>(delegate->OpenEditor());
        QVERIFY(editor);
        QCOMPARE(QApplication::focusWidget(), editor);
        QCOMPARE(editor->text(), typed);

        // The refused state after each attempt: one more message with the expected text and the
        // window title as caption, and the same editor still open, holding the typed text and the
        // focus, on the same cell.
        const auto keptInTheCell = [&](qsizetype asked) {
            QCOMPARE(responder.Asked.size(), asked);
            QCOMPARE(responder.Asked.back().text, message);
            QCOMPARE(responder.Asked.back().caption, window.windowTitle());
            QCOMPARE(delegate->OpenEditor(), editor);
            QCOMPARE(editor->text(), typed);
            QCOMPARE(QApplication::focusWidget(), editor);
            QCOMPARE(window.DataView->currentIndex(), cell);
        };
        // The leaving key is the row's Tab, Enter or Down; any of them is refused the same way.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        keptInTheCell(1);
        // A click on another cell or on another row's header and closing the window are refused the same way.
        const QRect other = window.DataView->visualRect(window.Data->index(1 - row, 5));
        QTest::mouseClick(window.DataView->viewport(), Qt::LeftButton, {}, other.center());
        keptInTheCell(2);
        const QHeaderView *rows = window.DataView->verticalHeader();
        // Clicks 3 pixels inside the other row's section of the vertical header, so the click
        // lands on that row's header and not on a border.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                          QPoint(rows->width() / 2, rows->sectionViewportPosition(1 - row) + 3));
        keptInTheCell(3);
        // Close refused as well: the window stays visible and a fourth message is shown, with
        // nothing written to the stock value.
        window.reject();
        QVERIFY(window.isVisible());
        keptInTheCell(4);
        QCOMPARE(Money(SqlWithId(QStringLiteral("select stockvalue from inventorytrack where itemid=:id:"),
                                 apple)),
                 Currency());

        // Ctrl+A selects the kept text so that the typed 1,500 replaces it rather than being
        // appended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1,500"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!delegate->OpenEditor(), HangGuardMs);
        // The corrected text adds no message, so the count stays at the four refusals.
        QCOMPARE(responder.Asked.size(), 4);
        QCOMPARE(window.Data->index(row, 6).data().toDouble(), 1500.0);
        // Enter in the row's last cell goes on to the next row, which stores this one.
        QCOMPARE(window.DataView->currentIndex(), window.Data->index(row + 1, 4));
        QCOMPARE(window.Data->PendingRow(), -1);
        QCOMPARE(
            Money(SqlWithId(QStringLiteral("select unitprice from inventorytrack where itemid=:id:"), apple)),
            Currency(1500));
    }

    // Closing the window posts the pending quantity and saves the grid's layout in the ini section
    // named after the window title.
    void closingPostsAndKeepsTheLayout()
    {
        TTestCompany company;
        const int apple = Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("사과"));
        {
            TfrmItemTransfer window;
            QVERIFY(window.Prepare());
            window.show();
            QVERIFY(SetCell(window, 0, 5, QStringLiteral("2")));
            window.DataView->setColumnWidth(1, 150);
            // The inner block destroys the window after reject, so the quantity 2 read below was
            // written by the close.
            window.reject();
        }
        QCOMPARE(Money(SqlWithId(QStringLiteral("select quantityin from inventorytrack where itemid=:id:"),
                                 apple)),
                 Currency(2));
        const TIniFile ini(CustomIniFile());
        const QString section = QStringLiteral("상품재고이월처리");
        // Width keys Item0Width to Item5Width are written and Item6Width is not; column 1's width
        // of 150 is found under Item2Width.
        for (int i = 0; i <= 5; ++i)
            QVERIFY(ini.ValueExists(section, QStringLiteral("Item%1Width").arg(i)));
        QVERIFY(!ini.ValueExists(section, QStringLiteral("Item6Width")));
        QCOMPARE(ini.ReadInteger(section, QStringLiteral("Item2Width"), 0), 150);
        // The window was shown normally, so Maximized is saved as false; a default of true makes a
        // missing key fail the check.
        QCOMPARE(ini.ReadBool(section, QStringLiteral("Maximized"), true), false);

        // The stored width comes back; the indicator keeps its 64 pixels.
        TfrmItemTransfer again;
        QVERIFY(again.Prepare());
        again.show();
        // A new window reads the width back into column 1, while the vertical header keeps a width
        // of 64.
        QCOMPARE(again.DataView->columnWidth(1), 150);
        QCOMPARE(again.DataView->verticalHeader()->width(), 64);
    }

    // The first window posts A1's quantity 7 with PostPending, without being shown. When the grid
    // is opened again after B1 is added, only B1 gets a new row, so inventorytrack has two rows,
    // A1 keeps its 7, and B1's row is dated today.
    void reopeningAddsRowsOnlyForNewItems()
    {
        TTestCompany company;
        const int apple = Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("사과"));
        {
            TfrmItemTransfer window;
            QVERIFY(window.Prepare());
            QVERIFY(SetCell(window, 0, 5, QStringLiteral("7")));
            QVERIFY(window.PostPending());
        }
        Fixture::AddItem(QStringLiteral("B1"), QStringLiteral("배"));
        TfrmItemTransfer window;
        QVERIFY(window.Prepare());
        QCOMPARE(window.Data->rowCount(), 2);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from inventorytrack")), 2);
        QCOMPARE(Money(SqlWithId(QStringLiteral("select quantityin from inventorytrack where itemid=:id:"),
                                 apple)),
                 Currency(7));
        QCOMPARE(window.Data->index(RowOfCode(window.Data, QStringLiteral("B1")), 4).data().toString(),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    }

    // Rows follow the order the items were added: Q1 at 0, xab at 1, AB at 2. Every
    // blank-separated word of the box must occur in the row's first columns for the row to match.
    void searchFindsEveryWordInTheFirstColumns()
    {
        TTestCompany company;
        Fixture::AddItem(QStringLiteral("Q1"), QStringLiteral("other"));
        Fixture::AddItem(QStringLiteral("xab"), QStringLiteral("cd-1"));
        Fixture::AddItem(QStringLiteral("AB"), QStringLiteral("cd"));
        TfrmItemTransfer window;
        QVERIFY(window.Prepare());
        window.show();
        QCOMPARE(window.eFind->placeholderText(), QStringLiteral("찾을 상품이름을 입력하세요"));
        TScriptedResponder responder;

        // Enter in the box searches forward: xab and cd-1 contain both ab and cd, so row 1 is
        // found and the status bar reports the search as done.
        window.eFind->setText(QStringLiteral("ab cd"));
        QTest::keyClick(window.eFind, Qt::Key_Return);
        QCOMPARE(window.DataView->currentIndex().row(), 1);
        QCOMPARE(window.StatusBar->currentMessage(), QStringLiteral("완료"));

        // The search is case-sensitive: "ab" is not in "AB;cd".
        responder.Queue(TDialogs::Cancel);
        // No later row matches, so the responder's queued Cancel answers the restart question and
        // the current row stays at 1.
        window.FindItemNext();
        QCOMPARE(window.DataView->currentIndex().row(), 1);
        QCOMPARE(responder.Asked.last().caption, QStringLiteral("찾기"));
        QCOMPARE(responder.Asked.last().text,
                 QStringLiteral("더 이상 일치하는 값을 찾을 수 없습니다.\n처음부터 다시 찾기를 시작합니다."));

        window.eFind->setText(QStringLiteral("AB"));
        // F3 in the grid searches forward from row 1 and finds AB at row 2.
        QTest::keyClick(window.DataView, Qt::Key_F3);
        QCOMPARE(window.DataView->currentIndex().row(), 2);

        // Backwards, and again from the last row when the user agrees.
        window.eFind->setText(QStringLiteral("other"));
        window.DataView->setCurrentIndex(window.Data->index(0, 0));
        responder.Queue(TDialogs::Ok);
        // Searching backward from row 0 finds nothing; the queued Ok restarts from the last row,
        // and the search lands on row 0 again, the only other match.
        window.FindItemPrior();
        QCOMPARE(
            responder.Asked.last().text,
            QStringLiteral("더 이상 일치하는 값을 찾을 수 없습니다.\n마지막부터 다시 찾기를 시작합니다."));
        QCOMPARE(window.DataView->currentIndex().row(), 0);

        // Two blanks make an empty word, which matches nothing.
        const int asked = int(responder.Asked.size());
        window.eFind->setText(QStringLiteral("ab  cd"));
        responder.Queue(TDialogs::Cancel);
        // The empty word between the two blanks makes every row fail, so a not-found message is
        // asked and the row stays at 0.
        window.FindItemNext();
        QCOMPARE(int(responder.Asked.size()), asked + 1);
        QCOMPARE(window.DataView->currentIndex().row(), 0);

        // An empty box does not search forward.
        window.eFind->clear();
        // With the box empty, FindItemNext does not search forward, so no message is added.
        window.FindItemNext();
        QCOMPARE(int(responder.Asked.size()), asked + 1);
    }

    // The voucher gives the partner a 50000 receivable before the grid opens, and the grid lists
    // the partner by name in column 1.
    void partnerGridKeepsTheTotals()
    {
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        const int voucher = Fixture::AddVoucher(10, QStringLiteral("2024-02-01"), partner, Currency(50000));
        TdmBLL().UpsertReceivePay(voucher, QStringLiteral("2024-02-01"), partner, Currency(50000), Currency(),
                                  Currency(), Currency());
        TfrmCreditDebtTransfer window;
        QVERIFY(window.Prepare());
        window.show();
        QCOMPARE(window.Data->rowCount(), 1);
        QCOMPARE(window.Data->index(0, 1).data().toString(), QStringLiteral("가나상사"));
        // Column 3 takes the opening receivable and column 4 the opening debt; both are posted
        // with PostPending.
        QVERIFY(SetCell(window, 0, 3, QStringLiteral("100000")));
        QVERIFY(SetCell(window, 0, 4, QStringLiteral("300")));
        QVERIFY(window.PostPending());
        QVERIFY(SetCell(window, 0, 4, QString()));
        // Refresh leaves no row in edit. The partner's totalcredit is 150000, which is the
        // voucher's 50000 plus the opening 100000, and the opening row's debtd is stored as a real
        // value.
        window.btnRefresh->click();
        QCOMPARE(window.Data->PendingRow(), -1);
        QCOMPARE(
            Money(SqlWithId(QStringLiteral("select totalcredit from busipart where pkid=:id:"), partner)),
            Currency(150000));
        QCOMPARE(Money(SqlWithId(QStringLiteral("select totaldebt from busipart where pkid=:id:"), partner)),
                 Currency());
        QCOMPARE(Text(QStringLiteral("select typeof(debtd) from receivepay where transactid=-1")),
                 QStringLiteral("real"));
    }

    void bankGridRaisesTheAccount()
    {
        TTestCompany company;
        const int account =
            Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("1-2"));
        TfrmBankbookTransfer window;
        QVERIFY(window.Prepare());
        window.show();
        // The bank grid has five columns, with the amount in column 4.
        QCOMPARE(window.Data->columnCount(), 5);
        QVERIFY(SetCell(window, 0, 4, QStringLiteral("1,000,000")));
        // The close posts the amount: the account's balance on a far later date is 1,000,000 and
        // the cash balance is not touched.
        window.reject();
        QCOMPARE(TdmBLL().BankbookBalance(account, QStringLiteral("2999-12-31")), Currency(1000000));
        QCOMPARE(TdmBLL().CashBalance(), Currency());
        const TIniFile ini(CustomIniFile());
        // The bank grid's widths go to its own section, with Item4Width saved and Item5Width not.
        QVERIFY(ini.ValueExists(QStringLiteral("은행계좌이월처리"), QStringLiteral("Item4Width")));
        QVERIFY(!ini.ValueExists(QStringLiteral("은행계좌이월처리"), QStringLiteral("Item5Width")));
    }

    // Each grid filled by keys from a click on the first row's date: a date typed whole, Enter, each figure
    // typed after an Enter into the next cell, and the last Enter moves on to the next row's date, which
    // stores the row as typed. The second row keeps what it held.
    void openingGridsTakeTypedDatesByKeys_data()
    {
        // Each row gives the function code, the grid's date column, the keys in order, a query
        // that joins the stored opening fields, and the text it must return.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("dateColumn");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("stored");
        QTest::newRow("상품재고이월")
            << 4101 << 4 << QStringList{"20261120", "{Enter}", "3", "{Enter}", "1,500", "{Enter}"}
            << "select transactdate || '|' || quantityin || '|' || unitprice || '|' || stockvalue || '|' || "
               "inouttype from inventorytrack where transactid=-1 order by itemid limit 1"
            << "2026-11-20|3.0|1500.0|4500.0|1";
        QTest::newRow("미수미지급금이월")
            << 4102 << 2 << QStringList{"2026-11-20", "{Enter}", "100000", "{Enter}", "300", "{Enter}"}
            << "select transactdate || '|' || receivablec || '|' || debtd from receivepay where "
               "transactid=-1 "
               "order by busipartid limit 1"
            << "2026-11-20|100000.0|300.0";
        QTest::newRow("은행계좌이월")
            << 4103 << 3 << QStringList{"2026.11.20", "{Enter}", "1,000,000", "{Enter}"}
            << "select transactdate || '|' || amount from payment where transactid=-1 order by refid limit 1"
            << "2026-11-20|1000000.0";
    }

    void openingGridsTakeTypedDatesByKeys()
    {
        QFETCH(int, code);
        QFETCH(int, dateColumn);
        QFETCH(QStringList, keys);
        QFETCH(QString, query);
        QFETCH(QString, stored);
        TTestCompany company;
        // Two items, two partners and two bankbooks, so whichever grid opens has a second row to
        // move on to.
        for (const QString &alias : {QStringLiteral("A1"), QStringLiteral("B1")}) {
            Fixture::AddItem(alias, QStringLiteral("사과"));
            Fixture::AddPartner(alias, QStringLiteral("가나상사"));
            Fixture::AddBankbook(alias, QStringLiteral("국민"), QStringLiteral("1-2"));
        }
        RegisterMastersOpeners();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        TScriptedResponder responder;
        QModelIndex reached;
        QString secondRow;
        bool shown = false;
        // The checks run inside the dialog because the window is gone once OpenFunction returns;
        // what they find is kept in the captured variables and compared afterwards.
        WhenShown(this, [&](QDialog &dialog) {
            shown = true;
            auto &window = static_cast<TfrmOpeningGrid &>(dialog);
            // A row left in edit would keep the window from closing when a check below fails.
            const std::unique_ptr<void, std::function<void(void *)>> dropEdit(
                &window, [&window](void *) { window.CancelEdit(); });
            QVERIFY(QTest::qWaitForWindowActive(&window, HangGuardMs));
            const QRect cell = window.DataView->visualRect(window.Data->index(0, dateColumn));
            QTest::mouseClick(window.DataView->viewport(), Qt::LeftButton, {}, cell.center());
            // Key by key: the first key of a cell opens its editor, which takes the keys after it.
            for (const QString &step : keys) {
                if (step.startsWith(QLatin1Char('{'))) {
                    PressKeys({step});
                    continue;
                }
                for (const QChar c : step)
                    PressKeys({QString(c)});
            }
            reached = window.DataView->currentIndex();
            secondRow = window.Data->index(1, dateColumn).data().toString();
            // No pending row here shows that the last Enter, moving on to the next row, posted the
            // typed row.
            QCOMPARE(window.Data->PendingRow(), -1);
        });
        QVERIFY(OpenFunction(code));
        QVERIFY(shown);
        QCOMPARE(responder.AskedTexts(), QString());
        QCOMPARE(reached.row(), 1);
        QCOMPARE(reached.column(), dateColumn);
        // The second row still shows today's date, the default of a new row, so the keys touched
        // only the first row.
        QCOMPARE(secondRow, today);
        QCOMPARE(Text(query), stored);
    }

    // The first dialog opens on today and 0, and rejecting it writes no payment row.
    void cashDialogCreatesThenEditsOneRow()
    {
        TTestCompany company;
        {
            TfrmCashTransfer dialog;
            QVERIFY(dialog.LoadCash());
            QCOMPARE(dialog.eDate->date(), QDate::currentDate());
            QCOMPARE(dialog.eAmount->text(), QStringLiteral("0"));
            dialog.reject();
            QCOMPARE(QueryInteger(QStringLiteral("select count(*) from payment")), 0);
        }
        {
            TfrmCashTransfer dialog;
            QVERIFY(dialog.LoadCash());
            dialog.eDate->setDate(QDate(2024, 1, 2));
            dialog.eAmount->setText(QStringLiteral("1234.56"));
            // 1234.56 is stored as 1235, a whole amount, under transacttype 201.
            dialog.accept();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QCOMPARE(Money(QStringLiteral("select amount from payment where transacttype=201")), Currency(1235));
        {
            TfrmCashTransfer dialog;
            QVERIFY(dialog.LoadCash());
            QCOMPARE(dialog.eDate->date(), QDate(2024, 1, 2));
            // Loaded again, the dialog shows the saved date and the rounded amount.
            QCOMPARE(dialog.eAmount->text(), QStringLiteral("1235"));
            // Accepting the text abc edits the same row: there is still one payment row, and its
            // amount is now empty.
            dialog.eAmount->setText(QStringLiteral("abc"));
            dialog.accept();
        }
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from payment")), 1);
        QCOMPARE(Money(QStringLiteral("select amount from payment")), Currency());
    }

    // 현금이월 by keys: the date typed whole (also after a click into it just typed), Enter to the amount
    // typed over the "0", Enter to "확인" and Enter; the row stored is the one typed.
    void cashDialogByKeys()
    {
        TTestCompany company;
        RegisterMastersOpeners();
        TScriptedResponder responder;
        // The ways of typing the date, handed to the date-box helpers, which return what the box
        // held after each way and what it should have taken.
        const QStringList ways = {"(opened)", "{TypedClick}", "{TypedClickDay}"};
        QStringList held;
        bool shown = false;
        WhenShown(this, [&](QDialog &dialog) {
            shown = true;
            dialog.activateWindow();
            // The wait passes once the focus is on a widget inside the dialog, so the keys reach
            // the dialog.
            QVERIFY(QTest::qWaitFor(
                [&dialog] {
                    return QApplication::focusWidget() && QApplication::focusWidget()->window() == &dialog;
                },
                HangGuardMs));
            auto *date = dialog.findChild<TDatePicker *>(QStringLiteral("eDate"));
            // The date box must have the focus when the dialog opens.
            QVERIFY(DateBoxFocused(date));
            held = DateTypedEachWay(date, ways);
            // Date, Enter to the amount, the amount typed over the 0, Enter to the confirm button,
            // then Enter to accept, after which the dialog is hidden.
            PressKeys({"20261120", "{Enter}", "500,000", "{Enter}", "{Enter}"});
            QVERIFY(!dialog.isVisible());
        });
        // Code 4104 opens the cash dialog.
        QVERIFY(OpenFunction(4104));
        QVERIFY(shown);
        QCOMPARE(held, DatesTakenEachWay(ways));
        QCOMPARE(responder.AskedTexts(), QString());
        QCOMPARE(Text(QStringLiteral("select transactdate || '|' || amount from payment where transactid=-1 "
                                     "and transacttype=201")),
                 QStringLiteral("2026-11-20|500000.0"));
    }

    void noteEditorSavesAndSwitchesKind()
    {
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        TfrmNoteTransfer list;
        QVERIFY(list.Reload());
        list.show();
        QCOMPARE(list.Data->rowCount(), 0);
        // With no rows, there is nothing to edit and EditNoteOpening returns false.
        QVERIFY(!list.EditNoteOpening());

        {
            TfrmNoteTransferEditor editor(&list);
            editor.SetupNew();
            // A new note starts as received, with an amount of 0.
            QVERIFY(editor.rbReceived->isChecked());
            QCOMPARE(editor.eAmount->text(), QStringLiteral("0"));
            editor.eNoteNumber->setText(QStringLiteral("가1234"));
            editor.eAmount->setText(QStringLiteral("1000000"));
            editor.ePayDate->setDate(QDate::currentDate().addMonths(3));
            editor.SetPartner(partner);
            QCOMPARE(editor.eBusiPart->text(), QStringLiteral("가나상사"));
            // Typing names no partner.
            QTest::keyClicks(editor.eBusiPart, QStringLiteral("x"));
            QCOMPARE(editor.Entered().BusiPartId, 0);
            editor.SetPartner(partner);
            QCOMPARE(editor.Entered().BusiPartId, partner);
            // The amount box refuses a letter and keeps its digits.
            QTest::keyClicks(editor.eAmount, QStringLiteral("a"));
            QCOMPARE(editor.eAmount->text(), QStringLiteral("1000000"));
            editor.accept();
            QCOMPARE(editor.result(), int(QDialog::Accepted));
        }
        QVERIFY(list.Reload());
        QCOMPARE(list.Data->rowCount(), 1);
        // After accept and Reload, the list shows the note kind in column 0, the amount with
        // separators in column 3 and the partner's name in column 5, and receivepay2 holds
        // 1,000,000 on the dr side for reftype 4.
        QCOMPARE(list.Data->index(0, 0).data().toString(), QStringLiteral("받을어음"));
        QCOMPARE(list.Data->index(0, 3).data().toString(), QStringLiteral("1,000,000"));
        QCOMPARE(list.Data->index(0, 5).data().toString(), QStringLiteral("가나상사"));
        QCOMPARE(Money(QStringLiteral("select dr from receivepay2 where reftype=4")), Currency(1000000));

        TfrmNoteTransferEditor editor(&list);
        QVERIFY(editor.SetupEdit(list.Data->Lines().first()));
        QVERIFY(editor.rbReceived->isChecked());
        QCOMPARE(editor.eNoteNumber->text(), QStringLiteral("가1234"));
        QCOMPARE(editor.eAmount->text(), QStringLiteral("1000000"));
        QCOMPARE(editor.eBusiPart->text(), QStringLiteral("가나상사"));
        QCOMPARE(editor.ePayDate->date(), QDate::currentDate().addMonths(3));
        // Switching to issued changes the kind text, the payment's transacttype becomes 222, and
        // the 1,000,000 moves to the cr side of the same single receivepay2 row.
        editor.rbIssued->setChecked(true);
        editor.accept();
        QVERIFY(list.Reload());
        QCOMPARE(list.Data->index(0, 0).data().toString(), QStringLiteral("지급어음"));
        QCOMPARE(QueryInteger(QStringLiteral("select transacttype from payment")), 222);
        QCOMPARE(Money(QStringLiteral("select cr from receivepay2 where reftype=4")), Currency(1000000));
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from receivepay2")), 1);

        // Delete asks first; No keeps everything.
        TScriptedResponder responder;
        // The queued No answers the delete question, so the note stays.
        responder.Queue(TDialogs::No);
        list.DeleteNoteOpening();
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [note]")), 1);
        responder.Queue(TDialogs::Yes);
        // The button asks the same question; with the queued Yes, the note, its payment and its
        // receivepay2 row are all removed.
        list.btnDelete->click();
        QCOMPARE(responder.Asked.last().text, QStringLiteral("정말 삭제하시겠습니까?"));
        QCOMPARE(list.Data->rowCount(), 0);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from [note]")), 0);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from payment")), 0);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from receivepay2")), 0);
    }

    // A note entered by keys in "등록": the opening date and the due date typed whole (also after a click
    // into a date just typed), the number and the amount, the partner's code and F12, whose list has the
    // first hit highlighted so that Enter takes it; Enter moves on to "확인" and takes the note.
    void noteEditorByKeys()
    {
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        Fixture::AddPartner(QStringLiteral("C0012"), QStringLiteral("가나물산"));
        TfrmNoteTransfer list;
        QVERIFY(list.Reload());
        list.show();
        QVERIFY(QTest::qWaitForWindowActive(&list, HangGuardMs));
        TScriptedResponder responder;
        const QStringList ways = {"{TypedClick}", "{TypedClickDay}"};
        QStringList held;
        QString listed;
        WhenShown(this, [&](QDialog &dialog) {
            auto &editor = static_cast<TfrmNoteTransferEditor &>(dialog);
            editor.activateWindow();
            QVERIFY(QTest::qWaitFor(
                [&editor] {
                    return QApplication::focusWidget() && QApplication::focusWidget()->window() == &editor;
                },
                HangGuardMs));
            // Up to five Tabs, until the opening date box has the focus.
            for (int tries = 0; tries < 5 && !DateBoxFocused(editor.eDate); ++tries)
                PressKeys({"{Tab}"});
            QVERIFY(DateBoxFocused(editor.eDate));
            held = DateTypedEachWay(editor.eDate, ways);
            // Opening date, note number, amount, due date, then the partner code, with Enter
            // between fields; the focus must end in the partner box.
            PressKeys({"20261120", "{Enter}", "가1234", "{Enter}", "1,000,000", "{Enter}", "20270220",
                       "{Enter}", "C001"});
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor.eBusiPart));
            // Registered before F12, so it acts on the pick list as soon as it opens.
            WhenDialogOpens(this, [&listed](QDialog *pick) {
                // Active once shown, as the window manager makes it: the keys go to its focus.
                pick->activateWindow();
                if (!QTest::qWaitFor(
                        [pick] {
                            return QApplication::focusWidget() &&
                                   QApplication::focusWidget()->window() == pick;
                        },
                        HangGuardMs))
                    qWarning("the pick did not become active");
                auto *view = pick->findChild<QTableView *>(QStringLiteral("DataView"));
                const QModelIndexList selected = view->selectionModel()->selectedRows();
                // The list holds both partners, since C0012 also begins with C001, and the exact
                // code C001 is the highlighted row that Enter takes.
                listed = QStringLiteral("%1 rows, %2 highlighted")
                             .arg(view->model()->rowCount())
                             .arg(selected.isEmpty()
                                      ? QStringLiteral("none")
                                      : view->model()->index(selected.first().row(), 0).data().toString());
                PressKeys({"{Enter}"});
                // Closes a list that Enter did not close, so the editor's flow continues.
                if (pick->isVisible())
                    pick->reject();
            });
            PressKeys({"{F12}"});
            // Active again once the pick closed, as the window manager makes it.
            editor.activateWindow();
            QVERIFY(QTest::qWaitFor(
                [&editor] {
                    return QApplication::focusWidget() && QApplication::focusWidget()->window() == &editor;
                },
                HangGuardMs));
            QCOMPARE(editor.eBusiPart->text(), QStringLiteral("가나상사"));
            // Enter moves to the confirm button and a second Enter accepts the note, so the editor
            // is hidden.
            PressKeys({"{Enter}", "{Enter}"});
            QVERIFY(!editor.isVisible());
        });
        list.btnNew->click();
        QCOMPARE(held, DatesTakenEachWay(ways));
        QCOMPARE(listed, QStringLiteral("2 rows, C001 highlighted"));
        QCOMPARE(responder.AskedTexts(), QString());
        // The note is stored as received, transacttype 221, with the picked partner's id; note
        // number, due date and the partner's name go to the note table.
        QCOMPARE(Text(QStringLiteral("select transactdate || '|' || transacttype || '|' || amount || '|' || "
                                     "busipartid from payment where transactid=-1")),
                 QStringLiteral("2026-11-20|221|1000000.0|%1").arg(partner));
        QCOMPARE(
            Text(QStringLiteral("select notenumber || '|' || paydate || '|' || receivefrom from [note]")),
            QStringLiteral("가1234|2027-02-20|가나상사"));
    }

    void noteListSortsByTheClickedTitle()
    {
        TTestCompany company;
        // Three opening notes with these amounts, listed in the order they were added, with the
        // amount in column 2.
        Fixture::AddOpeningNotes({300, 100, 200});
        TfrmNoteTransfer list;
        QVERIFY(list.Reload());
        const auto numbers = [&list] {
            QStringList texts;
            for (int row = 0; row < list.Data->rowCount(); ++row)
                texts << list.Data->index(row, 2).data().toString();
            return texts;
        };
        QCOMPARE(numbers(), QStringList({"300", "100", "200"}));
        // The first SortBy on column 3 sorts ascending; a second call on the same column turns it
        // descending, and the header's indicator follows.
        list.SortBy(3);
        QCOMPARE(numbers(), QStringList({"100", "200", "300"}));
        QCOMPARE(list.DataView->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        list.SortBy(3);
        QCOMPARE(numbers(), QStringList({"300", "200", "100"}));
        QCOMPARE(list.DataView->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    void noteReportLinksGoThroughTheRegistry()
    {
        TTestCompany company;
        const int partner = Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        TfrmNoteTransferEditor editor;
        editor.SetupNew();
        // With no opener registered for the report codes, the menu enables only the note info
        // item; hide closes the menu that the click opened.
        editor.lblRelatedClick();
        QVERIFY(editor.mnuNoteInfo->isEnabled());
        QVERIFY(!editor.mnuNoteDetail->isEnabled());
        QVERIFY(!editor.mnuNoteReceivable->isEnabled());
        editor.mnuRelated->hide();

        QList<TOpenRequest> requests;
        for (const int code : {90101, 90201, 90301, 90401})
            RegisterFunctionOpener(code, [&requests](const TOpenRequest &r) { requests << r; });
        editor.lblRelatedClick();
        QVERIFY(editor.mnuNoteDetail->isEnabled());
        editor.mnuRelated->hide();
        editor.mnuNoteDetail->trigger();
        editor.mnuNoteReceivable->trigger();
        editor.SetPartner(partner);
        editor.mnuNotePayable->trigger();
        for (const int code : {90101, 90201, 90301, 90401})
            UnregisterFunctionOpener(code);

        // Only three requests arrive, because the note info item is never triggered.
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(0).Code, 90101);
        QCOMPARE(requests.at(0).Variant, NoteDetailReceived);
        QCOMPARE(requests.at(0).To, QDate::currentDate());
        // The note-detail report covers the month up to today.
        QCOMPARE(requests.at(0).From, QDate::currentDate().addMonths(-1));
        QCOMPARE(requests.at(1).Code, 90301);
        // Before SetPartner, the receivable report gets RecordId 0; afterwards, the payable report
        // gets the partner's id.
        QCOMPARE(requests.at(1).RecordId, 0);
        QCOMPARE(requests.at(2).Code, 90401);
        QCOMPARE(requests.at(2).RecordId, partner);
    }

    // Books that can only be read (a file of mode 0444, an archived period): every opening-balance window
    // opens on the rows there are, takes no typing, creates no row for the records without one, and leaves
    // the file as it was, with no message.
    void readOnlyBooksOpenToBeRead()
    {
        TTestCompany company;
        const QDate today = QDate::currentDate();
        Fixture::AddItem(QStringLiteral("A1"), QStringLiteral("사과"));
        Fixture::AddPartner(QStringLiteral("P1"), QStringLiteral("가나상사"));
        Fixture::AddBankbook(QStringLiteral("B1"), QStringLiteral("국민"), QStringLiteral("1-2"));
        // Opening rows are created for the first item, partner and bankbook only.
        CreateMissingOpeningStock(today);
        CreateMissingOpeningReceivables(today);
        CreateMissingOpeningBankRows(today);
        // Records made since the last visit, without their opening rows.
        Fixture::AddItem(QStringLiteral("A2"), QStringLiteral("배"));
        Fixture::AddPartner(QStringLiteral("P2"), QStringLiteral("다라상사"));
        Fixture::AddBankbook(QStringLiteral("B2"), QStringLiteral("신한"), QStringLiteral("3-4"));
        // Already in the books: a cash opening row of 5000, one opening note and a ledger row on
        // the note account.
        Fixture::AddPayment(-1, QStringLiteral("2024-01-02"), 201, 0, Currency(5000));
        Fixture::AddOpeningNotes({1000});
        TdmBLL().UpsertAccountLedger(-1, 1, QStringLiteral("2024-01-15"), QStringLiteral("받을어음"), 4, 9,
                                     QString(), QStringLiteral("N"), Currency(10), Currency(), QString());

        const QString file = company.DatabaseFile();
        // The connection is closed before the file is made read-only, and the file's SHA-256 is
        // taken so any later write would change it; an unreadable file hashes as an empty array.
        CloseDbConnection();
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const auto hash = [&file] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly)
                       ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                       : QByteArray();
        };
        const QByteArray before = hash();
        OpenDbConnection(file);
        // Opened again, the database must report read-only.
        QVERIFY(DbReadOnly());
        RegisterMastersOpeners();

        TScriptedResponder responder;
        struct TCase
        {
            int Code;
            QString Caption;
            int Rows;
        };
        // Each window's code, its title and the one row expected.
        const QList<TCase> cases = {
            {4101, QStringLiteral("상품재고이월처리"), 1},
            {4102, QStringLiteral("미수미지급이월처리"), 1},
            {4103, QStringLiteral("은행계좌이월처리"), 1},
            {4104, QStringLiteral("현금이월처리"), 1},
            {4105, QStringLiteral("어음이월처리"), 1},
            {4107, QStringLiteral("기타채권/채무 이월처리"), 1},
        };
        for (const TCase &c : cases) {
            int rows = -1;
            bool shown = false;
            QStringList refused;
            WhenShown(this, [&](QDialog &dialog) {
                shown = true;
                QCOMPARE(dialog.windowTitle(), c.Caption);
                QVERIFY(QTest::qWaitForWindowActive(&dialog, HangGuardMs));
                if (auto *grid = qobject_cast<TfrmOpeningGrid *>(&dialog)) {
                    rows = grid->Data->rowCount();
                    grid->DataView->setFocus();
                    // To the last column, an amount, typed over and left.
                    PressKeys({"{Right}", "{Right}", "{Right}", "{Right}", "{Right}", "{Right}", "5",
                               "{Enter}", "{Down}", "{Up}"});
                    dialog.close();
                } else if (auto *cash = qobject_cast<TfrmCashTransfer *>(&dialog)) {
                    // The cash dialog counts as one row when it shows the stored 5000.
                    rows = cash->eAmount->text() == QLatin1String("5000") ? 1 : 0;
                    cash->eAmount->setFocus();
                    // Ctrl+A, 7 and Enters attempt to save a new amount; one more Enter is pressed
                    // if the dialog is still open.
                    PressKeys({"{CtrlA}", "7", "{Enter}", "{Enter}"});
                    if (cash->isVisible())
                        PressKeys({"{Enter}"});
                } else if (auto *notes = qobject_cast<TfrmNoteTransfer *>(&dialog)) {
                    rows = notes->Data->rowCount();
                    // Any button still enabled is recorded; a read-only window must leave all
                    // three disabled.
                    for (QPushButton *button : {notes->btnNew, notes->btnEdit, notes->btnDelete})
                        if (button->isEnabled())
                            refused << button->text();
                    dialog.close();
                } else if (auto *other = qobject_cast<TfrmReceivePayEtcTransfer *>(&dialog)) {
                    rows = other->grdReceivable->rowCount();
                    for (QPushButton *button : {other->btnAdd, other->btnEdit, other->btnDelete})
                        if (button->isEnabled())
                            refused << button->text();
                    dialog.close();
                }
            });
            QVERIFY(OpenFunction(c.Code));
            QVERIFY2(shown, qPrintable(c.Caption));
            QCOMPARE(rows, c.Rows);
            QCOMPARE(refused, QStringList());
            QCOMPARE(responder.AskedTexts(), QString());
        }
        CloseDbConnection();
        // The file is byte for byte the same. With write access back, there is still only one
        // opening stock row, and the cash amount is still 5000.
        QCOMPARE(hash(), before);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        OpenDbConnection(file);
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from inventorytrack where transactid=-1")), 1);
        QCOMPARE(Money(QStringLiteral("select amount from payment where transacttype=201")), Currency(5000));
    }

    void otherBalancesKeepTheBlankRowAndRefuseDuplicates()
    {
        TTestCompany company;
        // A ledger row on the note account, which this window must leave out of its list.
        TdmBLL().UpsertAccountLedger(-1, 1, QStringLiteral("2024-01-15"), QStringLiteral("받을어음"), 4, 9,
                                     QString(), QStringLiteral("N"), Currency(10), Currency(), QString());
        TfrmReceivePayEtcTransfer window;
        QVERIFY(window.LoadRows());
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("기타채권/채무 이월처리"));
        // Each tab shows a single row even though a ledger row exists, and columns 1 and 7 are
        // hidden.
        QCOMPARE(window.grdReceivable->rowCount(), 1);
        QCOMPARE(window.grdPayable->rowCount(), 1);
        QVERIFY(window.grdReceivable->isColumnHidden(1));
        QVERIFY(window.grdReceivable->isColumnHidden(7));

        TOtherBalanceRow row;
        row.GroupName = QStringLiteral("대여금");
        row.TransactDate = QStringLiteral("2024-01-15");
        row.Amount = Currency(5000);
        // The first row added fills the blank row instead of adding one, shows the no-related text
        // in column 4 and the amount 5000 in column 6.
        QVERIFY(window.AddRow(row));
        QCOMPARE(window.grdReceivable->rowCount(), 1);
        QCOMPARE(window.grdReceivable->item(0, 4)->text(), QStringLiteral("(관련항목 없음)"));
        QCOMPARE(window.grdReceivable->item(0, 6)->text(), QStringLiteral("5000"));

        TOtherBalanceRow other = row;
        other.GroupName = QStringLiteral("가지급금");
        QVERIFY(window.AddRow(other));
        QCOMPARE(window.grdReceivable->rowCount(), 2);

        TScriptedResponder responder;
        row.Amount = Currency(1);
        // Adding the same group again is refused with the duplicate message, and the current row
        // moves to the row holding that group; the table still has just the two rows beside the
        // note account's.
        QVERIFY(!window.AddRow(row));
        QCOMPARE(responder.Asked.last().text, QStringLiteral("중복"));
        QCOMPARE(window.grdReceivable->currentRow(), 0);
        QCOMPARE(QueryInteger(QStringLiteral(
                     "select count(*) from receivepay2 where acctype=1 and accname<>'받을어음'")),
                 2);
        // Changing the second row into the first one's group is refused too.
        QVERIFY(!window.ChangeRow(1, row));
        QCOMPARE(Text(QStringLiteral("select group_concat(accname) from receivepay2 where reftype=0")),
                 QStringLiteral("대여금,가지급금"));

        // Deleting the only row of a tab keeps its blank row; nothing is asked.
        window.PageControl1->setCurrentIndex(1);
        // Tab 1 holds account type 2.
        QCOMPARE(window.ActiveAccType(), 2);
        QVERIFY(window.AddRow(row));
        const int asked = int(responder.Asked.size());
        window.grdPayable->setCurrentCell(0, 0);
        // Deleting the tab's only row asks nothing and leaves one empty row, while the table keeps
        // no row of type 2.
        window.btnDelete->click();
        QCOMPARE(int(responder.Asked.size()), asked);
        QCOMPARE(window.grdPayable->rowCount(), 1);
        QVERIFY(window.grdPayable->item(0, 0) == nullptr || window.grdPayable->item(0, 0)->text().isEmpty());
        QCOMPARE(QueryInteger(QStringLiteral("select count(*) from receivepay2 where acctype=2")), 0);

        // Opened again, the note account's row stays out of the list.
        TfrmReceivePayEtcTransfer again;
        QVERIFY(again.LoadRows());
        // Type 1 has the two rows added, without the note account's row.
        QCOMPARE(again.Rows(1).size(), 2);
    }

    // The other balance's editor by keys: its date typed whole (also after a click into it just typed),
    // Tab on to the group typed, on to the amount typed, Tab to "확인" and Enter: the row entered is the
    // one typed.
    void otherBalanceEditorByKeys()
    {
        TTestCompany company;
        TScriptedResponder responder;
        // An editor for account type 1; its date box has the focus once it is active.
        TfrmReceivePayEtcTransferEditor editor(1);
        editor.SetupNew();
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor, HangGuardMs));
        QVERIFY(DateBoxFocused(editor.eDate));
        const QStringList ways = {"(opened)", "{TypedClick}", "{TypedClickDay}"};
        QCOMPARE(DateTypedEachWay(editor.eDate, ways), DatesTakenEachWay(ways));
        PressKeys({"20261120", "{Tab}", "가지급금"});
        // On by Tab past the group's pick button.
        for (int tries = 0; tries < 4 && QApplication::focusWidget() != editor.eAmount; ++tries)
            PressKeys({"{Tab}"});
        // Amount, Tab to the confirm button, and Enter accepts.
        PressKeys({"300", "{Tab}", "{Enter}"});
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const TOtherBalanceRow entered = editor.Entered();
        QCOMPARE(entered.TransactDate, QStringLiteral("2026-11-20"));
        QCOMPARE(entered.GroupName, QStringLiteral("가지급금"));
        QCOMPARE(entered.Amount, Currency(300));
        QCOMPARE(responder.AskedTexts(), QString());
    }

    void otherBalanceEditorShowsTheMissingParty()
    {
        TTestCompany company;
        TfrmReceivePayEtcTransferEditor editor(1);
        editor.SetupNew();
        // A new row has no related party: the name box and its find button are disabled, and the
        // box shows the no-related text.
        QVERIFY(!editor.eRefName->isEnabled());
        QVERIFY(!editor.btnFindRef->isEnabled());
        QCOMPARE(editor.eRefName->text(), QStringLiteral("(관련항목 없음)"));
        TOtherBalanceRow row;
        row.GroupName = QStringLiteral("가지급금");
        row.RefType = 2;
        row.RefId = 4;
        row.RefAlias = QStringLiteral("E4");
        row.RefName = QStringLiteral("홍길동");
        row.TransactDate = QStringLiteral("2024-01-15");
        row.Amount = Currency(300);
        // A row with a related party enables the name box.
        editor.SetupEdit(row);
        QVERIFY(editor.eRefName->isEnabled());
        editor.eAmount->setText(QStringLiteral("abc"));
        // The party's id and alias are kept while the invalid amount text gives an empty Currency.
        const TOtherBalanceRow entered = editor.Entered();
        QCOMPARE(entered.RefId, 4);
        QCOMPARE(entered.RefAlias, QStringLiteral("E4"));
        QCOMPARE(entered.Amount, Currency());
    }
};

QB_TEST_MAIN(TestOpeningWindows)
#include "tst_openingwindows.moc"
