#pragma once

#include <QByteArray>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace vellaro {

// The song-search web service that gives cover art for a stream title: an HTTPS GET of
// "/search?term=...&entity=song" whose JSON answer lists songs with an "artworkUrl100".
class SongSearch : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(std::optional<QUrl>)>;

    struct Options {
        QString host;
        int port = -1;
        std::chrono::milliseconds timeout{15000};
        qint64 maxBodyBytes = 2 * 1024 * 1024;
        // Trust settings for the connection; the system's by default.
        std::optional<QSslConfiguration> ssl;
    };

    // The setting that names the service's host, and its value when unset.
    static inline const QString hostKey = QStringLiteral("SONG_SEARCH_HOST");
    static inline const QString defaultHost = QStringLiteral("itunes.apple.com");

    explicit SongSearch(Options options, QObject* parent = nullptr);
    ~SongSearch() override;

    // The application's search, on the host of the user defaults.
    static SongSearch& shared();

    // The request address; none when the host makes no valid address.
    static std::optional<QUrl> requestUrl(const QString& host, int port, const QString& term);

    // The artwork address of the first song of an answer: none for anything but a JSON object
    // whose "results" is a non-empty array of objects, the first with a text "artworkUrl100"
    // that is an http or https address. A size other than 100 (and above 0) is asked for by
    // rewriting "100x100" in the address.
    static std::optional<QUrl> artworkFromAnswer(const QByteArray& body, int artworkSize);

    // Searches for the term; the completion runs once on the main thread with the artwork
    // address or none (failure, time-out, oversized or unusable answer). Call on the main thread.
    void lookUp(const QString& term, int artworkSize, Completion completion);

private:
    struct Pending;
    void send(const QUrl& url, int artworkSize, const std::shared_ptr<Pending>& pending);

    Options options_;
    // Made by the first search that reaches the network.
    QNetworkAccessManager* network_ = nullptr;
};

}  // namespace vellaro
