#include "app/MediaKeyFilter.h"
#include "app/TerminationSignals.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>

namespace vellaro {
namespace {

TEST(MediaKeyFilterTest, MediaKeysBecomeRemoteEventsOnceAndOtherKeysPass) {
    std::vector<int> subtypes;
    MediaKeyFilter filter([&](const RemoteEvent& e) {
        EXPECT_EQ(e.type, RemoteEvent::remoteControl);
        subtypes.push_back(e.subtype);
    });
    qApp->installEventFilter(&filter);
    QWidget window;
    QWidget child(&window);
    window.show();
    child.setFocus();

    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_MediaPlay, RemoteEvent::play},
        {Qt::Key_MediaPause, RemoteEvent::pause},
        {Qt::Key_MediaStop, RemoteEvent::stop},
        {Qt::Key_MediaTogglePlayPause, RemoteEvent::togglePlayPause},
        {Qt::Key_MediaNext, RemoteEvent::nextTrack},
        {Qt::Key_MediaPrevious, RemoteEvent::previousTrack},
    };
    auto press = [&child](int key, bool autoRepeat = false) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&child, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&child, &up);
    };
    std::vector<int> expected;
    for (const auto& [key, subtype] : keys) {
        press(key);
        expected.push_back(subtype);
    }
    // Ordinary keys and held-down repeats are not remote-control events.
    press(Qt::Key_Space);
    press(Qt::Key_VolumeUp);
    press(Qt::Key_MediaNext, true);
    qApp->removeEventFilter(&filter);
    EXPECT_EQ(subtypes, expected);
}

TEST(TerminationSignalsTest, SigtermSigintAndSighupArriveOnTheMainLoop) {
    TerminationSignals signalsCaught;
    ASSERT_TRUE(signalsCaught.isInstalled());
    QSignalSpy spy(&signalsCaught, &TerminationSignals::terminationRequested);
    const std::vector<int> sent{SIGTERM, SIGINT, SIGHUP};
    for (int signalNumber : sent) {
        ::raise(signalNumber);
    }
    // Nothing runs inside the handler: the report waits for the event loop.
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() == 3; }, 2000));
    std::vector<int> received;
    for (const QList<QVariant>& call : spy) {
        received.push_back(call.at(0).toInt());
    }
    EXPECT_EQ(received, sent);
}

}  // namespace
}  // namespace vellaro
