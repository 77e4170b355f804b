/*
 * Holds the print settings dialog of the transaction statement and the preview that draws it. The
 * dialog shows the stored settings, turns its controls back into a TStatementSettings through
 * Settings, and on Apply saves them and calls the callback it was given. CreateInvoicePreview
 * wires that callback to the preview's Rebuild, so a saved change redraws at once. Each drawing
 * reloads the statement data and the settings. PrintInvoice checks the right and then either shows
 * the drawn preview or prints without showing it.
 */
#include "vouchers/windows/StatementPrint.h"

#include "data/Dbacc.h"
#include "print/DocumentPreview.h"
#include "services/Options.h"
#include "services/Permission.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TfrmInvoicePrinterSetting::TfrmInvoicePrinterSetting(QWidget *parent, std::function<void()> applied)
    : TfrmDocumentPrinterSetting(QStringLiteral("frmInvoicePrinterSetting"),
                                 QStringLiteral("거래명세표 인쇄설정"), parent)
    , m_applied(std::move(applied))
{
    // The combo's index doubles as the form type: 0 for the first entry, 1 for the second.
    cbFormType = AddShapeAndMarginPages(QStringLiteral("cbFormType"),
                                        {QStringLiteral("반장 양식"), QStringLiteral("전장 양식")});

    // 출력항목, in the order of the printed columns; the detailed 규격's edge is Item9Left.
    auto *items = new QWidget(Tabs);
    auto *itemGrid = new QGridLayout(items);
    // Maps the display order to the field index: Item9Left (index 8) is shown fourth, after 규격,
    // while the spin boxes stay stored by index.
    const struct
    {
        int Index;
        const char *Caption;
    } itemOrder[9] = {{0, "코드 (cm):"},     {1, "품목명 (cm):"},   {2, "규격 (cm):"},
                      {8, "상세규격 (cm):"}, {3, "단위 (cm):"},     {4, "수량 (cm):"},
                      {5, "단가 (cm):"},     {6, "공급가액 (cm):"}, {7, "세액 (cm):"}};
    for (int i = 0; i < 9; ++i) {
        const int index = itemOrder[i].Index;
        eItem[index] = CmSpin(items, QStringLiteral("eItem%1Left").arg(index + 1), 0.0);
        auto *label = new QLabel(QString::fromUtf8(itemOrder[i].Caption), items);
        label->setBuddy(eItem[index]);
        // Five rows per column pair: for example i = 6 ("단가", index 5) lands in row 1, with its
        // label in column 2 and its box in column 3.
        itemGrid->addWidget(label, i % 5, (i / 5) * 2);
        itemGrid->addWidget(eItem[index], i % 5, (i / 5) * 2 + 1);
    }
    Tabs->addTab(items, QStringLiteral("출력항목"));

    QHBoxLayout *buttons = AddButtons();
    btnApply = new QPushButton(QStringLiteral("적용"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    buttons->addWidget(btnApply);

    // The controls show the settings in use, defaults included.
    const TStatementSettings settings = TStatementSettings::Load();
    // Any stored form type other than 1 is shown as the first entry.
    cbFormType->setCurrentIndex(settings.FormType == 1 ? 1 : 0);
    eFont->setCurrentText(settings.FontName);
    eMarginTop->setValue(settings.MarginTop);
    eMarginLeft->setValue(settings.MarginLeft);
    for (int i = 0; i < 9; ++i)
        eItem[i]->setValue(settings.ItemLeft[i]);

    // The dialog closes only when saving succeeded, so a failed write keeps the edited values
    // open.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (Apply())
            accept();
    });
    connect(btnApply, &QPushButton::clicked, this, &TfrmInvoicePrinterSetting::Apply);
    // Every change of a column edge repaints the sample paper.
    for (QDoubleSpinBox *spin : eItem)
        connect(spin, &QDoubleSpinBox::valueChanged, this, &TfrmInvoicePrinterSetting::RepaintPapers);
    setFixedSize(sizeHint().expandedTo(QSize(380, 252)));
}

TStatementSettings TfrmInvoicePrinterSetting::Settings() const
{
    TStatementSettings settings;
    // The reverse of the mapping above: only index 1 gives form type 1.
    settings.FormType = cbFormType->currentIndex() == 1 ? 1 : 0;
    settings.FontName = eFont->currentText();
    settings.MarginTop = MarginTopCm();
    settings.MarginLeft = MarginLeftCm();
    for (int i = 0; i < 9; ++i)
        settings.ItemLeft[i] = CmValue(eItem[i]);
    return settings;
}

QString TfrmInvoicePrinterSetting::PaperFontName() const
{
    return Settings().EffectiveFontName();
}

bool TfrmInvoicePrinterSetting::Apply()
{
    // A failed write stops here, so the preview is not redrawn with settings that were not kept.
    if (!TellIfNotSaved(Settings().Save()))
        return false;
    if (m_applied)
        m_applied();
    return true;
}

QWidget *TfrmInvoicePrinterSetting::CreatePaper(QWidget *page)
{
    // Without a box around it, the page shows its edge.
    TPaperPreview *paper = NewPaper(QStringLiteral("가"), page);
    paper->SetEdgeColor(Qt::gray);
    return paper;
}

std::unique_ptr<TfrmDocumentPreview> CreateInvoicePreview(int transactId)
{
    auto preview = std::make_unique<TfrmDocumentPreview>(QStringLiteral("미리보기 - 거래명세표"));
    preview->setObjectName(QStringLiteral("frmInvoicePreview"));
    preview->SetPrintJobTitle(StatementPrintJobTitle());
    // The draw and page-setup routines capture the window by raw pointer; the unique_ptr keeps
    // ownership.
    TfrmDocumentPreview *window = preview.get();
    // Settings and data are read afresh for every drawing, so a change of the settings shows at once.
    // The first drawing numbers the statement, which then names its PDF file.
    preview->SetDrawProc([transactId, window](TPreviewPages &pages, TDocumentTarget target) {
        const TStatementDocument document = LoadStatementDocument(transactId);
        // The PDF name follows the statement number of the latest drawing.
        window->SetPdfName(QStringLiteral("거래명세표 %1").arg(document.Number));
        DrawStatementSheet(pages, document, TStatementSettings::Load(), TStatementRendering::For(target));
    });
    preview->SetPageSetup([window](QWidget *owner) {
        TfrmInvoicePrinterSetting setting(owner, [window] { window->Rebuild(); });
        setting.exec();
        return false; // every "적용" and "확인" has drawn the pages again already
    });
    return preview;
}

void PrintInvoice(int transactId)
{
    if (PermissionDenied(5102, false))
        return;
    const std::unique_ptr<TfrmDocumentPreview> preview = CreateInvoicePreview(transactId);
    // Only the option value 1 shows the preview; any other value prints every page without a
    // window.
    if (InvoiceShowPreview == 1) {
        // When the drawing fails nothing is shown.
        if (!preview->Rebuild())
            return;
        preview->setWindowState(Qt::WindowMaximized);
        preview->exec();
    } else {
        preview->PrintAll();
    }
}
