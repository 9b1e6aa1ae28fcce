#include "platform/media/MediaPlayer.h"

#include "platform/audiosession/AudioSession.h"
#include "platform/media/GstRuntime.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MediaPlayerItem.h"
#include "platform/media/StreamPlugins.h"
#include "platform/time/Clock.h"

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace vellaro {

namespace {

// playbin's flags: audio only, with software volume.
constexpr guint kPlayFlagAudio = 0x2;
constexpr guint kPlayFlagSoftVolume = 0x10;
// No audio at the sink for this long while playing means the stream ran dry.
constexpr qint64 kStallMs = 700;
// While stalled, how often to look whether audio reaches the sink again; while not playing, how
// often to look whether it is (a playing stream is looked at when a stall would be due).
constexpr qint64 kStalledCheckMs = 100;
constexpr qint64 kIdleCheckMs = 350;
// The least a stream is rendered behind its data once enough of it has arrived ahead.
constexpr qint64 kLeastLatencyMs = 20;

enum class EventType { error, endOfStream, prerolled, title, clockLost, latency };

struct Event {
    EventType type = EventType::error;
    quint64 generation = 0;
    QString title;
};

}  // namespace

struct MediaPlayer::Impl : std::enable_shared_from_this<Impl> {
    // What the current connection has delivered: encoded bytes, and the bit rate its tags name.
    struct Intake {
        std::atomic<quint64> bytes{0};
        std::atomic<quint64> bitrate{0};
        void reset() {
            bytes = 0;
            bitrate = 0;
        }
    };

    // The state asked of the pipeline, shared with GStreamer threads: a start that was asked for
    // happens as soon as the stream has prerolled and its address is known to be playable, on
    // the thread that learns it last, without waiting for the main thread.
    struct Starter : std::enable_shared_from_this<Starter> {
        std::mutex mutex;
        GstElement* pipeline = nullptr;  // A reference of its own.
        std::shared_ptr<std::atomic<quint64>> generation;
        std::shared_ptr<Intake> intake;
        std::shared_ptr<std::atomic<qint64>> playingSinceMs;
        qint64 bufferMs = 0;
        // Guarded by the mutex.
        GstState requested = GST_STATE_NULL;
        bool armed = false;
        bool playable = false;
        bool firstStart = true;
        std::atomic<bool> prerolled{false};

        ~Starter() {
            if (pipeline != nullptr) {
                gst_object_unref(pipeline);
            }
        }
        GstState requestedState() {
            std::lock_guard lock(mutex);
            return requested;
        }
        // With the mutex held. The first start of a connection chooses how far behind the
        // stream it plays.
        void setLocked(GstState target);
        // Any thread but a streaming thread of this pipeline.
        void tryStart();
        // Any thread: tries the start on a GStreamer pool thread.
        void poke();
        // The address of the connection made in this generation was found playable.
        void approve(quint64 forGeneration);
    };

    // What the bus handler needs; it runs on streaming threads and never owns the player.
    struct BusContext {
        std::weak_ptr<Impl> impl;
        std::shared_ptr<std::atomic<quint64>> generation;
        GstElement* pipeline;
        std::shared_ptr<std::atomic<qint64>> playingSinceMs;
        std::shared_ptr<Intake> intake;
        std::weak_ptr<Starter> starter;
    };

    MediaOutput output;
    GstElement* playbin = nullptr;
    // The audio sink's input, and the probe that holds the stream there while prepared ahead.
    GstPad* sinkPad = nullptr;
    gulong sinkHold = 0;
    std::shared_ptr<std::atomic<bool>> sinkHeld = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<quint64>> generation = std::make_shared<std::atomic<quint64>>(0);
    std::shared_ptr<MediaPlayerItem> item;
    // Connecting ahead of its item; what the connection reported meanwhile, in order.
    std::shared_ptr<MediaAsset> prepared;
    std::vector<Event> heardWhilePrepared;
    MediaStatus status = MediaStatus::unknown;
    float rate = 0;
    float volume = 1;
    // Ran dry while playing: paused until data reaches the sink again.
    bool stalled = false;
    bool prerolled = false;
    // Buffers that reached the sink, and when the last one did (monotonic ms).
    std::shared_ptr<std::atomic<quint64>> sinkBuffers = std::make_shared<std::atomic<quint64>>(0);
    std::shared_ptr<std::atomic<qint64>> lastSinkBufferMs =
        std::make_shared<std::atomic<qint64>>(0);
    // When playing was last asked for or reached (monotonic ms): no audio can have reached the
    // sink while paused, so the time without audio counts from here at the earliest.
    std::shared_ptr<std::atomic<qint64>> playingSinceMs = std::make_shared<std::atomic<qint64>>(0);
    quint64 buffersAtStall = 0;
    std::shared_ptr<Intake> intake = std::make_shared<Intake>();
    std::shared_ptr<Starter> starter;
    TimerPtr watchdog;
    // The check that ran last: kept until the next one, as it may be the one running.
    TimerPtr lastWatchdog;

    ~Impl() {
        releaseSink();
        if (sinkPad != nullptr) {
            gst_object_unref(sinkPad);
        }
        if (playbin != nullptr) {
            gst_element_set_state(playbin, GST_STATE_NULL);
            gst_object_unref(playbin);
        }
    }

    bool ensurePipeline();
    void attach(const std::shared_ptr<MediaPlayerItem>& newItem);
    void prepare(const std::shared_ptr<MediaAsset>& asset, bool playWhenPlayable,
                 bool ahead = false);
    // Stops the stream short of the audio sink, and lets it through again.
    void holdSink();
    void releaseSink();
    bool adoptPrepared(const std::shared_ptr<MediaPlayerItem>& newItem);
    void watchFlow();
    void detach();
    void applyState();
    void handle(const Event& event);
    void checkFlow();
    void checkFlowIn(qint64 ms);
    void setLatencyMs(qint64 ms);
    // Audio received ahead of what is played is room for the network's hiccups as well: a stream
    // that came with plenty of it starts at once, others wait for the buffer duration.
    static qint64 startLatencyMs(const Intake& intake, qint64 wanted);
    static GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data);
    static void onSourceSetup(GstElement*, GstElement* source, gpointer data);
    static GstPadProbeReturn onSinkBuffer(GstPad*, GstPadProbeInfo*, gpointer data);
};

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

void MediaPlayer::Impl::onSourceSetup(GstElement*, GstElement* source, gpointer data) {
    const std::shared_ptr<Intake>& counted = *static_cast<std::shared_ptr<Intake>*>(data);
    counted->reset();
    if (GstPad* pad = gst_element_get_static_pad(source, "src")) {
        gst_pad_add_probe(
            pad, GST_PAD_PROBE_TYPE_BUFFER,
            [](GstPad*, GstPadProbeInfo* info, gpointer d) {
                if (GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info)) {
                    (*static_cast<std::shared_ptr<Intake>*>(d))
                        ->bytes.fetch_add(gst_buffer_get_size(buffer));
                }
                return GST_PAD_PROBE_OK;
            },
            new std::shared_ptr<Intake>(counted),
            [](gpointer d) { delete static_cast<std::shared_ptr<Intake>*>(d); });
        gst_object_unref(pad);
    }
    GObjectClass* cls = G_OBJECT_GET_CLASS(source);
    if (g_object_class_find_property(cls, "iradio-mode") != nullptr) {
        g_object_set(source, "iradio-mode", TRUE, nullptr);
    }
    if (g_object_class_find_property(cls, "user-agent") != nullptr) {
        g_object_set(source, "user-agent", gst::userAgent().toUtf8().constData(), nullptr);
    }
    if (g_object_class_find_property(cls, "timeout") != nullptr) {
        g_object_set(source, "timeout", guint(MediaAsset::kProbeTimeoutSeconds), nullptr);
    }
}

GstPadProbeReturn MediaPlayer::Impl::onSinkBuffer(GstPad*, GstPadProbeInfo*, gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return GST_PAD_PROBE_OK;
}

GstBusSyncReply MediaPlayer::Impl::onBusMessage(GstBus*, GstMessage* message, gpointer data) {
    auto* context = static_cast<BusContext*>(data);
    Event event;
    event.generation = context->generation->load();
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR:
            event.type = EventType::error;
            event.title = gst::errorText(message);
            break;
        case GST_MESSAGE_EOS:
            event.type = EventType::endOfStream;
            break;
        case GST_MESSAGE_ASYNC_DONE:
            event.type = EventType::prerolled;
            if (auto starter = context->starter.lock()) {
                starter->prerolled = true;
                starter->poke();
            }
            break;
        case GST_MESSAGE_CLOCK_LOST:
            event.type = EventType::clockLost;
            break;
        case GST_MESSAGE_LATENCY:
            event.type = EventType::latency;
            break;
        case GST_MESSAGE_STATE_CHANGED: {
            GstState newState = GST_STATE_VOID_PENDING;
            gst_message_parse_state_changed(message, nullptr, &newState, nullptr);
            if (GST_MESSAGE_SRC(message) == GST_OBJECT(context->pipeline) &&
                newState == GST_STATE_PLAYING) {
                context->playingSinceMs->store(Clock::shared().monotonicMs());
            }
            return GST_BUS_DROP;
        }
        case GST_MESSAGE_REQUEST_STATE: {
            // The sound server asks our stream to make way for another program, or lets it
            // go on: an interruption of the audio session.
            GstState requested = GST_STATE_VOID_PENDING;
            gst_message_parse_request_state(message, &requested);
            if (requested == GST_STATE_PAUSED || requested == GST_STATE_PLAYING) {
                AudioSession::shared().soundServerRequestedCork(requested == GST_STATE_PAUSED);
            }
            return GST_BUS_DROP;
        }
        case GST_MESSAGE_TAG: {
            GstTagList* tags = nullptr;
            gst_message_parse_tag(message, &tags);
            guint bitrate = 0;
            if (gst_tag_list_get_uint(tags, GST_TAG_NOMINAL_BITRATE, &bitrate) ||
                gst_tag_list_get_uint(tags, GST_TAG_BITRATE, &bitrate)) {
                context->intake->bitrate.store(bitrate);
            }
            gchar* title = nullptr;
            const bool found = gst_tag_list_get_string(tags, GST_TAG_TITLE, &title);
            if (found) {
                event.type = EventType::title;
                event.title = QString::fromUtf8(title);
                g_free(title);
            }
            gst_tag_list_unref(tags);
            if (!found) {
                return GST_BUS_DROP;
            }
            break;
        }
        default:
            return GST_BUS_DROP;
    }
    Clock::shared().postToMain([weak = context->impl, event] {
        if (auto impl = weak.lock()) {
            impl->handle(event);
        }
    });
    return GST_BUS_DROP;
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

qint64 MediaPlayer::Impl::startLatencyMs(const Intake& intake, qint64 wanted) {
    const quint64 bitrate = intake.bitrate.load();
    // Unknown without a bit rate: then the whole duration is waited for.
    const qint64 ahead = bitrate > 0 ? qint64(intake.bytes.load() * 8 * 1000 / bitrate) : qint64(0);
    // The data may have come in one piece that the pace of the stream does not repeat soon: one
    // buffer duration of what is ahead is not counted on.
    return std::clamp(2 * wanted - ahead, std::min(kLeastLatencyMs, wanted), wanted);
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
