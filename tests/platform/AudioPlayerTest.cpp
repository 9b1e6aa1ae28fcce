#include "platform/sound/AudioPlayer.h"
#include "platform/sound/DecodedSound.h"
#include "support/Eventually.h"

#include "support/PrivateSoundServer.h"
#include "support/TestEnvironment.h"
#include "support/WaveFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QElapsedTimer>
#include <QTest>

#include <chrono>

namespace vellaro {
namespace {

QString noisePath() {
    return QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR) +
           QStringLiteral("/sounds/radioScanner_Noise.m4a");
}

TEST(AudioPlayer, MissingOrUnreadableFilesGiveAnError) {
    test::TempFolder folder;
    const QString directory = folder.path();
    for (const QString& path : {folder.filePath(QStringLiteral("absent.m4a")), directory}) {
        QString error;
        EXPECT_EQ(AudioPlayer::create(path, &error), nullptr) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(AudioPlayer, LoopsEndlesslyAndResumesWherePaused) {
    qputenv("VELLARO_AUDIO_SINK", "fakesink sync=true");
    QString error;
    std::unique_ptr<AudioPlayer> noise = AudioPlayer::create(noisePath(), &error);
    ASSERT_NE(noise, nullptr) << error.toStdString();
    noise->setNumberOfLoops(-1);
    ASSERT_TRUE(noise->prepareToPlay());
    noise->setVolume(0.3F);
    EXPECT_FLOAT_EQ(noise->volume(), 0.3F);
    EXPECT_FALSE(noise->isPlaying());
    noise->play();
    EXPECT_TRUE(noise->isPlaying());
    // The sound lasts two seconds; it goes round and keeps playing.
    ASSERT_EVENTUALLY_WITHIN(noise->completedPasses() >= 1, 15000);
    EXPECT_TRUE(noise->isPlaying());
    QTest::qWait(300);
    noise->pause();
    EXPECT_FALSE(noise->isPlaying());
    const double pausedAt = noise->currentTime();
    EXPECT_GT(pausedAt, 0.05);
    QTest::qWait(400);
    EXPECT_NEAR(noise->currentTime(), pausedAt, 0.05);
    noise->play();
    QTest::qWait(300);
    EXPECT_GT(noise->currentTime(), pausedAt);
}

TEST(AudioPlayer, WithoutLoopsItStopsAtTheEnd) {
    qputenv("VELLARO_AUDIO_SINK", "fakesink sync=true");
    QString error;
    std::unique_ptr<AudioPlayer> once = AudioPlayer::create(noisePath(), &error);
    ASSERT_NE(once, nullptr);
    once->play();
    ASSERT_EVENTUALLY_WITHIN(!once->isPlaying(), 15000);
    EXPECT_EQ(once->completedPasses(), 1);
}

// Every pass reaches the sink whole and right after the one before: the loops are the file's
// samples end to end, with no gap and nothing repeated, and then the player stops at the start.
// The first player gets the file before it is decoded (create() leaves the decoding to a worker
// and play() waits for it); the second reads it from the cache.
TEST(AudioPlayer, LoopsTheSamplesEndToEndWithoutAGap) {
    test::TempFolder folder;
    const QByteArray samples = test::rampSamples(2205, 2);
    const QString path = folder.write(QStringLiteral("ramp.wav"), test::waveFile(22050, 2, samples));
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "decoded after create()");
        const QString heard = folder.filePath(cached ? QStringLiteral("heard-cached.raw")
                                                     : QStringLiteral("heard.raw"));
        qputenv("VELLARO_AUDIO_SINK", QStringLiteral("audioconvert ! audio/x-raw,format=S16LE,"
                                                     "layout=interleaved ! filesink location=%1")
                                          .arg(heard)
                                          .toUtf8());
        QString error;
        std::unique_ptr<AudioPlayer> player = AudioPlayer::create(path, &error);
        ASSERT_NE(player, nullptr) << error.toStdString();
        // Not decoded yet: create() did not wait for the decoding.
        EXPECT_DOUBLE_EQ(player->duration(), cached ? 0.1 : 0.0);
        player->setNumberOfLoops(2);
        player->play();
        EXPECT_TRUE(player->isPlaying());
        ASSERT_EVENTUALLY_WITHIN(!player->isPlaying(), 15000);
        EXPECT_DOUBLE_EQ(player->duration(), 0.1);
        EXPECT_EQ(player->completedPasses(), 3);
        EXPECT_FALSE(player->holdsOutput());
        EXPECT_EQ(player->currentTime(), 0);
        QFile file(heard);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray got = file.readAll();
        EXPECT_EQ(got.size(), samples.size() * 3);
        EXPECT_TRUE(got == samples.repeated(3));
    }
}

// A player destroyed while its file is decoded: the decoding ends and fills the cache, and
// nothing touches the gone player.
TEST(AudioPlayer, CanGoWhileItsFileIsDecoded) {
    qputenv("VELLARO_AUDIO_SINK", "fakesink sync=true");
    test::TempFolder folder;
    const QString path = folder.write(QStringLiteral("short.wav"),
                                      test::waveFile(22050, 2, test::rampSamples(2205, 2)));
    QString error;
    std::unique_ptr<AudioPlayer> player = AudioPlayer::create(path, &error);
    ASSERT_NE(player, nullptr) << error.toStdString();
    player->play();
    player.reset();
    ASSERT_EVENTUALLY_WITHIN(cachedSound(path, soundCacheFolder(), &error).has_value(), 15000);
    QTest::qWait(100);
}

// A paused player gives its stream on the sound server back after a while and opens it again
// on play(), going on from where it paused.
TEST(AudioPlayer, GivesItsStreamBackWhileIdleAndResumesWhereItPaused) {
    test::TempFolder folder;
    test::PrivateSoundServer server(folder.path());
    ASSERT_TRUE(server.ready()) << "no private PulseAudio server";
    // The sink reads the address each time it opens.
    qputenv("PULSE_SERVER", server.address().toUtf8());
    struct Unset {
        ~Unset() { qunsetenv("PULSE_SERVER"); }
    } unset;
    qunsetenv("VELLARO_AUDIO_SINK");
    QString error;
    std::unique_ptr<AudioPlayer> noise =
        AudioPlayer::create(noisePath(), &error, QStringLiteral("Tuning noise"));
    ASSERT_NE(noise, nullptr) << error.toStdString();
    noise->setNumberOfLoops(-1);
    noise->setIdleRelease(std::chrono::milliseconds(1500));
    const auto streams = [&] {
        return server.pactl({"list", "sink-inputs"})
            .count(QStringLiteral("media.name = \"Tuning noise\""));
    };
    const auto uncorked = [&] {
        const QString all = server.pactl({"list", "sink-inputs"});
        return all.contains(QStringLiteral("media.name = \"Tuning noise\"")) &&
               all.contains(QStringLiteral("Corked: no"));
    };

    // Prepared once decoded, never played: open, then given back.
    ASSERT_EVENTUALLY_WITHIN(noise->duration() > 0, 20000);
    ASSERT_TRUE(noise->prepareToPlay());
    EXPECT_TRUE(noise->holdsOutput());
    ASSERT_EVENTUALLY_WITHIN(streams() == 1, 20000);
    ASSERT_EVENTUALLY_WITHIN(streams() == 0, 20000);
    EXPECT_FALSE(noise->holdsOutput());

    noise->play();
    ASSERT_EVENTUALLY_WITHIN(uncorked() && noise->currentTime() > 0.3, 20000);
    noise->pause();
    const double pausedAt = noise->currentTime();
    EXPECT_TRUE(noise->holdsOutput());
    ASSERT_EVENTUALLY_WITHIN(streams() == 0, 20000);
    EXPECT_FALSE(noise->holdsOutput());
    EXPECT_NEAR(noise->currentTime(), pausedAt, 0.05);

    noise->play();
    EXPECT_TRUE(noise->holdsOutput());
    const QElapsedTimer since = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Never back to the start; onwards from the pause.
    while (since.elapsed() < 300 && noise->currentTime() < pausedAt + 0.5) {
        EXPECT_GE(noise->currentTime(), pausedAt - 0.05);
        QTest::qWait(10);
    }
    ASSERT_EVENTUALLY_WITHIN(uncorked() && noise->currentTime() > pausedAt + 0.1, 20000);
    noise.reset();
    ASSERT_EVENTUALLY_WITHIN(streams() == 0, 20000);
}

}  // namespace
}  // namespace vellaro
