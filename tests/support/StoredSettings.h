#pragma once

// The stored settings in the order the program reads them at start, each
// with the option and the control that hold it and a value that neither
// holds unless it was read (flags "1", the first-use flag "0"); and the
// names in the order the program writes them at close.
#include "core/settings/Options.h"

#include <QStringList>
#include <optional>

struct StoredSetting {
    const char* name;
    std::optional<Options::Key> key; // none: the first-use flag
    const char* control; // nullptr: the first-use flag, which no control shows
    const char* stored;
    bool flag = false;
};

inline const StoredSetting StoredSettings[] = {
    {"tarnname", Options::Key::ReportName, "reportNameEdit", "Stored Name"},
    {"tarnurl", Options::Key::ReportUrl, "reportUrlEdit", "http://stored.example"},
    {"Proxy", Options::Key::UseProxy, "proxyBox", "1", true},
    {"ProxyServer", Options::Key::ProxyServer, "proxyServerEdit", "cache.example"},
    {"ProxyPort", Options::Key::ProxyPort, "proxyPortEdit", "3128"},
    {"HTTPTimeOut", Options::Key::TimeOut, "timeOutBox", "45"},
    {"AutoMail", Options::Key::AutoMail, "autoMailBox", "1", true},
    {"AutoHTML", Options::Key::AutoHtml, "autoHtmlBox", "1", true},
    {"AutoText", Options::Key::AutoText, "autoTextBox", "1", true},
    {"PBForward", Options::Key::PageForward, "forwardBox", "1", true},
    {"FirstTime", std::nullopt, nullptr, "0"},
    {"SMTPServer", Options::Key::SmtpServer, "smtpServerEdit", "smtp.stored.example"},
    {"EMAILaddr", Options::Key::MailFromAddress, "mailFromAddressEdit", "me@stored.example"},
    {"EMAILFrom", Options::Key::MailFromName, "mailFromNameEdit", "Stored Sender"},
    {"EMAILSubject", Options::Key::MailSubject, "mailSubjectEdit", "Stored Subject"},
    {"WAVSubmission", Options::Key::SoundAfterSubmission, "submissionSoundBox", "1", true},
    {"WAVSiteRun", Options::Key::SoundAfterSite, "siteRunSoundBox", "1", true},
    {"WAVComplete", Options::Key::SoundAfterCompletion, "completionSoundBox", "1", true},
    {"WAVFailure", Options::Key::SoundAfterFailure, "failureSoundBox", "1", true},
    {"SubmissionWAV", Options::Key::SubmissionSound, "submissionSoundEdit", "/stored/submission.wav"},
    {"SiteRunWAV", Options::Key::SiteRunSound, "siteRunSoundEdit", "/stored/site.wav"},
    {"CompleteWAV", Options::Key::CompletionSound, "completionSoundEdit", "/stored/complete.wav"},
    {"FailureWAV", Options::Key::FailureSound, "failureSoundEdit", "/stored/failure.wav"},
};

inline const QStringList SettingsWriteOrder
    = {"TarnName", "TarnURL", "Proxy", "ProxyServer", "ProxyPort", "HTTPTimeOut", "FirstTime", "AutoMail", "AutoHTML",
        "AutoText", "PBForward", "SMTPServer", "EMAILaddr", "EMAILFrom", "EMAILSubject", "WAVSubmission", "WAVSiteRun",
        "WAVComplete", "WAVFailure", "SubmissionWAV", "SiteRunWAV", "CompleteWAV", "FailureWAV"};
