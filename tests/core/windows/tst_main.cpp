/*
 * Tests the main window TfrmMain and the services it uses: caption-to-code lookup, the report tree
 * and menus, dispatch through the opener registries, the layout file kept across starts, the
 * voucher list's query, display, sorting, opening and deleting, the new-voucher submenus, the mail
 * and company menus, pane switching, and the starting of companion programs. Much of the state is
 * global (SecureMode, PermissionList, ConfirmToQuit, BackupOnExit, dmBLL, CompanyList,
 * MailAccounts, the registered openers, and the companion folder and launcher). init resets part
 * of it before each test, and each test restores what else it changes. Dialogs go through
 * TScriptedResponder, which hands out queued answers in order and records every request in Asked.
 */
#include "Fixtures.h"
#include "TestSupport.h"
#include "base/IniFile.h"
#include "base/Preference.h"
#include "data/Dbacc.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/FunctionCodes.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "services/QuickSearch.h"
#include "services/VoucherList.h"
#include "services/VoucherOpeners.h"
#include "windows/DatePicker.h"
#include "windows/Main.h"
#include "windows/QuickSearchPane.h"
#include "windows/WebView.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>

#include <sys/stat.h>

using namespace Fixture;

namespace {

// Collects the text of one column for every row of the voucher list's model, in model order, so
// that sorting shows in which value comes first.
QStringList ListColumn(const TfrmMain &main, int column)
{
    QStringList values;
    for (int r = 0; r < main.TransactLogData->rowCount(); ++r)
        values << main.TransactLogData->item(r, column)->text();
    return values;
}

// Records the companion programs the window would start, instead of starting them; the companions are
// looked for in a folder of this test's own, never in the program folder other tests share.
struct FakeLauncher
{
    // Each start is kept as the program's file name and its arguments, joined by spaces and
    // trimmed, so a start without arguments is the bare file name.
    QStringList started;
    // Each FakeLauncher has its own temporary folder, which is deleted together with it.
    QTemporaryDir folder;
    FakeLauncher()
    {
        SetCompanionFolder(folder.path());
        // The recorder returns true, which the window is expected to take as a successful start.
        SetCompanionLauncher([this](const QString &path, const QStringList &args) {
            started
                << (QFileInfo(path).fileName() + QLatin1Char(' ') + args.join(QLatin1Char(' '))).trimmed();
            return true;
        });
    }
    QString Path(const char *program) const { return folder.filePath(QLatin1String(program)); }
    // QVERIFY inside this helper returns only from the helper on failure; the calling test goes
    // on.
    void Provide(const char *program) { QVERIFY(PlaceCompanion(Path(program))); }
    // The destructor sets a launcher that reports every start as failed and clears the folder, so
    // later tests never use the deleted folder or the captured list.
    ~FakeLauncher()
    {
        SetCompanionLauncher([](const QString &, const QStringList &) { return false; });
        SetCompanionFolder(QString());
    }
};

// What lies under a companion's name in the program folder, in the order: not a program, a program the
// system refuses to start, programs.
enum TPlace {
    // The tests compare places by order: below Refused nothing startable is found, from Refused on
    // the look succeeds, and below LinkToProgram no script ever writes the log.
    Missing,
    NotExecutable,
    Folder,
    BrokenLink,
    LinkToFolder,
    Fifo,
    Refused,
    LinkToProgram,
    Program
};
// What an entry does once the companion is found.
enum TEntryKind { StartsOnly, ClosesOthers, EndsProgram, AtExit };

// This is appended to the missing-program message whenever something other than nothing lies under
// the companion's name; it starts with a blank line.
const QString NotAProgram = QStringLiteral("\n\n그 자리에 있는 것은 실행할 수 있는 프로그램이 아닙니다.");

// A script that notes the path it was started by and its arguments in the log.
void WriteRecorder(const QString &path, const QString &log, QFile::Permissions permissions)
{
    QFile script(path);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script appends "$0 $#:$*" to the log, which is the path it was started by, the argument
    // count and the arguments. For example, started with "restore" it writes "<path> 1:restore".
    // The log path is inserted inside single quotes.
    script.write(
        QStringLiteral("#!/bin/sh\nprintf '%s %s:%s\\n' \"$0\" \"$#\" \"$*\" >> '%1'\n").arg(log).toUtf8());
    script.close();
    // The permissions are set after the file is closed and decide whether the script can be
    // started at all.
    QVERIFY(script.setPermissions(permissions));
}

void LayCompanion(TPlace place, const QString &path, const QString &log)
{
    const QFileInfo info(path);
    // "beside" is a sibling of the companion's path, used as the target for the link cases.
    const QString beside = info.dir().filePath(QStringLiteral("beside"));
    const QFile::Permissions readWrite =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const QFile::Permissions executable = readWrite | QFile::ExeOwner;
    switch (place) {
    case Missing:
        break;
    case NotExecutable:
        WriteRecorder(path, log, readWrite);
        break;
    case Folder:
        QVERIFY(info.dir().mkdir(info.fileName()));
        break;
    case BrokenLink:
        // The link points at "beside", which is never created in this case, so the link dangles.
        QVERIFY(QFile::link(beside, path));
        break;
    case LinkToFolder:
        QVERIFY(info.dir().mkdir(QStringLiteral("beside")));
        QVERIFY(QFile::link(beside, path));
        break;
    case Fifo:
        // A named pipe with mode 0600, which is neither a program nor a regular file.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Refused: {
        // Executable, but its interpreter is nowhere: the system refuses the start.
        QFile script(path);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/nonexistent/interpreter\n");
        script.close();
        QVERIFY(script.setPermissions(executable));
        break;
    }
    case LinkToProgram:
        // The recorder lies at "beside" and is started through the link, so its $0 and therefore
        // the log record the link's path.
        WriteRecorder(beside, log, executable);
        QVERIFY(QFile::link(beside, path));
        break;
    case Program:
        WriteRecorder(path, log, executable);
        break;
    }
}

// Returns the first action whose text matches exactly, including any '&' markers, or nullptr when
// there is none.
QAction *ActionByText(const QList<QAction *> &actions, const QString &text)
{
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Searches every descendant QAction of the window, whether or not it is in a menu.
QAction *FindAction(const QWidget &window, const QString &text)
{
    return ActionByText(window.findChildren<QAction *>(), text);
}

void ClickToolButton(TfrmMain &main, const QString &text)
{
    // Only ToolBar3's actions are searched. The button must also be visible, so a tool bar too
    // narrow to show it fails the check.
    QAction *action = ActionByText(main.ToolBar3->actions(), text);
    QVERIFY(action);
    QWidget *button = main.ToolBar3->widgetForAction(action);
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks the menu bar's menu, then each item down the path, as the user does.
void ClickMenuItem(TfrmMain &main, const QStringList &path)
{
    QMenuBar *bar = main.menuBar();
    // The first element of the path is a menu-bar title. Clicking at the centre of its geometry
    // opens that menu.
    QAction *action = ActionByText(bar->actions(), path.first());
    QVERIFY(action);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(action).center());
    for (const QString &text : path.mid(1)) {
        // The submenu belongs to the item clicked in the previous step. The last element is
        // clicked as a leaf and triggers its action.
        QMenu *menu = action->menu();
        QVERIFY(menu);
        // A submenu opens after its delay; waited for, however loaded the machine.
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), HangGuardMs);
        QVERIFY(QTest::qWaitForWindowExposed(menu, HangGuardMs));
        action = ActionByText(menu->actions(), text);
        // The failure message names the caption that was not found in the open menu.
        QVERIFY2(action, qPrintable(text));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    }
}

} // namespace

class TestMain : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before each test function: removes the user layout file and its set-aside ".old"
        // copy, and switches off rights checking, the quit question and the backup at exit.
        QFile::remove(CustomIniFile());
        QFile::remove(CustomIniFile() + QStringLiteral(".old"));
        SecureMode = 0;
        PermissionList.clear();
        ConfirmToQuit = 0;
        BackupOnExit = 0;
    }

    // The lookup is exact: a trailing blank, a branch caption, a caption in other case, and the
    // empty string all give -1.
    void captionToCode_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("code");
        QTest::newRow("report") << "매출명세서" << 20101;
        QTest::newRow("master list") << "거래처(고객)정보" << 1010;
        QTest::newRow("not a leaf") << "사용자정보" << 1070;
        QTest::newRow("quote") << "견적서발행" << 210101;
        QTest::newRow("last") << "일계표(상세)" << 990104;
        QTest::newRow("trailing blank") << "매출명세서 " << -1;
        QTest::newRow("branch") << "매출관리" << -1;
        QTest::newRow("case counts") << "abc" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void captionToCode()
    {
        QFETCH(QString, caption);
        QFETCH(int, code);
        QCOMPARE(CaptionToCode(caption), code);
    }

    void everyLeafHasACode()
    {
        int captions = 0;
        // Counts the function codes that carry a caption. Every leaf of the report tree must then
        // map to a positive code.
        for (const TFunctionCode &code : FunctionCodes())
            captions += QString::fromUtf8(code.Caption).isEmpty() ? 0 : 1;
        QCOMPARE(captions, 64);
        int leaves = 0;
        for (const TReportBranch &branch : ReportTree()) {
            for (const QString &leaf : branch.Leaves) {
                QVERIFY2(CaptionToCode(leaf) > 0, qPrintable(leaf));
                ++leaves;
            }
        }
        QCOMPARE(ReportTree().size(), 17);
        QCOMPARE(leaves, 61);
    }

    void treeAndReportMenu()
    {
        TfrmMain main;
        // The tree must show ReportTree's branches and leaves with the same captions in the same
        // order, with the first branch expanded.
        QCOMPARE(main.TreeView->topLevelItemCount(), 17);
        for (int i = 0; i < 17; ++i) {
            const QTreeWidgetItem *branch = main.TreeView->topLevelItem(i);
            QCOMPARE(branch->text(0), ReportTree()[i].Caption);
            QStringList leaves;
            for (int j = 0; j < branch->childCount(); ++j)
                leaves << branch->child(j)->text(0);
            QCOMPARE(leaves, ReportTree()[i].Leaves);
        }
        QVERIFY(main.TreeView->topLevelItem(0)->isExpanded());

        // The report menu holds one branch fewer than the tree. Branch 11's caption and branch 2's
        // leaf count and last leaf pin its order.
        const QList<TReportBranch> menu = ReportMenu();
        QCOMPARE(menu.size(), 16);
        QCOMPARE(menu[11].Caption, QStringLiteral("단가관리"));
        QCOMPARE(menu[2].Leaves.last(), QStringLiteral("거래처원장"));
        QCOMPARE(menu[2].Leaves.size(), 10);
    }

    void dispatchThroughTheRegistry()
    {
        TfrmMain main;
        QList<int> opened;
        // Only code 20101 gets an opener. The lambda checks that requests from captions carry no
        // record and no date range, then records the code.
        RegisterFunctionOpener(20101, [&opened](const TOpenRequest &request) {
            // The menus and the tree ask for the window's own defaults.
            QCOMPARE(request.RecordId, 0);
            QVERIFY(!request.From.isValid() && !request.To.isValid());
            opened << request.Code;
        });
        // A branch caption has no code and the third caption has no opener, so only the first call
        // reaches the opener.
        main.DispatchCaption(QStringLiteral("매출명세서"));
        main.DispatchCaption(QStringLiteral("매출관리"));
        main.DispatchCaption(QStringLiteral("매입명세서")); // nothing registered
        QCOMPARE(opened, QList<int>{20101});

        // Menu items of codes without a window are disabled; with one, enabled.
        QAction *report = FindAction(main, QStringLiteral("매출명세서"));
        QVERIFY(report);
        // Enabled states are refreshed by this call and are read only after it.
        main.UpdateCommandStates();
        QVERIFY(report->isEnabled());
        QVERIFY(!FindAction(main, QStringLiteral("매입명세서"))->isEnabled());
        // Triggering the enabled menu item goes through the same registry and adds a second 20101.
        report->trigger();
        QCOMPARE(opened, QList<int>({20101, 20101}));
        // The opener is removed so that later tests see code 20101 without a window.
        UnregisterFunctionOpener(20101);
    }

    void firstStartAndLayoutFile()
    {
        {
            // With no layout file the first start is maximized and shows both tool bars and the
            // report pane. Hiding ToolBar3 must then be saved at close.
            TfrmMain main;
            QVERIFY(main.windowState() & Qt::WindowMaximized);
            QVERIFY(!main.ToolBar2->isHidden());
            QVERIFY(!main.ToolBar3->isHidden());
            QVERIFY(!main.Panel1->isHidden());
            main.ToolBar3->hide();
            // What the other windows and the print settings keep during the session.
            TIniFile(CustomIniFile())
                .WriteInteger(QStringLiteral("거래명세표"), QStringLiteral("TopMargin"), 17);
            main.close();
        }
        {
            const TIniFile ini(CustomIniFile());
            // A maximized window saves Maximized and no Width. The hidden tool bar is saved as
            // false, and a Version key marks the file's layout scheme.
            QVERIFY(ini.ReadBool(QStringLiteral("Quillbrook"), QStringLiteral("Maximized"), false));
            QVERIFY(!ini.ReadBool(QStringLiteral("Quillbrook"), QStringLiteral("ViewToolbarOption"), true));
            QVERIFY(!ini.ValueExists(QStringLiteral("Quillbrook"), QStringLiteral("Width")));
            QVERIFY(ini.ValueExists(QStringLiteral("Quillbrook"), QStringLiteral("Version")));
        }
        {
            // The file this program wrote is read back whole at the next start.
            TfrmMain main;
            // A file that carries the Version key is read as it is and is not set aside.
            QVERIFY(!QFile::exists(CustomIniFile() + QStringLiteral(".old")));
            QVERIFY(main.ToolBar3->isHidden());
            QCOMPARE(TIniFile(CustomIniFile())
                         .ReadInteger(QStringLiteral("거래명세표"), QStringLiteral("TopMargin"), 0),
                     17);
            main.close();
        }
        {
            // A file of another layout scheme has no version key: it is set aside and the defaults apply.
            QFile::remove(CustomIniFile());
            TIniFile ini(CustomIniFile());
            ini.WriteBool(QStringLiteral("Quillbrook"), QStringLiteral("ViewToolbarOption"), false);
        }
        {
            TfrmMain main;
            // At the next start that file is kept as ".old", the default layout applies (ToolBar3
            // shown), and the new file gets a Version key.
            QVERIFY(QFile::exists(CustomIniFile() + QStringLiteral(".old")));
            QVERIFY(!main.ToolBar3->isHidden());
            QVERIFY(TIniFile(CustomIniFile())
                        .ValueExists(QStringLiteral("Quillbrook"), QStringLiteral("Version")));
        }
        {
            // With the key the file is read as it is.
            TIniFile ini(CustomIniFile());
            ini.WriteBool(QStringLiteral("Quillbrook"), QStringLiteral("Maximized"), false);
            ini.WriteInteger(QStringLiteral("Quillbrook"), QStringLiteral("Width"), 900);
            ini.WriteBool(QStringLiteral("Quillbrook"), QStringLiteral("ViewReportPane"), false);
        }
        TfrmMain main;
        // The non-maximized state, the width of 900 and the hidden report pane are all applied,
        // and the width is saved back unchanged at close.
        QVERIFY(!(main.windowState() & Qt::WindowMaximized));
        QCOMPARE(main.width(), 900);
        QVERIFY(main.Panel1->isHidden());
        main.close();
        const TIniFile ini(CustomIniFile());
        QCOMPARE(ini.ReadInteger(QStringLiteral("Quillbrook"), QStringLiteral("Width"), 0), 900);
        QVERIFY(ini.ValueExists(QStringLiteral("Quillbrook"), QStringLiteral("Version")));
    }

    void voucherListStatementFollowsRights()
    {
        // With rights checking on and no ADMIN right, every transaction type marked N is excluded
        // from the query with "<>", while types marked Y add no condition.
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("10=Y"), QStringLiteral("20=N"),
                          QStringLiteral("30=Y"),    QStringLiteral("40=Y"), QStringLiteral("50=Y"),
                          QStringLiteral("70=N")};
        // A type filter of 0 lists every allowed type, so no "t.transacttype = " condition
        // appears; filter 2 restricts the list to type 20.
        const QString all = BuildVoucherListStatement(QDate(2026, 3, 4), 0);
        QVERIFY(all.contains(QStringLiteral("t.entered = '2026-03-04'")));
        QVERIFY(all.contains(QStringLiteral("t.transacttype <> 20")));
        QVERIFY(all.contains(QStringLiteral("t.transacttype <> 70")));
        QVERIFY(!all.contains(QStringLiteral("t.transacttype <> 10")));
        QVERIFY(!all.contains(QStringLiteral("t.transacttype = ")));
        const QString purchases = BuildVoucherListStatement(QDate(2026, 3, 4), 2);
        QVERIFY(purchases.contains(QStringLiteral("t.transacttype = 20")));
        // The ADMIN right lifts every exclusion, so no "<>" is left in the statement.
        PermissionList[0] = QStringLiteral("ADMIN=Y");
        QVERIFY(!BuildVoucherListStatement(QDate(2026, 3, 4), 0).contains(QStringLiteral("<>")));
    }

    void voucherListShowsTheDay()
    {
        TTestCompany company;
        TdmBLL bll;
        // The global business-logic pointer is set to this test's instance and cleared at the end,
        // before the instance is destroyed.
        dmBLL = &bll;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const int partner = AddPartner(QStringLiteral("C1"), QStringLiteral("O'Neil 상회"));
        const int emp = AddEmployee(QStringLiteral("E1"), QStringLiteral("김철수"));
        const int sale = AddVoucher(10, today, partner, Currency(12000), QStringLiteral("첫 판매"));
        ExecQuery(QStringLiteral("update transactlog set inchargeid=%1 where pkid=%2").arg(emp).arg(sale));
        const int purchase = AddVoucher(20, today, partner, Currency(500));
        // The in/out voucher has no partner. Its two inout lines of 1500 each make the 3000 shown
        // in the amount column.
        const int inOut = AddVoucher(50, today, 0, Currency(3000));
        const int account =
            QueryInteger(QStringLiteral("select pkid from inoutaccount where alias='SYS2001'"));
        for (int i = 0; i < 2; ++i)
            ExecQuery(QStringLiteral("insert into inout (transactid, transactdate, inoutaccountid, amount) "
                                     "values (%1, '%2', %3, 1500)")
                          .arg(inOut)
                          .arg(today)
                          .arg(account));
        // A voucher on another day, which must be left out of today's list.
        AddVoucher(10, QStringLiteral("2000-01-01"), partner, Currency(1)); // another day

        TfrmMain main;
        main.show();
        // Column 0 holds the voucher id, 2 the partner, 4 the person in charge, 6 the type's
        // caption and 7 the amount with thousands separators.
        QCOMPARE(ListColumn(main, 0),
                 QStringList({QString::number(sale), QString::number(purchase), QString::number(inOut)}));
        QCOMPARE(ListColumn(main, 2)[0], QStringLiteral("O'Neil 상회"));
        QCOMPARE(ListColumn(main, 4)[0], QStringLiteral("김철수"));
        QCOMPARE(ListColumn(main, 6),
                 QStringList({QStringLiteral("상품판매(매출)"), QStringLiteral("상품구매(매입)"),
                              QStringLiteral("받을어음 만기상환")}));
        QCOMPARE(ListColumn(main, 7),
                 QStringList({QStringLiteral("12,000"), QStringLiteral("500"), QStringLiteral("3,000")}));

        // Sorting: the same title twice turns the order round; another title sorts it ascending.
        main.TransactView->horizontalHeader()->sectionClicked(7);
        QCOMPARE(ListColumn(main, 7).first(), QStringLiteral("500"));
        main.TransactView->horizontalHeader()->sectionClicked(7);
        QCOMPARE(ListColumn(main, 7).first(), QStringLiteral("12,000"));
        main.RefreshVoucherList(purchase); // the order survives a refresh and the voucher is selected
        QCOMPARE(ListColumn(main, 7).first(), QStringLiteral("12,000"));
        int id = 0;
        int type = 0;
        // CurrentVoucher fills the selected voucher's id and type and returns whether one is
        // selected.
        QVERIFY(main.CurrentVoucher(id, type));
        QCOMPARE(id, purchase);
        QCOMPARE(type, 20);

        // Without the right of purchases they are not listed.
        SecureMode = 1;
        PermissionList = {QStringLiteral("ADMIN=N"), QStringLiteral("10=Y"), QStringLiteral("50=Y")};
        main.RefreshVoucherList(0);
        QVERIFY(!ListColumn(main, 6).contains(QStringLiteral("상품구매(매입)")));
        main.ListTransactType->setCurrentIndex(2);
        QCOMPARE(main.TransactLogData->rowCount(), 0);

        // Deleting from an empty list asks nothing.
        TScriptedResponder responder;
        // The list is empty at this point, so there is nothing to confirm and no question is
        // asked.
        main.DeleteCurrentVoucher();
        QVERIFY(responder.Asked.isEmpty());
        main.close();
        dmBLL = nullptr;
    }

    void deleteAndOpenFromTheList()
    {
        TTestCompany company;
        TdmBLL bll;
        dmBLL = &bll;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const int first = AddVoucher(30, today, 0, Currency(1));
        const int second = AddVoucher(30, today, 0, Currency(2));
        QList<int> opened;
        // Type 30's opener fills only the second member, which opens an existing voucher by id;
        // the first member, left null, is the one newVoucherMenus uses to create a voucher for a
        // date.
        RegisterVoucherOpener(30, {nullptr, [&opened](int id) { opened << id; }});
        TfrmMain main;
        main.show();
        main.RefreshVoucherList(second);
        // Opens the voucher selected by the refresh, which is the second one.
        main.OpenCurrentVoucher();
        QCOMPARE(opened, QList<int>{second});

        TScriptedResponder responder;
        // A "no" answer keeps both rows; a "yes" deletes the selected voucher and leaves only the
        // first.
        responder.Queue(TDialogs::No);
        main.DeleteCurrentVoucher();
        QCOMPARE(main.TransactLogData->rowCount(), 2);
        responder.Queue(TDialogs::Yes);
        main.DeleteCurrentVoucher();
        QCOMPARE(main.TransactLogData->rowCount(), 1);
        QCOMPARE(ListColumn(main, 0), QStringList{QString::number(first)});

        // A delete that fails says so and leaves the list as it was.
        ExecQuery(QStringLiteral(
            "create trigger keep before delete on transactlog begin select raise(abort, 'locked'); end"));
        responder.Queue(TDialogs::Yes);
        main.DeleteCurrentVoucher();
        QCOMPARE(main.TransactLogData->rowCount(), 1);
        QVERIFY(responder.Asked.last().text.startsWith(
            QStringLiteral("자료를 삭제하는 중 오류가 발생하였습니다.")));
        UnregisterVoucherOpener(30);
        main.close();
        dmBLL = nullptr;
    }

    void newVoucherMenus()
    {
        const QStringList expected = {QStringLiteral("상품판매(매출)"), QStringLiteral("상품구매(매입)"),
                                      QStringLiteral("외상대 수금"),    QStringLiteral("외상대 지급"),
                                      QStringLiteral("기타 입출금"),    QStringLiteral("상품조립(생산)")};
        const QList<int> types = {10, 20, 30, 40, 50, 70};
        QList<int> opened;
        // Each type gets a create opener that records its type. The open-by-id member is left
        // null.
        for (const int type : types)
            RegisterVoucherOpener(type, {[&opened, type](int, const QDate &) { opened << type; }, nullptr});
        // Unregistering after the loop leaves the menu item in place but disabled.
        UnregisterVoucherOpener(40); // its item is disabled until the payment voucher exists

        TfrmMain main;
        QMenu *edit = nullptr;
        // The Edit menu is found by its caption among the menu bar's actions.
        for (QAction *a : main.menuBar()->actions()) {
            if (a->text() == QStringLiteral("편집"))
                edit = a->menu();
        }
        QVERIFY(edit);
        QMenu context;
        main.FillListContextMenu(&context, false);
        // The two submenu titles differ only by a space, so each is matched exactly in its own
        // menu.
        const QList<QPair<QMenu *, QString>> submenus = {{edit, QStringLiteral("새 전표 작성")},
                                                         {&context, QStringLiteral("새 전표작성")}};
        for (const auto &[menu, title] : submenus) {
            QMenu *sub = nullptr;
            for (QAction *a : menu->actions()) {
                if (a->text() == title)
                    sub = a->menu();
            }
            QVERIFY2(sub, qPrintable(title));
            QStringList captions;
            for (QAction *a : sub->actions())
                captions << a->text();
            QCOMPARE(captions, expected);
            // Every item is enabled except the one for type 40.
            main.UpdateCommandStates();
            for (int i = 0; i < types.size(); ++i)
                QCOMPARE(sub->actions()[i]->isEnabled(), types[i] != 40);
            opened.clear();
            // Triggering a disabled QAction does nothing, so type 40 is missing from the recorded
            // opens.
            for (QAction *a : sub->actions())
                a->trigger();
            QCOMPARE(opened, QList<int>({10, 20, 30, 50, 70}));
        }
        for (const int type : types)
            UnregisterVoucherOpener(type);
    }

    void listDateIsPickedNotTyped()
    {
        TfrmMain main;
        main.show();
        TDatePicker *date = main.ListDateEdit;
        const QDate today = QDate::currentDate();
        QCOMPARE(date->date(), today);
        date->setFocus();
        // Typed digits and Backspace must leave the date unchanged; the date is only picked.
        QTest::keyClicks(date, QStringLiteral("1999"));
        QTest::keyClick(date, Qt::Key_Backspace);
        QCOMPARE(date->date(), today);

        QVERIFY(!date->calendarWidget()->isVisible());
        // F12 opens the calendar popup. The popup is closed through its window so that it does not
        // outlive the test.
        QTest::keyClick(date, Qt::Key_F12);
        QTRY_VERIFY_WITH_TIMEOUT(date->calendarWidget()->isVisible(), HangGuardMs);
        date->calendarWidget()->window()->close();
        main.close();
    }

    void companyShortcutManagerThroughTheRegistry()
    {
        TfrmMain main;
        auto *manager =
            main.mnuCompanyFavorite->findChild<QAction *>(QStringLiteral("mnuCompanyFavoriteManager"));
        QVERIFY(manager);
        // The manager item stays disabled until an opener is registered for its code.
        main.UpdateCommandStates();
        QVERIFY(!manager->isEnabled());

        // The manager changes the list; the submenu shows the list as it is afterwards.
        const QList<TCompanyListItem> before = CompanyList;
        // The opener replaces the global company list, and the submenu is rebuilt from it
        // afterwards: the manager item, a separator, then one item per company.
        RegisterFunctionOpener(CompanyShortcutManagerCode, [](const TOpenRequest &) {
            CompanyList = {{QStringLiteral("k1"), QStringLiteral("새이름상사"), QStringLiteral("/tmp/a")},
                           {QStringLiteral("k2"), QStringLiteral("A&B"), QStringLiteral("/tmp/b")}};
        });
        main.UpdateCommandStates();
        QVERIFY(manager->isEnabled());
        manager->trigger();
        QStringList captions;
        for (QAction *a : main.mnuCompanyFavorite->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // An '&' in a name is doubled in the item text so that it shows literally instead of
        // marking a shortcut key.
        QCOMPARE(captions, QStringList({QStringLiteral("사업장 바로가기 구성..."), QStringLiteral("-"),
                                        QStringLiteral("새이름상사"), QStringLiteral("A&&B")}));
        // iconText removes the doubling, which gives back the name as it is stored.
        QCOMPARE(main.mnuCompanyFavorite->actions().last()->iconText(), QStringLiteral("A&B"));
        UnregisterFunctionOpener(CompanyShortcutManagerCode);
        CompanyList = before;
    }

    void voucherListReadErrorShowsNoHalfList()
    {
        TTestCompany company;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        AddVoucher(30, today, 0, Currency(1));
        TfrmMain main;
        main.show();
        main.RefreshVoucherList(0);
        QCOMPARE(main.TransactLogData->rowCount(), 1);

        // With the table renamed, the next read fails in the database.
        ExecQuery(QStringLiteral("alter table transactlog rename to transactlog_gone"));
        TScriptedResponder responder;
        main.RefreshVoucherList(0);
        // A failed read leaves the list empty rather than half filled, reports once, and leaves
        // the view enabled.
        QCOMPARE(main.TransactLogData->rowCount(), 0);
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(
            responder.Asked[0].text.startsWith(QStringLiteral("데이터를 읽는 중 오류가 발생하였습니다.")));
        QVERIFY(main.TransactView->isEnabled());
        main.close();
    }

    void quitQuestion_data()
    {
        QTest::addColumn<int>("confirm");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("questions");
        // With confirm at 0 the queued Cancel is never used and the close succeeds without a
        // question.
        QTest::newRow("no question") << 0 << int(TDialogs::Cancel) << true << 0;
        QTest::newRow("asked, OK") << 1 << int(TDialogs::Ok) << true << 1;
        QTest::newRow("asked, cancelled") << 1 << int(TDialogs::Cancel) << false << 1;
    }
    void quitQuestion()
    {
        QFETCH(int, confirm);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, questions);
        ConfirmToQuit = confirm;
        TfrmMain main;
        main.show();
        TScriptedResponder responder;
        responder.Queue(TDialogs::Button(answer));
        // close returns whether the window actually closed, so a cancelled question returns false.
        QCOMPARE(main.close(), closed);
        QCOMPARE(int(responder.Asked.size()), questions);
        if (questions) {
            QCOMPARE(responder.Asked.first().text, QStringLiteral("프로그램을 종료하시겠습니까?"));
            QCOMPARE(responder.Asked.first().caption, QStringLiteral("Quillbrook"));
        }
        // The quit question is switched off before the cleanup close, so the window still open in
        // the cancelled row closes without asking.
        ConfirmToQuit = 0;
        main.close();
    }

    void companions()
    {
        FakeLauncher launcher;
        // Both companions are placed in the launcher's folder, so every look finds them.
        launcher.Provide(BackupProgram);
        launcher.Provide(PackProgram);
        ConfirmToQuit = 1;
        BackupOnExit = 1;
        TScriptedResponder responder;
        {
            TfrmMain main;
            main.show();
            QWidget other;
            other.show();
            // Backup now asks nothing and leaves other windows open.
            FindAction(main, QStringLiteral("바로 백업하기"))->trigger();
            QVERIFY(other.isVisible());
            // Restore asks first. Cancel starts nothing, while OK hides the other windows but
            // keeps the main window.
            responder.Queue(TDialogs::Cancel);
            FindAction(main, QStringLiteral("바로 복원하기"))->trigger();
            QVERIFY(other.isVisible());
            responder.Queue(TDialogs::Ok);
            FindAction(main, QStringLiteral("바로 복원하기"))->trigger();
            QVERIFY(!other.isVisible());
            QVERIFY(main.isVisible());
            responder.Queue(TDialogs::Ok);
            FindAction(main, QStringLiteral("바로 정리하기"))->trigger();
            QCOMPARE(launcher.started,
                     QStringList({QStringLiteral("qbbackup backup"), QStringLiteral("qbbackup restore"),
                                  QStringLiteral("QbZuv pack")}));
            // An ordinary close asks, then backs up.
            responder.Queue(TDialogs::Ok);
            QVERIFY(main.close());
            QCOMPARE(launcher.started.last(), QStringLiteral("qbbackup backup"));
        }
        launcher.started.clear();
        responder.Asked.clear();
        TfrmMain main;
        main.show();
        // The tool button ends the program without the quit question and without the backup.
        responder.Queue(TDialogs::Yes);
        FindAction(main, QStringLiteral("자료백업 및 복원"))->trigger();
        QVERIFY(!main.isVisible());
        QCOMPARE(responder.Asked.size(), 1);
        QCOMPARE(launcher.started, QStringList{QStringLiteral("qbbackup")});
        // A missing companion is said so.
        FindAction(main, QStringLiteral("자료 정리"))->trigger();
        QVERIFY(QFile::remove(launcher.Path(PackProgram)));
        // Once the file is removed, the same entry names the missing program and starts nothing,
        // so the count stays at 2.
        FindAction(main, QStringLiteral("자료 정리"))->trigger();
        QVERIFY(responder.Asked.last().text.contains(QLatin1String(PackProgram)));
        QCOMPARE(launcher.started.size(), 2);
        ConfirmToQuit = 0;
        BackupOnExit = 0;
    }

    // The backup at exit where the backup program is not installed: said once, with the offer to turn it
    // off; a "no" keeps it on and later exits quiet; where the program is present it is started.
    void backupAtExitWithoutCompanion()
    {
        FakeLauncher launcher;
        const QString program = launcher.Path(BackupProgram);
        QVERIFY(!QFileInfo::exists(program));
        // The stored "told" flag is cleared so that the missing-program note is due again.
        TPreference option(QStringLiteral("Software\\Quillbrook\\Option"));
        option.DeleteValue(QStringLiteral("BackupOnExitMissingTold"));
        BackupOnExit = 1;
        TScriptedResponder responder;
        // Each call builds, shows and closes a fresh main window, which is one program exit.
        const auto exitOnce = [] {
            TfrmMain main;
            main.show();
            QVERIFY(main.close());
        };
        responder.Queue(TDialogs::No);
        exitOnce();
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(responder.Asked.first().text.contains(QLatin1String(BackupProgram)));
        // The note offers Yes and No, and "no" leaves the backup at exit switched on.
        QCOMPARE(responder.Asked.first().buttons, TDialogs::Yes | TDialogs::No);
        QCOMPARE(BackupOnExit, 1);
        // Later exits with the program still missing ask nothing and start nothing.
        exitOnce();
        exitOnce();
        QCOMPARE(responder.Asked.size(), 1);
        QVERIFY(launcher.started.isEmpty());

        // Installed: started at every exit, without a word.
        launcher.Provide(BackupProgram);
        exitOnce();
        QCOMPARE(launcher.started, QStringList{QStringLiteral("qbbackup backup")});
        QCOMPARE(responder.Asked.size(), 1);

        // Gone again: said once more; a "yes" turns the backup at exit off, here and in the settings.
        QVERIFY(QFile::remove(program));
        responder.Queue(TDialogs::Yes);
        exitOnce();
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(BackupOnExit, 0);
        QCOMPARE(option.ReadInteger(QStringLiteral("BackupOnExit")), 0);
        exitOnce();
        QCOMPARE(responder.Asked.size(), 2);
        QCOMPARE(launcher.started.size(), 1);
    }

    // Every entry that starts a companion looks for it first, as a program that can be started: anything
    // else under its name is said as a missing one is, before any question and with every window as it
    // was (the backup at exit says it its own way). A start the system refuses after the look is said,
    // while the program still stands; a program or a link to one starts from the program folder with the
    // entry's arguments.
    void companionLookedForFirst_data()
    {
        // place is a TPlace, menu is a menu path (empty means a tool button), question is the text
        // asked before the start (empty when nothing is asked), answer is the reply queued for it,
        // and entry is a TEntryKind.
        QTest::addColumn<int>("place");
        QTest::addColumn<QStringList>("menu");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("entry");
        const QString manage = QStringLiteral("관리");
        const QString tools = QStringLiteral("자료관리");
        struct TEntry
        {
            const char *name;
            QStringList menu;
            QString button;
            const char *program;
            QStringList arguments;
            QString question;
            TDialogs::Button answer;
            TEntryKind kind;
        };
        // Entries whose answer is Yes expect Yes/No buttons, the others OK/Cancel, as the test
        // checks against the first question.
        const QList<TEntry> entries = {
            {"tool button 자료백업 및 복원",
             {},
             QStringLiteral("자료백업 및 복원"),
             BackupProgram,
             {},
             QStringLiteral("자료 백업/복원을 위해서는 프로그램을 종료해야 합니다. 계속 하시겠습니까?"),
             TDialogs::Yes,
             EndsProgram},
            {"tool button 자료관리",
             {},
             QStringLiteral("자료관리"),
             MaintenanceProgram,
             {},
             QStringLiteral("자료 관리를 위해서는 프로그램을 종료해야 합니다. 계속 하시겠습니까?"),
             TDialogs::Yes,
             EndsProgram},
            {"바로 복원하기",
             {manage, tools, QStringLiteral("바로 복원하기")},
             {},
             BackupProgram,
             {QStringLiteral("restore")},
             QStringLiteral("자료 복원을 위해서는 현재의 모든 작업을 중단해야 합니다. 계속 하시겠습니까?"),
             TDialogs::Ok,
             ClosesOthers},
            {"바로 정리하기",
             {manage, tools, QStringLiteral("바로 정리하기")},
             {},
             PackProgram,
             {QStringLiteral("pack")},
             QStringLiteral("자료 정리을 위해서는 현재의 모든 작업을 중단해야 합니다. 계속 하시겠습니까?"),
             TDialogs::Ok,
             ClosesOthers},
            {"바로 백업하기",
             {manage, tools, QStringLiteral("바로 백업하기")},
             {},
             BackupProgram,
             {QStringLiteral("backup")},
             {},
             TDialogs::Ok,
             StartsOnly},
            {"menu 자료백업 및 복원",
             {manage, tools, QStringLiteral("자료백업 및 복원")},
             {},
             BackupProgram,
             {},
             {},
             TDialogs::Ok,
             StartsOnly},
            {"자료 정리",
             {manage, tools, QStringLiteral("자료 정리")},
             {},
             PackProgram,
             {},
             {},
             TDialogs::Ok,
             StartsOnly},
            {"backup at exit",
             {QStringLiteral("파일"), QStringLiteral("종료")},
             {},
             BackupProgram,
             {QStringLiteral("backup")},
             QStringLiteral("프로그램을 종료하시겠습니까?"),
             TDialogs::Ok,
             AtExit},
        };
        const QList<QPair<TPlace, const char *>> places = {
            {Missing, "missing"},        {NotExecutable, "no execute bit"},    {Folder, "folder"},
            {BrokenLink, "broken link"}, {LinkToFolder, "link to a folder"},   {Fifo, "fifo"},
            {Refused, "start refused"},  {LinkToProgram, "link to a program"}, {Program, "program"},
        };
        // Every place is combined with every entry, giving nine times eight rows named "place /
        // entry".
        for (const auto &[place, placeName] : places) {
            for (const TEntry &entry : entries) {
                QTest::addRow("%s / %s", placeName, entry.name)
                    << int(place) << entry.menu << entry.button << QString::fromLatin1(entry.program)
                    << entry.arguments << entry.question << int(entry.answer) << int(entry.kind);
            }
        }
    }
    void companionLookedForFirst()
    {
        QFETCH(int, place);
        QFETCH(QStringList, menu);
        QFETCH(QString, button);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, question);
        QFETCH(int, answer);
        QFETCH(int, entry);
        TTestCompany company;
        QTemporaryDir programs;
        QVERIFY(programs.isValid());
        SetCompanionFolder(programs.path());
        // An empty launcher is set, and the test expects the real script to run and write its log.
        SetCompanionLauncher({});
        TPreference option(QStringLiteral("Software\\Quillbrook\\Option"));
        option.DeleteValue(QStringLiteral("BackupOnExitMissingTold"));
        // The guard restores the launcher, the folder and both switches on every way out,
        // including the early return and failed checks.
        const auto restore = qScopeGuard([] {
            SetCompanionLauncher([](const QString &, const QStringList &) { return false; });
            SetCompanionFolder(QString());
            ConfirmToQuit = 0;
            BackupOnExit = 0;
        });
        // Asked, the program would end with a question or a backup the tool buttons skip.
        ConfirmToQuit = 1;
        BackupOnExit = 1;
        const QString path = programs.filePath(program);
        const QString log = programs.filePath(QStringLiteral("started"));
        LayCompanion(TPlace(place), path, log);

        TScriptedResponder responder;
        TfrmMain main;
        main.show();
        // Wide enough that the tool bar shows every button.
        main.setWindowState(Qt::WindowNoState);
        main.resize(1800, 900);
        QWidget other;
        other.show();
        bool shownAtMessage = false;
        bool openAtMessage = true;
        // Runs as each dialog is asked. For the "could not start" message it records whether the
        // main window is still shown and the database still open at that moment.
        responder.OnAsked = [&](const TDialogRequest &request) {
            if (request.text.contains(QStringLiteral("시작하지 못했습니다"))) {
                shownAtMessage = main.isVisible();
                openAtMessage = DbConnection().isOpen();
            }
        };
        if (!question.isEmpty())
            responder.Queue(TDialogs::Button(answer));
        // At exit with nothing startable found, a second question offers to switch the backup off,
        // and "no" keeps it on.
        if (TPlace(place) < Refused && entry == AtExit)
            responder.Queue(TDialogs::No); // keeps the backup at exit
        if (menu.isEmpty())
            ClickToolButton(main, button);
        else
            ClickMenuItem(main, menu);
        // Failures inside the click helpers return only from the helpers, so the test stops here
        // if one of them failed.
        QVERIFY(!QTest::currentTestFailed());

        QStringList expected;
        // The entry's question comes only after a successful look, except at exit, where the quit
        // question is always asked first.
        if (!question.isEmpty() && (TPlace(place) >= Refused || entry == AtExit))
            expected << question;
        const bool found = TPlace(place) >= Refused;
        // The exit entry always exits because OK is queued for the quit question; an entry that
        // ends the program ends it only once the companion is found.
        const bool exits = entry == AtExit || (found && entry == EndsProgram);
        QStringList asked;
        for (const TDialogRequest &request : responder.Asked)
            asked << request.text;
        if (!found && entry == AtExit) {
            // Told once with the offer to turn the backup off; what lies there said as well.
            QCOMPARE(asked.size(), 2);
            QCOMPARE(asked.first(), question);
            // The second message names the program and the path, and adds NotAProgram whenever
            // something lies there.
            QVERIFY(
                asked.last().startsWith(QStringLiteral("프로그램 폴더에 %1 프로그램이 없어").arg(program)));
            QVERIFY(asked.last().contains(path));
            QCOMPARE(asked.last().contains(NotAProgram), TPlace(place) != Missing);
            QCOMPARE(responder.Asked.last().buttons, TDialogs::Yes | TDialogs::No);
            QCOMPARE(BackupOnExit, 1);
        } else if (!found) {
            // For any other entry, a failed look gives only this warning, asked before any
            // question.
            expected << QStringLiteral("프로그램 폴더에서 %1 프로그램을 찾을 수 없습니다.\n\n%2")
                                .arg(program, path) +
                            (TPlace(place) == Missing ? QString() : NotAProgram);
            QCOMPARE(asked, expected);
            QCOMPARE(responder.Asked.last().icon, TDialogs::Warning);
        } else if (TPlace(place) == Refused) {
            expected << QStringLiteral("%1 프로그램을 시작하지 못했습니다.\n\n%2").arg(program, path);
            QCOMPARE(asked, expected);
            QCOMPARE(responder.Asked.last().icon, TDialogs::Warning);
            // Said before the program ends, with the books already closed for the tool.
            QCOMPARE(shownAtMessage, true);
            // Tools that keep the program running still have the database open when the refusal is
            // reported; the entries that end the program have closed it before the start.
            QCOMPARE(openAtMessage, entry == StartsOnly || entry == ClosesOthers);
        } else {
            QCOMPARE(asked, expected);
        }
        if (!question.isEmpty() && !asked.isEmpty() && asked.first() == question) {
            QCOMPARE(responder.Asked.first().buttons, TDialogs::Button(answer) == TDialogs::Yes
                                                          ? TDialogs::Yes | TDialogs::No
                                                          : TDialogs::Ok | TDialogs::Cancel);
        }
        QCOMPARE(main.isVisible(), !exits);
        // Other windows disappear when the program exits, or when a found companion needs the
        // other work stopped.
        QCOMPARE(other.isVisible(), !exits && !(found && entry == ClosesOthers));
        QCOMPARE(DbConnection().isOpen(), !exits);
        // ClosingForCompanion is set only when a found companion ends the program, including the
        // case where its start is refused.
        QCOMPARE(main.ClosingForCompanion.isEmpty(), !(found && entry == EndsProgram));
        // Below LinkToProgram no script runs: the refused one has no interpreter and the rest were
        // never started.
        if (TPlace(place) < LinkToProgram) {
            QVERIFY(!QFileInfo::exists(log));
            return;
        }
        // Waits for the started script, however loaded the machine.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(log).size() > 0, HangGuardMs);
        QFile started(log);
        QVERIFY(started.open(QIODevice::ReadOnly));
        // The log holds one line: the path started, the argument count and the arguments. For
        // example, the restore entry gives "<path> 1:restore" and the tool buttons give "<path>
        // 0:".
        QCOMPARE(QString::fromUtf8(started.readAll()),
                 QStringLiteral("%1 %2:%3\n")
                     .arg(path, QString::number(arguments.size()), arguments.join(QLatin1Char(' '))));
    }

    void panesByTabPosition_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("pane");
        // Image2 is a tab strip read by x position: 50 selects the voucher pane, 150 the web pane,
        // and 1, 100 and 250 all fall to the search pane.
        QTest::newRow("voucher") << 50 << int(TfrmMain::VoucherPane);
        QTest::newRow("web") << 150 << int(TfrmMain::WebPane);
        QTest::newRow("gap at 100") << 100 << int(TfrmMain::SearchPane);
        QTest::newRow("search") << 250 << int(TfrmMain::SearchPane);
        QTest::newRow("left edge") << 1 << int(TfrmMain::SearchPane);
    }
    void panesByTabPosition()
    {
        QFETCH(int, x);
        QFETCH(int, pane);
        TfrmMain main;
        main.show();
        QTest::mouseClick(main.Image2, Qt::LeftButton, {}, QPoint(x, 10));
        QCOMPARE(int(main.CurrentPane()), pane);
        // The voucher tree view is enabled only while the voucher pane is current.
        QCOMPARE(main.TrsView->isEnabled(), pane == TfrmMain::VoucherPane);
        main.close();
    }

    void headerSearchRunsTheQuickSearch()
    {
        TTestCompany company;
        AddPartner(QStringLiteral("Q1"), QStringLiteral("가나상회"));
        TfrmMain main;
        main.show();
        main.eSearchTextOnToolbar->setText(QStringLiteral("가나"));
        // Enter in the tool bar's search box switches to the search pane, hides the tool bar
        // search panel and copies the text into the pane's own box.
        QTest::keyClick(main.eSearchTextOnToolbar, Qt::Key_Return);
        QCOMPARE(int(main.CurrentPane()), int(TfrmMain::SearchPane));
        QVERIFY(!main.pnlSearchToolbar->isVisible());
        QCOMPARE(main.SearchView->findChild<QLineEdit *>(QStringLiteral("eSearchText"))->text(),
                 QStringLiteral("가나"));
        QVERIFY(main.SearchView->findChild<QTextBrowser *>(QStringLiteral("SearchRes"))
                    ->toPlainText()
                    .contains(QStringLiteral("가나상회")));
        // Leaving the search pane shows the tool bar search panel again.
        main.ShowPane(TfrmMain::VoucherPane);
        QVERIFY(main.pnlSearchToolbar->isVisible());
        main.close();
    }

    void busyStatus()
    {
        TfrmMain main;
        main.show();
        // Any non-empty status text shows Label6 with that text, and an empty text hides it.
        SetBackgroundStatus(QStringLiteral("원가계산중입니다. (2)"));
        QVERIFY(main.Label6->isVisible());
        QCOMPARE(main.Label6->text(), QStringLiteral("원가계산중입니다. (2)"));
        SetBackgroundStatus(QString());
        QVERIFY(!main.Label6->isVisible());
        main.close();
    }

    void mailMenu()
    {
        // Accounts are keyed by number. Account 2 has a caption and account 5 has none.
        MailAccounts = {};
        MailAccounts[2] = {QStringLiteral("회사메일"), QStringLiteral("https://mail.example")};
        MailAccounts[5] = {QString(), QStringLiteral("https://other.example")};
        TfrmMain main;
        QMenu menu;
        // The lambda runs at once in this thread and asks the web view to fill the menu as it
        // would on request.
        QMetaObject::invokeMethod(
            &main, [&] { main.WebView->MailMenuRequested(&menu); }, Qt::DirectConnection);
        QStringList captions;
        for (QAction *a : menu.actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // One item per account in key order, an uncaptioned account included, then a separator and
        // the settings item.
        QCOMPARE(captions, QStringList({QStringLiteral("회사메일"), QString(), QStringLiteral("-"),
                                        QStringLiteral("메일계정설정")}));
        // Each account item keeps its account key in the "Tag" property, so the second item holds
        // 5.
        QCOMPARE(menu.actions()[1]->property("Tag").toInt(), 5);
        MailAccounts = {};
    }
};

QB_TEST_MAIN(TestMain)
#include "tst_main.moc"
