#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace vellaro {

// What kind of output a port is: wired headphones, or anything else.
enum class AudioSessionPortType { headphones, other };

// One output of a route.
struct AudioSessionPortDescription {
    AudioSessionPortType portType = AudioSessionPortType::other;
    QString portName;
    QString uid;

    bool operator==(const AudioSessionPortDescription&) const = default;
};

// The outputs that sound goes to.
struct AudioSessionRouteDescription {
    QList<AudioSessionPortDescription> outputs;

    bool operator==(const AudioSessionRouteDescription&) const = default;
};

}  // namespace vellaro

Q_DECLARE_METATYPE(vellaro::AudioSessionRouteDescription)
