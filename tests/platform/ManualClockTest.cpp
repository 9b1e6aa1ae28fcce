#include "platform/time/ManualClock.h"
#include "platform/time/SystemClock.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

namespace vellaro {
namespace {

using namespace std::chrono_literals;

TEST(ManualClockTest, TimersFireInDueOrderAsTimeAdvances) {
    ManualClock clock;
    QStringList fired;
    auto late = clock.singleShot(300ms, [&] { fired << "late"; });
    auto early = clock.singleShot(100ms, [&] { fired << "early"; });
    int ticks = 0;
    auto repeating = clock.repeating(100ms, [&] { fired << QString("tick%1").arg(++ticks); });

    clock.advance(99ms);
    EXPECT_TRUE(fired.isEmpty());
    clock.advance(1ms);
    EXPECT_EQ(fired, QStringList({"early", "tick1"}));
    clock.advance(250ms);
    // Timers due at the same moment fire in the order they were scheduled.
    EXPECT_EQ(fired, QStringList({"early", "tick1", "tick2", "late", "tick3"}));
    EXPECT_EQ(clock.monotonicMs(), 350);
    EXPECT_FALSE(late->isActive());
    EXPECT_TRUE(repeating->isActive());
}

TEST(ManualClockTest, CancelledAndDestroyedTimersDoNotFire) {
    ManualClock clock;
    int count = 0;
    auto cancelled = clock.singleShot(10ms, [&] { ++count; });
    cancelled->cancel();
    {
        auto dropped = clock.repeating(10ms, [&] { ++count; });
    }
    TimerPtr self;
    self = clock.repeating(10ms, [&] {
        ++count;
        self->cancel();  // a timer may stop itself
    });
    clock.advance(100ms);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST(ManualClockTest, NowMovesWithTimeAndPostsRunOnAdvance) {
    const QDateTime start(QDate(2026, 12, 16), QTime(6, 59, 59));
    ManualClock clock(start);
    int posted = 0;
    std::thread worker([&] { clock.postToMain([&] { ++posted; }); });
    worker.join();
    EXPECT_EQ(posted, 0);
    clock.advance(1000ms);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(clock.now(), start.addSecs(1));
}

TEST(SystemClockTest, SingleShotAndPostRunOnTheEventLoop) {
    SystemClock clock;
    bool fired = false;
    bool posted = false;
    QElapsedTimer elapsed;
    elapsed.start();
    auto timer = clock.singleShot(20ms, [&] { fired = true; });
    std::thread worker([&] { clock.postToMain([&] { posted = true; }); });
    worker.join();
    while ((!fired || !posted) && elapsed.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(fired);
    EXPECT_TRUE(posted);
    EXPECT_GE(elapsed.elapsed(), 15);
}

}  // namespace
}  // namespace vellaro
