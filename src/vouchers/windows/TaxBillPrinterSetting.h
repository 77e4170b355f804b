#pragma once

#include "vouchers/print/TaxBillSheet.h"
#include "vouchers/windows/DocumentPrinterSetting.h"

// "세금계산서 인쇄설정": paper, font and margins of one form, kept in its custom.ini section. Only "확인"
// writes; the caller reads the section again afterwards.
class TfrmTaxbillPrinterSetting : public TfrmDocumentPrinterSetting
{
    Q_OBJECT
public:
    explicit TfrmTaxbillPrinterSetting(TTaxBillForm form, QWidget *parent = nullptr);

    QString Section() const { return TTaxBillPrintSettings::Section(m_form); }
    // The settings as the controls show them.
    TTaxBillPrintSettings Settings() const;

    QComboBox *cbPaper = nullptr;

public slots:
    // Writes the section; false (the user told) when the file could not be written.
    bool Save();

protected:
    QWidget *CreatePaper(QWidget *page) override;

private:
    TTaxBillForm m_form;
};
