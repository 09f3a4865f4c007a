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
    : m_files(std::move(baseDir))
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
    const QString path = m_files.locate(engine);
    if (path.isEmpty()) {
        r.kind = SubmissionRequest::Kind::DataFileMissing;
        r.message = QStringLiteral("Data file for ") + engine + QStringLiteral(" missing.");
        return r;
    }
    // The description line is rebuilt before the address is checked, but
    // it takes its placeholder only once the request is really being built.
    descriptionLine = flattenDescription(site.desc);
    const std::shared_ptr<const EngineDefinitionFile> definition = m_files.read(path);
    const EngineDefinitionFile& file = *definition;
    if (url.isEmpty()) {
        r.kind = SubmissionRequest::Kind::NoAddress;
        return r;
    }
    fillPlaceholders(site, url);
    descriptionLine = descriptionLineOf(site.desc);

    QStringList keywords(site.keys.begin(), site.keys.end());
    const int category = CategoryTable::numberOf(site.category);
    r.categoryValue = file.categoryValue(category);

    // The site's values in the order of EngineDefinitionFile::fieldKeys(),
    // which ends with the category: that value is the engine's own text.
    const QString siteValues[] = {
        url, site.title, site.name, site.email, site.company, site.address, site.city, site.state,
        site.zip, site.country, site.phone, site.fax, descriptionLine, keywords.join(QStringLiteral(", ")),
    };
    const QStringList& keys = EngineDefinitionFile::fieldKeys();
    static_assert(std::size(siteValues) == 14);
    Q_ASSERT(keys.size() == 15 && keys.last() == u"category");
    for (int i = 0; i < 14; ++i) {
        const QString field = file.fieldName(keys.at(i));
        if (!field.isEmpty())
            r.body += FormEncoding::pair(field, siteValues[i]);
    }
    const QString categoryField = file.fieldName(keys.last());
    if (!categoryField.isEmpty())
        r.body += FormEncoding::pairAsWritten(categoryField, r.categoryValue);
    for (const ExtraField& f : file.extraFields())
        r.body += FormEncoding::pairAsWritten(f.name, f.value);

    r.requestUrl = file.action();
    r.method = file.method();
    r.enginePageUrl = file.pageUrl();
    if (auto query = BuiltinQueries::queryUrl(engine, {site, url, descriptionLine, r.categoryValue}))
        r.requestUrl = *query;
    return r;
}
