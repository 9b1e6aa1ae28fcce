#include <gtest/gtest.h>

#include "support/TestRegion.h"

#include <QApplication>

// Every test program runs inside a QApplication on the offscreen platform.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    vellaro::test::useTestRegion();
    return RUN_ALL_TESTS();
}
