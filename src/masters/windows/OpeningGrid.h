#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariant>

class QAction;
class QDate;
class QLineEdit;
class QPushButton;
class QStatusBar;

// A column of an opening-balance grid: a name looked up from the master record (read-only), or the
// opening date or an amount the user edits.
struct TOpeningColumn
{
    enum Kind { Lookup, Date, Number };
    QString FieldName;
    QString Caption;
    int WidthChars = 10;
    Kind Type = Lookup;
};

// One opening row as the grid holds it: the stored row's key and one value per column (texts, and
// Currency for the numbers).
struct TOpeningGridRow
{
    qint64 Key = 0;
    QVariantList Values;
};

// The rows of one opening table, editable in the date and number columns. Edits of a row stay pending
// until the window posts them (leaving the row, refresh, search, print, close) or cancels them.
class TOpeningGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    TOpeningGridModel(const QList<TOpeningColumn> &columns, QObject *parent = nullptr);

    void SetRows(const QList<TOpeningGridRow> &rows);
    const TOpeningGridRow &Row(int row) const { return m_rows.at(row); }
    // The stored values after a post; the row's edits are no longer pending.
    void SetStoredValues(int row, const QVariantList &values);
    int PendingRow() const { return m_pendingRow; }
    // Puts the values back as they were before the pending edits.
    void CancelPending();
    // Puts a date cell of the pending row back to the last date it took, the stored one when it took none
    // since; the row is no longer pending when nothing else of it was changed.
    void RevertDate(const QModelIndex &index);
    void SetCurrentRow(int row);
    const QList<TOpeningColumn> &Columns() const { return m_columns; }
    // Rows shown only, no cell editable.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<TOpeningColumn> m_columns;
    QList<TOpeningGridRow> m_rows;
    int m_pendingRow = -1;
    QVariantList m_original;
    // The dates the pending row's date cells took last, by column.
    QHash<int, QVariant> m_takenDates;
    int m_currentRow = -1;
    bool m_readOnly = false;
};

// Numbers shown with thousands separators and the decimals they have; the editors of the date (ten
// characters, read as a date box reads them) and number (digits, a sign, a point) cells.
class TOpeningGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    QWidget *OpenEditor() const { return m_editor; }
    // The cell the open editor edits.
    QModelIndex OpenIndex() const { return m_editorIndex; }
    // False, with the message shown and the focus back in the open number editor, when its text is no
    // number the cell takes; the editor then stays open with the text.
    bool CheckOpenEditor() const;

protected:
    // A number editor is left (Tab, Enter, arrows, the focus going elsewhere) only with a text it takes.
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    mutable QPointer<QWidget> m_editor;
    mutable QPersistentModelIndex m_editorIndex;
    mutable bool m_numberEditor = false;
};

// The grid, able to finish an open cell editor before the window posts the row.
class TOpeningGridView : public QTableView
{
    Q_OBJECT
public:
    explicit TOpeningGridView(QWidget *parent = nullptr);
    // Commits and closes the open editor; false (the editor kept open) when its text is refused.
    bool FinishEdit();
    // Closes the open editor without taking its text.
    void DropEdit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Enter, in a cell or in its editor, takes what was typed and moves on to the next cell to edit.
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    const TOpeningGridDelegate *Delegate() const;
    // The next editable cell of the row, or the first one of the next row; the current cell at the end.
    void MoveToNextCell();
    // False (the message shown, the editor kept) when an open editor holds a text it refuses.
    bool OpenEditorTakesItsText() const;
};

// What a window of the frame states.
struct TOpeningGridSpec
{
    QString Caption;    // window title, also the custom.ini section
    QString FindPrompt; // the find box's prompt
    QList<TOpeningColumn> Columns;
    QList<int> DefaultWidths; // Item0Width (the row indicator) and the first data columns, in pixels
    bool EscCancelsEdit = false;
    int HelpContext = 3003;
};

// The frame of the opening-balance windows: a grid over the opening rows of one table, created
// beforehand for every master record that lacks one; the search over the first three columns, refresh,
// print, preview, export, and the layout in custom.ini. Modal; a derived window states how the rows are
// read and how one is posted.
class TfrmOpeningGrid : public QDialog
{
    Q_OBJECT
public:
    TfrmOpeningGrid(const TOpeningGridSpec &spec, QWidget *parent = nullptr);

    // The opening's part: the missing rows created (dated today) and the rows read; false (the error
    // shown, nothing created) when that failed. On books that can only be read the rows are read only.
    bool Prepare();
    // Reads the rows; false (the error shown) when they cannot be read.
    bool Reload();
    // Posts the pending edits of a row; true when there were none or they were stored. A refusal or a
    // database error is shown and the row stays in edit.
    bool PostPending();
    // Drops the pending edits of the current row.
    void CancelEdit();
    void FindItemNext();
    void FindItemPrior();
    void Refresh();

    TOpeningGridModel *Data = nullptr;
    TOpeningGridView *DataView = nullptr;
    QLineEdit *eFind = nullptr;
    QPushButton *btnFindNext = nullptr;
    QPushButton *btnFindPrior = nullptr;
    QPushButton *btnRefresh = nullptr;
    QStatusBar *StatusBar = nullptr;
    QAction *actPrint = nullptr;
    QAction *actPreview = nullptr;
    QAction *actClose = nullptr;
    QAction *txt1 = nullptr;
    QAction *N5 = nullptr;

public slots:
    void reject() override;

protected:
    // Gives every master record without an opening row one; throws EDatabaseError with nothing created.
    virtual void CreateMissingRows(const QDate &today) = 0;
    // The opening rows of the table; throws EDatabaseError.
    virtual QList<TOpeningGridRow> ReadRows() = 0;
    // Stores one row's values and returns them as stored; throws EOpeningRefused or EDatabaseError.
    virtual QVariantList PostRow(qint64 key, const QVariantList &values) = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void LoadLayout();
    void SaveLayout() const;
    void Find(bool forward);
    bool RowMatches(int row, const QStringList &words) const;
    void CurrentRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void Print(bool print);

    TOpeningGridSpec m_spec;
    bool m_layoutLoaded = false;
    bool m_posting = false;
};
