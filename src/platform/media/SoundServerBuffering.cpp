#include "platform/media/SoundServerBuffering.h"

#include <gst/audio/gstaudiobasesink.h>
#include <gst/gst.h>

namespace vellaro::gst {

namespace {

struct Buffering {
    gint64 aheadUs = 0;
    gint64 portionUs = 0;
};

// Sets an int64 property unless something set it before.
void setUnlessSet(GObject* object, const char* name, gint64 value) {
    GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(object), name);
    if (spec == nullptr || value <= 0) {
        return;
    }
    GValue current = G_VALUE_INIT;
    g_value_init(&current, G_PARAM_SPEC_VALUE_TYPE(spec));
    g_object_get_property(object, name, &current);
    if (g_param_value_defaults(spec, &current)) {
        g_object_set(object, name, value, nullptr);
    }
    g_value_unset(&current);
}

// Runs on the thread that builds the sink, before it opens its stream at the sound server.
void bufferSink(GstBin*, GstBin*, GstElement* element, gpointer data) {
    if (!GST_IS_AUDIO_BASE_SINK(element)) {
        return;
    }
    const auto* buffering = static_cast<const Buffering*>(data);
    setUnlessSet(G_OBJECT(element), "buffer-time", buffering->aheadUs);
    setUnlessSet(G_OBJECT(element), "latency-time", buffering->portionUs);
}

}  // namespace

void bufferAtSoundServer(GstElement* pipeline, std::chrono::milliseconds ahead,
                         std::chrono::milliseconds portion) {
    using std::chrono::microseconds;
    g_signal_connect_data(
        pipeline, "deep-element-added", G_CALLBACK(&bufferSink),
        new Buffering{microseconds(ahead).count(), microseconds(portion).count()},
        [](gpointer data, GClosure*) { delete static_cast<Buffering*>(data); }, GConnectFlags(0));
}

}  // namespace vellaro::gst
