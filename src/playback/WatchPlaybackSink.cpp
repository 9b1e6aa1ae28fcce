#include "playback/WatchPlaybackSink.h"

#include <atomic>

namespace vellaro {

namespace {
std::atomic<WatchPlaybackSink*> installedSink{nullptr};
}

WatchPlaybackSink* WatchPlaybackSink::installed() {
    return installedSink.load();
}

void WatchPlaybackSink::install(WatchPlaybackSink* sink) {
    installedSink.store(sink);
}

}  // namespace vellaro
