// Every way into a window that a right guards, tried as a user without the right and as the administrator:
// the user is refused (told so) or finds the command disabled, the administrator gets the window.

#include "Fixtures.h"
#include "TestSupport.h"
#include "TestValues.h"
#include "TestWindows.h"
#include "data/Dbacc.h"
#include "inventory/services/InventoryOpeners.h"
#include "ledgers/services/LedgersOpeners.h"
#include "masters/services/MastersOpeners.h"
#include "masters/services/RecordEditors.h"
#include "masters/windows/BusinessPartnerMain.h"
#include "masters/windows/MasterList.h"
#include "masters/windows/PickDialogs.h"
#include "masters/windows/RecordEditor.h"
#include "masters/windows/SelectList.h"
#include "salesreports/services/SalesReportsOpeners.h"
#include "services/Companion.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "vouchers/services/VouchersOpeners.h"
#include "vouchers/windows/VoucherEditor.h"
#include "windows/Main.h"
#include "windows/ReportWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <map>

using namespace Fixture;

namespace {

// The one password every user gets: AddUser stores it hashed with QuickPasswordHash and each row
// of eachWayHoldsTheRight logs in with it in plain, so the two uses must stay the same string.
const QString Password = QStringLiteral("pw");

// What became of one way in.
struct TOutcome
{
    // Class names of windows that appeared during the way, the record editors caught by the editor
    // watch, and each companion started as "file arguments"; empty means nothing was reached.
    QStringList Opened; // the windows shown and the companions started
    // Set when the responder was shown either of the two refusal messages matched in
    // eachWayHoldsTheRight.
    bool Refused = false;
    // Set only by PickCommand, from the command's enabled state read after the pick dialog updates
    // it for the current row.
    bool Disabled = false;
};

// Searches every QAction below the window, not just its menus, and returns the first whose text
// equals the given one exactly; null when none does, which MainAction turns into a failure naming
// the text.
QAction *ActionByText(const QWidget &window, const QString &text)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Says yes to every question, OK or Yes as the box offers, and records it.
class TYesResponder : public TScriptedResponder
{
public:
    // The base responder answers and records the request first; only message boxes get their
    // button replaced, Ok when the box offers it and Yes otherwise, so every confirmation is
    // accepted and a refusal can only come from the rights check.
    TDialogAnswer Respond(const TDialogRequest &request) override
    {
        TDialogAnswer answer = TScriptedResponder::Respond(request);
        if (request.kind == TDialogRequest::Message)
            answer.button = request.buttons.testFlag(TDialogs::Ok) ? TDialogs::Ok : TDialogs::Yes;
        return answer;
    }
};

} // namespace

class TestRightsWays : public QObject
{
    Q_OBJECT

    TTestCompany *m_company = nullptr;
    // Id of the partner from initTestCase, opened directly by the quick-search way.
    int m_partner = 0;
    // Sale voucher that also gets a sale row, so the 종합전표현황 report has a row whose source can be
    // tracked.
    int m_sale = 0;
    // Filled by the editor watch and cleared at the start of each data row.
    QStringList m_editorsShown;
    // Filled by the companion launcher set in initTestCase and cleared per data row.
    QStringList m_started;
    QTemporaryDir m_programs; // the companions' folder, this test's own
    // Polls every 10 ms for a modal record editor, because editors run modally and the way would
    // otherwise block inside them.
    QTimer m_editorWatch;

    using TWay = std::function<void(TestRightsWays &, TOutcome &)>;

    // Inserts the chmod row with the hashed password and admin flag, then sets one F<code> column
    // to 'Y' per right; the codes are pasted into the column name, so each must be a suffix of an
    // existing column.
    static void AddUser(int empid, const QString &userId, const QString &admin, const QStringList &rights)
    {
        ExecQuery(
            QStringLiteral("insert into chmod (empid, userid, passwd, admin) values (%1, '%2', '%3', '%4')")
                .arg(empid)
                .arg(userId, QuickPasswordHash(Password), admin));
        for (const QString &code : rights)
            ExecQuery(QStringLiteral("update chmod set F%1 = 'Y' where empid = %2").arg(code).arg(empid));
    }

    // The pick dialog that select shows, where act does its part.
    static void InPickDialog(const std::function<bool()> &select, TestRightsWays &test,
                             const std::function<void(TfrmSelectList &)> &act)
    {
        // Queued before select() runs, because select opens the pick dialog modally and the timer
        // fires inside its event loop; queued after, it would only run once the dialog had closed.
        QTimer::singleShot(0, &test, [act] {
            auto *pick = qobject_cast<TfrmSelectList *>(QApplication::activeModalWidget());
            if (!pick) {
                QTest::qFail("the pick dialog did not open", __FILE__, __LINE__);
                return;
            }
            // Rejecting a dialog that is still visible lets the modal select() return, so a way
            // that opened nothing does not hang.
            act(*pick);
            if (pick->isVisible())
                pick->reject();
        });
        select();
    }

    // A command of a pick dialog's related menu, run by its key in the list, or triggered when it has none.
    static TWay PickCommand(const std::function<bool()> &select, const char *action, Qt::Key key,
                            Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return [select, action, key, modifiers](TestRightsWays &test, TOutcome &outcome) {
            InPickDialog(select, test, [action, key, modifiers, &outcome](TfrmSelectList &pick) {
                // Looked up by object name; QVERIFY here only leaves this lambda, and the failure
                // is reported by QtTest for the row.
                auto *command = pick.findChild<QAction *>(QLatin1String(action));
                QVERIFY(command);
                // Refreshes the commands' enabled states for the current row before they are read,
                // otherwise the state could be that of an empty selection.
                pick.UpdateDataStatus();
                outcome.Disabled = !command->isEnabled();
                // With a key the key is pressed even when the command is disabled, so the keyboard
                // route is tried as well; without one, the action is triggered only when enabled,
                // and a disabled command counts through outcome.Disabled.
                if (key != Qt::Key_unknown) {
                    pick.DataView->setFocus();
                    QTest::keyClick(pick.DataView, key, modifiers);
                } else if (command->isEnabled()) {
                    command->trigger();
                }
            });
        };
    }

    // The member's pick dialog, shown with every row.
    template<typename Record,
             bool (*Select)(const QString &, const QString &, const QString &, bool, Record &)>
    static bool Pick()
    {
        // Empty filters and true give the dialog with every row; the record only receives the pick
        // and is discarded.
        Record record;
        return Select(QString(), QString(), QString(), true, record);
    }

    // The main window's command: its action triggered, or its key pressed in the window.
    static TWay MainWindow(const std::function<void(TfrmMain &)> &act)
    {
        // A new TfrmMain per call, destroyed when the lambda ends; the events processed after act
        // let queued work from the command run while the window still exists.
        return [act](TestRightsWays &, TOutcome &) {
            TfrmMain main;
            main.show();
            main.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&main, HangGuardMs));
            act(main);
            QApplication::processEvents();
        };
    }

    static TWay MainAction(const QString &text)
    {
        return MainWindow([text](TfrmMain &main) {
            QAction *action = ActionByText(main, text);
            QVERIFY2(action, qPrintable(text));
            action->trigger();
        });
    }

    static const std::map<QString, TWay> &Ways()
    {
        // Built once; its keys must equal the way strings listed in eachWayHoldsTheRight_data,
        // which looks each one up and fails on a missing key.
        static const std::map<QString, TWay> ways = {
            {"pick partner, 선택된 업체 수정 (Alt+Enter)",
             PickCommand(Pick<TBusiPartRecord, SelectBusiPart>, "actEdit", Qt::Key_Return, Qt::AltModifier)},
            {"pick partner, 신규업체 등록 (Insert)",
             PickCommand(Pick<TBusiPartRecord, SelectBusiPart>, "actNew", Qt::Key_Insert)},
            {"pick partner, 매출처원장",
             PickCommand(Pick<TBusiPartRecord, SelectBusiPart>, "actCustomerLedger", Qt::Key_unknown)},
            {"pick item, 선택된 상품 수정 (Alt+Enter)",
             PickCommand(Pick<TItemRecord, SelectItem>, "actEdit", Qt::Key_Return, Qt::AltModifier)},
            {"pick item, 같은 품목의 규격등록",
             PickCommand(Pick<TItemRecord, SelectItem>, "actNewSub", Qt::Key_unknown)},
            {"pick employee, 선택된 부서/사원 수정 (Alt+Enter)",
             PickCommand(Pick<TEmployee, SelectEmployee>, "actEdit", Qt::Key_Return, Qt::AltModifier)},
            {"pick bank account, 신규 은행계좌 등록 (Insert)",
             PickCommand(Pick<TBankbookRecord, SelectBankbook>, "actNew", Qt::Key_Insert)},
            {"pick bank account, 계좌입출금명세서",
             PickCommand(Pick<TBankbookRecord, SelectBankbook>, "actBankbookTrack", Qt::Key_unknown)},
            {"partner editor by id (quick search)",
             [](TestRightsWays &test, TOutcome &) {
                 RecordEditor(TMasterKind::BusiPart)->Edit(test.m_partner);
             }},
            {"partner list, Enter on a row",
             [](TestRightsWays &, TOutcome &) {
                 // A null list returns at once, leaving Opened empty, so the row can pass only if
                 // a refusal was shown.
                 TfrmMasterList *list = ShowBusinessPartnerMain();
                 if (!list)
                     return;
                 list->activateWindow();
                 QVERIFY(QTest::qWaitForWindowActive(list, HangGuardMs));
                 list->DataView->setFocus();
                 QTest::keyClick(list->DataView, Qt::Key_Return);
             }},
            {"tool bar, 거래처정보", MainAction(QStringLiteral("거래처정보"))},
            {"tool bar, 매출전표", MainAction(QStringLiteral("매출전표"))},
            {"function key F5", MainWindow([](TfrmMain &main) { QTest::keyClick(&main, Qt::Key_F5); })},
            {"report tracking, 종합전표현황 to its sale",
             [](TestRightsWays &, TOutcome &) {
                 // This function code is also one of the rights given to the reports user, so that
                 // user opens the report and is tested only at the tracking step.
                 QVERIFY(OpenFunction(990103));
                 TfrmReport *report = nullptr;
                 // Keeps the last shown report window found.
                 for (QWidget *widget : ShownWindows<QWidget>()) {
                     if (auto *shown = qobject_cast<TfrmReport *>(widget))
                         report = shown;
                 }
                 QVERIFY(report);
                 // Relies on the sale from initTestCase, dated today, appearing in the report.
                 QVERIFY(report->DataView->model()->rowCount() > 0);
                 report->DataView->setCurrentIndex(report->DataView->model()->index(0, 0));
                 report->actTrackSource->trigger();
                 // Closed before the outcome is collected, so only the window reached by tracking
                 // is counted as opened.
                 report->close();
             }},
            {"companion, 바로 복원하기", MainAction(QStringLiteral("바로 복원하기"))},
            {"companion, 바로 백업하기", MainAction(QStringLiteral("바로 백업하기"))},
            {"companion, 자료 정리", MainAction(QStringLiteral("자료 정리"))},
            {"companion, tool button 자료관리", MainWindow([](TfrmMain &main) {
                 // Triggers every tool bar action with this caption, not only the first.
                 for (QAction *action : main.ToolBar3->actions()) {
                     if (action->text() == QStringLiteral("자료관리"))
                         action->trigger();
                 }
             })},
        };
        return ways;
    }

    void CloseOpened()
    {
        // Voucher editors are told to skip their close question so closing needs no answer.
        for (QWidget *widget : ShownWindows<QWidget>()) {
            if (auto *voucher = qobject_cast<TfrmVoucherEditor *>(widget))
                voucher->SkipCloseQuestion = true;
            widget->close();
        }
        QApplication::processEvents();
        // Windows deleted later are destroyed here, so none carries into the next data row's
        // before list.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase()
    {
        m_company = new TTestCompany;
        m_partner = AddPartner(QStringLiteral("C001"), QStringLiteral("가나상사"));
        AddItem(QStringLiteral("I001"), QStringLiteral("볼펜"));
        AddEmployee(QStringLiteral("E01"), QStringLiteral("김영업"));
        AddBankbook(QStringLiteral("B01"), QStringLiteral("한빛은행"), QStringLiteral("123-456"));
        m_sale = AddVoucher(10, QDate::currentDate().toString(Qt::ISODate), m_partner, C(1100));
        ExecQuery(
            QStringLiteral("insert into sale (transactid, taxtype, taxrate) values (%1, 1, 10)").arg(m_sale));
        ConfirmToQuit = 0;
        BackupOnExit = 0;
        AddUser(1, QStringLiteral("boss"), QStringLiteral("Y"), {});
        AddUser(2, QStringLiteral("sales"), QStringLiteral("N"), {QStringLiteral("10")});
        AddUser(3, QStringLiteral("reports"), QStringLiteral("N"),
                {QStringLiteral("990103"), QStringLiteral("20101")});
        // Deleted first so exactly one UseSecureMode row, set to 1, remains whatever the company
        // held.
        ExecQuery(QStringLiteral("delete from [option] where name = 'UseSecureMode'"));
        ExecQuery(QStringLiteral("insert into [option] (name, valuei) values ('UseSecureMode', 1)"));
        // The openers must be registered before any way opens a window through OpenFunction or a
        // command.
        RegisterMastersOpeners();
        RegisterVouchersOpeners();
        RegisterInventoryOpeners();
        RegisterSalesReportsOpeners();
        RegisterLedgersOpeners();

        // The companions lie in a folder of this test's own; the launcher only records them.
        QVERIFY(m_programs.isValid());
        SetCompanionFolder(m_programs.path());
        for (const char *program : {BackupProgram, PackProgram, MaintenanceProgram})
            QVERIFY(PlaceCompanion(m_programs.filePath(QLatin1String(program))));
        // Records the companion's file name and arguments, trimmed so a start without arguments is
        // just the name, and reports success without running anything.
        SetCompanionLauncher([this](const QString &path, const QStringList &arguments) {
            m_started << (QFileInfo(path).fileName() + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')))
                             .trimmed();
            return true;
        });
        // A record editor that opens is noted and closed again.
        connect(&m_editorWatch, &QTimer::timeout, this, [this] {
            // Notes the editor's class and rejects it, which ends its modal loop so the way can
            // continue.
            if (auto *editor = qobject_cast<TfrmRecordEditor *>(QApplication::activeModalWidget())) {
                m_editorsShown << QString::fromLatin1(editor->metaObject()->className());
                editor->reject();
            }
        });
        m_editorWatch.start(10);
    }

    void cleanupTestCase()
    {
        m_editorWatch.stop();
        // After the tests the launcher refuses every start instead of recording into the destroyed
        // object.
        SetCompanionLauncher([](const QString &, const QStringList &) { return false; });
        SetCompanionFolder(QString());
        CloseOpened();
        delete m_company;
    }

    void eachWayHoldsTheRight_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("allowed");
        // The user without the right, then the administrator.
        const QList<std::pair<QString, QString>> lacking = {
            {"pick partner, 선택된 업체 수정 (Alt+Enter)", "sales"},
            {"pick partner, 신규업체 등록 (Insert)", "sales"},
            {"pick partner, 매출처원장", "sales"},
            {"pick item, 선택된 상품 수정 (Alt+Enter)", "sales"},
            {"pick item, 같은 품목의 규격등록", "sales"},
            {"pick employee, 선택된 부서/사원 수정 (Alt+Enter)", "sales"},
            {"pick bank account, 신규 은행계좌 등록 (Insert)", "sales"},
            {"pick bank account, 계좌입출금명세서", "sales"},
            {"partner editor by id (quick search)", "sales"},
            {"partner list, Enter on a row", "sales"},
            {"tool bar, 거래처정보", "sales"},
            {"tool bar, 매출전표", "reports"},
            {"function key F5", "reports"},
            {"report tracking, 종합전표현황 to its sale", "reports"},
            {"companion, 바로 복원하기", "sales"},
            {"companion, 바로 백업하기", "sales"},
            {"companion, 자료 정리", "sales"},
            {"companion, tool button 자료관리", "sales"},
        };
        // Fails when a way lacks a user here or a key is duplicated in Ways, since the map would
        // then hold fewer entries.
        QCOMPARE(int(lacking.size()), int(Ways().size()));
        for (const auto &[way, user] : lacking) {
            // Each way yields two rows, the lacking user expecting refusal and boss expecting the
            // window, e.g. 18 ways give 36 rows.
            QTest::addRow("%s: %s", qPrintable(user), qPrintable(way)) << way << user << false;
            QTest::addRow("boss: %s", qPrintable(way)) << way << QStringLiteral("boss") << true;
        }
    }
    void eachWayHoldsTheRight()
    {
        QFETCH(QString, way);
        QFETCH(QString, user);
        QFETCH(bool, allowed);
        const auto found = Ways().find(way);
        QVERIFY(found != Ways().end());
        // Secure mode is read again each row before the user logs in.
        ReadSecureMode();
        QVERIFY(LoginUser(user, Password));
        TYesResponder responder;
        m_editorsShown.clear();
        m_started.clear();
        // Windows already shown are excluded, so only what this way opened is counted.
        const QList<QWidget *> before = ShownWindows<QWidget>();

        TOutcome outcome;
        found->second(*this, outcome);
        QApplication::processEvents();

        outcome.Opened << m_editorsShown << m_started;
        for (QWidget *widget : ShownWindows<QWidget>()) {
            // TfrmMain is skipped because the MainWindow ways create one themselves.
            if (!before.contains(widget) && !qobject_cast<TfrmMain *>(widget))
                outcome.Opened << QString::fromLatin1(widget->metaObject()->className());
        }
        for (const TDialogRequest &asked : std::as_const(responder.Asked)) {
            if (asked.text.startsWith(QStringLiteral("해당 항목에 대한 권한이 없습니다")) ||
                asked.text == QStringLiteral("이 작업은 관리자만 할 수 있습니다."))
                outcome.Refused = true;
        }
        // Closed before any verdict, since a failing QVERIFY returns at once and would otherwise
        // leave windows open for the next row.
        CloseOpened();

        const QString seen = QStringLiteral("opened: %1; refused: %2; disabled: %3")
                                 .arg(outcome.Opened.join(QStringLiteral(", ")))
                                 .arg(outcome.Refused)
                                 .arg(outcome.Disabled);
        if (allowed) {
            QVERIFY2(!outcome.Opened.isEmpty() && !outcome.Refused && !outcome.Disabled, qPrintable(seen));
        } else {
            // Nothing may open, and the user must have been refused or found the command disabled.
            QVERIFY2(outcome.Opened.isEmpty() && (outcome.Refused || outcome.Disabled), qPrintable(seen));
            // A user is refused before any question of the command.
            for (const TDialogRequest &asked : std::as_const(responder.Asked))
                QVERIFY2(!asked.text.contains(QStringLiteral("계속 하시겠습니까")), qPrintable(asked.text));
        }
    }
};

// Entry point that runs the TestRightsWays slots.
QB_TEST_MAIN(TestRightsWays)
#include "tst_rightsways.moc"
