#include "playback/CoverArtLookup.h"

#include "platform/time/Clock.h"
#include "playback/SongSearch.h"
#include "playback/StreamMetadata.h"

namespace vellaro {

CoverArtLookup::CoverArtLookup(SongSearch& search, Clock& clock) : search_(search), clock_(clock) {}

void CoverArtLookup::lookUp(const std::optional<QString>& raw, int artworkSize, Delivery deliver) {
    if (!raw) {
        deliver(std::nullopt);
        return;
    }
    if (!StreamMetadata::isSearchable(*raw)) {
        clock_.postToMain([deliver] { deliver(std::nullopt); });
        return;
    }
    // The search runs on the main thread, where its network access lives.
    SongSearch* search = &search_;
    const QString term = *raw;
    clock_.postToMain(
        [search, term, artworkSize, deliver] { search->lookUp(term, artworkSize, deliver); });
}

}  // namespace vellaro
