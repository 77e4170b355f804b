#pragma once

#include "vouchers/print/TaxBillSheet.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QTabWidget;

// "세금계산서 인쇄설정": paper, font and margins of one form, kept in its custom.ini section. Only "확인"
// writes; the caller reads the section again afterwards.
class TfrmTaxbillPrinterSetting : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTaxbillPrinterSetting(TTaxBillForm form, QWidget *parent = nullptr);

    QString Section() const { return TTaxBillPrintSettings::Section(m_form); }
    // The settings as the controls show them.
    TTaxBillPrintSettings Settings() const;

    QTabWidget *Tabs = nullptr;
    QComboBox *cbPaper = nullptr;
    QComboBox *eFont = nullptr;
    QDoubleSpinBox *eMarginTop = nullptr;
    QDoubleSpinBox *eMarginLeft = nullptr;
    QPushButton *btnResetMargin = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void btnResetMarginClick();
    // Writes the section; false (the user told) when the file could not be written.
    bool Save();

private:
    void RepaintPapers();

    TTaxBillForm m_form;
    QList<QWidget *> m_papers;
};
