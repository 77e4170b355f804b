/*
 * The print settings dialog of one tax bill form. It builds the paper, font and margin pages of
 * its base dialog and fills them from the form's stored settings, except the paper choice, which
 * follows the TaxBillUseForm option. Settings() reads the controls back into a record, and Save()
 * writes that record. OK closes the dialog only when the write succeeds.
 */
#include "vouchers/windows/TaxBillPrinterSetting.h"

#include "services/Options.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTaxbillPrinterSetting::TfrmTaxbillPrinterSetting(TTaxBillForm form, QWidget *parent)
    : TfrmDocumentPrinterSetting(QStringLiteral("frmTaxbillPrinterSetting"),
                                 QStringLiteral("세금계산서 인쇄설정"), parent)
    , m_form(form)
{
    cbPaper = AddShapeAndMarginPages(QStringLiteral("cbPaper"), {QStringLiteral("정해진 양식지 사용"),
                                                                 QStringLiteral("일반 A4 용지 사용")});
    AddButtons();

    // The paper shown is the option's, not the stored FormType: that option is what the sheet follows.
    const TTaxBillPrintSettings settings = TTaxBillPrintSettings::Load(m_form);
    // Index 0 is the preprinted form paper and 1 is plain A4, so the option value 1 selects 0 and
    // any other value selects 1.
    cbPaper->setCurrentIndex(TaxBillUseForm == 1 ? 0 : 1);
    eFont->setCurrentText(settings.FontName);
    eMarginTop->setValue(settings.MarginTop);
    eMarginLeft->setValue(settings.MarginLeft);

    // On a failed write the dialog stays open, so the user can retry or cancel without losing the
    // values.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    // The dialog is at least 400 by 260 and cannot be resized.
    setFixedSize(sizeHint().expandedTo(QSize(400, 260)));
}

TTaxBillPrintSettings TfrmTaxbillPrinterSetting::Settings() const
{
    TTaxBillPrintSettings settings;
    // Plain A4 (index 1) is stored as FormType 1. The form paper (index 0, or -1 with nothing
    // selected) is stored as 0.
    settings.FormType = cbPaper->currentIndex() == 1 ? 1 : 0;
    settings.FontName = eFont->currentText();
    settings.MarginTop = MarginTopCm();
    settings.MarginLeft = MarginLeftCm();
    return settings;
}

bool TfrmTaxbillPrinterSetting::Save()
{
    return TellIfNotSaved(Settings().Save(m_form));
}

QWidget *TfrmTaxbillPrinterSetting::CreatePaper(QWidget *page)
{
    auto *box = new QGroupBox(QStringLiteral("미리보기"), page);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(NewPaper(QStringLiteral("가A"), box), 0, Qt::AlignCenter);
    return box;
}
