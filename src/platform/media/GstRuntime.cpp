#include "platform/media/GstRuntime.h"

#include "platform/desktop/DesktopEntry.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <gst/gst.h>

#include <dlfcn.h>
#include <link.h>

#include <cerrno>
#include <mutex>
#include <thread>

namespace vellaro::gst {

namespace {

// GStreamer's own registry file and plugin folders, when the environment leaves them to it.
bool defaultLayout(QString* registry, QStringList* folders) {
    for (const char* name :
         {"GST_REGISTRY", "GST_REGISTRY_1_0", "GST_REGISTRY_UPDATE", "GST_PLUGIN_PATH",
          "GST_PLUGIN_PATH_1_0", "GST_PLUGIN_SYSTEM_PATH", "GST_PLUGIN_SYSTEM_PATH_1_0"}) {
        if (qEnvironmentVariableIsSet(name)) {
            return false;
        }
    }
#if defined(__x86_64__)
    const char* cpu = "x86_64";
#elif defined(__aarch64__)
    const char* cpu = "aarch64";
#else
    return false;
#endif
    // The system plugins sit beside the core library, in its "gstreamer-1.0" folder.
    void* core = dlopen("libgstreamer-1.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (core == nullptr) {
        return false;
    }
    link_map* map = nullptr;
    const bool found = dlinfo(core, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr &&
                       map->l_name != nullptr && map->l_name[0] == '/';
    const QString library = found ? QString::fromLocal8Bit(map->l_name) : QString();
    dlclose(core);
    if (!found) {
        return false;
    }
    const QString system = QFileInfo(library).absolutePath() + QStringLiteral("/gstreamer-1.0");
    if (!QFileInfo(system).isDir()) {
        return false;
    }
    *registry = QString::fromUtf8(g_get_user_cache_dir()) +
                QStringLiteral("/gstreamer-1.0/registry.") + QLatin1String(cpu) +
                QStringLiteral(".bin");
    *folders = {QString::fromUtf8(g_get_user_data_dir()) + QStringLiteral("/gstreamer-1.0/plugins"),
                system};
    return true;
}

bool registryIsCurrent() {
    QString registry;
    QStringList folders;
    return defaultLayout(&registry, &folders) && !registryNeedsUpdate(registry, folders);
}

}  // namespace

bool registryNeedsUpdate(const QString& registryPath, const QStringList& pluginFolders) {
    const QFileInfo registry(registryPath);
    if (!registry.isFile()) {
        return true;
    }
    const QDateTime written = registry.lastModified();
    for (const QString& folder : pluginFolders) {
        const QFileInfo top(folder);
        if (!top.exists()) {
            continue;
        }
        if (top.lastModified() >= written) {
            return true;
        }
        // A plugin added, removed or replaced by renaming changes its folder; one rewritten in
        // place changes itself.
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileInfo().lastModified() >= written) {
                return true;
            }
        }
    }
    return false;
}

// Streams of the common types are found and decoded without loading the ffmpeg wrapper plugin
// (with its filter library and what that pulls in): its typefinders are dropped from the
// registry in memory (the base typefinders know MP3, AAC, Ogg, FLAC, WAV and playlists), and
// mpg123's MP3 decoder ranks above the wrapper's, which otherwise wins the equal rank by name.
// The wrapper's decoders stay for the types only it decodes.
static void preferLeanPlugins() {
    GstRegistry* registry = gst_registry_get();
    GList* features = gst_registry_get_feature_list_by_plugin(registry, "libav");
    for (GList* item = features; item != nullptr; item = item->next) {
        auto* feature = GST_PLUGIN_FEATURE(item->data);
        if (GST_IS_TYPE_FIND_FACTORY(feature)) {
            gst_registry_remove_feature(registry, feature);
        }
    }
    gst_plugin_feature_list_free(features);
    GstPluginFeature* mpg123 = gst_registry_lookup_feature(registry, "mpg123audiodec");
    GstPluginFeature* wrapped = gst_registry_lookup_feature(registry, "avdec_mp3");
    if (mpg123 != nullptr && wrapped != nullptr &&
        gst_plugin_feature_get_rank(mpg123) <= gst_plugin_feature_get_rank(wrapped)) {
        gst_plugin_feature_set_rank(mpg123, gst_plugin_feature_get_rank(wrapped) + 1);
    }
    for (GstPluginFeature* feature : {mpg123, wrapped}) {
        if (feature != nullptr) {
            gst_object_unref(feature);
        }
    }
}

bool ensureInitialized() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        // Unless a plugin folder changed, the registry is used as it is: GStreamer would otherwise
        // run its plugin scanner on every start where HOME differs from the last (plugins that
        // depend on paths under HOME, none of which the program uses, are scanned again).
        QByteArray program(program_invocation_short_name);
        QByteArray noUpdate("--gst-disable-registry-update");
        char* arguments[] = {program.data(), noUpdate.data(), nullptr};
        int count = registryIsCurrent() ? 2 : 1;
        char** argv = arguments;
        GError* error = nullptr;
        ok = gst_init_check(&count, &argv, &error);
        if (error != nullptr) {
            g_error_free(error);
        }
        if (ok) {
            preferLeanPlugins();
        }
    });
    return ok;
}

void startInitializing(std::function<void()> whenReady) {
    std::thread([whenReady = std::move(whenReady)] {
        if (ensureInitialized()) {
            if (whenReady) {
                whenReady();
            }
        }
    }).detach();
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
