#include "core/submission/RequestBuilder.h"

#include "core/submission/BuiltinQueries.h"
#include "core/catalogue/CategoryTable.h"
#include "core/catalogue/EngineDefinitionFile.h"
#include "core/io/TextFile.h"
#include "core/submission/FormEncoding.h"

#include <algorithm>

namespace {

void placeholder(QString& field, const QString& text)
{
    if (field.isEmpty())
        field = text;
}

QByteArray asSent(const QString& text, bool windows1252)
{
    return windows1252 ? TextFile::toWindows1252(text) : text.toUtf8();
}

// A request line may hold only printable ASCII: every other byte of the
// target (the path and query, after the scheme and host) goes as "%" and two
// hex digits of that very byte, so the engine decodes the bytes its file
// holds. The scheme and host stay as written.
QByteArray withEncodedTarget(const QByteArray& url)
{
    const qsizetype scheme = url.indexOf("://");
    qsizetype target = scheme < 0 ? 0 : scheme + 3;
    while (target < url.size() && url[target] != '/' && url[target] != '?' && url[target] != '#')
        ++target;
    QByteArray out = url.first(target);
    out.reserve(url.size());
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : QByteArrayView(url).sliced(target)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

} // namespace

QByteArray SubmissionRequest::bodyAsSent() const
{
    return asSent(body, fileIsWindows1252);
}

QByteArray SubmissionRequest::requestUrlAsSent() const
{
    return withEncodedTarget(asSent(requestUrl, fileIsWindows1252));
}

RequestBuilder::RequestBuilder(const Workspace& workspace)
    : m_files(workspace)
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

namespace {

// The name of the file at a path, after its folder.
QStringView fileNameOf(const QString& path)
{
    return QStringView(path).sliced(path.lastIndexOf(u'/') + 1);
}

} // namespace

bool RequestBuilder::FileLayout::madeFrom(const QString& engine, const QString& path) const
{
    const QStringView name = fileNameOf(path);
    if (!otherFileName.isEmpty())
        return name == otherFileName;
    // The engine's own file name, told without making it.
    static const QString extension = Workspace::engineFileName(QString());
    return name.size() == engine.size() + extension.size() && name.startsWith(engine) && name.endsWith(extension);
}

RequestBuilder::FileLayout& RequestBuilder::layoutOf(const QString& engine, const QString& path,
    const EngineDefinitionCache::Stamp& stamp, const EngineDefinitionFile& file) const
{
    CommonLayout common;
    common.windows1252 = file.isWindows1252();
    const QStringList& keys = EngineDefinitionFile::fieldKeys();
    Q_ASSERT(keys.size() == SiteTextCount + 1 && keys.last() == u"category");
    const auto prefix = [&](const QString& key) {
        const QString field = file.fieldName(key);
        return field.isEmpty() ? QString() : FormEncoding::asWritten(field) + u'=';
    };
    for (int i = 0; i < SiteTextCount; ++i)
        common.prefixes[i] = prefix(keys.at(i));
    common.categoryPrefix = prefix(keys.last());
    // Throws for a count that is no number: nothing is kept, so every build
    // with this file fails alike.
    for (const ExtraField& f : file.extraFields())
        common.extras += FormEncoding::pairAsWritten(f.name, f.value);
    common.method = file.method();

    FileLayout layout;
    layout.stamp = stamp;
    layout.common = shared(std::move(common));
    const QByteArray action = file.action().toUtf8();
    layout.actionAndPageUrl = action + file.pageUrl().toUtf8();
    layout.actionLength = int(action.size());
    if (const QStringView name = fileNameOf(path); name != Workspace::engineFileName(engine))
        layout.otherFileName = name.toString();
    return m_layouts.put(engine, std::move(layout));
}

std::shared_ptr<const RequestBuilder::CommonLayout> RequestBuilder::shared(CommonLayout common) const
{
    // Told apart by all they hold, each text ended by a character no text
    // of a definition file line can hold.
    QString signature = QString::number(common.windows1252);
    for (const QString* text : {&common.categoryPrefix, &common.extras, &common.method})
        signature += u'\n' + *text;
    for (const QString& prefix : common.prefixes)
        signature += u'\n' + prefix;
    if (const auto kept = m_commonLayouts.constFind(signature); kept != m_commonLayouts.cend())
        return *kept;
    // Those no layout holds any more are let go now and then; the layouts
    // keep theirs.
    if (m_commonLayouts.size() >= SharedLimit)
        m_commonLayouts.clear();
    auto made = std::make_shared<const CommonLayout>(std::move(common));
    m_commonLayouts.insert(signature, made);
    return made;
}

QString RequestBuilder::shared(const QString& text) const
{
    if (text.isEmpty())
        return QString();
    const auto kept = m_sharedTexts.constFind(text);
    if (kept != m_sharedTexts.cend())
        return *kept;
    if (m_sharedTexts.size() >= SharedLimit)
        m_sharedTexts.clear();
    m_sharedTexts.insert(text);
    return text;
}

const QString& RequestBuilder::encodedSiteText(int index) const
{
    // The record's texts among them, by their place; the others are the
    // address, the description line and the keywords.
    static constexpr QString SiteRecord::*Fields[SiteTextCount] = {nullptr, &SiteRecord::title, &SiteRecord::name,
        &SiteRecord::email, &SiteRecord::company, &SiteRecord::address, &SiteRecord::city, &SiteRecord::state,
        &SiteRecord::zip, &SiteRecord::country, &SiteRecord::phone, &SiteRecord::fax, nullptr, nullptr};
    SiteTexts& t = m_siteTexts;
    if (!t.ready[index]) {
        QString text;
        if (Fields[index])
            text = t.site.*Fields[index];
        else if (index == 0)
            text = t.url;
        else if (index == 12)
            text = t.descriptionLine;
        else
            text = QStringList(t.site.keys.begin(), t.site.keys.end()).join(QStringLiteral(", "));
        t.encoded[index] = FormEncoding::encode(text) + u'&';
        t.ready[index] = true;
    }
    return t.encoded[index];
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
    // A kept layout of the file as it stands serves without the file.
    const std::optional<EngineDefinitionCache::Stamp> stamp = m_files.stamp(path);
    FileLayout* kept = m_layouts.use(engine);
    if (kept && (!stamp || kept->stamp != *stamp || !kept->madeFrom(engine, path)))
        kept = nullptr;
    std::shared_ptr<const EngineDefinitionFile> definition;
    if (!kept)
        definition = m_files.read(path);
    if (url.isEmpty()) {
        r.kind = SubmissionRequest::Kind::NoAddress;
        return r;
    }
    fillPlaceholders(site, url);
    descriptionLine = descriptionLineOf(site.desc);

    FileLayout& layout
        = kept ? *kept : layoutOf(engine, path, stamp.value_or(EngineDefinitionCache::Stamp{}), *definition);
    const int category = CategoryTable::numberOf(site.category);
    if (layout.categoryNumber != category) {
        if (!definition)
            definition = m_files.read(path);
        layout.categoryValue = shared(definition->categoryValue(category));
        layout.categoryPair = layout.common->categoryPrefix.isEmpty()
            ? QString()
            : shared(layout.common->categoryPrefix + FormEncoding::asWritten(layout.categoryValue) + u'&');
        layout.categoryNumber = category;
    }
    r.categoryValue = layout.categoryValue;

    // Site texts are form-encoded, the category value and the extra fields
    // go as the engine's file writes them (see FormEncoding).
    SiteTexts& texts = m_siteTexts;
    if (!texts.valid || texts.url != url || texts.descriptionLine != descriptionLine || texts.site != site) {
        texts.site = site;
        texts.url = url;
        texts.descriptionLine = descriptionLine;
        texts.ready.fill(false);
        texts.valid = true;
    }
    // Each field sent is its prefix and its encoded text, which ends in "&".
    std::array<QStringView, 2 * SiteTextCount + 2> parts;
    size_t count = 0;
    const CommonLayout& common = *layout.common;
    for (int i = 0; i < SiteTextCount; ++i) {
        if (!common.prefixes[i].isEmpty()) {
            parts[count++] = common.prefixes[i];
            parts[count++] = encodedSiteText(i);
        }
    }
    parts[count++] = layout.categoryPair;
    parts[count++] = common.extras;
    qsizetype length = 0;
    for (size_t i = 0; i < count; ++i)
        length += parts[i].size();
    if (length > 0) {
        r.body.resize(length);
        QChar* out = r.body.data();
        for (size_t i = 0; i < count; ++i)
            out = std::copy(parts[i].begin(), parts[i].end(), out);
    }

    const QByteArrayView fileTexts(layout.actionAndPageUrl);
    r.requestUrl = QString::fromUtf8(fileTexts.first(layout.actionLength));
    r.method = common.method;
    r.enginePageUrl = QString::fromUtf8(fileTexts.sliced(layout.actionLength));
    r.fileIsWindows1252 = common.windows1252;
    if (auto query = BuiltinQueries::queryUrl(engine, {site, url, descriptionLine, r.categoryValue}))
        r.requestUrl = *query;
    return r;
}
