#pragma once

#include <QtGlobal>

namespace vellaro {

// What is known about reaching a target, as a set of bits.
using ReachabilityFlags = quint32;

namespace reachability {
constexpr ReachabilityFlags kTransientConnection = 1u << 0;
constexpr ReachabilityFlags kReachable = 1u << 1;
constexpr ReachabilityFlags kConnectionRequired = 1u << 2;
constexpr ReachabilityFlags kConnectionOnTraffic = 1u << 3;
constexpr ReachabilityFlags kInterventionRequired = 1u << 4;
constexpr ReachabilityFlags kConnectionOnDemand = 1u << 5;
constexpr ReachabilityFlags kIsLocalAddress = 1u << 16;
constexpr ReachabilityFlags kIsDirect = 1u << 17;
constexpr ReachabilityFlags kIsWWAN = 1u << 18;
}  // namespace reachability

}  // namespace vellaro
