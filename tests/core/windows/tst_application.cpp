/*
 * Tests that an exception thrown from an event handler is caught by TApplication, shown as a
 * critical message and leaves the program running. One slot throws from a line edit's Enter
 * handler inside an active window; the other throws from queued timer calls with no window
 * involved.
 */
#include "TestSupport.h"
#include "base/Currency.h"
#include "windows/Application.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// A window whose Enter handler converts what was typed to money, as a line editor did with a huge price.
class TThrowingWindow : public QWidget
{
public:
    TThrowingWindow()
    {
        setWindowTitle(QStringLiteral("매출전표"));
        auto *layout = new QVBoxLayout(this);
        eUnitPrice = new QLineEdit(this);
        layout->addWidget(eUnitPrice);
        // With 1e300 typed, the conversion throws before Total is assigned, which the test checks
        // by finding Total still at its default.
        QObject::connect(eUnitPrice, &QLineEdit::returnPressed, this,
                         [this] { Total = Currency::fromDouble(eUnitPrice->text().toDouble()); });
    }
    QLineEdit *eUnitPrice = nullptr;
    Currency Total;
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    void keyHandlerThrowingIsShownAndTheProgramGoesOn()
    {
        TScriptedResponder responder;
        TThrowingWindow window;
        // A second visible window shows that the error closes neither window.
        QWidget other;
        other.setWindowTitle(QStringLiteral("매입전표"));
        other.show();
        window.show();
        QApplication::setActiveWindow(&window);
        window.eUnitPrice->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1e300"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QCOMPARE(responder.Asked.size(), 1);
        // The caption is the title of the window whose handler threw.
        QCOMPARE(responder.Asked[0].caption, QStringLiteral("매출전표"));
        QCOMPARE(responder.Asked[0].icon, TDialogs::Critical);
        QVERIFY(responder.Asked[0].text.startsWith(QStringLiteral("처리 중 오류가 발생하였습니다.\n\n")));
        QVERIFY(window.isVisible());
        QVERIFY(other.isVisible());
        QCOMPARE(window.eUnitPrice->text(), QStringLiteral("1e300"));
        QCOMPARE(window.Total, Currency());
    }

    void queuedHandlerThrowingLetsTheLoopGoOn()
    {
        TScriptedResponder responder;
        bool later = false;
        QTimer::singleShot(0, qApp, [] { throw std::runtime_error("boom"); });
        // One exception carries a message, the other is a plain int with none.
        QTimer::singleShot(0, qApp, [] { throw 42; });
        // Set 5 ms later, the flag only turns true if the loop went on after both throws.
        QTimer::singleShot(5, qApp, [&later] { later = true; });
        QTRY_VERIFY_WITH_TIMEOUT(later, HangGuardMs);
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked[0].caption, QStringLiteral("Quillbrook"));
        QVERIFY(responder.Asked[0].text.endsWith(QStringLiteral("boom")));
        // Without a std::exception message only the fixed text is shown.
        QCOMPARE(responder.Asked[1].text, QStringLiteral("처리 중 오류가 발생하였습니다."));
    }
};

int main(int argc, char *argv[])
{
    InitTestEnvironment();
    // The slots rely on TApplication to catch the handlers' exceptions; the name set next is the
    // caption when no window is involved.
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillbrook"));
    TestApplication tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_application.moc"
