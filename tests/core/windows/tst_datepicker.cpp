#include "KeyEntry.h"
#include "TestSupport.h"
#include "windows/DatePicker.h"

#include <QLineEdit>
#include <QVBoxLayout>

// A date field typed into as a user does: Tab from the field before it, the keys, Tab on to the next field.

class TestDatePicker : public QObject
{
    Q_OBJECT

private slots:
    void typedDateIsTakenAsTyped_data();
    void typedDateIsTakenAsTyped();
    void backtabLeavesTheFieldToo();
};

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
    QVERIFY(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    PressKeys(QStringList{"{Tab}"} + keys);
    // A refusal on leaving comes once the focus has moved.
    QTest::qWait(20);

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
    QVERIFY(QTest::qWaitForWindowActive(&window));
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Right);
    QTest::keyClick(picker, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(before));
}

QB_TEST_MAIN(TestDatePicker)
#include "tst_datepicker.moc"
