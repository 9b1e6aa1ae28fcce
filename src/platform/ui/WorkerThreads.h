#pragma once

class QThreadPool;

namespace vellaro {

// Where work off the main thread runs.
class WorkerThreads {
public:
    // Qt's raster painting cuts every fill or image drawing taller than about 96 lines into
    // 64-line pieces for its global thread pool and wakes a pool thread for each piece. At the
    // sizes this program paints, the wake-ups cost more CPU than the parallel pieces save, so
    // one pool thread takes them in turn.
    static void limitPaintingHelpers();
    // The program's own background jobs (encoding and decoding files) run here, apart from the
    // global pool, so that a long job never holds up the painting pieces queued there. Main
    // thread only; the application's end waits for the jobs still running.
    static QThreadPool& jobs();
};

}  // namespace vellaro
