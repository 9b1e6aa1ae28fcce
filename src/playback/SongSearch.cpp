#include "playback/SongSearch.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/time/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace vellaro {

SongSearch::SongSearch(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)), network_(new QNetworkAccessManager(this)) {}

SongSearch::~SongSearch() = default;

SongSearch& SongSearch::shared() {
    static SongSearch* search = [] {
        Options options;
        options.host =
            UserDefaults::standard().stringForKey(hostKey).value_or(defaultHost).trimmed();
        if (options.host.isEmpty()) {
            options.host = defaultHost;
        }
        return new SongSearch(options);
    }();
    return *search;
}

std::optional<QUrl> SongSearch::requestUrl(const QString& host, int port, const QString& term) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host, QUrl::StrictMode);
    if (port > 0) {
        url.setPort(port);
    }
    url.setPath(QStringLiteral("/search"));
    // Every reserved character of the term is encoded, '+' and '&' included, so the server
    // reads back exactly the title.
    const QString query = QStringLiteral("term=") +
                          QString::fromLatin1(QUrl::toPercentEncoding(term)) +
                          QStringLiteral("&entity=song");
    url.setQuery(query, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

std::optional<QUrl> SongSearch::artworkFromAnswer(const QByteArray& body, int artworkSize) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonValue results = document.object().value(QStringLiteral("results"));
    if (!results.isArray()) {
        return std::nullopt;
    }
    const QJsonArray songs = results.toArray();
    if (songs.isEmpty()) {
        return std::nullopt;
    }
    for (const QJsonValue& song : songs) {
        if (!song.isObject()) {
            return std::nullopt;
        }
    }
    const QJsonValue artwork = songs.first().toObject().value(QStringLiteral("artworkUrl100"));
    if (!artwork.isString()) {
        return std::nullopt;
    }
    QString text = artwork.toString();
    if (artworkSize != 100 && artworkSize > 0) {
        const QString size = QString::number(artworkSize);
        text.replace(QStringLiteral("100x100"), size + QLatin1Char('x') + size);
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return std::nullopt;
    }
    return url;
}

void SongSearch::lookUp(const QString& term, int artworkSize, Completion completion) {
    const auto url = requestUrl(options_.host, options_.port, term);
    if (!url) {
        Clock::shared().postToMain([completion] { completion(std::nullopt); });
        return;
    }
    QNetworkRequest request(*url);
    request.setTransferTimeout(static_cast<int>(options_.timeout.count()));
    if (options_.ssl) {
        request.setSslConfiguration(*options_.ssl);
    }
    QNetworkReply* reply = network_->get(request);

    // One answer per search: whichever of finish, cap and deadline comes first.
    auto done = std::make_shared<bool>(false);
    auto finish = [reply, done, completion](std::optional<QUrl> result) {
        if (*done) {
            return;
        }
        *done = true;
        reply->abort();
        reply->deleteLater();
        completion(std::move(result));
    };
    const qint64 cap = options_.maxBodyBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [finish, cap](qint64 received, qint64 total) {
                         if (received > cap || total > cap) {
                             finish(std::nullopt);
                         }
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, finish, cap, artworkSize] {
        if (reply->error() != QNetworkReply::NoError) {
            finish(std::nullopt);
            return;
        }
        const QByteArray body = reply->read(cap + 1);
        if (body.isEmpty() || body.size() > cap) {
            finish(std::nullopt);
            return;
        }
        finish(artworkFromAnswer(body, artworkSize));
    });
    // The transfer time-out only notices silence; a peer that trickles bytes meets this one.
    auto deadline = std::shared_ptr<Timer>(
        Clock::shared().singleShot(options_.timeout, [finish] { finish(std::nullopt); }));
    QObject::connect(reply, &QObject::destroyed, [deadline] { deadline->cancel(); });
}

}  // namespace vellaro
