#pragma once

#include "support/ScriptedHttpServer.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

// Runs a step a little after the count-th request has reached the server,
// while the client waits for its answer (the step runs from the client's
// event processing). The watch belongs to owner.
inline void whenRequestArrives(const ScriptedHttpServer& server, QObject* owner, int count, std::function<void()> step)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [&server, timer, count, step] {
        if (server.requestCount() >= count) {
            timer->stop();
            timer->deleteLater();
            step();
        }
    });
    timer->start();
}

// The path and query of every request the server received, in order.
inline QStringList requestTargets(const ScriptedHttpServer& server)
{
    QStringList out;
    for (const RecordedRequest& r : server.requests())
        out << QString::fromLatin1(r.target);
    return out;
}
