#include "platform/store/SharedContainer.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace vellaro {
namespace {

TEST(SharedContainerTest, ContainerIsAFolderOfTheDataHomeNamedBySetting) {
    test::TempFolder home;
    const SharedContainer container(home.path(), QStringLiteral("vellaro-shared"));
    const auto folder = container.containerDirectory();
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, QDir(home.path()).absoluteFilePath(QStringLiteral("vellaro-shared")));
    EXPECT_TRUE(QFileInfo(*folder).isDir());
    EXPECT_EQ(container.userDataDirectory(),
              QDir(home.path()).absoluteFilePath(QStringLiteral("vellaro")));
    EXPECT_TRUE(QFileInfo(container.userDataDirectory()).isDir());
}

TEST(SharedContainerTest, NoContainerForNamesThatLeaveTheDataHomeOrCannotBeMade) {
    test::TempFolder home;
    home.write(QStringLiteral("taken"), "a file, not a folder");
    for (const char* name :
         {"", "..", ".hidden", "../outside", "a/b", "/tmp/abs", "vellaro", "taken"}) {
        const SharedContainer container(home.path(), QString::fromLatin1(name));
        EXPECT_FALSE(container.containerDirectory().has_value()) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath(QStringLiteral("../outside"))));
}

TEST(SharedContainerTest, NameComesFromTheUserDefaults) {
    test::ScopedDefaults defaults;
    EXPECT_EQ(SharedContainer::fromDefaults().containerName(), QStringLiteral("vellaro-shared"));
    defaults.defaults().setObject(QStringLiteral("SHARED_CONTAINER_NAME"),
                                  QStringLiteral("radio-widget"));
    EXPECT_EQ(SharedContainer::fromDefaults().containerName(), QStringLiteral("radio-widget"));
    defaults.defaults().setObject(QStringLiteral("SHARED_CONTAINER_NAME"), QString());
    EXPECT_EQ(SharedContainer::fromDefaults().containerName(), QString());
}

}  // namespace
}  // namespace vellaro
