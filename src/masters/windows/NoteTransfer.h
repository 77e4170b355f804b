#pragma once

#include "masters/services/OpeningNotes.h"

#include <QAbstractTableModel>
#include <QDialog>

class QPushButton;
class QTableView;

// The opening notes as the list shows them, sortable by any column.
class TNoteTransferModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetLines(const QList<TOpeningNoteLine> &lines);
    const QList<TOpeningNoteLine> &Lines() const { return m_lines; }
    int RowOf(qint64 paymentId) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QList<TOpeningNoteLine> m_lines;
};

// "어음이월처리": the notes a company holds or has issued when it starts its books, each with its payment
// line and ledger row; "등록", "수정" and "삭제" through the editor.
class TfrmNoteTransfer : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNoteTransfer(QWidget *parent = nullptr);

    // Reads the lines; false (told) when they cannot be read.
    bool Reload();
    // The editor for a new note; true when it was saved.
    bool NewNoteOpening();
    // The editor for the current line; true when it was saved. Nothing on an empty list.
    bool EditNoteOpening();
    // Deletes the current line's note, line and ledger row after the confirmation.
    void DeleteNoteOpening();
    // A title click: another column starts ascending, the same one turns around.
    void SortBy(int column);

    TNoteTransferModel *Data = nullptr;
    QTableView *DataView = nullptr;
    QPushButton *btnNew = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;

private:
    void Select(qint64 paymentId);
    qint64 CurrentId() const;

    int m_sortColumn = 0;
    bool m_ascending = true;
};

// Checks the right 4105 and shows the list modally.
void ShowNoteTransfer();
