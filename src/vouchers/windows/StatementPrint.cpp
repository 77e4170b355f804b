#include "vouchers/windows/StatementPrint.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Options.h"
#include "services/Permission.h"
#include "vouchers/windows/DocumentPreview.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The paper picture of the settings: a white page with a red frame and "가" in the chosen font, moved
// by the margins at 10 pixels per centimetre.
class TPaperPreview : public QWidget
{
public:
    TPaperPreview(const TfrmInvoicePrinterSetting *dialog, QWidget *parent)
        : QWidget(parent)
        , m_dialog(dialog)
    {
        setObjectName(QStringLiteral("PaperPreview"));
        setFixedSize(110, 150);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TStatementSettings settings = m_dialog->Settings();
        QPainter painter(this);
        const QRect paper = rect().adjusted(0, 0, -1, -1);
        painter.fillRect(paper, Qt::white);
        painter.setPen(Qt::gray);
        painter.drawRect(paper);
        painter.setPen(QPen(Qt::red, 1));
        painter.drawRect(paper.adjusted(10, 10, -10, -10));
        QFont font(MapFontName(settings.EffectiveFontName()));
        font.setPointSize(24);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QRect moved =
            paper.translated(qRound(settings.MarginLeft * 10), qRound(settings.MarginTop * 10));
        painter.drawText(moved, Qt::AlignCenter, QStringLiteral("가"));
    }

private:
    const TfrmInvoicePrinterSetting *m_dialog;
};

QDoubleSpinBox *CmSpin(QWidget *parent, const char *name, double minimum)
{
    auto *spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setDecimals(1);
    spin->setSingleStep(0.1);
    spin->setRange(minimum, 99.9);
    return spin;
}

} // namespace

TfrmInvoicePrinterSetting::TfrmInvoicePrinterSetting(QWidget *parent, std::function<void()> applied)
    : QDialog(parent)
    , m_applied(std::move(applied))
{
    setObjectName(QStringLiteral("frmInvoicePrinterSetting"));
    setWindowTitle(QStringLiteral("거래명세표 인쇄설정"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    auto *layout = new QVBoxLayout(this);
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    layout->addWidget(Tabs);

    // 모양
    auto *shape = new QWidget(Tabs);
    auto *shapeLayout = new QHBoxLayout(shape);
    auto *shapeForm = new QFormLayout;
    cbFormType = new QComboBox(shape);
    cbFormType->setObjectName(QStringLiteral("cbFormType"));
    cbFormType->addItems({QStringLiteral("반장 양식"), QStringLiteral("전장 양식")});
    eFont = new QComboBox(shape);
    eFont->setObjectName(QStringLiteral("eFont"));
    // Typed names stay as typed: the document's faces ("굴림체") are mapped to installed ones when drawn.
    eFont->setEditable(true);
    QStringList faces{QStringLiteral("굴림체"), QStringLiteral("굴림"),   QStringLiteral("돋움체"),
                      QStringLiteral("돋움"),   QStringLiteral("바탕체"), QStringLiteral("궁서체")};
    for (const QString &family : QFontDatabase::families()) {
        if (!faces.contains(family))
            faces.append(family);
    }
    eFont->addItems(faces);
    auto *formLabel = new QLabel(QStringLiteral("인쇄용지(&P):"), shape);
    formLabel->setBuddy(cbFormType);
    auto *fontLabel = new QLabel(QStringLiteral("사용할 글꼴(&F):"), shape);
    fontLabel->setBuddy(eFont);
    shapeForm->addRow(formLabel, cbFormType);
    shapeForm->addRow(fontLabel, eFont);
    shapeLayout->addLayout(shapeForm, 1);
    auto *paper1 = new TPaperPreview(this, shape);
    shapeLayout->addWidget(paper1, 0, Qt::AlignTop);
    Tabs->addTab(shape, QStringLiteral("모양"));

    // 여백/위치
    auto *margins = new QWidget(Tabs);
    auto *marginLayout = new QHBoxLayout(margins);
    auto *marginForm = new QFormLayout;
    eMarginTop = CmSpin(margins, "eMarginTop", -99.9);
    eMarginLeft = CmSpin(margins, "eMarginLeft", -99.9);
    auto *topLabel = new QLabel(QStringLiteral("위쪽(&T) (cm):"), margins);
    topLabel->setBuddy(eMarginTop);
    auto *leftLabel = new QLabel(QStringLiteral("왼쪽(&L) (cm):"), margins);
    leftLabel->setBuddy(eMarginLeft);
    marginForm->addRow(topLabel, eMarginTop);
    marginForm->addRow(leftLabel, eMarginLeft);
    btnResetMargin = new QPushButton(QStringLiteral("원래 위치로(&D)"), margins);
    btnResetMargin->setObjectName(QStringLiteral("btnResetMargin"));
    btnResetMargin->setAutoDefault(false);
    marginForm->addRow(QString(), btnResetMargin);
    marginLayout->addLayout(marginForm, 1);
    auto *paper2 = new TPaperPreview(this, margins);
    marginLayout->addWidget(paper2, 0, Qt::AlignTop);
    Tabs->addTab(margins, QStringLiteral("여백/위치"));

    // 출력항목, in the order of the printed columns; the detailed 규격's edge is Item9Left.
    auto *items = new QWidget(Tabs);
    auto *itemGrid = new QGridLayout(items);
    const struct
    {
        int Index;
        const char *Caption;
    } itemOrder[9] = {{0, "코드 (cm):"},     {1, "품목명 (cm):"},   {2, "규격 (cm):"},
                      {8, "상세규격 (cm):"}, {3, "단위 (cm):"},     {4, "수량 (cm):"},
                      {5, "단가 (cm):"},     {6, "공급가액 (cm):"}, {7, "세액 (cm):"}};
    for (int i = 0; i < 9; ++i) {
        const int index = itemOrder[i].Index;
        eItem[index] = CmSpin(items, qPrintable(QStringLiteral("eItem%1Left").arg(index + 1)), 0.0);
        auto *label = new QLabel(QString::fromUtf8(itemOrder[i].Caption), items);
        label->setBuddy(eItem[index]);
        itemGrid->addWidget(label, i % 5, (i / 5) * 2);
        itemGrid->addWidget(eItem[index], i % 5, (i / 5) * 2 + 1);
    }
    Tabs->addTab(items, QStringLiteral("출력항목"));
    m_papers = {paper1, paper2};

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("확인"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnApply = new QPushButton(QStringLiteral("적용"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    for (QPushButton *button : {btnOk, btnCancel, btnApply})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    // The controls show the settings in use, defaults included.
    const TStatementSettings settings = TStatementSettings::Load();
    cbFormType->setCurrentIndex(settings.FormType == 1 ? 1 : 0);
    eFont->setCurrentText(settings.FontName);
    eMarginTop->setValue(settings.MarginTop);
    eMarginLeft->setValue(settings.MarginLeft);
    for (int i = 0; i < 9; ++i)
        eItem[i]->setValue(settings.ItemLeft[i]);

    connect(btnResetMargin, &QPushButton::clicked, this, &TfrmInvoicePrinterSetting::btnResetMarginClick);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (Apply())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApply, &QPushButton::clicked, this, &TfrmInvoicePrinterSetting::Apply);
    connect(eFont, &QComboBox::currentTextChanged, this, &TfrmInvoicePrinterSetting::RepaintPapers);
    for (QDoubleSpinBox *spin : {eMarginTop, eMarginLeft})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &TfrmInvoicePrinterSetting::RepaintPapers);
    for (QDoubleSpinBox *spin : eItem)
        connect(spin, &QDoubleSpinBox::valueChanged, this, &TfrmInvoicePrinterSetting::RepaintPapers);
    setFixedSize(sizeHint().expandedTo(QSize(380, 252)));
}

TStatementSettings TfrmInvoicePrinterSetting::Settings() const
{
    TStatementSettings settings;
    settings.FormType = cbFormType->currentIndex() == 1 ? 1 : 0;
    settings.FontName = eFont->currentText();
    // The spin boxes hold one decimal; reading them back through text keeps 1.3 from becoming 1.2999999.
    settings.MarginTop = QString::number(eMarginTop->value(), 'f', 1).toDouble();
    settings.MarginLeft = QString::number(eMarginLeft->value(), 'f', 1).toDouble();
    for (int i = 0; i < 9; ++i)
        settings.ItemLeft[i] = QString::number(eItem[i]->value(), 'f', 1).toDouble();
    return settings;
}

void TfrmInvoicePrinterSetting::btnResetMarginClick()
{
    eMarginTop->setValue(0);
    eMarginLeft->setValue(0);
}

bool TfrmInvoicePrinterSetting::Apply()
{
    if (!Settings().Save()) {
        TDialogs::MessageBox(QStringLiteral("인쇄설정을 저장하지 못했습니다."), windowTitle(),
                             TDialogs::Warning);
        return false;
    }
    if (m_applied)
        m_applied();
    return true;
}

void TfrmInvoicePrinterSetting::RepaintPapers()
{
    for (QWidget *paper : std::as_const(m_papers))
        paper->update();
}

std::unique_ptr<TfrmDocumentPreview> CreateInvoicePreview(int transactId)
{
    auto preview = std::make_unique<TfrmDocumentPreview>(QStringLiteral("미리보기 - 거래명세표"));
    preview->setObjectName(QStringLiteral("frmInvoicePreview"));
    preview->SetPrintJobTitle(StatementPrintJobTitle());
    // Settings and data are read afresh for every drawing, so a change of the settings shows at once.
    preview->SetDrawProc([transactId](TPreviewPages &pages, bool forPrinter) {
        const TStatementDocument document = LoadStatementDocument(transactId);
        DrawStatementSheet(pages, document, TStatementSettings::Load(), TStatementRendering{!forPrinter});
    });
    TfrmDocumentPreview *window = preview.get();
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
    if (InvoiceShowPreview == 1) {
        preview->Rebuild();
        preview->setWindowState(Qt::WindowMaximized);
        preview->exec();
    } else {
        preview->PrintAll();
    }
}
