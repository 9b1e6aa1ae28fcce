#pragma once

#include "app/RemoteEvent.h"

#include <QObject>

#include <functional>
#include <optional>

class QKeyEvent;

namespace vellaro {

// Turns the keyboard's media keys, pressed while the program has focus, into remote-control
// events. Install it on the application; the keys it takes go no further.
class MediaKeyFilter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const RemoteEvent&)>;

    explicit MediaKeyFilter(Handler handler, QObject* parent = nullptr);

    // The remote-control event of a key, or none for other keys.
    static std::optional<RemoteEvent> eventForKey(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler handler_;
};

}  // namespace vellaro
