/*
 * Builds the company data reset wizard's five pages in a fixed order (warning, scope choice,
 * summary, run, end) and reacts as each page is shown. The two scope radio buttons decide whether
 * Next is enabled on the scope page. The summary page is filled from that choice when it appears.
 * Showing the run page starts the deletion, and the m_done flag limits it to one successful pass.
 * ShowResetWizard runs the wizard modally and afterwards may reopen the company in DataFolder.
 */
#include "masters/windows/ResetWizard.h"

#include "masters/services/CompanyDataFile.h"
#include "masters/services/ResetWizardRun.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "windows/CompanySwitch.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString Caption = QStringLiteral("사업장 자료삭제 마법사");

// The values follow the order of the AddPage and AddRunPage calls in the constructor, and they are
// the indexes that GoToPage, PageIndex and PageShown work with.
enum Pages { StartPage, ScopePage, SummaryPage, RunPage, FinishPage };

// Indents a description by 20 pixels so that it sits under the radio button it explains.
QLabel *Indented(QLabel *label)
{
    label->setIndent(20);
    return label;
}

} // namespace

TfrmResetWizard::TfrmResetWizard(QWidget *parent)
    : TWizardFrame(Caption, parent)
{
    setObjectName(QStringLiteral("TfrmResetWizard"));
    AddPage(QStringLiteral("시작"),
            Page({Text(QStringLiteral("지금까지 입력한 현 사업장의 자료를 일괄삭제합니다.")),
                  Text(QStringLiteral(
                      "삭제 후에는, 미리 만들어둔 백업파일이 없다면, 현 상태로 되돌릴 수 없습니다.")),
                  Text(QStringLiteral("자료삭제 작업을 진행하기 전에 현재의 자료를 백업하기를 권장합니다.")),
                  Text(QStringLiteral("[다음]을 클릭하여 삭제할 항목을 선택합니다."))}));

    // Neither button starts checked, so Next stays disabled on the scope page until the user picks
    // one.
    eDeleteTrsOnly = new QRadioButton(QStringLiteral("거래 자료만 삭제"));
    eDeleteTrsOnly->setObjectName(QStringLiteral("eDeleteTrsOnly"));
    eDeleteAll = new QRadioButton(QStringLiteral("모든 자료 삭제"));
    eDeleteAll->setObjectName(QStringLiteral("eDeleteAll"));
    AddPage(
        QStringLiteral("삭제할 항목"),
        Page({Text(QStringLiteral("삭제할 자료의 범위를 지정할 수 있습니다.")),
              Text(QStringLiteral("아래에서 삭제하기를 원하는 자료를 선택하세요.")), eDeleteTrsOnly,
              Indented(Text(QStringLiteral("등록된 거래처, 상품, 은행계좌, 사원, 신용카드 정보를 제외한 모든 "
                                           "입력내용을 삭제합니다. 초기이월자료도 함께 삭제합니다."))),
              eDeleteAll, Indented(Text(QStringLiteral("입력된 모든 내용을 삭제합니다..")))}));

    lblSummary = Text(QString());
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setFrameShape(QFrame::StyledPanel);
    lblSummary->setMargin(8);
    lblSummary->setMinimumHeight(110);
    lblSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    AddPage(QStringLiteral("자료삭제 요약"),
            Page({Text(QStringLiteral("삭제할 자료는 다음과 같습니다.")),
                  Text(QStringLiteral("[다음] 버튼을 누르면, 삭제 작업을 시작합니다.")), lblSummary}));

    AddRunPage(QStringLiteral("자료삭제 중"), true, true);

    lblDeletedBooksStay = Text(QStringLiteral("삭제한 자료가 아직 사업장 파일 안에 남아 있어 파일을 직접 "
                                              "열면 읽힐 수 있습니다. 다음에 사업장을 열 때 "
                                              "다시 정리합니다."));
    lblDeletedBooksStay->setObjectName(QStringLiteral("lblDeletedBooksStay"));
    // Stays hidden unless a successful run reports that deleted books remain in the file.
    lblDeletedBooksStay->setVisible(false);
    AddPage(QStringLiteral("자료 삭제 완료"),
            Page({Text(QStringLiteral("삭제 작업을 완료하였습니다.")), lblDeletedBooksStay}));

    connect(eDeleteTrsOnly, &QRadioButton::clicked, this, &TfrmResetWizard::CheckNext);
    connect(eDeleteAll, &QRadioButton::clicked, this, &TfrmResetWizard::CheckNext);

    GoToPage(StartPage);
}

// Acts only on the scope page. It runs on each click of a scope button and each time that page is
// shown, so coming back to the page reevaluates the button.
void TfrmResetWizard::CheckNext()
{
    if (PageIndex() == ScopePage)
        btnNext->setEnabled(eDeleteTrsOnly->isChecked() || eDeleteAll->isChecked());
}

QString TfrmResetWizard::Summary() const
{
    return QStringLiteral("삭제할 자료: ") +
           (eDeleteTrsOnly->isChecked() ? QStringLiteral("거래 자료만 삭제") : QStringLiteral("모든 삭제")) +
           QLatin1Char('\n');
}

void TfrmResetWizard::PageShown(int page)
{
    switch (page) {
    case ScopePage:
        CheckNext();
        break;
    case SummaryPage:
        lblSummary->setText(Summary());
        break;
    case RunPage:
        // A failed run leaves m_done false, so showing the run page again starts a new attempt.
        if (m_done)
            EndRun(true); // deleted already: never a second time
        else
            DeleteCompanyData();
        break;
    default:
        break;
    }
}

// The scope is Everything only when eDeleteAll is checked, otherwise TransactionsOnly. On failure
// the run logs "작업 취소", shows the failure text, ends unsuccessfully and leaves m_done false. On
// success m_done is set first, and any leftover-books message is shown as a warning before the
// finish label is revealed.
void TfrmResetWizard::DeleteCompanyData()
{
    BeginRun();
    ClearLog();
    const TResetScope scope =
        eDeleteAll->isChecked() ? TResetScope::Everything : TResetScope::TransactionsOnly;
    const TResetWizardResult result = ::DeleteCompanyData(DataFolder, scope, *this);
    if (!result.Done) {
        Add(QStringLiteral("작업 취소"));
        TDialogs::MessageBox(result.Failure, Caption, TDialogs::Critical);
        EndRun(false);
        return;
    }
    m_done = true;
    if (!result.DeletedBooksStay.isEmpty()) {
        TDialogs::MessageBox(result.DeletedBooksStay, Caption, TDialogs::Warning);
        lblDeletedBooksStay->setVisible(true);
    }
    EndRun(true);
}

void ShowResetWizard()
{
    TfrmResetWizard wizard(MainWindow());
    // Reopening also happens after a cancelled wizard when the run left no company open.
    if (wizard.exec() == QDialog::Accepted || !CompanyIsOpen())
        SwitchCompany(DataFolder, false);
}
