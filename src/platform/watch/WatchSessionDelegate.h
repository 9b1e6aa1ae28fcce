#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace vellaro {

class WatchSession;

enum class WatchActivationState { notActivated = 0, inactive = 1, activated = 2 };

// Hears the watch link's activation and the messages its peers send. Called on the session's
// own thread.
class WatchSessionDelegate {
public:
    virtual ~WatchSessionDelegate() = default;

    virtual void activationDidComplete(WatchSession& session, WatchActivationState state,
                                       const std::optional<QString>& error) = 0;
    virtual void didReceiveMessage(WatchSession& session, const QVariantMap& message) = 0;
};

}  // namespace vellaro
