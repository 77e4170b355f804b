/*
 * Provides the common base for master-record editor dialogs, plus helpers for drop-down code lists
 * and record-set errors. A derived editor adds fields with AddGeneralRow, AddPage, AddPageRow or
 * AddPageField and registers them with SetFields. It then opens through ExecNew or ExecEdit:
 * Prepare sets the tab order and collects the sorted existing codes, then the new or edit setup
 * runs, then exec checks permission. The flags m_modified, m_codeChecked, m_newRecord and m_done
 * decide when the code is validated, when to ask to save and which save buttons are enabled. One
 * event filter on the code field, its hint list and every registered field drives the Enter, Down
 * and Escape movement.
 */
#include "masters/windows/RecordEditor.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "masters/services/RecordSet.h"
#include "masters/windows/EditorParts.h"
#include "services/BLL.h"
#include "services/Common.h"
#include "services/Permission.h"
#include "windows/FormRoutines.h"
#include "windows/KeyboardEntry.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString Question = QStringLiteral("변경된 내용을 저장하시겠습니까?");
// Status lines shown in the hint list; ListBox1Pick never copies them into the code field.
const QString FreeCodeLine = QStringLiteral("(사용가능한 코드입니다)");
const QString TakenCodeLine = QStringLiteral("(중복되는 코드입니다)");
constexpr int CodeFieldWidth = 120;

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool IsAsciiDigit(QChar c)
{
    // Only '0' to '9' count, so other Unicode digits stay part of the prefix that CodePrefix
    // returns.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The characters before the first digit; the whole code when it has none.
QString CodePrefix(const QString &code)
{
    // For "AB12" the loop stops at i = 2 and returns "AB"; for "12" the prefix is empty, and for
    // "ABC" it is the whole code.
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (IsAsciiDigit(code.at(i)))
            return code.left(i);
    }
    return code;
}

// Drops the last character, a pair of surrogates counting as one.
void ChopCharacter(QString &text)
{
    // Text ending in a character stored as two UTF-16 units loses both units, so no lone high
    // surrogate is left before the "..." that SetHeader appends.
    const bool pair =
        text.size() >= 2 && text.back().isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate();
    text.chop(pair ? 2 : 1);
}

void SortCodes(QStringList &codes)
{
    // Sorting ignores case, which matches the case-insensitive fallback that Save uses when it
    // replaces a code.
    codes.sort(Qt::CaseInsensitive);
}

constexpr int DropDownRowHeight = 13;

class TDropDownRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Keeps the style's width but forces a fixed row height; together with setUniformItemSizes
        // every line gets the same compact height.
        return {QStyledItemDelegate::sizeHint(option, index).width(), DropDownRowHeight};
    }
};

} // namespace

void EnterDropDownList(QListWidget *list)
{
    // Focus alone makes the first line current without selecting it, and Enter takes only a selection.
    if (list->selectedItems().isEmpty())
        list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    list->setFocus();
}

void MakeDropDownList(QListWidget *list, const QWidget *window)
{
    // The delegate is parented to the list, so it is deleted along with the list.
    list->setItemDelegate(new TDropDownRowDelegate(list));
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An aid under its field: Tab passes it by, Down and a click enter it.
    list->setFocusPolicy(Qt::ClickFocus);
    QPalette palette = list->palette();
    // The background is the window color passed through DarkenColor, so the list differs from the
    // page it covers.
    palette.setColor(QPalette::Base, DarkenColor(window->palette().color(QPalette::Window), 95));
    list->setPalette(palette);
}

void ShowRecordError(const QString &message)
{
    TDialogs::MessageBox(message, QStringLiteral("Quillbrook"), TDialogs::Critical);
}

bool OpenRecordSet(TRecordSet &records)
{
    // Only EDatabaseError is caught and reported here; any other exception passes on to the
    // caller.
    try {
        records.Open();
    } catch (const EDatabaseError &e) {
        ShowRecordError(e.Message());
        return false;
    }
    return true;
}

// --- TfrmRecordEditor ---

TfrmRecordEditor::TfrmRecordEditor(TRecordSet &records, TMasterKind kind, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_records(records)
    , m_kind(kind)
{
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    auto *main = new QVBoxLayout(this);
    // SetFixedSize makes the dialog follow the layout's size hint, so the rows a derived editor
    // adds later still grow it.
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->setContentsMargins(8, 0, 8, 8);
    main->setSpacing(6);

    // The header band is painted by the window; its labels stand on it.
    const THeaderBand band = NewHeaderBand(this);
    QWidget *header = band.Band;
    QHBoxLayout *headerRow = band.Row;
    lblHeader = band.Title;
    const auto separator = [header, headerRow](const QString &text) {
        headerRow->addWidget(new QLabel(text, header));
    };
    const auto link = [this, header, headerRow](const QString &name, const QString &text, TMove move) {
        auto *label = new TClickLabel(text, header);
        label->setObjectName(name);
        // Each link captures its own TMove, so all four links share one Navigate.
        connect(label, &TClickLabel::clicked, this, [this, move] { Navigate(move); });
        headerRow->addWidget(label);
        return label;
    };
    separator(QStringLiteral("||"));
    lblFirst = link(QStringLiteral("lblFirst"), QStringLiteral("처음"), TMove::First);
    separator(QStringLiteral("|"));
    lblPrior = link(QStringLiteral("lblPrior"), QStringLiteral("이전"), TMove::Prior);
    separator(QStringLiteral("|"));
    lblNext = link(QStringLiteral("lblNext"), QStringLiteral("다음"), TMove::Next);
    separator(QStringLiteral("|"));
    lblLast = link(QStringLiteral("lblLast"), QStringLiteral("마지막"), TMove::Last);
    separator(QStringLiteral("||"));
    main->addWidget(header);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_generalPage = new QWidget;
    m_generalGrid = new QGridLayout(m_generalPage);
    m_generalGrid->setContentsMargins(12, 12, 12, 12);
    m_generalGrid->setHorizontalSpacing(8);
    m_generalGrid->setVerticalSpacing(6);
    m_generalGrid->setColumnStretch(1, 1);
    PageControl1->addTab(m_generalPage, QStringLiteral("일반"));
    m_counter = new QLabel(PageControl1);
    m_counter->setObjectName(QStringLiteral("lblRecordCounter"));
    m_counter->setContentsMargins(0, 0, 8, 0);
    PageControl1->setCornerWidget(m_counter, Qt::TopRightCorner);
    // Connected after the first page is added, so the currentChanged signal that the first addTab
    // sends does not reach PageControl1Change.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmRecordEditor::PageControl1Change);
    main->addWidget(PageControl1);

    eAlias = new QLineEdit(m_generalPage);
    eAlias->setObjectName(QStringLiteral("eAlias"));
    eAlias->setFixedWidth(CodeFieldWidth);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(eAlias);
    codeRow->addStretch(1);
    lblAlias = new QLabel(QStringLiteral("코드"), m_generalPage);
    lblAlias->setObjectName(QStringLiteral("lblAlias"));
    m_generalGrid->addWidget(lblAlias, 0, 0);
    m_generalGrid->addLayout(codeRow, 0, 1);
    // Key presses on the code field go to eAliasKeyPress through eventFilter.
    eAlias->installEventFilter(this);
    connect(eAlias, &QLineEdit::textChanged, this, &TfrmRecordEditor::eAliasChange);

    // Not in the grid: the list drops over the fields below the code.
    ListBox1 = new QListWidget(m_generalPage);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->hide();
    MakeDropDownList(ListBox1, this);
    ListBox1->installEventFilter(this);
    connect(ListBox1, &QListWidget::itemClicked, this, &TfrmRecordEditor::ListBox1Pick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto button = [this, buttons](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setMinimumWidth(88);
        buttons->addWidget(b);
        return b;
    };
    btnSaveAndNew = button(QStringLiteral("btnSaveAndNew"), QStringLiteral("저장후 추가"));
    btnSaveAndClose = button(QStringLiteral("btnSaveAndClose"), QStringLiteral("저장후 닫기"));
    btnCancel = button(QStringLiteral("btnCancel"), QStringLiteral("취소"));
    MarkCancelButton(btnCancel);
    main->addLayout(buttons);

    actSaveAndClose = new QAction(this);
    actSaveAndClose->setObjectName(QStringLiteral("actSaveAndClose"));
    // Ctrl+S and F11 both save and close; with WindowShortcut they work from any child of the
    // dialog.
    actSaveAndClose->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_F11)});
    actSaveAndClose->setShortcutContext(Qt::WindowShortcut);
    addAction(actSaveAndClose);
    connect(actSaveAndClose, &QAction::triggered, this, &TfrmRecordEditor::actSaveAndCloseExecute);
    connect(btnSaveAndNew, &QPushButton::clicked, this, &TfrmRecordEditor::btnSaveAndNewClick);
    // The button triggers the action, so the button and both shortcuts take one path.
    connect(btnSaveAndClose, &QPushButton::clicked, actSaveAndClose, &QAction::trigger);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmRecordEditor::btnCancelClick);

    // The counter follows the set, also when a list over it moves the row.
    connect(&m_records, &TRecordSet::CurrentChanged, this, &TfrmRecordEditor::UpdateRecordCounter);
}

void TfrmRecordEditor::AddGeneralRow(const QString &caption, QWidget *field)
{
    // Row 0 already holds the code, so rowCount is the next free row.
    const int row = m_generalGrid->rowCount();
    m_generalGrid->addWidget(new QLabel(caption, m_generalPage), row, 0);
    m_generalGrid->addWidget(field, row, 1);
}

QGridLayout *TfrmRecordEditor::AddPage(const QString &caption)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Copies the general page's margins and spacing, so added pages match it.
    grid->setContentsMargins(m_generalGrid->contentsMargins());
    grid->setHorizontalSpacing(m_generalGrid->horizontalSpacing());
    grid->setVerticalSpacing(m_generalGrid->verticalSpacing());
    grid->setColumnStretch(1, 1);
    // The room the fields do not take stays right of them, not between the captions and the fields.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    PageControl1->addTab(page, caption);
    return grid;
}

void TfrmRecordEditor::AddPageRow(QGridLayout *grid, const QString &caption, QWidget *field)
{
    // An empty grid still counts one row.
    const int row = grid->itemAtPosition(0, 0) ? grid->rowCount() : 0;
    grid->addWidget(new QLabel(caption, grid->parentWidget()), row, 0);
    grid->addWidget(field, row, 1);
}

QLineEdit *TfrmRecordEditor::AddPageField(QGridLayout *grid, const QString &caption, const char *name,
                                          int width)
{
    QLineEdit *field = NewLineField(grid->parentWidget(), name, width);
    AddPageRow(grid, caption, field);
    return field;
}

void TfrmRecordEditor::SetFields(const QList<QWidget *> &fields)
{
    // The list order is the order in which Enter and Down move through the fields; widgets left
    // out get no filtering and no modified tracking.
    m_fields = fields;
    for (QWidget *field : fields) {
        field->installEventFilter(this);
        WatchField(field);
    }
}

void TfrmRecordEditor::WatchField(QWidget *field)
{
    // Only the first matching type is connected; widgets of other types never mark the record
    // modified.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        connect(edit, &QLineEdit::textChanged, this, &TfrmRecordEditor::MarkModified);
    else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        // Both signals are connected so that typing into an editable combo counts as a change too.
        connect(combo, &QComboBox::currentIndexChanged, this, &TfrmRecordEditor::MarkModified);
        connect(combo, &QComboBox::editTextChanged, this, &TfrmRecordEditor::MarkModified);
    } else if (auto *date = qobject_cast<QDateTimeEdit *>(field))
        connect(date, &QDateTimeEdit::dateTimeChanged, this, &TfrmRecordEditor::MarkModified);
    else if (auto *check = qobject_cast<QAbstractButton *>(field))
        connect(check, &QAbstractButton::toggled, this, &TfrmRecordEditor::MarkModified);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
        connect(memo, &QPlainTextEdit::textChanged, this, &TfrmRecordEditor::MarkModified);
}

void TfrmRecordEditor::Prepare()
{
    // The derived editor has built its fields by now.
    SetReadingTabOrder(this);
    m_codes.clear();
    for (const QString &code : m_records.AllValues(QStringLiteral("Alias"))) {
        // Empty codes are skipped, so a blank alias never appears as a hint or counts as taken.
        if (!code.isEmpty())
            m_codes << code;
    }
    SortCodes(m_codes);
    BuildLists();
}

void TfrmRecordEditor::StartNew()
{
    Prepare();
    NewRecordSetup();
}

void TfrmRecordEditor::StartEdit()
{
    Prepare();
    EditSetup();
}

int TfrmRecordEditor::ExecNew()
{
    StartNew();
    return exec();
}

int TfrmRecordEditor::ExecEdit()
{
    StartEdit();
    return exec();
}

int TfrmRecordEditor::exec()
{
    // Here, and not in each window that opens an editor, so that no way in passes by the right.
    if (PermissionDenied(RecordEditorCode(m_kind)))
        return QDialog::Rejected;
    return QDialog::exec();
}

QString TfrmRecordEditor::RecordCounterText() const
{
    return m_counter->text();
}

void TfrmRecordEditor::NewRecordSetup()
{
    // Hints are off so that clearing and refilling the fields does not fill the hint list or mark
    // the record modified through eAliasChange.
    m_hintsOn = false;
    m_newRecord = true;
    UpdateNavigation();
    eAlias->clear();
    ClearFields();
    SetHeader(NewRecordHeader());
    UpdateRecordCounter();
    // The hints offer the next codes after the prefix of the code saved last; the field itself stays
    // as the computation leaves it (empty).
    eAlias->setText(FillCodeHints(m_codePrefix, QString()));
    eAlias->selectAll();
    m_hintsOn = true;
    // A new code starts unchecked, so entering any other field validates it first.
    m_codeChecked = false;
    // Runs after the fields are cleared because their textChanged signals have already called
    // MarkModified.
    SetModified(false);
    // Clearing m_done makes AskToSave ask again for the new record.
    m_done = false;
    PageControl1->setCurrentIndex(0);
    eAlias->setFocus();
    NewRecordReady();
}

void TfrmRecordEditor::EditSetup()
{
    m_hintsOn = false;
    ListBox1->hide();
    eAlias->setText(m_records.Text(QStringLiteral("Alias")));
    LoadFields();
    SetHeader(RecordHeader());
    m_hintsOn = true;
    // The stored code counts as checked, so leaving the field without changing it does not
    // validate it again.
    m_codeChecked = true;
    m_newRecord = false;
    UpdateNavigation();
    UpdateRecordCounter();
    // Runs last because LoadFields' text changes have already marked the record modified.
    SetModified(false);
    m_done = false;
    PageControl1->setCurrentIndex(0);
    eAlias->setFocus();
}

void TfrmRecordEditor::SetHeader(const QString &text)
{
    const QFontMetrics metrics(lblHeader->font());
    QString kept = text;
    QString shown = text;
    // Each pass drops one character from the full text and appends "..." until the result fits
    // HeaderLimit; for example "Customer ABC" becomes "Customer AB...", then "Customer A...". If
    // the text runs out, "..." alone is shown.
    while (metrics.horizontalAdvance(shown) > HeaderLimit() && !kept.isEmpty()) {
        ChopCharacter(kept);
        shown = kept + QStringLiteral("...");
    }
    lblHeader->setText(shown);
}

void TfrmRecordEditor::SetModified(bool modified)
{
    m_modified = modified;
    if (m_newRecord) {
        btnSaveAndNew->setEnabled(modified);
    } else {
        // Once an existing record was shown the button only opens a new one, saving what changed.
        btnSaveAndNew->setText(QStringLiteral("추가"));
        btnSaveAndNew->setEnabled(true);
    }
    btnSaveAndClose->setEnabled(modified);
    AdjustButtons();
}

void TfrmRecordEditor::MarkModified()
{
    // Avoids a SetModified call on every keystroke once the record is already marked modified.
    if (!m_modified)
        SetModified(true);
}

void TfrmRecordEditor::SetCodeText(const QString &code, bool checked)
{
    const bool hints = m_hintsOn;
    // The previous hints flag is restored rather than forced on; m_codeChecked is set after
    // setText because eAliasChange clears it.
    m_hintsOn = false;
    eAlias->setText(code);
    m_hintsOn = hints;
    m_codeChecked = checked;
}

void TfrmRecordEditor::UpdateNavigation()
{
    const int recNo = m_records.RecNo();
    const int count = m_records.RecordCount();
    // RecNo 0 means no current row. For row 3 of 3, back is true and ahead is false; on a new
    // record all four links are disabled.
    const bool back = !m_newRecord && recNo > 1;
    const bool ahead = !m_newRecord && recNo > 0 && recNo < count;
    lblFirst->setEnabled(back);
    lblPrior->setEnabled(back);
    lblNext->setEnabled(ahead);
    lblLast->setEnabled(ahead);
}

void TfrmRecordEditor::UpdateRecordCounter()
{
    // Shows, for example, "2/15"; it is blank for a new record or when there is no current row.
    if (m_newRecord || m_records.RecNo() == 0)
        m_counter->clear();
    else
        m_counter->setText(QStringLiteral("%1/%2").arg(m_records.RecNo()).arg(m_records.RecordCount()));
}

QString TfrmRecordEditor::OwnCode() const
{
    // A new record owns no code, so every existing code counts as taken; when editing, the
    // record's stored code is left out.
    return m_newRecord ? QString() : m_records.Text(QStringLiteral("Alias"));
}

QString TfrmRecordEditor::FillCodeHints(const QString &typed, const QString &ownCode)
{
    QString suggestion;
    // FillAliasCodeHints fills ListBox1 from m_codes and returns its suggestion through the out
    // parameter; the list is placed again because its lines may have changed width.
    TdmBLL::FillAliasCodeHints(typed, m_codes, eAlias, ListBox1, ownCode, suggestion);
    PlaceHintList();
    return suggestion;
}

void TfrmRecordEditor::PlaceHintList()
{
    // Mapped into m_generalPage coordinates because the list is a child of that page; it sits one
    // pixel below the field.
    const QPoint below = eAlias->mapTo(m_generalPage, QPoint(0, eAlias->height() + 1));
    ListBox1->move(below);
    // As wide as the code field, or as its widest line (the status lines are the longest).
    const int lines = ListBox1->count() > 0 ? ListBox1->sizeHintForColumn(0) : 0;
    // For a 120-pixel field, a 150-pixel widest line and a 1-pixel frame, the width is max(120,
    // 150 + 2 + 4) = 156.
    ListBox1->setFixedWidth(std::max(eAlias->width(), lines + 2 * ListBox1->frameWidth() + 4));
    ListBox1->raise();
}

bool TfrmRecordEditor::CheckCodeIfNeeded()
{
    // A code stays checked until eAliasChange clears the flag.
    if (m_codeChecked)
        return true;
    m_codeChecked = TdmBLL::CheckCode(OwnCode(), eAlias->text(), m_codes);
    if (!m_codeChecked) {
        // A rejected code brings the user back to the code field on the first tab.
        PageControl1->setCurrentIndex(0);
        eAlias->setFocus();
    }
    return m_codeChecked;
}

void TfrmRecordEditor::eAliasChange()
{
    // Any change clears the check, even one made by SetCodeText or during setup.
    m_codeChecked = false;
    if (!m_hintsOn)
        return;
    // Hints are turned off while the list is filled, so text changes made during the fill do not
    // run this handler again.
    m_hintsOn = false;
    SetModified(true);
    FillCodeHints(eAlias->text(), OwnCode());
    m_hintsOn = true;
}

bool TfrmRecordEditor::eAliasKeyPress(QKeyEvent *event)
{
    // Ctrl and Alt combinations pass through, so Ctrl+S still reaches the save action.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (IsEnter(event)) {
        FocusNextField(eAlias);
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Down:
        if (ListBox1->isVisible()) {
            EnterDropDownList(ListBox1);
        } else {
            FocusNextField(eAlias);
        }
        return true;
    case Qt::Key_Escape:
        // The first Escape hides the hint list; a second one calls close, which goes through
        // reject and AskToSave.
        if (ListBox1->isVisible())
            ListBox1->hide();
        else
            close();
        return true;
    case Qt::Key_F12:
        // F12 lists hints as if for a new code; on an existing record the key is only swallowed.
        if (m_newRecord)
            FillCodeHints(eAlias->text(), QString());
        return true;
    default:
        FillCodeHints(eAlias->text(), OwnCode());
        // Returning false lets the code field still handle the key.
        return false;
    }
}

bool TfrmRecordEditor::ListBox1KeyPress(QKeyEvent *event)
{
    if (IsEnter(event)) {
        ListBox1Pick();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        ListBox1->hide();
        eAlias->setFocus();
        return true;
    }
    return false;
}

void TfrmRecordEditor::ListBox1Pick()
{
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    // Selecting a status line does nothing, but focus returns to the code field either way.
    if (!selected.isEmpty() && selected.first()->text() != FreeCodeLine &&
        selected.first()->text() != TakenCodeLine) {
        eAlias->setText(selected.first()->text());
        ListBox1->hide();
    }
    eAlias->setFocus();
}

bool TfrmRecordEditor::FieldKeyPress(QWidget *, QKeyEvent *)
{
    // Returning true would consume the key before the common Enter, Down and Escape handling;
    // nothing is consumed here.
    return false;
}

void TfrmRecordEditor::FocusNextField(QWidget *field)
{
    // The code field and any unregistered widget map to -1, so the next field is m_fields[0];
    // after the last field, or with no fields at all, focus goes to a save button.
    const qsizetype at = field == eAlias ? -1 : m_fields.indexOf(field);
    if (at + 1 < m_fields.size()) {
        m_fields.at(at + 1)->setFocus();
        return;
    }
    FocusSaveButton();
}

void TfrmRecordEditor::FocusSaveButton()
{
    QPushButton *save = m_newRecord ? btnSaveAndNew : btnSaveAndClose;
    (save->isEnabled() ? save : btnCancel)->setFocus();
}

bool TfrmRecordEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == eAlias) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return eAliasKeyPress(static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
            ImeOff(eAlias);
            HideDropDowns();
            break;
        case QEvent::FocusOut:
            ImeRestore(eAlias);
            break;
        // The hint list follows the code field whenever the field moves or is resized.
        case QEvent::Move:
        case QEvent::Resize:
            PlaceHintList();
            break;
        default:
            break;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (watched == ListBox1) {
        if (event->type() == QEvent::KeyPress)
            return ListBox1KeyPress(static_cast<QKeyEvent *>(event));
        return QDialog::eventFilter(watched, event);
    }
    auto *field = qobject_cast<QWidget *>(watched);
    if (field && m_fields.contains(field)) {
        if (event->type() == QEvent::FocusIn) {
            ListBox1->hide();
            // Entering any field hides the hints and validates the code; FieldEntered runs only
            // for an accepted code, and a rejected one pulls focus back.
            if (CheckCodeIfNeeded())
                FieldEntered(field);
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (FieldKeyPress(field, key))
                return true;
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                return false;
            if (IsEnter(key) || key->key() == Qt::Key_Down) {
                FocusNextField(field);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                close();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmRecordEditor::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // Painted after the base dialog, so the gradient lies over the background and under the
    // header's child labels.
    PaintGradientHeader(this, painter);
}

void TfrmRecordEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    PlaceHintList();
}

void TfrmRecordEditor::PageControl1Change(int index)
{
    if (m_activeTab == 0 && index != 0) {
        // On failure, CheckCodeIfNeeded switches back to tab 0, which calls this handler again, so
        // m_activeTab stays 0.
        if (!CheckCodeIfNeeded())
            return;
        HideDropDowns();
        ListBox1->hide();
    }
    // Reads currentIndex rather than index, since a nested tab change may have moved it.
    m_activeTab = PageControl1->currentIndex();
    // Typing goes on in the first field of the tab shown, not where the hidden tab's focus fell.
    if (QWidget *first = ReadingOrder(PageControl1->currentWidget()).value(0)) {
        first->setFocus(Qt::TabFocusReason);
        // As when tabbed into: what is typed replaces the field's text.
        if (auto *edit = qobject_cast<QLineEdit *>(first))
            edit->selectAll();
    }
}

void TfrmRecordEditor::AddCode(const QString &code)
{
    if (code.isEmpty())
        return;
    m_codes << code;
    SortCodes(m_codes);
}

bool TfrmRecordEditor::Save()
{
    if (!m_modified)
        return true;
    const QString remembered = m_newRecord ? QString() : m_records.Text(QStringLiteral("Alias"));
    qint64 key = 0;
    try {
        key = WriteRecord(m_newRecord);
    } catch (const EDatabaseError &e) {
        // Nothing was written: the entries stay for the user to correct or drop.
        ShowRecordError(e.Message());
        return false;
    }
    if (key == 0)
        return false;
    m_lastSavedKey = key;
    const QString code = eAlias->text();
    if (m_newRecord) {
        AddCode(code);
    } else if (code != remembered) {
        // Tries an exact match first, then one that ignores case, and removes only the first
        // match; for example a saved "abc" whose list entry reads "ABC" is still replaced.
        qsizetype at = m_codes.indexOf(remembered);
        for (qsizetype i = 0; at < 0 && i < m_codes.size(); ++i) {
            if (m_codes.at(i).compare(remembered, Qt::CaseInsensitive) == 0)
                at = i;
        }
        if (at >= 0)
            m_codes.removeAt(at);
        AddCode(code);
    }
    SetModified(false);
    // m_done stops AskToSave from asking again about what was just saved.
    m_done = true;
    return true;
}

bool TfrmRecordEditor::AskToSave()
{
    // There is nothing to ask when nothing changed or the changes were already saved.
    if (!m_modified || m_done)
        return true;
    switch (TDialogs::MessageBox(Question, QuestionCaption(), TDialogs::Question,
                                 TDialogs::Yes | TDialogs::No | TDialogs::Cancel)) {
    case TDialogs::Yes:
        // Yes validates and saves; a false result stops the caller from moving on or closing.
        return CheckCodeIfNeeded() && Save();
    case TDialogs::No:
        return true;
    default:
        return false;
    }
}

void TfrmRecordEditor::Navigate(TMove move)
{
    m_navigating = true;
    const bool go = AskToSave();
    m_navigating = false;
    if (!go)
        return;
    switch (move) {
    case TMove::First:
        m_records.First();
        break;
    case TMove::Prior:
        m_records.Prior();
        break;
    case TMove::Next:
        m_records.Next();
        break;
    case TMove::Last:
        m_records.Last();
        break;
    }
    // Reloads the fields, header, links and counter for the row that is now current.
    EditSetup();
}

void TfrmRecordEditor::btnSaveAndNewClick()
{
    if (!CheckCodeIfNeeded() || !Save())
        return;
    m_hintsOn = false;
    // The next hints start from the prefix of the code just saved; for "AB12" that is "AB".
    m_codePrefix = CodePrefix(eAlias->text());
    NewRecordSetup();
}

void TfrmRecordEditor::actSaveAndCloseExecute()
{
    if (!CheckCodeIfNeeded() || !Save())
        return;
    m_done = true;
    // accept bypasses reject, so AskToSave does not run after a save.
    accept();
}

void TfrmRecordEditor::btnCancelClick()
{
    // Clearing the modified flag first makes reject's AskToSave let the changes go without asking.
    SetModified(false);
    m_done = true;
    reject();
}

void TfrmRecordEditor::reject()
{
    // Escape, the window's close button and Cancel all end here, where the user may save, discard
    // or stay.
    if (!AskToSave())
        return;
    QDialog::reject();
}
