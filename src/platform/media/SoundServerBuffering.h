#pragma once

#include <chrono>

typedef struct _GstElement GstElement;

namespace vellaro::gst {

// Has the audio sink that the pipeline builds keep `ahead` of decoded sound at the sound server,
// handed over `portion` at a time, unless the sink's description set its own: larger portions wake
// the sound server's client, the sink's queue and the network reader less often. A volume change
// made before the sink is heard once the sound ahead of it has played.
void bufferAtSoundServer(GstElement* pipeline, std::chrono::milliseconds ahead,
                         std::chrono::milliseconds portion);

}  // namespace vellaro::gst
