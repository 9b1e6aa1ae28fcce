#include "app/WatchkitSessionManager.h"

#include "app/WatchkitRadioObject.h"
#include "catalogue/CoreDataShared.h"
#include "platform/log/Console.h"
#include "platform/time/Clock.h"
#include "platform/watch/WatchSession.h"
#include "playback/Player.h"
#include "playback/PlayerManager.h"

#include <QMetaObject>
#include <QPointer>

namespace vellaro {

namespace {

WatchkitSessionManager::Links& sharedLinks() {
    static WatchkitSessionManager::Links links;
    return links;
}

bool isText(const QVariantMap& message, const QString& key) {
    const auto it = message.constFind(key);
    return it != message.constEnd() && it->typeId() == QMetaType::QString;
}

bool isData(const QVariantMap& message, const QString& key) {
    const auto it = message.constFind(key);
    return it != message.constEnd() && it->typeId() == QMetaType::QByteArray;
}

bool isInteger(const QVariantMap& message, const QString& key) {
    const auto it = message.constFind(key);
    return it != message.constEnd() &&
           (it->typeId() == QMetaType::LongLong || it->typeId() == QMetaType::Int);
}

}  // namespace

WatchkitSessionManager::WatchkitSessionManager(WatchSession& session, PlayerManager& playerManager,
                                               Links links, Clock& clock, QObject* parent)
    : QObject(parent),
      session(session),
      playerManager_(playerManager),
      links_(std::move(links)),
      clock_(clock) {}

WatchkitSessionManager::~WatchkitSessionManager() {
    if (session.delegate() == this) {
        session.setDelegate(nullptr);
    }
    if (WatchPlaybackSink::installed() == this) {
        WatchPlaybackSink::install(nullptr);
    }
}

WatchkitSessionManager& WatchkitSessionManager::shared() {
    // Lives for the whole process.
    static WatchkitSessionManager* manager = new WatchkitSessionManager(
        WatchSession::defaultSession(), PlayerManager::shared(), sharedLinks(), Clock::shared());
    return *manager;
}

void WatchkitSessionManager::setSharedLinks(Links links) {
    sharedLinks() = std::move(links);
}

void WatchkitSessionManager::activate() {
    session.setDelegate(this);
    session.activate();
}

MainScreenLink* WatchkitSessionManager::mainScreen() const {
    return links_.mainScreen ? links_.mainScreen() : nullptr;
}

void WatchkitSessionManager::onMainThread(std::function<void()> action) {
    QPointer<WatchkitSessionManager> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, action = std::move(action)] {
            if (self) {
                action();
            }
        },
        Qt::QueuedConnection);
}

void WatchkitSessionManager::send(const QString& key, const QVariant& value) {
    session.sendMessage(QVariantMap{{key, value}}, [](const QString& error) {
        Console::log(error);
    });
}

// ---- sending ----

void WatchkitSessionManager::sendCurrentPlaying() {
    const RadioObjectPtr station = playerManager_.station();
    const QDateTime now = clock_.now();
    const WatchkitRadioObject record = station ? WatchkitRadioObject::fromStation(*station, now)
                                               : WatchkitRadioObject::empty(now);
    send(kUpdateCurrentPlaying, record.toJson());
}

void WatchkitSessionManager::sendPlaybackState(int code) {
    send(kUpdatePlaybackState, static_cast<qint64>(playerManager_.station() ? code : 4));
}

void WatchkitSessionManager::sendFavoriteList() {
    const QDateTime now = clock_.now();
    std::vector<WatchkitRadioObject> records;
    for (const ManagedObjectPtr& row : CoreDataShared::fetchAllFavorites()) {
        // A row without every attribute cannot be described to the watch.
        if (std::optional<WatchkitRadioObject> record = WatchkitRadioObject::fromFavorite(*row, now)) {
            records.push_back(std::move(*record));
        }
    }
    send(kUpdateFavoriteList, WatchkitRadioObject::toJson(records));
}

// ---- receiving ----

void WatchkitSessionManager::activationDidComplete(WatchSession&, WatchActivationState state,
                                                   const std::optional<QString>& error) {
    if (error) {
        Console::log(*error);
        return;
    }
    Console::log(QStringLiteral("activationDidCompleteWith activationState: %1")
                     .arg(static_cast<int>(state)));
    // The store is read on the main thread.
    onMainThread([this] { sendFavoriteList(); });
}

void WatchkitSessionManager::didReceiveMessage(WatchSession&, const QVariantMap& message) {
    if (isText(message, kUpdateFavoriteList)) {
        onMainThread([this] { sendFavoriteList(); });
        return;
    }
    if (isText(message, kUpdateCurrentPlaying)) {
        onMainThread([this] { sendCurrentPlaying(); });
        return;
    }
    if (isData(message, kPlayFromListData) && isInteger(message, kPlayFromListIndex)) {
        const QByteArray json = message.value(kPlayFromListData).toByteArray();
        const qint64 index = message.value(kPlayFromListIndex).toLongLong();
        onMainThread([this, json, index] { playFromList(json, index); });
        return;
    }
    if (isText(message, kGetCurrentPlaying)) {
        onMainThread([this] { sendCurrentPlayingAndCode(); });
        return;
    }
    if (isText(message, kControlBack)) {
        onMainThread([this] {
            if (MainScreenLink* screen = mainScreen()) {
                screen->tunePreviousStation();
            }
        });
        return;
    }
    if (isText(message, kControlPlayPause)) {
        onMainThread([this] {
            Player& player = playerManager_.player();
            player.togglePlayPause();
            MainScreenLink* screen = mainScreen();
            if (screen != nullptr && screen->playingVCIsShowing()) {
                screen->updatePlayPauseButton(player.isPlaying());
            }
        });
        return;
    }
    if (isText(message, kControlNext)) {
        onMainThread([this] {
            if (MainScreenLink* screen = mainScreen()) {
                screen->tuneNextStation();
            }
        });
    }
}

void WatchkitSessionManager::playFromList(const QByteArray& json, qint64 index) {
    QString error;
    const std::optional<std::vector<WatchkitRadioObject>> records =
        WatchkitRadioObject::arrayFromJson(json, &error);
    if (!records) {
        Console::log(error);
        return;
    }
    std::vector<RadioObjectPtr> stations;
    stations.reserve(records->size());
    for (const WatchkitRadioObject& record : *records) {
        stations.push_back(record.toStation());
    }
    if (stations.empty() || index < 0 || index >= static_cast<qint64>(stations.size())) {
        return;
    }
    if (links_.playStationFromWatch) {
        const RadioObjectPtr station = stations[static_cast<std::size_t>(index)];
        links_.playStationFromWatch(std::move(stations), station, static_cast<int>(index), false,
                                    true);
    }
}

void WatchkitSessionManager::sendCurrentPlayingAndCode() {
    sendCurrentPlaying();
    const Player& player = playerManager_.player();
    if (const std::optional<int> code =
            PlayerManager::watchCode(player.state(), player.playbackState())) {
        sendPlaybackState(*code);
    }
}

}  // namespace vellaro
