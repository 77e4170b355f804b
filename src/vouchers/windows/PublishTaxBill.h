#pragma once

#include "data/Records.h"
#include "vouchers/services/TaxBillList.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QMainWindow>

class QAction;
class QLabel;
class QTableView;
class QToolBar;

// The rows of "세금계산서 관리", one column per field named by the layout.
class TTaxBillListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TTaxBillListModel(QObject *parent = nullptr);

    void SetFields(const QStringList &fields);
    QString Field(int column) const { return m_fields.value(column); }
    void SetRows(const QList<TTaxBillListRow> &rows);
    const QList<TTaxBillListRow> &Rows() const { return m_rows; }
    void Sort(const QString &field, bool ascending);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

private:
    QStringList m_fields;
    QStringList m_captions;
    QList<TTaxBillListRow> m_rows;
};

// "세금계산서 관리": the bills issued in a period, optionally for one partner, and the place to write,
// change, delete and print them. Modeless with its own taskbar button; frees itself when closed.
class TfrmPublishTaxBill : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmPublishTaxBill(QWidget *parent = nullptr);
    ~TfrmPublishTaxBill() override;

    // Reads the bills of the filter again; false (the error shown, the list empty) when the read failed.
    bool RefreshList();
    // The bill of the focused row, or 0.
    int FocusedTaxBillId() const;

    QDate DateFrom;
    QDate DateTo;
    TBusiPartRecord BusiPart;
    QString SortField = QStringLiteral("taxbillno");
    bool SortAscending = false;

    TTaxBillListModel *Data = nullptr;
    QTableView *DataView = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QLabel *lblDate = nullptr;
    QLabel *lblBusiPart = nullptr;
    QAction *actChangeCondition = nullptr;
    QAction *actRefresh = nullptr;
    QAction *actNew = nullptr;
    QAction *actEdit = nullptr;
    QAction *actDelete = nullptr;
    QAction *actPrint = nullptr;
    QAction *actClose = nullptr;
    QAction *actHelp = nullptr;

public slots:
    void actChangeConditionExecute();
    void actRefreshExecute();
    void actNewExecute();
    void actEditExecute();
    void actDeleteExecute();
    void actPrintExecute();
    void DataViewHeaderClick(int section);

private:
    void BuildActions();
    void BuildMenus();
    QWidget *BuildStrip();
    void LoadLayout();
    void SaveLayout();
    void ShowSort();
    void EnableRowActions();
};

// Right 100103 first; the window, shown modeless. nullptr when the right is refused.
TfrmPublishTaxBill *ShowPublishTaxBill();
