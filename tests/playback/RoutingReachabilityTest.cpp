#include "platform/reachability/RoutingReachability.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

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

TEST(RoutingReachabilityTest, FlagsComeFromTheDefaultRoutes) {
    const auto isWWAN = [](const QString& name) { return name.startsWith("wwan"); };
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoutingReachability::flagsFromRoutes(c.ipv4, c.ipv6, isWWAN), c.flags);
    }
}

TEST(RoutingReachabilityTest, ReadsTheTablesAndTellsCellularLinks) {
    TempFolder proc;
    TempFolder sys;
    QDir().mkpath(proc.filePath("net"));
    proc.write("net/route", kHeader + v4("enx1", "00000000", "0003", "00000000"));
    QDir().mkpath(sys.filePath("class/net/enx1"));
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

}  // namespace
}  // namespace vellaro::test
