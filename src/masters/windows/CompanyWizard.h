#pragma once

#include "masters/windows/WizardFrame.h"

class QCheckBox;
class QLineEdit;

// "새 사업장 마법사": the name, the folder and the company to take the master records from, a summary, the
// run that makes the company, and the choices of what to do with it afterwards.
class TfrmCompanyWizard : public TWizardFrame
{
    Q_OBJECT
public:
    explicit TfrmCompanyWizard(QWidget *parent = nullptr);

    // What the opener reads after OK.
    QString CompanyName() const;
    QString TargetFolder() const;
    QString DatabaseKey() const { return m_key; }
    bool ConnectNow() const;
    bool AddToFavorite() const;

    void btnTargetDirClick();
    void btnImportDirClick();
    QString Summary() const;
    // The run of the fifth page.
    void CreateCompany();

    QLineEdit *eCompanyName = nullptr;
    QLineEdit *eTargetDir = nullptr;
    QPushButton *btnTargetDir = nullptr;
    QLineEdit *eImportDir = nullptr;
    QPushButton *btnImportDir = nullptr;
    QLabel *lblSummary = nullptr;
    QCheckBox *eConnectNow = nullptr;
    QCheckBox *eAddToFavorite = nullptr;

protected:
    void PageShown(int page) override;

private:
    void CheckNext();

    bool m_done = false;
    QString m_key;
    QString m_folder;
};

// Shows the wizard over the main window; after OK adds the shortcut when asked and opens the new company
// or the current one again. When the wizard gave up the open company and ended without OK, the current
// company is opened again too.
void ShowCompanyWizard();
