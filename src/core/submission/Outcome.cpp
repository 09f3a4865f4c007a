#include "core/submission/Outcome.h"

namespace Outcome {

Kind judgeNormalEnd(bool timedOut, bool& skipRequested)
{
    if (timedOut)
        skipRequested = true;
    if (!skipRequested)
        return Kind::Success;
    return timedOut ? Kind::TimedOut : Kind::Skipped;
}

bool isAcceptedRedirect(const QString& message)
{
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
        break;
    }
    return QStringLiteral("Site Failed");
}

QString listEntry(Kind k, const QString& engine)
{
    switch (k) {
    case Kind::Skipped:
        return QStringLiteral("Skipped: ") + engine;
    case Kind::TimedOut:
        return QStringLiteral("Timed Out: ") + engine;
    case Kind::Success:
    case Kind::Failure:
        break;
    }
    return engine;
}

bool blinks(Kind k)
{
    return k != Kind::Success;
}

} // namespace Outcome
