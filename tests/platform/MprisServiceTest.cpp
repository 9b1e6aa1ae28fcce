#include "platform/mpris/MprisService.h"
#include "platform/mpris/NowPlayingInfoCenter.h"
#include "platform/remote/RemoteCommandCenter.h"
#include "platform/time/ManualClock.h"
#include "support/EventLoopProcess.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <vector>

namespace vellaro {
namespace {

// Waits for a condition while serving the event loop.
template <typename Condition>
bool waitFor(Condition condition, int ms = 5000) {
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (condition()) {
            loop.quit();
        }
    });
    tick.start(10);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!condition()) {
        loop.exec();
    }
    return condition();
}

QImage solid(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

struct MprisFixture {
    ManualClock clock;
    NowPlayingInfoCenter center{clock};
    RemoteCommandCenter commands;
    test::TempFolder folder;
    MprisService service{center, commands, QDBusConnection::sessionBus(),
                         folder.filePath(QStringLiteral("art"))};
    std::vector<RemoteControlEvent> events;
    std::vector<double> volumes;
    int draws = 0;

    MprisFixture() {
        QObject::connect(&commands, &RemoteCommandCenter::remoteControlReceived,
                         [this](RemoteControlEvent e) { events.push_back(e); });
        QObject::connect(&commands, &RemoteCommandCenter::volumeChangeRequested,
                         [this](double v) { volumes.push_back(v); });
    }

    // The name playerctl knows us by.
    QString player() const {
        return service.registeredName().mid(QStringLiteral("org.mpris.MediaPlayer2.").size());
    }

    NowPlayingInfo entry(const QString& title, const QString& artist, const QString& identity) {
        NowPlayingInfo info;
        info.title = title;
        info.artist = artist;
        info.isLiveStream = true;
        info.artwork = NowPlayingArtwork{QSize(1024, 1024),
                                         [this](QSize size) {
                                             ++draws;
                                             return solid(size, Qt::darkRed);
                                         },
                                         identity, nullptr};
        return info;
    }

    void publish(std::optional<NowPlayingInfo> info, NowPlayingPlaybackState state) {
        center.setNowPlayingInfo(std::move(info));
        center.setPlaybackState(state);
        clock.runPosted();
    }

    // The artwork's file is written away from the main thread and announced when ready.
    QString artUrl() {
        waitFor([this] { return service.metadata().contains("mpris:artUrl"); });
        return service.metadata().value("mpris:artUrl").toString();
    }

    QString playerctl(const QStringList& arguments) {
        return test::runServingEvents(QStringLiteral("playerctl"),
                                      QStringList{"-p", player()} + arguments);
    }

    // An object path as playerctl prints it, without its quotes.
    QString trackId() {
        QString id = playerctl({"metadata", "--format", "{{mpris:trackid}}"});
        id.remove(QLatin1Char('\''));
        return id;
    }
};

TEST(MprisService, PlayerctlReadsTheEntryAndSendsCommands) {
    MprisFixture f;
    ASSERT_TRUE(f.service.start());
    EXPECT_TRUE(f.service.registeredName().startsWith(MprisService::busName));

    f.publish(f.entry("98.1 MHz - Radio X", "UNITED KINGDOM", "98.1|0"),
              NowPlayingPlaybackState::playing);
    ASSERT_FALSE(f.artUrl().isEmpty());
    EXPECT_EQ(f.playerctl({"status"}), QStringLiteral("Playing"));
    EXPECT_EQ(f.playerctl({"metadata", "--format", "{{title}}|{{artist}}"}),
              QStringLiteral("98.1 MHz - Radio X|UNITED KINGDOM"));
    EXPECT_TRUE(f.trackId().startsWith("/org/mpris/MediaPlayer2/vellaro/track/"));

    const QUrl art(f.playerctl({"metadata", "--format", "{{mpris:artUrl}}"}));
    ASSERT_TRUE(art.isLocalFile()) << art.toString().toStdString();
    const QImage image(art.toLocalFile());
    EXPECT_EQ(image.size(), QSize(1024, 1024));
    EXPECT_EQ(QFileInfo(art.toLocalFile()).suffix(), QStringLiteral("png"));

    f.playerctl({"play-pause"});
    f.playerctl({"next"});
    f.playerctl({"previous"});
    f.playerctl({"stop"});
    f.playerctl({"pause"});
    f.playerctl({"play"});
    f.playerctl({"volume", "1.7"});
    const std::vector<RemoteControlEvent> expected = {
        RemoteControlEvent::togglePlayPause, RemoteControlEvent::nextTrack,
        RemoteControlEvent::previousTrack,   RemoteControlEvent::stop,
        RemoteControlEvent::pause,           RemoteControlEvent::play};
    EXPECT_EQ(f.events, expected);
    // Out-of-range volumes are brought into 0...1.
    ASSERT_EQ(f.volumes.size(), 1u);
    EXPECT_DOUBLE_EQ(f.volumes[0], 1.0);

    f.publish(std::nullopt, NowPlayingPlaybackState::stopped);
    EXPECT_EQ(f.playerctl({"status"}), QStringLiteral("Stopped"));
    EXPECT_EQ(f.trackId().toStdString(), MprisService::noTrack.toStdString());
}

// Reads every property of an interface through a second connection of our own.
QVariantMap getAll(const QString& name, const QString& interface) {
    QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("getall"));
    QDBusMessage call = QDBusMessage::createMethodCall(name, MprisService::objectPath,
                                                       "org.freedesktop.DBus.Properties", "GetAll");
    call << interface;
    QDBusPendingCallWatcher watcher(client.asyncCall(call));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    const QDBusMessage reply = watcher.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return qdbus_cast<QVariantMap>(reply.arguments().first());
}

TEST(MprisService, InterfacesDescribeALiveStreamPlayer) {
    MprisFixture f;
    ASSERT_TRUE(f.service.start());
    const QVariantMap root = getAll(f.service.registeredName(), "org.mpris.MediaPlayer2");
    EXPECT_EQ(root.value("Identity").toString(), QStringLiteral("Vellaro"));
    EXPECT_EQ(root.value("DesktopEntry").toString(), QStringLiteral("vellaro"));
    EXPECT_TRUE(root.value("CanRaise").toBool());
    EXPECT_TRUE(root.value("CanQuit").toBool());
    ASSERT_TRUE(root.contains("HasTrackList"));
    EXPECT_FALSE(root.value("HasTrackList").toBool());

    const QVariantMap player = getAll(f.service.registeredName(), "org.mpris.MediaPlayer2.Player");
    for (const char* key : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanControl"}) {
        EXPECT_TRUE(player.value(key).toBool()) << key;
    }
    ASSERT_TRUE(player.contains("CanSeek"));
    EXPECT_FALSE(player.value("CanSeek").toBool());
    EXPECT_DOUBLE_EQ(player.value("Rate").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(player.value("Volume").toDouble(), 1.0);
    EXPECT_EQ(player.value("PlaybackStatus").toString(), QStringLiteral("Stopped"));
}

class ChangeWatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QVariantMap> changes;
public slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        if (interface == QLatin1String("org.mpris.MediaPlayer2.Player")) {
            changes.push_back(changed);
        }
    }
};

TEST(MprisService, EveryChangeIsAnnouncedOnceAndArtworkDrawnPerIdentity) {
    MprisFixture f;
    ASSERT_TRUE(f.service.start());
    QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"));
    ChangeWatcher watcher;
    ASSERT_TRUE(client.connect(f.service.registeredName(), MprisService::objectPath,
                               "org.freedesktop.DBus.Properties", "PropertiesChanged", &watcher,
                               SLOT(propertiesChanged(QString, QVariantMap, QStringList))));

    f.publish(f.entry("98.1 MHz - Radio X", "CONNECTING TO THE RADIO STATION...", "98.1|0"),
              NowPlayingPlaybackState::stopped);
    ASSERT_TRUE(waitFor([&] { return watcher.changes.size() >= 1; }));
    EXPECT_TRUE(watcher.changes.back().contains("Metadata"));
    EXPECT_FALSE(watcher.changes.back().contains("PlaybackStatus"));

    f.publish(f.entry("98.1 MHz - Radio X", "UNITED KINGDOM", "98.1|0"),
              NowPlayingPlaybackState::playing);
    ASSERT_TRUE(waitFor([&] {
        return !watcher.changes.empty() && watcher.changes.back().contains("PlaybackStatus");
    }));
    EXPECT_EQ(watcher.changes.back().value("PlaybackStatus").toString(), QStringLiteral("Playing"));
    const QString firstArt = f.artUrl();
    ASSERT_FALSE(firstArt.isEmpty());
    // The written image is announced with the metadata.
    ASSERT_TRUE(waitFor([&] {
        const QVariant metadata = watcher.changes.back().value("Metadata");
        return metadata.canConvert<QDBusArgument>() &&
               qdbus_cast<QVariantMap>(metadata.value<QDBusArgument>())
                       .value("mpris:artUrl")
                       .toString() == firstArt;
    }));
    EXPECT_EQ(f.draws, 1);  // same identity: the image is drawn once

    // The same entry again changes nothing and announces nothing.
    const size_t announced = watcher.changes.size();
    f.publish(f.entry("98.1 MHz - Radio X", "UNITED KINGDOM", "98.1|0"),
              NowPlayingPlaybackState::playing);
    waitFor([] { return false; }, 200);
    EXPECT_EQ(watcher.changes.size(), announced);

    f.publish(f.entry("1010 kHz - WINS", "UNITED STATES", "1010.000|1"),
              NowPlayingPlaybackState::playing);
    ASSERT_TRUE(waitFor([&] { return watcher.changes.size() > announced; }));
    ASSERT_TRUE(waitFor([&] {
        const QString art = f.service.metadata().value("mpris:artUrl").toString();
        return !art.isEmpty() && art != firstArt;
    }));
    EXPECT_EQ(f.draws, 2);
    const QString secondArt = f.service.metadata().value("mpris:artUrl").toString();
    EXPECT_NE(secondArt, firstArt);
    EXPECT_FALSE(QFileInfo::exists(QUrl(firstArt).toLocalFile()));
    EXPECT_TRUE(QFileInfo::exists(QUrl(secondArt).toLocalFile()));
}

// Entries that follow each other within the artwork's delay (tuning across the dial) draw only
// the one that stays; an entry gone before its delay draws nothing.
TEST(MprisService, OnlyTheEntryThatStaysIsDrawn) {
    MprisFixture f;
    f.service.setArtworkDelay(std::chrono::milliseconds(800));
    ASSERT_TRUE(f.service.start());
    bool first = true;
    for (const char* frequency : {"98.1", "98.3", "98.5"}) {
        if (!first) {
            waitFor([] { return false; }, 30);
        }
        first = false;
        f.publish(f.entry(QStringLiteral("%1 MHz - Radio").arg(frequency), "UNITED KINGDOM",
                          QStringLiteral("%1|0").arg(frequency)),
                  NowPlayingPlaybackState::playing);
    }
    EXPECT_EQ(f.draws, 0);
    const QString art = f.artUrl();
    ASSERT_FALSE(art.isEmpty());
    EXPECT_EQ(f.draws, 1);
    EXPECT_EQ(f.service.metadata().value("xesam:title").toString(),
              QStringLiteral("98.5 MHz - Radio"));
    EXPECT_EQ(QDir(f.folder.filePath(QStringLiteral("art"))).entryList(QDir::Files).size(), 1);

    f.publish(f.entry("1010 kHz - WINS", "UNITED STATES", "1010.000|1"),
              NowPlayingPlaybackState::playing);
    f.publish(std::nullopt, NowPlayingPlaybackState::stopped);
    waitFor([] { return false; }, 1200);
    EXPECT_EQ(f.draws, 1);
    EXPECT_FALSE(f.service.metadata().contains("mpris:artUrl"));
}

// An artwork that writes its own PNG is written with it, away from the main thread, and its
// image handler is not asked; a writer that fails publishes nothing.
TEST(MprisService, AnArtworksOwnWriterMakesTheFile) {
    MprisFixture f;
    f.service.setArtworkDelay(std::chrono::milliseconds(10));
    ASSERT_TRUE(f.service.start());
    const QImage written = solid(QSize(1024, 1024), Qt::darkBlue);
    std::atomic<int> writes = 0;
    std::atomic<bool> onMainThread = false;
    const auto withWriter = [&](const QString& identity, bool succeeds) {
        NowPlayingInfo info = f.entry(identity + " - Radio", "UNITED KINGDOM", identity);
        info.artwork->pngWriter = [&, succeeds](QIODevice& device) {
            ++writes;
            onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            // A failure midway leaves part of a file behind it.
            return written.save(&device, "PNG") && succeeds;
        };
        return info;
    };

    f.publish(withWriter("98.1|0", false), NowPlayingPlaybackState::playing);
    ASSERT_TRUE(waitFor([&] { return writes == 1; }));
    waitFor([] { return false; }, 300);
    EXPECT_FALSE(f.service.metadata().contains("mpris:artUrl"));
    EXPECT_TRUE(QDir(f.folder.filePath(QStringLiteral("art"))).entryList(QDir::Files).isEmpty());

    f.publish(withWriter("98.3|0", true), NowPlayingPlaybackState::playing);
    const QUrl art(f.artUrl());
    ASSERT_TRUE(art.isLocalFile());
    EXPECT_EQ(QImage(art.toLocalFile()).convertToFormat(QImage::Format_ARGB32), written);
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(onMainThread);
    EXPECT_EQ(f.draws, 0);
    EXPECT_EQ(QDir(f.folder.filePath(QStringLiteral("art"))).entryList(QDir::Files).size(), 1);
}

TEST(MprisService, ArtworkLeftByEndedInstancesIsRemovedAtStart) {
    MprisFixture f;
    const QString folder = f.folder.filePath(QStringLiteral("art"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString stale = folder + "/nowplaying-2147483000-3.png";  // no such process
    const QString live = folder + "/nowplaying-1-3.png";            // init is alive
    const QString other = folder + "/cover.png";
    for (const QString& path : {stale, live, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(f.service.start());
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo::exists(other));
}

}  // namespace
}  // namespace vellaro

#include "MprisServiceTest.moc"
