// Time from setting the stream address to the first decoded audio at the sink, and the cost of
// a minute of playback, against gst-play-1.0 and mpv on the same loopback server.
// mpv is optional (apt-get install mpv); without it its figures are left out.
#include "platform/media/MediaOutput.h"
#include "platform/notificationcenter/NotificationCenter.h"
#include "platform/reachability/FakeReachability.h"
#include "platform/time/Clock.h"
#include "playback/Player.h"
#include "playback/PlayerDelegate.h"
#include "support/StreamServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>

extern char** environ;

namespace {

using namespace vellaro;
using SteadyClock = std::chrono::steady_clock;
using std::chrono::duration;

constexpr int kTrials = 20;
constexpr int kPlaySeconds = 60;
std::string selfPath;

double ms(SteadyClock::duration d) {
    return duration<double, std::milli>(d).count();
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void pump(int milliseconds) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QThread::usleep(200);
    }
}

std::optional<SteadyClock::time_point> firstRequest(const test::StreamServer& server,
                                                    const QByteArray& target) {
    for (const auto& r : server.requests()) {
        if (r.target == target) {
            return r.received;
        }
    }
    return std::nullopt;
}

QString query(bool burst, const QString& who, int trial) {
    return QStringLiteral("/bench?kbps=128&burst=%1&who=%2&trial=%3")
        .arg(burst ? 65536 : 0)
        .arg(who)
        .arg(trial);
}

struct Sample {
    double fromStart;
    double fromRequest;
    // Between the first request and the second (ours: the playability check's share).
    double betweenRequests = 0;
};

// Our player: from radioURL to the first buffer at the sink.
std::optional<Sample> ourFirstAudio(Player& player, std::atomic<qint64>& firstNs,
                                    const test::StreamServer& server, const QString& path) {
    firstNs = 0;
    const auto start = SteadyClock::now();
    player.setRadioURL(server.url(path));
    QElapsedTimer t;
    t.start();
    while (firstNs.load() == 0 && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    const qint64 first = firstNs.load();
    player.setRadioURL(std::nullopt);
    const auto request = firstRequest(server, path.toUtf8());
    if (first == 0 || !request) {
        return std::nullopt;
    }
    const SteadyClock::time_point at{SteadyClock::duration(first)};
    Sample sample{ms(at - start), ms(at - *request)};
    std::vector<SteadyClock::time_point> times;
    for (const auto& r : server.requests()) {
        if (r.target == path.toUtf8()) {
            times.push_back(r.received);
        }
    }
    if (times.size() >= 2) {
        sample.betweenRequests = ms(times[1] - times[0]);
    }
    return sample;
}

// Another program: from its start to the first line that shows decoded audio at its output.
std::optional<Sample> toolFirstAudio(const QString& program, const QStringList& arguments,
                                     const QByteArray& marker, const test::StreamServer& server,
                                     const QString& path) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const auto start = SteadyClock::now();
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) {
        return std::nullopt;
    }
    QByteArray output;
    std::optional<SteadyClock::time_point> at;
    QElapsedTimer t;
    t.start();
    while (!at && t.elapsed() < 10000 && process.state() == QProcess::Running) {
        if (process.waitForReadyRead(20)) {
            output += process.readAll();
            if (output.contains(marker)) {
                at = SteadyClock::now();
            }
        }
    }
    process.kill();
    process.waitForFinished(3000);
    const auto request = firstRequest(server, path.toUtf8());
    if (!at || !request) {
        return std::nullopt;
    }
    return Sample{ms(*at - start), ms(*at - *request)};
}

bool haveProgram(const QString& name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

void firstAudio(benchmark::State& state) {
    const bool burst = state.range(0) != 0;
    test::StreamServer server;
    std::atomic<qint64> firstNs{0};
    MediaOutput output;
    output.audioSink = QStringLiteral("fakesink sync=true");
    output.onBufferAtSink = [&firstNs] {
        qint64 expected = 0;
        firstNs.compare_exchange_strong(expected, SteadyClock::now().time_since_epoch().count());
    };
    NotificationCenter center;
    Player player(output, std::make_shared<FakeReachability>(reachability::kReachable), center);
    const bool mpv = haveProgram(QStringLiteral("mpv"));

    for (auto _ : state) {
        std::vector<double> ours, oursReq, oursCheck, gst, gstReq, mpvStart, mpvReq;
        for (int i = 0; i < kTrials; ++i) {
            const QString a = query(burst, QStringLiteral("ours"), i);
            if (auto s = ourFirstAudio(player, firstNs, server, a)) {
                ours.push_back(s->fromStart);
                oursReq.push_back(s->fromRequest);
                oursCheck.push_back(s->betweenRequests);
            }
            pump(50);
            const QString b = query(burst, QStringLiteral("gst"), i);
            if (auto s = toolFirstAudio(
                    QStringLiteral("stdbuf"),
                    {"-oL", "gst-play-1.0", "--no-interactive", "-v",
                     "--audiosink=fakesink sync=true silent=false", server.url(b).toString()},
                    "last-message = ", server, b)) {
                gst.push_back(s->fromStart);
                gstReq.push_back(s->fromRequest);
            }
            if (mpv) {
                const QString c = query(burst, QStringLiteral("mpv"), i);
                if (auto s = toolFirstAudio(QStringLiteral("mpv"),
                                            {"--no-config", "--no-video", "--ao=null",
                                             "--msg-level=all=info", server.url(c).toString()},
                                            "AO: [", server, c)) {
                    mpvStart.push_back(s->fromStart);
                    mpvReq.push_back(s->fromRequest);
                }
            }
        }
        state.counters["vellaro_ms"] = median(ours);
        state.counters["vellaro_from_request_ms"] = median(oursReq);
        state.counters["vellaro_check_ms"] = median(oursCheck);
        state.counters["gst_play_ms"] = median(gst);
        state.counters["gst_play_from_request_ms"] = median(gstReq);
        state.counters["gst_play_ratio"] = median(gst) / std::max(0.001, median(ours));
        state.counters["samples"] = double(ours.size());
        if (mpv) {
            state.counters["mpv_ms"] = median(mpvStart);
            state.counters["mpv_from_request_ms"] = median(mpvReq);
            state.counters["mpv_ratio"] = median(mpvStart) / std::max(0.001, median(ours));
        }
    }
}

struct Usage {
    double cpuSeconds = 0;
    double peakRssMiB = 0;
    int exitCode = -1;
};

// Runs a program for a while (it is stopped after the given seconds unless it ends first).
Usage runMeasured(const std::vector<std::string>& arguments, int seconds) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    Usage usage;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return usage;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage ru{};
    const auto deadline = SteadyClock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &ru);
        if (done == pid) {
            break;
        }
        if (SteadyClock::now() >= deadline + std::chrono::seconds(5)) {
            kill(pid, SIGKILL);
        } else if (SteadyClock::now() >= deadline) {
            kill(pid, SIGTERM);
        }
        QThread::msleep(20);
    }
    usage.cpuSeconds = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                       double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    usage.peakRssMiB = double(ru.ru_maxrss) / 1024.0;
    usage.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return usage;
}

void minuteOfPlayback(benchmark::State& state) {
    test::StreamServer server;
    const bool mpv = haveProgram(QStringLiteral("mpv"));
    for (auto _ : state) {
        const std::string a = server.url(query(false, "ours-60", 0)).toString().toStdString();
        const Usage ours = runMeasured({selfPath, "--play-child", a, std::to_string(kPlaySeconds)},
                                       kPlaySeconds + 10);
        const std::string b = server.url(query(false, "gst-60", 0)).toString().toStdString();
        const Usage gst = runMeasured(
            {"gst-play-1.0", "--no-interactive", "-q", "--audiosink=fakesink sync=true", b},
            kPlaySeconds);
        state.counters["vellaro_cpu_s"] = ours.cpuSeconds;
        state.counters["vellaro_peak_rss_MiB"] = ours.peakRssMiB;
        // The child's exit code is the number of times it ran dry after it started.
        state.counters["vellaro_rebuffers"] = ours.exitCode;
        state.counters["gst_play_cpu_s"] = gst.cpuSeconds;
        state.counters["gst_play_peak_rss_MiB"] = gst.peakRssMiB;
        if (mpv) {
            const std::string c = server.url(query(false, "mpv-60", 0)).toString().toStdString();
            const Usage m =
                runMeasured({"mpv", "--no-config", "--no-video", "--ao=null", "--really-quiet", c},
                            kPlaySeconds);
            state.counters["mpv_cpu_s"] = m.cpuSeconds;
            state.counters["mpv_peak_rss_MiB"] = m.peakRssMiB;
        }
    }
}

// Child mode: plays the address for some seconds on a clock-synchronised silent sink and
// exits with the number of times the stream ran dry after it first finished loading.
class RebufferCounter : public PlayerDelegate {
public:
    int rebuffers = 0;
    bool finished = false;
    void radioPlayerPlayerStateDidChange(Player&, PlayerManagerState state) override {
        if (state == PlayerManagerState::loadingFinished) {
            finished = true;
        } else if (state == PlayerManagerState::loading && finished) {
            ++rebuffers;
        }
    }
    void radioPlayerPlaybackStateDidChange(Player&, PlayerPlaybackState) override {}
};

int playChild(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    MediaOutput output;
    output.audioSink = QStringLiteral("fakesink sync=true");
    Player player(output);
    RebufferCounter counter;
    player.setDelegate(&counter);
    player.setRadioURL(QUrl(QString::fromLocal8Bit(argv[2])));
    const int seconds = std::atoi(argv[3]);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    player.setRadioURL(std::nullopt);
    return std::min(counter.rebuffers, 100);
}

}  // namespace

BENCHMARK(firstAudio)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("burst")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(minuteOfPlayback)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    selfPath = argv[0];
    if (argc == 4 && std::string(argv[1]) == "--play-child") {
        return playChild(argc, argv);
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
