/*
 * Builds the dialogs that edit a list of item lines and the dialog for a single line.
 * THeaderBandDialog gives both a fixed-size frame whose top is the painted header band, plus a
 * button maker. TItemListDialog fills a QTreeWidget with the add, edit and delete links, the line
 * list and the save buttons, and hands a double-clicked or selected line to its subclass's
 * EditLine. TItemLineDialog is opened on that same tree and one of its items, or none for a new
 * line. A save asks the subclass through LineReady and FillLine, then writes into the tree and
 * makes the written line current.
 */
#include "masters/windows/ItemLineDialogs.h"

#include "base/Dialogs.h"
#include "masters/services/BillOfMaterials.h"
#include "masters/windows/ClickLabel.h"
#include "masters/windows/EditorParts.h"
#include "services/Common.h"
#include "windows/FigureBox.h"
#include "windows/FormRoutines.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A command link in the row: the text is wrapped in <u> so it shows underlined, and the object
// name lets the label be found by name.
TClickLabel *AddCommand(QWidget *parent, QHBoxLayout *row, const char *name, const QString &text,
                        const QString &tip)
{
    auto *label = new TClickLabel(QStringLiteral("<u>%1</u>").arg(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setToolTip(tip);
    row->addWidget(label);
    return label;
}

} // namespace

// --- the header band ---

THeaderBandDialog::THeaderBandDialog(const QString &header, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    DialogLayout = new QVBoxLayout(this);
    // No top margin: the header band, added first, sits flush with the dialog's top edge, while
    // the other sides keep 8 pixels.
    DialogLayout->setContentsMargins(8, 0, 8, 8);
    DialogLayout->setSpacing(6);
    const THeaderBand band = NewHeaderBand(this, false);
    HeaderRow = band.Row;
    lblHeader = band.Title;
    lblHeader->setText(header);
    DialogLayout->addWidget(band.Band);
}

QPushButton *THeaderBandDialog::AddButton(QHBoxLayout *row, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    // Not auto-default, so focusing the button does not make it the default button that Enter
    // presses.
    button->setAutoDefault(false);
    button->setMinimumWidth(88);
    row->addWidget(button);
    return button;
}

void THeaderBandDialog::paintEvent(QPaintEvent *event)
{
    // The base painting runs first, so the gradient header is drawn over the dialog's background;
    // child widgets such as the band's labels paint on top of it afterwards.
    QDialog::paintEvent(event);
    QPainter painter(this);
    PaintGradientHeader(this, painter);
}

// --- the list of lines ---

TItemListDialog::TItemListDialog(const QString &header, QWidget *parent)
    : THeaderBandDialog(header, parent)
{}

void TItemListDialog::AddLineCommands(QWidget *parent, QVBoxLayout *layout, const QString &addTip,
                                      const QString &editTip, const QString &deleteTip)
{
    auto *commands = new QHBoxLayout;
    commands->addStretch(1);
    // Each link gets the tip the subclass passes; the "|" labels between them are plain
    // separators.
    lblAdd = AddCommand(parent, commands, "lblAdd", QStringLiteral("추가"), addTip);
    commands->addWidget(new QLabel(QStringLiteral("|"), parent));
    lblEdit = AddCommand(parent, commands, "lblEdit", QStringLiteral("수정"), editTip);
    commands->addWidget(new QLabel(QStringLiteral("|"), parent));
    lblDelete = AddCommand(parent, commands, "lblDelete", QStringLiteral("삭제"), deleteTip);
    layout->addLayout(commands);
}

void TItemListDialog::AddLineList(QWidget *parent, QVBoxLayout *layout, const QStringList &headers,
                                  const QList<int> &widths, const QSize &minimum)
{
    ListView1 = new QTreeWidget(parent);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(int(headers.size()));
    ListView1->setHeaderLabels(headers);
    // No root decoration: the lines are a flat list of top-level items without expand marks.
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lines are never edited in place; a double click opens the subclass's EditLine instead.
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Widths shorter than the headers leave the remaining columns at their default, as does any
    // width below 1, not only 0.
    for (int column = 0; column < widths.size(); ++column) {
        if (widths[column] > 0)
            ListView1->setColumnWidth(column, widths[column]);
    }
    ListView1->header()->setStretchLastSection(true);
    ListView1->setMinimumSize(minimum);
    // Stretch 1 gives the list the height the dialog has beyond its other rows.
    layout->addWidget(ListView1, 1);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { EditLine(item); });
}

void TItemListDialog::AddSaveButtons()
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = AddButton(buttons, "btnOK", QStringLiteral("저장"));
    btnCancel = AddButton(buttons, "btnCancel", QStringLiteral("취소"));
    MarkCancelButton(btnCancel);
    DialogLayout->addLayout(buttons);
    // "취소" drops what was entered without the close question of Esc and the close box.
    connect(btnCancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
}

void TItemListDialog::SelectFirstLine()
{
    // On an empty list nothing becomes current.
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
}

void TItemListDialog::EditSelectedLine()
{
    // A current item may be unselected, so only a line that is both current and selected is
    // edited.
    if (QTreeWidgetItem *line = ListView1->currentItem(); line && line->isSelected())
        EditLine(line);
}

int TItemListDialog::DeleteSelectedLine()
{
    QTreeWidgetItem *line = ListView1->currentItem();
    // Nothing is removed, and -1 returned, when no line is current and selected or the user
    // declines ConfirmDelete.
    if (!line || !line->isSelected() || !ConfirmDelete())
        return -1;
    const int at = ListView1->indexOfTopLevelItem(line);
    delete ListView1->takeTopLevelItem(at);
    // The line now at the removed index becomes current, or the last one when the removed line was
    // last; e.g. deleting index 2 of 3 lines leaves 2 and selects index 1.
    if (const int count = ListView1->topLevelItemCount(); count > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(std::min(at, count - 1)));
    return at;
}

void TItemListDialog::ShowRefusedLine(const QString &message, const QString &caption, int line)
{
    TDialogs::MessageBox(message, caption, TDialogs::Warning);
    // An index outside the list gives a null item, leaving the current line as it was; the list
    // gets the focus either way.
    if (QTreeWidgetItem *item = ListView1->topLevelItem(line))
        ListView1->setCurrentItem(item);
    ListView1->setFocus();
}

// --- one line ---

TItemLineDialog::TItemLineDialog(const QString &header, QTreeWidget *lines, QTreeWidgetItem *line,
                                 TPickItem pickItem, QWidget *parent)
    : THeaderBandDialog(header, parent)
    , m_lines(lines)
    , m_line(line)
    , m_pickItem(std::move(pickItem))
{
    // SetFixedSize makes the dialog follow its layout's size hint, so the user cannot resize it.
    DialogLayout->setSizeConstraint(QLayout::SetFixedSize);
}

void TItemLineDialog::AddFindButton(QLineEdit *itemField, const QString &text)
{
    m_itemField = itemField;
    // This filter on the item field is what turns F12 there into btnFindItemClick; see
    // eventFilter.
    m_itemField->installEventFilter(this);
    btnFindItem = new QToolButton(this);
    btnFindItem->setObjectName(QStringLiteral("btnFindItem"));
    btnFindItem->setText(text);
    btnFindItem->setToolTip(QStringLiteral("상품 찾기 (F12)"));
    // NoFocus keeps the button out of the Tab order and keeps a click from taking focus away from
    // the item field.
    btnFindItem->setFocusPolicy(Qt::NoFocus);
    connect(btnFindItem, &QToolButton::clicked, this, &TItemLineDialog::btnFindItemClick);
}

void TItemLineDialog::AddSaveButtons()
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSaveAndNew = AddButton(buttons, "btnSaveAndNew", QStringLiteral("저장후추가"));
    btnSaveAndClose = AddButton(buttons, "btnSaveAndClose", QStringLiteral("저장후닫기"));
    btnCancel = AddButton(buttons, "btnCancel", QStringLiteral("취소"));
    MarkCancelButton(btnCancel);
    DialogLayout->addLayout(buttons);
    connect(btnSaveAndNew, &QPushButton::clicked, this, &TItemLineDialog::btnSaveAndNewClick);
    connect(btnSaveAndClose, &QPushButton::clicked, this, &TItemLineDialog::btnSaveAndCloseClick);
    // Here "취소" goes through the virtual reject, unlike the list dialog's cancel, which calls
    // QDialog::reject directly.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TItemLineDialog::StartNewLine()
{
    // With m_line null the next WriteLine appends a new item instead of overwriting the one last
    // written; the item id is reset to 0 before the subclass empties its fields.
    m_line = nullptr;
    m_itemId = 0;
    ClearFields();
}

bool TItemLineDialog::ReadQuantityOf(QLineEdit *edit, Currency &quantity)
{
    // Reads the field through ReadFigureBox with the Exact rule; the result and any message are
    // ReadFigureBox's.
    TFigureRule rule = TFigureRule::Exact();
    return ReadFigureBox(edit, quantity, rule);
}

bool TItemLineDialog::WriteLine()
{
    Currency quantity;
    // A refused line changes nothing in the list; LineReady reports the reason itself.
    if (!LineReady(quantity))
        return false;
    // A new item is appended as the last top-level item, so its number is the new count; e.g. with
    // 4 lines it sits at index 4 and FillLine gets 5. An existing line keeps its position and
    // number.
    QTreeWidgetItem *item = m_line ? m_line : new QTreeWidgetItem(m_lines);
    FillLine(item, m_lines->indexOfTopLevelItem(item) + 1, quantity);
    // The written line becomes current in the list behind the dialog, also when the dialog then
    // starts a new line.
    m_lines->setCurrentItem(item);
    return true;
}

bool TItemLineDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_itemField && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F12) {
        btnFindItemClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TItemLineDialog::btnSaveAndNewClick()
{
    if (!WriteLine())
        return false;
    StartNewLine();
    return true;
}

bool TItemLineDialog::btnSaveAndCloseClick()
{
    if (!WriteLine())
        return false;
    // The dialog closes as accepted only after the line was written.
    accept();
    return true;
}
