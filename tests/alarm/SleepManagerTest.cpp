#include "alarm/SleepManager.h"

#include "alarm/SleepManagerDelegate.h"
#include "platform/time/ManualClock.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

class RecordingSleepDelegate : public SleepManagerDelegate {
public:
    void timerDidUpdateCounterValueWithNewValue(int n) override {
        counters.push_back(n);
        log << QStringLiteral("counter %1").arg(n);
    }
    void updatecurentTimeValueWithCurrentTimeValueX(double x) override {
        values.push_back(x);
        if (x == 0) {
            log << QStringLiteral("value 0");
        }
    }
    void timerDidStart() override { log << QStringLiteral("start"); }
    void timerDidEnd() override { log << QStringLiteral("end"); }
    void timerTurnOff() override { log << QStringLiteral("off"); }

    std::vector<int> counters;
    std::vector<double> values;
    QStringList log;
};

class SleepManagerTest : public ::testing::Test {
protected:
    ManualClock clock;
    SleepManager sleep{clock};
    RecordingSleepDelegate delegate;
};

TEST_F(SleepManagerTest, ThreeUnitsCountDownToTheEnd) {
    sleep.delegate = &delegate;
    sleep.startCountdown(3, 1.0);
    EXPECT_EQ(delegate.log, (QStringList{"counter 3", "start"}));
    ASSERT_EQ(delegate.values, std::vector<double>{3.0});
    EXPECT_EQ(sleep.totalTime, 3.0);

    clock.advance(10ms);
    EXPECT_DOUBLE_EQ(delegate.values.back(), 2.99);
    clock.advance(980ms);
    EXPECT_EQ(delegate.counters.back(), 3);
    clock.advance(10ms);  // 100 ticks
    EXPECT_EQ(delegate.counters.back(), 2);
    EXPECT_DOUBLE_EQ(delegate.values.back(), 2.0);
    EXPECT_EQ(delegate.values.size(), 101u);
    clock.advance(1990ms);
    EXPECT_EQ(delegate.counters, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(sleep.isCounting());

    clock.advance(10ms);  // the 300th tick ends it
    EXPECT_EQ(delegate.counters, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(delegate.values.back(), 0.0);
    EXPECT_EQ(delegate.log.mid(delegate.log.size() - 3),
              (QStringList{"counter 0", "value 0", "end"}));
    EXPECT_EQ(sleep.currentCounterValue, 0);
    EXPECT_EQ(sleep.currentTimeValue, 0.0);
    // No timer runs once the countdown is over.
    EXPECT_FALSE(sleep.isCounting());
    EXPECT_EQ(clock.activeTimerCount(), 0);
    const std::size_t heard = delegate.values.size();
    clock.advance(1s);
    EXPECT_EQ(delegate.values.size(), heard);
}

TEST_F(SleepManagerTest, SwitchingOffReportsZerosThenTurnOffOnly) {
    sleep.delegate = &delegate;
    sleep.startCountdown(300, 1.0);
    clock.advance(1500ms);
    sleep.switchOff();
    EXPECT_EQ(delegate.log.mid(delegate.log.size() - 3),
              (QStringList{"counter 0", "value 0", "off"}));
    EXPECT_FALSE(delegate.log.contains("end"));
    EXPECT_EQ(clock.activeTimerCount(), 0);
    clock.advance(400s);
    EXPECT_FALSE(delegate.log.contains("end"));

    // Starting again while running starts over from the new values.
    sleep.startCountdown(5, 1.0);
    clock.advance(2s);
    sleep.startCountdown(2, 0.5);
    EXPECT_EQ(sleep.totalTime, 1.0);
    clock.advance(1s);
    EXPECT_EQ(delegate.log.last(), "end");
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST_F(SleepManagerTest, ADelegateWithNoMethodsOrNoneAtAllRunsTheCountdown) {
    SleepManagerDelegate silent;
    for (SleepManagerDelegate* d : {&silent, static_cast<SleepManagerDelegate*>(nullptr)}) {
        sleep.delegate = d;
        sleep.startCountdown(1, 1.0);
        clock.advance(1s);
        EXPECT_FALSE(sleep.isCounting());
        EXPECT_EQ(sleep.currentCounterValue, 0);
        sleep.switchOff();  // while stopped: harmless
    }
}

TEST_F(SleepManagerTest, LateTicksDoNotLengthenTheCountdown) {
    sleep.delegate = &delegate;
    sleep.startCountdown(3, 1.0);
    // The main loop stalls for 1.5 s: one late tick reports the time really left.
    clock.stall(1500ms);
    EXPECT_EQ(delegate.counters.back(), 2);
    EXPECT_DOUBLE_EQ(delegate.values.back(), 1.5);
    clock.stall(1400ms);
    EXPECT_NEAR(delegate.values.back(), 0.1, 1e-9);
    EXPECT_EQ(delegate.counters.back(), 1);
    // Three seconds after the start it has ended, though far fewer than 300 ticks came.
    clock.advance(100ms);
    EXPECT_EQ(delegate.log.last(), "end");
    EXPECT_LT(delegate.values.size(), 20u);
}

}  // namespace
}  // namespace vellaro
