#include "DateBoxKeys.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "windows/DatePicker.h"
#include "windows/FormRoutines.h"

#include <QSignalSpy>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// A date field typed into as a user does: Tab from the field before it, the keys, Tab on to the next field.

class TestDatePicker : public QObject
{
    Q_OBJECT

private slots:
    void typedDateIsTakenAsTyped_data();
    void typedDateIsTakenAsTyped();
    void backtabLeavesTheFieldToo();
    void clickBeginsATypingAnew_data();
    void clickBeginsATypingAnew();
    void datesEnteredAreThoseTypedWhole_data();
    void datesEnteredAreThoseTypedWhole();
    void cancelButtonGivesTheTypingUp_data();
    void cancelButtonGivesTheTypingUp();
};

namespace {

// A line edit, the date field holding 2024-03-31 and a line edit, shown and active, the focus in the first.
struct TDateWindow
{
    TDateWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        picker = new TDatePicker(QDate(2024, 3, 31), &window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(picker);
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        shown = QTest::qWaitForWindowActive(&window, HangGuardMs);
        before->setFocus();
    }
    QWidget window;
    QLineEdit *before = nullptr;
    TDatePicker *picker = nullptr;
    QLineEdit *after = nullptr;
    bool shown = false;
};

} // namespace

void TestDatePicker::typedDateIsTakenAsTyped_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("messages");

    const QDate held(2024, 3, 31);
    // One Tab leaves the field: the code typed next goes to the next field, the date stays.
    QTest::newRow("tab leaves") << QStringList{"{Tab}", "S001"} << held << "S001" << 0;
    QTest::newRow("digits") << QStringList{"20261213", "{Tab}", "S001"} << QDate(2026, 12, 13) << "S001" << 0;
    QTest::newRow("dashes") << QStringList{"2026-12-13", "{Tab}", "x"} << QDate(2026, 12, 13) << "x" << 0;
    QTest::newRow("short parts") << QStringList{"2026.1.5", "{Tab}", "x"} << QDate(2026, 1, 5) << "x" << 0;
    QTest::newRow("slashes") << QStringList{"2026/2/28", "{Tab}", "x"} << QDate(2026, 2, 28) << "x" << 0;
    QTest::newRow("the year alone") << QStringList{"2025", "{Tab}", "x"} << QDate(2025, 3, 31) << "x" << 0;
    // Right chooses the month, then the day; typing fills the part chosen.
    QTest::newRow("month by arrow") << QStringList{"{Right}", "12-1", "{Tab}", "x"} << QDate(2024, 12, 1)
                                    << "x" << 0;
    QTest::newRow("day by arrows") << QStringList{"{Right}", "{Right}", "9", "{Tab}", "x"}
                                   << QDate(2024, 3, 9) << "x" << 0;
    // A whole date typed where the day or the month was chosen is read from the year.
    QTest::newRow("whole date on the day")
        << QStringList{"{Right}", "{Right}", "20261213", "{Tab}", "x"} << QDate(2026, 12, 13) << "x" << 0;
    QTest::newRow("whole date on the month")
        << QStringList{"{Right}", "2026-12-13", "{Tab}", "x"} << QDate(2026, 12, 13) << "x" << 0;
    QTest::newRow("up steps the year") << QStringList{"{Up}", "{Tab}", "x"} << QDate(2025, 3, 31) << "x" << 0;
    // What can make no date is refused with a message; the field keeps the date it held.
    QTest::newRow("month 13") << QStringList{"202613", "{Tab}", "x"} << held << "x" << 1;
    QTest::newRow("february 30") << QStringList{"20260230", "{Tab}", "x"} << held << "x" << 1;
    QTest::newRow("two-digit year") << QStringList{"26-", "{Tab}", "x"} << held << "x" << 1;
    QTest::newRow("a letter") << QStringList{"S", "{Tab}", "x"} << held << "x" << 1;
    QTest::newRow("after the day") << QStringList{"20261213", "1", "{Tab}", "x"} << held << "x" << 1;
    // The month typed leaves a day it does not have: refused on leaving, the focus back in the field.
    QTest::newRow("day the month lacks") << QStringList{"2026-02", "{Tab}"} << held << "" << 1;
    QTest::newRow("a year half typed") << QStringList{"202", "{Tab}"} << held << "" << 1;
}

void TestDatePicker::typedDateIsTakenAsTyped()
{
    QFETCH(QStringList, keys);
    QFETCH(QDate, date);
    QFETCH(QString, next);
    QFETCH(int, messages);
    TScriptedResponder responder;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *picker = new TDatePicker(QDate(2024, 3, 31), &window);
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(picker);
    layout->addWidget(after);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, HangGuardMs));
    before->setFocus();
    PressKeys(QStringList{"{Tab}"} + keys);
    // A refusal on leaving comes once the focus has moved, at the event loop's next turn.
    QCoreApplication::processEvents();

    QCOMPARE(picker->date(), date);
    QCOMPARE(after->text(), next);
    QCOMPARE(responder.Asked.size(), messages);
    if (messages > 0) {
        QCOMPARE(responder.Asked.first().text, QStringLiteral("날짜가 정확하게 입력되지 않았습니다."));
        if (next.isEmpty())
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(picker));
    }
}

void TestDatePicker::backtabLeavesTheFieldToo()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *picker = new TDatePicker(QDate(2024, 3, 31), &window);
    layout->addWidget(before);
    layout->addWidget(picker);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, HangGuardMs));
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Right);
    QTest::keyClick(picker, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(before));
}

// A date typed, then a click on one of its parts, with the focus still in the field or after it was left,
// and keys typed after the click: they begin a typing of their own on the date shown.
void TestDatePicker::clickBeginsATypingAnew_data()
{
    QTest::addColumn<bool>("leftBefore");
    QTest::addColumn<int>("part");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("messages");

    for (const bool left : {false, true}) {
        const char *way = left ? "left, " : "focused, ";
        QTest::addRow("%sday", way) << left << 2 << "07" << QDate(2026, 12, 7) << 0;
        QTest::addRow("%sone digit of the day", way) << left << 2 << "9" << QDate(2026, 12, 9) << 0;
        QTest::addRow("%swhole date on the day", way) << left << 2 << "20261207" << QDate(2026, 12, 7) << 0;
        QTest::addRow("%smonth", way) << left << 1 << "11" << QDate(2026, 11, 5) << 0;
        QTest::addRow("%swhole date on the month", way)
            << left << 1 << "2027-01-02" << QDate(2027, 1, 2) << 0;
        QTest::addRow("%syear", way) << left << 0 << "2025" << QDate(2025, 12, 5) << 0;
        // Refused: the field keeps the date shown when the click came, not the one before the first typing.
        QTest::addRow("%sno day", way) << left << 2 << "45" << QDate(2026, 12, 5) << 1;
        QTest::addRow("%sa letter", way) << left << 2 << "x" << QDate(2026, 12, 5) << 1;
    }
}

void TestDatePicker::clickBeginsATypingAnew()
{
    QFETCH(bool, leftBefore);
    QFETCH(int, part);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QFETCH(int, messages);
    TDateWindow shown;
    QVERIFY(shown.shown);
    PressKeys({"{Tab}", "20261205"});
    if (leftBefore) {
        PressKeys({"{Tab}"});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(shown.after));
    }
    QCOMPARE(shown.picker->date(), QDate(2026, 12, 5));
    TScriptedResponder responder;
    ClickPart(shown.picker, part);
    QVERIFY(DateBoxFocused(shown.picker));
    PressKeys({typed, "{Tab}"});
    // A refusal on leaving comes once the focus has moved, at the event loop's next turn.
    QCoreApplication::processEvents();
    QCOMPARE(shown.picker->date(), date);
    QCOMPARE(responder.Asked.size(), messages);
    if (messages > 0)
        QCOMPARE(responder.Asked.first().text, QStringLiteral("날짜가 정확하게 입력되지 않았습니다."));
}

// The dates the field reports as entered: a typing counts once it names the whole date or the field is left
// with it, never on the way ("20261" is January); a refused typing reports the date it goes back to.
void TestDatePicker::datesEnteredAreThoseTypedWhole_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<QDate>>("entered");

    QTest::newRow("whole date") << QStringList{"20261205"} << QList<QDate>{QDate(2026, 12, 5)};
    QTest::newRow("whole date, then Tab")
        << QStringList{"20261205", "{Tab}"} << QList<QDate>{QDate(2026, 12, 5)};
    QTest::newRow("retyped in the same field") << QStringList{"20261205", "{Tab}", "{ShiftTab}", "20261206"}
                                               << QList<QDate>{QDate(2026, 12, 5), QDate(2026, 12, 6)};
    // "2026-12-1" may still become the 12th or the 19th.
    QTest::newRow("day of one digit") << QStringList{"2026-12-1"} << QList<QDate>{};
    QTest::newRow("day of one digit, on leaving")
        << QStringList{"2026-12-1", "{Tab}"} << QList<QDate>{QDate(2026, 12, 1)};
    QTest::newRow("the year alone, on leaving")
        << QStringList{"2025", "{Tab}"} << QList<QDate>{QDate(2025, 3, 31)};
    QTest::newRow("refused") << QStringList{"202613"} << QList<QDate>{};
    QTest::newRow("refused after a whole date")
        << QStringList{"20261205", "1"} << QList<QDate>{QDate(2026, 12, 5), QDate(2024, 3, 31)};
    QTest::newRow("stepped") << QStringList{"{Up}"} << QList<QDate>{QDate(2025, 3, 31)};
}

void TestDatePicker::datesEnteredAreThoseTypedWhole()
{
    QFETCH(QStringList, keys);
    QFETCH(QList<QDate>, entered);
    TScriptedResponder responder;
    TDateWindow shown;
    QVERIFY(shown.shown);
    QSignalSpy spy(shown.picker, &TDatePicker::DateEntered);
    PressKeys(QStringList{"{Tab}"} + keys);
    QList<QDate> reported;
    for (const QList<QVariant> &signal : spy)
        reported << signal.first().toDate();
    QCOMPARE(reported, entered);
}

// A half-typed date left by Tab for the button after the field: the window's cancel button, as the window
// states it whatever its name, lets the keys go without a word; any other button gets the refusal and the
// focus goes back to the field.
void TestDatePicker::cancelButtonGivesTheTypingUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("inButtonBox");
    QTest::addColumn<bool>("givesUp");

    QTest::newRow("marked, named otherwise") << "Button2" << true << false << true;
    QTest::newRow("marked btnCancel") << "btnCancel" << true << false << true;
    QTest::newRow("reject role of a button box") << "Button2" << false << true << true;
    QTest::newRow("unmarked btnCancel") << "btnCancel" << false << false << false;
    QTest::newRow("another button") << "btnOk" << false << false << false;
}

void TestDatePicker::cancelButtonGivesTheTypingUp()
{
    QFETCH(QString, name);
    QFETCH(bool, marked);
    QFETCH(bool, inButtonBox);
    QFETCH(bool, givesUp);
    TScriptedResponder responder;
    TDateWindow shown;
    QVERIFY(shown.shown);
    QPushButton *button = nullptr;
    if (inButtonBox) {
        auto *box = new QDialogButtonBox(&shown.window);
        button = box->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
        shown.window.layout()->addWidget(box);
        box->show();
    } else {
        button = new QPushButton(QStringLiteral("취소"), &shown.window);
        shown.window.layout()->addWidget(button);
        button->show();
    }
    button->setObjectName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    // The button comes next after the field.
    QWidget::setTabOrder(shown.picker, button);
    if (marked)
        MarkCancelButton(button);
    PressKeys({"{Tab}", "202", "{Tab}"});
    // A refusal on leaving comes once the focus has moved, at the event loop's next turn.
    QCoreApplication::processEvents();

    QCOMPARE(shown.picker->date(), QDate(2024, 3, 31));
    QCOMPARE(responder.Asked.size(), givesUp ? 0 : 1);
    QCOMPARE(QApplication::focusWidget(), givesUp ? static_cast<QWidget *>(button) : shown.picker);
}

QB_TEST_MAIN(TestDatePicker)
#include "tst_datepicker.moc"
