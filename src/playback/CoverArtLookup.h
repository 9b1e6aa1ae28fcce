#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace vellaro {

class Clock;
class SongSearch;

// Turns a stream title into a cover-art address through the song search.
class CoverArtLookup {
public:
    using Delivery = std::function<void(std::optional<QUrl>)>;

    CoverArtLookup(SongSearch& search, Clock& clock);

    // No title delivers none at once; a title not worth a search (empty, " - ") delivers none
    // on the main queue; any other title delivers the search's result on the main queue.
    // The size is taken now. Callable from any thread.
    void lookUp(const std::optional<QString>& raw, int artworkSize, Delivery deliver);

private:
    SongSearch& search_;
    Clock& clock_;
};

}  // namespace vellaro
