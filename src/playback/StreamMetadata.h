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
};

}  // namespace vellaro
