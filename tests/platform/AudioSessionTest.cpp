#include "platform/audiosession/AudioOutputSnapshot.h"
#include "platform/audiosession/AudioSession.h"
#include "platform/audiosession/ManualAudioSessionSource.h"
#include "platform/audiosession/PulseAudioSessionSource.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <memory>
#include <vector>

namespace vellaro {
namespace {

using Reason = AudioSessionRouteChangeReason;

AudioSessionRouteDescription routeOf(AudioSessionPortType type, const QString& name) {
    return {{{type, name, name}}};
}

struct SessionFixture {
    ManualAudioSessionSource* source = new ManualAudioSessionSource;
    AudioSession session{std::unique_ptr<AudioSessionSource>(source)};
    std::vector<AudioSessionNotification> interruptions;
    std::vector<AudioSessionNotification> routeChanges;

    SessionFixture() {
        QObject::connect(
            &session, &AudioSession::interruptionNotification, &session,
            [this](const AudioSessionNotification& n) { interruptions.push_back(n); },
            Qt::DirectConnection);
        QObject::connect(
            &session, &AudioSession::routeChangeNotification, &session,
            [this](const AudioSessionNotification& n) { routeChanges.push_back(n); },
            Qt::DirectConnection);
    }
};

TEST(AudioSession, RecordsTheConfigurationAndReportsARefusal) {
    SessionFixture f;
    QString error;
    EXPECT_TRUE(f.session.setCategory(AudioSessionCategory::playAndRecord,
                                      AudioSessionMode::standard, 12, &error));
    EXPECT_TRUE(f.session.setActive(true, 0, &error));
    EXPECT_EQ(f.session.category(), AudioSessionCategory::playAndRecord);
    EXPECT_EQ(f.session.categoryOptions(), 12u);
    EXPECT_TRUE(f.session.isActive());

    f.source->refuseConfiguration(QStringLiteral("no such category"));
    EXPECT_FALSE(f.session.setCategory(AudioSessionCategory::playback,
                                       AudioSessionMode::spokenAudio, 1, &error));
    EXPECT_EQ(error, QStringLiteral("no such category"));
    // A refused configuration leaves the previous one in place.
    EXPECT_EQ(f.session.category(), AudioSessionCategory::playAndRecord);
    EXPECT_EQ(f.session.categoryOptions(), 12u);
}

TEST(AudioSession, InterruptionNoticesCarryTypeAndOptionAsUnsignedNumbers) {
    SessionFixture f;
    f.source->endInterruption(true);  // an end without a beginning is not ours
    f.source->beginInterruption();
    f.source->endInterruption(false);
    f.session.soundServerRequestedCork(true);
    f.session.soundServerRequestedCork(false);

    ASSERT_EQ(f.interruptions.size(), 4u);
    for (const auto& n : f.interruptions) {
        EXPECT_EQ(n.name, AudioSessionInterruptionNotification);
        ASSERT_TRUE(n.userInfo.has_value());
        EXPECT_EQ(n.userInfo->value(AudioSessionInterruptionTypeKey).typeId(),
                  QMetaType::ULongLong);
    }
    EXPECT_EQ(f.interruptions[0].userInfo->value(AudioSessionInterruptionTypeKey).toULongLong(),
              1u);
    EXPECT_FALSE(f.interruptions[0].userInfo->contains(AudioSessionInterruptionOptionKey));
    EXPECT_EQ(f.interruptions[1].userInfo->value(AudioSessionInterruptionTypeKey).toULongLong(),
              0u);
    EXPECT_EQ(f.interruptions[1].userInfo->value(AudioSessionInterruptionOptionKey).toULongLong(),
              0u);
    // The server's cork and uncork: began, then ended with resumption allowed.
    EXPECT_EQ(f.interruptions[2].userInfo->value(AudioSessionInterruptionTypeKey).toULongLong(),
              1u);
    EXPECT_EQ(f.interruptions[3].userInfo->value(AudioSessionInterruptionOptionKey).toULongLong(),
              1u);
}

TEST(AudioSession, RouteChangeCarriesReasonAndThePreviousRoute) {
    SessionFixture f;
    const auto headphones = routeOf(AudioSessionPortType::headphones, "Headphones");
    const auto speaker = routeOf(AudioSessionPortType::other, "Speakers");
    f.source->setRoute(headphones);
    EXPECT_TRUE(f.routeChanges.empty());
    EXPECT_EQ(f.session.currentRoute(), headphones);

    f.source->changeRoute(Reason::oldDeviceUnavailable, speaker);
    ASSERT_EQ(f.routeChanges.size(), 1u);
    const auto& info = *f.routeChanges[0].userInfo;
    EXPECT_EQ(f.routeChanges[0].name, AudioSessionRouteChangeNotification);
    EXPECT_EQ(info.value(AudioSessionRouteChangeReasonKey).typeId(), QMetaType::ULongLong);
    EXPECT_EQ(info.value(AudioSessionRouteChangeReasonKey).toULongLong(), 2u);
    const QVariant previous = info.value(AudioSessionRouteChangePreviousRouteKey);
    ASSERT_TRUE(previous.canConvert<AudioSessionRouteDescription>());
    EXPECT_EQ(previous.value<AudioSessionRouteDescription>(), headphones);
    EXPECT_EQ(f.session.currentRoute(), speaker);
}

// Readings of the sound server's outputs, from a laptop with one analog card.
AudioOutputSnapshot laptop(const QString& activePort, bool headphonesPlugged) {
    AudioOutputSnapshot s;
    s.defaultSink = QStringLiteral("analog");
    AudioOutputSnapshot::Sink sink;
    sink.description = QStringLiteral("Built-in Audio");
    sink.activePort = activePort;
    sink.ports.insert(QStringLiteral("speaker"),
                      {QStringLiteral("Speakers"), AudioSessionPortType::other, true});
    sink.ports.insert(
        QStringLiteral("headphones"),
        {QStringLiteral("Headphones"), AudioSessionPortType::headphones, headphonesPlugged});
    sink.ports.insert(QStringLiteral("line"),
                      {QStringLiteral("Line Out"), AudioSessionPortType::other, false});
    s.sinks.insert(s.defaultSink, sink);
    return s;
}

AudioOutputSnapshot withUsbSink(AudioOutputSnapshot s, bool asDefault) {
    s.sinks.insert(QStringLiteral("usb"), {QStringLiteral("USB DAC"), QString(), {}});
    if (asDefault) {
        s.defaultSink = QStringLiteral("usb");
    }
    return s;
}

TEST(AudioOutputSnapshot, ClassifiesEachKindOfChange) {
    const auto speakers = laptop("speaker", false);
    const auto headphones = laptop("headphones", true);
    auto lineAvailable = laptop("speaker", false);
    lineAvailable.sinks["analog"].ports["line"].available = true;
    auto lineActive = lineAvailable;
    lineActive.sinks["analog"].activePort = QStringLiteral("line");
    auto lineGone = laptop("speaker", false);

    struct Case {
        const char* what;
        AudioOutputSnapshot before;
        AudioOutputSnapshot after;
        std::optional<Reason> expected;
    };
    const std::vector<Case> cases = {
        {"headphones unplugged", headphones, speakers, Reason::oldDeviceUnavailable},
        {"headphones plugged in", speakers, headphones, Reason::newDeviceAvailable},
        {"active line out unplugged", lineActive, lineGone, Reason::oldDeviceUnavailable},
        {"line out plugged in, not active", speakers, lineAvailable, Reason::newDeviceAvailable},
        {"user picks the line out", lineAvailable, lineActive, Reason::newDeviceAvailable},
        {"new sink, not default", speakers, withUsbSink(speakers, false),
         Reason::newDeviceAvailable},
        {"new sink taking over", speakers, withUsbSink(speakers, true), Reason::newDeviceAvailable},
        {"default sink removed", withUsbSink(speakers, true), speakers,
         Reason::oldDeviceUnavailable},
        {"other sink removed", withUsbSink(speakers, false), speakers, std::nullopt},
        {"user picks another sink", withUsbSink(speakers, false), withUsbSink(speakers, true),
         Reason::override},
        {"nothing changed (volume)", speakers, speakers, std::nullopt},
        {"first sink ever", AudioOutputSnapshot(), speakers, Reason::newDeviceAvailable},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AudioOutputSnapshot::changeBetween(c.before, c.after), c.expected) << c.what;
    }
}

TEST(AudioOutputSnapshot, RouteIsTheDefaultSinksActivePort) {
    const auto route = laptop("headphones", true).route();
    ASSERT_EQ(route.outputs.size(), 1);
    EXPECT_EQ(route.outputs[0].portType, AudioSessionPortType::headphones);
    EXPECT_EQ(route.outputs[0].portName, QStringLiteral("Headphones"));

    const auto usb = withUsbSink(laptop("speaker", false), true).route();
    ASSERT_EQ(usb.outputs.size(), 1);
    EXPECT_EQ(usb.outputs[0].portType, AudioSessionPortType::other);
    EXPECT_EQ(usb.outputs[0].portName, QStringLiteral("USB DAC"));

    EXPECT_TRUE(AudioOutputSnapshot().route().outputs.isEmpty());
}

TEST(PulseAudioSessionSource, WithoutAServerAnnouncesNothingAndFailsNothing) {
    auto* source = new PulseAudioSessionSource(QStringLiteral("unix:/nonexistent/vellaro/native"));
    AudioSession session{std::unique_ptr<AudioSessionSource>(source)};
    int notices = 0;
    QObject::connect(&session, &AudioSession::routeChangeNotification,
                     [&](const AudioSessionNotification&) { ++notices; });
    QObject::connect(&session, &AudioSession::interruptionNotification,
                     [&](const AudioSessionNotification&) { ++notices; });
    QString error;
    EXPECT_TRUE(session.setCategory(AudioSessionCategory::playAndRecord, AudioSessionMode::standard,
                                    12, &error));
    EXPECT_TRUE(session.setActive(true, 0, &error));
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 200) {
        QThread::msleep(10);
    }
    EXPECT_FALSE(source->isConnected());
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(session.currentRoute().outputs.isEmpty());
}

}  // namespace
}  // namespace vellaro
