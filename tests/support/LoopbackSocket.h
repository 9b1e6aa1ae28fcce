#pragma once

#include <QByteArray>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vellaro::test {

// A listening TCP socket on 127.0.0.1 on a port the system chooses, which it sets; throws when
// there can be none.
int listenOnLoopback(quint16* port);

// Hands every connection made to listenFd to accepted until stopping() says so.
void acceptUntil(int listenFd, const std::function<bool()>& stopping,
                 const std::function<void(int fd)>& accepted);

// The head of the HTTP request coming on fd, with its blank line and whatever came after it in
// the same reads (or the first 16 KiB of a head without end); empty when the client went away,
// took more than a few seconds, or stopping() said so first.
QByteArray readRequestHead(int fd, const std::function<bool()>& stopping);

// Waits for the connections' threads, taken from the list under its mutex.
void joinConnections(std::mutex& mutex, std::vector<std::thread>& connections);

// Sends all of the bytes unless the connection fails.
bool sendAll(int fd, const char* data, qsizetype size);
inline bool sendAll(int fd, const QByteArray& bytes) {
    return sendAll(fd, bytes.constData(), bytes.size());
}

}  // namespace vellaro::test
