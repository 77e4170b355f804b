#pragma once

#include "services/Options.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The printer choice behind "인쇄설정" and the preview's "프린터설정": which printer the reports print on,
// its paper and the orientation. It chooses and prints nothing; the PDF file printer asks for its file at
// each print, so no file is shown here.
class TfrmPrinterChoice : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPrinterChoice(const TPrinterChoice &choice, QWidget *parent = nullptr);

    // The printer, paper and orientation as the controls show them.
    TPrinterChoice Choice() const;
    QString PrinterName() const;
    // Selects the printer by name; a name no installed printer has selects the PDF file printer.
    void SelectPrinter(const QString &name);

    QLabel *lblPrompt = nullptr;
    QComboBox *cbPrinter = nullptr;
    QLabel *lblPrinterKind = nullptr;
    QComboBox *cbPaper = nullptr;
    QRadioButton *rbPortrait = nullptr;
    QRadioButton *rbLandscape = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    // The papers of the printer, the one chosen kept where the printer has it.
    void FillPapers(const QPageSize &keep);
    void PrinterChanged();
};
