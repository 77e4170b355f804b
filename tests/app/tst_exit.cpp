// Ending the program with other windows open, as a user does it: a sale entered by keys and not saved, and
// the partner list. Every way out (파일 → 종료 by the mouse, the window system's close request that the close
// box and Alt+F4 send, a close of the main window from the program) asks the quit question, then the sale's
// own question; 예 saves it, 아니오 drops it, and then every window goes while the books are still open, then
// the books, and the event loop ends; 취소 (or a save that fails) closes nothing and the program goes on.
// The company switch closes the windows the same way.

#include "DialogDriver.h"
#include "Fixtures.h"
#include "KeyEntry.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "TestWindows.h"
#include "VoucherWindowDriver.h"
#include "data/Dbacc.h"
#include "masters/services/MastersOpeners.h"
#include "masters/windows/MasterList.h"
#include "services/Companion.h"
#include "services/Options.h"
#include "services/VoucherOpeners.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/PurchaseEditor.h"
#include "vouchers/windows/SaleEditor.h"
#include "windows/ClosingWindows.h"
#include "windows/CompanySwitch.h"
#include "windows/Main.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <type_traits>

using namespace Fixture;

namespace {

constexpr int StillRunning = 7;
constexpr int TimedOut = 99;
const QString QuitQuestion = QStringLiteral("프로그램을 종료하시겠습니까?");
const QString CloseQuestion = QStringLiteral("변경된 내용을 저장하시겠습니까?");

QStringList OpenWindowTitles()
{
    QStringList titles;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            titles << widget->windowTitle();
    }
    titles.sort();
    return titles;
}

QAction *ActionByText(const QList<QAction *> &actions, const QString &text)
{
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Records, for every window watched, the books open when it was hidden and when it was deleted.
class TGoneWatch : public QObject
{
public:
    void Watch(QWidget *window, const QString &name)
    {
        m_names[window] = name;
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, [this, name] { Record(name, "deleted"); });
    }
    QStringList Gone() const
    {
        QStringList gone = m_gone;
        gone.sort();
        return gone;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            Record(m_names.value(watched), "hidden");
        return false;
    }

private:
    void Record(const QString &name, const char *what)
    {
        m_gone << QStringLiteral("%1 %2 %3")
                      .arg(name, QLatin1String(what),
                           DbConnection().isOpen() ? DbConnection().databaseName()
                                                   : QStringLiteral("closed"));
    }
    QStringList m_gone;
    QHash<QObject *, QString> m_names;
};

} // namespace

class TestExit : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    int m_customer = 0;
    int m_pen = 0;

    int SaleCount() const
    {
        return Value(QStringLiteral("select count(*) from transactlog where transacttype=10")).toInt();
    }

    // A new sale by keys from the main window (F5): the customer picked, a line of 3 x 1,000 through the
    // line dialog; not saved.
    TfrmSaleEditor *EnterSale(TfrmMain &main) { return EnterVoucher<TfrmSaleEditor>(main, Qt::Key_F5); }

    // A new voucher of the class by its key from the main window, entered as a sale is. The sale's line
    // dialog picks the item in the pick dialog; the purchase's takes the one item named at once.
    template<typename Editor> Editor *EnterVoucher(TfrmMain &main, Qt::Key key)
    {
        constexpr bool picksItem = std::is_same_v<Editor, TfrmSaleEditor>;
        main.activateWindow();
        if (!QTest::qWaitForWindowActive(&main, HangGuardMs))
            return nullptr;
        const QList<Editor *> before = ShownWindows<Editor>();
        QTest::keyClick(QApplication::focusWidget(), key);
        Editor *sale = nullptr;
        for (Editor *shown : ShownWindows<Editor>()) {
            if (!before.contains(shown))
                sale = shown;
        }
        if (!sale)
            return nullptr;
        sale->activateWindow();
        if (!QTest::qWaitForWindowActive(sale, HangGuardMs))
            return nullptr;
        const QStringList pick = {"{Enter}", "{Enter}"};
        QList<QStringList> dialogs = {pick,
                                      {"볼펜", picksItem ? "!{Enter}" : "{Enter}", "3", "{Enter}", "1000",
                                       "{Enter}", "{Enter}", "{Enter}", "{Esc}"}};
        if (picksItem)
            dialogs << pick;
        PressKeysThroughDialogs(
            this, {"20240412", "{Tab}", "가나", "!{F12}", "{Enter}", "{Enter}", "{Enter}", "{Tab}", "!{Ins}"},
            DialogScripts(dialogs));
        return sale->Lines().VisibleCount() == 1 ? sale : nullptr;
    }

    // The main window shown, the sale entered by keys and the partner list beside it, both watched.
    struct TDesk
    {
        QPointer<TfrmSaleEditor> Sale;
        QPointer<TfrmMasterList> Partners;
        TGoneWatch Watch;
    };
    bool OpenDesk(TfrmMain &main, TDesk &desk)
    {
        main.show();
        desk.Sale = EnterSale(main);
        desk.Partners = OpenPartnerList(main);
        if (!desk.Sale || !desk.Partners)
            return false;
        desk.Watch.Watch(desk.Sale, QStringLiteral("sale"));
        desk.Watch.Watch(desk.Partners, QStringLiteral("partners"));
        return true;
    }
    // Both windows hidden and deleted while the books were open.
    static QStringList GoneWith(const QString &books)
    {
        return {QStringLiteral("partners deleted ") + books, QStringLiteral("partners hidden ") + books,
                QStringLiteral("sale deleted ") + books, QStringLiteral("sale hidden ") + books};
    }

    // The partner list by a click on its tool button.
    TfrmMasterList *OpenPartnerList(TfrmMain &main)
    {
        QAction *partners = ActionByText(main.ToolBar1->actions(), QStringLiteral("거래처정보"));
        if (!partners)
            return nullptr;
        QTest::mouseClick(main.ToolBar1->widgetForAction(partners), Qt::LeftButton);
        return ShownWindow<TfrmMasterList>();
    }

    // The exit by the way, inside the program's event loop; what the loop returned.
    static int RunExit(TfrmMain &main, const QString &way, bool stays)
    {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(TimedOut); });
        watchdog.start(HangGuardMs);
        // The test's own calls go with this one, never into a later event loop.
        QObject turns;
        QTimer::singleShot(0, &main, [&main, &turns, way, stays] {
            Exit(main, way);
            // A program that goes on is left by the test itself, two turns of the event loop later: the
            // program's quit, posted by the exit, would have ended the loop at the first.
            if (stays) {
                QTimer::singleShot(0, &turns, [&turns] {
                    QTimer::singleShot(0, &turns, [] { QCoreApplication::exit(StillRunning); });
                });
            }
        });
        return QApplication::exec();
    }

    static void Exit(TfrmMain &main, const QString &way)
    {
        if (way == QLatin1String("menu")) {
            QMenuBar *bar = main.menuBar();
            QAction *file = ActionByText(bar->actions(), QStringLiteral("파일"));
            QVERIFY(file);
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file).center());
            QMenu *menu = file->menu();
            QVERIFY(QTest::qWaitForWindowExposed(menu, HangGuardMs));
            QAction *quit = ActionByText(menu->actions(), QStringLiteral("종료"));
            QVERIFY(quit);
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(quit).center());
        } else if (way == QLatin1String("close request")) {
            // As the window system delivers the close box and Alt+F4: a close event to the window.
            QCloseEvent close;
            QCoreApplication::sendEvent(main.windowHandle(), &close);
        } else {
            main.close();
        }
    }

    // Whatever a test left open goes without questions.
    static void CloseEverything()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            if (auto *holder = dynamic_cast<TChangeHolder *>(widget))
                holder->SetCloseConfirmed(true);
            widget->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        const TSaleBasics basics = AddSaleBasics();
        m_customer = basics.Customer;
        m_pen = basics.Pen;
        RegisterMastersOpeners();
        RegisterVouchersOpeners();
        CloseDbConnection();
    }

    void init()
    {
        OpenDbConnection(m_company->DatabaseFile());
        ConfirmToQuit = 1;
        BackupOnExit = 0;
    }

    void cleanup()
    {
        CloseEverything();
        CloseDbConnection();
    }

    void cleanupTestCase()
    {
        UnregisterVoucherOpeners();
        delete m_company;
    }

    void exitAsksThenClosesEveryWindowBeforeTheBooks_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        for (const char *way : {"menu", "close request", "close"}) {
            QTest::addRow("%s, 예", way) << QString::fromLatin1(way) << int(TDialogs::Yes);
            QTest::addRow("%s, 아니오", way) << QString::fromLatin1(way) << int(TDialogs::No);
            QTest::addRow("%s, 취소", way) << QString::fromLatin1(way) << int(TDialogs::Cancel);
        }
    }

    void exitAsksThenClosesEveryWindowBeforeTheBooks()
    {
        QFETCH(QString, way);
        QFETCH(int, answer);
        const bool stays = answer == TDialogs::Cancel;
        const int before = SaleCount();
        const QString books = DbConnection().databaseName();
        TfrmMain main;
        TDesk desk;
        QVERIFY(OpenDesk(main, desk));

        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok);
        responder.Queue(TDialogs::Button(answer));
        const int ended = RunExit(main, way, stays);
        QCOMPARE(responder.AskedTexts(), QuitQuestion + QLatin1Char('/') + CloseQuestion);
        QCOMPARE(responder.Asked.at(1).caption, QStringLiteral("매출전표"));

        if (stays) {
            QCOMPARE(ended, StillRunning);
            QVERIFY(main.isVisible());
            QVERIFY(desk.Sale && desk.Sale->isVisible());
            QVERIFY(desk.Partners && desk.Partners->isVisible());
            QCOMPARE(desk.Sale->Lines().VisibleCount(), 1);
            QCOMPARE(desk.Sale->Lines().Lines[0].Quantity, C(3));
            QVERIFY(desk.Sale->HoldsChanges());
            QVERIFY(DbConnection().isOpen());
            QCOMPARE(SaleCount(), before);
            QCOMPARE(desk.Watch.Gone(), QStringList());
            return;
        }
        QCOMPARE(ended, 0);
        QCOMPARE(OpenWindowTitles(), QStringList());
        QVERIFY(!desk.Sale);
        QVERIFY(!desk.Partners);
        // Each window went, hidden and deleted, while its books were open; then the books closed.
        QCOMPARE(desk.Watch.Gone(), GoneWith(books));
        QVERIFY(!DbConnection().isOpen());
        OpenDbConnection(books);
        if (answer == TDialogs::No) {
            QCOMPARE(SaleCount(), before);
        } else {
            QCOMPARE(SaleCount(), before + 1);
            QCOMPARE(Rows(QStringLiteral(
                         "select t.busipartid||'|'||t.entered||'|'||a.itemid||'|'||cast(a.quantityout "
                         "as integer)||'|'||cast(a.unitprice as integer) from transactlog t join "
                         "inventorytrack a on a.transactid=t.pkid where t.pkid=(select max(pkid) "
                         "from transactlog where transacttype=10)")),
                     QStringList{QStringLiteral("%1|2024-04-12|%2|3|1000").arg(m_customer).arg(m_pen)});
        }
    }

    // Each voucher window holding changes is asked about in front, at the exit and at the company switch:
    // when its question comes it is the active window, shown normal though it was minimised, and the
    // question stands over it, not over the window asked or active before; both are asked.
    void eachWindowIsAskedAboutInFront_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<bool>("minimised");
        QTest::newRow("exit, two sales") << "menu" << false << false;
        QTest::newRow("exit, two sales, one minimised") << "menu" << false << true;
        QTest::newRow("exit, a sale and a purchase") << "close request" << true << false;
        QTest::newRow("company switch, two sales") << "switch" << false << false;
    }

    void eachWindowIsAskedAboutInFront()
    {
        QFETCH(QString, way);
        QFETCH(bool, purchase);
        QFETCH(bool, minimised);
        TfrmMain main;
        main.show();
        const QPointer<TfrmVoucherEditor> first = EnterSale(main);
        const QPointer<TfrmVoucherEditor> second =
            purchase ? static_cast<TfrmVoucherEditor *>(EnterVoucher<TfrmPurchaseEditor>(main, Qt::Key_F6))
                     : EnterSale(main);
        QVERIFY(first && second && first != second);
        QVERIFY(second->HoldsChanges());
        if (minimised)
            first->showMinimized();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main, HangGuardMs));

        struct TAsked
        {
            QWidget *About = nullptr;
            QWidget *Active = nullptr;
            bool Minimised = true;
        };
        QList<TAsked> asked;
        const QList<QWidget *> windows = {first.data(), second.data()};
        // The window system's activation is waited for however long a loaded machine takes to deliver it.
        SetActivationWaitForTests(HangGuardMs);
        const auto programsWait = qScopeGuard([] { SetActivationWaitForTests(0); });
        QTemporaryDir other;
        TScriptedResponder responder;
        responder.OnAsked = [&asked](const TDialogRequest &request) {
            if (request.text == CloseQuestion)
                asked.append({request.window, QApplication::activeWindow(),
                              request.window && request.window->isMinimized()});
        };
        if (way == QLatin1String("switch")) {
            const QString file = other.filePath(QStringLiteral("default.mdb"));
            QVERIFY(QFile::copy(QStringLiteral(QB_TEMPLATE_FILE), file));
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            responder.Queue(TDialogs::No);
            responder.Queue(TDialogs::No);
            QVERIFY(SwitchCompany(other.path(), false));
            ConfirmToQuit = 0;
            main.close();
        } else {
            responder.Queue(TDialogs::Ok);
            responder.Queue(TDialogs::No);
            responder.Queue(TDialogs::No);
            QCOMPARE(RunExit(main, way, false), 0);
        }
        QVERIFY(!first && !second);
        QCOMPARE(asked.size(), 2);
        for (const TAsked &question : asked) {
            QVERIFY(windows.contains(question.About));
            // Identities only: the windows are gone by now.
            QVERIFY2(question.Active == question.About, "another window was active");
            QVERIFY(!question.Minimised);
        }
        QVERIFY(asked.at(0).About != asked.at(1).About);
    }

    // 취소 on the quit question: no window is asked, nothing closes.
    void quitQuestionCancelledAsksNoWindow()
    {
        TfrmMain main;
        main.show();
        QPointer<TfrmSaleEditor> sale = EnterSale(main);
        QVERIFY(sale);
        TScriptedResponder responder;
        responder.Queue(TDialogs::Cancel);
        QCOMPARE(RunExit(main, QStringLiteral("menu"), true), StillRunning);
        QCOMPARE(responder.AskedTexts(), QuitQuestion);
        QVERIFY(main.isVisible());
        QVERIFY(sale && sale->isVisible());
        QVERIFY(DbConnection().isOpen());
    }

    // 예 answered but the save refused: the message says so, and the exit stops with every window open and
    // the sale as typed; a later exit with 아니오 ends the program.
    void failedSaveStopsTheExit()
    {
        const int before = SaleCount();
        TfrmMain main;
        TDesk desk;
        QVERIFY(OpenDesk(main, desk));
        ExecQuery(QStringLiteral("create trigger refuse_sale before insert on transactlog begin "
                                 "select raise(abort, 'disk full'); end"));
        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok);
        responder.Queue(TDialogs::Yes);
        QCOMPARE(RunExit(main, QStringLiteral("close request"), true), StillRunning);
        ExecQuery(QStringLiteral("drop trigger refuse_sale"));
        QCOMPARE(responder.Asked.size(), 3);
        QCOMPARE(responder.Asked.at(1).text, CloseQuestion);
        QVERIFY(responder.Asked.at(2).text.startsWith(
            QStringLiteral("자료를 저장하는 중 오류가 발생하였습니다.")));
        QVERIFY(responder.Asked.at(2).text.contains(QStringLiteral("disk full")));
        QVERIFY(main.isVisible());
        QVERIFY(desk.Sale && desk.Sale->isVisible());
        QVERIFY(desk.Partners && desk.Partners->isVisible());
        QCOMPARE(desk.Sale->Lines().VisibleCount(), 1);
        QCOMPARE(desk.Sale->eCustomer->Id(), m_customer);
        QCOMPARE(SaleCount(), before);
        QVERIFY(DbConnection().isOpen());

        responder.Queue(TDialogs::Ok);
        responder.Queue(TDialogs::No);
        QCOMPARE(RunExit(main, QStringLiteral("menu"), false), 0);
        QCOMPARE(OpenWindowTitles(), QStringList());
        QVERIFY(!DbConnection().isOpen());
    }

    // The company switch asks the same way before it closes the windows: 취소 keeps them and the company,
    // 아니오 lets them go, on the books they were opened with, before the other company opens.
    void companySwitchAsksBeforeClosing()
    {
        QTemporaryDir other;
        QVERIFY(QFile::copy(QStringLiteral(QB_TEMPLATE_FILE), other.filePath(QStringLiteral("default.mdb"))));
        QFile::setPermissions(other.filePath(QStringLiteral("default.mdb")),
                              QFile::ReadOwner | QFile::WriteOwner);
        const QString books = DbConnection().databaseName();
        TfrmMain main;
        TDesk desk;
        QVERIFY(OpenDesk(main, desk));

        TScriptedResponder responder;
        responder.Queue(TDialogs::Cancel);
        QVERIFY(!SwitchCompany(other.path(), false));
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(responder.Asked.at(0).text, CloseQuestion);
        QCOMPARE(responder.Asked.at(1).text,
                 QStringLiteral("'%1' 창이 닫히지 않아 사업장을 전환하지 않았습니다.")
                     .arg(desk.Sale->windowTitle()));
        QVERIFY(desk.Sale->isVisible());
        QVERIFY(desk.Partners && desk.Partners->isVisible());
        QCOMPARE(desk.Sale->Lines().VisibleCount(), 1);
        QCOMPARE(DbConnection().databaseName(), books);

        responder.Queue(TDialogs::No);
        QVERIFY(SwitchCompany(other.path(), false));
        QCOMPARE(responder.Asked.size(), 3);
        QCOMPARE(responder.Asked.at(2).text, CloseQuestion);
        QVERIFY(!desk.Sale);
        QVERIFY(!desk.Partners);
        QCOMPARE(desk.Watch.Gone(), GoneWith(books));
        QVERIFY(main.isVisible());
        QCOMPARE(DbConnection().databaseName(), QDir(other.path()).filePath(QStringLiteral("default.mdb")));
        ConfirmToQuit = 0;
        main.close();
    }

    // The companion tools that work on the books with the windows closed (restore from the menu, the tool
    // button that ends the program for the backup tool) ask the windows first: a window kept open stops
    // the tool, and the program goes on as it was.
    void companionToolsWaitForTheWindows()
    {
        // The backup tool lies in a folder of this test's own; the launcher only records it.
        QTemporaryDir programs;
        QVERIFY(programs.isValid());
        QVERIFY(PlaceCompanion(programs.filePath(QLatin1String(BackupProgram))));
        SetCompanionFolder(programs.path());
        QStringList started;
        SetCompanionLauncher([&started](const QString &path, const QStringList &arguments) {
            started << (QFileInfo(path).fileName() + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')))
                           .trimmed();
            return true;
        });
        TfrmMain main;
        main.show();
        QPointer<TfrmSaleEditor> sale = EnterSale(main);
        QVERIFY(sale);
        QAction *restore = ActionByText(main.findChildren<QAction *>(), QStringLiteral("바로 복원하기"));
        QAction *toolButton = ActionByText(main.ToolBar3->actions(), QStringLiteral("자료백업 및 복원"));
        QVERIFY(restore && toolButton);

        TScriptedResponder responder;
        responder.Queue(TDialogs::Ok);
        responder.Queue(TDialogs::Cancel);
        restore->trigger();
        responder.Queue(TDialogs::Yes);
        responder.Queue(TDialogs::Cancel);
        toolButton->trigger();
        // The tool's question, then the sale's, each time; no tool started, none said missing.
        QCOMPARE(responder.Asked.size(), 4);
        QCOMPARE(responder.Asked.at(1).text, CloseQuestion);
        QCOMPARE(responder.Asked.at(3).text, CloseQuestion);
        QCOMPARE(started, QStringList());
        QVERIFY(main.isVisible());
        QVERIFY(main.ClosingForCompanion.isEmpty());
        QVERIFY(sale && sale->isVisible());
        QCOMPARE(sale->Lines().VisibleCount(), 1);

        responder.Queue(TDialogs::Ok);
        responder.Queue(TDialogs::No);
        restore->trigger();
        QVERIFY(!sale);
        QVERIFY(main.isVisible());
        QCOMPARE(started, QStringList{QStringLiteral("qbbackup restore")});
        QCOMPARE(responder.Asked.size(), 6);
        SetCompanionLauncher([](const QString &, const QStringList &) { return false; });
        SetCompanionFolder(QString());
        ConfirmToQuit = 0;
        main.close();
    }
};

QB_TEST_MAIN(TestExit)
#include "tst_exit.moc"
