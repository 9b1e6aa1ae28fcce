#include "support/WithoutFontFamily.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>

#include <gtest/gtest.h>

namespace vellaro::test {

namespace {
const char* const kMarker = "VELLARO_TEST_WITHOUT_FONT_FAMILY";
}  // namespace

bool inRunWithoutFontFamily(const QString& family) {
    if (qEnvironmentVariable(kMarker) == family) {
        // The child: the family must really be gone, or the test proves nothing.
        EXPECT_FALSE(QFontDatabase::hasFamily(family)) << family.toStdString() << " still there";
        return true;
    }
    TempFolder folder;
    const QString config = folder.write(
        QStringLiteral("fonts.conf"),
        QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                       "<fontconfig>\n"
                       "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                       "  <selectfont><rejectfont><pattern><patelt name=\"family\"><string>%1"
                       "</string></patelt></pattern></rejectfont></selectfont>\n"
                       "</fontconfig>\n")
            .arg(family.toHtmlEscaped())
            .toUtf8());
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kMarker, family);
    env.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    child.setProcessEnvironment(env);
    child.start(
        QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
        {QStringLiteral("--gtest_filter=%1.%2")
             .arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    EXPECT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return false;
}

}  // namespace vellaro::test
