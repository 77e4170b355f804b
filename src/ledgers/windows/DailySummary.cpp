/*
 * Shows the daily sheet in a brief and a detailed window, which share one frame. The frame holds a
 * one-day condition dialog, an HTML viewer, three memo tabs and window geometry saved under the
 * window's title. The page is built on first show, after an accepted condition and on refresh.
 * Each window computes its data inside a snapshot through LoadPage and keeps that data only when
 * the build succeeds. Printing and preview use a document preview whose draw procedure reads the
 * window's kept data and memos when it draws.
 */
#include "ledgers/windows/DailySummary.h"

#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "print/DocumentPreview.h"
#include "print/PrintPreview.h"
#include "print/PrinterSetup.h"
#include "services/Common.h"
#include "services/Permission.h"
#include "services/ReportSnapshot.h"
#include "windows/DatePicker.h"
#include "windows/FormRoutines.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString SheetJobTitle = QStringLiteral("일계표");
const QString PreviewCaption = QStringLiteral("미리보기 - 일계표");

// The small black marker drawn before the result and memo captions.
QFrame *BlackSquare(QWidget *parent)
{
    auto *square = new QFrame(parent);
    square->setFixedSize(7, 7);
    square->setStyleSheet(QStringLiteral("background: black;"));
    return square;
}

} // namespace

// The condition dialog.

TfrmDailySummaryCondition::TfrmDailySummaryCondition(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , DateFrom(QDate::currentDate())
{
    setObjectName(QStringLiteral("frmDailySummaryCondition"));
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    setFixedSize(284, 320);
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->setGeometry(8, 8, 268, 264);
    // One page to choose from: Tab goes through the date and the buttons only.
    Tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    auto *page = new QWidget(Tabs);
    auto *label = new QLabel(QStringLiteral("검색기간"), page);
    label->setObjectName(QStringLiteral("lblDateFrom"));
    label->setGeometry(8, 4, 240, 16);
    // The picker starts at today; showEvent loads the caller's DateFrom into it.
    eDateFrom = new TDatePicker(DateFrom, page);
    eDateFrom->setObjectName(QStringLiteral("eDateFrom"));
    eDateFrom->setGeometry(8, 20, 240, 22);
    Tabs->addTab(page, QStringLiteral("검색조건"));
    btnOk = new QPushButton(QStringLiteral("확인"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    // The right edge of Cancel (198 + 78 = 276) lines up with the tabs' right edge (8 + 268 =
    // 276).
    btnOk->setGeometry(112, 284, 78, 26);
    btnCancel->setGeometry(198, 284, 78, 26);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(eDateFrom, &QDateEdit::dateChanged, this, [this](const QDate &date) { DateFrom = date; });
    eDateFrom->installEventFilter(this);
}

void TfrmDailySummaryCondition::showEvent(QShowEvent *event)
{
    // Setting the date on show picks up a DateFrom assigned after construction, and the focus
    // lands on the date.
    eDateFrom->setDate(DateFrom);
    eDateFrom->setFocus();
    QDialog::showEvent(event);
}

bool TfrmDailySummaryCondition::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == eDateFrom && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in the date moves focus instead of accepting through the default OK button. If
        // focus cannot move, the false result lets the key through.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return focusNextChild();
    }
    return QDialog::eventFilter(watched, event);
}

// The frame of both windows.

TfrmDailySummaryBase::TfrmDailySummaryBase(const QString &title, QWidget *parent)
    : QMainWindow(parent)
    , DateFrom(QDate::currentDate())
    , m_title(title)
{
    // Because the window deletes itself on close, the preview's draw procedure reaches it only
    // through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    const auto make = [this](const QString &name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *action = new QAction(style()->standardIcon(icon), caption, this);
        action->setObjectName(name);
        return action;
    };
    QAction *actCondition = make(QStringLiteral("actCondition"), QStringLiteral("검색조건입력"),
                                 QStyle::SP_FileDialogContentsView);
    QAction *actPreview =
        make(QStringLiteral("actPreview"), QStringLiteral("미리보기"), QStyle::SP_FileDialogDetailedView);
    QAction *actRefresh =
        make(QStringLiteral("actRefresh"), QStringLiteral("새로고침"), QStyle::SP_BrowserReload);
    QAction *actPrint =
        make(QStringLiteral("actPrint"), QStringLiteral("인쇄(&P)"), QStyle::SP_DialogSaveButton);
    QAction *actClose =
        make(QStringLiteral("actClose"), QStringLiteral("닫기(&C)"), QStyle::SP_DialogCloseButton);
    connect(actCondition, &QAction::triggered, this, &TfrmDailySummaryBase::actConditionExecute);
    connect(actPreview, &QAction::triggered, this, [this] { Print(true); });
    connect(actRefresh, &QAction::triggered, this, &TfrmDailySummaryBase::actRefreshExecute);
    connect(actPrint, &QAction::triggered, this, &TfrmDailySummaryBase::actPrintExecute);
    connect(actClose, &QAction::triggered, this, &QWidget::close);
    QMenu *file = menuBar()->addMenu(QStringLiteral("파일"));
    file->addActions({actPrint, actPreview});
    file->addSeparator();
    file->addAction(actClose);
    menuBar()->addMenu(QStringLiteral("편집"))->addActions({actCondition, actRefresh});
    menuBar()->addMenu(QStringLiteral("도움말"));
    QToolBar *bar = addToolBar(QStringLiteral("ToolBar1"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->addActions({actCondition, actPreview, actRefresh});

    auto *body = new QWidget(this);
    setCentralWidget(body);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel2 = new QWidget(body);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setAutoFillBackground(true);
    QPalette pal = Panel2->palette();
    pal.setColor(QPalette::Window, DarkenColor(palette().color(QPalette::Button), 90));
    Panel2->setPalette(pal);
    auto *head = new QHBoxLayout(Panel2);
    head->setContentsMargins(8, 5, 8, 5);
    head->setSpacing(4);
    head->addWidget(BlackSquare(Panel2));
    head->addWidget(new QLabel(QStringLiteral("검색결과 -"), Panel2));
    auto *caption = new QLabel(QStringLiteral("조회일자:"), Panel2);
    caption->setStyleSheet(QStringLiteral("color: #800000;"));
    head->addSpacing(8);
    head->addWidget(caption);
    // Shows the day as yyyy-MM-dd; actConditionExecute updates it after an accepted dialog.
    lblDate = new QLabel(DateFrom.toString(QStringLiteral("yyyy-MM-dd")), Panel2);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    head->addWidget(lblDate);
    head->addStretch();
    layout->addWidget(Panel2);

    DataView = new QTextBrowser(body);
    DataView->setObjectName(QStringLiteral("DataView"));
    layout->addWidget(DataView, 1);

    auto *prompt = new QWidget(body);
    auto *promptLayout = new QHBoxLayout(prompt);
    promptLayout->setContentsMargins(8, 4, 8, 4);
    promptLayout->setSpacing(4);
    promptLayout->addWidget(BlackSquare(prompt));
    promptLayout->addWidget(new QLabel(QStringLiteral("일계표에 함께 출력할 메모사항을 입력하세요"), prompt));
    promptLayout->addStretch();
    layout->addWidget(prompt);

    TabControl = new QTabWidget(body);
    TabControl->setObjectName(QStringLiteral("TabControl"));
    TabControl->setFixedHeight(124);
    // The pointers to the three members let the loop fill Memo1 to Memo3 in tab order.
    QPlainTextEdit **memos[3] = {&Memo1, &Memo2, &Memo3};
    for (int i = 0; i < 3; ++i) {
        auto *memo = new QPlainTextEdit(TabControl);
        memo->setObjectName(QStringLiteral("Memo%1").arg(i + 1));
        *memos[i] = memo;
        TabControl->addTab(memo, QStringLiteral("메모%1").arg(i + 1));
    }
    layout->addWidget(TabControl);

    // Geometry is stored under the window's title, so the brief and detailed windows keep separate
    // sizes. For example, with a 1920 x 1040 work area the default 640 x 480 window opens at left
    // 640, top 280.
    const TIniFile ini(CustomIniFile());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int width = ini.ReadInteger(title, QStringLiteral("Width"), 640);
    const int height = ini.ReadInteger(title, QStringLiteral("Height"), 480);
    resize(width, height);
    move(ini.ReadInteger(title, QStringLiteral("Left"), (screen.width() - width) / 2),
         ini.ReadInteger(title, QStringLiteral("Top"), (screen.height() - height) / 2));
    if (ini.ReadBool(title, QStringLiteral("Maximized"), false))
        setWindowState(windowState() | Qt::WindowMaximized);
}

TDailyMemos TfrmDailySummaryBase::Memos() const
{
    return {Memo1->toPlainText(), Memo2->toPlainText(), Memo3->toPlainText()};
}

void TfrmDailySummaryBase::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The page is built only on the first show; later shows, such as a restore from minimised,
    // keep the page they had.
    if (m_shown)
        return;
    m_shown = true;
    Build();
}

void TfrmDailySummaryBase::closeEvent(QCloseEvent *event)
{
    TIniFile ini(CustomIniFile());
    // Size and position are written only when the window is not maximised, so its normal geometry
    // survives a maximised session.
    if (!isMaximized()) {
        ini.WriteInteger(m_title, QStringLiteral("Width"), width());
        ini.WriteInteger(m_title, QStringLiteral("Height"), height());
        ini.WriteInteger(m_title, QStringLiteral("Top"), y());
        ini.WriteInteger(m_title, QStringLiteral("Left"), x());
    }
    ini.WriteBool(m_title, QStringLiteral("Maximized"), isMaximized());
    QMainWindow::closeEvent(event);
}

// Only EDatabaseError is caught; any other exception leaves through BuildReportInSnapshot. The
// page and the computed html replace the old ones only on success.
bool TfrmDailySummaryBase::LoadPage(const std::function<QString()> &compute)
{
    QString html, error;
    {
        // The wait cursor lives in this inner scope, so it is restored when the scope ends.
        const TWaitCursor wait;
        try {
            BuildReportInSnapshot([&] { html = compute(); });
        } catch (const EDatabaseError &e) {
            error = e.Message();
        }
    }
    // The hourglass is gone before the failure is told; the viewer keeps the page it had.
    if (!error.isEmpty()) {
        TDialogs::MessageBox(error, QApplication::applicationName(), TDialogs::Critical);
        return false;
    }
    DataView->setHtml(html);
    return true;
}

void TfrmDailySummaryBase::actConditionExecute()
{
    // The dialog works on a copy of the day; on cancel the day, label and page stay unchanged.
    TfrmDailySummaryCondition dialog(this);
    dialog.setWindowTitle(m_title);
    dialog.DateFrom = DateFrom;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // An accepted day updates the label before the rebuild, even if that rebuild then fails.
    DateFrom = dialog.DateFrom;
    lblDate->setText(DateFrom.toString(QStringLiteral("yyyy-MM-dd")));
    Build();
}

void TfrmDailySummaryBase::actPrintExecute()
{
    Print(false);
}

void TfrmDailySummaryBase::actRefreshExecute()
{
    Build();
}

// The brief window.

TfrmDailySummary2::TfrmDailySummary2(QWidget *parent)
    : TfrmDailySummaryBase(QStringLiteral("일계표(요약)"), parent)
{
    setObjectName(QStringLiteral("frmDailySummary2"));
}

bool TfrmDailySummary2::BuildDailySummaryHtml()
{
    // The result is filled inside the lambda and copied to Brief only after LoadPage reports
    // success.
    TDailyBrief brief;
    const bool built = LoadPage([&] {
        brief = ComputeDailyBrief(DateFrom);
        return DailySummaryHtml(brief);
    });
    // The sheet draws what the page shows: a failed build keeps both as they were.
    if (built)
        Brief = brief;
    return built;
}

void TfrmDailySummary2::Print(bool preview)
{
    PrintDailySummary(this, preview);
}

// The detailed window.

TfrmDailySummary3::TfrmDailySummary3(QWidget *parent)
    : TfrmDailySummaryBase(QStringLiteral("일계표(상세)"), parent)
{
    setObjectName(QStringLiteral("frmDailySummary3"));
}

bool TfrmDailySummary3::BuildDailySummary3Html()
{
    // As in the brief window, Detail is replaced only after a successful build, so the sheet and
    // the page stay in step.
    TDailyDetail detail;
    const bool built = LoadPage([&] {
        detail = ComputeDailyDetail(DateFrom);
        return DailySummary3Html(detail);
    });
    if (built)
        Detail = detail;
    return built;
}

void TfrmDailySummary3::Print(bool preview)
{
    PrintDailySummary3(this, preview);
}

TfrmDailySummary2 *ShowDailySummary2()
{
    if (PermissionDenied(DailySummary2Code, false))
        return nullptr;
    auto *form = new TfrmDailySummary2;
    // Showing the window triggers its first build through showEvent; the form is returned even if
    // that build fails.
    form->show();
    return form;
}

TfrmDailySummary3 *ShowDailySummary3()
{
    if (PermissionDenied(DailySummary3Code, false))
        return nullptr;
    auto *form = new TfrmDailySummary3;
    form->show();
    return form;
}

// The sheets.

namespace {

// The sheet's PDF file is named by the sheet and its day, so that the days and both sheets keep their own.
std::unique_ptr<TfrmDocumentPreview> MakePreview(const QString &name, const QString &sheet, const QDate &day,
                                                 TDocumentDrawProc draw)
{
    // Rebuild draws the pages once at creation; the draw procedure can run again later, for
    // example for printing.
    auto preview = std::make_unique<TfrmDocumentPreview>(PreviewCaption);
    preview->setObjectName(name);
    preview->SetPrintJobTitle(SheetJobTitle);
    // The PDF name is the sheet name, a space and the day in yyyy-MM-dd.
    preview->SetPdfName(sheet + QLatin1Char(' ') + day.toString(QStringLiteral("yyyy-MM-dd")));
    preview->PrintPreview->SetZoom(100);
    preview->SetDrawProc(std::move(draw));
    preview->Rebuild();
    return preview;
}

void Run(TfrmDocumentPreview &preview, bool show)
{
    // Preview runs as a maximised modal window; otherwise the pages go straight to the printer
    // through btnPrintClick.
    if (show) {
        preview.setWindowState(Qt::WindowMaximized);
        preview.exec();
    } else {
        preview.btnPrintClick();
    }
}

} // namespace

std::unique_ptr<TfrmDocumentPreview> CreateDailySummaryPreview(TfrmDailySummary2 *form, TDocumentLog *log)
{
    // A null form gives an invalid day for the PDF name; a deleted form makes the draw procedure
    // draw nothing.
    const QPointer<TfrmDailySummary2> source(form);
    return MakePreview(QStringLiteral("frmDailySummaryPreview"), SheetJobTitle,
                       form ? form->Brief.Day : QDate(),
                       [source, log](TPreviewPages &pages, TDocumentTarget) {
                           // Brief and the memos are read each time the pages are drawn, not when
                           // the preview is created.
                           if (source)
                               DrawDailySummarySheet(pages, source->Brief, source->Memos(),
                                                     QDateTime::currentDateTime(), log);
                       });
}

std::unique_ptr<TfrmDocumentPreview> CreateDailySummary3Preview(TfrmDailySummary3 *form, TDocumentLog *log)
{
    const QPointer<TfrmDailySummary3> source(form);
    return MakePreview(QStringLiteral("frmDailySummaryPreview3"), QStringLiteral("일계표(상세)"),
                       form ? form->Detail.Day : QDate(),
                       [source, log](TPreviewPages &pages, TDocumentTarget) {
                           if (source)
                               DrawDailySummary3Sheet(pages, source->Detail, source->Memos(),
                                                      QDateTime::currentDateTime(), log);
                       });
}

void PrintDailySummary(TfrmDailySummary2 *form, bool preview)
{
    // The right is checked again here because both the window's print and its preview reach this
    // path.
    if (PermissionDenied(DailySummary2Code, false))
        return;
    // The preview is destroyed at the end of this function, after the modal preview closes or
    // printing returns.
    const auto window = CreateDailySummaryPreview(form);
    Run(*window, preview);
}

void PrintDailySummary3(TfrmDailySummary3 *form, bool preview)
{
    // The detailed sheet checks its own right code, separate from the brief sheet's.
    if (PermissionDenied(DailySummary3Code, false))
        return;
    const auto window = CreateDailySummary3Preview(form);
    Run(*window, preview);
}
