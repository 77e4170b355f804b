#pragma once

#include "masters/windows/ClickLabel.h"
#include "vouchers/services/Quotes.h"
#include "vouchers/windows/LineDialog.h"

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The line dialog of the quote ("견적 상품"): one line entered into or changed on the quote editor's
// lines; nothing is written to the database here.
class TfrmQuoteItemEditor : public TLineDialog
{
    Q_OBJECT
public:
    // current: the selected line of the list; a saved new line becomes the selected one.
    TfrmQuoteItemEditor(int customerId, int taxType, std::vector<TQuoteLine> &lines, int &current,
                        QWidget *parent = nullptr);

    // A blank line (quantity 1, unit price 0) in adding mode.
    void InitNew();
    // The selected line in changing mode.
    void InitEdit();
    // The item pick for the item box's text; true when an item was picked.
    bool PickItem();
    void PickUnitPrice();
    // Writes the shown line into the list; false (the user told) when a number cannot be read.
    bool SaveLine();

    bool AddingMode() const { return m_adding; }
    // Something was typed or picked since the line was shown.
    bool Changed() const { return m_changed; }
    bool AnythingSaved() const { return m_anythingSaved; }
    int ItemId() const { return m_itemId; }

    QLineEdit *eItem = nullptr;
    QToolButton *btnFindItem = nullptr;
    QLineEdit *eSubItem = nullptr;
    QLabel *lblStockUnit = nullptr;
    QLineEdit *eQuantity = nullptr;
    QLineEdit *eUnitPrice = nullptr;
    QToolButton *btnFindUnitPrice = nullptr;
    QPushButton *btnSaveAndNew = nullptr;
    QPushButton *btnSaveAndClose = nullptr;
    QPushButton *btnCancel = nullptr;

signals:
    // A line was written into the list (the editor's grid follows at once).
    void LineSaved();

protected:
    bool LineChanged() const override { return m_changed; }
    void SaveAndClose() override { btnSaveAndCloseClick(); }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void btnSaveAndNewClick();
    void btnSaveAndCloseClick();

    int m_customerId = 0;
    int m_taxType = 1;
    std::vector<TQuoteLine> &m_lines;
    int &m_current;
    bool m_adding = true;
    int m_itemId = 0;
    QString m_stockUnit;
    bool m_anythingSaved = false;
    bool m_changed = false;
};

// Each runs the dialog on the editor's lines and is true when a line was written; saved (when given) runs
// after every line written while the dialog is open.
bool AddQuoteLine(int customerId, int taxType, std::vector<TQuoteLine> &lines, int &current,
                  const std::function<void()> &saved = {});
bool EditQuoteLine(int customerId, int taxType, std::vector<TQuoteLine> &lines, int &current,
                   const std::function<void()> &saved = {});
// The selected line after the delete question.
bool DeleteQuoteLine(std::vector<TQuoteLine> &lines, int &current);
