#pragma once

#include <QObject>

namespace vellaro::app {

// A place for network activity bookkeeping; it holds and does nothing yet.
class NetworkActivityManager : public QObject {
    Q_OBJECT
public:
    explicit NetworkActivityManager(QObject* parent = nullptr);
};

}  // namespace vellaro::app
