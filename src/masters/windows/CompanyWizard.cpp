/*
 * Creates a new company through a six-page wizard: name, target folder, an optional import source,
 * summary, the run, and a finish page with connect and bookmark choices. CheckNext is wired to the
 * name and folder edits and is also called when those pages show; it keeps Next disabled while
 * that page's required text is blank. Showing the run page calls CreateCompany, which hands the
 * typed values, the template and the open folder to the creation service. On success it keeps the
 * returned key and folder in m_key and m_folder, and m_done stops a second run. ShowCompanyWizard
 * then reads these back to bookmark the company and to connect to it or to the open one.
 */
#include "masters/windows/CompanyWizard.h"

#include "masters/services/CompanyDataFile.h"
#include "masters/services/CompanyWizardRun.h"

#include "base/Dialogs.h"
#include "base/Preference.h"
#include "data/Dbacc.h"
#include "windows/CompanySwitch.h"
#include "windows/FolderPicker.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString Caption = QStringLiteral("새 사업장 마법사");

// Page indices in the order of the AddPage calls; PageShown and CheckNext rely on this order.
enum Pages { NamePage, FolderPage, ImportPage, SummaryPage, RunPage, FinishPage };

// autoDefault is off, so Enter in the neighbouring edit does not press the browse button.
QPushButton *BrowseButton(const QString &name)
{
    auto *button = new QPushButton(QStringLiteral("..."));
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFixedWidth(28);
    return button;
}

QLineEdit *Edit(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

} // namespace

TfrmCompanyWizard::TfrmCompanyWizard(QWidget *parent)
    : TWizardFrame(Caption, parent)
{
    setObjectName(QStringLiteral("TfrmCompanyWizard"));
    eCompanyName = Edit(QStringLiteral("eCompanyName"));
    AddPage(QStringLiteral("사업장 이름"),
            Page({Text(QStringLiteral("모든 화면의 제목줄에는 현재 선택된 사업장의 이름이 표시됩니다.")),
                  Text(QStringLiteral("새로 생성할 사업장 이름을 입력하세요..")),
                  Row({Text(QStringLiteral("사업장 이름:")), eCompanyName})}));

    eTargetDir = Edit(QStringLiteral("eTargetDir"));
    btnTargetDir = BrowseButton(QStringLiteral("btnTargetDir"));
    AddPage(
        QStringLiteral("사업장 데이터 위치"),
        Page(
            {Text(QStringLiteral("각각의 사업장은 자신만의 고유한 폴더에 데이터와 백업파일을 저장합니다.")),
             Text(QStringLiteral("새로 생성할 사업장을 저장할 위치를 입력하세요.")),
             Text(QStringLiteral("사업장이 여러개인 경우, 원활한 관리를 위해 프로그램이 설치된 폴더 내에")),
             Text(QStringLiteral("새 사업장 폴더를 만들기를 권장합니다.")),
             Row({Text(QStringLiteral("저장할 위치:")), eTargetDir, btnTargetDir}),
             Text(QStringLiteral("네트워크용에서는, 필요한 경우, 메인 컴퓨터에서 해당 폴더를 미리 만든 후,")),
             Text(QStringLiteral("공유한 다음 이 작업을 진행해야 할 수도 있습니다."))}));

    eImportDir = Edit(QStringLiteral("eImportDir"));
    btnImportDir = BrowseButton(QStringLiteral("btnImportDir"));
    AddPage(
        QStringLiteral("기초자료 가져오기"),
        Page({Text(QStringLiteral("기존의 사업장에서 사용하던 거래처, 상품 등의 기초자료를 새 사업장으로 "
                                  "가져올 수 있습니다.")),
              Text(QStringLiteral("기초자료를 가져올 사업장을 선택하세요.")),
              Row({Text(QStringLiteral("가져올 사업장 데이터:")), eImportDir, btnImportDir}),
              Text(QStringLiteral("기초자료를 가져올 필요가 없다면, 입력하지 않고 [다음]을 클릭합니다."))}));

    lblSummary = Text(QString());
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setFrameShape(QFrame::StyledPanel);
    lblSummary->setMargin(8);
    lblSummary->setMinimumHeight(110);
    lblSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AddPage(QStringLiteral("사업장 정보 요약"),
            Page({Text(QStringLiteral("새로 생성할 사업장의 정보는 다음과 같습니다.")), lblSummary,
                  Text(QStringLiteral("[다음] 버튼을 누르면, 새 사업장을 생성합니다."))}));

    AddRunPage(QStringLiteral("사업장 생성"), false, false);

    eConnectNow = new QCheckBox(QStringLiteral("지금 새로 생성한 사업장으로 연결합니다."));
    eConnectNow->setObjectName(QStringLiteral("eConnectNow"));
    eConnectNow->setChecked(true);
    eAddToFavorite = new QCheckBox(QStringLiteral("사업장 바로가기에 추가합니다."));
    eAddToFavorite->setObjectName(QStringLiteral("eAddToFavorite"));
    eAddToFavorite->setChecked(true);
    AddPage(QStringLiteral("사업장 생성 완료"),
            Page({Text(QStringLiteral("사업장 생성을 완료하였습니다.")), eConnectNow, eAddToFavorite}));

    // Every keystroke in the two required edits rechecks the Next button.
    connect(eCompanyName, &QLineEdit::textChanged, this, &TfrmCompanyWizard::CheckNext);
    connect(eTargetDir, &QLineEdit::textChanged, this, &TfrmCompanyWizard::CheckNext);
    connect(btnTargetDir, &QPushButton::clicked, this, &TfrmCompanyWizard::btnTargetDirClick);
    connect(btnImportDir, &QPushButton::clicked, this, &TfrmCompanyWizard::btnImportDirClick);

    GoToPage(NamePage);
}

QString TfrmCompanyWizard::CompanyName() const
{
    return eCompanyName->text();
}

QString TfrmCompanyWizard::TargetFolder() const
{
    // After a successful run this returns the folder the service reported; before that, it returns
    // the trimmed text typed in the edit.
    return m_done ? m_folder : eTargetDir->text().trimmed();
}

bool TfrmCompanyWizard::ConnectNow() const
{
    return eConnectNow->isChecked();
}

bool TfrmCompanyWizard::AddToFavorite() const
{
    return eAddToFavorite->isChecked();
}

void TfrmCompanyWizard::CheckNext()
{
    // Text is trimmed, so a name or folder of spaces alone keeps Next disabled. The other pages
    // leave the button as it is.
    if (PageIndex() == NamePage)
        btnNext->setEnabled(!eCompanyName->text().trimmed().isEmpty());
    else if (PageIndex() == FolderPage)
        btnNext->setEnabled(!eTargetDir->text().trimmed().isEmpty());
}

void TfrmCompanyWizard::PageShown(int page)
{
    switch (page) {
    case NamePage:
    case FolderPage:
        CheckNext();
        break;
    case SummaryPage:
        lblSummary->setText(Summary());
        break;
    case RunPage:
        if (m_done)
            EndRun(true); // made already: never a second time
        else
            CreateCompany();
        break;
    default:
        break;
    }
}

void TfrmCompanyWizard::btnTargetDirClick()
{
    QString folder = eTargetDir->text();
    // The trimmed company name goes to the folder browser with the current text. The edit changes
    // only when the browser returns true.
    if (BrowseForFolder(QString(), folder, true, eCompanyName->text().trimmed()))
        eTargetDir->setText(folder);
}

void TfrmCompanyWizard::btnImportDirClick()
{
    // With no folder typed, browsing starts at the open company's folder. The add flag the browser
    // reports is not used.
    QString folder = eImportDir->text().isEmpty() ? DataFolder : eImportDir->text();
    bool add = false;
    if (BrowseForDataFolder(QStringLiteral("기초자료를 가져올 사업장 폴더를 선택하세요."), folder, add, true))
        eImportDir->setText(folder);
}

QString TfrmCompanyWizard::Summary() const
{
    // A blank import folder is shown as 안함.
    const QString import = eImportDir->text().trimmed();
    return QStringLiteral("사업장이름: ") + eCompanyName->text() + QLatin1Char('\n') +
           QStringLiteral("사업장 저장 위치: ") + eTargetDir->text().trimmed() + QLatin1Char('\n') +
           QStringLiteral("기초자료 가져오기: ") + (import.isEmpty() ? QStringLiteral("안함") : import);
}

void TfrmCompanyWizard::CreateCompany()
{
    BeginRun();
    ClearLog();
    TCompanyWizardRequest request;
    // The request carries the texts as they stand in the edits.
    request.CompanyName = eCompanyName->text();
    request.TargetFolder = eTargetDir->text();
    request.ImportFolder = eImportDir->text();
    request.TemplateFile = TemplateDatabaseFile();
    // The folder of the currently open company is also handed to the creation service.
    request.OpenFolder = DataFolder;
    const TCompanyWizardResult result = ::CreateCompany(request, *this);
    // A refusal is shown as a warning and any other failure as critical. m_done stays false, so
    // the run can be tried again.
    if (!result.Done) {
        TDialogs::MessageBox(result.Failure, Caption,
                             result.Refused ? TDialogs::Warning : TDialogs::Critical);
        EndRun(false);
        return;
    }
    // These three values are what TargetFolder, DatabaseKey and the run-page guard read
    // afterwards.
    m_done = true;
    m_key = result.DatabaseKey;
    m_folder = result.Folder;
    EndRun(true);
}

void ShowCompanyWizard()
{
    TfrmCompanyWizard wizard(MainWindow());
    if (wizard.exec() == QDialog::Accepted) {
        // The bookmark uses the key and folder from the run, not the typed text.
        if (wizard.AddToFavorite())
            AddCompany(wizard.DatabaseKey(), wizard.CompanyName(), wizard.TargetFolder());
        // Connects to the new folder when asked; otherwise reopens the current DataFolder.
        SwitchCompany(wizard.ConnectNow() ? wizard.TargetFolder() : DataFolder, false);
    } else if (!CompanyIsOpen()) {
        SwitchCompany(DataFolder, false);
    }
}
