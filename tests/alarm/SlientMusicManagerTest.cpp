#include "support/Eventually.h"
#include "alarm/SlientMusicManager.h"

#include "platform/sound/AudioPlayer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

namespace vellaro {
namespace {

QByteArray silentMusic() {
    QFile file(QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR) +
               QStringLiteral("/sounds/silentMusic.mp3"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SlientMusicManager, ArmingTwiceLeavesOneLoopThatGoesRound) {
    qputenv("VELLARO_AUDIO_SINK", "fakesink sync=true");
    test::ScopedBundle bundle;
    const QByteArray sound = silentMusic();
    ASSERT_FALSE(sound.isEmpty());
    bundle.write(QStringLiteral("silentMusic.mp3"), sound);
    SlientMusicManager music(bundle.bundle());
    EXPECT_EQ(music.player(), nullptr);

    music.playSilentMusic();
    ASSERT_NE(music.player(), nullptr);
    const QString firstPath = music.player()->path();
    EXPECT_TRUE(firstPath.endsWith("silentMusic.mp3"));
    music.playSilentMusic();
    AudioPlayer* loop = music.player();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->numberOfLoops(), -1);
    EXPECT_TRUE(loop->isPlaying());
    // The three-second sound comes to its end and starts again.
    ASSERT_EVENTUALLY_WITHIN(loop->completedPasses() >= 1, 15000);
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_EQ(music.player(), loop);
}

TEST(SlientMusicManager, WithoutTheResourceNothingStarts) {
    test::ScopedBundle bundle;
    SlientMusicManager music(bundle.bundle());
    music.playSilentMusic();
    EXPECT_EQ(music.player(), nullptr);
}

}  // namespace
}  // namespace vellaro
