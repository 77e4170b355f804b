/*
 * Runs the sales-price adjustment dialog. The constructor lays out four read-only bound edits with
 * find buttons, a rate edit and the buttons, and Range holds the picked partners and items, which
 * the edits only mirror through ShowRange. FindBusiPart and FindItem change Range through the pick
 * dialogs. btnOkClick parses the rate, asks for confirmation and hands the rate, Range and today's
 * date to AdjustLastPrices, whose callback drives the progress label and bar. The event filter on
 * the edits turns Enter in the rate into a run, drops non-numeric keys there, and maps F12 on a
 * bound edit to its find button.
 */
#include "masters/windows/PrcAdjust.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/services/PriceLists.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"
#include "services/Permission.h"
#include "windows/FormRoutines.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used as the window title and as the caption of every message box this dialog shows.
const QString Caption = QStringLiteral("단가조정");

} // namespace

TfrmPrcAdjust::TfrmPrcAdjust(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrcAdjust"));
    setWindowTitle(Caption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));

    auto *intro = new QLabel(
        QStringLiteral("업체별 매출단가(최종단가)를 조정합니다. 원하는 업체와 상품을 선택하세요."), this);
    intro->setObjectName(QStringLiteral("lblIntro"));
    intro->setWordWrap(true);

    // AddBound creates each button through its reference argument, so all four buttons exist
    // before the connections below are made.
    eBusiPartFrom = AddBound(QStringLiteral("BusiPartFrom"), btnBusiPartFrom);
    eBusiPartTo = AddBound(QStringLiteral("BusiPartTo"), btnBusiPartTo);
    eItemFrom = AddBound(QStringLiteral("ItemFrom"), btnItemFrom);
    eItemTo = AddBound(QStringLiteral("ItemTo"), btnItemTo);
    connect(btnBusiPartFrom, &QToolButton::clicked, this, [this] { FindBusiPart(true); });
    connect(btnBusiPartTo, &QToolButton::clicked, this, [this] { FindBusiPart(false); });
    connect(btnItemFrom, &QToolButton::clicked, this, [this] { FindItem(true); });
    connect(btnItemTo, &QToolButton::clicked, this, [this] { FindItem(false); });

    auto *bounds = new QGridLayout;
    bounds->setHorizontalSpacing(4);
    // Each row is laid out as caption, from edit, button, a tilde, to edit and button in grid
    // columns 0 to 5.
    const auto addRow = [this, bounds](int row, const QString &caption, QLineEdit *from,
                                       QToolButton *fromButton, QLineEdit *to, QToolButton *toButton) {
        bounds->addWidget(new QLabel(caption, this), row, 0);
        bounds->addWidget(from, row, 1);
        bounds->addWidget(fromButton, row, 2);
        bounds->addWidget(new QLabel(QStringLiteral("~"), this), row, 3);
        bounds->addWidget(to, row, 4);
        bounds->addWidget(toButton, row, 5);
    };
    addRow(0, QStringLiteral("적용업체"), eBusiPartFrom, btnBusiPartFrom, eBusiPartTo, btnBusiPartTo);
    addRow(1, QStringLiteral("적용상품"), eItemFrom, btnItemFrom, eItemTo, btnItemTo);

    // The rate starts at 100, which leaves the present last price unchanged; a refused rate is
    // also set back to 100.
    eRate = new QLineEdit(QStringLiteral("100"), this);
    eRate->setObjectName(QStringLiteral("eRate"));
    eRate->setAlignment(Qt::AlignRight);
    eRate->setFixedWidth(64);
    // Filtered so that Enter runs the adjustment and non-numeric keys are dropped.
    eRate->installEventFilter(this);
    auto *rate = new QHBoxLayout;
    rate->addWidget(new QLabel(QStringLiteral("조정율:"), this));
    rate->addSpacing(8);
    rate->addWidget(new QLabel(QStringLiteral("현재 최종단가의 "), this));
    rate->addWidget(eRate);
    rate->addWidget(new QLabel(QStringLiteral("% 로 조정"), this));
    rate->addStretch(1);

    btnOk = new QPushButton(QStringLiteral("확인"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    connect(btnOk, &QPushButton::clicked, this, &TfrmPrcAdjust::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(intro);
    layout->addSpacing(6);
    layout->addLayout(bounds);
    layout->addSpacing(6);
    layout->addLayout(rate);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    layout->addWidget(lblProgress);
    layout->addWidget(ProgressBar);
    // Starts in the idle state, with the buttons shown and the progress label and bar hidden.
    ShowRunning(false);
    // Hidden progress keeps its room, so the dialog does not jump when the run starts.
    for (QWidget *w : {static_cast<QWidget *>(lblProgress), static_cast<QWidget *>(ProgressBar)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    // Fixed at the natural size, widened to 440 pixels when the layout asks for less.
    setFixedSize(sizeHint().expandedTo(QSize(440, 0)));
}

QLineEdit *TfrmPrcAdjust::AddBound(const QString &name, QToolButton *&button)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("e") + name);
    // A bound changes only by a pick; typing would only pretend to change it.
    edit->setReadOnly(true);
    edit->setMinimumWidth(140);
    edit->installEventFilter(this);
    button = new QToolButton(this);
    button->setObjectName(QStringLiteral("btn") + name);
    button->setText(QStringLiteral("..."));
    // Without focus, Tab skips the buttons; F12 in the edit reaches them through the event filter
    // instead.
    button->setFocusPolicy(Qt::NoFocus);
    return edit;
}

void TfrmPrcAdjust::ShowRange()
{
    // A bound whose PKId is 0 or below counts as unset and shows as empty.
    const auto partner = [](const TBusiPartRecord &r) { return r.PKId > 0 ? r.ShortName : QString(); };
    const auto item = [](const TItemRecord &r) { return r.PKId > 0 ? ItemNameSpec(r) : QString(); };
    eBusiPartFrom->setText(partner(Range.BusiPartFrom));
    eBusiPartTo->setText(partner(Range.BusiPartTo));
    eItemFrom->setText(item(Range.ItemFrom));
    eItemTo->setText(item(Range.ItemTo));
}

void TfrmPrcAdjust::FindBusiPart(bool from)
{
    // The pick starts from the current bound; force makes the dialog appear even for a single
    // match, and the PartnerRoll filter narrows the partners offered.
    TBusiPartRecord picked = from ? Range.BusiPartFrom : Range.BusiPartTo;
    try {
        if (!SelectBusiPart(QString(), QStringLiteral("PartnerRoll <> '매입처'"), QString(), true, picked))
            return;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return;
    }
    // The to bound always takes the pick, and the from bound takes it only on a from pick: picking
    // A as from gives A ~ A, and then picking C as to gives A ~ C. On cancel or a database error
    // Range stays as it was.
    Range.BusiPartTo = picked;
    if (from)
        Range.BusiPartFrom = picked;
    ShowRange();
}

void TfrmPrcAdjust::FindItem(bool from)
{
    // Same rule as for partners: a from pick sets both item bounds, a to pick sets only the to
    // bound.
    TItemRecord picked = from ? Range.ItemFrom : Range.ItemTo;
    try {
        if (!SelectItem(QString(), QString(), QString(), true, picked))
            return;
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), Caption, TDialogs::Critical);
        return;
    }
    Range.ItemTo = picked;
    if (from)
        Range.ItemFrom = picked;
    ShowRange();
}

void TfrmPrcAdjust::ShowRunning(bool running)
{
    // Hiding OK and Cancel while running keeps both out of reach until the run ends.
    btnOk->setVisible(!running);
    btnCancel->setVisible(!running);
    lblProgress->setVisible(running);
    ProgressBar->setVisible(running);
}

void TfrmPrcAdjust::btnOkClick()
{
    Currency rate;
    // ParseAdjustRate fills rate only when it returns true; on failure the edit is reset to 100
    // and nothing runs.
    if (!ParseAdjustRate(eRate->text(), rate)) {
        TDialogs::MessageBox(QStringLiteral("조정율이 올바르지 않습니다. 다시 입력하세요."), Caption,
                             TDialogs::Warning, TDialogs::Ok);
        eRate->setText(QStringLiteral("100"));
        return;
    }
    // Any answer but Yes leaves the dialog open and Range untouched.
    if (TDialogs::MessageBox(QStringLiteral("선택한 업체에 대해 단가조정을 실행하시겠습니까?"), Caption,
                             TDialogs::Warning, TDialogs::Yes | TDialogs::No) != TDialogs::Yes)
        return;
    QString failure;
    {
        ShowRunning(true);
        // The guard returns to the idle state when the block ends, whether AdjustLastPrices
        // returns or throws, so the buttons are back before any message box below.
        const auto restore = qScopeGuard([this] { ShowRunning(false); });
        lblProgress->setText(QStringLiteral("거래처 목록을 작성하고 있습니다."));
        // repaint paints at once, because the adjustment runs on this thread and the event loop
        // gets no chance to paint until it returns.
        lblProgress->repaint();
        const TWaitCursor wait;
        try {
            AdjustLastPrices(rate, Range, QDate::currentDate(),
                             [this](int index, int count, const QString &text) {
                                 // A maximum of at least 1 avoids the 0..0 range in which
                                 // QProgressBar shows a busy indicator instead of a value; with
                                 // count 0 the bar reads 0 of 1.
                                 ProgressBar->setMaximum(std::max(1, count));
                                 ProgressBar->setValue(index);
                                 lblProgress->setText(text);
                                 lblProgress->repaint();
                                 ProgressBar->repaint();
                             });
        } catch (const EDatabaseError &e) {
            // Only the message is kept here; it is shown after the running state has been undone.
            failure = e.Message();
        }
    }
    if (!failure.isEmpty()) {
        TDialogs::MessageBox(failure, Caption, TDialogs::Critical);
        return;
    }
    TDialogs::MessageBox(QStringLiteral("작업을 완료하였습니다."), Caption, TDialogs::Information,
                         TDialogs::Ok);
    // The dialog closes with Accepted only after a run without a database error.
    accept();
}

bool TfrmPrcAdjust::eventFilter(QObject *watched, QEvent *event)
{
    // ImeOff and ImeRestore are paired on the rate edit's focus in and focus out.
    if (watched == eRate) {
        if (event->type() == QEvent::FocusIn)
            ImeOff(eRate);
        else if (event->type() == QEvent::FocusOut)
            ImeRestore(eRate);
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == eRate) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            btnOkClick();
            return true;
        }
        // Keys that IsNonNumericCharacter reports are consumed, so they never reach the rate edit.
        if (IsNonNumericCharacter(key))
            return true;
    }
    if (key->key() == Qt::Key_F12) {
        // F12 in any of the four bound edits clicks that edit's find button, since the button
        // itself cannot take focus.
        const std::pair<QLineEdit *, QToolButton *> pairs[] = {{eBusiPartFrom, btnBusiPartFrom},
                                                               {eBusiPartTo, btnBusiPartTo},
                                                               {eItemFrom, btnItemFrom},
                                                               {eItemTo, btnItemTo}};
        for (const auto &[edit, button] : pairs) {
            if (edit == watched) {
                button->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowPrcAdjust()
{
    // The dialog opens only when PermissionDenied(980102, false) returns false.
    if (PermissionDenied(980102, false))
        return;
    // Modal over the active window; the dialog is destroyed when exec returns.
    TfrmPrcAdjust dialog(QApplication::activeWindow());
    dialog.exec();
}
