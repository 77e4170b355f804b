/*
 * Builds a dialog whose controls are filled from a TPrinterChoice and read back by Choice(). The
 * constructor lists the report printers, selects one through SelectPrinter, fills the paper list
 * for it, and then checks the orientation button. Only after that is the printer combo connected,
 * so each later change of printer goes through PrinterChanged. PrinterChanged keeps the current
 * paper, shows the new printer's kind and refills the papers. Paper lists come from QPrinterInfo,
 * except for the PDF file printer or a queue that reports none; those get a fixed list of common
 * sizes.
 */
#include "print/PrinterChoice.h"

#include "base/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The papers a file (or a queue that names none) is offered on.
QList<QPageSize> CommonPapers()
{
    QList<QPageSize> papers;
    for (const QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::B4,
                                           QPageSize::B5, QPageSize::Letter, QPageSize::Legal})
        papers.append(QPageSize(id));
    return papers;
}

// The PDF file printer is never asked for its sizes, and a queue that reports no sizes falls back
// to the same common list.
QList<QPageSize> PapersOf(const QString &printerName)
{
    if (PrintsToPdfFile(printerName))
        return CommonPapers();
    const QList<QPageSize> papers = QPrinterInfo::printerInfo(printerName).supportedPageSizes();
    return papers.isEmpty() ? CommonPapers() : papers;
}

// The queue's own default is used only when it is valid; the PDF file printer and a queue without
// a valid default both get A4.
QPageSize DefaultPaperOf(const QString &printerName)
{
    if (!PrintsToPdfFile(printerName)) {
        const QPageSize paper = QPrinterInfo::printerInfo(printerName).defaultPageSize();
        if (paper.isValid())
            return paper;
    }
    return QPageSize(QPageSize::A4);
}

} // namespace

TfrmPrinterChoice::TfrmPrinterChoice(const TPrinterChoice &choice, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrinterChoice"));
    setWindowTitle(QStringLiteral("프린터 선택"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    lblPrompt = new QLabel(QStringLiteral("보고서와 목록을 인쇄할 프린터를 선택합니다."), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    layout->addWidget(lblPrompt);

    auto *printerGroup = new QGroupBox(QStringLiteral("프린터"), this);
    auto *grid = new QGridLayout(printerGroup);
    cbPrinter = new QComboBox(printerGroup);
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    cbPrinter->addItems(ReportPrinterNames());
    cbPrinter->setMinimumContentsLength(24);
    auto *printerLabel = new QLabel(QStringLiteral("이름(&N):"), printerGroup);
    printerLabel->setBuddy(cbPrinter);
    lblPrinterKind = new QLabel(printerGroup);
    lblPrinterKind->setObjectName(QStringLiteral("lblPrinterKind"));
    grid->addWidget(printerLabel, 0, 0);
    grid->addWidget(cbPrinter, 0, 1);
    grid->addWidget(lblPrinterKind, 1, 1);
    layout->addWidget(printerGroup);

    auto *paperGroup = new QGroupBox(QStringLiteral("용지"), this);
    auto *paperGrid = new QGridLayout(paperGroup);
    cbPaper = new QComboBox(paperGroup);
    cbPaper->setObjectName(QStringLiteral("cbPaper"));
    auto *paperLabel = new QLabel(QStringLiteral("크기(&Z):"), paperGroup);
    paperLabel->setBuddy(cbPaper);
    rbPortrait = new QRadioButton(QStringLiteral("세로(&O)"), paperGroup);
    rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
    rbLandscape = new QRadioButton(QStringLiteral("가로(&A)"), paperGroup);
    rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
    paperGrid->addWidget(paperLabel, 0, 0);
    paperGrid->addWidget(cbPaper, 0, 1, 1, 2);
    paperGrid->addWidget(new QLabel(QStringLiteral("방향:"), paperGroup), 1, 0);
    paperGrid->addWidget(rbPortrait, 1, 1);
    paperGrid->addWidget(rbLandscape, 1, 2);
    layout->addWidget(paperGroup);

    QDialogButtonBox *buttons = TDialogs::MakeOkCancelButtons(this);
    // The OK and Cancel buttons are looked up by the object names the button box gives them.
    btnOk = buttons->findChild<QPushButton *>(QStringLiteral("btnOk"));
    btnCancel = buttons->findChild<QPushButton *>(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    SelectPrinter(choice.PrinterName);
    // A valid saved paper is passed on even if this printer lacks it, because FillPapers appends
    // such a paper rather than dropping it.
    FillPapers(choice.PaperSize.isValid() ? choice.PaperSize : DefaultPaperOf(PrinterName()));
    (choice.Orientation != 0 ? rbLandscape : rbPortrait)->setChecked(true);
    // Connected after the controls are set, so filling them here does not run PrinterChanged.
    connect(cbPrinter, &QComboBox::currentIndexChanged, this, &TfrmPrinterChoice::PrinterChanged);
}

QString TfrmPrinterChoice::PrinterName() const
{
    return cbPrinter->currentText();
}

void TfrmPrinterChoice::SelectPrinter(const QString &name)
{
    const int index = cbPrinter->findText(name);
    // An unlisted name, or one that prints to a PDF file, selects the entry named PdfPrinterName.
    cbPrinter->setCurrentIndex(index >= 0 && !PrintsToPdfFile(name) ? index
                                                                    : cbPrinter->findText(PdfPrinterName));
    lblPrinterKind->setText(PrintsToPdfFile(PrinterName())
                                ? QStringLiteral("PDF 파일로 저장합니다. 파일 이름은 인쇄할 때 묻습니다.")
                                : QStringLiteral("설치된 프린터"));
}

void TfrmPrinterChoice::FillPapers(const QPageSize &keep)
{
    // Blocks cbPaper's signals so that clearing and refilling it emits no index changes.
    const QSignalBlocker blocker(cbPaper);
    cbPaper->clear();
    int kept = -1;
    for (const QPageSize &paper : PapersOf(PrinterName())) {
        // isEquivalentTo matches by size, so a paper with the same dimensions under another id
        // counts as the one kept.
        if (keep.isValid() && paper.isEquivalentTo(keep))
            kept = cbPaper->count();
        cbPaper->addItem(paper.name(), QVariant::fromValue(paper));
    }
    // A kept paper the printer does not list is added last and selected; with no valid paper to
    // keep, kept stays -1 and std::max selects the first entry.
    if (kept < 0 && keep.isValid()) {
        kept = cbPaper->count();
        cbPaper->addItem(keep.name(), QVariant::fromValue(keep));
    }
    cbPaper->setCurrentIndex(std::max(0, kept));
}

void TfrmPrinterChoice::PrinterChanged()
{
    // Read before SelectPrinter and FillPapers, since FillPapers clears the combo that holds it.
    const QPageSize paper = cbPaper->currentData().value<QPageSize>();
    SelectPrinter(PrinterName());
    FillPapers(paper);
}

TPrinterChoice TfrmPrinterChoice::Choice() const
{
    TPrinterChoice choice;
    choice.PrinterName = PrinterName();
    // Landscape is stored as 1 and portrait as 0, matching the constructor's test for a nonzero
    // orientation.
    choice.Orientation = rbLandscape->isChecked() ? 1 : 0;
    choice.PaperSize = cbPaper->currentData().value<QPageSize>();
    return choice;
}
