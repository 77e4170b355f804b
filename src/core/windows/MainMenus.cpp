/*
 * Builds the main window's menu bar and tool bars, fills the voucher list's context menu, and
 * starts the companion tools. Most items carry a function code in their Tag property and open
 * through N105Click. Each item appended to m_codedActions is enabled by UpdateCommandStates only
 * while its code has an opener, and items with a VoucherType property are enabled only while an
 * editor for that type exists. UpdateCommandStates runs whenever a menu of the menu bar is about
 * to show, and again before the list's context menu opens. The company shortcut menu keeps two
 * fixed entries at its top and is rebuilt below them from CompanyList.
 */
#include "windows/Main.h"

#include "base/Dialogs.h"
#include "base/Preference.h"
#include "print/PrinterSetup.h"
#include "services/Companion.h"
#include "services/FunctionCodes.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "services/VoucherOpeners.h"
#include "windows/About.h"
#include "windows/ClosingWindows.h"
#include "windows/CompanySwitch.h"
#include "windows/DayVoucherList.h"
#include "windows/Option.h"
#include "windows/WebView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>

// --- menus ---

QAction *TfrmMain::CodedAction(QMenu *menu, const QString &caption, int code)
{
    QAction *action = menu->addAction(caption);
    // The code in Tag serves two readers: N105Click uses it to open the window, and
    // UpdateCommandStates uses it to enable the action. Nothing checks for an opener when the
    // action is created.
    action->setProperty("Tag", code);
    connect(action, &QAction::triggered, this, &TfrmMain::N105Click);
    m_codedActions.append(action);
    return action;
}

void TfrmMain::BuildMenus()
{
    BuildFileMenu();
    BuildBaseMenu();
    BuildEditMenu();
    BuildReportMenu();
    BuildViewMenu();
    BuildManageMenu();
    BuildHelpMenu();
    // findChildren is recursive, so every submenu, including the report groups and the
    // opening-balance menu, refreshes command states as it opens.
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, &TfrmMain::UpdateCommandStates);
}

void TfrmMain::BuildFileMenu()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("파일"));
    QAction *select = file->addAction(QStringLiteral("사업장 선택(&O)..."));
    select->setObjectName(QStringLiteral("mnuSelectCompany"));
    // Shortcuts are rebuilt after the selection, since it may have changed CompanyList.
    connect(select, &QAction::triggered, this, [this] {
        SelectCompany();
        RebuildCompanyShortcuts();
    });
    mnuCompanyFavorite = file->addMenu(QStringLiteral("사업장 바로가기(&F)"));
    QAction *manager = mnuCompanyFavorite->addAction(QStringLiteral("사업장 바로가기 구성..."));
    manager->setObjectName(QStringLiteral("mnuCompanyFavoriteManager"));
    // Tagged and listed in m_codedActions, so it is enabled by opener like the others. It uses its
    // own handler instead of N105Click so that it can rebuild the shortcuts when OpenFunction
    // reports success.
    manager->setProperty("Tag", CompanyShortcutManagerCode);
    connect(manager, &QAction::triggered, this, [this] {
        if (OpenFunction(CompanyShortcutManagerCode))
            RebuildCompanyShortcuts();
    });
    m_codedActions.append(manager);
    // The manager item and this separator are the two fixed entries that RebuildCompanyShortcuts
    // keeps.
    mnuCompanyFavorite->addSeparator();
    // One handler on the submenu serves every shortcut. Actions without the CompanyShortcut flag,
    // such as the manager item, are passed over because they have handlers of their own.
    connect(mnuCompanyFavorite, &QMenu::triggered, this, [](QAction *action) {
        if (!action->property("CompanyShortcut").toBool())
            return;
        const int index = action->property("Tag").toInt();
        // Tag is an index into CompanyList taken when the menu was built. If the list has shrunk
        // since, for example Tag 3 with two companies, the user is told and SwitchCompany is given
        // an empty path.
        if (index >= 0 && index < CompanyList.size()) {
            SwitchCompany(CompanyList[index].Path, false);
            return;
        }
        TDialogs::MessageBox(QStringLiteral("선택한 사업장의 데이터를 찾을 수 없습니다."),
                             QStringLiteral("Quillbrook"), TDialogs::NoIcon);
        SwitchCompany(QString(), false);
    });
    QAction *printer = file->addAction(QStringLiteral("인쇄설정..."));
    printer->setObjectName(QStringLiteral("mnuPrinterSetup"));
    connect(printer, &QAction::triggered, this, [] { PrinterSetup(); });
    CodedAction(file, QStringLiteral("환경설정..."), 2010);
    file->addSeparator();
    // Goes through close(), so closeEvent asks and shuts down exactly as closing the window does.
    connect(file->addAction(QStringLiteral("종료")), &QAction::triggered, this, &QWidget::close);
}

void TfrmMain::BuildBaseMenu()
{
    QMenu *base = menuBar()->addMenu(QStringLiteral("기초자료"));
    CodedAction(base, QStringLiteral("사용자정보"), 1070);
    CodedAction(base, QStringLiteral("거래처정보"), 1010);
    CodedAction(base, QStringLiteral("상품정보"), 1020);
    CodedAction(base, QStringLiteral("부서사원정보"), 1040);
    CodedAction(base, QStringLiteral("은행계좌정보"), 1030);
    CodedAction(base, QStringLiteral("신용카드정보"), 1060);
    base->addSeparator();
    QMenu *opening = base->addMenu(QStringLiteral("초기 이월작업"));
    CodedAction(opening, QStringLiteral("상품재고이월"), 4101);
    CodedAction(opening, QStringLiteral("미수미지급금이월"), 4102);
    CodedAction(opening, QStringLiteral("은행계좌이월"), 4103);
    CodedAction(opening, QStringLiteral("현금이월"), 4104);
    CodedAction(opening, QStringLiteral("어음이월"), 4105);
    CodedAction(opening, QStringLiteral("기타채권채무이월"), 4107);
}

void TfrmMain::FillNewVoucherMenu(QMenu *menu)
{
    static const struct
    {
        const char *Caption;
        int Type;
    } items[] = {{"상품판매(매출)", 10}, {"상품구매(매입)", 20}, {"외상대 수금", 30},
                 {"외상대 지급", 40},    {"기타 입출금", 50},    {"상품조립(생산)", 70}};
    // Each item records its type as VoucherType. It is also enabled here because a copy placed in
    // a parentless context menu is outside the findChildren search in UpdateCommandStates.
    for (const auto &item : items) {
        QAction *action = menu->addAction(QString::fromUtf8(item.Caption));
        const int type = item.Type;
        action->setProperty("VoucherType", type);
        action->setEnabled(VoucherOpener(type) != nullptr);
        // The type is captured by value, so each item opens its own type.
        connect(action, &QAction::triggered, this, [this, type] { m_voucherList->NewVoucher(type); });
    }
}

void TfrmMain::BuildEditMenu()
{
    m_editMenu = menuBar()->addMenu(QStringLiteral("편집"));
    FillNewVoucherMenu(m_editMenu->addMenu(QStringLiteral("새 전표 작성")));
    m_editVoucher = m_editMenu->addAction(QStringLiteral("선택된 전표 수정"));
    // Edit and delete are enabled by UpdateCommandStates only while the voucher pane is in front.
    connect(m_editVoucher, &QAction::triggered, this, &TfrmMain::OpenCurrentVoucher);
    m_deleteVoucher = m_editMenu->addAction(QStringLiteral("선택된 전표 삭제"));
    connect(m_deleteVoucher, &QAction::triggered, this, &TfrmMain::DeleteCurrentVoucher);
}

void TfrmMain::BuildReportMenu()
{
    QMenu *reports = menuBar()->addMenu(QStringLiteral("보고서"));
    for (const TReportBranch &branch : ReportMenu()) {
        QMenu *group = reports->addMenu(branch.Caption);
        // Each leaf's code comes from CaptionToCode, the same mapping DispatchCaption uses for the
        // report tree, so a menu leaf and its tree caption open the same window.
        for (const QString &leaf : branch.Leaves)
            CodedAction(group, leaf, CaptionToCode(leaf));
    }
}

void TfrmMain::BuildViewMenu()
{
    QMenu *view = menuBar()->addMenu(QStringLiteral("보기"));
    QMenu *bars = view->addMenu(QStringLiteral("도구모음(&T)"));
    m_viewBaseInfo = bars->addAction(QStringLiteral("기초자료"));
    m_viewOption = bars->addAction(QStringLiteral("환경설정"));
    m_viewReportPane = bars->addAction(QStringLiteral("보고서창"));
    for (QAction *a : {m_viewBaseInfo, m_viewOption, m_viewReportPane})
        a->setCheckable(true);
    connect(m_viewBaseInfo, &QAction::toggled, this, [this](bool on) { ToolBar2->setVisible(on); });
    connect(m_viewOption, &QAction::toggled, this, [this](bool on) { ToolBar3->setVisible(on); });
    connect(m_viewReportPane, &QAction::toggled, this, [this](bool on) { Panel1->setVisible(on); });
    // The checks are resynced from the bars' real state on every opening, since ReadLayout sets
    // visibility without touching these actions. setChecked emits toggled, which only reapplies
    // the same visibility.
    connect(view, &QMenu::aboutToShow, this, [this] {
        m_viewBaseInfo->setChecked(!ToolBar2->isHidden());
        m_viewOption->setChecked(!ToolBar3->isHidden());
        m_viewReportPane->setChecked(!Panel1->isHidden());
    });
    view->addSeparator();
    connect(view->addAction(QStringLiteral("종합전표")), &QAction::triggered, this,
            [this] { ShowPane(VoucherPane); });
    connect(view->addAction(QStringLiteral("인터넷연결")), &QAction::triggered, this,
            [this] { ShowPane(WebPane); });
    connect(view->addAction(QStringLiteral("빠른찾기")), &QAction::triggered, this,
            [this] { ShowPane(SearchPane); });
    view->addSeparator();
    QMenu *mail = view->addMenu(QStringLiteral("메일확인"));
    // Refilled on every opening, so the menu follows the current MailAccounts.
    connect(mail, &QMenu::aboutToShow, this, [this, mail] { FillMailMenu(mail); });
}

void TfrmMain::BuildManageMenu()
{
    QMenu *manage = menuBar()->addMenu(QStringLiteral("관리"));
    QMenu *company = manage->addMenu(QStringLiteral("사업장 관리"));
    // Works like CodedAction, but asks PermissionDenied first and, after a successful open,
    // rebuilds the shortcuts only for codes whose value divided by 100 is 9701. For example,
    // 970101 gives 9701 and rebuilds; 980101 gives 9801 and does not.
    const auto wizard = [this](QMenu *menu, const QString &caption, int code) {
        QAction *action = menu->addAction(caption);
        action->setProperty("Tag", code);
        connect(action, &QAction::triggered, this, [this, code] {
            if (PermissionDenied(code, false))
                return;
            // A company wizard may have added a shortcut or switched the company.
            if (OpenFunction(code) && code / 100 == 9701)
                RebuildCompanyShortcuts();
        });
        m_codedActions.append(action);
    };
    wizard(company, QStringLiteral("새 사업장(&N)..."), 970101);
    wizard(company, QStringLiteral("사업장 마감..."), 970102);
    wizard(company, QStringLiteral("사업장 자료삭제..."), 970103);
    CodedAction(manage, QStringLiteral("세금계산서 관리"), 100103);
    QMenu *quotes = manage->addMenu(QStringLiteral("견적서 관리"));
    CodedAction(quotes, QStringLiteral("견적서 발행"), 210101);
    CodedAction(quotes, QStringLiteral("견적 현황"), 210102);
    QMenu *adjust = manage->addMenu(QStringLiteral("관리 및 조정"));
    wizard(adjust, QStringLiteral("상품원가 재계산"), 980101);
    QAction *stock = adjust->addAction(QStringLiteral("재고조정"));
    stock->setProperty("Tag", 4106);
    // Checked with HasPermission before opening. Being in m_codedActions, it is also disabled
    // whenever 4106 has no opener.
    connect(stock, &QAction::triggered, this, [] {
        if (HasPermission(4106, false))
            OpenFunction(4106);
    });
    m_codedActions.append(stock);
    CodedAction(adjust, QStringLiteral("단가조정"), 980102);
    CodedAction(manage, QStringLiteral("입출금항목정보"), 1050);

    QMenu *tools = manage->addMenu(QStringLiteral("자료관리"));
    const QString backup = QLatin1String(BackupProgram);
    const QString pack = QLatin1String(PackProgram);
    // The direct backup starts without a question and without closing windows. Restore and pack go
    // through CompanionCommand, which asks first and closes the other windows.
    connect(tools->addAction(QStringLiteral("바로 백업하기")), &QAction::triggered, this,
            [backup] { CompanionStart(backup, {QStringLiteral("backup")}); });
    connect(tools->addAction(QStringLiteral("바로 복원하기")), &QAction::triggered, this, [this, backup] {
        CompanionCommand(
            QStringLiteral("자료 복원을 위해서는 현재의 모든 작업을 중단해야 합니다. 계속 하시겠습니까?"),
            true, backup, {QStringLiteral("restore")});
    });
    connect(tools->addAction(QStringLiteral("바로 정리하기")), &QAction::triggered, this, [this, pack] {
        CompanionCommand(
            QStringLiteral("자료 정리을 위해서는 현재의 모든 작업을 중단해야 합니다. 계속 하시겠습니까?"),
            true, pack, {QStringLiteral("pack")});
    });
    tools->addSeparator();
    // With no arguments, the tool starts with nothing preselected on its command line, unlike the
    // direct commands above.
    connect(tools->addAction(QStringLiteral("자료백업 및 복원")), &QAction::triggered, this,
            [backup] { CompanionStart(backup, {}); });
    connect(tools->addAction(QStringLiteral("자료 정리")), &QAction::triggered, this,
            [pack] { CompanionStart(pack, {}); });
}

void TfrmMain::BuildHelpMenu()
{
    QMenu *help = menuBar()->addMenu(QStringLiteral("도움말"));
    connect(help->addAction(QStringLiteral("도움말")), &QAction::triggered, this, [] { ShowHelp(0); });
    connect(help->addAction(QStringLiteral("Quillbrook 홈페이지")), &QAction::triggered, this,
            [] { OpenInBrowser(ProductHomePage()); });
    connect(help->addAction(QStringLiteral("서비스 센타로 가기")), &QAction::triggered, this,
            [] { OpenInBrowser(SupportPage()); });
    help->addSeparator();
    QAction *about = help->addAction(QStringLiteral("Quillbrook 정보"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, [this] { ShowAbout(this); });
}

void TfrmMain::FillMailMenu(QMenu *menu)
{
    // Cleared first, so repeated openings do not pile up items.
    menu->clear();
    for (int i = 0; i < int(MailAccounts.size()); ++i) {
        const TMailAccount &account = MailAccounts[i];
        // An account with neither a name nor an address is skipped, but Tag keeps each item's
        // index in MailAccounts, so the indices can have gaps.
        if (account.Name.isEmpty() && account.Address.isEmpty())
            continue;
        QAction *item = menu->addAction(account.Name);
        item->setProperty("Tag", i);
        const QString address = account.Address;
        // The address is copied into the handler, so a later change to MailAccounts does not
        // change where an existing item navigates.
        connect(item, &QAction::triggered, this, [this, address] {
            ShowPane(WebPane);
            WebView->Navigate(address);
        });
    }
    menu->addSeparator();
    QAction *settings = menu->addAction(QStringLiteral("메일계정설정"));
    settings->setObjectName(QStringLiteral("mnuMailSettings"));
    connect(settings, &QAction::triggered, this, [] { ShowMailOptions(); });
}

void TfrmMain::RebuildCompanyShortcuts()
{
    const QList<QAction *> actions = mnuCompanyFavorite->actions();
    // Starts at 2 to keep the manager item and its separator. deleteLater is used because a
    // removed action may still be in a signal being delivered, for instance when a switch made
    // from this menu triggers a rebuild.
    for (int i = 2; i < actions.size(); ++i) {
        mnuCompanyFavorite->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    for (int i = 0; i < CompanyList.size(); ++i) {
        // "&" in a company's name is a letter, not a menu mnemonic.
        QAction *item = mnuCompanyFavorite->addAction(
            QString(CompanyList[i].Name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Tag is the index that the submenu's triggered handler looks up in CompanyList.
        item->setProperty("Tag", i);
        item->setProperty("CompanyShortcut", true);
    }
}

void TfrmMain::UpdateCommandStates()
{
    // Each listed action is enabled by whether its Tag code has an opener, whatever handler it
    // runs.
    for (QAction *action : std::as_const(m_codedActions))
        action->setEnabled(HasFunctionOpener(action->property("Tag").toInt()));
    // Enabled with the voucher pane in front, whether or not the list has a row.
    const bool voucherPane = CurrentPane() == VoucherPane;
    m_editVoucher->setEnabled(voucherPane);
    m_deleteVoucher->setEnabled(voucherPane);
    for (QAction *action : findChildren<QAction *>()) {
        // VoucherType reads as 0 on actions without it, so only voucher items are touched. That
        // covers the F5 to F9 tool buttons and the edit menu's new-voucher submenu.
        if (const int type = action->property("VoucherType").toInt(); type > 0)
            action->setEnabled(VoucherOpener(type) != nullptr);
    }
}

// --- tool bars ---

void TfrmMain::BuildToolBars()
{
    // The tool-bar form of CodedAction, adding an icon and a tool tip.
    const auto coded = [this](QToolBar *bar, const QString &caption, int code, const QString &hint,
                              QStyle::StandardPixmap icon) {
        QAction *action = bar->addAction(style()->standardIcon(icon), caption);
        action->setProperty("Tag", code);
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, &TfrmMain::N105Click);
        m_codedActions.append(action);
        return action;
    };

    ToolBar2 = addToolBar(QStringLiteral("기초정보"));
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    coded(ToolBar2, QStringLiteral("사용자정보"), 1070,
          QStringLiteral("사용자의 사업장에 대한 정보를 관리합니다."), QStyle::SP_ComputerIcon);
    coded(ToolBar2, QStringLiteral("거래처정보"), 1010, QStringLiteral("거래업체에 대한 정보를 관리합니다."),
          QStyle::SP_DirHomeIcon);
    coded(ToolBar2, QStringLiteral("상품정보"), 1020, QStringLiteral("상품에 대한 정보를 관리합니다."),
          QStyle::SP_FileIcon);
    coded(ToolBar2, QStringLiteral("은행계좌정보"), 1030,
          QStringLiteral("은행계좌에 대한 정보를 관리합니다."), QStyle::SP_DriveHDIcon);
    coded(ToolBar2, QStringLiteral("부서사원정보"), 1040,
          QStringLiteral("부서/사원에 대한 정보를 관리합니다."), QStyle::SP_DirIcon);
    coded(ToolBar2, QStringLiteral("입출금항목정보"), 1050,
          QStringLiteral("입출금항목에 대한 정보를 관리합니다."), QStyle::SP_FileDialogListView);
    coded(ToolBar2, QStringLiteral("신용카드정보"), 1060,
          QStringLiteral("신용카드에 대한 정보를 관리합니다."), QStyle::SP_DialogApplyButton);

    ToolBar3 = addToolBar(QStringLiteral("환경설정"));
    ToolBar3->setObjectName(QStringLiteral("ToolBar3"));
    coded(ToolBar3, QStringLiteral("환경설정"), 2010, QStringLiteral("프로그램환경을 설정합니다."),
          QStyle::SP_FileDialogDetailedView);
    // Not coded, so it is never disabled; it only brings the web pane to the front.
    QAction *web =
        ToolBar3->addAction(style()->standardIcon(QStyle::SP_DriveNetIcon), QStringLiteral("인터넷연결"));
    web->setToolTip(QStringLiteral("인터넷으로 연결합니다."));
    connect(web, &QAction::triggered, this, [this] { ShowPane(WebPane); });
    QAction *backup = ToolBar3->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                          QStringLiteral("자료백업 및 복원"));
    backup->setToolTip(QStringLiteral("전체자료를 저장 및 복구합니다."));
    // This button and the next end the program to run their tool, through CompanionToolButton. The
    // items in the manage menu's tools submenu run a tool while the program keeps running.
    connect(backup, &QAction::triggered, this, [this] {
        CompanionToolButton(
            QStringLiteral("자료 백업/복원을 위해서는 프로그램을 종료해야 합니다. 계속 하시겠습니까?"),
            QLatin1String(BackupProgram));
    });
    QAction *repair =
        ToolBar3->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("자료관리"));
    repair->setToolTip(QStringLiteral("자료에 이상이 있을 경우 사용합니다."));
    connect(repair, &QAction::triggered, this, [this] {
        CompanionToolButton(
            QStringLiteral("자료 관리를 위해서는 프로그램을 종료해야 합니다. 계속 하시겠습니까?"),
            QLatin1String(MaintenanceProgram));
    });

    for (QToolBar *bar : {ToolBar2, ToolBar3}) {
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QWidget::customContextMenuRequested, this, [bar](const QPoint &at) {
            QMenu menu;
            // The group makes the three modes exclusive. The group and the items belong to the
            // menu on the stack and go with it after exec returns.
            auto *group = new QActionGroup(&menu);
            const QList<QPair<QString, Qt::ToolButtonStyle>> modes = {
                {QStringLiteral("도구 이름 표시"), Qt::ToolButtonTextUnderIcon},
                {QStringLiteral("도구 이름 오른쪽에 표시"), Qt::ToolButtonTextBesideIcon},
                {QStringLiteral("도구 이름 표시 안함"), Qt::ToolButtonIconOnly}};
            for (const auto &[caption, mode] : modes) {
                QAction *item = menu.addAction(caption);
                item->setCheckable(true);
                item->setChecked(bar->toolButtonStyle() == mode);
                group->addAction(item);
                // A copy is needed because structured bindings cannot be captured by a lambda
                // before C++20.
                const Qt::ToolButtonStyle chosen = mode;
                QObject::connect(item, &QAction::triggered, bar,
                                 [bar, chosen] { bar->setToolButtonStyle(chosen); });
            }
            // exec blocks until the menu closes, so the menu object outlives every item's use.
            menu.exec(bar->mapToGlobal(at));
        });
    }

    // Puts ToolBar1 on its own row below ToolBar2 and ToolBar3.
    addToolBarBreak();
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setMinimumHeight(45);
    coded(ToolBar1, QStringLiteral("거래처정보"), 1010, QStringLiteral("거래업체에 대한 정보를 관리합니다."),
          QStyle::SP_DirHomeIcon);
    coded(ToolBar1, QStringLiteral("상품정보"), 1020, QStringLiteral("상품에 대한 정보를 관리합니다."),
          QStyle::SP_FileIcon);
    ToolBar1->addSeparator();
    // Voucher buttons are not in m_codedActions. UpdateCommandStates enables them through
    // VoucherType instead.
    const auto voucher = [this](const QString &name, const QString &caption, int type, Qt::Key key,
                                QStyle::StandardPixmap icon) {
        QAction *action = ToolBar1->addAction(style()->standardIcon(icon), caption);
        action->setObjectName(name);
        action->setToolTip(caption);
        action->setShortcut(QKeySequence(key));
        action->setProperty("VoucherType", type);
        connect(action, &QAction::triggered, this, [this, type] { m_voucherList->NewVoucher(type); });
        return action;
    };
    // Types 10 to 50 match the first five entries of FillNewVoucherMenu. Type 70 has no tool
    // button and no function key.
    actSale =
        voucher(QStringLiteral("actSale"), QStringLiteral("매출전표"), 10, Qt::Key_F5, QStyle::SP_ArrowUp);
    actPurchase = voucher(QStringLiteral("actPurchase"), QStringLiteral("매입전표"), 20, Qt::Key_F6,
                          QStyle::SP_ArrowDown);
    actReceive = voucher(QStringLiteral("actReceive"), QStringLiteral("수금전표"), 30, Qt::Key_F7,
                         QStyle::SP_ArrowRight);
    actPay =
        voucher(QStringLiteral("actPay"), QStringLiteral("지급전표"), 40, Qt::Key_F8, QStyle::SP_ArrowLeft);
    actInout = voucher(QStringLiteral("actInout"), QStringLiteral("입출금(경비)전표"), 50, Qt::Key_F9,
                       QStyle::SP_BrowserReload);
    ToolBar1->addSeparator();
    coded(ToolBar1, QStringLiteral("환경설정"), 2010, QStringLiteral("프로그램환경을 설정합니다."),
          QStyle::SP_FileDialogDetailedView);
    QAction *search = ToolBar1->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QStringLiteral("빠른찾기"));
    search->setToolTip(QStringLiteral("업체와 상품에 대한 정보를 검색합니다."));
    // Searches with the header box's text, even while that box is hidden because the search pane
    // is in front.
    connect(search, &QAction::triggered, this, [this] { Search(eSearchTextOnToolbar->text()); });
    coded(ToolBar1, QStringLiteral("견적현황"), 210102, QStringLiteral("견적서를 발행합니다."),
          QStyle::SP_FileDialogInfoView);
}

// --- the voucher list's context menu ---

void TfrmMain::ConnectListContextMenu()
{
    connect(TransactView, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        // onRow is true only when the click lands on a row. UpdateCommandStates then refreshes the
        // window's own actions, but this parentless menu keeps the states FillNewVoucherMenu gave
        // it.
        FillListContextMenu(&menu, TransactView->indexAt(at).isValid());
        UpdateCommandStates();
        // The signal's position is in viewport coordinates, which is why it is mapped through the
        // viewport.
        menu.exec(TransactView->viewport()->mapToGlobal(at));
    });
}

void TfrmMain::FillListContextMenu(QMenu *menu, bool onRow)
{
    FillNewVoucherMenu(menu->addMenu(QStringLiteral("새 전표작성")));
    QAction *open = menu->addAction(QStringLiteral("선택된 전표 수정"));
    // Editing needs a clicked row. The delete item below is added without that condition.
    open->setEnabled(onRow);
    connect(open, &QAction::triggered, this, &TfrmMain::OpenCurrentVoucher);
    connect(menu->addAction(QStringLiteral("선택된 전표 삭제")), &QAction::triggered, this,
            &TfrmMain::DeleteCurrentVoucher);
}

// --- companion tools ---

void TfrmMain::CompanionStart(const QString &program, const QStringList &arguments)
{
    // A restore replaces the books and a backup carries them away: with secure mode on, the administrator's.
    if (!AdministratorDenied())
        StartCompanion(program, arguments);
}

void TfrmMain::CompanionCommand(const QString &question, bool closeOthers, const QString &program,
                                const QStringList &arguments)
{
    // Looked for first: no one is asked to stop the work, nor loses a window, for a tool that cannot start.
    if (AdministratorDenied() || !FindCompanion(program))
        return;
    // Any answer other than Ok stops here, before any window closes.
    if (TDialogs::MessageBox(question, QStringLiteral("Quillbrook"), TDialogs::Warning,
                             TDialogs::Ok | TDialogs::Cancel) != TDialogs::Ok)
        return;
    // The tool works on the books the windows show: a window kept open (its changes) stops it.
    if (closeOthers && !CloseOtherWindows(this))
        return;
    // Unlike CompanionToolButton, the program keeps running: only the other windows have closed.
    StartCompanion(program, arguments);
}

void TfrmMain::CompanionToolButton(const QString &question, const QString &program)
{
    // Looked for before the question: no one is asked to end the program for a tool that cannot start.
    if (AdministratorDenied() || !FindCompanion(program))
        return;
    // Any answer other than Yes stops here, before any close is attempted.
    if (TDialogs::MessageBox(question, QStringLiteral("Quillbrook"), TDialogs::Warning,
                             TDialogs::Yes | TDialogs::No) != TDialogs::Yes)
        return;
    // The close starts the tool once the books are closed (FormClose). A window that kept its changes keeps
    // the program going, to end as usual later.
    ClosingForCompanion = program;
    // close() runs closeEvent straight away. Because ClosingForCompanion is set, FormCloseQuery
    // skips the quit question. If another window refuses, close returns false and the mark is
    // cleared, so a later ordinary close does not start the tool.
    if (!close())
        ClosingForCompanion.clear();
}
