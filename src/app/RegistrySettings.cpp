/*
 * Describes the stored settings as a table read in one order, each entry with two names, a form
 * (text, flag or first use) and a default, and lists the names in the order they are written. Two
 * helpers turn a stored text, and whether it was present at all, into a flag's state or the
 * first-use state.
 */
#include "RegistrySettings.h"

#include "platform/BuiltinSettings.h"
#include "platform/Convert.h"

#include <QStringList>

namespace RegistrySettings {

std::vector<Value> readOrder()
{
    using F = Form;
    return {
        {"tarnname", "TarnName", F::Text, "Morvex"},
        {"tarnurl", "TarnURL", F::Text, BuiltinSettings::makerUrl()},
        {"Proxy", "Proxy", F::Flag, {}},
        {"ProxyServer", "ProxyServer", F::Text, ""},
        {"ProxyPort", "ProxyPort", F::Text, "80"},
        {"HTTPTimeOut", "HTTPTimeOut", F::Text, "60"},
        {"AutoMail", "AutoMail", F::Flag, {}},
        {"AutoHTML", "AutoHTML", F::Flag, {}},
        {"AutoText", "AutoText", F::Flag, {}},
        {"PBForward", "PBForward", F::Flag, {}},
        {"FirstTime", "FirstTime", F::FirstUse, {}},
        {"SMTPServer", "SMTPServer", F::Text, ""},
        {"EMAILaddr", "EMAILaddr", F::Text, ""},
        {"EMAILFrom", "EMAILFrom", F::Text, "Morvex by Brennmoor"},
        {"EMAILSubject", "EMAILSubject", F::Text, "Morvex Report"},
        {"WAVSubmission", "WAVSubmission", F::Flag, {}},
        {"WAVSiteRun", "WAVSiteRun", F::Flag, {}},
        {"WAVComplete", "WAVComplete", F::Flag, {}},
        {"WAVFailure", "WAVFailure", F::Flag, {}},
        {"SubmissionWAV", "SubmissionWAV", F::Text, ""},
        {"SiteRunWAV", "SiteRunWAV", F::Text, ""},
        {"CompleteWAV", "CompleteWAV", F::Text, ""},
        {"FailureWAV", "FailureWAV", F::Text, ""},
    };
}

QStringList writeOrder()
{
    // The same 23 names as the second names in readOrder, but FirstTime comes right after
    // HTTPTimeOut here and after PBForward there.
    return {"TarnName", "TarnURL", "Proxy", "ProxyServer", "ProxyPort", "HTTPTimeOut", "FirstTime",
        "AutoMail", "AutoHTML", "AutoText", "PBForward", "SMTPServer", "EMAILaddr", "EMAILFrom",
        "EMAILSubject", "WAVSubmission", "WAVSiteRun", "WAVComplete", "WAVFailure", "SubmissionWAV",
        "SiteRunWAV", "CompleteWAV", "FailureWAV"};
}

bool flagTicked(const QString& text, bool present)
{
    int v = 0;
    // "1" ticks a flag; "0", "2", a text that is not an integer, or a missing value leave it
    // clear.
    return present && Convert::tryToInt(text, v) && v == 1;
}

bool firstUseOn(const QString& text, bool present)
{
    int v = 1;
    // Unlike a flag, this defaults to on: only a present value that reads as 0 turns it off, so
    // "5" or "x" still give true.
    if (!present || !Convert::tryToInt(text, v))
        return true;
    return v != 0;
}

} // namespace RegistrySettings
