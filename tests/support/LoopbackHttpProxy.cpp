#include "support/LoopbackHttpProxy.h"

#include "support/LoopbackSocket.h"

#include <QList>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace vellaro::test {

namespace {

using Clock = std::chrono::steady_clock;

int connectToLoopback(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

LoopbackHttpProxy::LoopbackHttpProxy(std::chrono::seconds maxLifetime)
    : deadline_(Clock::now() + maxLifetime) {
    listenFd_ = listenOnLoopback(&port_);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LoopbackHttpProxy::~LoopbackHttpProxy() {
    stop_ = true;
    acceptThread_.join();
    joinConnections(mutex_, connections_);
    ::close(listenFd_);
}

QByteArray LoopbackHttpProxy::address() const {
    return "http://127.0.0.1:" + QByteArray::number(port_);
}

int LoopbackHttpProxy::requestCount(const QByteArray& target) const {
    std::lock_guard lock(mutex_);
    return int(std::count(targets_.begin(), targets_.end(), target));
}

bool LoopbackHttpProxy::stopping() const {
    return stop_.load() || Clock::now() >= deadline_;
}

void LoopbackHttpProxy::acceptLoop() {
    acceptUntil(
        listenFd_, [this] { return stopping(); },
        [this](int fd) {
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, fd] { serve(fd); });
        });
}

void LoopbackHttpProxy::serve(int client) {
    const QByteArray head = readRequestHead(client, [this] { return stopping(); });
    if (head.isEmpty()) {
        ::close(client);
        return;
    }
    const qsizetype end = head.indexOf("\r\n\r\n");
    const QByteArray rest = end < 0 ? QByteArray() : head.mid(end + 4);
    const QList<QByteArray> lines = head.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QByteArray target = requestLine.value(1);
    const QUrl url = QUrl::fromEncoded(target);
    {
        std::lock_guard lock(mutex_);
        targets_.push_back(target);
    }
    const int server = url.scheme() == QLatin1String("http") &&
                               url.host() == QLatin1String("127.0.0.1") && url.port() > 0
                           ? connectToLoopback(quint16(url.port()))
                           : -1;
    if (server < 0) {
        sendAll(client, "HTTP/1.0 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
        ::close(client);
        return;
    }
    // The server gets the request as a client without a proxy would send it.
    QByteArray forwarded = requestLine.value(0) + ' ' +
                           url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) + ' ' +
                           requestLine.value(2) + "\r\n";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (!line.toLower().startsWith("proxy-")) {
            forwarded += line + "\r\n";
        }
    }
    forwarded += "\r\n" + rest;
    bool open = sendAll(server, forwarded);
    while (open && !stopping()) {
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(p, 2, 50) <= 0) {
            continue;
        }
        for (int i = 0; i < 2 && open; ++i) {
            if (p[i].revents == 0) {
                continue;
            }
            char buffer[16384];
            const ssize_t n = ::recv(p[i].fd, buffer, sizeof buffer, 0);
            open = n > 0 && sendAll(p[1 - i].fd, buffer, n);
        }
    }
    ::close(server);
    ::close(client);
}

}  // namespace vellaro::test
