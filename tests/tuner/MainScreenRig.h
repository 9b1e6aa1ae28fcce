#pragma once

#include "catalogue/DataShared.h"
#include "platform/haptics/HapticFeedback.h"
#include "platform/notificationcenter/NotificationCenter.h"
#include "platform/reachability/FakeReachability.h"
#include "platform/ui/Window.h"
#include "playback/Player.h"
#include "playback/PlayerManager.h"
#include "playback/PlayerManagerDelegate.h"
#include "support/ScopedStore.h"
#include "support/StreamServer.h"
#include "support/TestEnvironment.h"
#include "tuner/RadioMainViewController.h"

#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

namespace vellaro::test {

// A catalogue record of a station.
QVariantMap stationRecord(const QString& name, const QString& band, double frequency,
                          const QString& url, const QString& uuid);

// Passes the player manager's reports on to the screen and notes the status line after each.
class StatusRecorder : public PlayerManagerDelegate {
public:
    explicit StatusRecorder(RadioMainViewController& screen) : screen_(screen) {}
    QStringList statuses;
    std::vector<PlayerManagerState> states;

    void playerManagerDidChangeState(PlayerManagerState state) override;
    void playerManagerDidChangePlayback(PlayerPlaybackState state) override;
    void playerManagerDidUpdateTrack(const std::optional<Track>&) override {}
    void playerManagerDidUpdateArtwork(const std::optional<QUrl>&) override {}
    void playerManagerDidChangeItem(const std::optional<QUrl>&) override {}

private:
    RadioMainViewController& screen_;
};

// Copies the receiver face's images into the bundle.
void copyFaceImages(ScopedBundle& bundle);

// The real player on a silent sink with artwork off, as the screens under test use it.
std::unique_ptr<Player> silentPlayer(const std::shared_ptr<FakeReachability>& reachability,
                                     NotificationCenter& center);

// The phone main screen in a 390 x 844 window over a catalogue of our own, with the real player
// on a silent sink and streams from a loopback server.
class MainScreenRig {
public:
    MainScreenRig();
    ~MainScreenRig();

    // Writes the current country's station files ("US") into the bundle.
    void writeStations(const QVariantList& fmAndAm, const QVariantList& dab = {});
    // Makes the screen, puts it in the window and waits until the dial has come to rest;
    // beforeLoad sees the screen before its view loads.
    void start(const std::function<void(RadioMainViewController&)>& beforeLoad = {});

    // Drags the dial with the mouse, like a finger, until the tick under the needle is the row,
    // then holds still and lets go. False when the row was not reached.
    bool dragToRow(int row);
    // Presses, moves a few points and lets go without crossing a tick.
    void nudge(int dx);
    // Waits until the dial has stopped moving by itself.
    void settle();

    QString status() const;
    QString nameLine() const;
    QString frequencyText() const;
    QString unitText() const;

    ScopedDefaults defaults;
    ScopedBundle bundle;
    // The screen keeps its favourites and the widget record here.
    ScopedStore store;
    StreamServer server;
    std::unique_ptr<DataShared> data;
    std::shared_ptr<FakeReachability> reachability;
    NotificationCenter center;
    std::unique_ptr<Player> player;
    std::unique_ptr<PlayerManager> manager;
    std::unique_ptr<RadioMainViewController> screen;
    std::unique_ptr<StatusRecorder> recorder;
    Window window;
};

}  // namespace vellaro::test
