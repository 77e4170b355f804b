#pragma once

#include "vouchers/print/StatementSheet.h"
#include "vouchers/windows/DocumentPrinterSetting.h"

#include <functional>
#include <memory>

class TfrmDocumentPreview;

// Right 5102; the transaction statement of the saved sales voucher, in the preview window
// ("미리보기 - 거래명세표") or, when the options say so, straight to the printer.
void PrintInvoice(int transactId);

// The preview window of the statement, not yet drawn (Rebuild) nor shown. Its "페이지설정" opens
// the print settings; the caller shows it modally or prints from it.
std::unique_ptr<TfrmDocumentPreview> CreateInvoicePreview(int transactId);

// "거래명세표 인쇄설정": form type, font, margins and column edges, kept in custom.ini. "적용" and "확인"
// write the settings and call the apply routine (the owning preview draws again); "취소" writes nothing.
class TfrmInvoicePrinterSetting : public TfrmDocumentPrinterSetting
{
    Q_OBJECT
public:
    explicit TfrmInvoicePrinterSetting(QWidget *parent = nullptr, std::function<void()> applied = {});

    // The settings as the controls show them.
    TStatementSettings Settings() const;
    QString PaperFontName() const override;

    QComboBox *cbFormType = nullptr;
    QDoubleSpinBox *eItem[9] = {}; // Item1Left .. Item9Left
    QPushButton *btnApply = nullptr;

public slots:
    // "적용": writes the settings and has the preview draw again; false when the file could not be written.
    bool Apply();

protected:
    QWidget *CreatePaper(QWidget *page) override;

private:
    std::function<void()> m_applied;
};
