#include "platform/notificationcenter/NotificationCenter.h"

#include <gtest/gtest.h>

namespace vellaro {
namespace {

TEST(NotificationCenterTest, DeliversByNameAndSender) {
    NotificationCenter center;
    int a = 0;
    int b = 0;
    std::vector<QString> any;
    const int senderA = 0;
    const int senderB = 0;
    center.addObserver("changed", &senderA, [&](const Notification& n) {
        EXPECT_EQ(n.object, &senderA);
        ++a;
    });
    const auto tokenB = center.addObserver("changed", &senderB, [&](const Notification&) { ++b; });
    center.addObserver("changed", nullptr, [&](const Notification& n) {
        any.push_back(n.userInfo.value("key").toString());
    });
    center.post("changed", &senderA, {{"key", "first"}});
    center.post("changed", &senderB, {{"key", "second"}});
    center.post("other", &senderA);
    center.removeObserver(tokenB);
    center.post("changed", &senderB, {{"key", "third"}});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(any, (std::vector<QString>{"first", "second", "third"}));
}

TEST(NotificationCenterTest, AnObserverRemovedDuringAPostHearsNothingMore) {
    NotificationCenter center;
    int second = 0;
    NotificationCenter::Token token = 0;
    center.addObserver("n", nullptr, [&](const Notification&) { center.removeObserver(token); });
    token = center.addObserver("n", nullptr, [&](const Notification&) { ++second; });
    center.post("n", nullptr);
    center.post("n", nullptr);
    EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace vellaro
