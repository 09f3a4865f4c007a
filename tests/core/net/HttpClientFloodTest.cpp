#include "core/net/HttpClient.h"
#include "support/ProcessMemory.h"
#include "support/ScriptedHttpServer.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;

QString ending(HttpClient& client)
{
    try {
        client.get();
        return {};
    } catch (const HttpError& e) {
        return e.message();
    }
}

TEST(HttpClientFlood, AnEndlessBodyLeavesMemoryBounded)
{
    const qint64 stream = 256 * MiB;
    for (const bool keep : {false, true}) {
        ScriptedHttpServer server;
        server.script(ScriptedReply::endlessBody(QByteArray(64 * 1024, 'x')));
        HttpClient client;
        client.setUrl(server.url());
        client.setKeepBody(keep);
        qint64 received = 0;
        QObject::connect(&client, &HttpClient::transfer, [&](qint64 total, const QByteArray&) {
            received = total;
            if (total >= stream)
                client.abort();
        });
        resetPeakMemory();
        const qint64 before = peakMemory();
        ASSERT_GT(before, 0);
        EXPECT_EQ(ending(client), "");
        const qint64 growth = peakMemory() - before;
        EXPECT_GE(received, stream);
        EXPECT_LT(growth, 32 * MiB) << "keep body " << keep << ": grew by " << growth / MiB << " MiB";
        if (keep) {
            EXPECT_EQ(client.transferredData(), QByteArray(HttpClient::BodyLimit, 'x'));
            EXPECT_TRUE(client.bodyTruncated());
        } else {
            EXPECT_TRUE(client.transferredData().isEmpty());
            EXPECT_FALSE(client.bodyTruncated());
        }
    }
}

TEST(HttpClientFlood, ADialogInsideTheRequestHoldsTheBodyBackUntilItCloses)
{
    // A modal dialog (the run's Pause) opened inside the request keeps the
    // handlers from running; the body waits in libcurl instead of piling up,
    // and flows again once the dialog has closed.
    const qint64 stream = 64 * MiB;
    ScriptedHttpServer server;
    server.script(ScriptedReply::endlessBody(QByteArray(64 * 1024, 'z')));
    HttpClient client;
    client.setUrl(server.url());
    client.setKeepBody(false);
    qint64 received = 0;
    qint64 whenClosed = -1;
    QObject::connect(&client, &HttpClient::transfer, [&](qint64 total, const QByteArray&) {
        if (received == 0) {
            QTimer::singleShot(0, &client, [&] {
                QEventLoop dialog;
                QTimer::singleShot(300, &dialog, &QEventLoop::quit);
                dialog.exec();
                whenClosed = received;
            });
        }
        received = total;
        if (total >= stream)
            client.abort();
    });
    resetPeakMemory();
    const qint64 before = peakMemory();
    EXPECT_EQ(ending(client), "");
    const qint64 growth = peakMemory() - before;
    EXPECT_LT(growth, 32 * MiB) << "grew by " << growth / MiB << " MiB";
    EXPECT_GE(whenClosed, 0);
    EXPECT_LT(whenClosed, 8 * MiB) << "the handlers did not run while the dialog was open";
    EXPECT_GE(received, stream);
}

// A fast server hands over up to a megabyte at once. When each piece costs
// its handler a while (a window that shows it), the thread's other events
// still run between the pieces of such a burst, and every piece is emitted
// once and in order, also those left when the answer has already ended.
TEST(HttpClientFlood, EventsRunBetweenThePiecesOfABurst)
{
    const QByteArray body(4 * MiB, 'v');
    const struct {
        const char* name;
        ScriptedReply reply;
    } cases[] = {
        {"an endless body", ScriptedReply::endlessBody(QByteArray(64 * 1024, 'v'))},
        {"a body that ends", ScriptedReply::ok(body)},
    };
    for (const auto& c : cases) {
        ScriptedHttpServer server;
        server.script(c.reply);
        HttpClient client;
        client.setUrl(server.url());
        client.setKeepBody(false);
        int piecesSinceTick = 0;
        int mostWithoutTick = 0;
        QByteArray received;
        bool totalsRight = true;
        QTimer ticker;
        ticker.setInterval(0);
        QObject::connect(&ticker, &QTimer::timeout, [&] { piecesSinceTick = 0; });
        ticker.start();
        QObject::connect(&client, &HttpClient::transfer, [&](qint64 total, const QByteArray& piece) {
            received += piece;
            totalsRight = totalsRight && total == received.size();
            mostWithoutTick = std::max(mostWithoutTick, ++piecesSinceTick);
            QElapsedTimer cost;
            cost.start();
            while (cost.nsecsElapsed() < 1'000'000) { } // what showing the piece costs
            if (total >= 2 * body.size())
                client.abort();
        });
        EXPECT_EQ(ending(client), "") << c.name;
        EXPECT_TRUE(totalsRight) << c.name;
        if (c.reply.ending == ScriptedReply::Ending::Answer)
            EXPECT_EQ(received, body) << c.name;
        else
            EXPECT_GE(received.size(), 2 * body.size()) << c.name;
        // Handlers of 1 ms each: the window is held for about a frame at most.
        EXPECT_LE(mostWithoutTick, 16) << c.name;
    }
}

TEST(HttpClientFlood, TimeOutsEndAnEndlessBodyOnTime)
{
    const struct {
        const char* name;
        int clientTimeout; // seconds
        int callerAbortMs;
        int deadlineMs;
        QString disconnected;
    } cases[] = {
        {"the client's own time-out", 2, 0, 2000, "154 Timed out waiting for the answer"},
        {"a caller's timer", 0, 1000, 1000, "301 Interrupted"},
    };
    for (const auto& c : cases) {
        ScriptedHttpServer server;
        server.script(ScriptedReply::endlessBody(QByteArray(64 * 1024, 'y')));
        HttpClient client;
        client.setUrl(server.url());
        client.setKeepBody(false);
        client.setTimeout(c.clientTimeout);
        qint64 received = 0;
        QString disconnected;
        QObject::connect(&client, &HttpClient::transfer, [&](qint64 total, const QByteArray&) { received = total; });
        QObject::connect(&client, &HttpClient::disconnected,
            [&](int code, const QString& text) { disconnected = QString::number(code) + ' ' + text; });
        if (c.callerAbortMs > 0)
            QTimer::singleShot(c.callerAbortMs, Qt::PreciseTimer, &client, [&] { client.abort(); });
        // Ends a request that nothing else ends, so the case fails instead of hanging.
        QTimer::singleShot(c.deadlineMs + 10000, &client, [&] { client.abort(); });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(ending(client), "") << c.name << ": the status was 200";
        const qint64 elapsed = clock.elapsed();
        EXPECT_GE(elapsed, c.deadlineMs - 50) << c.name;
        EXPECT_LT(elapsed, c.deadlineMs + 1500) << c.name;
        EXPECT_GT(received, 1 * MiB) << c.name << ": the body poured in meanwhile";
        EXPECT_EQ(disconnected, c.disconnected) << c.name;
    }
}

TEST(HttpClientFlood, AWaitingRequestLeavesTheThreadAsleep)
{
    // While the answer is awaited nothing happens, so the thread sleeps in
    // the event loop until the caller's timer ends the request; waiting in
    // short polls would wake it every few milliseconds.
    ScriptedHttpServer server;
    server.script(ScriptedReply::neverAnswer());
    HttpClient client;
    client.setUrl(server.url());
    int wakeUps = -1;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    const auto counting = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] {
        if (wakeUps >= 0)
            ++wakeUps;
    });
    QObject::connect(&client, &HttpClient::connected, [&] {
        wakeUps = 0;
        QTimer::singleShot(500, &client, [&] { client.abort(); });
    });
    EXPECT_EQ(ending(client), "");
    QObject::disconnect(counting);
    EXPECT_GE(wakeUps, 1) << "the timer woke it";
    EXPECT_LT(wakeUps, 15);
}

} // namespace
