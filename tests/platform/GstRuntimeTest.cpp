#include "platform/media/GstRuntime.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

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

}  // namespace
}  // namespace vellaro
