#include "platform/media/GstRuntime.h"

#include <QCoreApplication>

#include <gst/gst.h>

#include <mutex>

namespace vellaro::gst {

bool ensureInitialized() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        GError* error = nullptr;
        ok = gst_init_check(nullptr, nullptr, &error);
        if (error != nullptr) {
            g_error_free(error);
        }
    });
    return ok;
}

bool canHandle(const GstCaps* caps) {
    if (caps == nullptr || gst_caps_is_empty(caps) || gst_caps_is_any(caps)) {
        return false;
    }
    const gchar* name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    // Pages, playlists of text and subtitles are not streams we can play.
    if (g_str_has_prefix(name, "text/") || g_str_has_prefix(name, "application/x-subtitle") ||
        g_str_has_prefix(name, "image/")) {
        return false;
    }
    GList* factories = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODABLE,
                                                             GST_RANK_MARGINAL);
    GList* matching = gst_element_factory_list_filter(factories, caps, GST_PAD_SINK, FALSE);
    const bool result = matching != nullptr;
    gst_plugin_feature_list_free(matching);
    gst_plugin_feature_list_free(factories);
    return result;
}

QString userAgent() {
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("Vellaro/") + (version.isEmpty() ? QStringLiteral("0.1") : version);
}

}  // namespace vellaro::gst
