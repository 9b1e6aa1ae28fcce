#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace vellaro::test {

// A forwarding HTTP proxy on 127.0.0.1 for tests: it passes requests for addresses on
// 127.0.0.1 on to their server and relays the answers, and refuses any other. It stops when
// destroyed, and by itself after maxLifetime.
class LoopbackHttpProxy {
public:
    explicit LoopbackHttpProxy(std::chrono::seconds maxLifetime = std::chrono::seconds(120));
    ~LoopbackHttpProxy();
    LoopbackHttpProxy(const LoopbackHttpProxy&) = delete;
    LoopbackHttpProxy& operator=(const LoopbackHttpProxy&) = delete;

    // http://127.0.0.1:<port>, as proxy settings name it.
    QByteArray address() const;
    // How many requests came for this absolute address ("http://127.0.0.1:8000/x").
    int requestCount(const QByteArray& target) const;

private:
    void acceptLoop();
    void serve(int fd);
    bool stopping() const;

    int listenFd_ = -1;
    quint16 port_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stop_{false};
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    std::vector<std::thread> connections_;
    std::vector<QByteArray> targets_;
};

}  // namespace vellaro::test
