#pragma once

#include "support/TestEnvironment.h"

#include <QProcessEnvironment>

namespace vellaro::test {

// The program's surroundings for a run as a user in the United States would start it: the
// offscreen platform, a silent sink, and settings and data folders of its own under home.
inline QProcessEnvironment programEnvironment(const TempFolder& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("VELLARO_AUDIO_SINK", "fakesink");
    environment.insert("LC_ALL", "en_US.UTF-8");
    environment.insert("LANG", "en_US.UTF-8");
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    return environment;
}

}  // namespace vellaro::test
