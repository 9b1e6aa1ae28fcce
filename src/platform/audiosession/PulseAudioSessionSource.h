#pragma once

#include "platform/audiosession/AudioOutputSnapshot.h"
#include "platform/audiosession/AudioSessionSource.h"

#include <QString>

struct pa_context;
struct pa_threaded_mainloop;
struct pa_server_info;
struct pa_sink_info;

namespace vellaro {

// Watches the PulseAudio (or PipeWire) server's sinks and ports on a thread of its own and
// reports route changes. Without a server it reports nothing and fails nothing.
class PulseAudioSessionSource final : public AudioSessionSource {
public:
    // An empty server address uses the user's default server.
    explicit PulseAudioSessionSource(QString serverAddress = {});
    ~PulseAudioSessionSource() override;

    void start(Sink* sink) override;
    void stop() override;

    // Whether the server answered and is being watched (for diagnostics and tests).
    bool isConnected() const;

private:
    static void contextStateChanged(pa_context* context, void* self);
    static void subscriptionEvent(pa_context* context, int type, uint32_t index, void* self);
    static void serverInfoRead(pa_context* context, const pa_server_info* info, void* self);
    static void sinkInfoRead(pa_context* context, const pa_sink_info* info, int eol, void* self);

    void refresh();
    void finishReading();

    QString serverAddress_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    // Below: owned by the loop's thread (or guarded by the loop's lock).
    Sink* sink_ = nullptr;
    bool connected_ = false;
    bool haveSnapshot_ = false;
    bool reading_ = false;
    bool readAgain_ = false;
    AudioOutputSnapshot current_;
    AudioOutputSnapshot next_;
};

}  // namespace vellaro
