#include "playback/PlayerManagerState.h"
#include "playback/PlayerPlaybackState.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

TEST(PlayerStatesTest, ConnectionStatesHaveTheirRawValuesAndTexts) {
    const struct {
        qint64 raw;
        PlayerManagerState state;
        const char* text;
    } cases[] = {
        {0, PlayerManagerState::urlNotSet, "URL is not set"},
        {1, PlayerManagerState::readyToPlay, "Ready to play"},
        {2, PlayerManagerState::loading, "Loading"},
        {3, PlayerManagerState::loadingFinished, "Loading finished"},
        {4, PlayerManagerState::error, "Error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<qint64>(c.state), c.raw);
        EXPECT_EQ(playerManagerStateFromRaw(c.raw), c.state);
        EXPECT_EQ(description(c.state), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(playerManagerStateFromRaw(5), std::nullopt);
    EXPECT_EQ(playerManagerStateFromRaw(-1), std::nullopt);
}

TEST(PlayerStatesTest, PlaybackStatesHaveTheirRawValuesAndTexts) {
    const struct {
        qint64 raw;
        PlayerPlaybackState state;
        const char* text;
    } cases[] = {
        {0, PlayerPlaybackState::playing, "Player is playing"},
        {1, PlayerPlaybackState::paused, "Player is paused"},
        {2, PlayerPlaybackState::stopped, "Player is stopped"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<qint64>(c.state), c.raw);
        EXPECT_EQ(playerPlaybackStateFromRaw(c.raw), c.state);
        EXPECT_EQ(description(c.state), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(playerPlaybackStateFromRaw(3), std::nullopt);
}

}  // namespace
}  // namespace vellaro
