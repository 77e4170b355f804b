/*
 * Builds the common frame of the payment line dialogs: a painted header with the slip name, a
 * two-column grid of captioned fields, a type field with its own drop-down list, a related-items
 * menu, and OK and Cancel. Derived dialogs add rows with AddRow and register fields with
 * WatchField. A single event filter then gives every registered field Enter, Up and Down movement
 * over the visible, enabled fields, Esc leaving as TLineDialog does, optional digit-only keys, and
 * input-method switching. OK passes only when the type text names an accepted code and
 * CheckEntries agrees. RunPaymentLineDialog then has the dialog apply itself to a new or existing
 * row.
 */
#include "vouchers/windows/PaymentLineDialog.h"

#include "base/Dialogs.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "vouchers/services/SaleVoucher.h"
#include "windows/FigureBox.h"
#include "windows/FormRoutines.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString DialogCaption = QStringLiteral("입출금전표");
constexpr int HeaderHeight = 29;

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// What a field shows, whatever kind of box it is.
QString Shown(const QWidget *field)
{
    // Tries text, then currentText, then checked, so edits, combo boxes and check boxes all
    // compare by what they show. A widget with none of these counts as an empty string.
    for (const char *property : {"text", "currentText", "checked"}) {
        if (const QVariant value = field->property(property); value.isValid())
            return value.toString();
    }
    return {};
}

} // namespace

TfrmPaymentLineDialog::TfrmPaymentLineDialog(const QString &slipName, const QList<int> &typeCodes,
                                             int helpTopic, QWidget *parent)
    : TLineDialog(parent)
    , m_codes(typeCodes)
    , m_accepted(typeCodes)
{
    setWindowTitle(DialogCaption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    HelpShortcut(this, helpTopic);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    outer->setSpacing(6);

    auto *header = new QWidget(this);
    header->setFixedHeight(HeaderHeight);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(8, 0, 8, 0);
    auto *slip = new QLabel(header);
    slip->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    auto *slipLabel = new QLabel(slipName, header);
    slipLabel->setObjectName(QStringLiteral("lblSlip"));
    QFont bold = slipLabel->font();
    bold.setBold(true);
    slipLabel->setFont(bold);
    headerLayout->addWidget(slip);
    headerLayout->addWidget(slipLabel);
    headerLayout->addStretch(1);
    outer->addWidget(header);

    auto *body = new QWidget(this);
    m_grid = new QGridLayout(body);
    m_grid->setContentsMargins(14, 4, 14, 4);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(6);
    m_grid->setColumnStretch(1, 1);
    outer->addWidget(body);

    eTransactType = new QLineEdit(body);
    eTransactType->setObjectName(QStringLiteral("eTransactType"));
    btnFindTransactType = new QToolButton(body);
    btnFindTransactType->setObjectName(QStringLiteral("btnFindTransactType"));
    btnFindTransactType->setArrowType(Qt::DownArrow);
    btnFindTransactType->setFocusPolicy(Qt::NoFocus);
    auto *typeRow = new QWidget(body);
    auto *typeLayout = new QHBoxLayout(typeRow);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->setSpacing(1);
    typeLayout->addWidget(eTransactType, 1);
    typeLayout->addWidget(btnFindTransactType);
    AddRow(QStringLiteral("거래구분"), typeRow);
    // The type field is first in m_fields, which puts it at index 0 of FocusChain. showEvent
    // therefore starts the focus at index 1.
    m_fields.append(eTransactType);

    // The list is a child of the dialog, not of the body, so when shown it can float over the grid
    // rows below the type field.
    eTransactTypeList = new QListWidget(this);
    eTransactTypeList->setObjectName(QStringLiteral("eTransactTypeList"));
    for (const int code : std::as_const(m_codes)) {
        QString name;
        PaymentTypeName(code, name);
        eTransactTypeList->addItem(name);
    }
    eTransactTypeList->hide();
    // Tab passes the list by; Down, F12 and a click reach it.
    eTransactTypeList->setFocusPolicy(Qt::ClickFocus);
    eTransactTypeList->installEventFilter(this);
    eTransactType->installEventFilter(this);
    // Every change to the text, whether typed, picked or set, calls TypeChanged with the code that
    // the text maps to.
    connect(eTransactType, &QLineEdit::textChanged, this, [this] { TypeChanged(TypeCode()); });
    connect(btnFindTransactType, &QToolButton::clicked, this, [this] {
        eTransactType->setFocus();
        ShowDropDown(!DropDownShown());
    });
    connect(eTransactTypeList, &QListWidget::itemClicked, this, [this] { PickListRow(true); });

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(14, 4, 14, 0);
    lblRelated = new TClickLabel(QStringLiteral("관련항목 >>"), this);
    lblRelated->setObjectName(QStringLiteral("lblRelated"));
    mnuRelated = new QMenu(this);
    mnuRelated->setObjectName(QStringLiteral("mnuRelated"));
    connect(lblRelated, &TClickLabel::clicked, this, [this] { PopupBelow(lblRelated, mnuRelated); });
    btnOk = new QPushButton(QStringLiteral("확인"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    connect(btnOk, &QPushButton::clicked, this, &TfrmPaymentLineDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPaymentLineDialog::reject);
    bottom->addWidget(lblRelated);
    bottom->addStretch(1);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    outer->addLayout(bottom);
    // A fixed size makes the dialog shrink or grow as TypeChanged hides and shows rows.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

int TfrmPaymentLineDialog::TypeCode() const
{
    return PaymentTypeCode(eTransactType->text());
}

void TfrmPaymentLineDialog::SelectType(int code)
{
    // An unlisted code gives -1 and clears the selection, but the field still gets that code's
    // name.
    const int row = int(m_codes.indexOf(code));
    eTransactTypeList->setCurrentRow(row);
    QString name;
    PaymentTypeName(code, name);
    eTransactType->setText(name);
}

bool TfrmPaymentLineDialog::DropDownShown() const
{
    return eTransactTypeList->isVisible();
}

void TfrmPaymentLineDialog::ShowDropDown(bool show)
{
    if (!show) {
        eTransactTypeList->hide();
        return;
    }
    const QPoint below = eTransactType->mapTo(this, QPoint(0, eTransactType->height()));
    const int rows = int(eTransactTypeList->count());
    // A row height of 0 or less falls back to 16.
    const int rowHeight =
        eTransactTypeList->sizeHintForRow(0) > 0 ? eTransactTypeList->sizeHintForRow(0) : 16;
    // The list is as wide as the field plus the arrow button plus 1, and as tall as every row plus
    // the frame. For example, 3 rows of 18 px with a 1 px frame give 56 px.
    eTransactTypeList->setGeometry(below.x(), below.y(),
                                   eTransactType->width() + btnFindTransactType->width() + 1,
                                   rows * rowHeight + 2 * eTransactTypeList->frameWidth());
    eTransactTypeList->show();
    // Raised so that it lies above the grid's later rows.
    eTransactTypeList->raise();
}

void TfrmPaymentLineDialog::accept()
{
    // The check goes by the text, so a typed name that matches an accepted code passes just as a
    // picked one does.
    if (!m_accepted.contains(TypeCode())) {
        TDialogs::MessageBox(QStringLiteral("거래구분을 목록에서 선택하세요."), DialogCaption,
                             TDialogs::Warning);
        eTransactType->setFocus();
        return;
    }
    if (!CheckEntries())
        return;
    // Only after both checks does QDialog close with Accepted.
    TLineDialog::accept();
}

void TfrmPaymentLineDialog::AddRow(const QString &caption, QWidget *field)
{
    // Each call takes the next free row, so rows appear in call order. The caption is named "lbl_"
    // plus the field's object name, so that name must be set first.
    const int row = m_grid->rowCount();
    auto *label = new QLabel(caption, field->parentWidget());
    label->setObjectName(QStringLiteral("lbl_") + field->objectName());
    m_grid->addWidget(label, row, 0);
    m_grid->addWidget(field, row, 1);
}

QLabel *TfrmPaymentLineDialog::AddHeadline(const QString &text)
{
    auto *label = new QLabel(text, m_grid->parentWidget());
    // Spans both columns of a new row.
    m_grid->addWidget(label, m_grid->rowCount(), 0, 1, 2);
    return label;
}

void TfrmPaymentLineDialog::WatchField(QWidget *field, bool numeric, bool limitKeys)
{
    m_fields.append(field);
    field->installEventFilter(this);
    // The filter reads these two properties on every focus change and key press.
    field->setProperty("qbNumeric", numeric);
    field->setProperty("qbLimitKeys", limitKeys);
}

bool TfrmPaymentLineDialog::ReadAmount(QLineEdit *field, Currency &value)
{
    const TFigure figure = ParseFigure(field->text(), TFigureRule::Exact().Optional());
    if (figure.Ok) {
        value = figure.Value;
        return true;
    }
    // A refusal leaves value untouched and returns false.
    RefuseFigureBox(field, figure.Error, DialogCaption);
    return false;
}

bool TfrmPaymentLineDialog::ReadRate(QLineEdit *field, Currency &value)
{
    return ReadRateBox(field, value, QStringLiteral("수수료율을 0에서 100 사이의 숫자로 입력하세요."), false);
}

QList<QWidget *> TfrmPaymentLineDialog::FocusChain() const
{
    QList<QWidget *> chain;
    for (QWidget *field : m_fields) {
        // Hidden or disabled fields are skipped, so Enter jumps over rows that TypeChanged hid.
        if (field->isVisibleTo(this) && field->isEnabled())
            chain.append(field);
    }
    return chain;
}

void TfrmPaymentLineDialog::FocusNext(QWidget *from)
{
    const QList<QWidget *> chain = FocusChain();
    const qsizetype at = chain.indexOf(from);
    // Moving from the last field, or from a field not in the chain, goes to OK. With a chain of
    // [type, note, amount], Enter on amount focuses OK.
    if (at >= 0 && at + 1 < chain.size())
        chain.at(at + 1)->setFocus();
    else
        btnOk->setFocus();
}

void TfrmPaymentLineDialog::FocusPrevious(QWidget *from)
{
    const QList<QWidget *> chain = FocusChain();
    const qsizetype at = chain.indexOf(from);
    // Up on the first field, or on one outside the chain, stays put.
    if (at > 0)
        chain.at(at - 1)->setFocus();
}

void TfrmPaymentLineDialog::PickListRow(bool focusTypeField)
{
    // With no current item, the text stays as it was.
    if (QListWidgetItem *item = eTransactTypeList->currentItem())
        eTransactType->setText(item->text());
    if (focusTypeField) {
        eTransactType->setFocus();
        ShowDropDown(false);
    }
}

bool TfrmPaymentLineDialog::TypeFieldKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // The first Esc closes an open drop-down, and a second Esc leaves the dialog.
        if (DropDownShown())
            ShowDropDown(false);
        else
            Escape();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (DropDownShown()) {
            eTransactTypeList->setFocus();
            if (!eTransactTypeList->currentItem())
                eTransactTypeList->setCurrentRow(0);
        } else {
            // With the list closed, both Up and Down move to the next field.
            FocusNext(eTransactType);
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ShowDropDown(false);
        FocusNext(eTransactType);
        return true;
    case Qt::Key_F12:
        ShowDropDown(true);
        return true;
    default:
        return false;
    }
}

bool TfrmPaymentLineDialog::ListKey(QKeyEvent *event)
{
    if (IsEnter(event)) {
        // When m_enterKeepsListFocus is set, Enter takes the row's text but leaves the list open
        // and focused.
        PickListRow(!m_enterKeepsListFocus);
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        eTransactType->setFocus();
        return true;
    }
    return false;
}

bool TfrmPaymentLineDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (event->type() == QEvent::KeyPress && widget) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (widget == eTransactType)
            return TypeFieldKey(key);
        if (widget == eTransactTypeList)
            return ListKey(key);
        if (m_fields.contains(widget)) {
            // The derived dialog gets first claim on the key, for example F12 on the note field.
            if (FieldKey(widget, key))
                return true;
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Down:
                FocusNext(widget);
                return true;
            case Qt::Key_Up:
                FocusPrevious(widget);
                return true;
            case Qt::Key_Escape:
                Escape();
                return true;
            default:
                break;
            }
            // Swallowed characters never reach the field.
            if (widget->property("qbLimitKeys").toBool() && IsNonNumericCharacter(key))
                return true;
        }
    } else if (event->type() == QEvent::FocusIn && widget) {
        if (widget->property("qbNumeric").toBool())
            ImeOff(widget);
        // A focus anywhere outside the type field and its list closes the drop-down.
        if (widget != eTransactType && widget != eTransactTypeList)
            ShowDropDown(false);
    } else if (event->type() == QEvent::FocusOut && widget) {
        if (widget->property("qbNumeric").toBool())
            ImeRestore(widget);
        if (widget == eTransactTypeList) {
            // Leaving the list hides it, unless the focus went back to the type field.
            ShowDropDown(false);
        }
    }
    // Focus events, and key events not consumed above, still go on to the base filter.
    return TLineDialog::eventFilter(watched, event);
}

void TfrmPaymentLineDialog::paintEvent(QPaintEvent *event)
{
    TLineDialog::paintEvent(event);
    QPainter painter(this);
    // Painted after the base, so the header lies on top of the dialog's background.
    PaintGradientHeader(this, painter);
}

bool TfrmPaymentLineDialog::LineChanged() const
{
    QStringList shown;
    for (const QWidget *field : m_fields)
        shown.append(Shown(field));
    // The snapshots are compared whole, so typing a value and then restoring it counts as
    // unchanged.
    return shown != m_shownAtStart;
}

void TfrmPaymentLineDialog::showEvent(QShowEvent *event)
{
    // Tab goes through the fields in their order and then to "확인" and "취소"; the fields of a derived
    // dialog are made after the buttons, so the order is set once they all stand.
    QWidget *previous = nullptr;
    // The order runs through m_fields in the order they were registered, then OK, then Cancel.
    for (QWidget *next : m_fields + QList<QWidget *>{btnOk, btnCancel}) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    TLineDialog::showEvent(event);
    // The snapshot is taken at show, after StartNew or StartModify filled the fields, so only
    // later edits make LineChanged true.
    m_shownAtStart.clear();
    for (const QWidget *field : m_fields)
        m_shownAtStart.append(Shown(field));
    // Index 1 skips the type field. value returns null when there are fewer than two fields, and
    // then no focus is set.
    if (auto *first = FocusChain().value(1))
        first->setFocus();
}

bool RunPaymentLineDialog(TfrmPaymentLineDialog &dialog, TPaymentLines &lines, const TNewPaymentRow &newRow,
                          int pkid)
{
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // A set newRow means append. Otherwise the row is looked up by pkid, and an id no longer found
    // gives false even after OK.
    const TPaymentRow *existing = newRow ? nullptr : lines.Find(pkid);
    if (!newRow && !existing)
        return false;
    // ApplyLine works on a copy, and the lines change only through the Replace or Append below.
    TPaymentRow row = existing ? *existing : newRow();
    dialog.ApplyLine(row);
    if (existing)
        lines.Replace(row);
    else
        lines.Append(row);
    return true;
}
