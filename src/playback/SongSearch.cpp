#include "playback/SongSearch.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/time/Clock.h"

#include <QHostInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace vellaro {

SongSearch::SongSearch(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {}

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

namespace {

// Whether a request for the address would go straight to its host (no proxy), so that a host
// name that does not resolve ends the search.
bool goesDirect(const QUrl& url) {
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    return proxies.isEmpty() || proxies.first().type() == QNetworkProxy::NoProxy ||
           (proxies.first().type() == QNetworkProxy::DefaultProxy &&
            QNetworkProxy::applicationProxy().type() == QNetworkProxy::NoProxy);
}

}  // namespace

// One search: answered once, by whichever of the answer, the cap and the deadline comes first.
struct SongSearch::Pending {
    Completion completion;
    QPointer<QNetworkReply> reply;
    TimerPtr deadline;
    bool done = false;

    void finish(std::optional<QUrl> result) {
        if (done) {
            return;
        }
        done = true;
        if (reply) {
            reply->abort();
            reply->deleteLater();
        }
        if (deadline) {
            deadline->cancel();
        }
        completion(std::move(result));
    }
};

void SongSearch::lookUp(const QString& term, int artworkSize, Completion completion) {
    const auto url = requestUrl(options_.host, options_.port, term);
    if (!url) {
        Clock::shared().postToMain([completion] { completion(std::nullopt); });
        return;
    }
    auto pending = std::make_shared<Pending>();
    pending->completion = std::move(completion);
    // The transfer time-out only notices silence; a peer that trickles bytes meets this one.
    std::weak_ptr<Pending> weak = pending;
    pending->deadline = Clock::shared().singleShot(options_.timeout, [weak] {
        if (auto search = weak.lock()) {
            search->finish(std::nullopt);
        }
    });
    if (!goesDirect(*url)) {
        send(*url, artworkSize, pending);
        return;
    }
    // The name is resolved before the network stack (and its TLS library) is started, so a
    // host that cannot be found costs neither.
    QPointer<SongSearch> self(this);
    QHostInfo::lookupHost(
        url->host(), this, [self, url = *url, artworkSize, pending](const QHostInfo& host) {
            if (pending->done) {
                return;
            }
            if (!self || host.error() != QHostInfo::NoError || host.addresses().isEmpty()) {
                pending->finish(std::nullopt);
                return;
            }
            self->send(url, artworkSize, pending);
        });
}

void SongSearch::send(const QUrl& url, int artworkSize, const std::shared_ptr<Pending>& pending) {
    if (network_ == nullptr) {
        network_ = new QNetworkAccessManager(this);
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(options_.timeout.count()));
    if (options_.ssl) {
        request.setSslConfiguration(*options_.ssl);
    }
    QNetworkReply* reply = network_->get(request);
    pending->reply = reply;

    const qint64 cap = options_.maxBodyBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [pending, cap](qint64 received, qint64 total) {
                         if (received > cap || total > cap) {
                             pending->finish(std::nullopt);
                         }
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, pending, cap, artworkSize] {
        if (reply->error() != QNetworkReply::NoError) {
            pending->finish(std::nullopt);
            return;
        }
        const QByteArray body = reply->read(cap + 1);
        if (body.isEmpty() || body.size() > cap) {
            pending->finish(std::nullopt);
            return;
        }
        pending->finish(artworkFromAnswer(body, artworkSize));
    });
}

}  // namespace vellaro
