/*
 * Decides whether the configured update server offers a newer release of the program.
 * NewerVersionAvailable reads the server setting and stops at once when it is empty. Otherwise
 * QueryUpdateServer builds an https query URL, fetches it synchronously through HttpGet and parses
 * the key=value reply into a TUpdateOffer. OffersNewerVersion then accepts the offer only when its
 * version reads as newer and both its installer and description addresses are https. Any failure
 * along the way yields an empty offer, which is never accepted.
 */
#include "services/AutoUpdate.h"

#include "base/Preference.h"
#include "services/Common.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <memory>
#include <optional>

namespace {

// The body of a GET, waiting for it; nothing on any failure.
std::optional<QByteArray> HttpGet(const QUrl &url)
{
    // Declared before the reply so that the reply is destroyed first, while its manager still
    // exists.
    QNetworkAccessManager network;
    const std::unique_ptr<QNetworkReply> reply(network.get(MakeUpdateRequest(url, UpdateQueryTimeoutMs)));
    // A reply that has already finished will not emit finished again, so waiting on it here would
    // block for good.
    if (!reply->isFinished()) {
        QEventLoop wait;
        QObject::connect(reply.get(), &QNetworkReply::finished, &wait, &QEventLoop::quit);
        // Runs a nested event loop until the reply finishes; the transfer timeout set by
        // MakeUpdateRequest ends a stalled request with an error, so the wait is bounded.
        wait.exec();
    }
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return reply->readAll();
}

} // namespace

bool IsHttpsAddress(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QNetworkRequest MakeUpdateRequest(const QUrl &url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // A redirect must not step down from https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quillbrook"));
    return request;
}

QString UpdateServer()
{
    return TPreference(QLatin1String(UpdateKeyPath)).ReadString(QStringLiteral("Server")).trimmed();
}

QString ProgramFileVersion()
{
    return FileVersionText();
}

QUrl UpdateQueryUrl(const QString &server, const QString &programVersion)
{
    QString address = server.trimmed();
    // A bare host name gets https; any other explicit scheme is kept, then rejected by
    // IsHttpsAddress, which gives an invalid URL.
    if (!address.isEmpty() && !address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("https://"));
    QUrl url(address);
    if (!IsHttpsAddress(url))
        return {};
    QString path = url.path();
    // Trailing slashes are dropped so that a server path /base// becomes
    // /base/update/autoupdate.asp rather than one with a doubled slash.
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
    const auto take = [](QString &field, const QString &value) {
        if (field.isEmpty())
            field = value; // the first line of a name counts
    };
    for (const QString &line : QString::fromUtf8(body).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without an equals sign and lines whose name would be empty; the value keeps
        // any later equals signs, and trimming also removes a carriage return before the newline.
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
    return body ? ParseUpdateReply(*body) : TUpdateOffer();
}

bool OffersNewerVersion(const TUpdateOffer &offer, const QString &programVersion)
{
    // The checksum is not required here; only version, installer address and description address
    // are checked.
    if (offer.Version.isEmpty() || !IsHttpsAddress(QUrl(offer.Url)) || !IsHttpsAddress(QUrl(offer.DescUrl)))
        return false;
    // IsVersionLess throws EConvertError on a version text it cannot read, which counts as nothing
    // newer.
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
    offer = QueryUpdateServer(server, ProgramFileVersion());
    // The offer is stored even when it is rejected, so the caller sees what the server sent.
    return OffersNewerVersion(offer, ProgramFileVersion());
}
