#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class QTextBrowser;

// The update server is a setting: value Server of this key, an http or https address. Empty (the
// default) means that the program never asks.
inline constexpr char UpdateKeyPath[] = "Software\\Quillbrook\\Update";
QString UpdateServer();

// What the server's reply offers: the version, the installer, the page describing the update, and the
// installer's SHA-256 in hexadecimal (optional: without it nothing downloaded is started).
struct TUpdateOffer
{
    QString Version;
    QString Url;
    QString DescUrl;
    QString Sha256;
};

// The program's own version, four dot-separated integers.
QString ProgramFileVersion();

// server + "/update/autoupdate.asp?appid=Quillbrook&appver=<version>"; invalid unless http or https.
QUrl UpdateQueryUrl(const QString &server, const QString &programVersion);
// The values of the lines version=, url=, descurl= and sha256= (names compared without regard to case).
TUpdateOffer ParseUpdateReply(const QByteArray &body);
// Asks the server; any failure (no connection, an error status) gives an empty offer.
TUpdateOffer QueryUpdateServer(const QString &server, const QString &programVersion);
// True when version, url and descurl are all given and the version is newer than the program's.
bool OffersNewerVersion(const TUpdateOffer &offer, const QString &programVersion);
bool NewerVersionAvailable(TUpdateOffer &offer);

// At start: true when a newer version was offered and its window has closed; the program then ends.
// Any failure gives false and the start goes on.
bool CheckForUpdate();
// Shows the update window; starts the installer when it was downloaded whole and its checksum matched.
void ShowUpdateWindow(const TUpdateOffer &offer);

// Starts the installer by its absolute path; tests put a fake in its place (nullptr: the real one).
using TInstallerRunner = std::function<bool(const QString &file, const QStringList &arguments)>;
void SetInstallerRunner(TInstallerRunner runner);

// The update window: the description page, and the download of the installer on "확인".
class TformDownloadUpdate : public QDialog
{
    Q_OBJECT
public:
    explicit TformDownloadUpdate(const TUpdateOffer &offer, QWidget *parent = nullptr);

    void btnUpdateClick();
    // True when the file arrived whole; its SHA-256 is then in ReceivedSha256.
    bool DownloadFile(const QString &url, const QString &file);
    void ShowProgress(qint64 received, qint64 total);

    // The installer when it was downloaded whole and matched its checksum; empty otherwise.
    QString DownloadedFile;
    QByteArray ReceivedSha256;

    QTextBrowser *wb = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lbl1 = nullptr;
    QPushButton *btnUpdate = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void StartDownload();
    void TellNotInstalled(const QString &reason, const QString &file);

    TUpdateOffer m_offer;
    QNetworkAccessManager *m_network = nullptr;
    QString m_downloadError;
    bool m_shown = false;
    bool m_downloading = false;
};
