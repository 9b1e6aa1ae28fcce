#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vellaro {

// The connection (load) state of the stream.
enum class PlayerManagerState : qint64 {
    urlNotSet = 0,
    readyToPlay = 1,
    loading = 2,
    loadingFinished = 3,
    error = 4,
};

QString description(PlayerManagerState state);
// None for a number outside the enumeration.
std::optional<PlayerManagerState> playerManagerStateFromRaw(qint64 raw);

}  // namespace vellaro
