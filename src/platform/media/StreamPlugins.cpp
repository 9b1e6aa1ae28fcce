#include "platform/media/StreamPlugins.h"

#include <gst/gst.h>

#include <initializer_list>
#include <mutex>

namespace vellaro::gst {

namespace {

void loadPlugins(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (GstPlugin* plugin = gst_plugin_load_by_name(name)) {
            gst_object_unref(plugin);
        }
    }
}

// FFmpeg's decoders come after any other that can decode the stream: the first of them loads the
// whole of FFmpeg, which takes longer than the rest of the start of the sound.
GValueArray* sortDecoders(GstElement*, GstPad*, GstCaps*, GValueArray* factories, gpointer) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const auto heavy = [factories](guint i) {
        auto* factory = GST_PLUGIN_FEATURE(g_value_get_object(g_value_array_get_nth(factories, i)));
        const gchar* plugin = gst_plugin_feature_get_plugin_name(factory);
        return plugin != nullptr && g_strcmp0(plugin, "libav") == 0;
    };
    bool reorder = false;
    for (guint i = 0; i + 1 < factories->n_values && !reorder; ++i) {
        reorder = heavy(i) && !heavy(i + 1);
    }
    if (!reorder) {
        return nullptr;
    }
    GValueArray* sorted = g_value_array_new(factories->n_values);
    for (const bool last : {false, true}) {
        for (guint i = 0; i < factories->n_values; ++i) {
            if (heavy(i) == last) {
                g_value_array_append(sorted, g_value_array_get_nth(factories, i));
            }
        }
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    return sorted;
}

void onElementSetup(GstElement*, GstElement* element, gpointer) {
    if (g_strcmp0(G_OBJECT_TYPE_NAME(element), "GstURIDecodeBin") == 0) {
        g_signal_connect(element, "autoplug-sort", G_CALLBACK(&sortDecoders), nullptr);
    }
}

}  // namespace

void putWrapperDecodersLast(GstElement* playbin) {
    g_signal_connect(playbin, "element-setup", G_CALLBACK(&onElementSetup), nullptr);
}

void preloadStreamPlugins(GstElement* pipeline) {
    static std::once_flag once;
    std::call_once(once, [pipeline] {
        gst_element_call_async(
            pipeline,
            [](GstElement*, gpointer) {
                // Type finding of any payload runs the subtitle parser's type finder too.
                loadPlugins({"icydemux", "typefindfunctions", "subparse", "audioparsers", "mpg123",
                             "audioconvert", "audioresample", "volume"});
            },
            nullptr, nullptr);
    });
}

}  // namespace vellaro::gst
