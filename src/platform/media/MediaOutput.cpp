#include "platform/media/MediaOutput.h"

#include <QtGlobal>

namespace vellaro {

MediaOutput MediaOutput::standard() {
    MediaOutput output;
    const QString sink = qEnvironmentVariable("VELLARO_AUDIO_SINK");
    if (!sink.isEmpty()) {
        output.audioSink = sink;
    }
    return output;
}

}  // namespace vellaro
