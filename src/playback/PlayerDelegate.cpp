#include "playback/PlayerDelegate.h"

namespace vellaro {

void PlayerDelegate::radioPlayerItemDidChange(Player&, const std::optional<QUrl>&) {}

void PlayerDelegate::radioPlayerMetadataDidChangeTrackName(Player&, const std::optional<QString>&,
                                                           const std::optional<QString>&) {}

void PlayerDelegate::radioPlayerMetadataDidChange(Player&, const std::optional<QString>&) {}

void PlayerDelegate::radioPlayerArtworkDidChange(Player&, const std::optional<QUrl>&) {}

}  // namespace vellaro
