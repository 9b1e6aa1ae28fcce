#include "platform/log/Console.h"

#include <QMutex>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace vellaro {

namespace {

QMutex& sinkMutex() {
    static QMutex mutex;
    return mutex;
}

Console::Sink& currentSink() {
    static Console::Sink sink;
    return sink;
}

}  // namespace

void Console::log(const QString& line) {
    QMutexLocker lock(&sinkMutex());
    if (currentSink()) {
        currentSink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Console::setSink(Sink sink) {
    QMutexLocker lock(&sinkMutex());
    currentSink() = std::move(sink);
}

struct ConsoleCapture::State {
    mutable QMutex mutex;
    QStringList lines;
};

ConsoleCapture::ConsoleCapture() : state_(new State) {
    State* state = state_;
    Console::setSink([state](const QString& line) {
        QMutexLocker lock(&state->mutex);
        state->lines.append(line);
    });
}

ConsoleCapture::~ConsoleCapture() {
    Console::setSink({});
    delete state_;
}

QStringList ConsoleCapture::lines() const {
    QMutexLocker lock(&state_->mutex);
    return state_->lines;
}

bool ConsoleCapture::contains(const QString& fragment) const {
    const QStringList all = lines();
    for (const QString& line : all) {
        if (line.contains(fragment)) {
            return true;
        }
    }
    return false;
}

}  // namespace vellaro
