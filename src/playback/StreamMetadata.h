#pragma once

#include <QString>

#include <optional>

namespace vellaro {

// A stream title split into artist and track.
struct StreamTitleParts {
    std::optional<QString> artist;
    std::optional<QString> track;
};

// Stream titles: "Artist - Title" as most stations send them.
class StreamMetadata {
public:
    static inline const QString separator = QStringLiteral(" - ");

    // Splits at every " - ": the first part is the artist, the last the track; a text without
    // the separator is both; no text gives neither.
    static StreamTitleParts split(const std::optional<QString>& raw);

    // Whether a title is worth a song search: not empty and not the separator alone.
    static bool isSearchable(const QString& raw);

    // Makes stream titles sent in Latin-1 or Windows-1252 read correctly: the stream's tag
    // reader takes text that is not UTF-8 in this encoding. The user's own choice
    // (GST_ICY_TAG_ENCODING or GST_TAG_ENCODING) is kept. Call before streams play.
    static void preferWesternTitleEncoding();
};

}  // namespace vellaro
