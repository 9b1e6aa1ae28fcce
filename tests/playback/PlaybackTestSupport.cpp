/*
 * Helpers for the playback tests. waitUntil() and runFor() spin the Qt event loop while polling,
 * the recording delegate, metadata and watch sink keep everything a Player reports, and PlayerRig
 * assembles a Player on a silent sink that counts rendered buffers.
 */
#include "playback/PlaybackTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace vellaro::test {

// The condition is checked before the timer, so one already true returns true even with zero
// timeout; each round then processes events for up to 5 ms and sleeps 2 ms.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout.count()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

void runFor(std::chrono::milliseconds duration) {
    // A never-true condition makes waitUntil() run the loop until the whole duration has passed.
    waitUntil([] { return false; }, duration);
}

void RecordingPlayerDelegate::radioPlayerPlayerStateDidChange(Player& player,
                                                              PlayerManagerState state) {
    // finishedBefore looks only at states recorded before this one, so any loading that follows an
    // earlier loadingFinished counts as a stall.
    const bool finishedBefore = std::find(states.begin(), states.end(),
                                          PlayerManagerState::loadingFinished) != states.end();
    states.push_back(state);
    if (retryOnError && state == PlayerManagerState::error) {
        player.retryStream();
    }
    if (onStall && finishedBefore && state == PlayerManagerState::loading) {
        onStall(player);
    }
}

void RecordingPlayerDelegate::radioPlayerPlaybackStateDidChange(Player&,
                                                                PlayerPlaybackState state) {
    playbackStates.push_back(state);
}

void RecordingPlayerDelegate::radioPlayerItemDidChange(Player&, const std::optional<QUrl>& url) {
    items.push_back(url);
}

void RecordingPlayerDelegate::clear() {
    states.clear();
    playbackStates.clear();
    items.clear();
}

void RecordingMetadata::handleStreamMetadata(Player&, const std::optional<QString>& rawValue) {
    values.push_back(rawValue);
}

MediaOutput silentOutput(std::shared_ptr<std::atomic<quint64>> counter) {
    MediaOutput output;
    output.audioSink = QStringLiteral("fakesink sync=true");
    // The lambda keeps its own shared_ptr copy, so the counter stays alive as long as the output's
    // callback does.
    output.onBufferAtSink = [counter] { counter->fetch_add(1); };
    return output;
}

// bufferCount is initialised before reachability by declaration order, and the player is built in
// the body once both exist.
PlayerRig::PlayerRig(ReachabilityFlags flags)
    : reachability(std::make_shared<FakeReachability>(flags)) {
    player = std::make_unique<Player>(silentOutput(bufferCount), reachability, center);
    player->setDelegate(&delegate);
    player->setMetadata(&metadata);
    player->setWatchSink(&watch);
    // The monitor's first check arrives through the main queue.
    waitUntil([] { return false; }, std::chrono::milliseconds(20));
}

PlayerRig::~PlayerRig() {
    // The player is destroyed in the body, before any member, including the delegate, metadata and
    // watch sink it was given.
    player.reset();
}

bool PlayerRig::audioFlows(std::chrono::milliseconds timeout) {
    // Needs more than three new buffers: starting from 10, it waits until the count reaches 14.
    const quint64 before = buffers();
    return waitUntil([&] { return buffers() > before + 3; }, timeout);
}

}  // namespace vellaro::test
