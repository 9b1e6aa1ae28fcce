/*
 * A delegate that only records: each of the three callbacks bumps its own public counter, and
 * progress also keeps its latest value, for tests to read after driving a label.
 */
#pragma once

#include "components/morphing/ZKMorphingLabelDelegate.h"

namespace vellaro::test {

// Counts what a morphing label tells its delegate.
class RecordingDelegate : public ZKMorphingLabelDelegate {
public:
    void morphingDidStart(ZKMorphingLabel*) override { ++started; }
    void morphingOnProgress(ZKMorphingLabel*, float progress) override {
        ++progressed;
        lastProgress = progress;
    }
    void morphingDidComplete(ZKMorphingLabel*) override { ++completed; }

    int started = 0;
    int progressed = 0;
    int completed = 0;
    // Starts at -1 so a test can tell that no progress report has arrived yet.
    float lastProgress = -1;
};

}  // namespace vellaro::test
