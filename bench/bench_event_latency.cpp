// How late a 1 ms repeating timer fires while HttpClient waits for a slow
// answer (a piece every 20 ms from a loopback server in a process of its
// own), against the same timer in an idle event loop, in paired rounds. The
// window's responsiveness during a request follows this figure.
#include "LoopbackServerProcess.h"
#include "Rounds.h"
#include "core/net/HttpClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int RoundCount = 7;
constexpr int RoundMs = 400;
constexpr double IntervalUs = 1000.0;

struct Lateness {
    double meanUs = 0;
    double worstUs = 0;
    int ticks = 0;
};

// Runs the 1 ms timer while `wait` keeps the thread busy waiting (it must
// return after about RoundMs), and gives how late its ticks came.
template <typename Wait>
Lateness measure(Wait wait)
{
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QElapsedTimer clock;
    qint64 last = -1;
    double sum = 0;
    Lateness result;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0) {
            // The gap since the previous tick minus the 1000 µs interval, never below zero: a gap
            // of 1.35 ms is 350 µs late, a gap of 0.9 ms counts as 0.
            const double late = std::max(0.0, double(now - last) / 1000.0 - IntervalUs);
            sum += late;
            result.worstUs = std::max(result.worstUs, late);
            ++result.ticks;
        }
        // The first firing only sets last, so n firings give n − 1 ticks.
        last = now;
    });
    clock.start();
    ticker.start();
    wait();
    ticker.stop();
    // No ticks gives a mean of 0 rather than a division by zero.
    result.meanUs = result.ticks ? sum / result.ticks : 0;
    return result;
}

Lateness idle()
{
    return measure([] {
        QEventLoop loop;
        // The nested loop runs for RoundMs with nothing else to do, giving the baseline lateness.
        QTimer::singleShot(RoundMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    });
}

Lateness duringRequest(HttpClient& client)
{
    return measure([&] {
        // The abort after RoundMs is what ends the wait; at one piece every 20 ms the 1000 pieces
        // would take about 20 s.
        QTimer::singleShot(RoundMs, Qt::PreciseTimer, &client, [&] { client.abort(); });
        client.get();
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Made before the QCoreApplication and any thread, because the server process is forked.
    LoopbackServerProcess server([](ScriptedHttpServer& s) {
        QList<QByteArray> pieces;
        for (int i = 0; i < 1000; ++i)
            pieces.append("<p>a slow answer, piece " + QByteArray::number(i) + "</p>\n");
        s.setDefaultReply(ScriptedReply::slowBody(pieces, 20));
    });
    QCoreApplication app(argc, argv);
    HttpClient client;
    client.setUrl(server.url("/slow"));
    client.setKeepBody(false);
    qint64 pieces = 0;
    // Counts the transfer signals, reported as pieces received.
    QObject::connect(&client, &HttpClient::transfer, [&] { ++pieces; });

    Rounds idleMean, requestMean, idleWorst, requestWorst;
    Rounds meanRatio; // request / idle, per round
    int idleTicks = 0, requestTicks = 0;
    try {
        // A warm-up pair whose figures are dropped; pieces is reset so only the rounds are
        // counted.
        idle();
        duringRequest(client);
        pieces = 0;
        for (int round = 0; round < RoundCount; ++round) {
            const auto runIdle = [&] {
                const Lateness l = idle();
                idleMean.add(l.meanUs);
                idleWorst.add(l.worstUs);
                idleTicks += l.ticks;
            };
            const auto runRequest = [&] {
                const Lateness l = duringRequest(client);
                requestMean.add(l.meanUs);
                requestWorst.add(l.worstUs);
                requestTicks += l.ticks;
            };
            // Even rounds run idle first and odd rounds run the request first, so order does not
            // favour either.
            if (round % 2 == 0) {
                runIdle();
                runRequest();
            } else {
                runRequest();
                runIdle();
            }
            // The ratio of this round's two means, taken before the next round adds samples.
            meanRatio.add(requestMean.samples.back() / idleMean.samples.back());
        }
    } catch (const HttpError& e) {
        // A failed request ends the benchmark before any figures are printed.
        std::printf("request failed: %s\n", e.what());
        return 1;
    }
    std::printf("%d rounds of %d ms, alternating; a 1 ms timer (%d ticks idle, %d during requests that "
                "received %lld pieces)\n",
        RoundCount, RoundMs, idleTicks, requestTicks, pieces);
    std::printf("  lateness per tick, microseconds      min   median\n");
    std::printf("  mean, during a request:          %7.1f  %7.1f\n", requestMean.min(), requestMean.median());
    std::printf("  mean, idle:                      %7.1f  %7.1f\n", idleMean.min(), idleMean.median());
    // A ratio of the two minima and of the two medians, which may come from different rounds,
    // unlike the per-round ratios below.
    std::printf("  mean, request / idle:            %7.2f  %7.2f\n", requestMean.min() / idleMean.min(),
        requestMean.median() / idleMean.median());
    std::printf("  mean, paired per round:          %7.2f  %7.2f\n", meanRatio.min(), meanRatio.median());
    std::printf("  worst, during a request:         %7.1f  %7.1f\n", requestWorst.min(), requestWorst.median());
    std::printf("  worst, idle:                     %7.1f  %7.1f\n", idleWorst.min(), idleWorst.median());
    std::printf("  worst, request / idle:           %7.2f  %7.2f\n", requestWorst.min() / idleWorst.min(),
        requestWorst.median() / idleWorst.median());
    // Stopped here so our figures are flushed before the server prints anything.
    server.stop();
    return 0;
}
