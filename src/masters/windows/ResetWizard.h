#pragma once

#include "masters/windows/WizardFrame.h"

class QRadioButton;

// "사업장 자료삭제 마법사": a warning, the choice between the transactions only and everything, a summary,
// the run that empties the open company's database, and the end page.
class TfrmResetWizard : public TWizardFrame
{
    Q_OBJECT
public:
    explicit TfrmResetWizard(QWidget *parent = nullptr);

    QString Summary() const;
    // The run of the fourth page.
    void DeleteCompanyData();

    QRadioButton *eDeleteTrsOnly = nullptr;
    QRadioButton *eDeleteAll = nullptr;
    QLabel *lblSummary = nullptr;
    // Shown on the last page when the deleted books could not be vacuumed out of the file.
    QLabel *lblDeletedBooksStay = nullptr;

protected:
    void PageShown(int page) override;

private:
    void CheckNext();

    bool m_done = false;
};

// Shows the wizard over the main window; afterwards opens the company again when the wizard ended with
// OK or gave up the open company.
void ShowResetWizard();
