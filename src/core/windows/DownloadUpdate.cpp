/*
 * Drives an update offer from the check to the install. CheckForUpdate asks NewerVersionAvailable
 * for an offer and, when there is one, ShowUpdateWindow runs the modal window. On its first show
 * the window loads the offer's description page over HTTPS. On the button it streams the installer
 * into a uniquely named temp file while hashing it, inside a nested event loop that keeps the
 * dialog painting and the progress moving. Only a download that arrived whole and whose SHA-256
 * equals the offer's leaves DownloadedFile set; ShowUpdateWindow then starts that file silently,
 * through the runner given to SetInstallerRunner or else through QProcess.
 */
#include "windows/DownloadUpdate.h"

#include "base/Dialogs.h"
#include "services/Common.h"
#include "services/Companion.h"
#include "windows/WebView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUuid>

#include <memory>

namespace {

const QString WindowCaption = QStringLiteral("자동 업데이트");
const QString DownloadFailed = QStringLiteral("업데이트 파일을 받는중 오류가 발생하였습니다.");
// Passed to MakeUpdateRequest for the installer download, 30 seconds; the description page uses
// UpdateQueryTimeoutMs instead.
constexpr int DownloadTimeoutMs = 30000;

// Empty until SetInstallerRunner stores one; while it is empty, StartInstaller falls back to
// RunInstaller.
TInstallerRunner s_installerRunner;

bool RunInstaller(const QString &file, const QStringList &arguments)
{
    // The owner's execute bit is added before starting, because the file was written by
    // DownloadFile as plain data.
    QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner);
    return QProcess::startDetached(file, arguments);
}

void StartInstaller(const QString &file)
{
    const QStringList arguments = {QStringLiteral("/VERYSILENT")};
    const bool started =
        s_installerRunner ? s_installerRunner(file, arguments) : RunInstaller(file, arguments);
    // A start that fails is reported together with the file's path.
    if (!started)
        TDialogs::MessageBox(QStringLiteral("업데이트 설치 프로그램을 실행할 수 없습니다.\n\n%1").arg(file),
                             WindowCaption, TDialogs::Critical);
}

} // namespace

bool CheckForUpdate()
{
    // Any std::exception from the check or from the window counts as no update, so the caller goes
    // on starting.
    try {
        TUpdateOffer offer;
        if (!NewerVersionAvailable(offer))
            return false;
        ShowUpdateWindow(offer);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void ShowUpdateWindow(const TUpdateOffer &offer)
{
    QString file;
    {
        // The window lives only in this block: its path is copied out and the window is destroyed
        // before the installer starts, so a failure message appears with no update window behind
        // it.
        TformDownloadUpdate window(offer);
        window.exec();
        file = window.DownloadedFile;
    }
    // Empty when the button was never pressed, or when the download or the checksum failed.
    if (!file.isEmpty())
        StartInstaller(file);
}

void SetInstallerRunner(TInstallerRunner runner)
{
    s_installerRunner = std::move(runner);
}

// --- TformDownloadUpdate ---

TformDownloadUpdate::TformDownloadUpdate(const TUpdateOffer &offer, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_offer(offer)
    , m_network(new QNetworkAccessManager(this))
{
    setWindowTitle(WindowCaption);
    setFont(MakeFont(QStringLiteral("굴림"), 9));
    // Fixed at 602 by 392; every child below is placed by absolute geometry inside that size.
    setFixedSize(602, 392);

    wb = new TWebBrowser(m_network, this);
    wb->setObjectName(QStringLiteral("wb"));
    wb->setGeometry(0, 0, 602, 297);
    wb->SetHttpsOnly(true);
    // Links in the description page open in the outside browser, with relative ones first resolved
    // against DescUrl.
    connect(wb, &QTextBrowser::anchorClicked, this,
            [this](const QUrl &link) { OpenInBrowser(QUrl(m_offer.DescUrl).resolved(link).toString()); });

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(0, 297, 602, 9);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    Label1 = new QLabel(QStringLiteral("[확인] 버튼을 누르면, 업데이트를 다운로드하여 설치합니다."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(4, 312, 400, 16);

    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    lbl1->setGeometry(402, 312, 196, 16);
    lbl1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Hidden until ShowProgress has a known total to show.
    lbl1->hide();

    btnUpdate = new QPushButton(QStringLiteral("확인"), this);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    // (602 - 75) / 2 = 263 centres the 75-pixel button.
    btnUpdate->setGeometry((602 - 75) / 2, 352, 75, 25);
    btnUpdate->setDefault(true);
    connect(btnUpdate, &QPushButton::clicked, this, &TformDownloadUpdate::btnUpdateClick);

    // Centred on the primary screen's available area; with no screen the window keeps its default
    // place.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TformDownloadUpdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show, and the flag limits the page load to the first one.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TformDownloadUpdate::FormShow()
{
    const QUrl page(m_offer.DescUrl);
    // A description address that is not https leaves the page blank.
    if (!IsHttpsAddress(page))
        return;
    QNetworkReply *reply = m_network->get(MakeUpdateRequest(page, UpdateQueryTimeoutMs));
    // The request runs asynchronously; the reply is freed later by the event loop, and a failed
    // load leaves the page as it was.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() == QNetworkReply::NoError)
            wb->ShowPage(reply->url(), QString::fromUtf8(reply->readAll()));
    });
}

void TformDownloadUpdate::reject()
{
    // Closing in the middle of the download would leave it without its window.
    if (!m_downloading)
        QDialog::reject();
}

void TformDownloadUpdate::closeEvent(QCloseEvent *event)
{
    // Same rule as reject, here for the title-bar close: the nested loop in DownloadFile still
    // delivers these events while the file streams in.
    if (m_downloading)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TformDownloadUpdate::btnUpdateClick()
{
    StartDownload();
}

void TformDownloadUpdate::StartDownload()
{
    const QFileInfo tempFolder(QDir::tempPath());
    // Without a writable temp folder there is nowhere to put the installer, so the window stays
    // open with the button still enabled.
    if (!tempFolder.isDir() || !tempFolder.isWritable()) {
        TDialogs::MessageBox(DownloadFailed, WindowCaption, TDialogs::Critical);
        return;
    }
    // A fresh UUID, without braces or extension, is the file name inside the temp folder.
    const QString target =
        QDir(tempFolder.absoluteFilePath()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    btnUpdate->setEnabled(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // Lets the disabled button and the emptied bar paint before the download starts.
    QCoreApplication::processEvents();

    // Set around the blocking call, so that reject and closeEvent refuse to close while
    // DownloadFile's event loop runs.
    m_downloading = true;
    const bool whole = DownloadFile(m_offer.Url, target);
    m_downloading = false;

    if (!whole) {
        TellNotInstalled(QStringLiteral("%1\n\n%2").arg(DownloadFailed, m_downloadError), target);
    } else if (m_offer.Sha256.isEmpty() ||
               ReceivedSha256.compare(m_offer.Sha256.toLatin1(), Qt::CaseInsensitive) != 0) {
        TellNotInstalled(QStringLiteral("받은 업데이트 파일을 확인할 수 없어 설치하지 않았습니다."), target);
    } else {
        DownloadedFile = target;
    }
    // The window closes after every attempt that got this far; only DownloadedFile tells the
    // caller whether to install.
    accept();
}

void TformDownloadUpdate::TellNotInstalled(const QString &reason, const QString &file)
{
    QString text = reason;
    // Reached both after a short or failed download and after a checksum mismatch; the path is
    // added only when the file is still there.
    if (QFileInfo::exists(file))
        text += QStringLiteral("\n\n받은 파일: %1").arg(file);
    TDialogs::MessageBox(text, WindowCaption, TDialogs::Warning);
}

bool TformDownloadUpdate::DownloadFile(const QString &url, const QString &file)
{
    // Cleared first, so a refusal before any byte arrives leaves neither value from an earlier
    // call.
    ReceivedSha256.clear();
    m_downloadError.clear();
    const QUrl address(url);
    if (!IsHttpsAddress(address)) {
        // The refused address itself becomes the message's detail.
        m_downloadError = url;
        return false;
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_downloadError = out.errorString();
        return false;
    }

    QNetworkRequest request = MakeUpdateRequest(address, DownloadTimeoutMs);
    // Uncompressed, so that the announced length is the length of what is written.
    request.setRawHeader("Accept-Encoding", "identity");
    // Owned here and deleted on return, which also drops the readyRead connection.
    const std::unique_ptr<QNetworkReply> reply(m_network->get(request));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    qint64 total = 0;
    bool writeFailed = false;
    // Drains whatever the reply holds, writes it, hashes exactly what was written and updates the
    // progress; it runs on each readyRead and once more after the reply finishes.
    const auto takeData = [&] {
        const QByteArray data = reply->readAll();
        // After a failed write, later data is read and dropped, so the hash covers only what the
        // file holds.
        if (data.isEmpty() || writeFailed)
            return;
        if (out.write(data) != data.size()) {
            writeFailed = true;
            // Aborting finishes the reply, which ends the wait below.
            reply->abort();
            return;
        }
        hash.addData(data);
        received += data.size();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Read again on each chunk; without a Content-Length header total stays 0, which turns off
        // both the bar and the length check.
        total = length.isValid() ? length.toLongLong() : 0;
        ShowProgress(received, total);
    };
    connect(reply.get(), &QNetworkReply::readyRead, this, takeData);
    // A reply that is already finished would never emit finished again, and exec would then wait
    // forever.
    if (!reply->isFinished()) {
        QEventLoop wait;
        connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
        wait.exec();
    }
    // Picks up bytes still in the reply when the loop ended.
    takeData();
    out.close();
    // Hex of the SHA-256 over the bytes written, set even when the download then counts as failed.
    ReceivedSha256 = hash.result().toHex();

    // Checked before reply->error(), which after the abort would report only the cancellation.
    if (writeFailed) {
        m_downloadError = out.errorString();
        return false;
    }
    if (reply->error() != QNetworkReply::NoError) {
        m_downloadError = reply->errorString();
        return false;
    }
    // A short body is refused even with no network error: with total 4096 and received 1000, the
    // detail reads "1000 / 4096".
    if (total > 0 && received != total) {
        m_downloadError = QStringLiteral("%1 / %2").arg(received).arg(total);
        return false;
    }
    return true;
}

void TformDownloadUpdate::ShowProgress(qint64 received, qint64 total)
{
    // With an unknown length the bar stays empty and lbl1 keeps its hidden state.
    if (total <= 0) {
        ProgressBar1->setValue(0);
        return;
    }
    // For example, 512 of 2048 bytes gives 25; the cap holds a body longer than announced at 100.
    ProgressBar1->setValue(int(qMin<qint64>(received * 100 / total, 100)));
    lbl1->setText(QStringLiteral("%1 / %2").arg(FormatFloat(QStringLiteral(",0."), double(received)),
                                                FormatFloat(QStringLiteral(",0."), double(total))));
    // Once the last announced byte is in, the counter gives way to the preparing message.
    if (received == total) {
        Label1->setText(QStringLiteral("업데이트 설치 준비중..."));
        lbl1->hide();
    } else {
        lbl1->show();
    }
}
