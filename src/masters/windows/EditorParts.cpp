/*
 * Small builders for editor windows (a header band with an icon and a bold title, fixed-width line
 * fields, and left-packed control rows) plus two classes. TFieldDropDown adds a down-arrow button
 * and a hidden list under a line field. DropRequested, emitted by the button and by F12, is left
 * for the owner to handle; the owner passes the field's key presses to FieldKeyPress, and the
 * list's own keys come through eventFilter. TfrmFieldsDialog is a fixed-size dialog base whose
 * NewButtonRow, FieldKeyPress and CenterOnScreen give each dialog the same buttons, keys and
 * placement.
 */
#include "masters/windows/EditorParts.h"

#include "masters/windows/RecordEditor.h"
#include "services/Common.h"
#include "windows/FormRoutines.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace {

bool IsEnter(const QKeyEvent *event)
{
    // Return is the main keyboard key and Enter the keypad one; both count.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

THeaderBand NewHeaderBand(QWidget *window, bool stretch)
{
    THeaderBand header;
    header.Band = new QWidget(window);
    header.Band->setFixedHeight(29);
    header.Row = new QHBoxLayout(header.Band);
    header.Row->setContentsMargins(0, 0, 0, 0);
    header.Row->setSpacing(3);
    auto *picture = new QLabel(header.Band);
    // The picture is the style's standard file icon at 16 by 16.
    picture->setPixmap(window->style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    header.Row->addWidget(picture);
    header.Title = new QLabel(header.Band);
    header.Title->setObjectName(QStringLiteral("lblHeader"));
    QFont bold = header.Title->font();
    bold.setBold(true);
    header.Title->setFont(bold);
    header.Row->addWidget(header.Title);
    if (stretch)
        header.Row->addStretch(1);
    return header;
}

QLineEdit *NewLineField(QWidget *parent, const char *name, int width)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    // A width of 0 or less leaves the width to the layout.
    if (width > 0)
        field->setFixedWidth(width);
    return field;
}

QWidget *NewControlRow(QWidget *parent, const QList<QWidget *> &controls)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (QWidget *control : controls)
        layout->addWidget(control);
    // The trailing stretch keeps the controls packed at the left; adding them to the layout makes
    // the row their parent.
    layout->addStretch(1);
    return row;
}

// --- TFieldDropDown ---

TFieldDropDown::TFieldDropDown(QLineEdit *field, const QString &buttonName, const QString &listName,
                               QWidget *window)
    : QObject(field)
    , m_field(field)
{
    // With the field as its QObject parent, the drop-down is destroyed with the field; the button
    // and the list go on the field's parent page.
    QWidget *page = field->parentWidget();
    m_button = new QToolButton(page);
    m_button->setObjectName(buttonName);
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    // The button takes the field's height so that the two line up in the row.
    m_button->setFixedHeight(field->sizeHint().height());
    // A click only emits DropRequested; opening the list is up to whoever handles that signal.
    connect(m_button, &QToolButton::clicked, this, &TFieldDropDown::DropRequested);
    // The field and the button move into one row widget, which the caller places instead of the
    // bare field.
    m_row = NewControlRow(page, {field, m_button});
    m_list = new QListWidget(page);
    m_list->setObjectName(listName);
    m_list->hide();
    MakeDropDownList(m_list, window);
    // The drop-down filters the list's keys so that Enter and Escape work inside it.
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemClicked, this, &TFieldDropDown::Pick);
}

void TFieldDropDown::Toggle()
{
    if (m_list->isHidden()) {
        const int lines = m_list->count();
        // The height follows the line count up to a cap: 3 lines give 3*13+7 = 46, 5 lines give
        // 72, and 6 or more stay at 72.
        m_list->setFixedSize(m_field->width(), lines < 6 ? lines * 13 + 7 : 72);
        // The list is placed 1 pixel below the field, in its parent's coordinates, and raised
        // above sibling widgets.
        m_list->move(m_field->mapTo(m_list->parentWidget(), QPoint(0, m_field->height() + 1)));
        m_list->raise();
    }
    // Flips visibility, so a second call closes an open list.
    m_list->setVisible(m_list->isHidden());
}

void TFieldDropDown::Hide()
{
    m_list->hide();
}

void TFieldDropDown::Pick()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    // An empty selection leaves the field's text as it was; in both cases the list closes and
    // focus returns to the field.
    if (!selected.isEmpty())
        m_field->setText(selected.first()->text());
    m_list->hide();
    m_field->setFocus();
}

bool TFieldDropDown::FieldKeyPress(const QKeyEvent *event)
{
    // Ctrl and Alt combinations are left to other handlers.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Down:
        // Down and Escape are used only while the list is open; when it is closed they return
        // false, so the owner's own handling runs.
        if (m_list->isHidden())
            return false;
        EnterDropDownList(m_list);
        return true;
    case Qt::Key_Escape:
        if (m_list->isHidden())
            return false;
        m_list->hide();
        return true;
    case Qt::Key_F12:
        // F12 acts like the button, whether the list is open or closed.
        emit DropRequested();
        return true;
    default:
        return false;
    }
}

bool TFieldDropDown::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses in the list are handled here; all other events pass to QObject's filter.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (IsEnter(key)) {
            Pick();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            m_list->hide();
            m_field->setFocus();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// --- TfrmFieldsDialog ---

TfrmFieldsDialog::TfrmFieldsDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setFont(MakeFont(QStringLiteral("굴림"), 9));
}

QHBoxLayout *TfrmFieldsDialog::NewButtonRow()
{
    btnOk = new QPushButton(QStringLiteral("확인"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setMinimumWidth(80);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    btnCancel->setMinimumWidth(80);
    // "취소" drops what was entered without the close question of Esc and the close box.
    connect(btnCancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    return buttons;
}

bool TfrmFieldsDialog::FieldLookup(QWidget *)
{
    // The base has no lookup, so F12 stays unhandled unless a derived dialog answers it.
    return false;
}

bool TfrmFieldsDialog::FieldKeyPress(QWidget *field, const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves focus to the next field in the Tab chain.
        focusNextChild();
        return true;
    case Qt::Key_Escape:
        // Escape goes through reject(), which, unlike the cancel button, reaches any override.
        reject();
        return true;
    case Qt::Key_F12:
        return FieldLookup(field);
    default:
        return false;
    }
}

void TfrmFieldsDialog::CenterOnScreen()
{
    // The size is settled first so that centering uses the final size; otherwise a dialog not yet
    // laid out would be placed by its old size.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
