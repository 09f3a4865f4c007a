/*
 * Classifies how one engine's request ended into Success, Skipped, TimedOut or Failure. It then
 * maps that kind to a status text, a list entry and whether the status alerts. judgeNormalEnd
 * writes the skip flag back, so the caller sees a time-out as a skip request too.
 */
#include "core/submission/Outcome.h"

#include "core/net/HttpClient.h"

namespace Outcome {

Kind judgeNormalEnd(bool timedOut, bool& skipRequested)
{
    // With a time-out, the skip flag is set and the result is TimedOut.
    if (timedOut)
        skipRequested = true;
    if (!skipRequested)
        return Kind::Success;
    return timedOut ? Kind::TimedOut : Kind::Skipped;
}

bool isAcceptedRedirect(const QString& message)
{
    // Only these three exact messages count; any other redirect text is a Failure unless a skip
    // was asked for.
    return message == QLatin1String("151: 302 Found") || message == QLatin1String("151: 302 Moved Temporarily")
        || message == QLatin1String("151: 302 Document Found");
}

Kind judgeError(const QString& message, bool skipRequested)
{
    if (skipRequested)
        return Kind::Skipped;
    return isAcceptedRedirect(message) ? Kind::Success : Kind::Failure;
}

QString statusText(Kind k)
{
    switch (k) {
    case Kind::Success:
        return QStringLiteral("Posted Site");
    case Kind::Skipped:
        return QStringLiteral("Site Skipped");
    case Kind::TimedOut:
        return QStringLiteral("Site Timed Out");
    case Kind::Failure:
        // Falls through to the shared "Site Failed" return below the switch.
        break;
    }
    return QStringLiteral("Site Failed");
}

// The list shows one line per engine, whatever the name holds.
QString listEntry(Kind k, const QString& engine)
{
    QString name = singleLineText(engine);
    switch (k) {
    case Kind::Skipped:
        return QStringLiteral("Skipped: ") + name;
    case Kind::TimedOut:
        return QStringLiteral("Timed Out: ") + name;
    case Kind::Success:
    case Kind::Failure:
        break;
    }
    return name;
}

bool alerts(Kind k)
{
    // Only a success leaves the status without an alert.
    return k != Kind::Success;
}

} // namespace Outcome
