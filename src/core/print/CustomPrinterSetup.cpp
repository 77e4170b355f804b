/*
 * Edits the report font, the margins in millimetres and the paper orientation, which are kept in
 * the shared settings ReportFontName, ReportFontSize, PaperOrientationValue and ReportMargins. The
 * constructor builds the font, margin and orientation groups and the OK and Cancel buttons.
 * LoadSettings fills the controls before the dialog is shown, and ApplySettings writes them back
 * afterwards. accept closes the dialog only once Validate passes, so ApplySettings always finds
 * readable margins after OK. The orientation handlers check their button and show that
 * orientation's picture in a shared place, and every click on either button is recorded for
 * OrientationClicked.
 */
#include "print/CustomPrinterSetup.h"

#include "base/Dialogs.h"
#include "services/Options.h"

#include "services/Companion.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A sheet of paper with a few text lines, upright or turned.
QPixmap PaperPicture(bool landscape)
{
    // The sheet is 32×44 or 44×32 pixels, centred in a transparent 48×48 pixmap; upright, the
    // paper starts at x = (48 − 32) / 2 = 8 and y = 2.
    const QSize sheet = landscape ? QSize(44, 32) : QSize(32, 44);
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRect paper(QPoint((48 - sheet.width()) / 2, (48 - sheet.height()) / 2), sheet);
    painter.fillRect(paper, Qt::white);
    painter.setPen(Qt::black);
    // The outline rectangle is shrunk by one pixel because a one-pixel pen drawing a QRect extends
    // one pixel past its width and height.
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::darkGray);
    // Text lines are 5 pixels apart and inset 5 pixels from each side. Upright, top is 2 and
    // bottom is 45, so y runs 8, 13, … 38 while y < 41, which gives seven lines.
    for (int y = paper.top() + 6; y < paper.bottom() - 4; y += 5)
        painter.drawLine(paper.left() + 5, y, paper.right() - 5, y);
    return pixmap;
}

QLineEdit *MarginEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

void AddRow(QGridLayout *grid, int row, int column, const QString &caption, QWidget *field)
{
    // The label shares the field's parent, and as the buddy the field receives focus from the
    // label's &-mnemonic. The label goes in the given column and the field in the next one.
    auto *label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1);
}

bool ReadMargin(const QLineEdit *edit, double &value)
{
    bool ok = false;
    // Surrounding blanks are trimmed before parsing, and the value is written even when the check
    // fails.
    value = edit->text().trimmed().toDouble(&ok);
    // Fails on empty text, non-numbers, infinite or NaN results and negatives: " 12.5 " passes,
    // while "" and "-1" fail.
    return ok && std::isfinite(value) && value >= 0.0;
}

} // namespace

TfrmCustomPrinterSetup::TfrmCustomPrinterSetup(QWidget *parent)
    : QDialog(parent)
{
    HelpShortcut(this, 12001);
    setObjectName(QStringLiteral("frmCustomPrinterSetup"));
    setWindowTitle(QStringLiteral("페이지설정"));
    auto *layout = new QVBoxLayout(this);
    BuildFontGroup(layout);
    BuildMarginGroup(layout);
    BuildOrientationGroup(layout);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("확인"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfrmCustomPrinterSetup::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCustomPrinterSetup::reject);
    // The dialog's size follows its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmCustomPrinterSetup::BuildFontGroup(QVBoxLayout *layout)
{
    auto *group = new QGroupBox(QStringLiteral("인쇄에 사용할 글꼴"), this);
    auto *grid = new QGridLayout(group);
    cbFontName = new QComboBox(group);
    cbFontName->setObjectName(QStringLiteral("cbFontName"));
    cbFontName->setEditable(true); // the stored name ("굴림") stays as it is, even where it is mapped
    // The list offers the installed families, but the editable combo still takes a name that is
    // not listed.
    cbFontName->addItems(QFontDatabase::families());
    cbFontName->setMinimumContentsLength(16);
    cbFontSize = new QComboBox(group);
    cbFontSize->setObjectName(QStringLiteral("cbFontSize"));
    // Any size can be typed; ApplySettings falls back to 굴림 9 when the text is not a positive
    // whole number.
    cbFontSize->setEditable(true);
    cbFontSize->addItems({QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                          QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                          QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                          QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"),
                          QStringLiteral("26"), QStringLiteral("28"), QStringLiteral("36"),
                          QStringLiteral("48"), QStringLiteral("72")});
    AddRow(grid, 0, 0, QStringLiteral("글꼴(&F):"), cbFontName);
    AddRow(grid, 0, 2, QStringLiteral("크기(&S):"), cbFontSize);
    layout->addWidget(group);
}

void TfrmCustomPrinterSetup::BuildMarginGroup(QVBoxLayout *layout)
{
    auto *group = new QGroupBox(QStringLiteral("여백 (단위는 밀리미터입니다)"), this);
    auto *grid = new QGridLayout(group);
    eLeftMargin = MarginEdit("eLeftMargin", group);
    eRightMargin = MarginEdit("eRightMargin", group);
    eTopMargin = MarginEdit("eTopMargin", group);
    eBottomMargin = MarginEdit("eBottomMargin", group);
    AddRow(grid, 0, 0, QStringLiteral("왼쪽(&L):"), eLeftMargin);
    AddRow(grid, 0, 2, QStringLiteral("오른쪽(&R):"), eRightMargin);
    AddRow(grid, 1, 0, QStringLiteral("위쪽(&T):"), eTopMargin);
    AddRow(grid, 1, 2, QStringLiteral("아래쪽(&B):"), eBottomMargin);
    layout->addWidget(group);
}

void TfrmCustomPrinterSetup::BuildOrientationGroup(QVBoxLayout *layout)
{
    auto *group = new QGroupBox(QStringLiteral("용지방향"), this);
    auto *row = new QHBoxLayout(group);
    imgPortrait = new QLabel(group);
    imgPortrait->setObjectName(QStringLiteral("imgPortrait"));
    imgPortrait->setPixmap(PaperPicture(false));
    imgLandscape = new QLabel(group);
    imgLandscape->setObjectName(QStringLiteral("imgLandscape"));
    imgLandscape->setPixmap(PaperPicture(true));
    // Both pictures share one place; only the checked orientation's is shown.
    auto *pictures = new QGridLayout;
    pictures->addWidget(imgPortrait, 0, 0);
    pictures->addWidget(imgLandscape, 0, 0);
    row->addLayout(pictures);
    auto *buttons = new QVBoxLayout;
    rbpoPortrait = new QRadioButton(QStringLiteral("세로(&O)"), group);
    rbpoPortrait->setObjectName(QStringLiteral("rbpoPortrait"));
    rbpoLandscape = new QRadioButton(QStringLiteral("가로(&A)"), group);
    rbpoLandscape->setObjectName(QStringLiteral("rbpoLandscape"));
    buttons->addWidget(rbpoPortrait);
    buttons->addWidget(rbpoLandscape);
    row->addLayout(buttons);
    row->addStretch();
    // Each button has two connections, its handler and the flag lambda. The flag is set on every
    // click, even on the button already checked, while LoadSettings calls the handlers directly
    // and so never sets it.
    connect(rbpoPortrait, &QRadioButton::clicked, this, &TfrmCustomPrinterSetup::rbpoPortraitClick);
    connect(rbpoLandscape, &QRadioButton::clicked, this, &TfrmCustomPrinterSetup::rbpoLandscapeClick);
    for (QRadioButton *button : {rbpoPortrait, rbpoLandscape})
        connect(button, &QRadioButton::clicked, this, [this] { m_orientationClicked = true; });
    layout->addWidget(group);
}

QString TfrmCustomPrinterSetup::MarginText(double millimetres)
{
    // Two decimals are kept, and a zero before the point is dropped, also after a minus sign:
    // -0.25 gives "-.25", and 0.004 rounds to "0.00" and becomes ".00".
    QString text = QString::number(millimetres, 'f', 2);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

void TfrmCustomPrinterSetup::LoadSettings()
{
    cbFontName->setCurrentText(ReportFontName);
    cbFontSize->setCurrentText(QString::number(ReportFontSize));
    // 0 shows portrait; any other stored value shows landscape.
    if (PaperOrientationValue == 0)
        rbpoPortraitClick();
    else
        rbpoLandscapeClick();
    eLeftMargin->setText(MarginText(ReportMargins.Left));
    eRightMargin->setText(MarginText(ReportMargins.Right));
    eTopMargin->setText(MarginText(ReportMargins.Top));
    eBottomMargin->setText(MarginText(ReportMargins.Bottom));
}

bool TfrmCustomPrinterSetup::Validate()
{
    // Checked in the order left, right, top, bottom, stopping at the first bad field, so only one
    // warning appears and the focus lands on that field.
    for (QLineEdit *edit : {eLeftMargin, eRightMargin, eTopMargin, eBottomMargin}) {
        double value = 0.0;
        if (!ReadMargin(edit, value)) {
            TDialogs::MessageBox(QStringLiteral("여백은 0 이상의 숫자(밀리미터)로 입력하세요."),
                                 windowTitle(), TDialogs::Warning);
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    return true;
}

void TfrmCustomPrinterSetup::ApplySettings() const
{
    bool ok = false;
    const int size = cbFontSize->currentText().trimmed().toInt(&ok);
    // Name and size change together: a size that is not a positive number resets both, and the
    // typed font name is dropped with it.
    if (ok && size > 0) {
        ReportFontName = cbFontName->currentText();
        ReportFontSize = size;
    } else {
        ReportFontName = QStringLiteral("굴림");
        ReportFontSize = 9;
    }
    // Stored as 0 for portrait and 1 for landscape, which LoadSettings reads back.
    PaperOrientationValue = rbpoPortrait->isChecked() ? 0 : 1;
    // ReadMargin's result is not checked here; this relies on Validate having passed.
    double value = 0.0;
    // The margins are collected in a local and assigned once, so ReportMargins changes in a single
    // step.
    TReportMargins margins;
    ReadMargin(eLeftMargin, value);
    margins.Left = value;
    ReadMargin(eRightMargin, value);
    margins.Right = value;
    ReadMargin(eTopMargin, value);
    margins.Top = value;
    ReadMargin(eBottomMargin, value);
    margins.Bottom = value;
    ReportMargins = margins;
}

void TfrmCustomPrinterSetup::rbpoPortraitClick()
{
    rbpoPortrait->setChecked(true);
    imgPortrait->setVisible(true);
    imgLandscape->setVisible(false);
}

void TfrmCustomPrinterSetup::rbpoLandscapeClick()
{
    rbpoLandscape->setChecked(true);
    imgLandscape->setVisible(true);
    imgPortrait->setVisible(false);
}

void TfrmCustomPrinterSetup::accept()
{
    // OK leaves the dialog open while a margin is bad; Cancel goes through reject and is never
    // validated.
    if (Validate())
        QDialog::accept();
}
