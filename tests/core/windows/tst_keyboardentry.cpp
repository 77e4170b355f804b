/*
 * Tests keyboard behaviour of the program's widgets with Qt Test: what Enter does on a focused
 * button or line edit, whether typing replaces or extends a box's text depending on how the box
 * got focus, and which way the sort mark drawn by TSortMarkHeader points. Each test builds its own
 * window and waits, up to HangGuardMs, until the window is active or exposed. It then moves the
 * focus and sends keys, either with QTest or with PressKeys. Results are read from signal
 * counters, box text, or the pixels of a grabbed header image, which MarkRowWidths measures.
 */
#include "KeyEntry.h"
#include "TestSupport.h"
#include "windows/KeyboardEntry.h"
#include "windows/SortMarkHeader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// QTest runs each _data slot first and then its test once per added row, fetching the row's
// columns with QFETCH.
class TestKeyboardEntry : public QObject
{
    Q_OBJECT

private slots:
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterStaysWithOtherControls();
    void typingReplacesTheTextOfABoxEntered_data();
    void typingReplacesTheTextOfABoxEntered();
    void sortMarkPointsUpWhenAscending_data();
    void sortMarkPointsUpWhenAscending();
};

namespace {

// The widths of the dark runs, row by row from the top, in the room of the sort mark of the section.
QList<int> MarkRowWidths(const QImage &image, int sectionRight)
{
    // Measures the sort mark by its shape rather than its colour, so the test does not depend on
    // the style's palette beyond dark against light.
    QList<int> widths;
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0;
        // Scans the MarkRoom - 1 columns that end just left of the section's last pixel, so the
        // section's own right border is never counted.
        for (int x = sectionRight - TSortMarkHeader::MarkRoom + 1; x < sectionRight; ++x) {
            // Lightness runs from 0 to 255, so anything under 80 counts as part of the mark
            // against a light header background.
            if (image.pixelColor(x, y).lightness() < 80)
                ++dark;
        }
        // Rows with no dark pixel are dropped, so the list starts at the mark's first row. For
        // example, an upward triangle whose rows hold 1, 3 and 5 dark pixels yields {1, 3, 5}, so
        // first < last means the point is on top.
        if (dark > 0)
            widths << dark;
    }
    return widths;
}

} // namespace

void TestKeyboardEntry::enterPressesTheFocusedButton_data()
{
    // kind picks the widget ("push", "tool" or anything else for a check box), inDialog picks the
    // parent window, and clicks is the number of clicked signals expected after one key press.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("inDialog");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("clicks");

    // A modifiers value of 0 means Qt::NoModifier once cast back to Qt::KeyboardModifiers.
    QTest::newRow("push button in a window") << "push" << false << true << int(Qt::Key_Return) << 0 << 1;
    // The keypad's Enter arrives as Key_Enter with KeypadModifier, not as Key_Return, so it needs
    // its own row.
    QTest::newRow("keypad Enter") << "push" << false << true << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                  << 1;
    QTest::newRow("tool button") << "tool" << false << true << int(Qt::Key_Return) << 0 << 1;
    // A dialog's button presses itself on Enter too: it must not be pressed twice.
    QTest::newRow("auto-default button in a dialog")
        << "push" << true << true << int(Qt::Key_Return) << 0 << 1;
    // A disabled button must not be clicked by Enter, even though the key still goes to whatever
    // widget holds the focus.
    QTest::newRow("disabled button") << "push" << false << false << int(Qt::Key_Return) << 0 << 0;
    // Enter with Ctrl held must not press the button.
    QTest::newRow("Ctrl+Enter") << "push" << false << true << int(Qt::Key_Return) << int(Qt::ControlModifier)
                                << 0;
    // Enter must neither click nor toggle a check box. The test later verifies that it is still
    // unchecked.
    QTest::newRow("check box") << "check" << false << true << int(Qt::Key_Return) << 0 << 0;
}

void TestKeyboardEntry::enterPressesTheFocusedButton()
{
    QFETCH(QString, kind);
    QFETCH(bool, inDialog);
    QFETCH(bool, enabled);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, clicks);

    // Both windows are built but only the referenced one gets the controls and is shown, so the
    // dialog row gets QDialog's own default-button handling.
    QDialog dialog;
    QWidget plain;
    QWidget &window = inDialog ? static_cast<QWidget &>(dialog) : plain;
    auto *layout = new QVBoxLayout(&window);
    // The line edit gives the window a second focusable widget, which takes the focus when the
    // button is disabled.
    layout->addWidget(new QLineEdit(&window));
    QAbstractButton *button = nullptr;
    if (kind == QLatin1String("push")) {
        auto *push = new QPushButton(QStringLiteral("저장"), &window);
        // Outside a dialog, autoDefault is turned off so that a click can only come from Enter
        // being handled on the focused button itself.
        if (!inDialog)
            push->setAutoDefault(false);
        button = push;
    } else if (kind == QLatin1String("tool")) {
        button = new QToolButton(&window);
        // The tool button gets a strong focus policy so that it can hold the focus like the push
        // button does.
        button->setFocusPolicy(Qt::StrongFocus);
    } else {
        button = new QCheckBox(QStringLiteral("선택"), &window);
    }
    layout->addWidget(button);
    int clicked = 0;
    // The counter is captured by reference. Using the window as the connection's context drops the
    // connection together with the window.
    connect(button, &QAbstractButton::clicked, &window, [&clicked] { ++clicked; });
    window.show();
    window.activateWindow();
    // setFocus only takes effect in an active window, so the test waits for activation before
    // moving the focus.
    QVERIFY(QTest::qWaitForWindowActive(&window, HangGuardMs));
    // The focus is set before disabling so that disabling moves the focus off the button, as Qt
    // does for a focused widget that becomes disabled.
    button->setFocus();
    button->setEnabled(enabled);
    if (!enabled)
        button->setFocus(); // a disabled button cannot take it; Enter goes to whatever has it

    // The key is sent to the current focus widget, not to the button, so in the disabled row it
    // goes to the line edit. Key and modifiers are stored as ints in the data and are cast back
    // here.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicked, clicks);
    if (kind == QLatin1String("check"))
        QVERIFY(!button->isChecked());
}

// Enter on a focused line edit must emit returnPressed once and must not reach the push button
// beside it in the same plain window.
void TestKeyboardEntry::enterStaysWithOtherControls()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    auto *push = new QPushButton(QStringLiteral("저장"), &window);
    layout->addWidget(edit);
    layout->addWidget(push);
    int returns = 0;
    int clicks = 0;
    connect(edit, &QLineEdit::returnPressed, &window, [&returns] { ++returns; });
    connect(push, &QPushButton::clicked, &window, [&clicks] { ++clicks; });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, HangGuardMs));
    edit->setFocus();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(returns, 1);
    QCOMPARE(clicks, 0);
}

void TestKeyboardEntry::typingReplacesTheTextOfABoxEntered_data()
{
    // how names the way the box gets the focus, typed is the key sequence for PressKeys, and text
    // is the expected content of the box afterwards. The box starts out holding "1".
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");

    // Focus arriving by Tab selects the whole text, so typing "500" replaces the "1".
    QTest::newRow("Tab") << "tab"
                         << "500"
                         << "500";
    // Enter in the box before moves the focus by the program, as the line dialogs do.
    QTest::newRow("Enter") << "enter"
                           << "500"
                           << "500";
    // Two Enters reach the editable combo. Typing the second item's caption replaces the selected
    // first item.
    QTest::newRow("drop-down box") << "combo"
                                   << "환입"
                                   << "환입";
    // Back from another window the box is as it was left: the cursor after the text.
    QTest::newRow("window again") << "window"
                                  << "500"
                                  << "1500";
    // A click puts the cursor after the single digit, so "5" is appended to give "15".
    QTest::newRow("clicked") << "click"
                             << "5"
                             << "15";
}

void TestKeyboardEntry::typingReplacesTheTextOfABoxEntered()
{
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(QString, text);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The focus starts in this edit, before the box in the focus chain.
    auto *before = new QLineEdit(&window);
    auto *box = new QLineEdit(QStringLiteral("1"), &window);
    auto *combo = new QComboBox(&window);
    // An editable combo has a line edit whose text can be compared after typing.
    combo->setEditable(true);
    combo->addItems({QStringLiteral("매출"), QStringLiteral("환입")});
    layout->addWidget(before);
    layout->addWidget(box);
    layout->addWidget(combo);
    connect(before, &QLineEdit::returnPressed, box, [box] { box->setFocus(); });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, HangGuardMs));
    before->setFocus();
    // Most rows type into the box; only the combo row reads the combo's line edit instead.
    QLineEdit *typedInto = box;
    if (how == QLatin1String("tab")) {
        // PressKeys takes tokens in braces as named keys and plain strings as text.
        PressKeys({"{Tab}"});
    } else if (how == QLatin1String("enter")) {
        PressKeys({"{Enter}"});
    } else if (how == QLatin1String("combo")) {
        typedInto = combo->lineEdit();
        // The second Enter, pressed in the box, hands the focus on to the combo.
        connect(box, &QLineEdit::returnPressed, combo, [combo] { combo->setFocus(); });
        PressKeys({"{Enter}", "{Enter}"});
    } else if (how == QLatin1String("window")) {
        PressKeys({"{Enter}"});
        // Puts the cursor after the text with nothing selected, which is the state the box keeps
        // while the other window is active.
        box->end(false);
        // A second top-level window is activated and then the first is activated again, so the
        // focus returns to the box without any key or click.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other, HangGuardMs));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HangGuardMs));
    } else {
        // Clicks a third of the width right of the centre, which is past the end of the short
        // text, so the cursor lands after it.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                          box->rect().center() + QPoint(box->width() / 3, 0));
    }
    // For the combo row the focus widget is the combo itself, while the typed text is read from
    // its line edit.
    QCOMPARE(QApplication::focusWidget(),
             how == QLatin1String("combo") ? static_cast<QWidget *>(combo) : box);
    PressKeys({typed});
    QCOMPARE(typedInto->text(), text);
}

void TestKeyboardEntry::sortMarkPointsUpWhenAscending_data()
{
    // order holds a Qt::SortOrder as an int; up is the expected direction of the mark.
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("up");
    QTest::newRow("ascending") << int(Qt::AscendingOrder) << true;
    QTest::newRow("descending") << int(Qt::DescendingOrder) << false;
}

void TestKeyboardEntry::sortMarkPointsUpWhenAscending()
{
    QFETCH(int, order);
    QFETCH(bool, up);
    // One row and two columns give a marked section and an unmarked one to compare.
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("거래처구분"), QStringLiteral("코드")});
    QTableView view;
    view.setModel(&model);
    // The header is replaced before the sort indicator is set, so the indicator state belongs to
    // TSortMarkHeader. The view is its parent.
    view.setHorizontalHeader(new TSortMarkHeader(Qt::Horizontal, &view));
    QHeaderView *header = view.horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(0, Qt::SortOrder(order));
    // Column 0 is fixed at 120 pixels inside a 300-pixel view, so the second section also lies
    // within the grabbed image.
    view.setColumnWidth(0, 120);
    view.resize(300, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, HangGuardMs));

    // The header is grabbed after it has been exposed, so the image holds what was actually
    // painted.
    const QImage image = header->grab().toImage();
    // The last pixel column of section 0 is its viewport position plus its size minus one; for
    // example, position 0 and size 120 give 119.
    const int right = header->sectionViewportPosition(0) + header->sectionSize(0) - 1;
    const QList<int> widths = MarkRowWidths(image, right);
    // At least three marked rows are needed for the first and last widths to say which end is the
    // point.
    QVERIFY2(widths.size() >= 3, "no mark drawn");
    // Ascending must be drawn narrow at the top and wide at the bottom; descending the other way
    // round.
    if (up)
        QVERIFY(widths.first() < widths.last());
    else
        QVERIFY(widths.first() > widths.last());
    // The column without the mark has nothing in that room.
    const int otherRight = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    QVERIFY(MarkRowWidths(image, otherRight).isEmpty());
}

QB_TEST_MAIN(TestKeyboardEntry)
#include "tst_keyboardentry.moc"
