#pragma once

#include "data/Records.h"
#include "inventory/services/StockValueCalc.h"
#include "masters/windows/WizardFrame.h"

#include <QElapsedTimer>

class QLabel;
class QLineEdit;
class QToolButton;

// "원가 재계산": the user picks a range of items by alias and recalculates the stock cost of every item in
// it, watching a log line per item and the progress, and may stop the run between two issue rows.
class TfrmStockValueCalcWizard : public TWizardFrame, public TStockValueCalcLog
{
    Q_OBJECT
public:
    enum Pages { ChoosePage, StartPage, RunPage, DonePage };

    explicit TfrmStockValueCalcWizard(QWidget *parent = nullptr);

    void btnCancelClick();
    void eItemFromButtonClick();
    void eItemToButtonClick();
    void eItemFromChange();
    void eItemToChange();
    // Runs the recalculation over the chosen range; false when it was stopped or failed.
    bool RecalcItemRange();

    // The text an edit shows for a picked item.
    static QString ItemText(const TItemRecord &item);
    // The item label's text: cut with "..." to the width the label has in the log's font.
    QString FittedCaption(const QString &caption) const;

    TItemRecord ItemFrom;
    TItemRecord ItemTo;

    QLineEdit *eItemFrom = nullptr;
    QLineEdit *eItemTo = nullptr;
    QToolButton *btnItemFrom = nullptr;
    QToolButton *btnItemTo = nullptr;
    QLabel *lblItem = nullptr;
    QLabel *lblCount = nullptr;
    QPlainTextEdit *ListBox1 = nullptr;

    // The log of the run.
    QString BeginItem(const QString &caption, int number, int count) override;
    void Add(const QString &line) override;
    void ReplaceLast(const QString &line) override;
    void SetProgress(int position, int maximum) override;
    void ProcessMessages() override;
    bool StopRequested() const override { return m_stop; }

protected:
    void PageShown(int page) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Picks an item in the item pick dialog; false when none was picked.
    bool PickItem(TItemRecord &item);

    bool m_stop = false;
    int m_lines = 0; // log lines since the run began
    QElapsedTimer m_messages;
};

// Opens the wizard over the main window (function code 980101; the menu checks the right).
void ShowStockValueCalcWizard();
