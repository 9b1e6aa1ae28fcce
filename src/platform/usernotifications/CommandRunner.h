#pragma once

#include <QString>
#include <QStringList>

namespace vellaro {

// Runs a program with arguments (never through a shell) and waits for it.
class CommandRunner {
public:
    struct Result {
        int exitCode = -1;
        QString output;
    };

    virtual ~CommandRunner() = default;
    virtual Result run(const QString& program, const QStringList& arguments) = 0;
};

// Runs commands as processes, each for at most the timeout.
class ProcessCommandRunner final : public CommandRunner {
public:
    explicit ProcessCommandRunner(int timeoutMs = 10000) : timeoutMs_(timeoutMs) {}
    Result run(const QString& program, const QStringList& arguments) override;

private:
    int timeoutMs_;
};

}  // namespace vellaro
