#include "platform/media/GstRuntime.h"

#include "platform/desktop/DesktopEntry.h"

#include <QCoreApplication>
#include <QRegularExpression>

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

namespace {

struct StreamLabel {
    QByteArray mediaName;
    QByteArray role;
    bool keepName;
};

// The sink names its stream after the title (or else the description) of the tags it gets:
// every tag list becomes the stream's own name.
GstPadProbeReturn retitle(GstPad*, GstPadProbeInfo* info, gpointer data) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_TAG) {
        return GST_PAD_PROBE_OK;
    }
    const auto* name = static_cast<const QByteArray*>(data);
    gst_event_unref(event);
    GST_PAD_PROBE_INFO_DATA(info) =
        gst_event_new_tag(gst_tag_list_new(GST_TAG_TITLE, name->constData(), nullptr));
    return GST_PAD_PROBE_OK;
}

// Runs on the thread that builds the sink, for every element added anywhere in the pipeline.
void labelSink(GstBin*, GstBin*, GstElement* element, gpointer data) {
    GObjectClass* cls = G_OBJECT_GET_CLASS(element);
    if (g_object_class_find_property(cls, "stream-properties") == nullptr) {
        return;
    }
    const auto* label = static_cast<const StreamLabel*>(data);
    GstStructure* properties = gst_structure_new(
        "properties", "application.name", G_TYPE_STRING, DesktopEntry::kName, "application.id",
        G_TYPE_STRING, DesktopEntry::kId, "application.icon_name", G_TYPE_STRING,
        DesktopEntry::kIconName, "media.role", G_TYPE_STRING, label->role.constData(), "media.name",
        G_TYPE_STRING, label->mediaName.constData(), nullptr);
    g_object_set(element, "stream-properties", properties, nullptr);
    gst_structure_free(properties);
    if (g_object_class_find_property(cls, "client-name") != nullptr) {
        g_object_set(element, "client-name", DesktopEntry::kName, nullptr);
    }
    if (label->keepName) {
        if (GstPad* pad = gst_element_get_static_pad(element, "sink")) {
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &retitle,
                              new QByteArray(label->mediaName),
                              [](gpointer d) { delete static_cast<QByteArray*>(d); });
            gst_object_unref(pad);
        }
    }
}

}  // namespace

void labelSoundStream(GstElement* pipeline, const char* mediaName, const char* role,
                      bool keepName) {
    g_signal_connect_data(
        pipeline, "deep-element-added", G_CALLBACK(&labelSink),
        new StreamLabel{QByteArray(mediaName), QByteArray(role), keepName},
        [](gpointer data, GClosure*) { delete static_cast<StreamLabel*>(data); }, GConnectFlags(0));
}

QString errorText(GstMessage* message) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    QString text = error != nullptr ? QString::fromUtf8(error->message) : QString();
    // Sources of HTTP streams put the status in the details: "Not Found (404), URL: ...".
    static const QRegularExpression status(QStringLiteral("\\((\\d{3})\\), URL: "));
    const QRegularExpressionMatch m =
        status.match(QString::fromUtf8(debug != nullptr ? debug : ""));
    if (m.hasMatch()) {
        text += QStringLiteral(" (HTTP %1)").arg(m.captured(1));
    }
    if (error != nullptr) {
        g_error_free(error);
    }
    g_free(debug);
    return text;
}

}  // namespace vellaro::gst
