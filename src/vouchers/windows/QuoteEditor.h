#pragma once

#include "masters/windows/ClickLabel.h"
#include "vouchers/services/Quotes.h"
#include "windows/ClosingWindows.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TDatePicker;
class TPickBox;

// The quote editor "견적서": the date, the customer and the person addressed, the VAT treatment, the five
// conditions with their phrase picks, a memo and the item lines with their totals. "저장" stores the quote
// and its lines at once (numbering a new one); a failure is shown and the window keeps what was typed.
// Esc and the close box ask first when the quote differs from what was loaded or stored; "취소" does not.
class TfrmQuoteEditor : public QDialog, public TChangeHolder
{
    Q_OBJECT
public:
    explicit TfrmQuoteEditor(QWidget *parent = nullptr);

    // A new quote: today, no customer, "부가세별도", no lines.
    void InitNew();
    // The stored quote; false (the user told) when it cannot be read or does not exist.
    bool LoadQuote(const QString &quoteNo);
    // The quote as the window shows it.
    TQuote Quote() const;
    // Stores the quote; a new one takes its number, shown from then on. False (the user told) on failure.
    bool StoreQuote();
    // Something was stored from this editor (by "저장", the print or the close question).
    bool AnythingStored() const { return m_anythingStored; }

    // The quote differs from the one last loaded, started or stored.
    bool HoldsChanges() const override;
    // "변경된 내용을 저장하시겠습니까?" when the quote holds changes: 예 stores, 아니오 gives them up, 취소
    // keeps the window. True when it may close.
    bool ConfirmClose() override;

    std::vector<TQuoteLine> &Lines() { return m_lines; }
    int CurrentLine() const;
    void SetCurrentLine(int index);
    // The list and the totals from the lines.
    void ShowLines();
    void ShowTotals();
    // The list with the line at index current, and the totals.
    void ShowLinesAt(int current);

    void actAddLineExecute();
    void actEditLineExecute();
    void actDeleteLineExecute();
    void actRenumberExecute();
    void actMoveUpExecute();
    void actMoveDownExecute();
    void actLineRemarkExecute();
    void PickCustomer();
    void PickTaxType();
    // The phrase pick of a condition field (0 to 4: "견적유효일" .. "견적조건").
    void PickCondition(int index);
    // "견적서 인쇄": stores the quote after the question, then shows its sheet.
    void lblPrintClick();
    void btnSaveClick();

    QLabel *lTransactId = nullptr;
    QLineEdit *eQuoteNo = nullptr;
    TDatePicker *eEntered = nullptr;
    TPickBox *eCustomer = nullptr;
    QLineEdit *eCustomerAtte = nullptr;
    TPickBox *eTaxType = nullptr;
    TPickBox *eQuoteValidity = nullptr;
    TPickBox *ePayCondition = nullptr;
    TPickBox *eDeliveryDate = nullptr;
    TPickBox *eDeliveryPlace = nullptr;
    TPickBox *eQuoteCondition = nullptr;
    QPlainTextEdit *eRemark = nullptr;
    QTableWidget *ItemView = nullptr;
    QMenu *mnuItem = nullptr;
    QAction *actLineRemark = nullptr;
    TClickLabel *lblAddLine = nullptr;
    TClickLabel *lblEditLine = nullptr;
    TClickLabel *lblDeleteLine = nullptr;
    TClickLabel *lblRenumber = nullptr;
    TClickLabel *lblMoveUp = nullptr;
    TClickLabel *lblMoveDown = nullptr;
    TClickLabel *lblPrint = nullptr;
    QLineEdit *eSupplyPrice = nullptr;
    QLineEdit *eTax = nullptr;
    QLineEdit *eAmount = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    // Esc and the close box: the close question first.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<TPickBox *> Conditions() const;
    void ShowNumber();
    void MoveLine(int by);
    void SetTotals(Currency supplyPrice, Currency tax, Currency amount);

    std::vector<TQuoteLine> m_lines;
    int m_taxType = 1;
    Currency m_supplyPrice;
    Currency m_tax;
    Currency m_amount;
    TQuote m_loaded;
    bool m_anythingStored = false;
};

// Right 210101. The editor for a new quote; true when anything was stored.
bool NewQuote();
// Right 210101. The editor for a stored quote; true when it was stored again.
bool EditQuote(const QString &quoteNo);
// Right 210101 and the delete question; true when the quote and its lines are gone.
bool DeleteQuote(const QString &quoteNo);
