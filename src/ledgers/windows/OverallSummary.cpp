/*
 * Builds a fixed-size main window that summarises business figures for a date period in three
 * blocks: positions before the period on the left, period activity in the middle, and positions
 * after it with their changes on the right. The constructor places every label and list at
 * absolute coordinates and gives each an object name. Fill later finds them again by name through
 * Label and List, so the names used in both places must match. BuildOverallSummary computes the
 * figures for DateFrom..DateTo, fills the widgets and keeps the period and figures in m_shown,
 * which preview and print then draw from. ShowOverallSummary checks the right, opens the window
 * and runs the first build.
 */
#include "ledgers/windows/OverallSummary.h"

#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "ledgers/print/OverallSummarySheet.h"
#include "ledgers/windows/MoneyConditions.h"
#include "print/CustomPreview.h"
#include "print/PrintPreview.h"
#include "print/PrinterSetup.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/ModallessDlg.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "services/ReportSnapshot.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QToolBar>

namespace {

// Used as the window title, the condition dialog title, the print job title and the ini section
// that holds the window position.
const QString Title = QStringLiteral("종합업무현황");

// The name shortened one character at a time with "..." until it and the amount leave 8 pixels free.
QString FitName(const QString &name, const QString &amount, int room, const QFontMetrics &fm)
{
    // Worked example: with room 100 and an amount 40 px wide, a 70 px name needs 118 and fails.
    // Characters are then chopped until the shortened name with its dots is at most 52 px wide.
    if (fm.horizontalAdvance(name) + fm.horizontalAdvance(amount) + 8 <= room)
        return name;
    QString cut = name;
    while (!cut.isEmpty()) {
        cut.chop(1);
        const QString shown = cut + QStringLiteral("...");
        if (fm.horizontalAdvance(shown) + fm.horizontalAdvance(amount) + 8 <= room)
            return shown;
    }
    // Reached when no shortened form fits, and also for an empty name whose amount alone
    // overflows. Only the dots are returned, and they may still overflow.
    return QStringLiteral("...");
}

// Items "name<TAB>amount" or "name<TAB>balance<TAB>change".
class TTabPartsDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // In three-part items this chooses the font of the balance. It is also the font in which the
    // name's room is measured.
    bool BoldBalance = false;
    // Three parts: where the balance ends, counted from the list's outer right edge, so that it stands
    // under the balances of the rows above; the change ends 6 pixels before the item's right edge.
    int BalanceFromRight = 99;

    // Items take the list's width; long names are shortened, never scrolled.
    // A row holds its text whole: a taller one would be painted over by the next row's white.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // A width of 1 keeps items from ever being wider than the viewport, so nothing scrolls
        // sideways. The height is at least 16 px.
        return {1, std::max(16, QFontMetrics(option.font).height() + 1)};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        // The base paint is never called, so no selection, hover or focus look appears. The white
        // fill clears whatever the row held before.
        painter->fillRect(option.rect, Qt::white);
        painter->setPen(Qt::black);
        const QStringList parts = index.data().toString().split(QLatin1Char('\t'));
        const QRect r = option.rect;
        QFont font = option.font;
        const QFontMetrics fm(font);
        // Puts the text line at the bottom of the row. In a 20 px row with a 15 px font, the text
        // starts 5 px down. In a row shorter than the font, it starts at the top.
        const int top = r.top() + std::max(0, r.height() - fm.height());
        const QRect text(r.left() + 2, top, r.width() - 2, fm.height());
        // An item with no tab, including an empty one, is drawn as plain left-aligned text.
        if (parts.size() < 2) {
            painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, parts.value(0));
        } else if (parts.size() == 2) {
            // The name gets the item width less 7 px, because the amount is right-aligned 6 px
            // inside the item's right edge.
            painter->drawText(text, Qt::AlignLeft | Qt::AlignTop,
                              FitName(parts[0], parts[1], r.width() - 7, fm));
            painter->drawText(QRect(r.left(), top, r.width() - 6, fm.height()), Qt::AlignRight | Qt::AlignTop,
                              parts[1]);
        } else {
            // With the lists made by MakeList, BalanceFromRight is the list width minus the
            // balance column's right edge, value. That makes balanceRight equal to value, the same
            // x as the right edge of the balance labels above, since each list sits at its block's
            // x. For example, w = 300 and value = 190 give BalanceFromRight 110 and balanceRight
            // 190.
            const int listRight = option.widget ? option.widget->width() : r.right();
            const int balanceRight = listRight - BalanceFromRight;
            QFont bold = font;
            bold.setBold(BoldBalance);
            // The name must end at least 1 px before the balance's right edge, leaving room for
            // the balance itself.
            painter->drawText(text, Qt::AlignLeft | Qt::AlignTop,
                              FitName(parts[0], parts[1], balanceRight - r.left() - 1, QFontMetrics(bold)));
            // The change keeps a gap to the balance before it.
            const int changeRoom = r.right() - 6 - (balanceRight + 6);
            // FittedFont, as in SetFitted, gives the font in which the change is drawn within
            // changeRoom.
            painter->setFont(FittedFont(font, parts[2], changeRoom));
            painter->drawText(QRect(r.left(), top, r.width() - 6, fm.height()), Qt::AlignRight | Qt::AlignTop,
                              parts[2]);
            // The balance is drawn last, right-aligned to balanceRight, in the plain or bold font
            // chosen by BoldBalance.
            painter->setFont(bold);
            painter->drawText(QRect(r.left(), top, balanceRight - r.left(), fm.height()),
                              Qt::AlignRight | Qt::AlignTop, parts[1]);
        }
        // Undoes the font and pen changes so the next item starts from the view's own painter
        // state.
        painter->restore();
    }
};

// Every label uses Arial 9 and is centred vertically. Header labels are bold white so they read on
// the gray bars. The object name is how Fill finds the label later.
QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text, const QRect &at,
                  Qt::Alignment align, bool bold = false, bool header = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(at);
    label->setAlignment(align | Qt::AlignVCenter);
    QFont font(QStringLiteral("Arial"), 9);
    font.setBold(bold || header);
    label->setFont(font);
    if (header)
        label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

// Sets the text whole, in the label's own font or a smaller one: no digit and no arrow of a change is cut.
void SetFitted(QLabel *label, const QString &text)
{
    const char *const own = "qbOwnFont";
    // The label's first font is stored once. Later calls fit from that font, so a label shrunk for
    // a long value grows back for a short one.
    if (!label->property(own).isValid())
        label->setProperty(own, label->font());
    label->setFont(FittedFont(label->property(own).value<QFont>(), text, label->contentsRect().width()));
    label->setText(text);
}

// An 18 px gray strip behind a header row. It is created before that row's labels, and later
// siblings are drawn above earlier ones, so the labels stay visible.
QFrame *HeaderBar(QWidget *parent, int x, int y, int w)
{
    auto *bar = new QFrame(parent);
    bar->setGeometry(x, y, w, 18);
    bar->setStyleSheet(QStringLiteral("background: gray;"));
    return bar;
}

// The lists are read-only displays. They show no selection, take no focus and never scroll
// sideways, because long names are shortened instead. Only right-hand lists (three) draw their
// balances bold.
QListWidget *MakeList(QWidget *parent, const QString &name, const QRect &at, bool three, int balanceFromRight)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(at);
    list->setFont(QFont(QStringLiteral("Arial"), 9));
    list->setStyleSheet(QStringLiteral("background: white;"));
    auto *delegate = new TTabPartsDelegate(list);
    delegate->BoldBalance = three;
    delegate->BalanceFromRight = balanceFromRight;
    list->setItemDelegate(delegate);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFocusPolicy(Qt::NoFocus);
    return list;
}

} // namespace

TfrmOverallSummary::TfrmOverallSummary(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmOverallSummary"));
    // The window deletes itself when closed, because ShowOverallSummary hands out a heap pointer
    // that no one else frees.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("%1 - %2").arg(Title, CompanyLegalName));
    // The default period is today alone.
    DateFrom = DateTo = QDate::currentDate();

    auto *actCondition = new QAction(QStringLiteral("검색조건입력"), this);
    auto *actPreview = new QAction(QStringLiteral("미리보기"), this);
    auto *actRefresh = new QAction(QStringLiteral("새로고침"), this);
    auto *actPrint = new QAction(QStringLiteral("인쇄(&P)"), this);
    auto *actSetup = new QAction(QStringLiteral("인쇄설정"), this);
    auto *actClose = new QAction(QStringLiteral("닫기(&C)"), this);
    auto *actHelp = new QAction(QStringLiteral("도움말"), this);
    actCondition->setObjectName(QStringLiteral("actCondition"));
    actPreview->setObjectName(QStringLiteral("actPreview"));
    actRefresh->setObjectName(QStringLiteral("actRefresh"));
    actPrint->setObjectName(QStringLiteral("actPrint"));
    connect(actCondition, &QAction::triggered, this, &TfrmOverallSummary::ConditionExecute);
    // Preview and print share one routine that differs only in its flag. Refresh rebuilds with the
    // current dates, without opening the dialog.
    connect(actPreview, &QAction::triggered, this, [this] { PrintOverallSummary(true); });
    connect(actPrint, &QAction::triggered, this, [this] { PrintOverallSummary(false); });
    connect(actRefresh, &QAction::triggered, this, &TfrmOverallSummary::BuildOverallSummary);
    connect(actSetup, &QAction::triggered, this, [] { PrinterSetup(); });
    connect(actClose, &QAction::triggered, this, &QWidget::close);
    connect(actHelp, &QAction::triggered, this, [this] { HelpShortcut(this, 25001); });
    QMenu *file = menuBar()->addMenu(QStringLiteral("파일"));
    file->addActions({actPrint, actPreview, actSetup});
    file->addSeparator();
    file->addAction(actClose);
    menuBar()->addMenu(QStringLiteral("편집"))->addActions({actCondition, actRefresh});
    menuBar()->addMenu(QStringLiteral("도움말"))->addAction(actHelp);
    QToolBar *bar = addToolBar(QStringLiteral("tools"));
    bar->setMovable(false);
    bar->addActions({actCondition, actPreview, actRefresh});
    // Kept so that BuildOverallSummary can post its progress and finish messages.
    m_status = statusBar();

    // Every figure column holds the widest figure whole ("-99,999,999,999", bold) and every change
    // column the widest change, with a gap between columns: the blocks take the width that needs.
    QFont plain(QStringLiteral("Arial"), 9);
    QFont bold = plain;
    bold.setBold(true);
    const QFontMetrics plainMetrics(plain);
    const QFontMetrics boldMetrics(bold);
    const int gap = 10;
    // Each width adds 4 px so that right-aligned text is not clipped at its label's edge.
    const int figure = boldMetrics.horizontalAdvance(QStringLiteral("-99,999,999,999")) + 4;
    const int change = plainMetrics.horizontalAdvance(QStringLiteral("▼ 99,999,999,999")) + 4;
    const int caption = boldMetrics.horizontalAdvance(QStringLiteral("기타채권채무")) + 8;
    const int arrow = 26;
    // Worked example: with caption 70, figure 100 and gap 10, the left block is 188 wide. The
    // middle block starts at 220 and is 408 wide, and the right block starts at 654. The right
    // block's width also covers the change column.
    const int lx = 6, lw = 4 + caption + gap + figure + 4;
    const int mx = lx + lw + arrow, mw = 4 + caption + 3 * (gap + figure) + 4;
    const int rx = mx + mw + arrow, rw = 4 + caption + gap + figure + gap + change + 4;
    const int width = rx + rw + 6;

    auto *body = new QWidget(this);
    setCentralWidget(body);
    auto *header = new QWidget(body);
    header->setGeometry(0, 0, width, 26);
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    // The header strip is a shade darker than the button colour.
    pal.setColor(QPalette::Window, DarkenColor(palette().color(QPalette::Button), 90));
    header->setPalette(pal);
    MakeLabel(header, QStringLiteral("lblResult"), QStringLiteral("검색결과 -"), {8, 4, 70, 18},
              Qt::AlignLeft);
    MakeLabel(header, QStringLiteral("lblPeriod"), QStringLiteral("검색기간:"), {80, 4, 70, 18},
              Qt::AlignLeft);
    MakeLabel(header, QStringLiteral("lblDate"), QString(), {150, 4, 400, 18}, Qt::AlignLeft, true);

    auto *ground = new QWidget(body);
    ground->setGeometry(0, 26, width, 470);
    // The selector names the ground only, so its child widgets keep their own backgrounds.
    // WA_StyledBackground is needed for a plain QWidget to paint a style sheet background at all.
    ground->setStyleSheet(QStringLiteral("QWidget#ground { background: #ffffe1; }"));
    ground->setObjectName(QStringLiteral("ground"));
    ground->setAttribute(Qt::WA_StyledBackground);

    // Left and right blocks share their rows; the right one adds the change column.
    MakeLabel(ground, QStringLiteral("lblBefore"), QStringLiteral("전일현황"), {lx, 4, lw, 18}, Qt::AlignLeft,
              true);
    MakeLabel(ground, QStringLiteral("lblAfter"), QStringLiteral("금일현황"), {rx, 4, rw, 18}, Qt::AlignLeft,
              true);
    MakeLabel(ground, QStringLiteral("lblSummary"), QStringLiteral("기간내 업무 요약"), {mx, 4, mw, 18},
              Qt::AlignLeft, true);
    // The arrows sit in the 26 px gaps between the blocks.
    MakeLabel(ground, QStringLiteral("lblArrow1"), QStringLiteral(">>>>>>"), {lx + lw, 200, arrow, 18},
              Qt::AlignCenter);
    MakeLabel(ground, QStringLiteral("lblArrow2"), QStringLiteral(">>>>>>"), {mx + mw, 200, arrow, 18},
              Qt::AlignCenter);

    // The left (before) labels get the suffix "0" and the right (after) labels get none. Fill
    // depends on this scheme: name+"0" holds the before figure, name holds the after figure, and
    // "d"+name holds the change.
    for (const bool right : {false, true}) {
        const QString s = right ? QString() : QStringLiteral("0");
        const int x = right ? rx : lx, w = right ? rw : lw;
        // Worked example: with caption 70, figure 100 and gap 10, value is 184, measured from the
        // block's x.
        const int value = 4 + caption + gap + figure; // right edge of the balance column
        auto *box = new QFrame(ground);
        box->setGeometry(x, 24, w, 52);
        box->setFrameShape(QFrame::Box);
        box->setStyleSheet(QStringLiteral("background: white;"));
        // BuildOverallSummary writes the period titles into SubTitle0 and SubTitle.
        MakeLabel(ground, QStringLiteral("SubTitle") + s, QString(), {x + 4, 26, w - 8, 18}, Qt::AlignLeft);
        auto *index = MakeLabel(ground, QStringLiteral("EffectiveValue") + s, QString(),
                                {x + 4, 50, value - 4, 22}, Qt::AlignRight);
        QFont big(QStringLiteral("Arial"));
        big.setPixelSize(15);
        big.setBold(true);
        index->setFont(big);
        // Only the right box has a change label for the index.
        if (right) {
            auto *changed = MakeLabel(ground, QStringLiteral("dEffectiveValue"), QString(),
                                      {x + value + gap, 50, w - value - gap - 4, 22}, Qt::AlignRight);
            changed->setFont(big);
        }
        // Lays out one caption and figure row at height y. The right block also gets a change
        // label, named "d"+name without a suffix.
        auto row = [&](int y, const QString &text, const QString &name, bool head) {
            if (head)
                HeaderBar(ground, x, y, w);
            MakeLabel(ground, QStringLiteral("cap") + name + s, text, {x + 4, y, caption, 18}, Qt::AlignLeft,
                      false, head);
            // The figure ends at x+value, under the index figure. Plain rows in the right block
            // are bold.
            MakeLabel(ground, name + s, QString(), {x + value - figure, y, figure, 18}, Qt::AlignRight,
                      right && !head, head);
            if (right)
                MakeLabel(ground, QStringLiteral("d") + name, QString(), {x + value + gap, y, change, 18},
                          Qt::AlignRight, false, head);
        };
        // Passed to each list so that its balances line up under the value column above (see the
        // delegate's paint).
        const int balanceFromRight = w - value;
        row(84, QStringLiteral("현금/예금"), QStringLiteral("CashAll"), true);
        row(104, QStringLiteral("- 현금"), QStringLiteral("Cash"), false);
        row(122, QStringLiteral("- 예금"), QStringLiteral("CashEqv"), false);
        // The lists fill the gaps between rows: cash details below the deposit row, receivable and
        // payable details below their totals.
        MakeList(ground, QStringLiteral("CashEqvDetail") + s, {x, 142, w, 68}, right, balanceFromRight);
        row(218, QStringLiteral("채권/채무"), QStringLiteral("ReceivePayBalance"), true);
        row(238, QStringLiteral("- 채권"), QStringLiteral("ReceivableTotal"), false);
        MakeList(ground, QStringLiteral("ReceivableDetail") + s, {x, 258, w, 52}, right, balanceFromRight);
        row(314, QStringLiteral("- 채무"), QStringLiteral("PayableTotal"), false);
        MakeList(ground, QStringLiteral("PayableDetail") + s, {x, 334, w, 52}, right, balanceFromRight);
        row(394, QStringLiteral("재고"), QStringLiteral("Inventory"), true);
        row(414, QStringLiteral("- 상품재고"), QStringLiteral("MInventory"), false);
    }

    // The middle block: captions, then the before, within and after columns.
    const int c0 = mx + 4 + caption + gap + figure; // right edges
    // The right edges of the three middle columns are one figure width plus one gap apart.
    const int rights[] = {c0, c0 + gap + figure, c0 + 2 * (gap + figure)};
    const QStringList heads = {QStringLiteral("[전일누계]"), QStringLiteral("[기간내 합계]"),
                               QStringLiteral("[금일누계]")};
    for (int i = 0; i < 3; ++i)
        MakeLabel(ground, QStringLiteral("head%1").arg(i), heads[i], {rights[i] - figure, 26, figure, 18},
                  Qt::AlignRight);
    struct TMiddleRow
    {
        const char *caption;
        const char *before;
        const char *within;
        const char *after;
    };
    // Six groups of three rows; the first row of each group is its header. The before, within and
    // after names must match the ones Fill passes to activity.
    const TMiddleRow rows[] = {
        {"순이익", "NetIncomeTotal0", "NetIncome", "NetIncomeTotal"},
        {"- 매출이익", "GrossProfitTotal0_1", "GrossProfit_1", "GrossProfitTotal_1"},
        {"- 비용/수익", "IncomeExpenseBalanceTotal0_1", "IncomeExpenseBalance_1",
         "IncomeExpenseBalanceTotal_1"},
        {"매출이익", "GrossProfitTotal0", "GrossProfit", "GrossProfitTotal"},
        {"- 매출액", "SalesRevenueTotal0", "SalesRevenue", "SalesRevenueTotal"},
        {"- 매출원가", "CostOfSalesTotal0", "CostOfSales", "CostOfSalesTotal"},
        {"수금/지급", "ReceivePayTotal0", "ReceivePay", "ReceivePayTotal"},
        {"- 수금액", "ReceiveTotal0", "Receive", "ReceiveTotal"},
        {"- 지급액", "PayTotal0", "Pay", "PayTotal"},
        {"기타채권채무", "ReceivePay2Total0", "ReceivePay2", "ReceivePay2Total"},
        {"- 기타채권", "Receive2Total0", "Receive2", "Receive2Total"},
        {"- 기타채무", "Pay2Total0", "Pay2", "Pay2Total"},
        {"비용/수익", "IncomeExpenseBalanceTotal0", "IncomeExpenseBalance", "IncomeExpenseBalanceTotal"},
        {"- 비용", "ExpenseTotal0", "Expense", "ExpenseTotal"},
        {"- 수익", "IncomeTotal0", "Income", "IncomeTotal"},
        {"재고입출고", "InvTotal0", "Inv", "InvTotal"},
        {"- 입고", "InvPurchaseTotal0", "InvPurchase", "InvPurchaseTotal"},
        {"- 출고", "InvSaleTotal0", "InvSale", "InvSaleTotal"},
    };
    // Trace: the group headers fall at 48, 114, 180, 246, 312 and 378, and the last row ends at
    // 436, inside the 470 px ground.
    int y = 48;
    // 18 is the number of entries in rows. The table has no bound check, so the two must agree.
    for (int i = 0; i < 18; ++i) {
        const bool head = i % 3 == 0;
        if (head && i > 0)
            y += 6;
        if (head)
            HeaderBar(ground, mx, y, mw);
        MakeLabel(ground, QStringLiteral("capMiddle%1").arg(i), QString::fromUtf8(rows[i].caption),
                  {mx + 4, y, caption, 18}, Qt::AlignLeft, false, head);
        const char *names[] = {rows[i].before, rows[i].within, rows[i].after};
        for (int c = 0; c < 3; ++c)
            MakeLabel(ground, QString::fromLatin1(names[c]), QString(), {rights[c] - figure, y, figure, 18},
                      Qt::AlignRight, c == 1 && !head, head);
        y += 20;
    }
    // The window cannot be resized. Its height is the header, the ground and the menu, tool and
    // status bars.
    setFixedSize(width, 26 + 470 + menuBar()->sizeHint().height() + bar->sizeHint().height() +
                            m_status->sizeHint().height());
}

// Returns nullptr when no label has that name. Callers dereference the result at once, so every
// name asked for must have been created in the constructor.
QLabel *TfrmOverallSummary::Label(const QString &name) const
{
    return findChild<QLabel *>(name);
}

QListWidget *TfrmOverallSummary::List(const QString &name) const
{
    return findChild<QListWidget *>(name);
}

void TfrmOverallSummary::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window is placed on its first show only, so restoring it from minimised does not move it
    // back.
    if (m_placed)
        return;
    m_placed = true;
    const TIniFile ini(CustomIniFile());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // If nothing is saved, the window is centred: a 1920 px wide screen and a 1000 px wide window
    // give 460.
    move(ini.ReadInteger(Title, QStringLiteral("Left"), (screen.width() - width()) / 2),
         ini.ReadInteger(Title, QStringLiteral("Top"), (screen.height() - height()) / 2));
}

void TfrmOverallSummary::closeEvent(QCloseEvent *event)
{
    TIniFile ini(CustomIniFile());
    // The position is stored only for a normal window, so a maximized one does not overwrite the
    // last normal place.
    if (!isMaximized()) {
        ini.WriteInteger(Title, QStringLiteral("Top"), y());
        ini.WriteInteger(Title, QStringLiteral("Left"), x());
    }
    ini.WriteBool(Title, QStringLiteral("Maximized"), isMaximized());
    QMainWindow::closeEvent(event);
}

void TfrmOverallSummary::ConditionExecute()
{
    // The dialog is seeded with the current period. Cancelling leaves both the dates and the
    // display unchanged.
    TfrmCashTrackCondition dialog(this);
    dialog.setWindowTitle(Title);
    dialog.DateFrom = DateFrom;
    dialog.DateTo = DateTo;
    if (dialog.exec() != QDialog::Accepted)
        return;
    DateFrom = dialog.DateFrom;
    DateTo = dialog.DateTo;
    BuildOverallSummary();
}

void TfrmOverallSummary::BuildOverallSummary()
{
    // The period in m_shown changes before the build starts. Its figures are replaced only after a
    // successful build.
    m_shown.From = DateFrom;
    m_shown.To = DateTo;
    Label(QStringLiteral("SubTitle0"))->setText(IndexBeforeTitle(DateFrom));
    Label(QStringLiteral("SubTitle"))->setText(IndexAfterTitle(DateTo));
    Label(QStringLiteral("lblDate"))->setText(OverallPeriodText(DateFrom, DateTo));
    m_status->showMessage(QStringLiteral("보고서 작성 중..."));
    // Lets the new titles and the status message paint before the blocking computation begins.
    QApplication::processEvents();
    TOverallFigures figures;
    bool ok = false;
    QString error;
    {
        TModallessDlg progress;
        progress.Show(Title, QStringLiteral("보고서를 작성하는 중입니다.\r잠시만 기다려 주십시오."));
        TWaitCursor wait;
        // Only EDatabaseError is caught here; any other exception leaves the function.
        try {
            // figures is assigned inside the callback. ok becomes true only if
            // BuildReportInSnapshot returns normally.
            BuildReportInSnapshot([&] { figures = ComputeOverallSummary(DateFrom, DateTo); });
            ok = true;
        } catch (const EDatabaseError &e) {
            error = e.Message();
        }
    }
    // The progress window and the hourglass are gone before the failure is told.
    if (!ok)
        TDialogs::MessageBox(error, QApplication::applicationName(), TDialogs::Critical);
    // After a failure the labels and lists keep the figures of the previous build.
    if (ok) {
        Fill(figures);
        m_shown.Figures = figures;
    }
    // This message is shown whether or not the build succeeded.
    m_status->showMessage(QStringLiteral("완료"));
}

void TfrmOverallSummary::Fill(const TOverallFigures &f)
{
    // Every figure goes through SetFitted, so long values shrink the font instead of being cut.
    auto set = [this](const QString &name, const QString &text) { SetFitted(Label(name), text); };
    // A position figure: its before and after labels and, on the right, its change.
    auto position = [&](const QString &name, const TFigurePair &pair) {
        set(name + QStringLiteral("0"), FormatWhole(pair.Before));
        set(name, FormatWhole(pair.After));
        set(QStringLiteral("d") + name, FormatChange(pair.Within()));
    };
    position(QStringLiteral("CashAll"), f.CashAll);
    position(QStringLiteral("Cash"), f.Cash);
    position(QStringLiteral("CashEqv"), f.Deposits);
    position(QStringLiteral("ReceivePayBalance"), f.ReceivePayBalance);
    position(QStringLiteral("ReceivableTotal"), f.Receivables);
    position(QStringLiteral("PayableTotal"), f.Payables);
    position(QStringLiteral("Inventory"), f.Stock);
    // Both inventory rows show the same figures, taken from f.Stock.
    position(QStringLiteral("MInventory"), f.Stock);
    set(QStringLiteral("EffectiveValue0"), FormatWhole(f.Index.Before));
    set(QStringLiteral("EffectiveValue"), FormatWhole(f.Index.After));
    set(QStringLiteral("dEffectiveValue"), FormatChange(f.Index.Within()));

    const QChar tab = QLatin1Char('\t');
    // Builds the left list from the before amounts and the right list from the after amounts with
    // their changes. Left items have two parts and right items three, which selects the matching
    // branch of the delegate's paint.
    auto fillLists = [&](const QString &name, const QString &first, const TFigurePair &trade,
                         const QList<TAccountFigure> &accounts, bool always) {
        QStringList left, right;
        // When always is set, the trade line comes first even when its amounts are zero.
        if (always) {
            left << first + tab + FormatWhole(trade.Before);
            right << first + tab + FormatWhole(trade.After) + tab + FormatWhole(trade.Within());
        }
        for (const TAccountFigure &a : accounts) {
            // Accounts with a zero amount are left out of that side only, so the two lists can
            // hold different rows.
            if (a.Before != Currency(0))
                left << a.Label + tab + FormatWhole(a.Before);
            if (a.After != Currency(0))
                right << a.Label + tab + FormatWhole(a.After) + tab + FormatWhole(a.Change());
        }
        List(name + QStringLiteral("0"))->clear();
        List(name + QStringLiteral("0"))->addItems(left);
        List(name)->clear();
        List(name)->addItems(right);
    };
    // The cash list has no leading line, so it shows bank accounts alone.
    fillLists(QStringLiteral("CashEqvDetail"), QString(), {}, f.Banks, false);
    fillLists(QStringLiteral("ReceivableDetail"), QStringLiteral("외상매출금"), f.TradeReceivable,
              f.OtherReceivables, true);
    fillLists(QStringLiteral("PayableDetail"), QStringLiteral("외상매입금"), f.TradePayable, f.OtherPayables,
              true);

    auto activity = [&](const QString &before, const QString &within, const QString &after,
                        const TFigurePair &p) {
        set(before, FormatWhole(p.Before));
        set(within, FormatWhole(p.Within()));
        set(after, FormatWhole(p.After));
    };
    activity(QStringLiteral("NetIncomeTotal0"), QStringLiteral("NetIncome"), QStringLiteral("NetIncomeTotal"),
             f.NetIncome);
    // Gross profit and income/expense each fill two rows: the sub-rows under net income and the
    // rows of their own groups.
    activity(QStringLiteral("GrossProfitTotal0_1"), QStringLiteral("GrossProfit_1"),
             QStringLiteral("GrossProfitTotal_1"), f.GrossProfit);
    activity(QStringLiteral("IncomeExpenseBalanceTotal0_1"), QStringLiteral("IncomeExpenseBalance_1"),
             QStringLiteral("IncomeExpenseBalanceTotal_1"), f.IncomeExpense);
    activity(QStringLiteral("GrossProfitTotal0"), QStringLiteral("GrossProfit"),
             QStringLiteral("GrossProfitTotal"), f.GrossProfit);
    activity(QStringLiteral("SalesRevenueTotal0"), QStringLiteral("SalesRevenue"),
             QStringLiteral("SalesRevenueTotal"), f.SalesRevenue);
    activity(QStringLiteral("CostOfSalesTotal0"), QStringLiteral("CostOfSales"),
             QStringLiteral("CostOfSalesTotal"), f.CostOfSales);
    activity(QStringLiteral("ReceivePayTotal0"), QStringLiteral("ReceivePay"),
             QStringLiteral("ReceivePayTotal"), f.ReceivePay);
    activity(QStringLiteral("ReceiveTotal0"), QStringLiteral("Receive"), QStringLiteral("ReceiveTotal"),
             f.Receive);
    activity(QStringLiteral("PayTotal0"), QStringLiteral("Pay"), QStringLiteral("PayTotal"), f.Pay);
    activity(QStringLiteral("ReceivePay2Total0"), QStringLiteral("ReceivePay2"),
             QStringLiteral("ReceivePay2Total"), f.ReceivePay2);
    activity(QStringLiteral("Receive2Total0"), QStringLiteral("Receive2"), QStringLiteral("Receive2Total"),
             f.Receive2);
    activity(QStringLiteral("Pay2Total0"), QStringLiteral("Pay2"), QStringLiteral("Pay2Total"), f.Pay2);
    activity(QStringLiteral("IncomeExpenseBalanceTotal0"), QStringLiteral("IncomeExpenseBalance"),
             QStringLiteral("IncomeExpenseBalanceTotal"), f.IncomeExpense);
    activity(QStringLiteral("ExpenseTotal0"), QStringLiteral("Expense"), QStringLiteral("ExpenseTotal"),
             f.Expense);
    activity(QStringLiteral("IncomeTotal0"), QStringLiteral("Income"), QStringLiteral("IncomeTotal"),
             f.Income);
    activity(QStringLiteral("InvTotal0"), QStringLiteral("Inv"), QStringLiteral("InvTotal"), f.Inv);
    activity(QStringLiteral("InvPurchaseTotal0"), QStringLiteral("InvPurchase"),
             QStringLiteral("InvPurchaseTotal"), f.InvIn);
    activity(QStringLiteral("InvSaleTotal0"), QStringLiteral("InvSale"), QStringLiteral("InvSaleTotal"),
             f.InvOut);
}

void TfrmOverallSummary::PrintOverallSummary(bool preview)
{
    TfrmCustomPreview window(Title, this);
    window.setObjectName(QStringLiteral("frmOverallSummaryPreview"));
    window.SetPrintJobTitle(Title);
    window.SetPdfName(TitleWithPeriod(Title, {OverallPeriodText(m_shown.From, m_shown.To)}));
    // The sheet is a copy of the last build. Printing shows the period and figures held in
    // m_shown, not the dates in DateFrom and DateTo.
    TOverallSheet sheet = m_shown;
    sheet.LegalName = ReadCompanyLegalName();
    // The sheet is captured by value, and the lambda is mutable so the creation time can be
    // restamped each time the pages are drawn.
    window.SetDrawProc([sheet](TPreviewPages &pages, TDocumentTarget) mutable {
        sheet.Created = QDateTime::currentDateTime();
        DrawOverallSummarySheet(pages, sheet);
    });
    // The pages are built before printing or preview, so PrintAll has something to print.
    window.Rebuild();
    if (!preview) {
        window.PrintAll();
        return;
    }
    // The preview is a maximized modal window. The stack object lives until exec returns.
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
}

TfrmOverallSummary *ShowOverallSummary()
{
    // A refused right returns nullptr and creates no window.
    if (PermissionDenied(OverallSummaryCode, false))
        return nullptr;
    auto *form = new TfrmOverallSummary;
    form->show();
    // Lets the window appear before the first build blocks the event loop.
    QApplication::processEvents();
    form->BuildOverallSummary();
    return form;
}
