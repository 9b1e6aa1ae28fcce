#pragma once

#include "platform/media/MediaOutput.h"
#include "platform/notificationcenter/NotificationCenter.h"
#include "platform/reachability/FakeReachability.h"
#include "playback/Player.h"
#include "playback/PlayerDelegate.h"
#include "playback/PlayerMetadata.h"
#include "playback/WatchPlaybackSink.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace vellaro::test {

// Runs the event loop until the condition holds or the time is up; gives the condition.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(8000));
// Runs the event loop for a while.
void runFor(std::chrono::milliseconds duration);

// Records what a player tells its delegate, like the main screen it retries on error when
// asked to.
class RecordingPlayerDelegate : public PlayerDelegate {
public:
    std::vector<PlayerManagerState> states;
    std::vector<PlayerPlaybackState> playbackStates;
    std::vector<std::optional<QUrl>> items;
    bool retryOnError = false;
    // Runs when the stream goes back to loading after it had finished loading.
    std::function<void(Player&)> onStall;

    void radioPlayerPlayerStateDidChange(Player& player, PlayerManagerState state) override;
    void radioPlayerPlaybackStateDidChange(Player& player, PlayerPlaybackState state) override;
    void radioPlayerItemDidChange(Player& player, const std::optional<QUrl>& url) override;
    void clear();
};

// Records the raw metadata the player hands on.
class RecordingMetadata : public PlayerMetadata {
public:
    std::vector<std::optional<QString>> values;
    void handleStreamMetadata(Player& player, const std::optional<QString>& rawValue) override;
};

class RecordingWatchSink : public WatchPlaybackSink {
public:
    int currentPlayingCount = 0;
    std::vector<int> codes;
    void sendCurrentPlaying() override { ++currentPlayingCount; }
    void sendPlaybackState(int code) override { codes.push_back(code); }
};

// A player on a silent, clock-synchronised sink, with its own reachability and notification
// centre, counting the audio buffers that reach the sink.
struct PlayerRig {
    explicit PlayerRig(ReachabilityFlags flags = reachability::kReachable);
    ~PlayerRig();

    quint64 buffers() const { return bufferCount->load(); }
    // Waits until the sink has rendered more buffers than now.
    bool audioFlows(std::chrono::milliseconds timeout = std::chrono::milliseconds(8000));

    std::shared_ptr<std::atomic<quint64>> bufferCount = std::make_shared<std::atomic<quint64>>(0);
    std::shared_ptr<FakeReachability> reachability;
    NotificationCenter center;
    RecordingPlayerDelegate delegate;
    RecordingMetadata metadata;
    RecordingWatchSink watch;
    std::unique_ptr<Player> player;
};

MediaOutput silentOutput(std::shared_ptr<std::atomic<quint64>> counter);

}  // namespace vellaro::test
