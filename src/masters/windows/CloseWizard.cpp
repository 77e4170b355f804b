/*
 * Walks the user through closing the books of the open company up to a chosen month, on the shared
 * wizard frame. The first two pages collect the year, the month and what to do with later
 * transactions. The summary page rebuilds its text from them each time it is shown. Showing the
 * run page starts RunPeriodClose, which sends those choices, the data folder and the template file
 * to the close service, and m_done makes sure a second visit never closes again. ShowCloseWizard
 * reopens the company afterwards when the wizard was accepted or no company is open.
 */
#include "masters/windows/CloseWizard.h"

#include "masters/services/CompanyDataFile.h"
#include "masters/services/PeriodCloseRun.h"

#include "base/Dialogs.h"
#include "data/Dbacc.h"
#include "windows/CompanySwitch.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString Caption = QStringLiteral("사업장 마감");

// Page indices in the order of the AddPage calls below; PageShown compares against them, so both
// must stay in the same order.
enum Pages { DatePage, LaterPage, SummaryPage, RunPage, FinishPage };

QLabel *SummaryBox()
{
    auto *box = new QLabel;
    box->setObjectName(QStringLiteral("lblSummary"));
    box->setWordWrap(true);
    box->setFrameShape(QFrame::StyledPanel);
    box->setMargin(8);
    box->setMinimumHeight(130);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return box;
}

} // namespace

TfrmCloseWizard::TfrmCloseWizard(QWidget *parent)
    : TWizardFrame(Caption, parent)
{
    setObjectName(QStringLiteral("TfrmCloseWizard"));
    const QDate today = QDate::currentDate();
    // The default is the previous month; in January this selects December of the previous year in
    // both combos.
    const QDate lastMonth = today.addMonths(-1);
    eCloseYear = new QComboBox;
    eCloseYear->setObjectName(QStringLiteral("eCloseYear"));
    // Years run from 2000 to the current year, so the previous month's year is always in the list.
    for (int year = 2000; year <= today.year(); ++year)
        eCloseYear->addItem(QString::number(year));
    eCloseYear->setCurrentText(QString::number(lastMonth.year()));
    eCloseMonth = new QComboBox;
    eCloseMonth->setObjectName(QStringLiteral("eCloseMonth"));
    for (int month = 1; month <= 12; ++month)
        eCloseMonth->addItem(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
    eCloseMonth->setCurrentIndex(lastMonth.month() - 1);
    eCloseYear->setFixedWidth(80);
    eCloseMonth->setFixedWidth(60);
    auto *dateRow = new QWidget;
    auto *dateLayout = new QHBoxLayout(dateRow);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->addWidget(Text(QStringLiteral("마감월:")));
    dateLayout->addWidget(eCloseYear);
    dateLayout->addWidget(Text(QStringLiteral("-")));
    dateLayout->addWidget(eCloseMonth);
    dateLayout->addStretch(1);
    AddPage(QStringLiteral("마감할 일자"),
            Page({Text(QStringLiteral(
                      "마감작업을 하고 나면, 아래에 입력한 마감월까지의 모든 거래는 삭제됩니다.")),
                  Text(QStringLiteral(
                      "삭제되는 자료는 집계 처리되어, 마감월 마지막 일자의 이월자료로 변환됩니다.")),
                  Text(QStringLiteral("마감할 월을 선택하세요.")), dateRow}));

    // The two radio buttons are exclusive, and keeping later transactions is the default.
    chkCopyTrsAfterCloseDate = new QRadioButton(QStringLiteral("마감일 이후의 거래을 그대로 유지합니다."));
    chkCopyTrsAfterCloseDate->setObjectName(QStringLiteral("chkCopyTrsAfterCloseDate"));
    chkCopyTrsAfterCloseDate->setChecked(true);
    chkDeleteTrsAfterCloseDate = new QRadioButton(QStringLiteral("마감일 이후의 모든 거래를 삭제합니다."));
    chkDeleteTrsAfterCloseDate->setObjectName(QStringLiteral("chkDeleteTrsAfterCloseDate"));
    AddPage(QStringLiteral("마감일 이후의 거래"),
            Page({Text(QStringLiteral("마감일 이후의 거래가 있습니다.")),
                  Text(QStringLiteral("해당 거래자료를 어떻게 처리할지 선택하세요.")),
                  Text(QStringLiteral("마감일 이후 거래:")), chkCopyTrsAfterCloseDate,
                  chkDeleteTrsAfterCloseDate}));

    lblSummary = SummaryBox();
    AddPage(QStringLiteral("마감 정보 요약"),
            Page({Text(QStringLiteral("아래와 같이 현재 사업장의 마감을 수행합니다.")),
                  Text(QStringLiteral("[다음] 버튼을 누르면, 작업을 시작합니다.")), lblSummary}));

    AddRunPage(QStringLiteral("마감 작업 중입니다."), true, false);

    lblArchive = Text(QStringLiteral("마감 전의 자료를 확인하려면...."));
    lblArchive->setObjectName(QStringLiteral("lblArchive"));
    lblArchive->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AddPage(QStringLiteral("마감 완료"),
            Page({Text(QStringLiteral("마감 작업을 완료하였습니다.")), lblArchive}));

    // Opens on the month page.
    GoToPage(DatePage);
}

QString TfrmCloseWizard::CloseDate() const
{
    // The year comes from the combo text and the month from the index plus one; for example "2023"
    // with index 11 asks for month 12.
    return PeriodCloseDate(eCloseYear->currentText().toInt(), eCloseMonth->currentIndex() + 1);
}

QString TfrmCloseWizard::Summary() const
{
    // Rebuilt from the current choices whenever the summary page is shown, so going back and
    // changing them updates it.
    return QStringLiteral("마감일자: ") + CloseDate() + QLatin1Char('\n') +
           QStringLiteral("마감일 이전 거래: 이월 자료로 변환후 모두 삭제") + QLatin1Char('\n') +
           (chkCopyTrsAfterCloseDate->isChecked() ? QStringLiteral("마감일 이후 거래: 그대로 유지")
                                                  : QStringLiteral("마감일 이후 거래: 모두 삭제")) +
           QStringLiteral("\n\n") +
           QStringLiteral("마감 작업을 수행하기 전에 현재 데이터의 사본이 자동으로 생성되므로, ") +
           QLatin1Char('\n') + QStringLiteral("이전 자료도 쉽게 확인할 수 있습니다.");
}

void TfrmCloseWizard::PageShown(int page)
{
    switch (page) {
    case SummaryPage:
        lblSummary->setText(Summary());
        break;
    case RunPage:
        // After a successful close, returning to the run page only ends the run as successful
        // again.
        if (m_done)
            EndRun(true); // closed already: never a second time
        else
            RunPeriodClose();
        break;
    default:
        break;
    }
}

void TfrmCloseWizard::RunPeriodClose()
{
    // The wizard itself is passed to the close service; the failure line below is written to the
    // same log with Add.
    BeginRun();
    ClearLog();
    TPeriodCloseRequest request;
    request.Folder = DataFolder;
    request.CloseDate = CloseDate();
    request.KeepLaterTransactions = chkCopyTrsAfterCloseDate->isChecked();
    request.TemplateFile = TemplateDatabaseFile();
    const TPeriodCloseResult result = ::RunPeriodClose(request, *this);
    // On failure m_done stays false, so showing the run page again starts a new attempt.
    if (!result.Done) {
        Add(QStringLiteral("작업 취소"));
        TDialogs::MessageBox(result.Failure, Caption, TDialogs::Critical);
        EndRun(false);
        return;
    }
    // Set before EndRun, so any later visit to the run page skips the close.
    m_done = true;
    // The archive folder reported by the service is shown with the platform's path separators.
    lblArchive->setText(
        QStringLiteral("마감 작업을 하기 전의 보관용 데이터 파일을 하위 폴더에 만들었습니다. \n"
                       "이전 자료가  필요한 경우, [사업장 선택]에서 다음 폴더를 지정하여 \n"
                       "언제든지 확인할 수 있습니다.\n\n보관용 데이터 폴더 : ") +
        QDir::toNativeSeparators(result.ArchiveFolder));
    EndRun(true);
}

void ShowCloseWizard()
{
    TfrmCloseWizard wizard(MainWindow());
    // Reopens DataFolder when the wizard was accepted, and also after a cancel when no company is
    // left open.
    if (wizard.exec() == QDialog::Accepted || !CompanyIsOpen())
        SwitchCompany(DataFolder, false);
}
