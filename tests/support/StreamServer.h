#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vellaro::test {

// An internet-radio server on 127.0.0.1 for tests and benchmarks. It streams MP3 or AAC made
// by GStreamer at start-up, paced in real time, with ICY metadata, and fails on demand.
// The stream's behaviour is chosen by the query of the requested address:
//   fmt=mp3|aac          format (mp3)
//   kbps=N               bitrate of the audio and of the pacing (128)
//   burst=N              bytes sent at once before the pacing starts (0)
//   metaint=N            ICY metadata interval, when the client asks for metadata (8192)
//   titles=A|B           StreamTitle texts, in turn; titleEvery=ms between changes (2000)
//   titleEncoding=latin1 send the titles in Latin-1 instead of UTF-8
//   status=N             answer with this HTTP status and a short text body
//   html=1               answer with a web page (type=T: declared as T)
//   delay=ms             wait before the first byte of the answer
//   closeAfter=N         close the connection after N bytes of audio
//   stallAfter=N&stallFor=ms   stop sending after N bytes of audio for a while, then go on
//   faults=K             status, html, delay, close and stall apply to the first K connections
//                        to the same address only (default: all)
// The server stops when destroyed, and by itself after maxLifetime.
class StreamServer {
public:
    struct Request {
        QByteArray target;
        bool icyMetadata = false;
        QByteArray userAgent;
        std::chrono::steady_clock::time_point received;
    };

    explicit StreamServer(std::chrono::seconds maxLifetime = std::chrono::seconds(600));
    ~StreamServer();
    StreamServer(const StreamServer&) = delete;
    StreamServer& operator=(const StreamServer&) = delete;

    quint16 port() const { return port_; }
    // http://127.0.0.1:<port> followed by the path and query.
    QUrl url(const QString& pathAndQuery) const;
    // Requests received so far, in order.
    std::vector<Request> requests() const;
    int requestCount(const QByteArray& target) const;
    // Connections currently sending audio.
    int openStreams() const { return openStreams_.load(); }
    // Closes every open connection now.
    void dropAllConnections();
    // Ends the stalls in progress now.
    void releaseStalls() { ++stallRelease_; }

    // An address on 127.0.0.1 where nothing listens.
    static QUrl refusedUrl(const QString& pathAndQuery = QStringLiteral("/stream"));
    // The encoded audio the server streams (made once per process).
    static const QByteArray& encodedAudio(const QString& format, int kbps);

private:
    void acceptLoop();
    void serve(int fd);
    bool stopping() const;

    int listenFd_ = -1;
    quint16 port_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stop_{false};
    std::atomic<int> openStreams_{0};
    std::atomic<int> stallRelease_{0};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<int> openFds_;
    std::vector<Request> requests_;
    std::map<QByteArray, int> connectionCounts_;
};

}  // namespace vellaro::test
