#include "platform/media/GstRuntime.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <gst/gst.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <set>
#include <string>

namespace vellaro {
namespace {

void setAge(const QString& path, int secondsAgo) {
    timespec when{};
    clock_gettime(CLOCK_REALTIME, &when);
    when.tv_sec -= secondsAgo;
    const timespec times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0)
        << path.toStdString();
}

// The registry is brought up to date only when it is missing or something in a plugin folder
// changed after it was written.
TEST(GstRuntime, TheRegistryIsUpdatedOnlyWhenAPluginFolderChanged) {
    struct Case {
        const char* name;
        std::function<void(const QString& root)> change;
        bool needsUpdate;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](const QString&) {}, false},
        {"registry missing",
         [](const QString& root) { QFile::remove(root + QStringLiteral("/registry.bin")); }, true},
        {"a plugin rewritten in place",
         [](const QString& root) { setAge(root + QStringLiteral("/system/libgsta.so"), 10); },
         true},
        {"a plugin in a subfolder rewritten",
         [](const QString& root) { setAge(root + QStringLiteral("/system/sub/libgstb.so"), 10); },
         true},
        {"a plugin added or removed (the folder changed)",
         [](const QString& root) { setAge(root + QStringLiteral("/system"), 10); }, true},
        {"the user's plugin folder made",
         [](const QString& root) {
             QDir().mkpath(root + QStringLiteral("/user"));
             setAge(root + QStringLiteral("/user"), 10);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const QString root = folder.path();
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/system/sub")));
        folder.write(QStringLiteral("system/libgsta.so"), "a");
        folder.write(QStringLiteral("system/sub/libgstb.so"), "b");
        folder.write(QStringLiteral("registry.bin"), "r");
        for (const QString& old : {QStringLiteral("/system/libgsta.so"),
                                   QStringLiteral("/system/sub/libgstb.so"),
                                   QStringLiteral("/system/sub"), QStringLiteral("/system")}) {
            setAge(root + old, 3600);
        }
        setAge(root + QStringLiteral("/registry.bin"), 60);
        c.change(root);
        EXPECT_EQ(gst::registryNeedsUpdate(root + QStringLiteral("/registry.bin"),
                                           {root + QStringLiteral("/user"),
                                            root + QStringLiteral("/system")}),
                  c.needsUpdate);
    }
}

struct Decoded {
    bool ended = false;               // played to its end without an error
    std::set<std::string> factories;  // every element the pipeline made, by factory
};

Decoded decodeThrough(const std::string& description) {
    Decoded result;
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (error != nullptr) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return result;
    }
    g_signal_connect(
        pipeline, "deep-element-added",
        G_CALLBACK(+[](GstBin*, GstBin*, GstElement* element, gpointer data) {
            if (GstElementFactory* factory = gst_element_get_factory(element)) {
                static_cast<Decoded*>(data)->factories.insert(GST_OBJECT_NAME(factory));
            }
        }),
        &result);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 20 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    result.ended = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message != nullptr) {
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return result;
}

bool fromWrapperPlugin(const std::string& factory) {
    GstPluginFeature* feature = gst_registry_lookup_feature(gst_registry_get(), factory.c_str());
    if (feature == nullptr) {
        return false;
    }
    const gchar* plugin = gst_plugin_feature_get_plugin_name(feature);
    const bool wrapped = plugin != nullptr && std::string(plugin) == "libav";
    gst_object_unref(feature);
    return wrapped;
}

// Common streams are found and decoded without the ffmpeg wrapper plugin: none of its
// typefinders is left, MP3 goes to another decoder, and AAC still plays (with its decoder
// if nothing else decodes it).
TEST(GstRuntime, CommonStreamsAreDecodedWithoutTheWrapperPluginsTypefinders) {
    ASSERT_TRUE(gst::ensureInitialized());
    GList* typefinders = gst_type_find_factory_get_list();
    for (GList* item = typefinders; item != nullptr; item = item->next) {
        const gchar* plugin = gst_plugin_feature_get_plugin_name(GST_PLUGIN_FEATURE(item->data));
        EXPECT_STRNE(plugin, "libav") << GST_OBJECT_NAME(item->data);
    }
    gst_plugin_feature_list_free(typefinders);

    test::TempFolder folder;
    const std::string mp3 =
        (QStringLiteral(VELLARO_SOURCE_RESOURCES_DIR) + QStringLiteral("/sounds/silentMusic.mp3"))
            .toStdString();
    const Decoded fromMp3 =
        decodeThrough("filesrc location=\"" + mp3 + "\" ! decodebin ! audioconvert ! fakesink");
    EXPECT_TRUE(fromMp3.ended);
    bool mp3Decoder = false;
    for (const std::string& factory : fromMp3.factories) {
        EXPECT_FALSE(fromWrapperPlugin(factory)) << factory;
        mp3Decoder = mp3Decoder || factory.find("dec") != std::string::npos;
    }
    EXPECT_TRUE(mp3Decoder);

    // An ADTS file made with whichever AAC encoder there is.
    const std::string aac = folder.filePath(QStringLiteral("tone.aac")).toStdString();
    const char* encoder = nullptr;
    for (const char* name : {"avenc_aac", "voaacenc", "faac", "fdkaacenc"}) {
        GstElementFactory* factory = gst_element_factory_find(name);
        if (factory != nullptr) {
            gst_object_unref(factory);
            encoder = name;
            break;
        }
    }
    if (encoder == nullptr) {
        GTEST_SKIP() << "no AAC encoder";
    }
    ASSERT_TRUE(decodeThrough("audiotestsrc num-buffers=40 ! audioconvert ! " +
                              std::string(encoder) +
                              " ! aacparse ! audio/mpeg,stream-format=adts ! filesink location=\"" +
                              aac + "\"")
                    .ended);
    const Decoded fromAac =
        decodeThrough("filesrc location=\"" + aac + "\" ! decodebin ! audioconvert ! fakesink");
    EXPECT_TRUE(fromAac.ended);
    EXPECT_EQ(fromAac.factories.count("aacparse"), 1U);
}

}  // namespace
}  // namespace vellaro
