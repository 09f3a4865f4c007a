/*
 * Each stored option is linked here to its Options key, and values move between a SettingsStore
 * and an Options object. load walks the read table and records every name it has handled. save
 * walks the write names and writes only the recorded ones, matching them to the table without
 * regard to case. When save gets the list that load filled, a value that was never read, because
 * reading stopped early, is not overwritten with the default held in memory.
 */
#include "core/settings/Settings.h"

#include "core/io/Convert.h"
#include "core/io/MorvexError.h"
#include "core/settings/BuiltinSettings.h"
#include "core/settings/SettingsStore.h"

namespace Settings {

std::vector<Value> readOrder()
{
    using F = Form;
    using K = Options::Key;
    // The FirstTime entry leaves key at its default; load and save handle that form without using
    // the key.
    return {
        {"tarnname", F::Text, "Morvex", K::ReportName},
        {"tarnurl", F::Text, BuiltinSettings::makerUrl(), K::ReportUrl},
        {"Proxy", F::Flag, {}, K::UseProxy},
        {"ProxyServer", F::Text, "", K::ProxyServer},
        {"ProxyPort", F::Text, Options::DefaultProxyPort, K::ProxyPort},
        {"HTTPTimeOut", F::Text, Options::DefaultTimeOut, K::TimeOut},
        {"AutoMail", F::Flag, {}, K::AutoMail},
        {"AutoHTML", F::Flag, {}, K::AutoHtml},
        {"AutoText", F::Flag, {}, K::AutoText},
        {"PBForward", F::Flag, {}, K::PageForward},
        {"FirstTime", F::FirstUse, {}},
        {"SMTPServer", F::Text, "", K::SmtpServer},
        {"EMAILaddr", F::Text, "", K::MailFromAddress},
        {"EMAILFrom", F::Text, "Morvex by Brennmoor", K::MailFromName},
        {"EMAILSubject", F::Text, "Morvex Report", K::MailSubject},
        {"WAVSubmission", F::Flag, {}, K::SoundAfterSubmission},
        {"WAVSiteRun", F::Flag, {}, K::SoundAfterSite},
        {"WAVComplete", F::Flag, {}, K::SoundAfterCompletion},
        {"WAVFailure", F::Flag, {}, K::SoundAfterFailure},
        {"SubmissionWAV", F::Text, "", K::SubmissionSound},
        {"SiteRunWAV", F::Text, "", K::SiteRunSound},
        {"CompleteWAV", F::Text, "", K::CompletionSound},
        {"FailureWAV", F::Text, "", K::FailureSound},
    };
}

QString defaultText(Options::Key key)
{
    // This searches a newly built table; a flag key never matches, so it gives an empty text.
    for (const Value& v : readOrder())
        if (v.form == Form::Text && v.key == key)
            return v.defaultText;
    return QString();
}

QStringList writeOrder()
{
    return {"TarnName", "TarnURL", "Proxy", "ProxyServer", "ProxyPort", "HTTPTimeOut", "FirstTime", "AutoMail",
        "AutoHTML", "AutoText", "PBForward", "SMTPServer", "EMAILaddr", "EMAILFrom", "EMAILSubject", "WAVSubmission",
        "WAVSiteRun", "WAVComplete", "WAVFailure", "SubmissionWAV", "SiteRunWAV", "CompleteWAV", "FailureWAV"};
}

bool flagTicked(const QString& text, bool present)
{
    int v = 0;
    return present && Convert::tryToInt(text, v) && v == 1;
}

bool firstUseOn(const QString& text, bool present)
{
    int v = 1;
    if (!present || !Convert::tryToInt(text, v))
        return true;
    return v != 0;
}

void load(const SettingsStore& store, Options& options, QStringList& read)
{
    for (const Value& v : readOrder()) {
        const SettingsStore::Kind kind = store.kind(v.readName);
        // The check comes before anything is set, so the failing value and all values after it
        // keep what Options held, and its name is not added to read.
        if (kind == SettingsStore::Kind::Other)
            throw MorvexError(QStringLiteral("Invalid data type for '%1'").arg(v.readName));
        // A missing value counts as not present: a text value takes its table default, a flag
        // stays clear, and first use is on.
        const bool present = kind == SettingsStore::Kind::Text;
        const QString text = present ? store.readText(v.readName, QString()) : QString();
        switch (v.form) {
        case Form::Text:
            options.setText(v.key, present ? text : v.defaultText);
            break;
        case Form::Flag:
            options.setFlag(v.key, flagTicked(text, present));
            break;
        case Form::FirstUse:
            // The second argument records that the first-use flag was actually reached.
            options.setFirstTime(firstUseOn(text, present), true);
            break;
        }
        // The name is added only after its value is applied, so read lists exactly the values set
        // so far.
        read << v.readName;
    }
}

void save(SettingsStore& store, const Options& options, const QStringList& read)
{
    // The write names are the read names in another order and spelling.
    const std::vector<Value> values = readOrder();
    // For example, load recorded "tarnname"; the write name "TarnName" matches it, and the
    // report-name text is written under whatever case the store already uses.
    for (const QString& name : writeOrder()) {
        if (!read.contains(name, Qt::CaseInsensitive))
            continue;
        // This stays "0" for FirstTime, whose table entry is skipped, so every save stores first
        // use as over.
        QString text = QStringLiteral("0");
        for (const Value& v : values) {
            if (v.readName.compare(name, Qt::CaseInsensitive) != 0 || v.form == Form::FirstUse)
                continue;
            text = v.form == Form::Flag ? (options.flag(v.key) ? QStringLiteral("1") : QStringLiteral("0"))
                                        : options.text(v.key);
        }
        // A throw from writeText ends the loop, and the later names keep what is stored.
        store.writeText(name, text);
    }
}

} // namespace Settings
