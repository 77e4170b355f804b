/*
 * Shows opening-balance rows in an editable table and posts each edited row as a whole. The model
 * keeps at most one pending row with a copy of its values from before the first change, so Esc and
 * failed posts can give them back. The delegate opens a line editor per cell: number cells are
 * checked by one shared parser, and date cells use TDateCellEdit for typing by part. The view
 * refuses to let focus leave a number editor whose text does not read. The frame posts the pending
 * row when the current row moves and before refresh, find, print, export and closing, and it keeps
 * window and column sizes in the custom ini file.
 */
#include "masters/windows/OpeningGrid.h"

#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "data/Dbacc.h"
#include "masters/services/OpeningBalances.h"
#include "print/GridColumns.h"
#include "print/GridExport.h"
#include "print/PrtReport.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "services/DateInput.h"
#include "services/FigureInput.h"
#include "services/Options.h"
#include "windows/FigureBox.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The number as money, grouped by thousands, with the decimals it has (at most four).
QString GroupedNumber(const QVariant &value)
{
    // Example: 1234567.5 gives the text "1234567.5", which becomes "1,234,567.5"; the fraction is
    // kept as Currency wrote it.
    QString text = Currency::fromDouble(value.toDouble()).toString();
    // The sign is taken off first so no comma lands after it: "-123456" would otherwise become
    // "-,123,456" instead of "-123,456".
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const int point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point);
    // Commas are inserted from the right in steps of three, and i > 0 keeps one off the front:
    // "123456" takes one at 3 and stops at 0.
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

// A typed number of a cell, empty for 0.
TFigure ReadCell(const QString &text)
{
    // Both the model and the delegate read a cell's text through this, so a number refused while
    // typing is refused the same way when it is stored.
    return ParseFigure(text, TFigureRule::Exact().Optional());
}

// A typed number read by the shared parser; false (the user told) when the text is no number or one
// beyond the limit of amounts.
bool ReadNumber(const QVariant &value, Currency &number)
{
    // A value that is already a Currency, not typed text, is taken as it is without parsing.
    if (value.userType() == qMetaTypeId<Currency>()) {
        number = value.value<Currency>();
        return true;
    }
    const TFigure figure = ReadCell(value.toString());
    if (!figure.Ok) {
        // The warning is titled after the active window, or after the application when no window
        // is active.
        const QWidget *window = QApplication::activeWindow();
        TDialogs::MessageBox(figure.Error, window ? window->windowTitle() : QApplication::applicationName(),
                             TDialogs::Warning);
        return false;
    }
    number = figure.Value;
    return true;
}

// Number cells compare as Currency, so typing the amount a cell already holds counts as no change;
// other cells compare by text.
bool SameValue(const TOpeningColumn &column, const QVariant &a, const QVariant &b)
{
    return column.Type == TOpeningColumn::Number ? a.value<Currency>() == b.value<Currency>()
                                                 : a.toString() == b.toString();
}

// Stored dates and the date editor's text use this layout; SelectPart's offsets 0, 5 and 8 depend
// on it.
QString DateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The date cell's editor. A click on the year, the month or the day of the date it shows begins a typing
// of that part, read key by key as the date boxes read theirs, or of a whole date from the year when the
// keys can make none there; the date shown is replaced, never typed into. Keys typed without such a click
// go into the text as in any cell.
class TDateCellEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

    // Ends a typing begun by a click; keys that named no date give back the date shown before them (false).
    bool Settle()
    {
        // Counts as complete when no click began a typing, no key was typed, or the keys read as a
        // whole date from the part clicked over the base date.
        const bool complete =
            !m_typing || m_typed.isEmpty() || ReadTypedDate(m_typed, m_start, m_base).Complete;
        if (!complete)
            setText(m_before);
        m_typing = false;
        m_typed.clear();
        return complete;
    }

    // A key that leaves the cell ends the typing; keys that named no date are refused with the date boxes'
    // message, and the cell stays open on the date shown before them (false).
    bool TakeTyping()
    {
        // The part where the typing began is selected again, so the user retypes that part after
        // the message.
        const int start = m_start;
        if (Settle())
            return true;
        ShowInvalidDate();
        SelectPart(start);
        return false;
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // A typing under way ends before a new click, and the click position is taken before the
        // base handler moves the cursor.
        Settle();
        const int clicked = cursorPositionAt(event->position().toPoint());
        QLineEdit::mousePressEvent(event);
        // Only a left click on text that reads as a date begins a typing; other clicks edit the
        // text normally.
        const QDate shown = ParseTypedDate(text().trimmed());
        if (event->button() != Qt::LeftButton || !shown.isValid())
            return;
        // Example: "20261120" clicked at position 5 has no separators, so 5 < 6 picks the month;
        // the text becomes "2026-11-20" and "11" is selected.
        m_start = PartAt(text(), clicked);
        m_base = shown;
        m_before = DateText(shown);
        m_typing = true;
        setText(m_before);
        SelectPart(m_start);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        // The part chosen stays chosen.
        if (!m_typing)
            QLineEdit::mouseMoveEvent(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Keys with Ctrl or Alt go to the line edit as shortcuts and are not read as date keys.
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (m_typing && plain) {
            const QString key = event->text();
            // A printable key is kept only while the keys so far can still make a date; otherwise
            // the typing is thrown away and the message shown.
            if (!key.isEmpty() && key.at(0).isPrint()) {
                if (ShowTyped(m_typed + key)) {
                    m_typed += key;
                } else {
                    Refuse();
                }
                event->accept();
                return;
            }
            // Backspace drops the last key; when none remain, or what remains can make no date,
            // the typing starts over from the date shown before.
            if (event->key() == Qt::Key_Backspace) {
                m_typed.chop(1);
                if (m_typed.isEmpty() || !ShowTyped(m_typed)) {
                    m_typed.clear();
                    setText(m_before);
                    SelectPart(m_start);
                }
                event->accept();
                return;
            }
        }
        // Any other key ends the typing before it is handled, but a lone modifier does not, so
        // Shift pressed ahead of a shifted key keeps it going.
        const int key = event->key();
        if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
            Settle();
        QLineEdit::keyPressEvent(event);
    }

private:
    // The part of the date text at the position: by its separators, or by the widths of "yyyyMMdd".
    static int PartAt(const QString &text, int position)
    {
        // With separators, the count of them before the position picks the part, the year first:
        // position 6 in "2026-11-20" has one before it, so the month.
        static const QRegularExpression separator(QStringLiteral("[-/.]"));
        const QString before = text.left(position);
        if (text.contains(separator))
            return qMin(int(before.count(separator)), int(DateDay));
        // Without separators the widths of "yyyyMMdd" decide: positions 0–3 are the year, 4–5 the
        // month, the rest the day.
        return position < 4 ? DateYear : position < 6 ? DateMonth : DateDay;
    }

    void SelectPart(int part)
    {
        // The offsets of the parts in "yyyy-MM-dd"; qBound keeps any part number within the three
        // entries.
        static constexpr int Starts[] = {0, 5, 8};
        static constexpr int Widths[] = {4, 2, 2};
        const int chosen = qBound(0, part, 2);
        setSelection(Starts[chosen], Widths[chosen]);
    }

    // Shows the date the keys name over the typing's base; false when they can make none.
    bool ShowTyped(const QString &typed)
    {
        // Read from the part clicked first; keys that make nothing there are read again as a whole
        // date from the year, the typing then starts at the year and the text shown before is
        // restored.
        TTypedDate read = ReadTypedDate(typed, m_start, m_base);
        if (!read.Possible && m_start != DateYear) {
            read = ReadTypedDate(typed, DateYear, m_base);
            if (!read.Possible)
                return false;
            m_start = DateYear;
            setText(m_before);
        }
        if (!read.Possible)
            return false;
        // A complete date replaces the text; until then the text stays and the selection moves to
        // the part the keys reach next.
        if (read.Complete)
            setText(DateText(read.Date));
        SelectPart(read.Next);
        return true;
    }

    void Refuse()
    {
        // The typed keys are cleared so the next key starts a fresh typing from the part clicked.
        m_typed.clear();
        setText(m_before);
        SelectPart(m_start);
        ShowInvalidDate();
    }

    // True from a left click on a shown date until Settle; only then are keys read as date parts.
    bool m_typing = false;
    QString m_typed;
    int m_start = DateYear;
    // The date shown at the click; typed keys fill parts of it, and Settle checks completeness
    // against it.
    QDate m_base;
    // The text a refusal or a failed Settle puts back.
    QString m_before;
};

} // namespace

// --- model ---

TOpeningGridModel::TOpeningGridModel(const QList<TOpeningColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(columns)
{}

void TOpeningGridModel::SetRows(const QList<TOpeningGridRow> &rows)
{
    // New rows drop any pending edit, its taken dates and the current-row mark, since row numbers
    // no longer refer to the same data.
    beginResetModel();
    m_rows = rows;
    m_pendingRow = -1;
    m_original.clear();
    m_takenDates.clear();
    m_currentRow = -1;
    endResetModel();
}

void TOpeningGridModel::SetStoredValues(int row, const QVariantList &values)
{
    // The values come back from a post; the pending state is cleared only when it was this row's,
    // and the header repaints to lose the "*".
    m_rows[row].Values = values;
    if (m_pendingRow == row) {
        m_pendingRow = -1;
        m_original.clear();
        m_takenDates.clear();
    }
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

void TOpeningGridModel::CancelPending()
{
    // Nothing is pending, so nothing is given back.
    if (m_pendingRow < 0)
        return;
    const int row = m_pendingRow;
    // The values copied on the row's first change come back for the whole row.
    m_rows[row].Values = m_original;
    m_pendingRow = -1;
    m_original.clear();
    m_takenDates.clear();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

void TOpeningGridModel::RevertDate(const QModelIndex &index)
{
    // Only a date cell of the pending row is reverted; other cells and rows are left to the base
    // view.
    if (!index.isValid() || index.row() != m_pendingRow ||
        m_columns.at(index.column()).Type != TOpeningColumn::Date)
        return;
    const int row = index.row();
    // The last valid date taken in this edit comes back, else the value before the edit:
    // "2026-01-05" at first, "20260110" taken, then "abc" typed gives "2026-01-10".
    m_rows[row].Values[index.column()] = m_takenDates.value(index.column(), m_original.value(index.column()));
    bool changed = false;
    // When the row now equals its original in every column, it is no longer pending and its "*"
    // goes.
    for (int column = 0; column < m_columns.size() && !changed; ++column)
        changed =
            !SameValue(m_columns.at(column), m_rows.at(row).Values.value(column), m_original.value(column));
    if (!changed) {
        m_pendingRow = -1;
        m_original.clear();
        m_takenDates.clear();
    }
    emit dataChanged(index, index);
    emit headerDataChanged(Qt::Vertical, row, row);
}

void TOpeningGridModel::SetCurrentRow(int row)
{
    // Both the old and the new row repaint their headers because the "▶" moves; the bounds checks
    // skip -1 and rows gone after a reset.
    const int previous = m_currentRow;
    m_currentRow = row;
    if (previous >= 0 && previous < rowCount())
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (row >= 0 && row < rowCount())
        emit headerDataChanged(Qt::Vertical, row, row);
}

int TOpeningGridModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: children of a valid index have no rows or columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TOpeningGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TOpeningGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TOpeningColumn &column = m_columns.at(index.column());
    const QVariant &value = m_rows.at(index.row()).Values.value(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Numbers are handed out as double, so the delegate's displayText groups them, and the
        // editor reads them through setEditorData instead.
        if (column.Type == TOpeningColumn::Number)
            return value.userType() == qMetaTypeId<Currency>() ? value.value<Currency>().toDouble()
                                                               : value.toDouble();
        return value.toString();
    case Qt::TextAlignmentRole:
        return column.Type == TOpeningColumn::Number ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                     : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

// Lookup columns take nothing; a number that does not read is refused with a message, and the cell
// keeps its old value.
bool TOpeningGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const TOpeningColumn &column = m_columns.at(index.column());
    QVariant stored;
    switch (column.Type) {
    case TOpeningColumn::Lookup:
        return false;
    case TOpeningColumn::Date: {
        // Typed as a date box takes it ("20261120"); a text that is no date stays as typed, and the post
        // refuses it.
        const QString typed = value.toString().trimmed().left(10);
        const QDate date = ParseTypedDate(typed);
        // Example: "20261120" is stored as "2026-11-20"; "2026-13-40" is not a date and is stored
        // as typed for the post to refuse.
        stored = date.isValid() ? DateText(date) : typed;
        break;
    }
    case TOpeningColumn::Number: {
        Currency number;
        if (!ReadNumber(value, number))
            return false;
        stored = QVariant::fromValue(number);
        break;
    }
    }
    TOpeningGridRow &row = m_rows[index.row()];
    // Storing the same value again leaves the row as it was, not pending.
    if (SameValue(column, row.Values.at(index.column()), stored))
        return true;
    // The first change to a row records its values as they were, for CancelPending and RevertDate.
    if (m_pendingRow != index.row()) {
        m_pendingRow = index.row();
        m_original = row.Values;
        m_takenDates.clear();
    }
    // Only text that reads as a date is remembered as taken, so RevertDate never puts back a
    // refused text.
    if (column.Type == TOpeningColumn::Date && ParseTypedDate(stored.toString()).isValid())
        m_takenDates[index.column()] = stored;
    row.Values[index.column()] = stored;
    emit dataChanged(index, index);
    emit headerDataChanged(Qt::Vertical, index.row(), index.row());
    return true;
}

Qt::ItemFlags TOpeningGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Read-only books and lookup columns are never editable; MoveToNextCell skips cells without
    // this flag.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_readOnly && m_columns.at(index.column()).Type != TOpeningColumn::Lookup)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant TOpeningGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role != Qt::DisplayRole)
            return {};
        // The row indicator: the current row, and a mark while its edits wait to be posted.
        QString mark = section == m_currentRow ? QStringLiteral("▶") : QString();
        if (section == m_pendingRow)
            mark += QStringLiteral("*");
        return mark;
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).Caption;
    // FieldNameRole gives a column's field name through the header alongside its caption.
    if (role == FieldNameRole)
        return m_columns.at(section).FieldName;
    return {};
}

// --- delegate and view ---

QString TOpeningGridDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    // Numbers arrive as double from data(), so any double is shown grouped, as "1,234,567.5".
    if (value.typeId() == QMetaType::Double)
        return GroupedNumber(value);
    return QStyledItemDelegate::displayText(value, locale);
}

QWidget *TOpeningGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    Q_UNUSED(option);
    const auto *model = qobject_cast<const TOpeningGridModel *>(index.model());
    if (!model)
        return nullptr;
    // Date cells get the editor that types by part; others a plain line edit.
    const bool date = model->Columns().at(index.column()).Type == TOpeningColumn::Date;
    QLineEdit *edit = date ? new TDateCellEdit(parent) : new QLineEdit(parent);
    edit->setFrame(false);
    if (model->Columns().at(index.column()).Type == TOpeningColumn::Number) {
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Allows an optional minus, up to 18 digits or commas and up to four decimals; ReadCell
        // still decides whether the text is a number.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("-?[0-9,]{0,18}(\\.[0-9]{0,4})?")), edit));
    } else {
        // Text and date cells take at most ten characters, the width of a stored date.
        edit->setMaxLength(10);
    }
    // Kept as the one open editor, so CheckOpenEditor, eventFilter and the view can reach it and
    // its index.
    m_editor = edit;
    m_editorIndex = index;
    m_numberEditor = model->Columns().at(index.column()).Type == TOpeningColumn::Number;
    return edit;
}

bool TOpeningGridDelegate::CheckOpenEditor() const
{
    auto *edit = qobject_cast<QLineEdit *>(m_editor.data());
    // Only number editors are checked; any other editor, or none, passes.
    if (!edit || !m_numberEditor)
        return true;
    const TFigure figure = ReadCell(edit->text());
    if (figure.Ok)
        return true;
    // The editor stays open with its text, and the refusal is shown on it.
    RefuseFigureBox(edit, figure.Error);
    return false;
}

bool TOpeningGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Events of widgets other than the open editor go to the base handling unchanged.
    if (object != m_editor)
        return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        auto *dateEdit = dynamic_cast<TDateCellEdit *>(m_editor.data());
        const bool leaves = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
                            key == Qt::Key_Backtab || key == Qt::Key_Up || key == Qt::Key_Down ||
                            key == Qt::Key_PageUp || key == Qt::Key_PageDown;
        // A date editor whose keys named no date swallows the leaving key, so the cell stays open
        // on the date shown before.
        if (dateEdit && leaves && !dateEdit->TakeTyping())
            return true;
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Taken at once, not after the events: the key typed next goes to the next cell, not into
            // this one again.
            if (m_numberEditor && !CheckOpenEditor())
                return true;
            // Committed and closed with SubmitModelCache, which the view's closeEditor takes as
            // Enter and moves to the next cell.
            QWidget *editor = m_editor;
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
            return true;
        }
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // A number that does not read swallows Tab, arrows and paging, so the cursor cannot
            // leave the cell.
            if (m_numberEditor && !CheckOpenEditor())
                return true;
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusOut && m_numberEditor &&
               !ReadCell(static_cast<QLineEdit *>(m_editor.data())->text()).Ok) {
        // Kept open with the text (the message box of a refusal takes the focus too); whatever the user
        // does next with the row finishes the edit and is refused there.
        return false;
    }
    // Other keys, and a focus loss with a readable number, get the base handling, which commits on
    // focus out.
    return QStyledItemDelegate::eventFilter(object, event);
}

void TOpeningGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    const auto *model = qobject_cast<const TOpeningGridModel *>(index.model());
    if (!edit || !model)
        return;
    const QVariant value = model->Row(index.row()).Values.value(index.column());
    // A Currency is put in as its own ungrouped text, so the editor reads it back unchanged.
    edit->setText(value.userType() == qMetaTypeId<Currency>() ? value.value<Currency>().toString()
                                                              : value.toString());
}

void TOpeningGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const
{
    // An unfinished click-typing is settled first, giving back the date shown before it, so the
    // text stored is never half a date.
    if (auto *dateEdit = dynamic_cast<TDateCellEdit *>(editor))
        dateEdit->Settle();
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

void TOpeningGridDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Forgets the editor, so later checks see none open.
    if (m_editor == editor)
        m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

TOpeningGridView::TOpeningGridView(QWidget *parent)
    : QTableView(parent)
{
    // Clicks on row headers pass through eventFilter, which can refuse them while a number editor
    // holds a refused text.
    verticalHeader()->viewport()->installEventFilter(this);
}

const TOpeningGridDelegate *TOpeningGridView::Delegate() const
{
    return qobject_cast<const TOpeningGridDelegate *>(itemDelegate());
}

// True when no editor is open or its text was taken; false leaves the editor open on its refused
// text.
bool TOpeningGridView::FinishEdit()
{
    const TOpeningGridDelegate *delegate = Delegate();
    QWidget *editor = delegate ? delegate->OpenEditor() : nullptr;
    if (!editor)
        return true;
    if (!delegate->CheckOpenEditor())
        return false;
    commitData(editor);
    // NoHint closes without the move to the next cell that Enter makes.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void TOpeningGridView::DropEdit()
{
    const TOpeningGridDelegate *delegate = Delegate();
    if (QWidget *editor = delegate ? delegate->OpenEditor() : nullptr)
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

bool TOpeningGridView::OpenEditorTakesItsText() const
{
    const TOpeningGridDelegate *delegate = Delegate();
    // True without a delegate, since there is then no open editor to check.
    return !delegate || delegate->CheckOpenEditor();
}

bool TOpeningGridView::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a row's header would take the refused text and close its editor.
    if (event->type() == QEvent::MouseButtonPress && watched == verticalHeader()->viewport() &&
        !OpenEditorTakesItsText())
        return true;
    return QTableView::eventFilter(watched, event);
}

void TOpeningGridView::mousePressEvent(QMouseEvent *event)
{
    // So would a click on another cell.
    if (!OpenEditorTakesItsText()) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TOpeningGridView::keyPressEvent(QKeyEvent *event)
{
    // Enter outside editing moves to the next editable cell; with Ctrl or Alt, or while editing,
    // the base handling runs.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && state() != EditingState) {
        MoveToNextCell();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TOpeningGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Esc in a date cell gives it back the last date it took, not a text refused before.
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        const TOpeningGridDelegate *delegate = Delegate();
        auto *data = qobject_cast<TOpeningGridModel *>(model());
        // Only the delegate's own open editor reverts a date, using the index it was opened on.
        if (delegate && data && delegate->OpenEditor() == editor)
            data->RevertDate(delegate->OpenIndex());
    }
    // The delegate closes with this hint on Enter alone.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache;
    // The base view gets NoHint in place of SubmitModelCache; moving on is left to MoveToNextCell.
    QTableView::closeEditor(editor, enter ? QAbstractItemDelegate::NoHint : hint);
    if (enter)
        MoveToNextCell();
}

void TOpeningGridView::MoveToNextCell()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model())
        return;
    // Scans right along the current row, then each later row from its first column, stopping at
    // the first visible editable cell; with none after the current cell, it stays.
    for (int row = current.row(); row < model()->rowCount(); ++row) {
        for (int column = row == current.row() ? current.column() + 1 : 0; column < model()->columnCount();
             ++column) {
            const QModelIndex next = model()->index(row, column);
            if (!isColumnHidden(column) && (next.flags() & Qt::ItemIsEditable)) {
                setCurrentIndex(next);
                scrollTo(next);
                return;
            }
        }
    }
}

// --- frame ---

TfrmOpeningGrid::TfrmOpeningGrid(const TOpeningGridSpec &spec, QWidget *parent)
    : QDialog(parent)
    , m_spec(spec)
{
    setWindowTitle(spec.Caption);
    // A maximize box and size grip allow the window to be sized, and LoadLayout restores it.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *menus = new QMenuBar(this);
    QMenu *file = menus->addMenu(QStringLiteral("파일"));
    QMenu *save = file->addMenu(QStringLiteral("파일로 저장..."));
    txt1 = save->addAction(QStringLiteral("텍스트 문서(*.txt)"));
    txt1->setObjectName(QStringLiteral("txt1"));
    // Saving to Excel is enabled only when ExcelAvailable, checked each time the save menu opens.
    N5 = save->addAction(QString::fromUtf8(ExcelFileFilter));
    N5->setObjectName(QStringLiteral("N5"));
    connect(save, &QMenu::aboutToShow, this, [this] { N5->setEnabled(ExcelAvailable); });
    file->addSeparator();
    actPrint = file->addAction(QStringLiteral("인쇄(&P)"));
    actPrint->setObjectName(QStringLiteral("actPrint"));
    actPreview = file->addAction(QStringLiteral("미리보기"));
    actPreview->setObjectName(QStringLiteral("actPreview"));
    file->addSeparator();
    actClose = file->addAction(QStringLiteral("닫기"));
    actClose->setObjectName(QStringLiteral("actClose"));
    QAction *help = menus->addAction(QStringLiteral("도움말"));
    const int context = spec.HelpContext;
    connect(help, &QAction::triggered, this, [context] { ShowHelp(context); });
    // Exports and prints only after the pending row is posted; a refused post stops them.
    connect(txt1, &QAction::triggered, this, [this] {
        if (PostPending())
            ExportGridToText(DataView);
    });
    connect(N5, &QAction::triggered, this, [this] {
        if (PostPending())
            ExportGridToExcel(DataView);
    });
    connect(actPrint, &QAction::triggered, this, [this] { Print(true); });
    connect(actPreview, &QAction::triggered, this, [this] { Print(false); });
    connect(actClose, &QAction::triggered, this, &QDialog::close);
    layout->setMenuBar(menus);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    bar->setSpacing(4);
    btnRefresh = new QPushButton(QStringLiteral("새로고침"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setToolTip(QStringLiteral("최신자료로 갱신합니다"));
    eFind = new QLineEdit(this);
    eFind->setObjectName(QStringLiteral("eFind"));
    eFind->setPlaceholderText(spec.FindPrompt);
    eFind->setMinimumWidth(TextWidth(spec.FindPrompt, eFind->font()) + 24);
    btnFindNext = new QPushButton(QStringLiteral("다음자료 찾기"), this);
    btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    btnFindPrior = new QPushButton(QStringLiteral("이전자료 찾기"), this);
    btnFindPrior->setObjectName(QStringLiteral("btnFindPrior"));
    // No button answers Enter as a default, so Enter in the grid or the find box is handled by the
    // event filters.
    for (QPushButton *button : {btnRefresh, btnFindNext, btnFindPrior}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    bar->addWidget(btnRefresh);
    bar->addStretch(1);
    bar->addWidget(eFind, 2);
    bar->addWidget(btnFindNext);
    bar->addWidget(btnFindPrior);
    layout->addLayout(bar);

    Data = new TOpeningGridModel(spec.Columns, this);
    DataView = new TOpeningGridView(this);
    DataView->setObjectName(QStringLiteral("DataView"));
    DataView->setItemDelegate(new TOpeningGridDelegate(DataView));
    DataView->setModel(Data);
    DataView->setSelectionBehavior(QAbstractItemView::SelectItems);
    DataView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key typed on a cell opens its editor with that key.
    DataView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    DataView->verticalHeader()->setDefaultSectionSize(DataView->fontMetrics().height() + 6);
    DataView->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DataView->horizontalHeader()->setHighlightSections(false);
    // Headers take the options' colour only when one is set.
    if (SummaryRowColor.isValid()) {
        // The fixed cells in the report colour of the options.
        const QString style =
            QStringLiteral(
                "QHeaderView::section { background-color: %1; border: 0px; border-right: 1px solid "
                "palette(mid); border-bottom: 1px solid palette(mid); padding: 2px; }")
                .arg(SummaryRowColor.name());
        DataView->horizontalHeader()->setStyleSheet(style);
        DataView->verticalHeader()->setStyleSheet(style);
    }
    layout->addWidget(DataView, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    layout->addWidget(StatusBar);

    connect(btnRefresh, &QPushButton::clicked, this, &TfrmOpeningGrid::Refresh);
    connect(btnFindNext, &QPushButton::clicked, this, &TfrmOpeningGrid::FindItemNext);
    connect(btnFindPrior, &QPushButton::clicked, this, &TfrmOpeningGrid::FindItemPrior);
    // Leaving a row posts its pending edits.
    connect(DataView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmOpeningGrid::CurrentRowChanged);
    // The frame sees F3, Esc and Enter in the grid and the find box before they do.
    DataView->installEventFilter(this);
    eFind->installEventFilter(this);
    HelpShortcut(this, spec.HelpContext);
}

bool TfrmOpeningGrid::Prepare()
{
    // Books that can only be read are shown as they stand: nothing is created and nothing can be typed.
    const bool readOnly = DbReadOnly();
    // Set before rows are read, so flags() already knows whether cells can be edited.
    Data->SetReadOnly(readOnly);
    try {
        // Missing rows are created for today before reading; a database error here ends Prepare
        // with a message and false.
        if (!readOnly)
            CreateMissingRows(QDate::currentDate());
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), m_spec.Caption, TDialogs::Critical);
        return false;
    }
    return Reload();
}

bool TfrmOpeningGrid::Reload()
{
    QList<TOpeningGridRow> rows;
    try {
        // On a read failure the rows shown stay as they were.
        rows = ReadRows();
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(e.Message(), m_spec.Caption, TDialogs::Critical);
        return false;
    }
    Data->SetRows(rows);
    if (Data->rowCount() > 0) {
        const int column = qMax(0, DataView->currentIndex().column());
        // The first row becomes current, keeping the column the cursor was in.
        DataView->setCurrentIndex(Data->index(0, column));
    }
    return true;
}

bool TfrmOpeningGrid::PostPending()
{
    // An open editor is committed first; a refused number stops the post and keeps the editor
    // open.
    if (!DataView->FinishEdit())
        return false;
    const int row = Data->PendingRow();
    if (row < 0)
        return true;
    // Changes of the current row made during the post do not start another post in
    // CurrentRowChanged.
    m_posting = true;
    bool stored = false;
    try {
        const TOpeningGridRow &pending = Data->Row(row);
        // PostRow gives back the values as stored, which replace the row and end its pending
        // state.
        Data->SetStoredValues(row, PostRow(pending.Key, pending.Values));
        stored = true;
    } catch (const EOpeningRefused &e) {
        // A refusal is a warning; database and other errors are critical and worded through
        // OpeningSaveError.
        TDialogs::MessageBox(e.Message(), m_spec.Caption, TDialogs::Warning);
    } catch (const EDatabaseError &e) {
        TDialogs::MessageBox(OpeningSaveError(e.Message()), m_spec.Caption, TDialogs::Critical);
    } catch (const std::exception &e) {
        TDialogs::MessageBox(OpeningSaveError(QString::fromLocal8Bit(e.what())), m_spec.Caption,
                             TDialogs::Critical);
    }
    m_posting = false;
    if (!stored) {
        // The row stays in edit: back to it, so the user sees what was refused.
        const int column = qMax(0, DataView->currentIndex().column());
        if (DataView->currentIndex().row() != row) {
            // Deferred by a zero timer so it runs after the row change that called this post; the
            // row may be gone by then, hence the check.
            QTimer::singleShot(0, this, [this, row, column] {
                if (row < Data->rowCount())
                    DataView->setCurrentIndex(Data->index(row, column));
            });
        }
    }
    return stored;
}

void TfrmOpeningGrid::CancelEdit()
{
    // The editor closes first, reverting a date cell, and then the whole row gets back its
    // original values.
    DataView->DropEdit();
    Data->CancelPending();
}

void TfrmOpeningGrid::CurrentRowChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The row mark follows the current row even while posting.
    Data->SetCurrentRow(current.row());
    if (m_posting || current.row() == previous.row())
        return;
    const int pending = Data->PendingRow();
    // Only leaving the pending row posts it; moving within it or to it posts nothing.
    if (pending >= 0 && pending != current.row())
        PostPending();
}

void TfrmOpeningGrid::Refresh()
{
    if (!PostPending())
        return;
    const QModelIndex current = DataView->currentIndex();
    if (!Reload())
        return;
    // The cursor returns to the same row and column by number, when the reloaded rows still reach
    // that far.
    if (current.isValid() && current.row() < Data->rowCount())
        DataView->setCurrentIndex(Data->index(current.row(), current.column()));
}

void TfrmOpeningGrid::FindItemNext()
{
    Find(true);
}

void TfrmOpeningGrid::FindItemPrior()
{
    Find(false);
}

bool TfrmOpeningGrid::RowMatches(int row, const QStringList &words) const
{
    QStringList values;
    // Only the first three columns are searched, by the text the grid shows, joined with ";".
    for (int column = 0; column < qMin(3, Data->columnCount()); ++column)
        values << GridCellText(DataView, row, column);
    const QString text = values.join(QLatin1Char(';'));
    // Every word must appear, case-sensitive; "A  B" splits into "A", "" and "B", and the empty
    // word makes no row match.
    for (const QString &word : words) {
        // An empty word (two blanks in a row) matches nothing.
        if (word.isEmpty() || !text.contains(word, Qt::CaseSensitive))
            return false;
    }
    return true;
}

void TfrmOpeningGrid::Find(bool forward)
{
    const QString text = eFind->text();
    if (forward && text.isEmpty())
        return;
    eFind->setFocus();
    if (!PostPending())
        return;
    StatusBar->showMessage(QStringLiteral("'%1' 찾는 중...").arg(text));
    const QStringList words = text.trimmed().split(QLatin1Char(' '));
    const int rows = Data->rowCount();
    const int start = DataView->currentIndex().row();
    // Forward starts after the current row; backward starts before it, or at the last row when
    // none is current.
    int from = forward ? start + 1 : (start < 0 ? rows - 1 : start - 1);
    int found = -1;
    // Repeats until a match or until the user declines to start again from the first or the last
    // row.
    for (;;) {
        {
            // The wait cursor and update lock last only for the scan; processEvents first lets the
            // status message paint.
            const TWaitCursor wait;
            QCoreApplication::processEvents();
            const TGridUpdateLock lock(DataView);
            for (int row = from; row >= 0 && row < rows; row += forward ? 1 : -1) {
                if (RowMatches(row, words)) {
                    found = row;
                    break;
                }
            }
        }
        if (found >= 0)
            break;
        const QString question = forward ? QStringLiteral("더 이상 일치하는 값을 찾을 수 없습니다.\n"
                                                          "처음부터 다시 찾기를 시작합니다.")
                                         : QStringLiteral("더 이상 일치하는 값을 찾을 수 없습니다.\n"
                                                          "마지막부터 다시 찾기를 시작합니다.");
        if (TDialogs::MessageBox(question, QStringLiteral("찾기"), TDialogs::Information,
                                 TDialogs::Ok | TDialogs::Cancel) != TDialogs::Ok)
            break;
        from = forward ? 0 : rows - 1;
    }
    if (found >= 0) {
        const int column = qMax(0, DataView->currentIndex().column());
        // The found row becomes current in the column already current.
        DataView->setCurrentIndex(Data->index(found, column));
        DataView->scrollTo(DataView->currentIndex());
    }
    StatusBar->showMessage(QStringLiteral("완료"));
    if (found >= 0)
        DataView->setFocus();
}

void TfrmOpeningGrid::Print(bool print)
{
    // Prints the stored values, so the pending row is posted first; a refused post prints nothing.
    if (!PostPending())
        return;
    PrintGrid(m_spec.Caption, DataView, QString(), print, {});
}

bool TfrmOpeningGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == DataView) {
            if (key->key() == Qt::Key_F3) {
                FindItemNext();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                // Esc in the grid is always swallowed here; it cancels the pending edit only when
                // the spec allows.
                if (m_spec.EscCancelsEdit)
                    CancelEdit();
                return true;
            }
        } else if (watched == eFind) {
            // Enter in the find box searches forward as the button does.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                btnFindNext->click();
                return true;
            }
            if (key->key() == Qt::Key_F3) {
                FindItemNext();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmOpeningGrid::keyPressEvent(QKeyEvent *event)
{
    // The window closes by its menu or its close box only, never by a stray Esc.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmOpeningGrid::showEvent(QShowEvent *event)
{
    // The stored layout is applied once, at the first show, when the grid and fonts exist.
    if (!m_layoutLoaded) {
        m_layoutLoaded = true;
        LoadLayout();
    }
    QDialog::showEvent(event);
}

void TfrmOpeningGrid::reject()
{
    // Closing by menu or close box posts the pending row first; a refused post keeps the window
    // open, and the layout is saved only when it closes.
    if (!PostPending())
        return;
    SaveLayout();
    QDialog::reject();
}

void TfrmOpeningGrid::LoadLayout()
{
    const TIniFile ini(CustomIniFile());
    const QString &section = m_spec.Caption;
    // Without stored values the window is 600 by 400 and centred on its screen, or on a 1024 by
    // 768 area when no screen is known.
    const int width = ini.ReadInteger(section, QStringLiteral("Width"), 600);
    const int height = ini.ReadInteger(section, QStringLiteral("Height"), 400);
    resize(width, height);
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->geometry().size() : QSize(1024, 768);
    const int top = ini.ReadInteger(section, QStringLiteral("Top"), (area.height() - this->height()) / 2);
    const int left = ini.ReadInteger(section, QStringLiteral("Left"), (area.width() - this->width()) / 2);
    move(left, top);
    if (ini.ReadBool(section, QStringLiteral("Maximized"), false))
        setWindowState(windowState() | Qt::WindowMaximized);

    // Display widths in characters, then the stored pixel widths of the indicator and the first columns.
    const int charWidth = AverageCharSize(DataView->font()).width();
    for (int column = 0; column < m_spec.Columns.size(); ++column)
        DataView->setColumnWidth(column, charWidth * m_spec.Columns.at(column).WidthChars + 8);
    // Entry 0 of the default widths is the row header, entry i is column i - 1; stored widths
    // replace them, with 8 pixels at least.
    for (int i = 0; i < m_spec.DefaultWidths.size(); ++i) {
        // The default widths suit a smaller font than ours: a date or an amount column starts at least as
        // wide as its display width, so that what the user enters shows whole.
        int fallback = m_spec.DefaultWidths.at(i);
        // Date, number and text columns never start narrower than their width in characters,
        // though a stored width still wins.
        if (i > 0 && i - 1 < m_spec.Columns.size() && m_spec.Columns.at(i - 1).Type != TOpeningColumn::Lookup)
            fallback = qMax(fallback, DataView->columnWidth(i - 1));
        const int pixels = qMax(8, ini.ReadInteger(section, QStringLiteral("Item%1Width").arg(i), fallback));
        if (i == 0)
            DataView->verticalHeader()->setFixedWidth(pixels);
        else if (i - 1 < m_spec.Columns.size())
            DataView->setColumnWidth(i - 1, pixels);
    }
}

void TfrmOpeningGrid::SaveLayout() const
{
    TIniFile ini(CustomIniFile());
    const QString &section = m_spec.Caption;
    const bool maximized = isMaximized();
    // Position and size are written only when not maximized, so the normal geometry survives a
    // maximized session.
    if (!maximized) {
        ini.WriteInteger(section, QStringLiteral("Width"), width());
        ini.WriteInteger(section, QStringLiteral("Height"), height());
        ini.WriteInteger(section, QStringLiteral("Top"), y());
        ini.WriteInteger(section, QStringLiteral("Left"), x());
    }
    ini.WriteBool(section, QStringLiteral("Maximized"), maximized);
    // Writes the same entries LoadLayout reads: the row header, then the columns it sizes.
    for (int i = 0; i < m_spec.DefaultWidths.size(); ++i) {
        const int pixels = i == 0 ? DataView->verticalHeader()->width() : DataView->columnWidth(i - 1);
        ini.WriteInteger(section, QStringLiteral("Item%1Width").arg(i), pixels);
    }
    ini.UpdateFile();
}
