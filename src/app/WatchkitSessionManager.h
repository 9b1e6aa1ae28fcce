#pragma once

#include "app/MainScreenLink.h"
#include "catalogue/RadioObject.h"
#include "platform/watch/WatchSessionDelegate.h"
#include "playback/WatchPlaybackSink.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vellaro {

class Clock;
class PlayerManager;
class WatchSession;

// The link with the companion watch program: tells it the current station, the playback code
// and the favourites, and carries out its commands (play from a list, play/pause, next, back,
// and requests for the station and the favourites). Messages are one-key dictionaries;
// stations travel as JSON of WatchkitRadioObject. Commands are read on the session's thread
// and carried out on the main thread.
class WatchkitSessionManager : public QObject,
                               public WatchSessionDelegate,
                               public WatchPlaybackSink {
    Q_OBJECT
public:
    static inline const QString kUpdateCurrentPlaying =
        QStringLiteral("keyMessage_WatchKit_UpdateCurrentPlaying");
    static inline const QString kUpdatePlaybackState =
        QStringLiteral("keyMessage_WatchKit_UpdatePlaybackState");
    static inline const QString kUpdateFavoriteList =
        QStringLiteral("keyMessage_WatchKit_UpdateFavoriteList");
    static inline const QString kPlayFromListData = QStringLiteral(
        "keyMessage_WatchKit_PlayRadioObjectFromWatchKit_ArrayRadioObjectSharedSessionData");
    static inline const QString kPlayFromListIndex =
        QStringLiteral("keyMessage_WatchKit_PlayRadioObjectFromWatchKit_PlayingIndex");
    static inline const QString kGetCurrentPlaying =
        QStringLiteral("keyMessage_WatchKit_GetCurrentPlayingFromWatchKit");
    static inline const QString kControlBack =
        QStringLiteral("keyMessage_WatchKit_WatchKitControl_Back");
    static inline const QString kControlPlayPause =
        QStringLiteral("keyMessage_WatchKit_WatchKitControl_ChangePlayPause");
    static inline const QString kControlNext =
        QStringLiteral("keyMessage_WatchKit_WatchKitControl_Next");

    // What the link reaches that lives elsewhere.
    struct Links {
        // The main screen of the device (phone idiom: the phone's, else the tablet's).
        std::function<MainScreenLink*()> mainScreen;
        // AppDelegate::playStationFromWatch.
        std::function<void(const std::optional<std::vector<RadioObjectPtr>>&,
                           const RadioObjectPtr&, int, bool, bool)>
            playStationFromWatch;
    };

    WatchkitSessionManager(WatchSession& session, PlayerManager& playerManager, Links links,
                           Clock& clock, QObject* parent = nullptr);
    ~WatchkitSessionManager() override;

    // The program's link, made on first use on the main thread.
    static WatchkitSessionManager& shared();
    static void setSharedLinks(Links links);

    WatchSession& session;

    // Becomes the session's delegate and activates it.
    void activate();

    void sendCurrentPlaying() override;
    void sendPlaybackState(int code) override;
    void sendFavoriteList();

    void activationDidComplete(WatchSession& session, WatchActivationState state,
                               const std::optional<QString>& error) override;
    void didReceiveMessage(WatchSession& session, const QVariantMap& message) override;

private:
    void send(const QString& key, const QVariant& value);
    void onMainThread(std::function<void()> action);
    void playFromList(const QByteArray& json, qint64 index);
    void sendCurrentPlayingAndCode();
    MainScreenLink* mainScreen() const;

    PlayerManager& playerManager_;
    Links links_;
    Clock& clock_;
};

}  // namespace vellaro
