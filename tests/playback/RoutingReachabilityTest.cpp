#include "platform/notificationcenter/NotificationCenter.h"
#include "platform/reachability/LinkStates.h"
#include "platform/reachability/RoutingReachability.h"
#include "playback/NetworkManager.h"
#include "playback/PlaybackTestSupport.h"
#include "support/StreamServer.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

namespace vellaro::test {
namespace {

using namespace reachability;

const QByteArray kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

QByteArray v4(const char* iface, const char* destination, const char* flags, const char* mask) {
    return QByteArray(iface) + "\t" + destination + "\t010200C0\t" + flags + "\t0\t0\t0\t" + mask +
           "\t0\t0\t0\n";
}

QByteArray v6(const char* destination, const char* prefix, const char* flags, const char* iface) {
    return QByteArray(destination) + " " + prefix +
           " 00000000000000000000000000000000 00 fe800000000000000000000000000001 00000400 "
           "00000001 00000000 " +
           flags + " " + iface + "\n";
}

const char* kZero6 = "00000000000000000000000000000000";

using namespace std::chrono_literals;

TEST(RoutingReachabilityTest, FlagsComeFromTheDefaultRoutesOverLinksThatAreUp) {
    const auto isWWAN = [](const QString& name) { return name.startsWith("wwan"); };
    // Links whose name ends in "-down" have lost their carrier.
    const auto linkUp = [](const QString& name) { return !name.endsWith("-down"); };
    const struct {
        const char* name;
        std::optional<QByteArray> ipv4;
        std::optional<QByteArray> ipv6;
        std::optional<ReachabilityFlags> flags;
    } cases[] = {
        {"default over ethernet",
         kHeader + v4("eth0", "00000000", "0003", "00000000") +
             v4("eth0", "000200C0", "0001", "00FFFFFF"),
         QByteArray(), kReachable},
        {"default over a cellular link", kHeader + v4("wwan0", "00000000", "0003", "00000000"),
         QByteArray(), kReachable | kIsWWAN},
        {"cellular and wifi",
         kHeader + v4("wwan0", "00000000", "0003", "00000000") +
             v4("wlan0", "00000000", "0003", "00000000"),
         std::nullopt, kReachable},
        {"only a local network", kHeader + v4("eth0", "000200C0", "0001", "00FFFFFF"), QByteArray(),
         ReachabilityFlags{0}},
        {"default route down", kHeader + v4("eth0", "00000000", "0002", "00000000"), QByteArray(),
         ReachabilityFlags{0}},
        {"no routes at all", kHeader, QByteArray(), ReachabilityFlags{0}},
        {"IPv6 default only", kHeader, v6(kZero6, "00", "00000003", "eth0"), kReachable},
        {"IPv6 unreachable default on lo", kHeader, v6(kZero6, "00", "00200200", "lo"),
         ReachabilityFlags{0}},
        {"IPv6 prefix only", kHeader,
         v6("fe800000000000000000000000000000", "40", "00000001", "eth0"), ReachabilityFlags{0}},
        {"tables unreadable", std::nullopt, std::nullopt, std::nullopt},
        {"default over a link without carrier",
         kHeader + v4("eth-down", "00000000", "0003", "00000000"), QByteArray(),
         ReachabilityFlags{0}},
        {"IPv6 default over a link without carrier", kHeader,
         v6(kZero6, "00", "00000003", "eth-down"), ReachabilityFlags{0}},
        {"the other default still carries",
         kHeader + v4("eth-down", "00000000", "0003", "00000000") +
             v4("wlan0", "00000000", "0003", "00000000"),
         QByteArray(), kReachable},
        {"only the cellular link is left",
         kHeader + v4("wlan-down", "00000000", "0003", "00000000") +
             v4("wwan0", "00000000", "0003", "00000000"),
         QByteArray(), kReachable | kIsWWAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoutingReachability::flagsFromRoutes(c.ipv4, c.ipv6, isWWAN, linkUp), c.flags);
    }
}

// A /proc and /sys of their own with one default route over the interface named.
struct FakeSystem {
    explicit FakeSystem(const char* interface) {
        QDir().mkpath(proc.filePath("net"));
        proc.write("net/route", kHeader + v4(interface, "00000000", "0003", "00000000"));
        QDir().mkpath(sys.filePath(QStringLiteral("class/net/") + interface));
    }
    TempFolder proc;
    TempFolder sys;
};

TEST(RoutingReachabilityTest, ReadsTheTablesAndTellsCellularLinks) {
    FakeSystem fake("enx1");
    TempFolder& proc = fake.proc;
    TempFolder& sys = fake.sys;
    RoutingReachability target(proc.path(), sys.path());
    EXPECT_EQ(target.flags(), kReachable);
    // A modem that announces itself as such, whatever its name.
    sys.write("class/net/enx1/uevent", "DEVTYPE=wwan\nINTERFACE=enx1\n");
    EXPECT_EQ(target.flags(), kReachable | kIsWWAN);
    EXPECT_TRUE(target.isWWANInterface("wwp0s20f0u6"));
    EXPECT_FALSE(target.isWWANInterface("wlan0"));

    RoutingReachability missing(proc.filePath("absent"), sys.path());
    EXPECT_EQ(missing.flags(), std::nullopt);
}

TEST(RoutingReachabilityTest, ALinkUnknownToNetlinkIsReadFromSysfs) {
    // No interface of this name exists here, so netlink cannot tell.
    FakeSystem fake("vtest9");
    TempFolder& sys = fake.sys;
    RoutingReachability target(fake.proc.path(), sys.path());
    const struct {
        const char* operstate;
        const char* carrier;
        ReachabilityFlags flags;
    } cases[] = {
        {"up\n", "1\n", kReachable},      {"down\n", "0\n", 0},
        {"lowerlayerdown\n", "0\n", 0},   {"dormant\n", "1\n", 0},
        {"unknown\n", "1\n", kReachable}, {"unknown\n", "0\n", 0},
        {"unknown\n", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.operstate << (c.carrier ? c.carrier : "no carrier"));
        sys.write("class/net/vtest9/operstate", c.operstate);
        QFile::remove(sys.filePath("class/net/vtest9/carrier"));
        if (c.carrier != nullptr) {
            sys.write("class/net/vtest9/carrier", c.carrier);
        }
        EXPECT_EQ(target.flags(), c.flags);
    }
    // Without a state in sysfs either, the route is taken at its word.
    QFile::remove(sys.filePath("class/net/vtest9/operstate"));
    EXPECT_EQ(target.flags(), kReachable);
}

TEST(RoutingReachabilityTest, NetlinkListsTheLinksOfThisMachine) {
    const auto links = LinkStates::read();
    ASSERT_TRUE(links.has_value());
    ASSERT_TRUE(links->contains("lo"));
}

// Runs a command of the private network; gives whether it succeeded, with its output.
::testing::AssertionResult run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        return ::testing::AssertionFailure()
               << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
               << p.readAll().toStdString();
    }
    return ::testing::AssertionSuccess();
}

const char* kInPrivateNetwork = "VELLARO_IN_PRIVATE_NETWORK";

// Runs this test again in a network namespace of its own, where it may add and cut links.
void runInPrivateNetwork() {
    const QStringList unshare = {"--user", "--map-root-user", "--net", "--"};
    if (!run("unshare", unshare + QStringList{"ip", "link", "add", "v0", "type", "veth", "peer",
                                              "name", "v1"})) {
        GTEST_SKIP() << "this machine gives no private network namespace with virtual links";
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess inner;
    inner.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kInPrivateNetwork, "1");
    inner.setProcessEnvironment(env);
    inner.start("unshare", unshare + QStringList{QFileInfo("/proc/self/exe").symLinkTarget(),
                                                 QStringLiteral("--gtest_filter=%1.%2")
                                                     .arg(test->test_suite_name(), test->name())});
    ASSERT_TRUE(inner.waitForFinished(120000));
    const QByteArray output = inner.readAll();
    EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

bool hasDefaultRoute(const QString& name) {
    QFile table("/proc/net/route");
    return table.open(QIODevice::ReadOnly) &&
           table.readAll().contains((name + "\t00000000").toLatin1());
}

TEST(RoutingReachabilityTest, CarrierLossAndReturnInAPrivateNetworkAreAnnouncedAndRecheck) {
    if (qEnvironmentVariableIsEmpty(kInPrivateNetwork)) {
        runInPrivateNetwork();
        return;
    }
    // A link with a default route through it, and the loopback for the stream server.
    ASSERT_TRUE(run("ip", {"link", "set", "lo", "up"}));
    ASSERT_TRUE(run("ip", {"link", "add", "v0", "type", "veth", "peer", "name", "v1"}));
    ASSERT_TRUE(run("ip", {"addr", "add", "10.9.0.1/24", "dev", "v0"}));
    ASSERT_TRUE(run("ip", {"link", "set", "v1", "up"}));
    ASSERT_TRUE(run("ip", {"link", "set", "v0", "up"}));
    ASSERT_TRUE(run("ip", {"route", "add", "default", "via", "10.9.0.2", "dev", "v0"}));

    auto target = std::make_shared<RoutingReachability>();
    ASSERT_TRUE(waitUntil([&] { return target->flags() == reachability::kReachable; }));

    auto buffers = std::make_shared<std::atomic<quint64>>(0);
    RecordingPlayerDelegate delegate;
    NotificationCenter center;
    Player player(silentOutput(buffers), target, center);
    player.setDelegate(&delegate);
    std::vector<NetworkManager::ConnectionKind> kinds;
    center.addObserver(
        NetworkManager::kReachabilityChanged, &player.networkManager(),
        [&](const Notification&) { kinds.push_back(player.networkManager().connectionKind()); });
    ASSERT_TRUE(waitUntil([&] { return player.isConnected(); }));

    // The peer goes down: the link loses its carrier and keeps its route.
    ASSERT_TRUE(run("ip", {"link", "set", "v1", "down"}));
    ASSERT_TRUE(waitUntil([&] { return !player.isConnected(); }));
    EXPECT_TRUE(hasDefaultRoute("v0"));
    EXPECT_EQ(target->flags(), ReachabilityFlags{0});
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.back(), NetworkManager::ConnectionKind::none);

    // A stream that stalls meanwhile is not rechecked...
    StreamServer server;
    const char* path = "/linkdown?stallAfter=16000&stallFor=30000&faults=2";
    player.setRadioURL(server.url(path));
    const auto stalled = [&] {
        const auto& s = delegate.states;
        const auto finished = std::find(s.begin(), s.end(), PlayerManagerState::loadingFinished);
        return std::find(finished, s.end(), PlayerManagerState::loading) != s.end();
    };
    ASSERT_TRUE(waitUntil(stalled, 12000ms));
    runFor(1500ms);
    EXPECT_EQ(player.state(), PlayerManagerState::loading);
    // The playability check and the stream.
    EXPECT_EQ(server.requestCount(path), 2);

    // ...until the carrier comes back.
    kinds.clear();
    ASSERT_TRUE(run("ip", {"link", "set", "v1", "up"}));
    ASSERT_TRUE(waitUntil([&] { return player.isConnected(); }));
    EXPECT_EQ(kinds.back(), NetworkManager::ConnectionKind::wifi);
    EXPECT_TRUE(waitUntil([&] { return player.state() == PlayerManagerState::loadingFinished; }));
    EXPECT_EQ(server.requestCount(path), 3);
    const quint64 before = buffers->load();
    EXPECT_TRUE(waitUntil([&] { return buffers->load() > before + 3; }));
}

}  // namespace
}  // namespace vellaro::test
