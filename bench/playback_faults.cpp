// What a listener gets from a poor network, for several buffer durations side by side: time from
// setting the stream address to the start of the sound at a clock-synchronised sink, and the longest
// time the sink went without audio once it had started (a dropout), on the loopback stream server
// with and without burst, with a slow first byte and with stalls of the connection.
//   bench_playback_faults [RUNS] [BUFFER_MS...]      (defaults: 3 runs, the program's own buffer)
#include "platform/media/MediaOutput.h"
#include "platform/notificationcenter/NotificationCenter.h"
#include "platform/reachability/FakeReachability.h"
#include "playback/Player.h"
#include "support/StreamServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

using namespace vellaro;
using SteadyClock = std::chrono::steady_clock;

struct Fault {
    const char* name;
    const char* query;
};

// 128 kbit/s is 16000 bytes a second: stalls begin after 3 s of audio.
constexpr Fault kFaults[] = {
    {"none", ""},
    {"first byte after 700 ms", "&delay=700"},
    {"stall 250 ms", "&stallAfter=48000&stallFor=250"},
    {"stall 600 ms", "&stallAfter=48000&stallFor=600"},
    {"stall 1500 ms", "&stallAfter=48000&stallFor=1500"},
};

struct Outcome {
    double firstMs = -1;
    double longestGapMs = 0;
};

double median(std::vector<double> v) {
    if (v.empty()) {
        return -1;
    }
    std::sort(v.begin(), v.end());
    return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

class Run {
public:
    explicit Run(int latencyMs) {
        output_.audioSink = QStringLiteral("fakesink sync=true");
        output_.bufferDuration = std::chrono::milliseconds(latencyMs);
        output_.onBufferAtSink = [this] {
            std::lock_guard lock(mutex_);
            arrivals_.push_back(SteadyClock::now());
        };
        player_ = std::make_unique<Player>(
            output_, std::make_shared<FakeReachability>(reachability::kReachable), center_);
    }

    Outcome play(const QUrl& url, int seconds) {
        {
            std::lock_guard lock(mutex_);
            arrivals_.clear();
        }
        const auto start = SteadyClock::now();
        player_->setRadioURL(url);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < seconds * 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        player_->setRadioURL(std::nullopt);
        std::lock_guard lock(mutex_);
        Outcome outcome;
        if (arrivals_.empty()) {
            return outcome;
        }
        const auto ms = [](SteadyClock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count();
        };
        // The first buffer waits at the sink until the sound starts; the second comes after it
        // has been rendered.
        outcome.firstMs = ms(arrivals_[std::min<std::size_t>(1, arrivals_.size() - 1)] - start);
        for (std::size_t i = 2; i < arrivals_.size(); ++i) {
            outcome.longestGapMs = std::max(outcome.longestGapMs, ms(arrivals_[i] - arrivals_[i - 1]));
        }
        return outcome;
    }

private:
    MediaOutput output_;
    NotificationCenter center_;
    std::unique_ptr<Player> player_;
    std::mutex mutex_;
    std::vector<SteadyClock::time_point> arrivals_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<int> latencies;
    for (int i = 2; i < argc; ++i) {
        latencies.push_back(std::atoi(argv[i]));
    }
    if (latencies.empty()) {
        latencies = {int(MediaOutput().bufferDuration.count())};
    }
    test::StreamServer server;
    std::printf("| server | fault | buffer (ms) | sound starts (ms) | longest dropout (ms) |\n");
    std::printf("|---|---|---|---|---|\n");
    int serial = 0;
    for (const bool burst : {true, false}) {
        for (const Fault& fault : kFaults) {
            for (const int latency : latencies) {
                Run run(latency);
                std::vector<double> first, gap;
                for (int i = 0; i < runs; ++i) {
                    // A fresh address each time, so the faults meet every connection anew.
                    const QString query = QStringLiteral("/f%1?kbps=128&burst=%2%3")
                                              .arg(++serial)
                                              .arg(burst ? 65536 : 0)
                                              .arg(QString::fromLatin1(fault.query));
                    const Outcome o = run.play(server.url(query), 7);
                    if (o.firstMs >= 0) {
                        first.push_back(o.firstMs);
                        gap.push_back(o.longestGapMs);
                    }
                }
                std::printf("| %s | %s | %d | %.0f | %.0f |\n", burst ? "burst" : "no burst",
                            fault.name, latency, median(first), median(gap));
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
