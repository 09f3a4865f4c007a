#include "core/submission/RequestBuilder.h"

#include "core/submission/BuiltinQueries.h"
#include "core/catalogue/CategoryTable.h"
#include "core/catalogue/EngineDefinitionFile.h"
#include "core/submission/FormEncoding.h"

namespace {

void placeholder(QString& field, const QString& text)
{
    if (field.isEmpty())
        field = text;
}

} // namespace

RequestBuilder::RequestBuilder(QString baseDir)
    : m_baseDir(std::move(baseDir))
{
}

QString RequestBuilder::descriptionLineOf(const QStringList& lines)
{
    const QString line = flattenDescription(lines);
    return line.isEmpty() ? QStringLiteral("No Description Entered") : line;
}

void RequestBuilder::fillPlaceholders(SiteRecord& site, const QString& url)
{
    const QString none = QStringLiteral("None Entered");
    const QString na = QStringLiteral("NA");
    const QString noPhone = QStringLiteral("000-000-0000");
    placeholder(site.title, none);
    placeholder(site.name, none);
    placeholder(site.email, QStringLiteral("None@Entered"));
    placeholder(site.company, none);
    placeholder(site.address, none);
    placeholder(site.city, none);
    placeholder(site.state, na);
    placeholder(site.zip, QStringLiteral("00000"));
    placeholder(site.country, na);
    placeholder(site.phone, noPhone);
    placeholder(site.fax, noPhone);
    placeholder(site.keys[0], url);
}

SubmissionRequest RequestBuilder::build(const QString& engine, const QString& url, SiteRecord& site,
                                        QString& descriptionLine) const
{
    SubmissionRequest r;
    if (!EngineDefinitionFile::exists(m_baseDir, engine)) {
        r.kind = SubmissionRequest::Kind::DataFileMissing;
        r.message = QStringLiteral("Data file for ") + engine + QStringLiteral(" missing.");
        return r;
    }
    // The description line is rebuilt before the address is checked, but
    // it takes its placeholder only once the request is really being built.
    descriptionLine = flattenDescription(site.desc);
    const EngineDefinitionFile file(EngineDefinitionFile::pathFor(m_baseDir, engine));
    if (url.isEmpty()) {
        r.kind = SubmissionRequest::Kind::NoAddress;
        return r;
    }
    fillPlaceholders(site, url);
    descriptionLine = descriptionLineOf(site.desc);

    QStringList keywords(site.keys.begin(), site.keys.end());
    const int category = CategoryTable::numberOf(site.category);
    r.categoryValue = file.categoryValue(category);

    // Values in the order of EngineDefinitionFile::fieldKeys().
    const QString values[] = {
        url, site.title, site.name, site.email, site.company, site.address, site.city, site.state,
        site.zip, site.country, site.phone, site.fax, descriptionLine, keywords.join(QStringLiteral(", ")),
        r.categoryValue,
    };
    const QStringList& keys = EngineDefinitionFile::fieldKeys();
    static_assert(std::size(values) == 15);
    for (int i = 0; i < keys.size(); ++i) {
        const QString field = file.fieldName(keys.at(i));
        if (!field.isEmpty())
            r.body += FormEncoding::pair(field, values[i]);
    }
    for (const ExtraField& f : file.extraFields())
        r.body += FormEncoding::pair(f.name, f.value);

    r.requestUrl = file.action();
    r.method = file.method();
    r.enginePageUrl = file.pageUrl();
    if (auto query = BuiltinQueries::queryUrl(engine, {site, url, descriptionLine, r.categoryValue}))
        r.requestUrl = *query;
    return r;
}
