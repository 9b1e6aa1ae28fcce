#include "support/StreamServer.h"

#include "support/LoopbackSocket.h"

#include "platform/media/GstRuntime.h"

#include <QUrlQuery>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace vellaro::test {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kAudioSeconds = 6;

QByteArray encode(const QString& format, int kbps) {
    if (!gst::ensureInitialized()) {
        throw std::runtime_error("GStreamer is not available");
    }
    // 44.1 kHz stereo; 1152 samples per buffer match MP3 frames.
    const int buffers = kAudioSeconds * 44100 / 1152;
    QString encoder;
    if (format == QLatin1String("aac")) {
        encoder = QStringLiteral("avenc_aac bitrate=%1 ! aacparse ! audio/mpeg,stream-format=adts")
                      .arg(kbps * 1000);
    } else {
        encoder = QStringLiteral("lamemp3enc target=bitrate bitrate=%1 cbr=true ! mpegaudioparse")
                      .arg(kbps);
    }
    const QString description =
        QStringLiteral(
            "audiotestsrc wave=sine freq=440 volume=0.3 samplesperbuffer=1152 "
            "num-buffers=%1 ! audio/x-raw,rate=44100,channels=2 ! %2 ! "
            "appsink name=out sync=false")
            .arg(buffers)
            .arg(encoder);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (error != nullptr) {
        const QString message = QString::fromUtf8(error->message);
        g_error_free(error);
        if (pipeline != nullptr) {
            gst_object_unref(pipeline);
        }
        throw std::runtime_error("cannot encode test audio: " + message.toStdString());
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    QByteArray bytes;
    while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink))) {
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            bytes.append(reinterpret_cast<const char*>(map.data), qsizetype(map.size));
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    if (bytes.isEmpty()) {
        throw std::runtime_error("the encoder gave no audio");
    }
    return bytes;
}

// One ICY metadata block: a length byte (in units of 16) and the padded text.
QByteArray metadataBlock(const QString& title, bool changed, bool latin1) {
    if (!changed) {
        return QByteArray(1, '\0');
    }
    QByteArray text = "StreamTitle='" + (latin1 ? title.toLatin1() : title.toUtf8()) + "';";
    text = text.left(255 * 16);
    const int units = int((text.size() + 15) / 16);
    text.append(QByteArray(units * 16 - text.size(), '\0'));
    return QByteArray(1, char(units)) + text;
}

}  // namespace

const QByteArray& StreamServer::encodedAudio(const QString& format, int kbps) {
    static std::mutex mutex;
    static std::map<std::pair<QString, int>, QByteArray> cache;
    std::lock_guard lock(mutex);
    auto key = std::make_pair(format, kbps);
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.emplace(key, encode(format, kbps)).first;
    }
    return it->second;
}

StreamServer::StreamServer(std::chrono::seconds maxLifetime)
    : deadline_(Clock::now() + maxLifetime) {
    // Made before the first connection so that no client waits for the encoder.
    encodedAudio(QStringLiteral("mp3"), 128);
    listenFd_ = listenOnLoopback(&port_);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

StreamServer::~StreamServer() {
    stop_ = true;
    if (acceptThread_.joinable()) {
        acceptThread_.join();
    }
    dropAllConnections();
    joinConnections(mutex_, connections_);
    ::close(listenFd_);
}

QUrl StreamServer::url(const QString& pathAndQuery) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(pathAndQuery));
}

std::vector<StreamServer::Request> StreamServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int StreamServer::requestCount(const QByteArray& target) const {
    std::lock_guard lock(mutex_);
    return int(std::count_if(requests_.begin(), requests_.end(),
                             [&](const Request& r) { return r.target == target; }));
}

void StreamServer::dropAllConnections() {
    std::lock_guard lock(mutex_);
    for (int fd : openFds_) {
        ::shutdown(fd, SHUT_RDWR);
    }
}

QUrl StreamServer::refusedUrl(const QString& pathAndQuery) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return QUrl(
        QStringLiteral("http://127.0.0.1:%1%2").arg(ntohs(address.sin_port)).arg(pathAndQuery));
}

bool StreamServer::stopping() const {
    return stop_.load() || Clock::now() >= deadline_;
}

void StreamServer::acceptLoop() {
    acceptUntil(
        listenFd_, [this] { return stopping(); },
        [this](int fd) {
            const int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            std::lock_guard lock(mutex_);
            openFds_.push_back(fd);
            connections_.emplace_back([this, fd] { serve(fd); });
        });
}

void StreamServer::serve(int fd) {
    const auto finish = [this, fd] {
        std::lock_guard lock(mutex_);
        std::erase(openFds_, fd);
        ::close(fd);
    };
    const QByteArray head = readRequestHead(fd, [this] { return stopping(); });
    if (head.isEmpty()) {
        finish();
        return;
    }
    const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.received = Clock::now();
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "icy-metadata") {
            request.icyMetadata = value == "1";
        } else if (name == "user-agent") {
            request.userAgent = value;
        }
    }
    int connectionIndex = 0;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        connectionIndex = connectionCounts_[request.target]++;
    }

    const QUrlQuery query(QUrl::fromEncoded("http://x" + request.target));
    const auto number = [&](const char* key, qint64 fallback) {
        bool ok = false;
        const qint64 v = query.queryItemValue(QLatin1String(key)).toLongLong(&ok);
        return ok ? v : fallback;
    };
    const qint64 faults = number("faults", -1);
    const bool faulty = faults < 0 || connectionIndex < faults;
    const auto waitFor = [this](milliseconds duration) {
        const auto until = Clock::now() + duration;
        while (!stopping() && Clock::now() < until) {
            std::this_thread::sleep_for(milliseconds(5));
        }
    };

    if (faulty) {
        waitFor(milliseconds(number("delay", 0)));
    }
    const qint64 status = faulty ? number("status", 200) : 200;
    if (status != 200) {
        const QByteArray body = "Error " + QByteArray::number(status) + "\n";
        sendAll(fd, "HTTP/1.0 " + QByteArray::number(status) +
                        " Error\r\nContent-Type: text/plain\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
        finish();
        return;
    }
    if (faulty && number("html", 0) == 1) {
        const QByteArray body =
            "<!DOCTYPE html>\n<html><head><title>Radio</title></head><body><p>This station moved."
            "</p></body></html>\n";
        const QByteArray type = query.hasQueryItem(QStringLiteral("type"))
                                    ? query.queryItemValue(QStringLiteral("type")).toUtf8()
                                    : QByteArray("text/html; charset=utf-8");
        sendAll(fd, "HTTP/1.0 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
        finish();
        return;
    }

    const QString format = query.queryItemValue(QStringLiteral("fmt")) == QLatin1String("aac")
                               ? QStringLiteral("aac")
                               : QStringLiteral("mp3");
    const int kbps = int(std::clamp<qint64>(number("kbps", 128), 8, 320));
    const QByteArray& audio = encodedAudio(format, kbps);
    const qint64 bytesPerSecond = kbps * 1000 / 8;
    const qint64 burst = number("burst", 0);
    const qint64 metaint = request.icyMetadata ? std::max<qint64>(16, number("metaint", 8192)) : 0;
    const QStringList titles = query.queryItemValue(QStringLiteral("titles"), QUrl::FullyDecoded)
                                   .split(QLatin1Char('|'), Qt::SkipEmptyParts);
    const bool latin1Titles =
        query.queryItemValue(QStringLiteral("titleEncoding")) == QLatin1String("latin1");
    const qint64 titleEveryBytes =
        std::max<qint64>(1, number("titleEvery", 2000) * bytesPerSecond / 1000);
    const qint64 closeAfter = faulty ? number("closeAfter", -1) : -1;
    const qint64 stallAfter = faulty ? number("stallAfter", -1) : -1;
    const milliseconds stallFor(number("stallFor", 0));

    QByteArray header = "HTTP/1.0 200 OK\r\nContent-Type: " +
                        QByteArray(format == QLatin1String("aac") ? "audio/aac" : "audio/mpeg") +
                        "\r\nicy-name: Test Radio\r\nCache-Control: no-cache\r\n";
    if (metaint > 0) {
        header += "icy-metaint: " + QByteArray::number(metaint) + "\r\n";
    }
    header += "\r\n";
    if (!sendAll(fd, header)) {
        finish();
        return;
    }

    ++openStreams_;
    qint64 sent = 0;      // audio bytes
    qint64 position = 0;  // within the audio loop
    qint64 untilMeta = metaint;
    int lastTitle = -1;
    bool stalled = false;
    auto start = Clock::now();
    while (!stopping()) {
        if (closeAfter >= 0 && sent >= closeAfter) {
            break;
        }
        if (!stalled && stallAfter >= 0 && sent >= stallAfter) {
            stalled = true;
            const int release = stallRelease_.load();
            const auto until = Clock::now() + stallFor;
            while (!stopping() && Clock::now() < until && stallRelease_.load() == release) {
                std::this_thread::sleep_for(milliseconds(5));
            }
            // The lost time is not made up with a burst.
            start = Clock::now() - milliseconds(sent * 1000 / bytesPerSecond) +
                    milliseconds(burst * 1000 / bytesPerSecond);
        }
        const qint64 elapsedMs =
            std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
        qint64 due = burst + elapsedMs * bytesPerSecond / 1000 - sent;
        if (closeAfter >= 0) {
            due = std::min(due, closeAfter - sent);
        }
        if (stallAfter >= 0 && !stalled) {
            due = std::min(due, stallAfter - sent);
        }
        if (due <= 0) {
            std::this_thread::sleep_for(milliseconds(10));
            continue;
        }
        QByteArray chunk;
        while (due > 0) {
            qint64 n = std::min(due, qint64(audio.size()) - position);
            if (metaint > 0) {
                n = std::min(n, untilMeta);
            }
            chunk.append(audio.constData() + position, n);
            position = (position + n) % audio.size();
            sent += n;
            due -= n;
            if (metaint > 0) {
                untilMeta -= n;
                if (untilMeta == 0) {
                    const int index =
                        titles.isEmpty() ? -1 : int((sent / titleEveryBytes) % titles.size());
                    chunk.append(
                        metadataBlock(titles.value(index), index != lastTitle, latin1Titles));
                    lastTitle = index;
                    untilMeta = metaint;
                }
            }
        }
        if (!sendAll(fd, chunk)) {
            break;
        }
    }
    --openStreams_;
    finish();
}

}  // namespace vellaro::test
