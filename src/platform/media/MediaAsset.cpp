#include "platform/media/MediaAsset.h"

#include "platform/media/GstRuntime.h"

#include <gst/gst.h>

namespace vellaro {

namespace {

void stopPipeline(GstElement* pipeline) {
    if (pipeline == nullptr) {
        return;
    }
    // May be called on a streaming thread, which cannot shut its own pipeline down.
    gst_element_call_async(
        pipeline,
        [](GstElement* element, gpointer) { gst_element_set_state(element, GST_STATE_NULL); },
        nullptr, nullptr);
    gst_object_unref(pipeline);
}

}  // namespace

std::shared_ptr<MediaAsset> MediaAsset::assetWithURL(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        return nullptr;
    }
    return std::shared_ptr<MediaAsset>(new MediaAsset(url));
}

MediaAsset::MediaAsset(QUrl url) : url_(std::move(url)) {}

MediaAsset::~MediaAsset() = default;

MediaKeyStatus MediaAsset::statusOfPlayable() const {
    std::lock_guard lock(mutex_);
    return status_;
}

bool MediaAsset::isPlayable() const {
    std::lock_guard lock(mutex_);
    return playable_;
}

void MediaAsset::loadPlayableAsync(Completion completion) {
    {
        std::lock_guard lock(mutex_);
        if (status_ == MediaKeyStatus::loading) {
            return;
        }
        status_ = MediaKeyStatus::loading;
        completion_ = std::move(completion);
        self_ = shared_from_this();
    }
    if (!gst::ensureInitialized()) {
        finish(MediaKeyStatus::failed, false);
        return;
    }
    const QByteArray uri = url_.toEncoded();
    GstElement* pipeline = gst_pipeline_new("playable-probe");
    GstElement* source = gst_element_make_from_uri(GST_URI_SRC, uri.constData(), nullptr, nullptr);
    GstElement* typefind = gst_element_factory_make("typefind", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (source == nullptr || typefind == nullptr || sink == nullptr) {
        for (GstElement* e : {source, typefind, sink}) {
            if (e != nullptr) {
                gst_object_unref(e);
            }
        }
        gst_object_unref(pipeline);
        finish(MediaKeyStatus::failed, false);
        return;
    }
    GObjectClass* sourceClass = G_OBJECT_GET_CLASS(source);
    // The probe asks for the plain stream; metadata interleaving would hide its format.
    if (g_object_class_find_property(sourceClass, "iradio-mode") != nullptr) {
        g_object_set(source, "iradio-mode", FALSE, nullptr);
    }
    if (g_object_class_find_property(sourceClass, "timeout") != nullptr) {
        g_object_set(source, "timeout", guint(kProbeTimeoutSeconds), nullptr);
    }
    if (g_object_class_find_property(sourceClass, "user-agent") != nullptr) {
        g_object_set(source, "user-agent", gst::userAgent().toUtf8().constData(), nullptr);
    }
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), source, typefind, sink, nullptr);
    gst_element_link_many(source, typefind, sink, nullptr);
    // Callbacks may still run on streaming threads after the asset is gone; they hold it weakly.
    using Weak = std::weak_ptr<MediaAsset>;
    const auto freeWeak = [](gpointer data, GClosure*) { delete static_cast<Weak*>(data); };
    g_signal_connect_data(typefind, "have-type", G_CALLBACK(&MediaAsset::onHaveType),
                          new Weak(weak_from_this()), freeWeak, GConnectFlags(0));

    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer data) -> GstBusSyncReply {
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR ||
                GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
                if (auto asset = static_cast<Weak*>(data)->lock()) {
                    asset->finish(MediaKeyStatus::failed, false);
                }
            }
            return GST_BUS_DROP;
        },
        new Weak(weak_from_this()), [](gpointer data) { delete static_cast<Weak*>(data); });
    gst_object_unref(bus);
    {
        std::lock_guard lock(mutex_);
        pipeline_ = pipeline;
    }
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        finish(MediaKeyStatus::failed, false);
    }
}

void MediaAsset::onHaveType(GstElement*, unsigned, void* caps, void* weak) {
    if (auto asset = static_cast<std::weak_ptr<MediaAsset>*>(weak)->lock()) {
        const bool playable = gst::canHandle(static_cast<const GstCaps*>(caps));
        asset->finish(MediaKeyStatus::loaded, playable);
    }
}

void MediaAsset::cancelLoading() {
    finish(MediaKeyStatus::cancelled, false);
}

void MediaAsset::finish(MediaKeyStatus status, bool playable) {
    Completion completion;
    GstElement* pipeline = nullptr;
    std::shared_ptr<MediaAsset> keepAlive;
    {
        std::lock_guard lock(mutex_);
        if (status_ != MediaKeyStatus::loading) {
            return;
        }
        status_ = status;
        playable_ = playable;
        completion = std::move(completion_);
        completion_ = nullptr;
        pipeline = pipeline_;
        pipeline_ = nullptr;
        keepAlive = std::move(self_);
    }
    stopPipeline(pipeline);
    if (completion) {
        completion();
    }
}

}  // namespace vellaro
