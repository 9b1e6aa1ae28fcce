#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaPlayerImpl.h"

#include "platform/media/GstRuntime.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MediaPlayerItem.h"
#include "platform/media/SoundServerBuffering.h"
#include "platform/media/StreamPlugins.h"
#include "platform/time/Clock.h"

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace vellaro {

bool MediaPlayer::Impl::ensurePipeline() {
    if (playbin != nullptr) {
        return true;
    }
    if (!gst::ensureInitialized()) {
        return false;
    }
    playbin = gst_element_factory_make("playbin", nullptr);
    if (playbin == nullptr) {
        return false;
    }
    gst_object_ref_sink(playbin);
    starter = std::make_shared<Starter>();
    starter->pipeline = GST_ELEMENT(gst_object_ref(playbin));
    starter->generation = generation;
    starter->intake = intake;
    starter->playingSinceMs = playingSinceMs;
    starter->bufferMs = output.bufferDuration.count();
    GError* error = nullptr;
    GstElement* sink =
        gst_parse_bin_from_description(output.audioSink.toUtf8().constData(), TRUE, &error);
    if (error != nullptr) {
        g_error_free(error);
    }
    if (sink != nullptr) {
        GstPad* pad = gst_element_get_static_pad(sink, "sink");
        if (pad != nullptr) {
            auto onBuffer = [count = sinkBuffers, last = lastSinkBufferMs, held = sinkHeld,
                             hook = output.onBufferAtSink] {
                if (held->load()) {
                    return;  // Waits before the sink, not in it.
                }
                last->store(Clock::shared().monotonicMs());
                count->fetch_add(1);
                if (hook) {
                    hook();
                }
            };
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &Impl::onSinkBuffer,
                              new std::function<void()>(std::move(onBuffer)),
                              [](gpointer d) { delete static_cast<std::function<void()>*>(d); });
            sinkPad = pad;
        }
        g_object_set(playbin, "audio-sink", sink, nullptr);
    }
    g_object_set(playbin, "flags", kPlayFlagAudio | kPlayFlagSoftVolume, "volume", double(volume),
                 nullptr);
    // Rendering this far behind the stream leaves room for the network's hiccups.
    gst_pipeline_set_latency(GST_PIPELINE(playbin),
                             GstClockTime(std::chrono::nanoseconds(output.bufferDuration).count()));
    g_signal_connect_data(
        playbin, "source-setup", G_CALLBACK(&Impl::onSourceSetup),
        new std::shared_ptr<Intake>(intake),
        [](gpointer d, GClosure*) { delete static_cast<std::shared_ptr<Intake>*>(d); },
        GConnectFlags(0));
    gst::putWrapperDecodersLast(playbin);
    gst::bufferAtSoundServer(playbin, output.soundServerBuffer, output.soundServerPortion);
    // The station's stream titles name it in the mixer, as players do.
    gst::labelSoundStream(playbin, "Radio", "music", false);
    GstBus* bus = gst_element_get_bus(playbin);
    gst_bus_set_sync_handler(
        bus, &Impl::onBusMessage,
        new BusContext{weak_from_this(), generation, playbin, playingSinceMs, intake, starter},
        [](gpointer d) { delete static_cast<BusContext*>(d); });
    gst_object_unref(bus);
    return true;
}

void MediaPlayer::Impl::attach(const std::shared_ptr<MediaPlayerItem>& newItem) {
    if (adoptPrepared(newItem)) {
        return;
    }
    detach();
    item = newItem;
    if (!item) {
        return;
    }
    item->resetForAttach();
    status = MediaStatus::unknown;
    stalled = false;
    prerolled = false;
    if (!ensurePipeline()) {
        status = MediaStatus::failed;
        item->setStatus(MediaStatus::failed);
        return;
    }
    g_object_set(playbin, "uri", item->asset()->url().toEncoded().constData(), nullptr);
    {
        // An item is only made for an address found playable.
        std::lock_guard lock(starter->mutex);
        starter->playable = true;
    }
    applyState();
    watchFlow();
}

void MediaPlayer::Impl::prepare(const std::shared_ptr<MediaAsset>& asset, bool playWhenPlayable,
                                bool ahead) {
    detach();
    if (!asset || !ensurePipeline()) {
        return;
    }
    gst::preloadStreamPlugins(playbin);
    prepared = asset;
    status = MediaStatus::unknown;
    stalled = false;
    prerolled = false;
    if (playWhenPlayable) {
        rate = 1;
    }
    g_object_set(playbin, "uri", asset->url().toEncoded().constData(), nullptr);
    if (ahead) {
        holdSink();
    }
    {
        std::lock_guard lock(starter->mutex);
        starter->armed = playWhenPlayable;
        starter->setLocked(GST_STATE_PAUSED);
    }
    if (playWhenPlayable) {
        asset->whenPlayableKnown([weak = std::weak_ptr<Starter>(starter),
                                  forGeneration = generation->load()](bool playable) {
            if (auto s = weak.lock(); s && playable) {
                s->approve(forGeneration);
            }
        });
    }
}

void MediaPlayer::Impl::holdSink() {
    if (sinkPad == nullptr || sinkHold != 0) {
        return;
    }
    // Everything, caps included: the sink neither opens its sound-server stream nor starts its
    // clock until the stream is let through.
    sinkHeld->store(true);
    sinkHold = gst_pad_add_probe(
        sinkPad, GstPadProbeType(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_DATA_DOWNSTREAM),
        [](GstPad*, GstPadProbeInfo*, gpointer) { return GST_PAD_PROBE_OK; }, nullptr, nullptr);
}

void MediaPlayer::Impl::releaseSink() {
    if (sinkPad != nullptr && sinkHold != 0) {
        gst_pad_remove_probe(sinkPad, sinkHold);
    }
    sinkHold = 0;
    sinkHeld->store(false);
}

bool MediaPlayer::Impl::adoptPrepared(const std::shared_ptr<MediaPlayerItem>& newItem) {
    if (!newItem || !prepared || newItem->asset() != prepared) {
        return false;
    }
    prepared.reset();
    releaseSink();
    item = newItem;
    item->resetForAttach();
    {
        std::lock_guard lock(starter->mutex);
        starter->playable = true;
    }
    const std::vector<Event> heard = std::move(heardWhilePrepared);
    heardWhilePrepared.clear();
    for (const Event& event : heard) {
        handle(event);
    }
    applyState();
    watchFlow();
    return true;
}

void MediaPlayer::Impl::watchFlow() {
    checkFlowIn(kIdleCheckMs);
}

void MediaPlayer::Impl::checkFlowIn(qint64 ms) {
    if (watchdog) {
        watchdog->cancel();
    }
    lastWatchdog = std::move(watchdog);
    std::weak_ptr<Impl> weak = weak_from_this();
    watchdog = Clock::shared().singleShot(std::chrono::milliseconds(ms), [weak] {
        if (auto impl = weak.lock()) {
            impl->checkFlow();
        }
    });
}

void MediaPlayer::Impl::detach() {
    generation->fetch_add(1);
    prepared.reset();
    releaseSink();
    heardWhilePrepared.clear();
    watchdog.reset();
    if (starter) {
        GstState was = GST_STATE_NULL;
        {
            // A start on its way finds nothing to start; streaming threads never wait for this.
            std::lock_guard lock(starter->mutex);
            was = starter->requested;
            starter->requested = GST_STATE_NULL;
            starter->armed = false;
            starter->playable = false;
            starter->firstStart = true;
            starter->prerolled = false;
        }
        if (was != GST_STATE_NULL) {
            gst_element_set_state(playbin, GST_STATE_NULL);
        }
    }
    item.reset();
}

void MediaPlayer::Impl::applyState() {
    if (playbin == nullptr || status == MediaStatus::failed) {
        return;
    }
    const bool wanted = rate > 0 && !stalled;
    std::lock_guard lock(starter->mutex);
    if (!item) {
        // A prepared stream that was to start by itself stays silent once paused.
        starter->armed = starter->armed && wanted;
        return;
    }
    // Paused, the stream still connects, prerolls and fills the buffer. The first sound waits
    // for the preroll; when the preroll comes last, the sound starts where it is heard.
    starter->armed = wanted;
    starter->setLocked(wanted && starter->prerolled ? GST_STATE_PLAYING : GST_STATE_PAUSED);
}

void MediaPlayer::Impl::checkFlow() {
    if (!item || status == MediaStatus::failed) {
        return;
    }
    const auto playing = [this] {
        return prerolled && starter->requestedState() == GST_STATE_PLAYING;
    };
    const auto flowingSince = [this] {
        return std::max(lastSinkBufferMs->load(), playingSinceMs->load());
    };
    const std::shared_ptr<MediaPlayerItem> current = item;
    if (!stalled && playing() && Clock::shared().monotonicMs() - flowingSince() > kStallMs) {
        stalled = true;
        buffersAtStall = sinkBuffers->load();
        // Nothing is left ahead: the sound waits for the whole buffer duration again.
        setLatencyMs(output.bufferDuration.count());
        current->setPlaybackLikelyToKeepUp(false);
        if (item == current) {
            current->setPlaybackBufferEmpty(true);
        }
        applyState();
    } else if (stalled && prerolled && sinkBuffers->load() > buffersAtStall) {
        stalled = false;
        current->setPlaybackBufferEmpty(false);
        if (item == current) {
            current->setPlaybackLikelyToKeepUp(true);
        }
        applyState();
    }
    if (item != current || status == MediaStatus::failed) {
        return;  // what ran above attached or failed the player: that set up its own watch
    }
    if (stalled) {
        checkFlowIn(kStalledCheckMs);
    } else if (playing()) {
        // Next when a stall would be due; audio arriving meanwhile moves that on.
        const qint64 due = flowingSince() + kStallMs - Clock::shared().monotonicMs() + 1;
        checkFlowIn(std::max(due, kStalledCheckMs));
    } else {
        checkFlowIn(kIdleCheckMs);
    }
}

void MediaPlayer::Impl::setLatencyMs(qint64 ms) {
    if (playbin != nullptr) {
        gst_pipeline_set_latency(GST_PIPELINE(playbin), GstClockTime(ms) * GST_MSECOND);
    }
}

void MediaPlayer::Impl::handle(const Event& event) {
    if (event.generation != generation->load()) {
        return;  // From a stream that was closed since.
    }
    if (!item) {
        if (event.type == EventType::latency && playbin != nullptr) {
            gst_bin_recalculate_latency(GST_BIN(playbin));
        } else if (prepared && event.type != EventType::clockLost) {
            heardWhilePrepared.push_back(event);
        }
        return;
    }
    // Observers may replace the item; keep this one alive while it is being updated.
    const std::shared_ptr<MediaPlayerItem> current = item;
    switch (event.type) {
        case EventType::error:
            status = MediaStatus::failed;
            // Later errors follow from the first, which says why.
            if (current->errorDescription().isEmpty()) {
                current->setErrorDescription(event.title);
            }
            // A failed item no longer keeps up; its status says why.
            current->setPlaybackLikelyToKeepUp(false, false);
            current->setStatus(MediaStatus::failed);
            break;
        case EventType::endOfStream:
            // A radio stream that ends has run dry: the server went away.
            stalled = true;
            buffersAtStall = sinkBuffers->load();
            setLatencyMs(output.bufferDuration.count());
            current->setPlaybackLikelyToKeepUp(false);
            if (item == current) {
                current->setPlaybackBufferEmpty(true);
            }
            applyState();
            break;
        case EventType::prerolled:
            if (!prerolled) {
                prerolled = true;
                lastSinkBufferMs->store(Clock::shared().monotonicMs());
                applyState();
                status = MediaStatus::readyToPlay;
                current->setStatus(MediaStatus::readyToPlay);
                if (item == current) {
                    current->setPlaybackBufferEmpty(false);
                }
                if (item == current) {
                    current->setPlaybackLikelyToKeepUp(true);
                }
            }
            break;
        case EventType::title: {
            std::vector<MediaMetadataItem> metadata{{QStringLiteral("title"), event.title}};
            current->setTimedMetadata(std::move(metadata));
            break;
        }
        case EventType::clockLost:
            if (starter->requestedState() == GST_STATE_PLAYING) {
                gst_element_set_state(playbin, GST_STATE_PAUSED);
                gst_element_set_state(playbin, GST_STATE_PLAYING);
            }
            break;
        case EventType::latency:
            gst_bin_recalculate_latency(GST_BIN(playbin));
            break;
    }
}

MediaPlayer::MediaPlayer(MediaOutput output) : impl_(std::make_shared<Impl>()) {
    impl_->output = std::move(output);
}

MediaPlayer::~MediaPlayer() {
    impl_->detach();
}

MediaStatus MediaPlayer::status() const {
    return impl_->status;
}

std::shared_ptr<MediaPlayerItem> MediaPlayer::currentItem() const {
    return impl_->item;
}

void MediaPlayer::replaceCurrentItem(std::shared_ptr<MediaPlayerItem> item) {
    if (item == impl_->item) {
        return;
    }
    impl_->attach(item);
}

void MediaPlayer::prepare(const std::shared_ptr<MediaAsset>& asset, bool playWhenPlayable) {
    impl_->prepare(asset, playWhenPlayable);
}

void MediaPlayer::prepareAhead(const std::shared_ptr<MediaAsset>& asset) {
    impl_->prepare(asset, false, true);
}

void MediaPlayer::play() {
    impl_->rate = 1;
    impl_->applyState();
}

void MediaPlayer::pause() {
    impl_->rate = 0;
    impl_->applyState();
}

float MediaPlayer::rate() const {
    return impl_->rate;
}

float MediaPlayer::volume() const {
    return impl_->volume;
}

void MediaPlayer::setVolume(float volume) {
    impl_->volume = std::clamp(volume, 0.0f, 1.0f);
    if (impl_->playbin != nullptr) {
        g_object_set(impl_->playbin, "volume", double(impl_->volume), nullptr);
    }
}

}  // namespace vellaro
