#include "platform/audiosession/ManualAudioSessionSource.h"
#include "platform/log/Console.h"
#include "platform/time/ManualClock.h"
#include "playback/AudioSessionResponder.h"

#include <gtest/gtest.h>

#include <QThread>

#include <vector>

namespace vellaro {
namespace {

class FakePlayer : public InterruptiblePlayer {
public:
    void play() override { calls.push_back("play"); }
    void pause() override { calls.push_back("pause"); }
    bool& headphonesConnected() override { return headphones; }

    std::vector<std::string> calls;
    bool headphones = false;
};

const AudioSessionRouteDescription kHeadphones{
    {{AudioSessionPortType::headphones, "Headphones", "analog/headphones"}}};
const AudioSessionRouteDescription kSpeakers{
    {{AudioSessionPortType::other, "Speakers", "analog/speaker"}}};

struct ResponderFixture {
    ManualClock clock;
    ManualAudioSessionSource* source = new ManualAudioSessionSource;
    AudioSession session{std::unique_ptr<AudioSessionSource>(source)};
    AudioSessionResponder responder{session, clock};
    FakePlayer player;
};

QVariant u(quint64 value) {
    return QVariant::fromValue<quint64>(value);
}

AudioSessionNotification notice(const QString& name, std::optional<QVariantMap> info) {
    return {name, std::move(info)};
}

TEST(AudioSessionResponder, InterruptionsPauseAndResumeOnTheMainQueue) {
    using Calls = std::vector<std::string>;
    struct Case {
        const char* what;
        std::optional<QVariantMap> info;
        Calls expected;
    };
    const QString type = AudioSessionInterruptionTypeKey;
    const QString option = AudioSessionInterruptionOptionKey;
    const std::vector<Case> cases = {
        {"began", QVariantMap{{type, u(1)}}, {"pause"}},
        {"ended, should resume", QVariantMap{{type, u(0)}, {option, u(1)}}, {"play"}},
        {"ended, resume bit among others", QVariantMap{{type, u(0)}, {option, u(3)}}, {"play"}},
        {"ended without resume", QVariantMap{{type, u(0)}, {option, u(0)}}, {"pause"}},
        {"ended without options", QVariantMap{{type, u(0)}}, {}},
        {"ended, option not unsigned", QVariantMap{{type, u(0)}, {option, QVariant(1)}}, {}},
        {"type not unsigned", QVariantMap{{type, QVariant(1)}}, {}},
        {"type as text", QVariantMap{{type, QStringLiteral("1")}}, {}},
        {"unknown type", QVariantMap{{type, u(2)}, {option, u(1)}}, {}},
        {"no type", QVariantMap{{option, u(1)}}, {}},
        {"no user info", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        ResponderFixture f;
        f.responder.attach(f.player);
        f.responder.handleInterruption(notice(AudioSessionInterruptionNotification, c.info));
        EXPECT_TRUE(f.player.calls.empty()) << c.what << ": acted before the main queue ran";
        f.clock.runPosted();
        EXPECT_EQ(f.player.calls, c.expected) << c.what;
    }
}

TEST(AudioSessionResponder, RouteChangesPauseOnlyWhenTheLostRouteHadNoHeadphones) {
    using Calls = std::vector<std::string>;
    struct Case {
        const char* what;
        AudioSessionRouteDescription current;  // the route now
        std::optional<QVariantMap> info;
        bool headphonesBefore;
        Calls expected;
        bool headphonesAfter;
    };
    const QString reason = AudioSessionRouteChangeReasonKey;
    const QString previous = AudioSessionRouteChangePreviousRouteKey;
    const std::vector<Case> cases = {
        {"device lost, previous route without headphones",
         kSpeakers,
         QVariantMap{{reason, u(2)}, {previous, QVariant::fromValue(kSpeakers)}},
         false,
         {"pause"},
         false},
        {"device lost, previous route with headphones",
         kSpeakers,
         QVariantMap{{reason, u(2)}, {previous, QVariant::fromValue(kHeadphones)}},
         false,
         {},
         true},
        {"device lost, previous route empty",
         kSpeakers,
         QVariantMap{{reason, u(2)},
                     {previous, QVariant::fromValue(AudioSessionRouteDescription())}},
         true,
         {"pause"},
         false},
        {"device lost without previous route",
         kSpeakers,
         QVariantMap{{reason, u(2)}},
         true,
         {},
         true},
        {"device lost, previous route of another type",
         kSpeakers,
         QVariantMap{{reason, u(2)}, {previous, QStringLiteral("headphones")}},
         true,
         {},
         true},
        {"new device: headphones", kHeadphones, QVariantMap{{reason, u(1)}}, false, {}, true},
        {"new device: speakers", kSpeakers, QVariantMap{{reason, u(1)}}, true, {}, false},
        {"category change", kSpeakers, QVariantMap{{reason, u(3)}}, true, {}, true},
        {"reason not unsigned",
         kSpeakers,
         QVariantMap{{reason, QVariant(2)}, {previous, QVariant::fromValue(kSpeakers)}},
         true,
         {},
         true},
        {"no user info", kSpeakers, std::nullopt, true, {}, true},
    };
    for (const auto& c : cases) {
        ResponderFixture f;
        f.source->setRoute(c.current);
        f.responder.attach(f.player);
        f.player.headphones = c.headphonesBefore;
        f.responder.handleRouteChange(notice(AudioSessionRouteChangeNotification, c.info));
        EXPECT_TRUE(f.player.calls.empty()) << c.what << ": acted before the main queue ran";
        f.clock.runPosted();
        EXPECT_EQ(f.player.calls, c.expected) << c.what;
        EXPECT_EQ(f.player.headphones, c.headphonesAfter) << c.what;
    }
}

TEST(AudioSessionResponder, NoticesFromTheSoundServerThreadReachThePlayerInOrder) {
    ResponderFixture f;
    f.source->setRoute(kHeadphones);
    f.responder.attach(f.player);
    EXPECT_TRUE(f.player.headphones);
    // Headphones pulled out, reported by the sound server's own thread.
    QThread* server = QThread::create([&] {
        f.source->changeRoute(AudioSessionRouteChangeReason::oldDeviceUnavailable, kSpeakers);
        f.source->beginInterruption();
        f.source->endInterruption(true);
    });
    server->start();
    server->wait();
    delete server;
    f.clock.runPosted();
    EXPECT_TRUE(f.player.headphones);  // the route it left had headphones: no pause for it
    EXPECT_EQ(f.player.calls, (std::vector<std::string>{"pause", "play"}));

    f.responder.detach();
    f.source->beginInterruption();
    f.clock.runPosted();
    EXPECT_EQ(f.player.calls.size(), 2u);
}

TEST(AudioSessionResponder, SetsUpThePlaybackSessionAndGoesOnWhenRefused) {
    {
        ResponderFixture f;
        f.responder.attach(f.player);
        EXPECT_EQ(f.session.category(), AudioSessionCategory::playAndRecord);
        EXPECT_EQ(f.session.mode(), AudioSessionMode::standard);
        EXPECT_EQ(f.session.categoryOptions(), 12u);
        EXPECT_TRUE(f.session.isActive());
    }
    {
        ConsoleCapture console;
        ResponderFixture f;
        f.source->setRoute(kHeadphones);
        f.source->refuseConfiguration(QStringLiteral("The category is not available."));
        f.responder.attach(f.player);
        EXPECT_EQ(console.lines(), QStringList{"The category is not available."});
        EXPECT_EQ(f.source->activateCalls(), 0);  // no activation after a refused category
        EXPECT_FALSE(f.session.isActive());
        // Set-up goes on: the headphones state is read and notices are handled.
        EXPECT_TRUE(f.player.headphones);
        f.source->beginInterruption();
        f.clock.runPosted();
        EXPECT_EQ(f.player.calls, std::vector<std::string>{"pause"});
    }
    {
        ConsoleCapture console;
        ResponderFixture f;
        f.source->refuseActivation(QStringLiteral("The session could not be activated."));
        f.responder.attach(f.player);
        EXPECT_EQ(console.lines(), QStringList{"The session could not be activated."});
        EXPECT_EQ(f.session.category(), AudioSessionCategory::playAndRecord);
    }
}

}  // namespace
}  // namespace vellaro
