#pragma once

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <type_traits>

// Waits on the event loop for a condition and then checks it with gtest, so that a time-out
// fails the test (Qt's QTRY_ macros only return from the test function outside a QTest run).

namespace testsupport {

template <typename Actual, typename Expected>
bool eventuallySame(const Actual& actual, const Expected& expected) {
    if constexpr (std::is_floating_point_v<Actual> || std::is_floating_point_v<Expected>) {
        const double a = static_cast<double>(actual);
        const double e = static_cast<double>(expected);
        return a == e || std::abs(a - e) <= 1e-9 * std::max(std::abs(a), std::abs(e));
    } else {
        return actual == expected;
    }
}

}  // namespace testsupport

#define ASSERT_EVENTUALLY_WITHIN(condition, timeoutMs)                                      \
    ASSERT_TRUE(QTest::qWaitFor([&]() -> bool { return static_cast<bool>(condition); },     \
                                (timeoutMs)))                                               \
        << "still false after " << (timeoutMs) << " ms: " #condition

#define ASSERT_EVENTUALLY(condition) ASSERT_EVENTUALLY_WITHIN(condition, 5000)

#define ASSERT_EVENTUALLY_EQ_WITHIN(actual, expected, timeoutMs)                            \
    do {                                                                                    \
        (void)QTest::qWaitFor(                                                              \
            [&]() -> bool { return ::testsupport::eventuallySame((actual), (expected)); },  \
            (timeoutMs));                                                                   \
        ASSERT_TRUE(::testsupport::eventuallySame((actual), (expected)))                    \
            << "after " << (timeoutMs) << " ms, " #actual " is "                            \
            << ::testing::PrintToString(actual) << ", expected "                            \
            << ::testing::PrintToString(expected);                                          \
    } while (false)

#define ASSERT_EVENTUALLY_EQ(actual, expected) ASSERT_EVENTUALLY_EQ_WITHIN(actual, expected, 5000)
