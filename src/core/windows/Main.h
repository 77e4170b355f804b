#pragma once

#include <QDate>
#include <QMainWindow>
#include <QPoint>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDatePicker;
class TDayVoucherList;
class TQuickSearchPane;
class TWebView;

// The main window: menus and tool bars from which every other window opens, the report tree, and on
// the right the day's voucher list, a web pane and the quick search, one in front at a time.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    enum TPane { VoucherPane, WebPane, SearchPane };

    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The date of the voucher list; the voucher editors read it.
    QDate ListDate() const;
    // Rebuilds the list; the voucher with that id (above 0) becomes the current row.
    // A read error empties the list and says so: half a day's list never passes for all of it.
    void RefreshVoucherList(int selectId = 0);
    void ShowPane(TPane pane);
    TPane CurrentPane() const;
    void RebuildCompanyShortcuts();
    // Enables what has a window to open: coded items with an opener, voucher commands with an editor.
    void UpdateCommandStates();
    // Runs the search in the quick-search pane with the text.
    void Search(const QString &text);

    // The id and type of the current row of the voucher list; false when the list is empty.
    bool CurrentVoucher(int &id, int &type) const;
    void OpenCurrentVoucher();
    void DeleteCurrentVoucher();
    // The list's context menu: the new-voucher submenu, and open and delete of the row.
    void FillListContextMenu(QMenu *menu, bool onRow);
    // Shared by every coded menu item and tool button: opens the window of the sender's function code.
    void N105Click();
    // Opens the window of a report-tree caption; branches and unknown captions open nothing.
    void DispatchCaption(const QString &caption);

    // The companion tool the program is closed for by one of the two tool buttons; empty for any other
    // close.
    QString ClosingForCompanion;

    // Controls named for the layout file and the tests.
    QToolBar *ToolBar1 = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QToolBar *ToolBar3 = nullptr;
    QWidget *Panel1 = nullptr;
    QTreeWidget *TreeView = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *Image2 = nullptr;
    QWidget *pnlSearchToolbar = nullptr;
    QLineEdit *eSearchTextOnToolbar = nullptr;
    QStackedWidget *Panes = nullptr;
    QWidget *TrsView = nullptr;
    TWebView *WebView = nullptr;
    TQuickSearchPane *SearchView = nullptr;
    TDatePicker *ListDateEdit = nullptr;
    QComboBox *ListTransactType = nullptr;
    QTableView *TransactView = nullptr;
    QStandardItemModel *TransactLogData = nullptr;
    QWidget *Panel12 = nullptr;
    QLabel *Label6 = nullptr;
    QAction *actSale = nullptr;
    QAction *actPurchase = nullptr;
    QAction *actReceive = nullptr;
    QAction *actPay = nullptr;
    QAction *actInout = nullptr;
    QMenu *mnuCompanyFavorite = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void ReadLayout();
    void WriteLayout() const;

    void BuildMenus();
    void BuildFileMenu();
    void BuildBaseMenu();
    void BuildEditMenu();
    void BuildReportMenu();
    void BuildViewMenu();
    void BuildManageMenu();
    void BuildHelpMenu();
    void BuildToolBars();
    void BuildRightSide();
    void BuildStatusBar();

    QAction *CodedAction(QMenu *menu, const QString &caption, int code);
    void FillNewVoucherMenu(QMenu *menu);
    void FillMailMenu(QMenu *menu);
    void ConnectListContextMenu();
    void SetBackgroundStatusText(const QString &text);
    // The companion tools take the administrator while secure mode is on.
    static void CompanionStart(const QString &program, const QStringList &arguments);
    void CompanionCommand(const QString &question, bool closeOthers, const QString &program,
                          const QStringList &arguments);
    void CompanionToolButton(const QString &question, const QString &program);

    QList<QAction *> m_codedActions;
    TDayVoucherList *m_voucherList = nullptr;
    bool m_shown = false;
    QMenu *m_editMenu = nullptr;
    QAction *m_editVoucher = nullptr;
    QAction *m_deleteVoucher = nullptr;
    QAction *m_viewBaseInfo = nullptr;
    QAction *m_viewOption = nullptr;
    QAction *m_viewReportPane = nullptr;
    QLabel *m_statusPanel0 = nullptr;
    QLabel *m_statusPanel2 = nullptr;
    QProgressBar *m_busy = nullptr;
};

// The main window while it exists.
extern TfrmMain *frmMain;

// The main window's section of custom.ini.
inline constexpr char MainIniSection[] = "Quillbrook";
