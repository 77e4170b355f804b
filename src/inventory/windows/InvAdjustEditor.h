#pragma once

#include "inventory/services/InvAdjust.h"
#include "windows/ClosingWindows.h"

#include <QDate>
#include <QDialog>

#include <memory>
#include <optional>
#include <tuple>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableWidget;
class QTableWidgetItem;
class TClickLabel;
class TDatePicker;

// "재고조정": every item with its stock before the adjustment of the date, the adjustment quantity and
// price typed per item; "확인" rewrites the adjustment of the date.
class TfrmInvAdjustEditor : public TChangeHoldingDialog<QDialog>
{
    Q_OBJECT
public:
    enum TColumn {
        ColItemId = 0,
        ColAlias,
        ColItemName,
        ColSubItemName,
        ColShortName,
        ColBefore,
        ColQuantity,
        ColPrice,
        ColAfter,
        ColumnCount
    };

    // An invalid date opens a new adjustment dated today.
    explicit TfrmInvAdjustEditor(const QDate &openedFor, QWidget *parent = nullptr);

    QDate OpenedFor() const { return m_openedFor; }
    // Limits the grid to the adjusted items (the list's print).
    void SetAdjustedOnly(bool on) { m_adjustedOnly = on; }

    // Fills the remark and the grid for the date in Entered; a read error is shown and empties the grid.
    bool LoadStockAdjustmentGrid();
    // "확인": writes the adjustment and closes. Stays open when nothing is adjusted or the save failed;
    // closes without writing when the user will not overwrite another adjustment of the date.
    // Every quantity and price cell holds a figure; otherwise the user is told and the cell made current.
    bool FiguresReadable();
    bool SaveStockAdjustment();

    // The date, the remark or an item's adjustment or price differs from the adjustment shown when opened;
    // the date alone, with nothing adjusted, is nothing to store.
    bool HoldsChanges() const override;
    // A cell being typed into is taken first.
    bool ConfirmClose() override;
    // The grid's rows in their current order.
    QList<TInvAdjustRow> Rows() const;
    // The grid as the printout reads it: row 0 the titles, then the cells as shown.
    std::unique_ptr<QStandardItemModel> StringGrid() const;

    // "품목 찾기" (Ctrl+F): asks for a text and looks for it below the current row.
    void FindItem();
    // F3: the last text again (asks when there is none).
    void FindNext();
    bool Find(const QString &text);
    // A click on the header of columns 1 to 3: sorted by it, the order reversed on a second click.
    void SortByColumn(int column);

    TDatePicker *Entered = nullptr;
    QLineEdit *Remark = nullptr;
    QTableWidget *ItemView = nullptr;
    TClickLabel *lblFind = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    // A save the user declined to let overwrite another adjustment closed the editor.
    bool SaveChanges() override { return SaveStockAdjustment() || !isVisible(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the save writes: the date, the remark, and the adjusted items with their quantities and prices.
    struct TToSave
    {
        QDate Date;
        QString Remark;
        QList<std::tuple<int, qint64, qint64>> Lines;
        bool operator==(const TToSave &) const = default;
    };
    TToSave ToSave() const;

    void ItemViewCellChanged(QTableWidgetItem *item);
    void SetNumber(int row, int column, Currency value);

    QDate m_openedFor;
    bool m_adjustedOnly = false;
    bool m_loaded = false;
    QDate m_loadedDate;
    std::optional<TToSave> m_shown; // as first loaded
    bool m_updating = false;
    QString m_lastSearch;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// Shows the editor for the date's adjustment (an invalid date for a new one) and returns its modal result;
// the date written goes to saved when given.
int EditStockAdjustment(const QDate &date, QDate *saved = nullptr);
