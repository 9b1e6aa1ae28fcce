#pragma once

#include <QThreadPool>

#include <atomic>

namespace vellaro::test {

// Keeps the global thread pool's one thread (WorkerThreads::limitPaintingHelpers) busy until
// destroyed or for kHoldMs, so that a drawing which hands pieces to Qt's painting helpers waits
// that long: painting that stays on its own thread finishes in a fraction of it.
class HeldPaintingPool {
public:
    static constexpr int kHoldMs = 6000;

    HeldPaintingPool();
    ~HeldPaintingPool();
    HeldPaintingPool(const HeldPaintingPool&) = delete;
    HeldPaintingPool& operator=(const HeldPaintingPool&) = delete;

private:
    std::atomic<bool> started_{false};
    std::atomic<bool> release_{false};
};

}  // namespace vellaro::test
