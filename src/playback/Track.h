#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace vellaro {

// What is playing now, as the player manager knows it.
struct Track {
    QString title;
    QString artist;
    std::optional<QImage> artworkImage;
    bool artworkLoaded = false;
};

}  // namespace vellaro
