#include "vouchers/windows/TaxBillPrinterSetting.h"

#include "base/Dialogs.h"
#include "services/Common.h"
#include "services/Options.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A white page with a red frame and "가A" in the chosen font, moved by the margins at 10 pixels a cm.
class TTaxBillPaper : public QWidget
{
public:
    TTaxBillPaper(const TfrmTaxbillPrinterSetting *dialog, QWidget *parent)
        : QWidget(parent)
        , m_dialog(dialog)
    {
        setObjectName(QStringLiteral("PaperPreview"));
        setFixedSize(110, 150);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const TTaxBillPrintSettings settings = m_dialog->Settings();
        QPainter painter(this);
        const QRect paper = rect();
        painter.fillRect(paper, Qt::white);
        painter.setPen(QPen(Qt::red, 1));
        painter.drawRect(paper.adjusted(10, 10, -11, -11));
        QFont font(MapFontName(settings.FontName));
        font.setPointSize(24);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QRect moved =
            paper.translated(qRound(settings.MarginLeft * 10), qRound(settings.MarginTop * 10));
        painter.drawText(moved, Qt::AlignCenter, QStringLiteral("가A"));
    }

private:
    const TfrmTaxbillPrinterSetting *m_dialog;
};

QDoubleSpinBox *CmSpin(QWidget *parent, const char *name)
{
    auto *spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setDecimals(1);
    spin->setSingleStep(0.1);
    spin->setRange(-99.9, 99.9);
    return spin;
}

QGroupBox *PaperBox(TfrmTaxbillPrinterSetting *dialog, QWidget *parent, QList<QWidget *> &papers)
{
    auto *box = new QGroupBox(QStringLiteral("미리보기"), parent);
    auto *layout = new QVBoxLayout(box);
    auto *paper = new TTaxBillPaper(dialog, box);
    layout->addWidget(paper, 0, Qt::AlignCenter);
    papers.append(paper);
    return box;
}

} // namespace

TfrmTaxbillPrinterSetting::TfrmTaxbillPrinterSetting(TTaxBillForm form, QWidget *parent)
    : QDialog(parent)
    , m_form(form)
{
    setObjectName(QStringLiteral("frmTaxbillPrinterSetting"));
    setWindowTitle(QStringLiteral("세금계산서 인쇄설정"));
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
    cbPaper = new QComboBox(shape);
    cbPaper->setObjectName(QStringLiteral("cbPaper"));
    cbPaper->addItems({QStringLiteral("정해진 양식지 사용"), QStringLiteral("일반 A4 용지 사용")});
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
    auto *paperLabel = new QLabel(QStringLiteral("인쇄용지(&P):"), shape);
    paperLabel->setBuddy(cbPaper);
    auto *fontLabel = new QLabel(QStringLiteral("사용할 글꼴(&F):"), shape);
    fontLabel->setBuddy(eFont);
    shapeForm->addRow(paperLabel, cbPaper);
    shapeForm->addRow(fontLabel, eFont);
    shapeLayout->addLayout(shapeForm, 1);
    shapeLayout->addWidget(PaperBox(this, shape, m_papers), 0, Qt::AlignTop);
    Tabs->addTab(shape, QStringLiteral("모양"));

    // 여백/위치
    auto *margins = new QWidget(Tabs);
    auto *marginLayout = new QHBoxLayout(margins);
    auto *marginForm = new QFormLayout;
    eMarginTop = CmSpin(margins, "eMarginTop");
    eMarginLeft = CmSpin(margins, "eMarginLeft");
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
    marginLayout->addWidget(PaperBox(this, margins, m_papers), 0, Qt::AlignTop);
    Tabs->addTab(margins, QStringLiteral("여백/위치"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("확인"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // The paper shown is the option's, not the stored FormType: that option is what the sheet follows.
    const TTaxBillPrintSettings settings = TTaxBillPrintSettings::Load(m_form);
    cbPaper->setCurrentIndex(TaxBillUseForm == 1 ? 0 : 1);
    eFont->setCurrentText(settings.FontName);
    eMarginTop->setValue(settings.MarginTop);
    eMarginLeft->setValue(settings.MarginLeft);

    connect(btnResetMargin, &QPushButton::clicked, this, &TfrmTaxbillPrinterSetting::btnResetMarginClick);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(eFont, &QComboBox::currentTextChanged, this, &TfrmTaxbillPrinterSetting::RepaintPapers);
    for (QDoubleSpinBox *spin : {eMarginTop, eMarginLeft})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &TfrmTaxbillPrinterSetting::RepaintPapers);
    setFixedSize(sizeHint().expandedTo(QSize(400, 260)));
}

TTaxBillPrintSettings TfrmTaxbillPrinterSetting::Settings() const
{
    TTaxBillPrintSettings settings;
    settings.FormType = cbPaper->currentIndex() == 1 ? 1 : 0;
    settings.FontName = eFont->currentText();
    // Read back through text with one decimal, so that 1.3 is stored as 1.3 and not 1.2999999.
    settings.MarginTop = QString::number(eMarginTop->value(), 'f', 1).toDouble();
    settings.MarginLeft = QString::number(eMarginLeft->value(), 'f', 1).toDouble();
    return settings;
}

void TfrmTaxbillPrinterSetting::btnResetMarginClick()
{
    eMarginTop->setValue(0);
    eMarginLeft->setValue(0);
}

bool TfrmTaxbillPrinterSetting::Save()
{
    if (Settings().Save(m_form))
        return true;
    TDialogs::MessageBox(QStringLiteral("인쇄설정을 저장하지 못했습니다."), windowTitle(), TDialogs::Warning);
    return false;
}

void TfrmTaxbillPrinterSetting::RepaintPapers()
{
    for (QWidget *paper : std::as_const(m_papers))
        paper->update();
}
