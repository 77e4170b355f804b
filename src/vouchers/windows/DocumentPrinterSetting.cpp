/*
 * Gives a document's print settings dialog its shared parts: a tab widget in a vertical layout,
 * the shape and margin pages, the OK and Cancel row, and the paper pictures. Each picture holds
 * the dialog and reads the font and the margins from it while painting. The dialog therefore keeps
 * every picture made by NewPaper and repaints them all when the font or a margin changes.
 * Subclasses supply each page's picture through CreatePaper and connect OK themselves; only Cancel
 * is connected here.
 */
#include "vouchers/windows/DocumentPrinterSetting.h"

#include "base/Dialogs.h"
#include "services/Common.h"
#include "windows/FormRoutines.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TPaperPreview::TPaperPreview(const TfrmDocumentPrinterSetting *dialog, const QString &sample, QWidget *parent)
    : QWidget(parent)
    , m_dialog(dialog)
    , m_sample(sample)
{
    setObjectName(QStringLiteral("PaperPreview"));
    setFixedSize(110, 150);
}

void TPaperPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The edge is drawn on the page's last pixels, so the page it frames is one pixel smaller.
    const QRect paper = m_edge.isValid() ? rect().adjusted(0, 0, -1, -1) : rect();
    painter.fillRect(paper, Qt::white);
    if (m_edge.isValid()) {
        painter.setPen(m_edge);
        painter.drawRect(paper);
    }
    painter.setPen(QPen(Qt::red, 1));
    // A 1-pixel stroke comes out one pixel wider than its rectangle, so taking 11 off the right
    // and bottom leaves a 10-pixel border on all four sides. On the 110-pixel width the frame runs
    // from 10 to 99.
    painter.drawRect(rect().adjusted(10, 10, -11, -11));
    QFont font(MapFontName(m_dialog->PaperFontName()));
    font.setPointSize(24);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // At 10 pixels a cm, a left margin of 1.5 moves the sample 15 pixels right, and a top margin
    // of -0.3 moves it 3 pixels up.
    const QRect moved =
        paper.translated(qRound(m_dialog->MarginLeftCm() * 10), qRound(m_dialog->MarginTopCm() * 10));
    painter.drawText(moved, Qt::AlignCenter, m_sample);
}

TfrmDocumentPrinterSetting::TfrmDocumentPrinterSetting(const QString &name, const QString &caption,
                                                       QWidget *parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    m_layout = new QVBoxLayout(this);
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    m_layout->addWidget(Tabs);
}

QString TfrmDocumentPrinterSetting::PaperFontName() const
{
    return eFont->currentText();
}

QComboBox *TfrmDocumentPrinterSetting::AddShapeAndMarginPages(const QString &paperName,
                                                              const QStringList &paperChoices)
{
    // 모양
    auto *shape = new QWidget(Tabs);
    auto *shapeLayout = new QHBoxLayout(shape);
    auto *shapeForm = new QFormLayout;
    auto *paperChoice = new QComboBox(shape);
    paperChoice->setObjectName(paperName);
    paperChoice->addItems(paperChoices);
    eFont = new QComboBox(shape);
    eFont->setObjectName(QStringLiteral("eFont"));
    // Typed names stay as typed: the document's faces ("굴림체") are mapped to installed ones when drawn.
    eFont->setEditable(true);
    // The document faces come first, then each installed family not already listed, so no name
    // appears twice.
    QStringList faces{QStringLiteral("굴림체"), QStringLiteral("굴림"),   QStringLiteral("돋움체"),
                      QStringLiteral("돋움"),   QStringLiteral("바탕체"), QStringLiteral("궁서체")};
    for (const QString &family : QFontDatabase::families()) {
        if (!faces.contains(family))
            faces.append(family);
    }
    eFont->addItems(faces);
    auto *paperLabel = new QLabel(QStringLiteral("인쇄용지(&P):"), shape);
    paperLabel->setBuddy(paperChoice);
    auto *fontLabel = new QLabel(QStringLiteral("사용할 글꼴(&F):"), shape);
    fontLabel->setBuddy(eFont);
    shapeForm->addRow(paperLabel, paperChoice);
    shapeForm->addRow(fontLabel, eFont);
    shapeLayout->addLayout(shapeForm, 1);
    // The page's picture, from the subclass's CreatePaper, sits at the top beside the form.
    shapeLayout->addWidget(CreatePaper(shape), 0, Qt::AlignTop);
    Tabs->addTab(shape, QStringLiteral("모양"));

    // 여백/위치
    auto *margins = new QWidget(Tabs);
    auto *marginLayout = new QHBoxLayout(margins);
    auto *marginForm = new QFormLayout;
    // A minimum of -99.9 lets a margin move the print up or to the left.
    eMarginTop = CmSpin(margins, QStringLiteral("eMarginTop"), -99.9);
    eMarginLeft = CmSpin(margins, QStringLiteral("eMarginLeft"), -99.9);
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
    marginLayout->addWidget(CreatePaper(margins), 0, Qt::AlignTop);
    Tabs->addTab(margins, QStringLiteral("여백/위치"));

    connect(btnResetMargin, &QPushButton::clicked, this, &TfrmDocumentPrinterSetting::btnResetMarginClick);
    connect(eFont, &QComboBox::currentTextChanged, this, &TfrmDocumentPrinterSetting::RepaintPapers);
    // The pictures read these values while painting, so a change only has to ask them to repaint.
    for (QDoubleSpinBox *spin : {eMarginTop, eMarginLeft})
        connect(spin, &QDoubleSpinBox::valueChanged, this, &TfrmDocumentPrinterSetting::RepaintPapers);
    return paperChoice;
}

QHBoxLayout *TfrmDocumentPrinterSetting::AddButtons()
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("확인"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    MarkCancelButton(btnCancel);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    m_layout->addLayout(buttons);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

void TfrmDocumentPrinterSetting::btnResetMarginClick()
{
    // Each setValue that changes a value emits valueChanged, so the pictures repaint.
    eMarginTop->setValue(0);
    eMarginLeft->setValue(0);
}

bool TfrmDocumentPrinterSetting::TellIfNotSaved(bool saved)
{
    if (!saved)
        TDialogs::MessageBox(QStringLiteral("인쇄설정을 저장하지 못했습니다."), windowTitle(),
                             TDialogs::Warning);
    // The outcome is passed on unchanged, so the caller can return it directly.
    return saved;
}

void TfrmDocumentPrinterSetting::RepaintPapers()
{
    // std::as_const keeps the loop from detaching the shared list.
    for (TPaperPreview *paper : std::as_const(m_papers))
        paper->update();
}

TPaperPreview *TfrmDocumentPrinterSetting::NewPaper(const QString &sample, QWidget *parent)
{
    auto *paper = new TPaperPreview(this, sample, parent);
    // Kept so that RepaintPapers reaches it; the widget itself belongs to its parent.
    m_papers.append(paper);
    return paper;
}

QDoubleSpinBox *TfrmDocumentPrinterSetting::CmSpin(QWidget *parent, const QString &name, double minimum)
{
    auto *spin = new QDoubleSpinBox(parent);
    spin->setObjectName(name);
    spin->setDecimals(1);
    spin->setSingleStep(0.1);
    // The upper end is always 99.9; only the lower end is the caller's.
    spin->setRange(minimum, 99.9);
    return spin;
}

double TfrmDocumentPrinterSetting::CmValue(const QDoubleSpinBox *spin)
{
    return QString::number(spin->value(), 'f', 1).toDouble();
}
