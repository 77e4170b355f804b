#pragma once

#include "services/AutoUpdate.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;
class TWebBrowser;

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

    TWebBrowser *wb = nullptr;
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
