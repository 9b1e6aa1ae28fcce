#include "playback/StreamMetadata.h"

#include <QStringList>

namespace vellaro {

StreamTitleParts StreamMetadata::split(const std::optional<QString>& raw) {
    if (!raw) {
        return {};
    }
    const QStringList parts = raw->split(separator, Qt::KeepEmptyParts);
    return {parts.first(), parts.last()};
}

bool StreamMetadata::isSearchable(const QString& raw) {
    return !raw.isEmpty() && raw != separator;
}

}  // namespace vellaro
