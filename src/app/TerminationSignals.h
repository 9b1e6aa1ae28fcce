#pragma once

#include <QObject>

class QSocketNotifier;

namespace vellaro {

// Catches SIGTERM, SIGINT and SIGHUP and reports them on the main loop, where the program can close
// in order. The signal handler only writes the signal's number into a pipe.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up.
    bool isInstalled() const { return notifier_ != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignals();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vellaro
