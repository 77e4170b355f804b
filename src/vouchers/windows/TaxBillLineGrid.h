#pragma once

#include "vouchers/services/TaxBillComposition.h"

#include <QTableWidget>

#include <functional>

class QKeyEvent;
class TTaxBillCellDelegate;

// The tax invoice's four item lines, typed cell by cell: Enter takes the cell and opens the next one, Tab
// and Esc lead out of the grid. A figure typed is checked and computed by the window's taker.
class TTaxBillLineGrid : public QTableWidget
{
    Q_OBJECT
public:
    // Checks the figure typed in the cell and computes the lines from it; the refusal, or empty when taken.
    using TFigureTaker = std::function<QString(int row, int column)>;

    // The caption is that of the refusal's message.
    TTaxBillLineGrid(const QString &caption, QWidget *parent = nullptr);

    void SetFigureTaker(TFigureTaker taker);
    void ShowLines(const TTaxBillLines &bill);
    // The lines' texts as the grid shows them.
    void ReadLines(TTaxBillLines &bill) const;

    // Enter in a cell: the cell taken, then the next one opened (after the last column, the next line's
    // first).
    void EnterInCell(int row, int column);
    // The cell's typed figure checked and the lines computed from it, as Enter does; false (told, the
    // cell kept in edit) when it is refused.
    bool TakeCell(int row, int column);
    // The open cell editor's text put into its cell.
    void CommitOpenCell();
    // As CommitOpenCell, then TakeCell of a figure typed since; false when it is refused.
    bool FinishCellEdit();
    // What was typed counts as checked: the lines were just loaded or saved.
    void ForgetTyping();

signals:
    // Ctrl+Tab (+1) or Ctrl+Shift+Tab (-1) in the cell editor.
    void PageStepAsked(int step);
    // Esc in the cell editor, its text kept in the cell.
    void CloseAsked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // Makes the cell current and opens its editor with the text selected.
    void EditCell(int row, int column);
    // Opens the current cell's editor, or takes the focus into the one open, with its text selected.
    void OpenCellEditor();
    // A key in the open cell editor; true when the grid took it.
    bool CellEditorKey(QWidget *editor, QKeyEvent *key);

    QString m_caption;
    TFigureTaker m_takeFigure;
    TTaxBillCellDelegate *m_cellDelegate = nullptr;
    // A figure cell typed into whose Enter has not run yet.
    QPair<int, int> m_uncheckedCell{-1, -1};
};
