#pragma once

#include "masters/services/OpeningOtherBalances.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTabWidget;
class QTableWidget;

// "기타채권/채무 이월처리": the opening rows of the other receivables ("기타채권", acctype 1) and payables
// ("기타채무", acctype 2), per account group and related party. Every add, change and delete is written at
// once; an empty list shows one blank row.
class TfrmReceivePayEtcTransfer : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmReceivePayEtcTransfer(QWidget *parent = nullptr);

    // Reads both tabs; false (told) when they cannot be read.
    bool LoadRows();
    // The tab's acctype: 1 for "기타채권", 2 for "기타채무".
    int ActiveAccType() const;
    QTableWidget *ActiveGrid() const;
    const QList<TOtherBalanceRow> &Rows(int accType) const { return m_rows[accType == 1 ? 0 : 1]; }

    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    // What "추가" and "수정" do with the row the dialog gave; false when refused (told) or failed.
    bool AddRow(TOtherBalanceRow row);
    bool ChangeRow(int index, TOtherBalanceRow row);

    QTabWidget *PageControl1 = nullptr;
    QTableWidget *grdReceivable = nullptr;
    QTableWidget *grdPayable = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;

private:
    QList<TOtherBalanceRow> &RowsOf(int accType) { return m_rows[accType == 1 ? 0 : 1]; }
    QTableWidget *GridOf(int accType) const { return accType == 1 ? grdReceivable : grdPayable; }
    void Fill(int accType);
    void SelectRow(int accType, int index);
    int SelectedIndex() const;

    QList<TOtherBalanceRow> m_rows[2];
};

// Checks the right 4107 and shows the window modally.
void ShowReceivePayEtcTransfer();
