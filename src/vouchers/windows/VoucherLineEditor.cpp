/*
 * Builds and runs the dialog that edits one voucher line (item, sub-item, short name, quantity,
 * unit price and kind) for a voucher window. BuildFrame lays out the fields, the item-info panel,
 * the navigation links, the related menu and the save buttons from a TLineEditorLook, and routes
 * every field's keys through eventFilter and KeyInField. The line's values live in members:
 * ShowLine copies them into the boxes inside Showing, and the textChanged handlers copy what the
 * user types back into them and set m_modified. Navigate and the save buttons go through WriteLine
 * and move on only when it succeeds; the owning window hears of changes through the linesChanged
 * callback.
 */
#include "vouchers/windows/VoucherLineEditor.h"

#include "base/Dialogs.h"
#include "masters/windows/PickDialogs.h"
#include "services/Common.h"
#include "services/FunctionOpeners.h"
#include "vouchers/services/SaleVoucher.h"
#include "vouchers/windows/EditorParts.h"
#include "windows/FigureBox.h"
#include "windows/FormRoutines.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pixel width that ShowHeaderText elides the header's item text to.
constexpr int HeaderWidth = 140;

// Both the main Return key and the keypad Enter count as Enter.
bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

// Only stores its arguments and builds no widgets; every other method expects BuildFrame to have
// run. linesChanged may be empty, since LinesChanged checks it before calling.
TfrmVoucherLineEditor::TfrmVoucherLineEditor(int partnerId, int &nextSeqNo, int &nextItemNo,
                                             std::function<void()> linesChanged, QWidget *parent)
    : TLineDialog(parent)
    , m_partnerId(partnerId)
    , m_nextSeqNo(nextSeqNo)
    , m_nextItemNo(nextItemNo)
    , m_linesChanged(std::move(linesChanged))
{}

void TfrmVoucherLineEditor::BuildFrame(const TLineEditorLook &look)
{
    m_caption = look.Caption;
    setWindowTitle(look.Caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(6);
    QHBoxLayout *headerLayout = AddTitleHeader(this, outer, look.Title);
    lblHeaderItem = new QLabel(headerLayout->parentWidget());
    lblHeaderItem->setObjectName(QStringLiteral("lblHeaderItem"));
    headerLayout->addSpacing(10);
    headerLayout->addWidget(lblHeaderItem);
    headerLayout->addStretch(1);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(12, 0, 12, 0);
    middle->setSpacing(12);
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(5);
    // Each call appends a row at rowCount(), so the fields appear in the order they are built. An
    // empty caption leaves column 0 of that row blank.
    const auto row = [fields, this](const QString &caption, QWidget *field) {
        const int r = fields->rowCount();
        if (!caption.isEmpty())
            fields->addWidget(new QLabel(caption, this), r, 0);
        fields->addWidget(field, r, 1);
    };
    m_itemBox = new QLineEdit(this);
    m_itemBox->setObjectName(look.ItemName);
    m_itemBox->setMinimumWidth(200);
    btnFindItem = FieldButton(this, QStringLiteral("btnFindItem"), false);
    row(look.ItemCaption, WithButton(this, m_itemBox, btnFindItem));
    m_subItemBox = new QLineEdit(this);
    m_subItemBox->setObjectName(look.SubItemName);
    row(look.SubItemCaption, m_subItemBox);
    eShortName = new QLineEdit(this);
    eShortName->setObjectName(QStringLiteral("eShortName"));
    row(look.ShortNameCaption, eShortName);
    eQuantity = new QLineEdit(this);
    eQuantity->setObjectName(QStringLiteral("eQuantity"));
    eQuantity->setAlignment(Qt::AlignRight);
    lblStockUnit = new TClickLabel(QString(), this);
    lblStockUnit->setObjectName(QStringLiteral("lblStockUnit"));
    lblStockUnit->setMinimumWidth(40);
    row(look.QuantityCaption, WithUnit(this, eQuantity, lblStockUnit));
    eUnitPrice = new QLineEdit(this);
    eUnitPrice->setObjectName(QStringLiteral("eUnitPrice"));
    eUnitPrice->setAlignment(Qt::AlignRight);
    // A null look.PriceButton leaves the price box without a button.
    row(look.PriceCaption, look.PriceButton ? WithButton(this, eUnitPrice, look.PriceButton) : eUnitPrice);
    m_kindBox = new QLineEdit(this);
    m_kindBox->setObjectName(look.KindName);
    m_kindButton = FieldButton(this, look.KindButtonName, true);
    row(look.KindCaption, WithButton(this, m_kindBox, m_kindButton));
    middle->addLayout(fields, 1);

    QWidget *info = BuildItemInfo();
    // Relies on BuildItemInfo returning a panel whose layout is a QGridLayout; the four rows below
    // are appended after whatever rows it already holds.
    auto *infoLayout = static_cast<QGridLayout *>(info->layout());
    lblLastPrice =
        AddInfoRow(infoLayout, QStringLiteral("최종단가: "), QStringLiteral("lblLastPrice")).second;
    lblOnHand = AddInfoRow(infoLayout, QStringLiteral("보유재고:"), QStringLiteral("lblOnHand")).second;
    lblOptimalStock =
        AddInfoRow(infoLayout, QStringLiteral("적정재고:"), QStringLiteral("lblOptimalStock")).second;
    // This is the only row whose caption label is kept as well as its value label.
    std::tie(lblAverageCostCaption, lblAverageCost) =
        AddInfoRow(infoLayout, QStringLiteral("평균원가:"), QStringLiteral("lblAverageCost"));
    // A stretch on the empty row after the last one keeps the info rows packed at the top.
    infoLayout->setRowStretch(infoLayout->rowCount(), 1);
    middle->addWidget(info);
    outer->addLayout(middle);

    NavBar = new QWidget(this);
    NavBar->setObjectName(QStringLiteral("NavBar"));
    auto *nav = new QHBoxLayout(NavBar);
    nav->setContentsMargins(12, 0, 12, 0);
    // Each link calls Navigate with its own move. Separators are plain labels between the links.
    const auto navLink = [this, nav](const QString &text, const QString &name, TMove move) {
        auto *label = new TClickLabel(text, NavBar);
        label->setObjectName(name);
        connect(label, &TClickLabel::clicked, this, [this, move] { Navigate(move); });
        nav->addWidget(label);
        return label;
    };
    lblFirst = navLink(QStringLiteral("처음"), QStringLiteral("lblFirst"), TMove::First);
    nav->addWidget(new QLabel(QStringLiteral("|"), NavBar));
    lblPrior = navLink(QStringLiteral("이전"), QStringLiteral("lblPrior"), TMove::Prior);
    nav->addWidget(new QLabel(QStringLiteral("|"), NavBar));
    lblNext = navLink(QStringLiteral("다음"), QStringLiteral("lblNext"), TMove::Next);
    nav->addWidget(new QLabel(QStringLiteral("|"), NavBar));
    lblLast = navLink(QStringLiteral("마지막"), QStringLiteral("lblLast"), TMove::Last);
    nav->addStretch(1);
    outer->addWidget(NavBar);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 4, 12, 0);
    lblRelated = new TClickLabel(QStringLiteral("<u>관련항목 >></u>"), this);
    lblRelated->setObjectName(QStringLiteral("lblRelated"));
    mnuRelated = new QMenu(this);
    mnuRelated->setObjectName(QStringLiteral("mnuRelated"));
    bottom->addWidget(lblRelated);
    bottom->addStretch(1);
    const TSaveButtons buttons =
        AddSaveButtons(this, bottom, QStringLiteral("btnSaveAndNew"), QStringLiteral("btnSaveAndClose"),
                       QStringLiteral("저장후 닫기"));
    btnSaveAndNew = buttons.SaveAndNew;
    btnSaveAndClose = buttons.SaveAndClose;
    btnCancel = buttons.Cancel;
    outer->addLayout(bottom);
    // The dialog takes its layout's size hint and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // The kind list is a hidden child of the dialog rather than part of a layout, so ShowKindList
    // can place it as a drop-down over the fields below the kind box.
    m_kindList = new QListWidget(this);
    m_kindList->setObjectName(look.KindListName);
    m_kindList->addItems(look.Kinds);
    m_kindList->hide();
    // Tab passes the list by; Down, F12 and a click reach it.
    m_kindList->setFocusPolicy(Qt::ClickFocus);

    // Ctrl+S and F11 act as "저장후 닫기" anywhere in the dialog, including when focus is not on the
    // buttons.
    auto *saveAndClose = new QAction(this);
    saveAndClose->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_F11)});
    addAction(saveAndClose);
    connect(saveAndClose, &QAction::triggered, this, &TfrmVoucherLineEditor::btnSaveAndCloseClick);
    connect(btnSaveAndNew, &QPushButton::clicked, this, &TfrmVoucherLineEditor::btnSaveAndNewClick);
    connect(btnSaveAndClose, &QPushButton::clicked, this, &TfrmVoucherLineEditor::btnSaveAndCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmVoucherLineEditor::btnCancelClick);
    connect(btnFindItem, &QToolButton::clicked, this, [this] { PickItem(true); });
    // Focus moves to the kind box before the toggle. The list's FocusOut handler in eventFilter
    // spares the list only when focus goes to that box, so the toggle itself decides whether it
    // shows.
    connect(m_kindButton, &QToolButton::clicked, this, [this] {
        m_kindBox->setFocus();
        ShowKindList(!m_kindList->isVisible());
    });
    connect(lblStockUnit, &TClickLabel::clicked, this, [this] { eQuantity->setFocus(); });
    connect(m_kindList, &QListWidget::itemClicked, this, [this] { TakeKindFromList(); });

    // All the fields and the kind list are filtered, so KeyInField and the focus handling in
    // eventFilter see their events before the widgets do.
    for (QWidget *field : {static_cast<QWidget *>(m_itemBox), static_cast<QWidget *>(m_subItemBox),
                           static_cast<QWidget *>(eShortName), static_cast<QWidget *>(eQuantity),
                           static_cast<QWidget *>(eUnitPrice), static_cast<QWidget *>(m_kindBox),
                           static_cast<QWidget *>(m_kindList)})
        field->installEventFilter(this);

    // While Showing fills the boxes, the handlers do nothing, so loading a line neither marks it
    // modified nor runs the edit hooks. Unreadable quantity text makes the quantity zero.
    connect(eQuantity, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        const TFigure figure = ParseFigure(text, TFigureRule::Amount());
        m_quantity = figure.Ok ? figure.Value : Currency();
        m_modified = true;
        QuantityEdited();
    });
    connect(eUnitPrice, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        // Unlike the quantity, unreadable price text leaves m_unitPrice at its last readable
        // value.
        if (const TFigure figure = ParseFigure(text, TFigureRule::Amount()); figure.Ok)
            m_unitPrice = figure.Value;
        m_modified = true;
        UnitPriceEdited();
    });
    connect(m_kindBox, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_showing)
            return;
        m_kind = text;
        m_modified = true;
        KindEdited();
    });

    BuildRelatedMenu(look);
    GuardFigureBox(eQuantity, TFigureRule::Amount());
    GuardFigureBox(eUnitPrice, TFigureRule::Amount());
}

// Both boxes must read as amounts first. Then the line amount is formed from the stored quantity
// and price; if LineAmount refuses it, the refusal is shown on the quantity box.
bool TfrmVoucherLineEditor::FiguresReadable()
{
    if (!CheckFigureBox(eQuantity, TFigureRule::Amount()) ||
        !CheckFigureBox(eUnitPrice, TFigureRule::Amount()))
        return false;
    if (const TFigure amount = LineAmount(m_quantity, m_unitPrice); !amount.Ok) {
        RefuseFigureBox(eQuantity, amount.Error);
        return false;
    }
    return true;
}

// Returns the caption label and the value label of a new row appended to the info grid. The value
// label is right-aligned and at least 90 px wide, so figures line up.
std::pair<QLabel *, QLabel *> TfrmVoucherLineEditor::AddInfoRow(QGridLayout *layout, const QString &caption,
                                                                const QString &name)
{
    QWidget *panel = layout->parentWidget();
    const int r = layout->rowCount();
    auto *captionLabel = new QLabel(caption, panel);
    auto *value = new QLabel(panel);
    value->setObjectName(name);
    value->setMinimumWidth(90);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(captionLabel, r, 0);
    layout->addWidget(value, r, 1);
    return {captionLabel, value};
}

// The last-trades entry needs a partner (m_partnerId above 0); without one it shows
// look.NoPartnerMessage instead.
void TfrmVoucherLineEditor::BuildRelatedMenu(const TLineEditorLook &look)
{
    connect(lblRelated, &TClickLabel::clicked, this, [this] { PopupBelow(lblRelated, mnuRelated); });
    QAction *lastTrades = mnuRelated->addAction(look.LastTradesCaption);
    lastTrades->setObjectName(look.LastTradesName);
    connect(lastTrades, &QAction::triggered, this,
            [this, show = look.ShowLastTrades, message = look.NoPartnerMessage] {
                if (m_partnerId > 0)
                    show(m_partnerId);
                else
                    TDialogs::ShowMessage(message);
            });
    struct TLink
    {
        const char *caption;
        const char *name;
        int code;
    };
    // Each report entry is opened through the function registry by its code.
    const TLink links[] = {{"업체별상품단가표", "mnuPriceListForBusiPart", 70201},
                           {"상품별업체단가표", "mnuPriceListForItem", 70301},
                           {"상품단가표", "mnuPriceTable", 70101}};
    QList<QPair<QAction *, int>> reports;
    for (const TLink &link : links) {
        QAction *action = mnuRelated->addAction(QString::fromUtf8(link.caption));
        action->setObjectName(QLatin1String(link.name));
        const int code = link.code;
        connect(action, &QAction::triggered, this, [this, code] {
            // Code 70201 opens on the partner and 70301 on the picked item; any other code opens
            // with no record. For example, 70301 with no item picked (m_itemId 0) goes to
            // OpenFunction(70301).
            const int id = code == 70201 ? m_partnerId : code == 70301 ? m_itemId : 0;
            if (id > 0)
                OpenFunctionForRecord(code, id);
            else
                OpenFunction(code);
        });
        reports.append({action, code});
    }
    // Whether each report has an opener is checked every time the menu is about to show, not once
    // at build time. The action list is captured by copy.
    connect(mnuRelated, &QMenu::aboutToShow, this, [reports] {
        for (const auto &[action, code] : reports)
            action->setEnabled(HasFunctionOpener(code));
    });
}

// Restores the earlier flag rather than clearing it, so a nested Showing does not turn the edit
// handlers back on before the outer one ends.
void TfrmVoucherLineEditor::Showing(const std::function<void()> &show)
{
    const bool before = m_showing;
    m_showing = true;
    show();
    m_showing = before;
}

void TfrmVoucherLineEditor::LinesChanged()
{
    if (m_linesChanged)
        m_linesChanged();
}

// The navigation links and the header are set first. The text boxes are filled inside Showing so
// the edit handlers stay quiet. The stock unit is a label, so it is set outside.
void TfrmVoucherLineEditor::ShowLine()
{
    UpdateNavLinks();
    ShowHeader();
    Showing([this] {
        m_itemBox->setText(m_itemName);
        m_subItemBox->setText(m_subItemName);
        eShortName->setText(m_shortName);
        eQuantity->setText(m_quantity.toString());
        eUnitPrice->setText(m_unitPrice.toString());
        m_kindBox->setText(m_kind);
    });
    lblStockUnit->setText(m_stockUnit);
    ShowItemInfo();
}

// Focus goes to the item box before the pick dialog opens, and the box's current text is passed as
// the search. A cancelled pick or a record id of 0 or below returns false and leaves the line as
// it was. Only the item fields change: quantity, price and kind are kept.
bool TfrmVoucherLineEditor::PickItemRecord(const QString &title, bool force)
{
    m_itemBox->setFocus();
    TItemRecord item;
    if (!SelectItem(title, QString(), m_itemBox->text(), force, item) || item.PKId <= 0)
        return false;
    m_itemId = item.PKId;
    m_itemName = item.ItemName;
    m_subItemName = item.SubItemName;
    m_shortName = item.ShortName;
    m_stockUnit = item.StockUnit;
    Showing([this] {
        m_itemBox->setText(m_itemName);
        m_subItemBox->setText(m_subItemName);
        eShortName->setText(m_shortName);
    });
    lblStockUnit->setText(m_stockUnit);
    ShowHeader();
    return true;
}

// Puts the members in the adding state with no line key, quantity 1 and price 0. m_kind and
// m_modified are left as they were, and the boxes change only when ShowLine runs.
void TfrmVoucherLineEditor::ClearLine()
{
    m_adding = true;
    m_lineKey = 0;
    m_itemId = 0;
    m_itemName.clear();
    m_subItemName.clear();
    m_shortName.clear();
    m_stockUnit.clear();
    m_quantity = Currency(1);
    m_unitPrice = Currency();
    m_state = lsUnchanged;
}

// The line counts as untouched after it is shown, and typing starts in the item box.
void TfrmVoucherLineEditor::ShowFreshLine()
{
    ShowLine();
    m_modified = false;
    m_itemBox->setFocus();
}

// Empty parts leave spaces that trimmed() removes only at the ends. For example, "A", "", "" gives
// "A", but "A", "", "C" gives "A  C" with two spaces.
QString TfrmVoucherLineEditor::ItemTitle() const
{
    return QStringList{m_itemName, m_subItemName, m_shortName}.join(QLatin1Char(' ')).trimmed();
}

void TfrmVoucherLineEditor::ShowHeaderText(const QString &text)
{
    lblHeaderItem->setText(lblHeaderItem->fontMetrics().elidedText(text, Qt::ElideRight, HeaderWidth));
}

// While adding, all four links are off. Otherwise, for example, with 3 lines and current 2, 처음/이전
// are on and 다음/마지막 off. A current position below 0 turns 다음/마지막 off.
void TfrmVoucherLineEditor::UpdateNavLinks()
{
    const int current = CurrentPosition();
    const int count = LineCount();
    const bool editing = !m_adding;
    lblFirst->setEnabled(editing && current > 0);
    lblPrior->setEnabled(editing && current > 0);
    lblNext->setEnabled(editing && current >= 0 && current < count - 1);
    lblLast->setEnabled(editing && current >= 0 && current < count - 1);
}

// Ignored while adding a line. With unsaved changes, 취소 stays put, 예 moves only if WriteLine
// succeeds, and 아니오 moves and drops the changes.
void TfrmVoucherLineEditor::Navigate(TMove move)
{
    if (m_adding)
        return;
    if (Unsaved()) {
        const TDialogs::Button answer = AskSaveLine(m_caption);
        if (answer == TDialogs::Cancel)
            return;
        if (answer == TDialogs::Yes && !WriteLine())
            return;
    }
    const int count = LineCount();
    if (count == 0)
        return;
    // The target is clamped to the list. For example, Prior from 0 stays at 0, and Next from
    // position 4 of 5 lines stays at 4.
    int target = CurrentPosition();
    switch (move) {
    case TMove::First:
        target = 0;
        break;
    case TMove::Prior:
        target = qMax(0, target - 1);
        break;
    case TMove::Next:
        target = qMin(count - 1, target + 1);
        break;
    case TMove::Last:
        target = count - 1;
        break;
    }
    SetCurrentPosition(target);
    // The window's grid follows first, so that the line is shown with its facts loaded.
    LinesChanged();
    LoadCurrentLine();
}

// A failed WriteLine keeps the dialog on the line as typed.
void TfrmVoucherLineEditor::btnSaveAndNewClick()
{
    if (WriteLine())
        StartNewLine();
}

void TfrmVoucherLineEditor::btnSaveAndCloseClick()
{
    if (WriteLine())
        accept();
}

// m_modified is cleared before reject, so the rejected dialog does not count as holding typed
// changes.
void TfrmVoucherLineEditor::btnCancelClick()
{
    m_modified = false;
    reject();
}

// The list sits just under the kind box, in dialog coordinates, as wide as the box plus its button
// plus 1. Its height is 15 px per kind, capped at 45: 2 kinds give 30, while 3 or more give 45,
// plus the frame on both sides.
void TfrmVoucherLineEditor::ShowKindList(bool show)
{
    if (!show) {
        m_kindList->hide();
        return;
    }
    const QPoint below = m_kindBox->mapTo(this, QPoint(0, m_kindBox->height()));
    const int count = int(m_kindList->count());
    const int height = count >= 4 ? 45 : 15 * count;
    m_kindList->setGeometry(below.x(), below.y(), m_kindBox->width() + m_kindButton->width() + 1,
                            height + 2 * m_kindList->frameWidth());
    m_kindList->show();
    m_kindList->raise();
}

// Setting the text fires the kind box's textChanged handler, which stores m_kind and marks the
// line modified. With no current item, the list just closes.
void TfrmVoucherLineEditor::TakeKindFromList()
{
    if (QListWidgetItem *item = m_kindList->currentItem())
        m_kindBox->setText(item->text());
    m_kindList->hide();
    m_kindBox->setFocus();
}

// Returns true when the key was consumed here. Up and Down walk item → sub-item → short name →
// quantity → price → kind. Enter in the item box is not handled here.
bool TfrmVoucherLineEditor::KeyInField(QWidget *field, QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = IsEnter(event);
    // In the list, Enter takes the highlighted kind and Esc closes it back to the kind box. Other
    // keys go on to the list for its own movement.
    if (field == m_kindList) {
        if (enter) {
            TakeKindFromList();
            return true;
        }
        if (key == Qt::Key_Escape) {
            m_kindList->hide();
            m_kindBox->setFocus();
            return true;
        }
        return false;
    }
    // Esc first closes an open kind list from the kind box. Anywhere else it goes to Escape.
    if (key == Qt::Key_Escape) {
        if (field == m_kindBox && m_kindList->isVisible()) {
            m_kindList->hide();
            return true;
        }
        Escape();
        return true;
    }
    if (field == m_itemBox) {
        if (key == Qt::Key_Down) {
            m_subItemBox->setFocus();
            return true;
        }
        if (key == Qt::Key_F12) {
            PickItem(true);
            return true;
        }
    } else if (field == m_subItemBox || field == eShortName) {
        if (enter || key == Qt::Key_Down) {
            (field == m_subItemBox ? static_cast<QWidget *>(eShortName) : eQuantity)->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            (field == m_subItemBox ? m_itemBox : m_subItemBox)->setFocus();
            return true;
        }
        if (key == Qt::Key_F12) {
            PickItem(true);
            return true;
        }
    } else if (field == eQuantity) {
        if (enter || key == Qt::Key_Down) {
            eUnitPrice->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            eShortName->setFocus();
            return true;
        }
    } else if (field == eUnitPrice) {
        if (enter || key == Qt::Key_Down) {
            m_kindBox->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            eQuantity->setFocus();
            return true;
        }
    } else if (field == m_kindBox) {
        // Enter leaves the kind box for "저장후추가" while adding, otherwise for "저장후 닫기". Focus goes
        // to 취소 when that button is disabled.
        const auto toButton = [this] {
            QPushButton *target = m_adding ? btnSaveAndNew : btnSaveAndClose;
            (target->isEnabled() ? target : btnCancel)->setFocus();
        };
        if (enter) {
            toButton();
            return true;
        }
        // Down opens into a visible list and selects its first row if none is current. With the
        // list hidden, Down goes to the buttons like Enter.
        if (key == Qt::Key_Down) {
            if (m_kindList->isVisible()) {
                m_kindList->setFocus();
                if (!m_kindList->currentItem())
                    m_kindList->setCurrentRow(0);
            } else {
                toButton();
            }
            return true;
        }
        if (key == Qt::Key_Up) {
            eUnitPrice->setFocus();
            return true;
        }
        if (key == Qt::Key_F12) {
            ShowKindList(!m_kindList->isVisible());
            return true;
        }
    }
    return false;
}

// Key presses consumed by KeyInField stop here; everything else still reaches
// TLineDialog::eventFilter.
bool TfrmVoucherLineEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && event->type() == QEvent::KeyPress) {
        if (KeyInField(widget, static_cast<QKeyEvent *>(event)))
            return true;
    } else if (widget && event->type() == QEvent::FocusIn) {
        // Entering the item, quantity or price box closes the kind list left open from the kind
        // box.
        if (widget == m_itemBox || widget == eQuantity || widget == eUnitPrice)
            m_kindList->hide();
        // The input method is turned off while a figure box has focus and restored when it loses
        // focus.
        if (widget == eQuantity || widget == eUnitPrice)
            ImeOff(widget);
    } else if (widget && event->type() == QEvent::FocusOut) {
        if (widget == eQuantity || widget == eUnitPrice)
            ImeRestore(widget);
        // The list closes when focus leaves it for anything but the kind box. This is why Esc and
        // TakeKindFromList can return focus to the box without closing the list twice.
        if (widget == m_kindList && QApplication::focusWidget() != m_kindBox)
            m_kindList->hide();
    }
    return TLineDialog::eventFilter(watched, event);
}

void TfrmVoucherLineEditor::paintEvent(QPaintEvent *event)
{
    // The gradient header is painted over the base dialog's painting.
    TLineDialog::paintEvent(event);
    QPainter painter(this);
    PaintGradientHeader(this, painter);
}
