#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace vellaro {

// Where and how a media player renders: the audio sink (a GStreamer bin description) and
// the stream buffering.
struct MediaOutput {
    // "autoaudiosink" plays to the default sound server; tests use "fakesink sync=true".
    QString audioSink = QStringLiteral("autoaudiosink");
    // How far playback runs behind the stream, as room for the network's hiccups.
    std::chrono::milliseconds bufferDuration{400};
    // How much decoded sound the sink keeps at the sound server, and in what portions it hands it
    // over: portions larger than the sink's own 10 ms wake the sound server's client and the
    // streaming threads less often. A volume change is heard once what is ahead has played.
    std::chrono::milliseconds soundServerBuffer{600};
    std::chrono::milliseconds soundServerPortion{100};
    // Called on a streaming thread for every buffer that reaches the sink.
    std::function<void()> onBufferAtSink;

    // The program's output: $VELLARO_AUDIO_SINK when set, else the default sound server.
    static MediaOutput standard();
};

}  // namespace vellaro
