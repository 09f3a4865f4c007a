/*
 * Builds submission URLs from a fixed table of engines, each row holding a name, a default host
 * and a query template with {name} markers. queryUrl finds the row by exact name and takes the
 * host from BuiltinSettings, passing the row's host as the fallback. It then fills the template in
 * one left-to-right pass. Each marker becomes insertedText's result: a form-encoded site value
 * picked by siteValueOf, or the engine file's category value passed through asWritten. engineNames
 * and defaultHost read the same table.
 */
#include "core/submission/BuiltinQueries.h"

#include "core/submission/FormEncoding.h"
#include "core/settings/BuiltinSettings.h"

#include <iterator>

namespace BuiltinQueries {

namespace {

    // One engine: its name, matched exactly by findRow, and the host used when no setting
    // overrides it.
    struct Row {
        const char* engine;
        const char* host;
        // Path and query after the host. "{name}" marks an inserted value; the
        // rest is sent exactly as written, ready-encoded pieces included.
        const char* query;
    };

    // The table order is the order engineNames gives. If a name appeared twice, findRow would stop
    // at the first row and never reach the later one.
    const Row kRows[] = {
        {"Infoseek", "www.infoseek.com",
            "/AddURL/addurl?sv=IS&lk=ip-noframes&nh=10&url={url}&CAT=Add%2FUpdate+URL&pg=URL.html"},
        {"Meta Data", "www.metadata.net", "/cgi-bin/RDU/Harvest/admin.cgi?url={url}&node=Rootnodes&Depth=0&max_url=1"},
        {"Lycos UK", "www.lycos.co.uk", "/cgi-bin/spider_now.pl?query={url}&email={email}"},
        {"Lycos Germany", "www.lycos.de", "/cgi-bin/spider_now.pl?query={url}&email={email}"},
        {"Lycos Sweden", "www.lycos.se", "/cgi-bin/urlSave?url={url}"},
        {"Lycos", "www.lycos.com", "/cgi-bin/spider_now.pl?query={url}&email={email}"},
        {"Intersearch", "www.intersearch.com.au", "/cgi-bin/add?u={url}"},
        {"Infospace", "www.infospace.com",
            "/_1_60817924__info/homepage?type=biz&title={title}&url={url}&keywords={key1}+{key2}+{key3}+{key4}"
            "&org={company}&city={city}&state={state}&country={country}&name={name}&email={email}&phone={phone}"
            "&fax={fax}&descrip={desc}&arbooos=1"},
        {"HotBot", "www.hotbot.com", "/addurl2.html?newurl={url}&email={email}"},
        {"Fireball", "www.fireball.de", "/register-fireball.fcg?url={url}&action=register"},
        {"Eule", "www.eule.de", "/cgi-bin/addurl.exe?URL={url}"},
        {"Scrub The Web", "www.scrubtheweb.com",
            "/cgi-bin/addurl.cgi?action=Add+Listing&Title={title}&Email={email}&URL={url}&cat={category}"
            "&Description={desc}&Keywords={key1}+{key2}+{key3}+{key4}"},
        {"Northern Light", "www.northernlight.com",
            "/cgi-bin/urlsubmit.pl?page={url}&contact={name}&email={email}&sb.x=37&sb.y=9"},
        {"Austronaut", "www.austronaut.at", "/cgi-bin/url.pl?url={url}"},
        {"Ariana", "www.ariana.it", "/abin/addurl.pl?url={url}"},
        {"Anzwers", "www.anzwers.com.au",
            "/qM38TZKWNB7E1F06C2D8A4E3B05F9D1C6A2E8B47/addurl.html?newurl={url}&email={email}&Send=Send"},
        {"Euro Seek Links", "www.euroseek.com",
            "/page?page=addurl2&ifl=uk&urlen={url}&name={name}&email={email}&sitename={title}&desc={desc}"
            "&cat={category}&country={state}"},
        {"Alta Vista", "add-url.altavista.com", "/cgi-bin/newurl?ad=1&q={url}"},
    };
    // Stops the build when rows are added or removed without this count changing too.
    static_assert(std::size(kRows) == 18);

    // Compares with letter case and blanks counted, so "lycos" finds no row; an unknown name gives
    // null.
    const Row* findRow(const QString& engine)
    {
        for (const Row& r : kRows)
            if (engine == QLatin1String(r.engine))
                return &r;
        return nullptr;
    }

    QString siteValueOf(QStringView name, const QueryValues& v)
    {
        const SiteRecord& s = v.site;
        if (name == u"url")
            return v.url;
        if (name == u"title")
            return s.title;
        if (name == u"email")
            return s.email;
        if (name == u"name")
            return s.name;
        if (name == u"company")
            return s.company;
        if (name == u"city")
            return s.city;
        if (name == u"state")
            return s.state;
        if (name == u"country")
            return s.country;
        if (name == u"phone")
            return s.phone;
        if (name == u"fax")
            return s.fax;
        if (name == u"desc")
            return v.descriptionLine;
        // Only key1 to key4 appear in the table.
        Q_ASSERT(name.startsWith(u"key"));
        // The digits after "key" count from one: "key3" gives toInt 3 and so reads keys.at(2).
        return s.keys.at(name.mid(3).toInt() - 1);
    }

    // The text that stands in a query for a marker. The site's values are
    // form-encoded; the category value is the engine file's, ready to send but
    // for its blanks.
    QString insertedText(QStringView name, const QueryValues& v)
    {
        // The category value skips encode, because asWritten leaves the file's ready-encoded text
        // alone apart from its blanks.
        if (name == u"category")
            return FormEncoding::asWritten(v.categoryValue);
        return FormEncoding::encode(siteValueOf(name, v));
    }

    // One pass over the template, so a value can never be taken for a marker.
    QString fill(const char* query, const QueryValues& values)
    {
        // For "/cgi-bin/add?u={url}", out becomes "/cgi-bin/add?u=" followed by the encoded
        // address. An inserted value is never scanned again, so braces inside it stay plain text.
        const QString t = QString::fromLatin1(query);
        QString out;
        // i is the first template character not yet copied to out.
        qsizetype i = 0;
        while (i < t.size()) {
            const qsizetype open = t.indexOf(u'{', i);
            if (open < 0) {
                // With no marker left, the rest of the template is copied and the loop ends.
                out += QStringView(t).mid(i);
                break;
            }
            // The text between the braces is the marker name ("url" in "u={url}"), and scanning
            // resumes just past the closing brace.
            const qsizetype close = t.indexOf(u'}', open);
            out += QStringView(t).mid(i, open - i);
            out += insertedText(QStringView(t).mid(open + 1, close - open - 1), values);
            i = close + 1;
        }
        return out;
    }

} // namespace

QStringList engineNames()
{
    QStringList out;
    for (const Row& r : kRows)
        out << QString::fromLatin1(r.engine);
    return out;
}

QString defaultHost(const QString& engine)
{
    const Row* r = findRow(engine);
    return r ? QString::fromLatin1(r->host) : QString();
}

std::optional<QString> queryUrl(const QString& engine, const QueryValues& values)
{
    const Row* r = findRow(engine);
    if (!r)
        return std::nullopt;
    // A SubmissionHost setting for the engine may replace the table host, but the scheme is always
    // plain http.
    const QString host = BuiltinSettings::submissionHost(engine, QString::fromLatin1(r->host));
    return QStringLiteral("http://") + host + fill(r->query, values);
}

} // namespace BuiltinQueries
