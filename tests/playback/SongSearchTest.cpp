#include "platform/time/Clock.h"
#include "platform/time/ManualClock.h"
#include "playback/CoverArtLookup.h"
#include "playback/SongSearch.h"
#include "support/LoopbackHttpsServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <functional>
#include <vector>

namespace vellaro {
namespace {

using test::LoopbackHttpsServer;
using namespace std::chrono_literals;

const QByteArray kSong =
    R"({"resultCount":1,"results":[{"trackName":"Bohemian Rhapsody",)"
    R"("artworkUrl100":"https://is1.example.com/image/thumb/Music/abc/100x100bb.jpg"}]})";

struct Outcome {
    bool delivered = false;
    std::optional<QUrl> url;
    qint64 elapsedMs = 0;
};

Outcome search(SongSearch& songSearch, const QString& term, int size) {
    Outcome outcome;
    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    songSearch.lookUp(term, size, [&](std::optional<QUrl> url) {
        outcome.delivered = true;
        outcome.url = std::move(url);
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!outcome.delivered) {
        loop.exec();
    }
    outcome.elapsedMs = elapsed.elapsed();
    return outcome;
}

SongSearch::Options optionsFor(const LoopbackHttpsServer& server,
                               std::chrono::milliseconds timeout = 5s) {
    SongSearch::Options options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = server.port();
    options.timeout = timeout;
    options.ssl = server.clientConfiguration();
    return options;
}

TEST(SongSearch, RequestCarriesTheWholeTitleExactlyEncoded) {
    LoopbackHttpsServer server;
    server.setResponder([](QSslSocket* socket, const QByteArray&) {
        LoopbackHttpsServer::reply(socket, 200, kSong);
    });
    SongSearch songSearch(optionsFor(server));
    const QString title = QStringLiteral("AC/DC - Back & Forth + 100% Caf\u00e9 #1 ?=x");
    const auto outcome = search(songSearch, title, 100);
    ASSERT_TRUE(outcome.delivered);
    ASSERT_EQ(server.targets().size(), 1);
    const QByteArray target = server.targets().first();
    EXPECT_TRUE(target.startsWith("/search?term=")) << target.constData();
    EXPECT_TRUE(target.endsWith("&entity=song")) << target.constData();
    // Nothing a server reads as a delimiter or a space is left unencoded.
    const QByteArray term = target.mid(13, target.size() - 13 - 12);
    for (char c : QByteArrayView("+&=#? ")) {
        EXPECT_FALSE(term.contains(c)) << "unencoded '" << c << "' in " << term.constData();
    }
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(term)), title);
}

TEST(SongSearch, AnswersGiveTheFirstSongsArtworkOrNone) {
    const QByteArray huge = [] {
        // A valid answer that is too big to be read: the cap, not the parser, refuses it.
        QByteArray body = kSong.left(kSong.size() - 2);
        body += QByteArray(10 * 1024 * 1024, ' ');
        body += "]}";
        return body;
    }();
    const QString rewritten =
        QStringLiteral("https://is1.example.com/image/thumb/Music/abc/600x600bb.jpg");
    const QString original =
        QStringLiteral("https://is1.example.com/image/thumb/Music/abc/100x100bb.jpg");
    struct Case {
        const char* what;
        int status;
        QByteArray body;
        int size;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {"first song, size 100", 200, kSong, 100, original},
        {"size 600 rewrites", 200, kSong, 600, rewritten},
        {"size 0 keeps", 200, kSong, 0, original},
        {"empty results", 200, R"({"resultCount":0,"results":[]})", 100, std::nullopt},
        {"no artworkUrl100", 200, R"({"results":[{"trackName":"x"}]})", 100, std::nullopt},
        {"artworkUrl100 not a text", 200, R"({"results":[{"artworkUrl100":7}]})", 100,
         std::nullopt},
        {"results not objects", 200, R"({"results":[{"artworkUrl100":"https://a.b/c"},3]})", 100,
         std::nullopt},
        {"results missing", 200, R"({"songs":[]})", 100, std::nullopt},
        {"top level array", 200, R"([{"artworkUrl100":"https://a.b/c"}])", 100, std::nullopt},
        {"not JSON", 200, "<html>busy</html>", 100, std::nullopt},
        {"empty body", 200, "", 100, std::nullopt},
        {"server error", 500, kSong, 100, std::nullopt},
        {"javascript address", 200, R"J({"results":[{"artworkUrl100":"javascript:alert(1)"}]})J",
         100, std::nullopt},
        {"file address", 200, R"({"results":[{"artworkUrl100":"file:///etc/passwd"}]})", 100,
         std::nullopt},
        {"no address at all", 200, R"({"results":[{"artworkUrl100":"not an address"}]})", 100,
         std::nullopt},
        {"10 MB body", 200, huge, 100, std::nullopt},
    };
    LoopbackHttpsServer server;
    SongSearch songSearch(optionsFor(server));
    for (const auto& c : cases) {
        server.setResponder([&c](QSslSocket* socket, const QByteArray&) {
            LoopbackHttpsServer::reply(socket, c.status, c.body);
        });
        const auto outcome =
            search(songSearch, QStringLiteral("Queen - Bohemian Rhapsody"), c.size);
        ASSERT_TRUE(outcome.delivered) << c.what;
        EXPECT_EQ(outcome.url.has_value(), c.expected.has_value()) << c.what;
        if (outcome.url && c.expected) {
            EXPECT_EQ(outcome.url->toString(), *c.expected) << c.what;
        }
    }
}

TEST(SongSearch, StalledOrTricklingServersTimeOut) {
    LoopbackHttpsServer server;
    SongSearch songSearch(optionsFor(server, 600ms));
    const std::vector<std::pair<const char*, LoopbackHttpsServer::Responder>> peers = {
        {"silent", [](QSslSocket*, const QByteArray&) {}},
        {"trickle",
         [](QSslSocket* socket, const QByteArray&) {
             socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n");
             auto* timer = new QTimer(socket);
             QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
             timer->start(50);
         }},
    };
    for (const auto& [what, responder] : peers) {
        server.setResponder(responder);
        const auto outcome = search(songSearch, QStringLiteral("Queen - Bohemian Rhapsody"), 100);
        ASSERT_TRUE(outcome.delivered) << what;
        EXPECT_FALSE(outcome.url.has_value()) << what;
        EXPECT_GE(outcome.elapsedMs, 500) << what;
        EXPECT_LT(outcome.elapsedMs, 3000) << what;
    }
}

TEST(SongSearch, HostNamesAreResolvedBeforeTheNetworkIsStarted) {
    struct Case {
        const char* what;
        QString host;
        bool found;
    };
    const std::vector<Case> cases = {
        {"a name that resolves", QStringLiteral("localhost"), true},
        {"a name that does not", QStringLiteral("no-such-host.invalid"), false},
    };
    LoopbackHttpsServer server;
    server.setResponder([](QSslSocket* socket, const QByteArray&) {
        LoopbackHttpsServer::reply(socket, 200, kSong);
    });
    for (const auto& c : cases) {
        auto options = optionsFor(server);
        options.host = c.host;
        SongSearch songSearch(options);
        const qsizetype served = server.targets().size();
        EXPECT_TRUE(songSearch.findChildren<QNetworkAccessManager*>().isEmpty()) << c.what;
        const auto outcome = search(songSearch, QStringLiteral("Queen - Bohemian Rhapsody"), 100);
        ASSERT_TRUE(outcome.delivered) << c.what;
        EXPECT_EQ(outcome.url.has_value(), c.found) << c.what;
        EXPECT_EQ(server.targets().size() - served, c.found ? 1 : 0) << c.what;
        // A host that is not found never starts the network stack (nor its TLS library).
        EXPECT_EQ(songSearch.findChildren<QNetworkAccessManager*>().size(), c.found ? 1 : 0)
            << c.what;
    }
}

TEST(SongSearch, AnUntrustedCertificateGivesNone) {
    LoopbackHttpsServer server;
    server.setResponder([](QSslSocket* socket, const QByteArray&) {
        LoopbackHttpsServer::reply(socket, 200, kSong);
    });
    auto options = optionsFor(server);
    options.ssl.reset();
    SongSearch songSearch(options);
    const auto outcome = search(songSearch, QStringLiteral("Queen - Bohemian Rhapsody"), 100);
    ASSERT_TRUE(outcome.delivered);
    EXPECT_FALSE(outcome.url.has_value());
    EXPECT_TRUE(server.targets().isEmpty());
}

TEST(SongSearch, HostsThatMakeNoAddressAreRefused) {
    EXPECT_FALSE(SongSearch::requestUrl(QStringLiteral("evil.example/x?y"), -1, "t"));
    EXPECT_FALSE(SongSearch::requestUrl(QString(), -1, "t"));
    const auto url = SongSearch::requestUrl(QStringLiteral("itunes.apple.com"), -1, "a b");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toString(QUrl::FullyEncoded),
              QStringLiteral("https://itunes.apple.com/search?term=a%20b&entity=song"));
}

TEST(CoverArtLookup, ClearedTitlesAnswerAtOnceEmptyOnesOnTheMainQueue) {
    ManualClock clock;
    SongSearch::Options options;
    options.host = QStringLiteral("127.0.0.1");
    options.port = 9;  // never reached: no search is made below
    SongSearch songSearch(options);
    CoverArtLookup lookup(songSearch, clock);
    std::vector<std::optional<QUrl>> delivered;
    auto deliver = [&](std::optional<QUrl> url) { delivered.push_back(std::move(url)); };

    lookup.lookUp(std::nullopt, 100, deliver);
    EXPECT_EQ(delivered.size(), 1u);

    lookup.lookUp(QString(), 100, deliver);
    lookup.lookUp(QStringLiteral(" - "), 100, deliver);
    EXPECT_EQ(delivered.size(), 1u);
    clock.runPosted();
    ASSERT_EQ(delivered.size(), 3u);
    for (const auto& url : delivered) {
        EXPECT_FALSE(url.has_value());
    }
}

TEST(CoverArtLookup, ATitleIsSearchedAndDeliveredOnTheMainThread) {
    LoopbackHttpsServer server;
    server.setResponder([](QSslSocket* socket, const QByteArray&) {
        LoopbackHttpsServer::reply(socket, 200, kSong);
    });
    SongSearch songSearch(optionsFor(server));
    CoverArtLookup lookup(songSearch, Clock::shared());
    QEventLoop loop;
    std::optional<QUrl> result;
    bool onMain = false;
    lookup.lookUp(QStringLiteral("Queen - Bohemian Rhapsody"), 600, [&](std::optional<QUrl> url) {
        result = std::move(url);
        onMain = QThread::currentThread() == qApp->thread();
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->toString().endsWith(QStringLiteral("/600x600bb.jpg")));
    EXPECT_TRUE(onMain);
}

}  // namespace
}  // namespace vellaro
