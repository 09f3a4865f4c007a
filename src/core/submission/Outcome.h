#pragma once

#include <QString>
#include <optional>

// How one engine's submission turned out, and what each outcome shows.
namespace Outcome {

enum class Kind { Success, Skipped, TimedOut, Failure };

// The request ended without an error of the HTTP client, or nothing was sent.
// A time-out turns into a skip request first; the flags are read once.
Kind judgeNormalEnd(bool timedOut, bool& skipRequested);

// The request ended with the HTTP client's error message. A skip wins; three
// redirect answers count as the engine accepting the form.
Kind judgeError(const QString& message, bool skipRequested);

bool isAcceptedRedirect(const QString& message);

// The status text, the failed-list entry (success: the success-list entry)
// and whether the status calls for attention.
QString statusText(Kind k);
QString listEntry(Kind k, const QString& engine);
bool alerts(Kind k);

} // namespace Outcome
