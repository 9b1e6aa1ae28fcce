// When the media player's sound starts, and how far behind the stream it plays.

#include "platform/media/MediaPlayerImpl.h"

#include <algorithm>

namespace vellaro {

void MediaPlayer::Impl::Starter::setLocked(GstState target) {
    if (target == requested || pipeline == nullptr) {
        return;
    }
    if (target == GST_STATE_PLAYING) {
        armed = false;
        if (firstStart) {
            firstStart = false;
            gst_pipeline_set_latency(GST_PIPELINE(pipeline),
                                     GstClockTime(startLatencyMs(*intake, bufferMs)) * GST_MSECOND);
        }
        playingSinceMs->store(Clock::shared().monotonicMs());
    }
    requested = target;
    gst_element_set_state(pipeline, target);
}

void MediaPlayer::Impl::Starter::tryStart() {
    std::lock_guard lock(mutex);
    if (armed && playable && prerolled && requested == GST_STATE_PAUSED) {
        setLocked(GST_STATE_PLAYING);
    }
}

void MediaPlayer::Impl::Starter::poke() {
    gst_element_call_async(
        pipeline,
        [](GstElement*, gpointer data) {
            (*static_cast<std::shared_ptr<Starter>*>(data))->tryStart();
        },
        new std::shared_ptr<Starter>(shared_from_this()),
        [](gpointer data) { delete static_cast<std::shared_ptr<Starter>*>(data); });
}

void MediaPlayer::Impl::Starter::approve(quint64 forGeneration) {
    {
        std::lock_guard lock(mutex);
        if (generation->load() != forGeneration) {
            return;
        }
        playable = true;
    }
    poke();
}

qint64 MediaPlayer::Impl::startLatencyMs(const Intake& intake, qint64 wanted) {
    const quint64 bitrate = intake.bitrate.load();
    // Unknown without a bit rate: then the whole duration is waited for.
    const qint64 ahead = bitrate > 0 ? qint64(intake.bytes.load() * 8 * 1000 / bitrate) : qint64(0);
    // The data may have come in one piece that the pace of the stream does not repeat soon: one
    // buffer duration of what is ahead is not counted on.
    return std::clamp(2 * wanted - ahead, std::min(kLeastLatencyMs, wanted), wanted);
}

}  // namespace vellaro
