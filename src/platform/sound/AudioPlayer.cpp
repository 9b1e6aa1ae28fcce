#include "platform/sound/AudioPlayer.h"

#include "platform/media/GstRuntime.h"
#include "platform/sound/DecodedSound.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QTimer>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace vellaro {

namespace {

// About 90 ms of CD-quality sound per buffer.
constexpr qint64 kChunkFrames = 4096;
constexpr std::chrono::milliseconds kIdleRelease{10000};

}  // namespace

// Frames are counted across passes: frame f of the sound is heard at every total t with
// t % frames == f, and t / frames is the pass.
struct AudioPlayer::State {
    QString path;
    QByteArray title;
    std::shared_ptr<const QByteArray> samples;
    qint64 frames = 0;
    int rate = 0;
    int bytesPerFrame = 0;
    GstElement* pipeline = nullptr;
    GstElement* source = nullptr;
    GstElement* gain = nullptr;
    std::atomic<int> loops{0};
    std::atomic<bool> playing{false};
    float volume = 1.0F;
    QTimer idleTimer;

    // Main thread only.
    bool ready = false;        // the samples are there (they may still be decoding)
    bool prepared = false;     // prepareToPlay() came before the samples
    bool open = false;         // the pipeline is above NULL
    qint64 heardBase = 0;      // the total at which the pipeline's time starts
    qint64 heardAtPlay = 0;    // the total heard when play() was last called
    std::optional<int> passesAtEnd;

    // The feed, on the source's streaming thread; the main thread sets it up while the
    // pipeline is in NULL and reads it after the end.
    std::mutex feedMutex;
    qint64 feedBase = 0;       // the total of the first frame the pipeline gets
    qint64 pushedFrames = 0;   // frames given to the pipeline since it opened
    qint64 passAtPlay = 0;     // the pass heard when play() was last called
    bool fedToEnd = false;
    int passesFed = 0;         // passes since play() when the feed ended
    std::atomic<bool> titled{false};

    ~State() {
        if (pipeline != nullptr) {
            GstBus* bus = gst_element_get_bus(pipeline);
            gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
            gst_object_unref(bus);
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }
    }

    // On the main thread, once the samples are decoded: starts what was asked for meanwhile.
    void install(std::optional<DecodedSound> sound, const QString& error) {
        GstCaps* caps = sound ? gst_caps_from_string(sound->caps.constData()) : nullptr;
        if (caps == nullptr) {
            qWarning("%s: %s", qPrintable(path), qPrintable(error));
            playing.store(false);
            return;
        }
        g_object_set(source, "caps", caps, nullptr);
        gst_caps_unref(caps);
        rate = sound->rate;
        bytesPerFrame = sound->bytesPerFrame;
        frames = sound->frames();
        samples = std::make_shared<const QByteArray>(std::move(sound->samples));
        ready = true;
        if (playing.load()) {
            playing.store(openOutput(GST_STATE_PLAYING));
        } else if (prepared) {
            openOutput(GST_STATE_PAUSED);
            releaseLater();
        }
    }

    // The total heard so far.
    qint64 heard() const {
        gint64 position = 0;
        if (!open || !gst_element_query_position(pipeline, GST_FORMAT_TIME, &position) ||
            position < 0) {
            return heardBase;
        }
        return heardBase + gst_util_uint64_scale_int_round(static_cast<guint64>(position), rate,
                                                           GST_SECOND);
    }

    bool openOutput(GstState target) {
        if (!open) {
            {
                const std::lock_guard<std::mutex> lock(feedMutex);
                feedBase = heardBase;
                pushedFrames = 0;
                fedToEnd = false;
            }
            titled.store(false);
            open = true;
        }
        return gst_element_set_state(pipeline, target) != GST_STATE_CHANGE_FAILURE;
    }

    // Closes the output; the next opening goes on from startAt.
    void release(qint64 startAt) {
        idleTimer.stop();
        if (open) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            open = false;
        }
        heardBase = startAt;
    }

    void releaseLater() { idleTimer.start(); }

    // On the streaming thread: the next piece of the sound, or its end.
    void feed(GstAppSrc* source) {
        std::unique_lock<std::mutex> lock(feedMutex);
        if (fedToEnd) {
            return;
        }
        const qint64 total = feedBase + pushedFrames;
        const qint64 at = total % frames;
        if (at == 0 && total > 0) {
            // A pass ended: go round again, or stop.
            const qint64 passesDone = total / frames - passAtPlay;
            const int allowed = loops.load();
            if (allowed >= 0 && passesDone > allowed) {
                fedToEnd = true;
                passesFed = static_cast<int>(passesDone);
                lock.unlock();
                gst_app_src_end_of_stream(source);
                return;
            }
        }
        const qint64 count = std::min(kChunkFrames, frames - at);
        const gsize size = static_cast<gsize>(count * bytesPerFrame);
        auto* keep = new std::shared_ptr<const QByteArray>(samples);
        GstBuffer* buffer = gst_buffer_new_wrapped_full(
            GST_MEMORY_FLAG_READONLY, const_cast<char*>(samples->constData()),
            static_cast<gsize>(samples->size()), static_cast<gsize>(at * bytesPerFrame), size,
            keep, [](gpointer data) { delete static_cast<std::shared_ptr<const QByteArray>*>(data); });
        const guint64 start = gst_util_uint64_scale_int(pushedFrames, GST_SECOND, rate);
        pushedFrames += count;
        const guint64 end = gst_util_uint64_scale_int(pushedFrames, GST_SECOND, rate);
        GST_BUFFER_PTS(buffer) = start;
        GST_BUFFER_DURATION(buffer) = end - start;
        lock.unlock();
        gst_app_src_push_buffer(source, buffer);
    }

    // On the main thread, when the last pass has been heard.
    void reachedEnd() {
        {
            const std::lock_guard<std::mutex> lock(feedMutex);
            if (!fedToEnd) {
                return;
            }
            passesAtEnd = passesFed;
        }
        playing.store(false);
        release(0);
    }
};

std::unique_ptr<AudioPlayer> AudioPlayer::create(const QString& path, QString* error,
                                                 const QString& streamName) {
    // A sound that is not cached yet is decoded on a worker thread; the player plays it
    // once it is there.
    QString problem;
    std::optional<DecodedSound> sound = cachedSound(path, soundCacheFolder(), &problem);
    if (!problem.isEmpty()) {
        if (error != nullptr) {
            *error = problem;
        }
        return nullptr;
    }
    const bool initialized = gst::ensureInitialized();
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* gain = gst_element_factory_make("volume", nullptr);
    GstElement* toSink = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    const QByteArray sinkDescription = qEnvironmentVariableIsEmpty("VELLARO_AUDIO_SINK")
                                           ? QByteArray("autoaudiosink")
                                           : qgetenv("VELLARO_AUDIO_SINK");
    GError* parseError = nullptr;
    GstElement* sink =
        gst_parse_bin_from_description(sinkDescription.constData(), TRUE, &parseError);
    if (parseError != nullptr) {
        g_error_free(parseError);
    }
    const bool made = initialized && pipeline != nullptr && source != nullptr &&
                      convert != nullptr && gain != nullptr && toSink != nullptr &&
                      resample != nullptr && sink != nullptr;
    const QByteArray title =
        (streamName.isEmpty() ? QFileInfo(path).completeBaseName() : streamName).toUtf8();
    if (made) {
        gst::labelSoundStream(pipeline, title.constData(), "music", true);
        gst_bin_add_many(GST_BIN(pipeline), source, convert, gain, toSink, resample, sink,
                         nullptr);
    } else {
        for (GstElement* element : {pipeline, source, convert, gain, toSink, resample, sink}) {
            if (element != nullptr) {
                gst_object_unref(element);
            }
        }
    }
    if (!made || !gst_element_link_many(source, convert, gain, toSink, resample, sink, nullptr)) {
        if (made) {
            gst_object_unref(pipeline);
        }
        if (error != nullptr) {
            *error = QStringLiteral("No audio player is available.");
        }
        return nullptr;
    }
    g_object_set(source, "format", GST_FORMAT_TIME, "is-live", FALSE, nullptr);

    auto state = std::make_shared<State>();
    state->path = QFileInfo(path).absoluteFilePath();
    state->title = title;
    state->pipeline = pipeline;
    state->source = source;
    state->gain = gain;
    state->idleTimer.setSingleShot(true);
    state->idleTimer.setInterval(kIdleRelease);
    State* raw = state.get();
    QObject::connect(&state->idleTimer, &QTimer::timeout, [raw] {
        if (!raw->playing.load()) {
            raw->release(raw->heard());
        }
    });

    // The pipeline goes to NULL, which stops the streaming thread, before the state goes.
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = [](GstAppSrc* src, guint, gpointer data) {
        static_cast<State*>(data)->feed(src);
    };
    gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, raw, nullptr);
    // The sound server names the stream after the title of the first tags (there are no others).
    GstPad* sourcePad = gst_element_get_static_pad(source, "src");
    gst_pad_add_probe(
        sourcePad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad* pad, GstPadProbeInfo*, gpointer data) {
            auto* s = static_cast<State*>(data);
            if (!s->titled.exchange(true)) {
                gst_pad_push_event(pad, gst_event_new_tag(gst_tag_list_new(
                                            GST_TAG_TITLE, s->title.constData(), nullptr)));
            }
            return GST_PAD_PROBE_OK;
        },
        raw, nullptr);
    gst_object_unref(sourcePad);

    GstBus* bus = gst_element_get_bus(pipeline);
    auto* weak = new std::weak_ptr<State>(state);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer data) -> GstBusSyncReply {
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
                const std::weak_ptr<State> target = *static_cast<std::weak_ptr<State>*>(data);
                QMetaObject::invokeMethod(QCoreApplication::instance(), [target] {
                    if (const auto alive = target.lock()) {
                        alive->reachedEnd();
                    }
                });
            } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
                const std::weak_ptr<State> target = *static_cast<std::weak_ptr<State>*>(data);
                if (const auto alive = target.lock()) {
                    alive->playing.store(false);
                }
            }
            gst_message_unref(message);
            return GST_BUS_DROP;
        },
        weak, [](gpointer data) { delete static_cast<std::weak_ptr<State>*>(data); });
    gst_object_unref(bus);

    if (sound) {
        state->install(std::move(sound), QString());
    } else {
        // The result goes to the main thread; a player destroyed meanwhile drops it.
        std::thread([target = std::weak_ptr<State>(state), file = state->path] {
            QString decodeError;
            std::optional<DecodedSound> decoded = loadSound(file, soundCacheFolder(), &decodeError);
            QCoreApplication* app = QCoreApplication::instance();
            if (app == nullptr) {
                return;
            }
            QMetaObject::invokeMethod(
                app, [target, decoded = std::move(decoded), decodeError]() mutable {
                    if (const auto alive = target.lock()) {
                        alive->install(std::move(decoded), decodeError);
                    }
                });
        }).detach();
    }
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(std::move(state)));
}

AudioPlayer::AudioPlayer(std::shared_ptr<State> state) : state_(std::move(state)) {}

AudioPlayer::~AudioPlayer() = default;

int AudioPlayer::numberOfLoops() const {
    return state_->loops.load();
}

void AudioPlayer::setNumberOfLoops(int loops) {
    state_->loops.store(loops);
}

bool AudioPlayer::prepareToPlay() {
    if (state_->playing.load()) {
        return true;
    }
    if (!state_->ready) {
        state_->prepared = true;
        return true;
    }
    const bool ok = state_->openOutput(GST_STATE_PAUSED);
    state_->releaseLater();
    return ok;
}

void AudioPlayer::play() {
    State& s = *state_;
    if (s.playing.load()) {
        return;
    }
    s.idleTimer.stop();
    s.passesAtEnd.reset();
    if (!s.ready) {
        s.playing.store(true);
        return;
    }
    s.heardAtPlay = s.heard();
    {
        const std::lock_guard<std::mutex> lock(s.feedMutex);
        s.passAtPlay = s.heardAtPlay / s.frames;
    }
    s.playing.store(s.openOutput(GST_STATE_PLAYING));
}

void AudioPlayer::pause() {
    State& s = *state_;
    s.playing.store(false);
    if (s.open) {
        gst_element_set_state(s.pipeline, GST_STATE_PAUSED);
        s.releaseLater();
    }
}

void AudioPlayer::stop() {
    state_->playing.store(false);
    state_->release(0);
}

bool AudioPlayer::isPlaying() const {
    return state_->playing.load();
}

float AudioPlayer::volume() const {
    return state_->volume;
}

void AudioPlayer::setVolume(float volume) {
    state_->volume = std::clamp(volume, 0.0F, 1.0F);
    g_object_set(state_->gain, "volume", static_cast<gdouble>(state_->volume), nullptr);
}

double AudioPlayer::currentTime() const {
    if (!state_->ready) {
        return 0;
    }
    return static_cast<double>(state_->heard() % state_->frames) / state_->rate;
}

double AudioPlayer::duration() const {
    if (!state_->ready) {
        return 0;
    }
    return static_cast<double>(state_->frames) / state_->rate;
}

int AudioPlayer::completedPasses() const {
    const State& s = *state_;
    if (s.passesAtEnd) {
        return *s.passesAtEnd;
    }
    if (!s.ready) {
        return 0;
    }
    return static_cast<int>(std::max<qint64>(
        0, s.heard() / s.frames - s.heardAtPlay / s.frames));
}

void AudioPlayer::setIdleRelease(std::chrono::milliseconds delay) {
    state_->idleTimer.setInterval(delay);
}

bool AudioPlayer::holdsOutput() const {
    return state_->open;
}

QString AudioPlayer::path() const {
    return state_->path;
}

}  // namespace vellaro
