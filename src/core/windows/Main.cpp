#include "windows/Main.h"

#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "base/Preference.h"
#include "data/Dbacc.h"
#include "print/PrinterSetup.h"
#include "services/BLL.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/CompanyDatabase.h"
#include "services/FunctionCodes.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "services/QuickSearch.h"
#include "services/VoucherList.h"
#include "services/VoucherOpeners.h"
#include "windows/About.h"
#include "windows/CompanySwitch.h"
#include "windows/DatePicker.h"
#include "windows/Intro.h"
#include "windows/Option.h"
#include "windows/QuickSearchPane.h"
#include "windows/SortMarkHeader.h"
#include "windows/WebView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmMain *frmMain = nullptr;

namespace {

enum Column {
    ColPkid,
    ColBusiPartId,
    ColBusiPartName,
    ColInChargeId,
    ColInChargeName,
    ColType,
    ColTypeName,
    ColAmount,
    ColRemark
};
const char *const ColumnFields[] = {"pkid",        "busipartid",   "busipartname",
                                    "inchargeid",  "inchargename", "transacttype",
                                    "trstypename", "amount",       "remark"};
constexpr int SortRole = Qt::UserRole + 1;

// The three-tab picture of the right header: a click is decided by where it falls.
class TTabStrip : public QWidget
{
public:
    explicit TTabStrip(std::function<void(int x)> clicked, QWidget *parent)
        : QWidget(parent)
        , m_clicked(std::move(clicked))
    {
        setObjectName(QStringLiteral("Image2"));
        setFixedSize(300, 25);
        setCursor(Qt::PointingHandCursor);
    }
    void SetActive(int tab)
    {
        m_active = tab;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        static const QStringList captions = {QStringLiteral("종합전표"), QStringLiteral("인터넷연결"),
                                             QStringLiteral("빠른찾기")};
        for (int i = 0; i < 3; ++i) {
            const QRectF r(2 + i * 99, i == m_active ? 1 : 4, 97, height() - (i == m_active ? 1 : 4));
            p.setPen(palette().color(QPalette::Dark));
            p.setBrush(i == m_active ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
            p.drawRoundedRect(r.adjusted(0, 0, 0, 6), 5, 5);
            p.setPen(palette().color(i == m_active ? QPalette::Text : QPalette::ButtonText));
            QFont f = font();
            f.setBold(i == m_active);
            p.setFont(f);
            p.drawText(r, Qt::AlignCenter, captions[i]);
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override { m_clicked(int(event->position().x())); }

private:
    std::function<void(int)> m_clicked;
    int m_active = 0;
};

// Which pane a click on the tab picture chooses.
TfrmMain::TPane PaneAt(int x)
{
    if (x >= 2 && x <= 99)
        return TfrmMain::VoucherPane;
    if (x >= 101 && x <= 198)
        return TfrmMain::WebPane;
    return TfrmMain::SearchPane;
}

QStandardItem *Cell(const QVariant &value, const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setData(value, SortRole);
    item->setEditable(false);
    return item;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    frmMain = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quillbrook"));
    setMinimumWidth(800);
    QFont f = MakeFont(QStringLiteral("굴림"), 9);
    f.setPixelSize(12);
    setFont(f);
    FormCreate();
    SetMainWindow(this);
    SetCompanyChangedHandler([this] {
        RebuildCompanyShortcuts();
        if (DbConnection().isOpen())
            RefreshVoucherList(0);
    });
}

TfrmMain::~TfrmMain()
{
    SetCompanyChangedHandler(nullptr);
    if (MainWindow() == this)
        SetMainWindow(nullptr);
    SetBackgroundStatusHandler(nullptr);
    SetPrintMessageHandler(nullptr);
    if (frmMain == this)
        frmMain = nullptr;
}

// --- creation, layout file ---

void TfrmMain::FormCreate()
{
    BuildToolBars();
    BuildMenus();
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    BuildReportPane();
    BuildRightSide();
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({212, 800});
    setCentralWidget(Splitter1);
    BuildStatusBar();
    SetBackgroundStatusHandler([this](const QString &text) { SetBackgroundStatusText(text); });
    SetPrintMessageHandler([this](const QString &text) { statusBar()->showMessage(text); });
    HelpShortcut(this, 1000);

    ReadLayout();
    UpdateCommandStates();
    ShowPane(VoucherPane);
    if (QTreeWidgetItem *first = TreeView->topLevelItem(0)) {
        first->setExpanded(true);
        TreeView->setCurrentItem(first);
    }
}

void TfrmMain::ReadLayout()
{
    const QString path = CustomIniFile();
    const QString s = QLatin1String(MainIniSection);
    // A file without the version key is from another layout scheme: set it aside and start afresh. The
    // fresh file gets the key at once, so that every layout written from now on is read back next time.
    if (!TIniFile(path).ValueExists(s, QStringLiteral("Version"))) {
        if (QFile::rename(path, path + QStringLiteral(".old")))
            PreparePrivateFile(path + QStringLiteral(".old"));
        TIniFile(path).WriteString(s, QStringLiteral("Version"), QStringLiteral("1"));
    }
    const TIniFile ini(path);
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize()
                                                          : QSize(1024, 768);
    const int width = ini.ReadInteger(s, QStringLiteral("Width"), 800);
    const int height = ini.ReadInteger(s, QStringLiteral("Height"), 572);
    const int top = ini.ReadInteger(s, QStringLiteral("Top"), (screen.height() - height) / 2);
    const int left = ini.ReadInteger(s, QStringLiteral("Left"), (screen.width() - width) / 2);
    setGeometry(left, top, width, height);
    if (ini.ReadBool(s, QStringLiteral("Maximized"), true))
        setWindowState(windowState() | Qt::WindowMaximized);
    ToolBar2->setVisible(ini.ReadBool(s, QStringLiteral("ViewToolbarBaseInfo"), true));
    ToolBar3->setVisible(ini.ReadBool(s, QStringLiteral("ViewToolbarOption"), true));
    Panel1->setVisible(ini.ReadBool(s, QStringLiteral("ViewReportPane"), true));
}

void TfrmMain::WriteLayout() const
{
    TIniFile ini(CustomIniFile());
    const QString s = QLatin1String(MainIniSection);
    const bool maximized = isMaximized();
    if (!maximized) {
        ini.WriteInteger(s, QStringLiteral("Width"), width());
        ini.WriteInteger(s, QStringLiteral("Height"), height());
        ini.WriteInteger(s, QStringLiteral("Top"), y());
        ini.WriteInteger(s, QStringLiteral("Left"), x());
    }
    ini.WriteBool(s, QStringLiteral("Maximized"), maximized);
    ini.WriteBool(s, QStringLiteral("ViewToolbarBaseInfo"), !ToolBar2->isHidden());
    ini.WriteBool(s, QStringLiteral("ViewToolbarOption"), !ToolBar3->isHidden());
    ini.WriteBool(s, QStringLiteral("ViewReportPane"), !Panel1->isHidden());
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmMain::FormShow()
{
    ShowIntroStatus(QStringLiteral("사용자 설정을 읽는 중..."));
    RebuildCompanyShortcuts();
    setWindowTitle(QStringLiteral("Quillbrook - ") + CompanyLegalName);
    ShowIntroStatus(QStringLiteral("거래 데이터를 읽는 중..."));
    ListTransactType->setCurrentIndex(0);
    ListDateEdit->setDate(QDate::currentDate());
    if (DbConnection().isOpen())
        RefreshVoucherList(0);
    CalcStockValue().Start();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TfrmMain::FormCloseQuery()
{
    if (ClosingForCompanion || ConfirmToQuit != 1)
        return true;
    return TDialogs::MessageBox(QStringLiteral("프로그램을 종료하시겠습니까?"), QStringLiteral("Quillbrook"),
                                TDialogs::Question, TDialogs::Ok | TDialogs::Cancel) == TDialogs::Ok;
}

void TfrmMain::FormClose()
{
    // Every queued movement is valued before the connection goes.
    CalcStockValue().Stop();
    WriteLayout();
    TransactLogData->removeRows(0, TransactLogData->rowCount());
    CloseDbConnection();
    if (!ClosingForCompanion && BackupOnExit == 1)
        StartCompanion(QLatin1String(BackupProgram), {QStringLiteral("backup")});
}

// --- menus ---

QAction *TfrmMain::CodedAction(QMenu *menu, const QString &caption, int code)
{
    QAction *action = menu->addAction(caption);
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
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, &TfrmMain::UpdateCommandStates);
}

void TfrmMain::BuildFileMenu()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("파일"));
    QAction *select = file->addAction(QStringLiteral("사업장 선택(&O)..."));
    select->setObjectName(QStringLiteral("mnuSelectCompany"));
    connect(select, &QAction::triggered, this, [this] {
        SelectCompany();
        RebuildCompanyShortcuts();
    });
    mnuCompanyFavorite = file->addMenu(QStringLiteral("사업장 바로가기(&F)"));
    QAction *manager = mnuCompanyFavorite->addAction(QStringLiteral("사업장 바로가기 구성..."));
    manager->setObjectName(QStringLiteral("mnuCompanyFavoriteManager"));
    manager->setProperty("Tag", CompanyShortcutManagerCode);
    connect(manager, &QAction::triggered, this, [this] {
        if (OpenFunction(CompanyShortcutManagerCode))
            RebuildCompanyShortcuts();
    });
    m_codedActions.append(manager);
    mnuCompanyFavorite->addSeparator();
    connect(mnuCompanyFavorite, &QMenu::triggered, this, [](QAction *action) {
        if (!action->property("CompanyShortcut").toBool())
            return;
        const int index = action->property("Tag").toInt();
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
    for (const auto &item : items) {
        QAction *action = menu->addAction(QString::fromUtf8(item.Caption));
        const int type = item.Type;
        action->setProperty("VoucherType", type);
        action->setEnabled(VoucherOpener(type) != nullptr);
        connect(action, &QAction::triggered, this, [this, type] { NewVoucher(type); });
    }
}

void TfrmMain::BuildEditMenu()
{
    m_editMenu = menuBar()->addMenu(QStringLiteral("편집"));
    FillNewVoucherMenu(m_editMenu->addMenu(QStringLiteral("새 전표 작성")));
    m_editVoucher = m_editMenu->addAction(QStringLiteral("선택된 전표 수정"));
    connect(m_editVoucher, &QAction::triggered, this, &TfrmMain::OpenCurrentVoucher);
    m_deleteVoucher = m_editMenu->addAction(QStringLiteral("선택된 전표 삭제"));
    connect(m_deleteVoucher, &QAction::triggered, this, &TfrmMain::DeleteCurrentVoucher);
}

void TfrmMain::BuildReportMenu()
{
    QMenu *reports = menuBar()->addMenu(QStringLiteral("보고서"));
    for (const TReportBranch &branch : ReportMenu()) {
        QMenu *group = reports->addMenu(branch.Caption);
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
    connect(mail, &QMenu::aboutToShow, this, [this, mail] { FillMailMenu(mail); });
}

void TfrmMain::BuildManageMenu()
{
    QMenu *manage = menuBar()->addMenu(QStringLiteral("관리"));
    QMenu *company = manage->addMenu(QStringLiteral("사업장 관리"));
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
    menu->clear();
    for (int i = 0; i < int(MailAccounts.size()); ++i) {
        const TMailAccount &account = MailAccounts[i];
        if (account.Name.isEmpty() && account.Address.isEmpty())
            continue;
        QAction *item = menu->addAction(account.Name);
        item->setProperty("Tag", i);
        const QString address = account.Address;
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
    for (int i = 2; i < actions.size(); ++i) {
        mnuCompanyFavorite->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    for (int i = 0; i < CompanyList.size(); ++i) {
        // "&" in a company's name is a letter, not a menu mnemonic.
        QAction *item = mnuCompanyFavorite->addAction(
            QString(CompanyList[i].Name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setProperty("Tag", i);
        item->setProperty("CompanyShortcut", true);
    }
}

void TfrmMain::UpdateCommandStates()
{
    for (QAction *action : std::as_const(m_codedActions))
        action->setEnabled(HasFunctionOpener(action->property("Tag").toInt()));
    const bool voucherPane = CurrentPane() == VoucherPane;
    m_editVoucher->setEnabled(voucherPane);
    m_deleteVoucher->setEnabled(voucherPane);
    for (QAction *action : findChildren<QAction *>()) {
        if (const int type = action->property("VoucherType").toInt(); type > 0)
            action->setEnabled(VoucherOpener(type) != nullptr);
    }
}

// --- tool bars ---

void TfrmMain::BuildToolBars()
{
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
    QAction *web =
        ToolBar3->addAction(style()->standardIcon(QStyle::SP_DriveNetIcon), QStringLiteral("인터넷연결"));
    web->setToolTip(QStringLiteral("인터넷으로 연결합니다."));
    connect(web, &QAction::triggered, this, [this] { ShowPane(WebPane); });
    QAction *backup = ToolBar3->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                                          QStringLiteral("자료백업 및 복원"));
    backup->setToolTip(QStringLiteral("전체자료를 저장 및 복구합니다."));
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
                const Qt::ToolButtonStyle chosen = mode;
                QObject::connect(item, &QAction::triggered, bar,
                                 [bar, chosen] { bar->setToolButtonStyle(chosen); });
            }
            menu.exec(bar->mapToGlobal(at));
        });
    }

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
    const auto voucher = [this](const QString &name, const QString &caption, int type, Qt::Key key,
                                QStyle::StandardPixmap icon) {
        QAction *action = ToolBar1->addAction(style()->standardIcon(icon), caption);
        action->setObjectName(name);
        action->setToolTip(caption);
        action->setShortcut(QKeySequence(key));
        action->setProperty("VoucherType", type);
        connect(action, &QAction::triggered, this, [this, type] { NewVoucher(type); });
        return action;
    };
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
    connect(search, &QAction::triggered, this, [this] { Search(eSearchTextOnToolbar->text()); });
    coded(ToolBar1, QStringLiteral("견적현황"), 210102, QStringLiteral("견적서를 발행합니다."),
          QStyle::SP_FileDialogInfoView);
}

// --- panes ---

void TfrmMain::BuildReportPane()
{
    Panel1 = new QWidget(Splitter1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->resize(212, Panel1->height());
    auto *layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QWidget(Panel1);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Mid);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 2, 2, 2);
    headerLayout->addWidget(new QLabel(QStringLiteral("보고서"), header));
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("SpeedButton2"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { Panel1->hide(); });
    headerLayout->addStretch();
    headerLayout->addWidget(close);
    layout->addWidget(header);

    TreeView = new QTreeWidget(Panel1);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setIndentation(19);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setExpandsOnDoubleClick(true);
    for (const TReportBranch &branch : ReportTree()) {
        auto *node = new QTreeWidgetItem(TreeView, {branch.Caption});
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        for (const QString &leaf : branch.Leaves) {
            auto *item = new QTreeWidgetItem(node, {leaf});
            item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
        }
    }
    // Only a leaf opens a window; a branch just opens or closes.
    connect(TreeView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (item && item->childCount() == 0)
            DispatchCaption(item->text(0));
    });
    layout->addWidget(TreeView);
}

void TfrmMain::BuildRightSide()
{
    auto *right = new QWidget(Splitter1);
    auto *layout = new QVBoxLayout(right);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *Panel3 = new QWidget(right);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(27);
    Panel3->setAutoFillBackground(true);
    Panel3->setBackgroundRole(QPalette::Mid);
    auto *header = new QHBoxLayout(Panel3);
    header->setContentsMargins(0, 2, 2, 0);
    auto *tabs = new TTabStrip([this](int x) { ShowPane(PaneAt(x)); }, Panel3);
    Image2 = tabs;
    header->addWidget(tabs, 0, Qt::AlignBottom);
    header->addStretch();
    pnlSearchToolbar = new QWidget(Panel3);
    pnlSearchToolbar->setObjectName(QStringLiteral("pnlSearchToolbar"));
    auto *searchLayout = new QHBoxLayout(pnlSearchToolbar);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(new QLabel(QStringLiteral("빠른찾기:"), pnlSearchToolbar));
    eSearchTextOnToolbar = new QLineEdit(pnlSearchToolbar);
    eSearchTextOnToolbar->setObjectName(QStringLiteral("eSearchTextOnToolbar"));
    eSearchTextOnToolbar->setFixedWidth(150);
    LimitSearchBox(eSearchTextOnToolbar);
    searchLayout->addWidget(eSearchTextOnToolbar);
    auto *btnSearchOnToolbar = new QToolButton(pnlSearchToolbar);
    btnSearchOnToolbar->setObjectName(QStringLiteral("btnSearchOnToolbar"));
    btnSearchOnToolbar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    searchLayout->addWidget(btnSearchOnToolbar);
    header->addWidget(pnlSearchToolbar);
    connect(eSearchTextOnToolbar, &QLineEdit::returnPressed, this,
            [this] { Search(eSearchTextOnToolbar->text()); });
    connect(btnSearchOnToolbar, &QToolButton::clicked, this,
            [this] { Search(eSearchTextOnToolbar->text()); });
    layout->addWidget(Panel3);

    Panes = new QStackedWidget(right);
    BuildVoucherPane();
    Panes->addWidget(TrsView);
    WebView = new TWebView(Panes);
    connect(WebView, &TWebView::MailMenuRequested, this, &TfrmMain::FillMailMenu);
    Panes->addWidget(WebView);
    SearchView = new TQuickSearchPane(Panes);
    Panes->addWidget(SearchView);
    layout->addWidget(Panes);
}

void TfrmMain::BuildVoucherPane()
{
    TrsView = new QWidget(Panes);
    TrsView->setObjectName(QStringLiteral("TrsView"));
    auto *layout = new QVBoxLayout(TrsView);
    layout->setContentsMargins(4, 4, 4, 0);

    auto *header = new QHBoxLayout();
    ListDateEdit = new TDatePicker(QDate::currentDate(), TrsView);
    ListDateEdit->setObjectName(QStringLiteral("ListDate"));
    ListDateEdit->SetTypingAllowed(false); // picked from the calendar, never typed
    header->addWidget(ListDateEdit);
    header->addWidget(new QLabel(QStringLiteral("에 일어난 "), TrsView));
    ListTransactType = new QComboBox(TrsView);
    ListTransactType->setObjectName(QStringLiteral("ListTransactType"));
    ListTransactType->addItems(VoucherListTypeNames);
    header->addWidget(ListTransactType);
    header->addWidget(new QLabel(QStringLiteral("은 다음과 같습니다."), TrsView));
    header->addStretch();
    auto *refresh = new QToolButton(TrsView);
    refresh->setObjectName(QStringLiteral("btnRefresh"));
    refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refresh->setToolTip(QStringLiteral("최신자료로 갱신합니다"));
    header->addWidget(refresh);
    layout->addLayout(header);
    connect(ListDateEdit, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        if (date.isValid() && DbConnection().isOpen())
            RefreshVoucherList(0);
    });
    connect(ListTransactType, &QComboBox::currentIndexChanged, this, [this] {
        if (DbConnection().isOpen())
            RefreshVoucherList(0);
    });
    connect(refresh, &QToolButton::clicked, this, [this] { RefreshVoucherList(0); });

    TransactLogData = new QStandardItemModel(0, 9, this);
    TransactLogData->setObjectName(QStringLiteral("TransactLogData"));
    TransactLogData->setSortRole(SortRole);
    const QStringList titles = {
        QStringLiteral("전표번호"), QString(), QStringLiteral("거래처명"), QString(),
        QStringLiteral("담당자명"), QString(), QStringLiteral("거래구분"), QStringLiteral("금액"),
        QStringLiteral("메모사항")};
    TransactLogData->setHorizontalHeaderLabels(titles);
    TransactView = new QTableView(TrsView);
    TransactView->setObjectName(QStringLiteral("TransactView"));
    TransactView->setModel(TransactLogData);
    TransactView->setSelectionBehavior(QAbstractItemView::SelectRows);
    TransactView->setSelectionMode(QAbstractItemView::SingleSelection);
    TransactView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TransactView->verticalHeader()->hide();
    TransactView->verticalHeader()->setDefaultSectionSize(18);
    TSortMarkHeader::Install(TransactView);
    for (const int hidden : {ColBusiPartId, ColInChargeId, ColType})
        TransactView->setColumnHidden(hidden, true);
    const QList<QPair<int, int>> widths = {{ColPkid, 71},      {ColBusiPartName, 157}, {ColInChargeName, 92},
                                           {ColTypeName, 107}, {ColAmount, 104},       {ColRemark, 262}};
    for (const auto &[column, width] : widths)
        TransactView->setColumnWidth(column, width);
    connect(TransactView->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmMain::SortByColumn);
    connect(TransactView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            OpenCurrentVoucher();
    });
    auto *enter =
        new QShortcut(QKeySequence(Qt::Key_Return), TransactView, nullptr, nullptr, Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, &TfrmMain::OpenCurrentVoucher);
    auto *del =
        new QShortcut(QKeySequence(Qt::Key_Delete), TransactView, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &TfrmMain::DeleteCurrentVoucher);
    TransactView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TransactView, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu;
        FillListContextMenu(&menu, TransactView->indexAt(at).isValid());
        UpdateCommandStates();
        menu.exec(TransactView->viewport()->mapToGlobal(at));
    });
    layout->addWidget(TransactView);
    layout->addWidget(BuildGuideStrip());
}

void TfrmMain::FillListContextMenu(QMenu *menu, bool onRow)
{
    FillNewVoucherMenu(menu->addMenu(QStringLiteral("새 전표작성")));
    QAction *open = menu->addAction(QStringLiteral("선택된 전표 수정"));
    open->setEnabled(onRow);
    connect(open, &QAction::triggered, this, &TfrmMain::OpenCurrentVoucher);
    connect(menu->addAction(QStringLiteral("선택된 전표 삭제")), &QAction::triggered, this,
            &TfrmMain::DeleteCurrentVoucher);
}

QWidget *TfrmMain::BuildGuideStrip()
{
    auto *Panel13 = new QWidget(TrsView);
    Panel13->setObjectName(QStringLiteral("Panel13"));
    Panel13->setAutoFillBackground(true);
    QPalette palette = Panel13->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xD9, 0x88));
    palette.setColor(QPalette::WindowText, Qt::black);
    Panel13->setPalette(palette);
    auto *layout = new QHBoxLayout(Panel13);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(new QLabel(QStringLiteral("처음 사용자를 위한 "), Panel13));
    auto *maker = new QLabel(QStringLiteral("<b>Larkmoor</b>"), Panel13);
    layout->addWidget(maker);
    layout->addWidget(new QLabel(QStringLiteral("활용 6 단계"), Panel13));
    for (int step = 1; step <= 6; ++step) {
        auto *button = new QToolButton(Panel13);
        button->setText(QString::number(step));
        button->setProperty("Tag", step);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [step] {
            OpenInBrowser(MakerPage(QStringLiteral("/board2/freeboard_guide.asp#%1").arg(step)));
        });
        layout->addWidget(button);
    }
    layout->addStretch();
    auto *shop = new QToolButton(Panel13);
    shop->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    shop->setAutoRaise(true);
    connect(shop, &QToolButton::clicked, this,
            [] { OpenInBrowser(MakerPage(QStringLiteral("/purchase/mallcatalog.asp"))); });
    layout->addWidget(shop);
    return Panel13;
}

void TfrmMain::BuildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusPanel0 = new QLabel(bar);
    bar->addWidget(m_statusPanel0, 1);
    Panel12 = new QWidget(bar);
    Panel12->setObjectName(QStringLiteral("Panel12"));
    Panel12->setFixedWidth(200);
    auto *busyLayout = new QHBoxLayout(Panel12);
    busyLayout->setContentsMargins(2, 0, 2, 0);
    m_busy = new QProgressBar(Panel12);
    m_busy->setObjectName(QStringLiteral("JvGIFAnimator1"));
    m_busy->setRange(0, 0); // keeps moving while shown
    m_busy->setFixedSize(40, 12);
    m_busy->setTextVisible(false);
    busyLayout->addWidget(m_busy);
    Label6 = new QLabel(Panel12);
    Label6->setObjectName(QStringLiteral("Label6"));
    busyLayout->addWidget(Label6, 1);
    bar->addPermanentWidget(Panel12);
    m_statusPanel2 = new QLabel(bar);
    m_statusPanel2->setFixedWidth(150);
    bar->addPermanentWidget(m_statusPanel2);
    SetBackgroundStatusText(QString());
}

void TfrmMain::SetBackgroundStatusText(const QString &text)
{
    Label6->setText(text);
    m_busy->setVisible(!text.isEmpty());
    Label6->setVisible(!text.isEmpty());
}

void TfrmMain::ShowPane(TPane pane)
{
    static_cast<TTabStrip *>(Image2)->SetActive(pane);
    TrsView->setEnabled(pane == VoucherPane);
    WebView->setEnabled(pane == WebPane);
    pnlSearchToolbar->setVisible(pane != SearchPane);
    Panes->setCurrentIndex(pane);
    if (pane == WebPane && !WebView->CurrentUrl().isValid() && !WebView->Busy())
        WebView->GoHome();
    if (pane == SearchPane)
        SearchView->ShowIntroductionIfEmpty();
    if (pane == VoucherPane)
        TransactView->setFocus();
}

TfrmMain::TPane TfrmMain::CurrentPane() const
{
    return static_cast<TPane>(Panes->currentIndex());
}

void TfrmMain::Search(const QString &text)
{
    ShowPane(SearchPane);
    QCoreApplication::processEvents();
    SearchView->SearchFor(text);
}

// --- dispatch ---

void TfrmMain::N105Click()
{
    const QObject *source = sender();
    if (source)
        OpenFunction(source->property("Tag").toInt());
}

void TfrmMain::DispatchCaption(const QString &caption)
{
    const int code = CaptionToCode(caption);
    if (code > 0)
        OpenFunction(code);
}

// --- the voucher list ---

QDate TfrmMain::ListDate() const
{
    return ListDateEdit->date();
}

void TfrmMain::ReadVoucherList(QList<QList<QStandardItem *>> &rows) const
{
    const auto query = OpenDataSet(BuildVoucherListStatement(ListDate(), ListTransactType->currentIndex()));
    while (NextRow(*query)) {
        QList<QStandardItem *> row;
        for (int c = 0; c <= ColRemark; ++c) {
            const QVariant value = query->value(c);
            QString text = value.toString();
            QVariant sortValue = value;
            if (c == ColAmount) {
                text = FormatFloat(QStringLiteral(",0."), value.toDouble());
                sortValue = value.toDouble();
            } else if (c == ColPkid || c == ColType || c == ColBusiPartId || c == ColInChargeId) {
                sortValue = value.toLongLong();
            }
            QStandardItem *item = Cell(sortValue, text);
            if (c == ColAmount || c == ColPkid)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row << item;
        }
        rows.append(row);
    }
}

void TfrmMain::RefreshVoucherList(int selectId)
{
    const TWaitCursor wait;
    TransactView->setEnabled(false);
    const auto enable = qScopeGuard([this] { TransactView->setEnabled(true); });
    TransactLogData->removeRows(0, TransactLogData->rowCount());
    QList<QList<QStandardItem *>> rows;
    try {
        ReadVoucherList(rows);
    } catch (const EDatabaseError &e) {
        // Half a day's list would pass for the whole of it: show none.
        for (const QList<QStandardItem *> &row : std::as_const(rows))
            qDeleteAll(row);
        TDialogs::MessageBox(QStringLiteral("데이터를 읽는 중 오류가 발생하였습니다.\n\n%1").arg(e.Message()),
                             QStringLiteral("Quillbrook"), TDialogs::Critical);
        return;
    }
    for (const QList<QStandardItem *> &row : std::as_const(rows))
        TransactLogData->appendRow(row);
    if (m_sortField.isEmpty()) {
        m_sortField = QStringLiteral("pkid");
        m_sortAscending = true;
    }
    ApplySort();
    if (selectId > 0) {
        for (int r = 0; r < TransactLogData->rowCount(); ++r) {
            if (TransactLogData->item(r, ColPkid)->data(SortRole).toInt() == selectId) {
                TransactView->selectRow(r);
                break;
            }
        }
    } else if (TransactLogData->rowCount() > 0) {
        TransactView->selectRow(0);
    }
    if (TrsView->isEnabled())
        TransactView->setFocus();
}

void TfrmMain::ApplySort()
{
    int column = 0;
    for (int c = 0; c <= ColRemark; ++c) {
        if (QLatin1String(ColumnFields[c]) == m_sortField)
            column = c;
    }
    const Qt::SortOrder order = m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder;
    TransactLogData->sort(column, order);
    ShowSortMark(TransactView->horizontalHeader(), column, m_sortAscending);
}

void TfrmMain::SortByColumn(int column)
{
    const TWaitCursor wait;
    const QString field = QLatin1String(ColumnFields[column]);
    if (field != m_sortField) {
        m_sortField = field;
        m_sortAscending = true;
    } else {
        m_sortAscending = !m_sortAscending;
    }
    ApplySort();
}

bool TfrmMain::CurrentVoucher(int &id, int &type) const
{
    const QModelIndex current = TransactView->currentIndex();
    if (TransactLogData->rowCount() == 0 || !current.isValid())
        return false;
    id = TransactLogData->item(current.row(), ColPkid)->data(SortRole).toInt();
    type = TransactLogData->item(current.row(), ColType)->data(SortRole).toInt();
    return true;
}

void TfrmMain::OpenCurrentVoucher()
{
    int id = 0;
    int type = 0;
    if (!CurrentVoucher(id, type) || !dmBLL)
        return;
    switch (type) {
    case 10:
        dmBLL->EditSale(id);
        break;
    case 20:
        dmBLL->EditPurchase(id);
        break;
    case 30:
        dmBLL->EditReceipt(id);
        break;
    case 40:
        dmBLL->EditPayment(id);
        break;
    case 50:
        dmBLL->EditInOut(id);
        break;
    case 60:
        dmBLL->EditNoteVoucher(id);
        break;
    case 70:
        if (const TVoucherOpener *opener = VoucherOpener(70); opener && opener->OpenVoucher)
            opener->OpenVoucher(id);
        break;
    default:
        break;
    }
}

void TfrmMain::DeleteCurrentVoucher()
{
    int id = 0;
    int type = 0;
    if (!CurrentVoucher(id, type) || !dmBLL || !ConfirmDelete())
        return;
    // A delete that failed has said so; the list stays as it was.
    if (dmBLL->DeleteVoucher(id, type))
        RefreshVoucherList(0);
}

void TfrmMain::NewVoucher(int type)
{
    const TVoucherOpener *opener = VoucherOpener(type);
    if (opener && opener->NewVoucher)
        opener->NewVoucher(0, ListDate());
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
    if (AdministratorDenied())
        return;
    if (TDialogs::MessageBox(question, QStringLiteral("Quillbrook"), TDialogs::Warning,
                             TDialogs::Ok | TDialogs::Cancel) != TDialogs::Ok)
        return;
    if (closeOthers) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != this && window->isVisible())
                window->close();
        }
    }
    StartCompanion(program, arguments);
}

void TfrmMain::CompanionToolButton(const QString &question, const QString &program)
{
    if (AdministratorDenied())
        return;
    if (TDialogs::MessageBox(question, QStringLiteral("Quillbrook"), TDialogs::Warning,
                             TDialogs::Yes | TDialogs::No) != TDialogs::Yes)
        return;
    ClosingForCompanion = true;
    close();
    StartCompanion(program);
}
