#pragma once

#include <QString>

#include <functional>

namespace vellaro {

// Plain developer log lines on standard output, without levels.
class Console {
public:
    using Sink = std::function<void(const QString&)>;

    static void log(const QString& line);

    // Replaces the output (tests capture lines); an empty sink restores standard output.
    static void setSink(Sink sink);
};

// Captures console lines while alive.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    QStringList lines() const;
    bool contains(const QString& fragment) const;

private:
    struct State;
    State* state_;
};

}  // namespace vellaro
