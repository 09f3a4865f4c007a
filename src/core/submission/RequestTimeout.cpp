/*
 * Reads the time-out setting text as whole seconds, or as milliseconds by appending three zeros.
 */
#include "core/submission/RequestTimeout.h"

#include "core/io/Convert.h"

namespace RequestTimeout {

int checkedSeconds(const QString& text)
{
    return Convert::toInt(text);
}

int milliseconds(const QString& text)
{
    return Convert::toInt(text + QStringLiteral("000"));
}

} // namespace RequestTimeout
