/*
 * The stored options are set out as a table: each value's read name, its form and the text a
 * missing text value takes, in reading order. A separate list gives the write names, whose order
 * and spelling differ. The two parsing helpers turn a stored text into a tick or into the
 * first-use state, and each treats missing or non-numeric text in its own way.
 */
#include "core/settings/RegistrySettings.h"

#include "core/settings/BuiltinSettings.h"
#include "core/io/Convert.h"

#include <QStringList>

namespace RegistrySettings {

std::vector<Value> readOrder()
{
    using F = Form;
    // A new vector is built on each call, so tarnurl's default is the built-in maker address as it
    // stands at that moment.
    return {
        {"tarnname", F::Text, "Morvex"},
        {"tarnurl", F::Text, BuiltinSettings::makerUrl()},
        {"Proxy", F::Flag, {}},
        {"ProxyServer", F::Text, ""},
        {"ProxyPort", F::Text, "80"},
        {"HTTPTimeOut", F::Text, "60"},
        {"AutoMail", F::Flag, {}},
        {"AutoHTML", F::Flag, {}},
        {"AutoText", F::Flag, {}},
        {"PBForward", F::Flag, {}},
        {"FirstTime", F::FirstUse, {}},
        {"SMTPServer", F::Text, ""},
        {"EMAILaddr", F::Text, ""},
        {"EMAILFrom", F::Text, "Morvex by Brennmoor"},
        {"EMAILSubject", F::Text, "Morvex Report"},
        {"WAVSubmission", F::Flag, {}},
        {"WAVSiteRun", F::Flag, {}},
        {"WAVComplete", F::Flag, {}},
        {"WAVFailure", F::Flag, {}},
        {"SubmissionWAV", F::Text, ""},
        {"SiteRunWAV", F::Text, ""},
        {"CompleteWAV", F::Text, ""},
        {"FailureWAV", F::Text, ""},
    };
}

QStringList writeOrder()
{
    // These are the read names with TarnName and TarnURL in another case, and with FirstTime moved
    // up to follow HTTPTimeOut.
    return {"TarnName", "TarnURL", "Proxy", "ProxyServer", "ProxyPort", "HTTPTimeOut", "FirstTime",
        "AutoMail", "AutoHTML", "AutoText", "PBForward", "SMTPServer", "EMAILaddr", "EMAILFrom",
        "EMAILSubject", "WAVSubmission", "WAVSiteRun", "WAVComplete", "WAVFailure", "SubmissionWAV",
        "SiteRunWAV", "CompleteWAV", "FailureWAV"};
}

bool flagTicked(const QString& text, bool present)
{
    int v = 0;
    // A missing value never reaches the parse. "1" ticks the box; "2", "yes" and "" leave it
    // clear.
    return present && Convert::tryToInt(text, v) && v == 1;
}

bool firstUseOn(const QString& text, bool present)
{
    int v = 1;
    // Only a number equal to 0 turns first use off: "0" gives false, while "5", "abc" or a missing
    // value give true.
    if (!present || !Convert::tryToInt(text, v))
        return true;
    return v != 0;
}

} // namespace RegistrySettings
