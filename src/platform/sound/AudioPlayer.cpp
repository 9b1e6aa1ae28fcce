#include "platform/sound/AudioPlayer.h"

#include "platform/media/GstRuntime.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QUrl>

#include <gst/gst.h>

#include <algorithm>
#include <atomic>

namespace vellaro {

struct AudioPlayer::State {
    QString path;
    GstElement* pipeline = nullptr;
    std::atomic<int> loops{0};
    std::atomic<int> passes{0};
    std::atomic<bool> playing{false};
    float volume = 1.0F;

    // Runs on the main thread when the sound reaches its end.
    void reachedEnd() {
        passes.fetch_add(1);
        const int allowed = loops.load();
        if (playing.load() && (allowed < 0 || passes.load() <= allowed)) {
            gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                                    static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH), 0);
            return;
        }
        playing.store(false);
        gst_element_set_state(pipeline, GST_STATE_PAUSED);
        gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                                static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH), 0);
    }

    ~State() {
        if (pipeline != nullptr) {
            GstBus* bus = gst_element_get_bus(pipeline);
            gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
            gst_object_unref(bus);
            gst_element_set_state(pipeline, GST_STATE_NULL);
            gst_object_unref(pipeline);
        }
    }
};

std::unique_ptr<AudioPlayer> AudioPlayer::create(const QString& path, QString* error,
                                                 const QString& streamName) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        if (error != nullptr) {
            *error = QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened.")
                         .arg(info.fileName());
        }
        return nullptr;
    }
    if (!gst_is_initialized()) {
        gst_init(nullptr, nullptr);
    }
    GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
    if (pipeline == nullptr) {
        if (error != nullptr) {
            *error = QStringLiteral("No audio player is available.");
        }
        return nullptr;
    }
    const QByteArray uri = QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded();
    g_object_set(pipeline, "uri", uri.constData(), nullptr);
    // Audio only.
    g_object_set(pipeline, "flags", 0x2 /* audio */, nullptr);
    gst::labelSoundStream(
        pipeline,
        (streamName.isEmpty() ? info.completeBaseName() : streamName).toUtf8().constData(), "music",
        true);
    const QByteArray sinkDescription = qEnvironmentVariableIsEmpty("VELLARO_AUDIO_SINK")
                                           ? QByteArray("autoaudiosink")
                                           : qgetenv("VELLARO_AUDIO_SINK");
    GError* parseError = nullptr;
    GstElement* sink =
        gst_parse_bin_from_description(sinkDescription.constData(), TRUE, &parseError);
    if (parseError != nullptr) {
        g_error_free(parseError);
    }
    if (sink != nullptr) {
        g_object_set(pipeline, "audio-sink", sink, nullptr);
    }

    auto state = std::make_shared<State>();
    state->path = info.absoluteFilePath();
    state->pipeline = pipeline;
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
    return gst_element_set_state(state_->pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

void AudioPlayer::play() {
    if (state_->playing.load()) {
        return;
    }
    state_->passes.store(0);
    state_->playing.store(gst_element_set_state(state_->pipeline, GST_STATE_PLAYING) !=
                          GST_STATE_CHANGE_FAILURE);
}

void AudioPlayer::pause() {
    state_->playing.store(false);
    gst_element_set_state(state_->pipeline, GST_STATE_PAUSED);
}

void AudioPlayer::stop() {
    state_->playing.store(false);
    gst_element_set_state(state_->pipeline, GST_STATE_PAUSED);
    gst_element_seek_simple(state_->pipeline, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH), 0);
}

bool AudioPlayer::isPlaying() const {
    return state_->playing.load();
}

float AudioPlayer::volume() const {
    return state_->volume;
}

void AudioPlayer::setVolume(float volume) {
    state_->volume = std::clamp(volume, 0.0F, 1.0F);
    g_object_set(state_->pipeline, "volume", static_cast<gdouble>(state_->volume), nullptr);
}

double AudioPlayer::currentTime() const {
    gint64 position = 0;
    if (!gst_element_query_position(state_->pipeline, GST_FORMAT_TIME, &position)) {
        return 0;
    }
    return static_cast<double>(position) / GST_SECOND;
}

int AudioPlayer::completedPasses() const {
    return state_->passes.load();
}

QString AudioPlayer::path() const {
    return state_->path;
}

}  // namespace vellaro
