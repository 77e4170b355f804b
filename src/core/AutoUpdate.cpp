/*
 * Checks at start whether the configured update server offers a newer version and, if it does,
 * downloads and starts its installer. CheckForUpdate calls NewerVersionAvailable, which builds the
 * query with UpdateQueryUrl, fetches it with HttpGet, reads it with ParseUpdateReply and judges it
 * with OffersNewerVersion. ShowUpdateWindow then runs TformDownloadUpdate, whose DownloadFile
 * writes the installer to a temporary file while hashing it. StartInstaller runs only when the
 * window leaves DownloadedFile set. Every network wait is a nested event loop on the main thread,
 * and the installer runner is one file-level setting that SetInstallerRunner replaces.
 */
#include "AutoUpdate.h"

#include "Common.h"
#include "Companion.h"
#include "Dialogs.h"
#include "Preference.h"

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
#include <QNetworkRequest>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrlQuery>
#include <QUuid>

#include <memory>
#include <optional>

namespace {

const QString WindowCaption = QStringLiteral("자동 업데이트");
const QString DownloadFailed = QStringLiteral("업데이트 파일을 받는중 오류가 발생하였습니다.");
// Used as transfer timeouts: a request that moves no data for this long is ended by Qt with an
// error. The shorter one serves the query and the description page; the download gets the longer
// one.
constexpr int QueryTimeoutMs = 10000;
constexpr int DownloadTimeoutMs = 30000;

// Empty means RunInstaller is used; SetInstallerRunner puts a fake in its place.
TInstallerRunner s_installerRunner;

// Only http and https pass. Anything else makes UpdateQueryUrl return an invalid address, FormShow
// skip the page, and DownloadFile fail.
bool IsWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QNetworkRequest MakeRequest(const QUrl &url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quillbrook"));
    return request;
}

// The body of a GET, waiting for it; nothing on any failure.
std::optional<QByteArray> HttpGet(const QUrl &url)
{
    // The reply is declared after the manager, so it is destroyed first. The isFinished check
    // matters: a reply already finished has emitted finished before the connect, and the loop
    // would then never quit.
    QNetworkAccessManager network;
    const std::unique_ptr<QNetworkReply> reply(network.get(MakeRequest(url, QueryTimeoutMs)));
    if (!reply->isFinished()) {
        QEventLoop wait;
        QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
        wait.exec();
    }
    // HTTP error statuses also arrive here as reply errors, so an error page's body is never
    // parsed.
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return reply->readAll();
}

bool RunInstaller(const QString &file, const QStringList &arguments)
{
    // Adds owner-execute to the downloaded file. A failure here is ignored and left for
    // startDetached to report.
    QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner);
    return QProcess::startDetached(file, arguments);
}

void StartInstaller(const QString &file)
{
    const QStringList arguments = {QStringLiteral("/VERYSILENT")};
    // An empty s_installerRunner falls back to RunInstaller. A failed start shows the file path,
    // so the user can run it by hand.
    const bool started =
        s_installerRunner ? s_installerRunner(file, arguments) : RunInstaller(file, arguments);
    if (!started)
        TDialogs::MessageBox(QStringLiteral("업데이트 설치 프로그램을 실행할 수 없습니다.\n\n%1").arg(file),
                             WindowCaption, QMessageBox::Critical);
}

} // namespace

QString UpdateServer()
{
    // Trimmed, so a setting of only spaces counts as empty and NewerVersionAvailable makes no
    // query.
    return TPreference(QLatin1String(UpdateKeyPath)).ReadString(QStringLiteral("Server")).trimmed();
}

QString ProgramFileVersion()
{
    return FileVersionText();
}

QUrl UpdateQueryUrl(const QString &server, const QString &programVersion)
{
    QUrl url = QUrl::fromUserInput(server.trimmed());
    if (!IsWebAddress(url))
        return {};
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/update/autoupdate.asp"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("appid"), QStringLiteral("Quillbrook"));
    query.addQueryItem(QStringLiteral("appver"), programVersion);
    url.setQuery(query);
    return url;
}

TUpdateOffer ParseUpdateReply(const QByteArray &body)
{
    TUpdateOffer offer;
    // A name that appears twice keeps its first value; later lines with that name are ignored.
    const auto take = [](QString &field, const QString &value) {
        if (field.isEmpty())
            field = value; // the first line of a name counts
    };
    for (const QString &line : QString::fromUtf8(body).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString name = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        if (name == QLatin1String("version"))
            take(offer.Version, value);
        else if (name == QLatin1String("url"))
            take(offer.Url, value);
        else if (name == QLatin1String("descurl"))
            take(offer.DescUrl, value);
        else if (name == QLatin1String("sha256"))
            take(offer.Sha256, value);
    }
    return offer;
}

TUpdateOffer QueryUpdateServer(const QString &server, const QString &programVersion)
{
    const QUrl url = UpdateQueryUrl(server, programVersion);
    if (!url.isValid())
        return {};
    const std::optional<QByteArray> body = HttpGet(url);
    // A failed query gives an empty offer, which OffersNewerVersion then rejects because its
    // fields are empty.
    return body ? ParseUpdateReply(*body) : TUpdateOffer();
}

bool OffersNewerVersion(const TUpdateOffer &offer, const QString &programVersion)
{
    // Sha256 is not required here; it is checked only after the download, in StartDownload.
    if (offer.Version.isEmpty() || offer.Url.isEmpty() || offer.DescUrl.isEmpty())
        return false;
    try {
        return IsVersionLess(programVersion, offer.Version);
    } catch (const EConvertError &) {
        return false;
    }
}

bool NewerVersionAvailable(TUpdateOffer &offer)
{
    const QString server = UpdateServer();
    if (server.isEmpty())
        return false;
    // The offer is filled even when it is not newer; CheckForUpdate uses it only after a true
    // result.
    offer = QueryUpdateServer(server, ProgramFileVersion());
    return OffersNewerVersion(offer, ProgramFileVersion());
}

bool CheckForUpdate()
{
    // Only errors derived from std::exception are caught. They give false, so main goes on to open
    // the company database.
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
        // The window is scoped so that it, its network manager and the written file's handle are
        // gone before the installer runs. The path is copied out first.
        TformDownloadUpdate window(offer);
        window.exec();
        file = window.DownloadedFile;
    }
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
    // The fixed layout stacks the page browser (y 0 to 297), the 9-pixel bar, the labels at y 312
    // and the button, centred at x (602 - 75) / 2 = 263.
    setFixedSize(602, 392);

    wb = new QTextBrowser(this);
    wb->setObjectName(QStringLiteral("wb"));
    wb->setGeometry(0, 0, 602, 297);
    wb->setOpenLinks(false);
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
    // Stays hidden until ShowProgress has a known total.
    lbl1->hide();

    btnUpdate = new QPushButton(QStringLiteral("확인"), this);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->setGeometry((602 - 75) / 2, 352, 75, 25);
    btnUpdate->setDefault(true);
    connect(btnUpdate, &QPushButton::clicked, this, &TformDownloadUpdate::btnUpdateClick);

    // Centres the window on the primary screen's free area. Without a screen it keeps Qt's default
    // position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TformDownloadUpdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent fires again after the window is hidden and shown. The flag keeps the page fetch to
    // the first show.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TformDownloadUpdate::FormShow()
{
    const QUrl page(m_offer.DescUrl);
    if (!IsWebAddress(page))
        return;
    // The fetch is asynchronous and the window is usable meanwhile. A failed fetch or a non-web
    // DescUrl leaves the browser empty.
    QNetworkReply *reply = m_network->get(MakeRequest(page, QueryTimeoutMs));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() == QNetworkReply::NoError)
            wb->setHtml(QString::fromUtf8(reply->readAll()));
    });
}

void TformDownloadUpdate::reject()
{
    // Closing in the middle of the download would leave it without its window.
    if (!m_downloading)
        QDialog::reject();
}

// The title-bar close goes through closeEvent, not reject, so it needs its own check. The nested
// loop in DownloadFile keeps delivering these events.
void TformDownloadUpdate::closeEvent(QCloseEvent *event)
{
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
    if (!tempFolder.isDir() || !tempFolder.isWritable()) {
        TDialogs::MessageBox(DownloadFailed, WindowCaption, QMessageBox::Critical);
        return;
    }
    // A fresh UUID, with no extension, as the file name keeps each download from overwriting an
    // earlier one.
    const QString target =
        QDir(tempFolder.absoluteFilePath()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    btnUpdate->setEnabled(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // Lets the disabled button and the reset bar draw before DownloadFile holds the main thread.
    QCoreApplication::processEvents();

    m_downloading = true;
    const bool whole = DownloadFile(m_offer.Url, target);
    m_downloading = false;

    // There are three outcomes. An incomplete download shows the error. A missing or different
    // checksum (compared without regard to case, as toHex gives lowercase) refuses the file. Only
    // a match sets DownloadedFile. accept() follows in every case, so one attempt ends the window,
    // and ShowUpdateWindow decides from DownloadedFile.
    if (!whole) {
        TellNotInstalled(QStringLiteral("%1\n\n%2").arg(DownloadFailed, m_downloadError), target);
    } else if (m_offer.Sha256.isEmpty() ||
               ReceivedSha256.compare(m_offer.Sha256.toLatin1(), Qt::CaseInsensitive) != 0) {
        TellNotInstalled(QStringLiteral("받은 업데이트 파일을 확인할 수 없어 설치하지 않았습니다."), target);
    } else {
        DownloadedFile = target;
    }
    accept();
}

void TformDownloadUpdate::TellNotInstalled(const QString &reason, const QString &file)
{
    QString text = reason;
    // The path is added only when a file was created. An invalid url or a failed open returns
    // before any file exists, so the path is left out.
    if (QFileInfo::exists(file))
        text += QStringLiteral("\n\n받은 파일: %1").arg(file);
    TDialogs::MessageBox(text, WindowCaption, QMessageBox::Warning);
}

bool TformDownloadUpdate::DownloadFile(const QString &url, const QString &file)
{
    // Cleared first, so a failure never leaves an earlier hash or error behind.
    ReceivedSha256.clear();
    m_downloadError.clear();
    const QUrl address(url);
    if (!IsWebAddress(address)) {
        // For an address that is not http or https, the error text is the url itself.
        m_downloadError = url;
        return false;
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_downloadError = out.errorString();
        return false;
    }

    QNetworkRequest request = MakeRequest(address, DownloadTimeoutMs);
    // Uncompressed, so that the announced length is the length of what is written.
    request.setRawHeader("Accept-Encoding", "identity");
    const std::unique_ptr<QNetworkReply> reply(m_network->get(request));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    qint64 total = 0;
    bool writeFailed = false;
    // Runs on each readyRead during the nested loop and once more after it, adding each chunk to
    // the file, the hash and the count.
    const auto takeData = [&] {
        const QByteArray data = reply->readAll();
        // After a write failure, later chunks are dropped. abort() ends the reply, which emits
        // finished and ends the wait.
        if (data.isEmpty() || writeFailed)
            return;
        if (out.write(data) != data.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        hash.addData(data);
        received += data.size();
        // Re-read for each chunk. Without a Content-Length header the total is 0, which skips the
        // length check and leaves the bar at zero.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        total = length.isValid() ? length.toLongLong() : 0;
        ShowProgress(received, total);
    };
    connect(reply.get(), &QNetworkReply::readyRead, this, takeData);
    if (!reply->isFinished()) {
        QEventLoop wait;
        connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
        wait.exec();
    }
    // Collects data that arrived with or after the last readyRead, before close flushes the file.
    takeData();
    out.close();
    ReceivedSha256 = hash.result().toHex();

    // Checked before the reply error, because the abort above also sets that error; the file's own
    // error text is the useful one.
    if (writeFailed) {
        m_downloadError = out.errorString();
        return false;
    }
    if (reply->error() != QNetworkReply::NoError) {
        m_downloadError = reply->errorString();
        return false;
    }
    // With a known length, a short file fails. Example: received 900 of total 1000 gives the error
    // "900 / 1000" and false.
    if (total > 0 && received != total) {
        m_downloadError = QStringLiteral("%1 / %2").arg(received).arg(total);
        return false;
    }
    return true;
}

void TformDownloadUpdate::ShowProgress(qint64 received, qint64 total)
{
    // With no known total the bar stays at 0, and the labels are left as they are.
    if (total <= 0) {
        ProgressBar1->setValue(0);
        return;
    }
    // Percent in 64-bit arithmetic, capped at 100. Example: 512000 of 2048000 gives 25.
    ProgressBar1->setValue(int(qMin<qint64>(received * 100 / total, 100)));
    lbl1->setText(QStringLiteral("%1 / %2").arg(FormatFloat(QStringLiteral(",0."), double(received)),
                                                FormatFloat(QStringLiteral(",0."), double(total))));
    // When all bytes are in, the count label is hidden and Label1 gets the preparing-to-install
    // text.
    if (received == total) {
        Label1->setText(QStringLiteral("업데이트 설치 준비중..."));
        lbl1->hide();
    } else {
        lbl1->show();
    }
}
