#include "support/DialWait.h"

#include "platform/ui/ScrollView.h"

#include <QTest>

namespace vellaro::test {

bool waitUntilDialStill(ScrollView& dial) {
    if (!QTest::qWaitFor([&] { return !dial.isDecelerating() && !dial.isDragging(); }, 8000)) {
        return false;
    }
    double last = dial.contentOffset().x();
    for (int still = 0, rounds = 0; rounds < 60; ++rounds) {
        QTest::qWait(150);
        const double now = dial.contentOffset().x();
        still = now == last ? still + 1 : 0;
        last = now;
        if (still >= 3) {
            return true;
        }
    }
    return false;
}

}  // namespace vellaro::test
