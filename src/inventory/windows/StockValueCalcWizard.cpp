/*
 * A four-page wizard that recalculates stock costs for an item range. The first page picks the
 * range with two item edits, the second explains the run, the third runs the calculation, and the
 * fourth reports completion. The run happens synchronously inside PageShown. The wizard is handed
 * to TStockValueCalc, and its caption, log, progress and message methods serve as the run's
 * display. While a run is active the cancel button reads "중지" and only sets a flag.
 */
#include "inventory/windows/StockValueCalcWizard.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/windows/PickDialogs.h"
#include "windows/CompanySwitch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The cancel button's text doubles as the run state: btnCancelClick compares it with StopCaption.
const QString Caption = QStringLiteral("원가 재계산");
const QString CloseCaption = QStringLiteral("닫기");
const QString StopCaption = QStringLiteral("중지");
// The item label's room.
constexpr int ItemLabelWidth = 260;
// The columns of a log line, and the width the frame's log has.
constexpr int LogColumns = 76;
constexpr int FrameLogWidth = 386;
// How often a run lets the window paint and take the stop button.
constexpr int MessagesMs = 25;

// The pick buttons take no focus, so Tab moves between the edits only; F12 on an edit does the
// same as clicking its button.
QToolButton *Ellipsis(const char *name)
{
    auto *button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLineEdit *ItemEdit(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

TfrmStockValueCalcWizard::TfrmStockValueCalcWizard(QWidget *parent)
    : TWizardFrame(Caption, parent)
{
    setObjectName(QStringLiteral("TfrmStockValueCalcWizard"));
    // The wizard deletes itself once closed; ShowStockValueCalcWizard keeps no pointer after exec
    // returns.
    setAttribute(Qt::WA_DeleteOnClose);

    eItemFrom = ItemEdit("eItemFrom");
    eItemTo = ItemEdit("eItemTo");
    btnItemFrom = Ellipsis("btnItemFrom");
    btnItemTo = Ellipsis("btnItemTo");
    auto *range = new QWidget;
    auto *grid = new QVBoxLayout(range);
    grid->setContentsMargins(0, 8, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("재계산할 상품:")));
    grid->addWidget(Row({eItemFrom, btnItemFrom, new QLabel(QStringLiteral("부터"))}));
    grid->addWidget(Row({eItemTo, btnItemTo, new QLabel(QStringLiteral("까지"))}));
    AddPage(
        QStringLiteral("원가를 재계산할 상품 선택"),
        Page(
            {Text(QStringLiteral("상품 입출고의 잦은 변경은 부정확한 원가산정의 원인이 될 수 있습니다.")),
             Text(QStringLiteral(
                 "원가재계산을 통해 매출이나 반품 등  입출고된 상품에 대한 정확한 원가를  다시 산출합니다.")),
             Text(QStringLiteral("원가를 계산할 상품을 선택하세요.")),
             Text(QStringLiteral("상품을 선택하지 않으면 모든 상품의 원가를 재계산합니다.")), range}));

    AddPage(
        QStringLiteral("작업 시작"),
        Page({Text(QStringLiteral("원가재계산은 실제 거래내역에는 전혀 영향을 미치지 않습니다.")),
              Text(QStringLiteral("정확한 원가 재계산을 위해, 네트워크 사용자일 경우 메인을 포함한 연결된 "
                                  "모든 컴퓨터의 입력작업을 중지하여야 합니다.")),
              Text(QStringLiteral("상품의 입출고 내역이 많을 경우, 작업을 수행하는 데 많은 시간이 소요될 수 "
                                  "있습니다.")),
              Text(QStringLiteral(
                  "출고되는 상품의 원가는 기본적으로 해당 상품재고의 매입시 단가를  기준으로 합니다.")),
              Text(QStringLiteral("예외적으로, 충분한 재고가 없는 상태에서 출고된 상품의 원가는 가장 최근의 "
                                  "매입단가, 이월단가, 재고조정단가 또는 상품정보의 입고가를 사용하여 "
                                  "재계산합니다.")),
              Text(QStringLiteral("[다음]을 클릭하면 작업을 시작합니다."))}));

    // The returned index reaches the run page's widget, whose layout takes the item and count
    // labels below.
    const int run = AddRunPage(QStringLiteral("원가 재계산 작업중"), true, true);
    // ListBox1 is only another name for the frame's log; Add and ReplaceLast write to it.
    ListBox1 = eLog;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // A log line is 76 columns; the frame's log is narrower, so the window widens until one fits.
    const int lineWidth =
        QFontMetrics(ListBox1->font()).horizontalAdvance(QString(LogColumns, QLatin1Char('0'))) +
        2 * ListBox1->frameWidth() + ListBox1->verticalScrollBar()->sizeHint().width() + 12;
    // qMax keeps the window from shrinking when a line already fits.
    setFixedSize(width() + qMax(0, lineWidth - FrameLogWidth), height());
    lblItem = new QLabel;
    lblItem->setObjectName(QStringLiteral("lblItem"));
    lblCount = new QLabel;
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *labels = new QWidget;
    auto *row = new QHBoxLayout(labels);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(lblItem, 1);
    row->addWidget(lblCount);
    // The labels go above the run page's existing contents.
    qobject_cast<QVBoxLayout *>(Notebook->widget(run)->layout())->insertWidget(0, labels);

    AddPage(QStringLiteral("작업 완료"),
            Page({Text(QStringLiteral("원가 재계산 작업을 완료하였습니다.")),
                  Text(QStringLiteral(
                      "새로 계산된 원가는 재고관리 또는 매출관리 등의 보고서에서 확인할 수 있습니다."))}));

    // "중지" must reach the run; the frame's own handler would only close.
    disconnect(btnCancel, &QPushButton::clicked, this, &TWizardFrame::btnCancelClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmStockValueCalcWizard::btnCancelClick);
    connect(btnItemFrom, &QToolButton::clicked, this, &TfrmStockValueCalcWizard::eItemFromButtonClick);
    connect(btnItemTo, &QToolButton::clicked, this, &TfrmStockValueCalcWizard::eItemToButtonClick);
    connect(eItemFrom, &QLineEdit::textChanged, this, &TfrmStockValueCalcWizard::eItemFromChange);
    connect(eItemTo, &QLineEdit::textChanged, this, &TfrmStockValueCalcWizard::eItemToChange);
    // The filter catches F12 on the two edits.
    eItemFrom->installEventFilter(this);
    eItemTo->installEventFilter(this);

    GoToPage(ChoosePage);
}

QString TfrmStockValueCalcWizard::ItemText(const TItemRecord &item)
{
    // Names are joined by single spaces. Forget compares an edit's text with exactly this string,
    // so it is not the condition dialog's ", " format.
    return item.ItemName + QLatin1Char(' ') + item.SubItemName + QLatin1Char(' ') + item.ShortName;
}

bool TfrmStockValueCalcWizard::eventFilter(QObject *watched, QEvent *event)
{
    // F12 on either edit opens that edit's picker and is consumed; other keys go to the frame.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F12) {
        if (watched == eItemFrom) {
            eItemFromButtonClick();
            return true;
        }
        if (watched == eItemTo) {
            eItemToButtonClick();
            return true;
        }
    }
    return TWizardFrame::eventFilter(watched, event);
}

bool TfrmStockValueCalcWizard::PickItem(TItemRecord &item)
{
    return SelectItem(QString(), QString(), QString(), true, item);
}

// Focus moves first, so it is on the edit after the picker closes. A cancelled pick leaves both
// ends as they were.
void TfrmStockValueCalcWizard::eItemFromButtonClick()
{
    eItemFrom->setFocus();
    TItemRecord item;
    if (!PickItem(item))
        return;
    // The end follows, so that one pick chooses one item.
    ItemFrom = item;
    ItemTo = item;
    // The fields are set before the texts: setText fires eItemFromChange, which keeps a bound only
    // when the text equals ItemText of its field.
    eItemFrom->setText(ItemText(item));
    eItemTo->setText(ItemText(item));
}

void TfrmStockValueCalcWizard::eItemToButtonClick()
{
    eItemTo->setFocus();
    TItemRecord item;
    if (!PickItem(item))
        return;
    // Only the To end changes; the From end keeps whatever it held.
    ItemTo = item;
    eItemTo->setText(ItemText(item));
}

namespace {

// Typing over a picked item drops that bound.
void Forget(const QLineEdit *edit, TItemRecord &item)
{
    // Setting the same text again keeps the bound; any other change, even one character, clears
    // it.
    if (edit->text() == TfrmStockValueCalcWizard::ItemText(item))
        return;
    // Only the id and the three names that ItemText reads are cleared; the record's other members
    // keep their values.
    item.PKId = 0;
    item.ItemName.clear();
    item.SubItemName.clear();
    item.ShortName.clear();
}

} // namespace

void TfrmStockValueCalcWizard::eItemFromChange()
{
    Forget(eItemFrom, ItemFrom);
}

void TfrmStockValueCalcWizard::eItemToChange()
{
    Forget(eItemTo, ItemTo);
}

void TfrmStockValueCalcWizard::btnCancelClick()
{
    // The text reads StopCaption only while PageShown has a run in progress.
    if (btnCancel->text() == StopCaption)
        m_stop = true; // the run ends after the issue row it is at
    else
        reject();
}

void TfrmStockValueCalcWizard::PageShown(int page)
{
    // Prev is enabled only on the start page; on the run page both Prev and Next stay disabled
    // until the run returns.
    btnCancel->setText(page == RunPage ? StopCaption : CloseCaption);
    btnPrev->setEnabled(page == StartPage);
    if (page != RunPage)
        return;
    btnPrev->setEnabled(false);
    btnNext->setEnabled(false);
    lblItem->setText(QStringLiteral("현재 원가 재계산 중인 상품"));
    lblCount->setText(QStringLiteral("0/0"));
    ClearLog();
    m_lines = 0;
    // The run blocks inside this call; the window paints and takes "중지" only through
    // ProcessMessages.
    const bool done = RecalcItemRange();
    // Afterwards Prev is always enabled, Next only after a completed run, and the cancel button
    // closes again.
    btnPrev->setEnabled(true);
    btnNext->setEnabled(done);
    btnCancel->setText(CloseCaption);
    btnCancel->setEnabled(true);
    if (done)
        btnNext->setFocus();
}

bool TfrmStockValueCalcWizard::RecalcItemRange()
{
    BeginRun();
    // While it runs, only "중지" takes a click.
    btnCancel->setEnabled(true);
    // Reset so that a stop from an earlier run does not end this one at once.
    m_stop = false;
    m_messages.invalidate(); // the first turn comes at once
    bool done = false;
    try {
        TStockValueCalc calc(*this);
        done = calc.RecalcItemRange(ItemFrom, ItemTo);
    } catch (const std::exception &e) {
        // What was calculated before stays; the run ends as after a stop.
        const auto *database = dynamic_cast<const EDatabaseError *>(&e);
        TDialogs::MessageBox(database ? database->Message() : QString::fromLocal8Bit(e.what()), Caption,
                             TDialogs::Critical);
    }
    // EndRun is reached after a completed run, a stop and an exception alike.
    EndRun(done);
    if (done)
        lblItem->setText(QStringLiteral("작업을 완료하였습니다."));
    return done;
}

// Measured with the log's font. For example, a caption 300 px wide loses one character at a time
// until it plus "..." fits in 260 px. A trailing high surrogate is dropped too, so a pair is never
// split.
QString TfrmStockValueCalcWizard::FittedCaption(const QString &caption) const
{
    const QFontMetrics metrics(ListBox1->font());
    if (metrics.horizontalAdvance(caption) <= ItemLabelWidth)
        return caption;
    const QString dots = QStringLiteral("...");
    QString text = caption;
    // A caption whose "..." alone is too wide shrinks to nothing and returns just "...".
    while (!text.isEmpty() && metrics.horizontalAdvance(text + dots) > ItemLabelWidth) {
        text.chop(1);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    return text + dots;
}

// Returns the fitted text it shows.
QString TfrmStockValueCalcWizard::BeginItem(const QString &caption, int number, int count)
{
    const QString text = FittedCaption(caption);
    lblItem->setText(text);
    lblCount->setText(QStringLiteral("%1/%2").arg(number).arg(count));
    return text;
}

void TfrmStockValueCalcWizard::Add(const QString &line)
{
    // An empty first line would otherwise vanish: an empty document's one block takes the next line.
    if (m_lines++ == 0) {
        ListBox1->setPlainText(line);
    } else {
        // Later lines each open a new block at the end of the document.
        QTextCursor end(ListBox1->document());
        end.movePosition(QTextCursor::End);
        end.insertBlock();
        end.insertText(line);
    }
    // The new line is the one selected, and in view.
    QTextCursor cursor(ListBox1->document()->lastBlock());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    ListBox1->setTextCursor(cursor);
    // Scrolls to the bottom so the newest line stays in view.
    ListBox1->verticalScrollBar()->setValue(ListBox1->verticalScrollBar()->maximum());
}

// Overwrites the text of the last block in place. On an empty log it falls back to Add, so m_lines
// stays in step.
void TfrmStockValueCalcWizard::ReplaceLast(const QString &line)
{
    if (m_lines == 0) {
        Add(line);
        return;
    }
    QTextCursor cursor(ListBox1->document()->lastBlock());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(line);
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    ListBox1->setTextCursor(cursor);
}

void TfrmStockValueCalcWizard::SetProgress(int position, int maximum)
{
    // In whole percent: the bar is full only when the run is.
    ProgressBar->setRange(0, 100);
    // For example, position 3 of 7 gives 300 / 7 = 42. A maximum of 0 divides by 1, a position
    // past the maximum clamps to 100, and the product is taken in 64 bits so it cannot overflow.
    ProgressBar->setValue(int(std::clamp<qint64>(qint64(position) * 100 / qMax(1, maximum), 0, 100)));
}

void TfrmStockValueCalcWizard::ProcessMessages()
{
    // After every issue row, but the window needs no more than a few dozen turns a second.
    if (m_messages.isValid() && m_messages.elapsed() < MessagesMs)
        return;
    QCoreApplication::processEvents();
    m_messages.start();
}

void ShowStockValueCalcWizard()
{
    // Parented to the main window and run modally; WA_DeleteOnClose frees it when it closes.
    auto *wizard = new TfrmStockValueCalcWizard(MainWindow());
    wizard->exec();
}
