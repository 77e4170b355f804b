#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class TDatePicker;

// The day's voucher list: the vouchers of one date and kind, sorted by a column head, opened by Enter or a
// double click and deleted by Delete, with the maker's guide strip below. Its context menu is the main
// window's, which knows the new-voucher commands.
class TDayVoucherList : public QWidget
{
    Q_OBJECT
public:
    explicit TDayVoucherList(QWidget *parent);

    QDate ListDate() const;
    // Rebuilds the list; the voucher with that id (above 0) becomes the current row.
    // A read error empties the list and says so: half a day's list never passes for all of it.
    void Refresh(int selectId = 0);
    // The id and type of the current row; false when the list is empty.
    bool CurrentVoucher(int &id, int &type) const;
    void OpenCurrentVoucher();
    void DeleteCurrentVoucher();
    // Opens the editor of a new voucher of the type on the list's date.
    void NewVoucher(int type) const;

    TDatePicker *ListDateEdit = nullptr;
    QComboBox *ListTransactType = nullptr;
    QTableView *TransactView = nullptr;
    QStandardItemModel *TransactLogData = nullptr;

private:
    void ReadVoucherList(QList<QList<QStandardItem *>> &rows) const;
    void ApplySort();
    void SortByColumn(int column);
    QWidget *BuildGuideStrip();

    QString m_sortField;
    bool m_sortAscending = true;
};
