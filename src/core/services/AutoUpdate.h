#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// The update server is a setting: value Server of this key, an https address (a bare host name is
// taken as https). Empty (the default) or any other scheme means that the program never asks: the
// reply names the installer and its checksum, so it must not come over a channel anyone can rewrite.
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

// server + "/update/autoupdate.asp?appid=Quillbrook&appver=<version>"; invalid unless https.
QUrl UpdateQueryUrl(const QString &server, const QString &programVersion);
// The values of the lines version=, url=, descurl= and sha256= (names compared without regard to case).
TUpdateOffer ParseUpdateReply(const QByteArray &body);
// Asks the server; any failure (no connection, an error status) gives an empty offer.
TUpdateOffer QueryUpdateServer(const QString &server, const QString &programVersion);
// True when version, url and descurl are all given, url and descurl are https and the version is newer
// than the program's.
bool OffersNewerVersion(const TUpdateOffer &offer, const QString &programVersion);
bool NewerVersionAvailable(TUpdateOffer &offer);

// Only https addresses are asked, shown or downloaded.
bool IsHttpsAddress(const QUrl &url);
// A request for the update server or its files, given up after timeoutMs without progress.
QNetworkRequest MakeUpdateRequest(const QUrl &url, int timeoutMs);
inline constexpr int UpdateQueryTimeoutMs = 10000;
