#include "support/Eventually.h"
#include "platform/sound/AudioPlayer.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QTest>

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

}  // namespace
}  // namespace vellaro
