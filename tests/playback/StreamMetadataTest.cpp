#include "playback/StreamMetadata.h"

#include <gtest/gtest.h>

#include <vector>

namespace vellaro {
namespace {

TEST(StreamMetadata, SplitsAtTheSeparator) {
    struct Case {
        std::optional<QString> raw;
        std::optional<QString> artist;
        std::optional<QString> track;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Queen - Bohemian Rhapsody"), QStringLiteral("Queen"),
         QStringLiteral("Bohemian Rhapsody")},
        {QStringLiteral("A - B - C"), QStringLiteral("A"), QStringLiteral("C")},
        {QStringLiteral("News at Ten"), QStringLiteral("News at Ten"),
         QStringLiteral("News at Ten")},
        {QStringLiteral("Jay-Z - Empire State"), QStringLiteral("Jay-Z"),
         QStringLiteral("Empire State")},
        {QStringLiteral(" - "), QString(""), QString("")},
        {QStringLiteral(" - Title"), QString(""), QStringLiteral("Title")},
        {QString(""), QString(""), QString("")},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parts = StreamMetadata::split(c.raw);
        EXPECT_EQ(parts.artist, c.artist) << c.raw.value_or("<none>").toStdString();
        EXPECT_EQ(parts.track, c.track) << c.raw.value_or("<none>").toStdString();
    }
}

TEST(StreamMetadata, OnlyRealTitlesAreSearched) {
    EXPECT_FALSE(StreamMetadata::isSearchable(QString()));
    EXPECT_FALSE(StreamMetadata::isSearchable(QStringLiteral(" - ")));
    EXPECT_TRUE(StreamMetadata::isSearchable(QStringLiteral("Queen - ")));
    EXPECT_TRUE(StreamMetadata::isSearchable(QStringLiteral("Station jingle")));
}

}  // namespace
}  // namespace vellaro
