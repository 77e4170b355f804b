/*
 * Builds and runs the program's main window. Construction lays out the tool bars and menus, the
 * report tree on the left and a stack of three right-hand panes, then restores the saved layout
 * from the custom ini file. The first show loads the company shortcuts and the title, sets the
 * voucher list to today and starts the stock valuation. Closing asks the user and closes the other
 * windows; it then stops the valuation, writes the layout back, empties the list and closes the
 * database, and only after that starts a companion tool or the exit backup. A drawn tab strip
 * picks a pane by where the click falls, and ShowPane keeps the strip, the stack and the header
 * search box in step.
 */
#include "windows/Main.h"

#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "base/Preference.h"
#include "data/Dbacc.h"
#include "print/PrinterSetup.h"
#include "services/CalcStockValue.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/FunctionCodes.h"
#include "services/FunctionOpeners.h"
#include "services/Options.h"
#include "windows/ClosingWindows.h"
#include "windows/CompanySwitch.h"
#include "windows/DatePicker.h"
#include "windows/DayVoucherList.h"
#include "windows/Intro.h"
#include "windows/QuickSearchPane.h"
#include "windows/ReportTreePane.h"
#include "windows/WebView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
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

// Set by the constructor. The destructor clears it only while it still points at that window, so
// one main window going away never clears another's pointer.
TfrmMain *frmMain = nullptr;

namespace {

// The three-tab picture of the right header: a click is decided by where it falls.
class TTabStrip : public QWidget
{
public:
    // The callback gets the click's x in the strip's own coordinates. The strip does not interpret
    // the click itself; PaneAt maps the x to a pane.
    explicit TTabStrip(std::function<void(int x)> clicked, QWidget *parent)
        : QWidget(parent)
        , m_clicked(std::move(clicked))
    {
        setObjectName(QStringLiteral("Image2"));
        // The 300 by 25 size holds three 97-pixel tabs at 99-pixel steps from x 2, the same x
        // ranges that PaneAt tests.
        setFixedSize(300, 25);
        setCursor(Qt::PointingHandCursor);
    }
    // Takes a pane index from 0 to 2, since ShowPane passes its TPane, and repaints. Any other
    // value leaves every tab drawn inactive.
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
            // Tab i starts at x 2 + 99i and is 97 pixels wide, so the middle tab runs from 101 to
            // 198. The active tab starts at y 1 rather than 4, so it stands 3 pixels taller than
            // the others.
            const QRectF r(2 + i * 99, i == m_active ? 1 : 4, 97, height() - (i == m_active ? 1 : 4));
            p.setPen(palette().color(QPalette::Dark));
            p.setBrush(i == m_active ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
            // The rectangle reaches 6 pixels below the widget, so the bottom corners are clipped
            // and only the top corners show rounded.
            p.drawRoundedRect(r.adjusted(0, 0, 0, 6), 5, 5);
            p.setPen(palette().color(i == m_active ? QPalette::Text : QPalette::ButtonText));
            QFont f = font();
            f.setBold(i == m_active);
            p.setFont(f);
            p.drawText(r, Qt::AlignCenter, captions[i]);
        }
    }
    // Acts on release anywhere in the strip, and every x maps to some pane.
    void mouseReleaseEvent(QMouseEvent *event) override { m_clicked(int(event->position().x())); }

private:
    std::function<void(int)> m_clicked;
    // Starts on the voucher tab, the pane that FormCreate shows first.
    int m_active = 0;
};

// Which pane a click on the tab picture chooses.
TfrmMain::TPane PaneAt(int x)
{
    // For example, x 150 gives WebPane, and any x outside both ranges, such as 250, gives
    // SearchPane.
    if (x >= 2 && x <= 99)
        return TfrmMain::VoucherPane;
    if (x >= 101 && x <= 198)
        return TfrmMain::WebPane;
    return TfrmMain::SearchPane;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    // Set before FormCreate, so code that runs during creation can already reach the window
    // through frmMain.
    frmMain = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quillbrook"));
    setMinimumWidth(800);
    QFont f = MakeFont(QStringLiteral("굴림"), 9);
    // The pixel size replaces the 9-point size, so the text height stays the same whatever the
    // screen's DPI.
    f.setPixelSize(12);
    setFont(f);
    FormCreate();
    SetMainWindow(this);
    // On each company change the shortcut menu is rebuilt. If the database is open, the voucher
    // list is also reloaded with no row preselected.
    SetCompanyChangedHandler([this] {
        RebuildCompanyShortcuts();
        if (DbConnection().isOpen())
            RefreshVoucherList(0);
    });
}

TfrmMain::~TfrmMain()
{
    // Every handler registered at construction is removed, so no global handler can call into a
    // destroyed window.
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
    // Tool bars and menus come first and the status bar after the right side. ReadLayout runs
    // after all of them because it shows or hides ToolBar2, ToolBar3 and Panel1.
    BuildToolBars();
    BuildMenus();
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    auto *reports = new TReportTreePane(Splitter1);
    Panel1 = reports;
    TreeView = reports->TreeView;
    // Captions picked in the report tree take the same path as the menu items, through
    // CaptionToCode and OpenFunction.
    connect(reports, &TReportTreePane::CaptionChosen, this, &TfrmMain::DispatchCaption);
    BuildRightSide();
    // Only the right side, index 1, grows when the window is resized. The tree starts 212 pixels
    // wide.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({212, 800});
    setCentralWidget(Splitter1);
    BuildStatusBar();
    SetBackgroundStatusHandler([this](const QString &text) { SetBackgroundStatusText(text); });
    SetPrintMessageHandler([this](const QString &text) { statusBar()->showMessage(text); });
    HelpShortcut(this, 1000);

    ReadLayout();
    // Runs once before the first show, so items whose code has no opener already start disabled.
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
        // The old file is prepared only when the rename succeeds. If the rename fails, the version
        // key is written into the existing file and its remaining values are still read.
        if (QFile::rename(path, path + QStringLiteral(".old")))
            PreparePrivateFile(path + QStringLiteral(".old"));
        TIniFile(path).WriteString(s, QStringLiteral("Version"), QStringLiteral("1"));
    }
    const TIniFile ini(path);
    // With no primary screen, a 1024 by 768 area is assumed for centring.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize()
                                                          : QSize(1024, 768);
    const int width = ini.ReadInteger(s, QStringLiteral("Width"), 800);
    const int height = ini.ReadInteger(s, QStringLiteral("Height"), 572);
    // The defaults centre the window. With a 1920 by 1080 area and the default 800 by 572 size,
    // top is (1080 - 572) / 2 = 254 and left is (1920 - 800) / 2 = 560.
    const int top = ini.ReadInteger(s, QStringLiteral("Top"), (screen.height() - height) / 2);
    const int left = ini.ReadInteger(s, QStringLiteral("Left"), (screen.width() - width) / 2);
    setGeometry(left, top, width, height);
    // Maximized defaults to true, so a fresh file opens maximized. The geometry set above is kept
    // as the restored size.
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
    // Geometry is written only when the window is not maximized, so the restored size saved
    // earlier stays in the file.
    if (!maximized) {
        ini.WriteInteger(s, QStringLiteral("Width"), width());
        ini.WriteInteger(s, QStringLiteral("Height"), height());
        ini.WriteInteger(s, QStringLiteral("Top"), y());
        ini.WriteInteger(s, QStringLiteral("Left"), x());
    }
    ini.WriteBool(s, QStringLiteral("Maximized"), maximized);
    // Uses isHidden rather than isVisible, so each bar's own state is recorded even when the
    // window itself is not visible.
    ini.WriteBool(s, QStringLiteral("ViewToolbarBaseInfo"), !ToolBar2->isHidden());
    ini.WriteBool(s, QStringLiteral("ViewToolbarOption"), !ToolBar3->isHidden());
    ini.WriteBool(s, QStringLiteral("ViewReportPane"), !Panel1->isHidden());
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // m_shown makes FormShow run on the first show only, not again after a minimize and restore.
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
    // The type filter and the date are set before the list is read, so the first list uses them.
    ListTransactType->setCurrentIndex(0);
    ListDateEdit->setDate(QDate::currentDate());
    if (DbConnection().isOpen())
        RefreshVoucherList(0);
    // Started last, after the list is read. FormClose stops it before the connection closes.
    CalcStockValue().Start();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        // An ignored event keeps the window open, and no quit is queued.
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // The program ends with its main window, whatever else a user left open; queued, so that this close
    // is done first. Nothing happens where no event loop runs.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TfrmMain::FormCloseQuery()
{
    // The question is skipped when a companion tool asked for the close, that is when
    // ClosingForCompanion is set, and whenever ConfirmToQuit is not 1.
    if (ClosingForCompanion.isEmpty() && ConfirmToQuit == 1 &&
        TDialogs::MessageBox(QStringLiteral("프로그램을 종료하시겠습니까?"), QStringLiteral("Quillbrook"),
                             TDialogs::Question, TDialogs::Ok | TDialogs::Cancel) != TDialogs::Ok)
        return false;
    // Every other window asks about what it holds, then all of them go while the books are open.
    return CloseOtherWindows(this);
}

void TfrmMain::FormClose()
{
    // Every queued movement is valued before the connection goes.
    CalcStockValue().Stop();
    // The layout is written while the window still has its final geometry and bar states.
    WriteLayout();
    // The list's rows are dropped before the connection closes.
    TransactLogData->removeRows(0, TransactLogData->rowCount());
    CloseDbConnection();
    // Started here, once the books are closed and before the program ends: a refused start can still be
    // said on the screen.
    if (!ClosingForCompanion.isEmpty())
        StartCompanion(ClosingForCompanion);
    else if (BackupOnExit == 1)
        BackupAtExit();
}

// --- panes ---

void TfrmMain::BuildRightSide()
{
    // A 27-pixel header sits above the pane stack. Pages are added in TPane order, so the stack's
    // index equals the TPane value, which ShowPane and CurrentPane rely on.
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
    // The strip's x goes through PaneAt to ShowPane, so clicking the strip works the same as
    // choosing a pane from the view menu.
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
    // Enter in the box and the button both run Search with the box's current text.
    connect(eSearchTextOnToolbar, &QLineEdit::returnPressed, this,
            [this] { Search(eSearchTextOnToolbar->text()); });
    connect(btnSearchOnToolbar, &QToolButton::clicked, this,
            [this] { Search(eSearchTextOnToolbar->text()); });
    layout->addWidget(Panel3);

    Panes = new QStackedWidget(right);
    // The list's own controls are exposed through the window's named fields.
    // ConnectListContextMenu needs TransactView, so it runs after that field is set.
    m_voucherList = new TDayVoucherList(Panes);
    TrsView = m_voucherList;
    ListDateEdit = m_voucherList->ListDateEdit;
    ListTransactType = m_voucherList->ListTransactType;
    TransactView = m_voucherList->TransactView;
    TransactLogData = m_voucherList->TransactLogData;
    ConnectListContextMenu();
    Panes->addWidget(TrsView);
    WebView = new TWebView(Panes);
    // The web view asks for its mail menu, and the window fills it from MailAccounts.
    connect(WebView, &TWebView::MailMenuRequested, this, &TfrmMain::FillMailMenu);
    Panes->addWidget(WebView);
    SearchView = new TQuickSearchPane(Panes);
    Panes->addWidget(SearchView);
    layout->addWidget(Panes);
}

void TfrmMain::BuildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusPanel0 = new QLabel(bar);
    // The left label takes all spare width, while the busy panel and the last label keep fixed
    // widths of 200 and 150 on the right.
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
    // Called with empty text, so the bar and its label start hidden.
    SetBackgroundStatusText(QString());
}

void TfrmMain::SetBackgroundStatusText(const QString &text)
{
    Label6->setText(text);
    // Non-empty text shows the moving bar together with the text. Empty text hides both and leaves
    // the 200-pixel panel blank.
    m_busy->setVisible(!text.isEmpty());
    Label6->setVisible(!text.isEmpty());
}

void TfrmMain::ShowPane(TPane pane)
{
    // The cast relies on Image2 being the TTabStrip created in BuildRightSide. The pane value is
    // also the tab index.
    static_cast<TTabStrip *>(Image2)->SetActive(pane);
    // Of the list and the web view, only the one in front is enabled.
    TrsView->setEnabled(pane == VoucherPane);
    WebView->setEnabled(pane == WebPane);
    // The header search box is hidden while the search pane is in front.
    pnlSearchToolbar->setVisible(pane != SearchPane);
    Panes->setCurrentIndex(pane);
    // The web pane loads its home page only on first need, when it has no valid URL and is not
    // already loading.
    if (pane == WebPane && !WebView->CurrentUrl().isValid() && !WebView->Busy())
        WebView->GoHome();
    if (pane == SearchPane)
        SearchView->ShowIntroductionIfEmpty();
    if (pane == VoucherPane)
        TransactView->setFocus();
}

TfrmMain::TPane TfrmMain::CurrentPane() const
{
    // Correct only because the stack's pages were added in TPane order.
    return static_cast<TPane>(Panes->currentIndex());
}

void TfrmMain::Search(const QString &text)
{
    ShowPane(SearchPane);
    // Lets the switch to the search pane be processed and painted before the search runs.
    QCoreApplication::processEvents();
    SearchView->SearchFor(text);
}

// --- dispatch ---

void TfrmMain::N105Click()
{
    // The function code is read from the sender's Tag property. Called directly with no sender,
    // the method does nothing; a sender without a Tag gives code 0.
    const QObject *source = sender();
    if (source)
        OpenFunction(source->property("Tag").toInt());
}

void TfrmMain::DispatchCaption(const QString &caption)
{
    const int code = CaptionToCode(caption);
    // Only a positive code opens a window, so captions that CaptionToCode maps to 0 or below do
    // nothing.
    if (code > 0)
        OpenFunction(code);
}

// --- the voucher list ---

QDate TfrmMain::ListDate() const
{
    return m_voucherList->ListDate();
}

void TfrmMain::RefreshVoucherList(int selectId)
{
    // This method and the three below forward to the voucher list built in BuildRightSide.
    m_voucherList->Refresh(selectId);
}

bool TfrmMain::CurrentVoucher(int &id, int &type) const
{
    return m_voucherList->CurrentVoucher(id, type);
}

void TfrmMain::OpenCurrentVoucher()
{
    m_voucherList->OpenCurrentVoucher();
}

void TfrmMain::DeleteCurrentVoucher()
{
    m_voucherList->DeleteCurrentVoucher();
}
