#pragma once

#include "masters/windows/WizardFrame.h"

class QComboBox;
class QRadioButton;

// "사업장 마감": the month to close, what to do with the later transactions, a summary, the run that
// closes the books, and the end page naming the archive folder.
class TfrmCloseWizard : public TWizardFrame
{
    Q_OBJECT
public:
    explicit TfrmCloseWizard(QWidget *parent = nullptr);

    // The last day of the chosen month, 'yyyy-mm-dd'.
    QString CloseDate() const;
    QString Summary() const;
    // The run of the fourth page.
    void RunPeriodClose();

    QComboBox *eCloseYear = nullptr;
    QComboBox *eCloseMonth = nullptr;
    QRadioButton *chkCopyTrsAfterCloseDate = nullptr;
    QRadioButton *chkDeleteTrsAfterCloseDate = nullptr;
    QLabel *lblSummary = nullptr;
    QLabel *lblArchive = nullptr;

protected:
    void PageShown(int page) override;

private:
    bool m_done = false;
};

// Shows the wizard over the main window; afterwards opens the company again when the wizard ended with
// OK or gave up the open company.
void ShowCloseWizard();
