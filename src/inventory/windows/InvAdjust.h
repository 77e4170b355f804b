#pragma once

#include "print/PrtReport.h"

#include <QDate>
#include <QMainWindow>

class QAction;
class QTableView;
class TPriceGridModel;

// "재고조정": the list of the stock adjustments, one row per date, from which they are created, opened,
// deleted and printed. Modeless with its own taskbar button; frees itself when closed.
class TfrmInvAdjust : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmInvAdjust(QWidget *parent = nullptr);
    ~TfrmInvAdjust() override;

    // Reads the adjustments again; the row of the date (when listed) becomes the current one, else the
    // first. A read error is shown and leaves the list empty.
    void OpenData(const QDate &current = QDate());
    // The date of the current row; invalid when the list is empty.
    QDate CurrentDate() const;

    // "신규", "수정", "삭제", "인쇄".
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void DataViewDblClick();

    TPriceGridModel *Data = nullptr;
    QTableView *DataView = nullptr;
    QAction *actNew = nullptr;
    QAction *actEdit = nullptr;
    QAction *actDelete = nullptr;
    QAction *actPrint = nullptr;
    QAction *txt1 = nullptr;
    QAction *N5 = nullptr;
    QAction *N10 = nullptr; // "닫기"
    QAction *N3 = nullptr;  // "도움말"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_layoutRestored = false;
};

// The nine print columns of an adjustment, matching the editor's grid.
QList<TGridColumnFormat> StockAdjustmentPrintFormats();
// The items adjusted on the date in the report preview (modal), titled "재고조정".
void PrintStockAdjustment(const QDate &date);

// Right 4106, then the list; nullptr when refused.
TfrmInvAdjust *ShowInvAdjust();
