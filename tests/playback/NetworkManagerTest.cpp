/*
 * Tests NetworkManager. A table drives the static connectionKindForFlags(), which maps optional
 * reachability flags, on-device mode and the cellular allowance to a ConnectionKind. A Monitor
 * fixture wires a FakeReachability and a NotificationCenter to a manager to check the
 * "reachabilityChanged" posts and the whenReachable and whenUnreachable callbacks. Other tests
 * cover a start the fake refuses, teardown detaching from the target, and a Player's isConnected()
 * following the flags.
 */
#include "platform/notificationcenter/NotificationCenter.h"
#include "platform/reachability/FakeReachability.h"
#include "playback/NetworkError.h"
#include "playback/NetworkManager.h"
#include "playback/PlaybackTestSupport.h"

#include <gtest/gtest.h>

namespace vellaro::test {
namespace {

using namespace std::chrono_literals;
using namespace reachability;
using Kind = NetworkManager::ConnectionKind;

// Per the rows, connection-required alone gives none unless on-traffic or on-demand is also set,
// intervention-required turns that back to none, and WWAN without reachable gives none.
TEST(NetworkManagerTest, ConnectionKindFollowsTheFlags) {
    const struct {
        std::optional<ReachabilityFlags> flags;
        bool onDevice;
        bool cellularAllowed;
        Kind kind;
    } cases[] = {
        {std::nullopt, true, true, Kind::none},
        {0, true, true, Kind::none},
        {kConnectionRequired, true, true, Kind::none},
        {kReachable, true, true, Kind::wifi},
        {kReachable | kIsLocalAddress, true, true, Kind::wifi},
        {kReachable | kConnectionRequired, true, true, Kind::none},
        {kReachable | kConnectionRequired | kConnectionOnTraffic, true, true, Kind::wifi},
        {kReachable | kConnectionRequired | kConnectionOnDemand, true, true, Kind::wifi},
        {kReachable | kConnectionRequired | kConnectionOnDemand | kInterventionRequired, true, true,
         Kind::none},
        {kReachable | kIsWWAN, true, true, Kind::cellular},
        {kReachable | kIsWWAN, true, false, Kind::none},
        {kReachable | kIsWWAN | kConnectionRequired, true, true, Kind::cellular},
        {kIsWWAN, true, true, Kind::none},
        // Off the device every reachable state is wifi.
        {kReachable | kIsWWAN, false, false, Kind::wifi},
        {kReachable | kConnectionRequired, false, true, Kind::wifi},
        {0, false, true, Kind::none},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE labels each failing row with its flags in hexadecimal, or "none" for
        // nullopt.
        SCOPED_TRACE(c.flags ? QString::number(*c.flags, 16).toStdString() : "none");
        EXPECT_EQ(NetworkManager::connectionKindForFlags(c.flags, c.onDevice, c.cellularAllowed),
                  c.kind);
    }
}

// center and target are declared before manager, so both exist when manager is built from them,
// and manager is destroyed first.
struct Monitor {
    explicit Monitor(ReachabilityFlags flags)
        : target(std::make_shared<FakeReachability>(flags)), manager(target, center) {
        // Each post records the kind the manager reports at that moment and checks that the post
        // carries this manager as its object.
        center.addObserver("reachabilityChanged", nullptr, [this](const Notification& note) {
            EXPECT_EQ(note.object, &manager);
            kinds.push_back(manager.connectionKind());
        });
        manager.whenReachable = [this](NetworkManager&) { ++reachable; };
        manager.whenUnreachable = [this](NetworkManager&) { ++unreachable; };
    }
    // True once at least count posts have arrived, waiting up to 2 seconds.
    bool posts(std::size_t count) {
        return waitUntil([&] { return kinds.size() >= count; }, 2000ms);
    }

    NotificationCenter center;
    std::shared_ptr<FakeReachability> target;
    NetworkManager manager;
    std::vector<Kind> kinds;
    int reachable = 0;
    int unreachable = 0;
};

TEST(NetworkManagerTest, PostsOnStartAndOnEveryChangeOfTheFlags) {
    Monitor m(kReachable);
    m.manager.startWatching();
    EXPECT_TRUE(m.manager.notifierRunning());
    ASSERT_TRUE(m.posts(1));
    EXPECT_EQ(m.kinds, std::vector<Kind>{Kind::wifi});
    EXPECT_EQ(m.reachable, 1);

    // Same flags: nothing.
    m.target->announce();
    // runFor gives the event loop 100 ms to deliver any stray post before the count is checked.
    runFor(100ms);
    EXPECT_EQ(m.kinds.size(), 1u);

    // A flag no test reads still changes the flags, and is announced.
    m.target->setFlags(kReachable | kIsLocalAddress);
    ASSERT_TRUE(m.posts(2));
    m.target->setFlags(kReachable | kIsWWAN);
    ASSERT_TRUE(m.posts(3));
    m.target->setFlags(0);
    ASSERT_TRUE(m.posts(4));
    // Unreadable flags count as none, which equals the previous 0.
    m.target->setFlags(std::nullopt);
    runFor(100ms);
    // Of the four kinds, the three reachable ones (wifi, wifi, cellular) were counted by
    // whenReachable and none by whenUnreachable; the nullopt change added nothing.
    EXPECT_EQ(m.kinds, (std::vector<Kind>{Kind::wifi, Kind::wifi, Kind::cellular, Kind::none}));
    EXPECT_EQ(m.reachable, 3);
    EXPECT_EQ(m.unreachable, 1);

    // Starting again changes nothing.
    m.manager.startWatching();
    runFor(100ms);
    EXPECT_EQ(m.kinds.size(), 4u);
}

// Each block builds a fresh Monitor, so the refusal set in one does not affect the other.
TEST(NetworkManagerTest, AStartThePlatformRefusesThrowsAndLeavesTheMonitorStopped) {
    {
        Monitor m(kReachable);
        m.target->refuseCallback(true);
        try {
            m.manager.startWatching();
            FAIL() << "no error";
        } catch (const NetworkError& e) {
            EXPECT_EQ(e.kind(), NetworkError::Kind::UnableToSetCallback);
        }
        EXPECT_FALSE(m.manager.notifierRunning());
    }
    {
        Monitor m(kReachable);
        // With the queue refused, the callback must not stay attached either, and later flag
        // changes must post nothing.
        m.target->refuseQueue(true);
        try {
            m.manager.startWatching();
            FAIL() << "no error";
        } catch (const NetworkError& e) {
            EXPECT_EQ(e.kind(), NetworkError::Kind::UnableToSetDispatchQueue);
        }
        EXPECT_FALSE(m.manager.notifierRunning());
        EXPECT_FALSE(m.target->hasCallback());
        m.target->setFlags(0);
        runFor(100ms);
        EXPECT_TRUE(m.kinds.empty());
    }
}

// The manager lives only inside the inner block, so its destructor runs before the checks that
// follow.
TEST(NetworkManagerTest, TeardownDetachesFromTheTarget) {
    auto target = std::make_shared<FakeReachability>(kReachable);
    NotificationCenter center;
    int posts = 0;
    center.addObserver("reachabilityChanged", nullptr, [&](const Notification&) { ++posts; });
    {
        NetworkManager manager(target, center);
        manager.startWatching();
        EXPECT_TRUE(target->hasCallback());
    }
    EXPECT_FALSE(target->hasCallback());
    EXPECT_FALSE(target->hasQueue());
    target->setFlags(0);
    runFor(100ms);
    // At most one post: the start may post once, but the change made after teardown must not.
    EXPECT_LE(posts, 1);
}

TEST(NetworkManagerTest, ThePlayerFollowsTheMonitor) {
    // Flags 0 map to none, so the player starts disconnected.
    PlayerRig rig(0);
    EXPECT_FALSE(rig.player->isConnected());
    rig.reachability->setFlags(kReachable | kIsWWAN);
    EXPECT_TRUE(waitUntil([&] { return rig.player->isConnected(); }));
    // Adding kConnectionRequired to a cellular state still maps to cellular, so the player must
    // stay connected through the 100 ms wait.
    rig.reachability->setFlags(kReachable | kIsWWAN | kConnectionRequired);
    runFor(100ms);
    EXPECT_TRUE(rig.player->isConnected());
    // With cellular disallowed, the next cellular flags map to none; the flags must differ from
    // the current ones for a change to be announced.
    rig.player->networkManager().allowsCellularConnection = false;
    rig.reachability->setFlags(kReachable | kIsWWAN);
    EXPECT_TRUE(waitUntil([&] { return !rig.player->isConnected(); }));
}

}  // namespace
}  // namespace vellaro::test
