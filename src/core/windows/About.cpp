/*
 * Builds and shows the about dialog. The constructor places fixed-size labels and a flat link
 * button over a picture label that fills the window, then FormCreate fills and styles them: the
 * splash picture, the version text, and the company's legal name, which stays blank when reading
 * it throws EDatabaseError. The button opens ProductHomePage() in the browser, or tells the user
 * it could not. ShowAbout runs one such dialog modally.
 */
#include "windows/About.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "windows/Intro.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

// Every label passed is made bold; only white ones get a new WindowText colour, so Label4 keeps
// the palette's own colour.
void SetLook(QLabel *label, bool white)
{
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    if (white) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
    }
}

} // namespace

Tfrmabout::Tfrmabout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(451, 325);

    // Made first and sized to the whole 451x325 window, so the sibling labels created after it are
    // drawn on top of the picture.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 451, 325);
    Label2 = new QLabel(QStringLiteral("제품 버전:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 201, 63, 16);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(71, 201, 200, 16);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(236, 46, 181, 16);
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnCheckUpdate = new QPushButton(QStringLiteral("▶ 업그레이드 페이지로 가기"), this);
    btnCheckUpdate->setObjectName(QStringLiteral("btnCheckUpdate"));
    btnCheckUpdate->setGeometry(4, 236, 179, 22);
    btnCheckUpdate->setFlat(true);
    // A link, not the dialog's answer: Enter must not open the browser.
    btnCheckUpdate->setAutoDefault(false);
    connect(btnCheckUpdate, &QPushButton::clicked, this, &Tfrmabout::btnCheckUpdateClick);

    // Runs once every widget exists, since it fills and styles them all.
    FormCreate();
}

void Tfrmabout::FormCreate()
{
    setWindowTitle(QStringLiteral("Quillbrook 정보"));
    // The picture is asked for at the label's fixed size.
    Image1->setPixmap(LoadSplashPicture(Image1->size()));
    lblVersion->setText(QStringLiteral("Quillbrook  %1").arg(FileVersionText()));
    try {
        Label4->setText(ReadCompanyLegalName());
    } catch (const EDatabaseError &) {
        // No company open: the picture shows without its name.
    }
    SetLook(Label2, true);
    SetLook(lblVersion, true);
    SetLook(Label4, false);
    QPalette palette = btnCheckUpdate->palette();
    palette.setColor(QPalette::ButtonText, Qt::white);
    btnCheckUpdate->setPalette(palette);
    btnCheckUpdate->show();
    // Centres on the primary screen's available area rather than over the owner; with no primary
    // screen the dialog keeps its default place.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tfrmabout::btnCheckUpdateClick()
{
    const QString page = ProductHomePage();
    if (!OpenInBrowser(page))
        TDialogs::ShowMessage(QStringLiteral("웹 브라우저로 %1 페이지를 열 수 없습니다.").arg(page));
}

void ShowAbout(QWidget *owner)
{
    // exec() frees a window that deletes itself on close once it returns.
    (new Tfrmabout(owner))->exec();
}
