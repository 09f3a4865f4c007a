// Request building from a fuzzed definition file and fuzzed Site Data, for a
// plain engine and for the engines with a built-in query.
#include "FuzzSupport.h"

#include "core/catalogue/CategoryTable.h"
#include "core/io/MorvexError.h"
#include "core/submission/BuiltinQueries.h"
#include "core/submission/RequestBuilder.h"
#include "core/workspace/Workspace.h"

#include <QFile>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

QString fuzzedText(FuzzedDataProvider& in, size_t most = 120)
{
    const QByteArray bytes = QByteArray::fromStdString(in.ConsumeRandomLengthString(most));
    // One value in eight reads the bytes as UTF-16, so lone surrogates reach the builder.
    return in.ConsumeIntegralInRange<int>(0, 7) == 0 ? Fuzz::utf16Of(bytes) : QString::fromUtf8(bytes);
}

const QStringList& engines()
{
    // The plain engine sits at index 0, ahead of every built-in query engine.
    static const QStringList names = QStringList{QStringLiteral("Plain Engine")} + BuiltinQueries::engineNames();
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString engine = engines().at(in.ConsumeIntegralInRange<int>(0, int(engines().size()) - 1));
    // 15 of 16 values keep the data file, so about one run in sixteen builds without it.
    const bool fileThere = in.ConsumeIntegralInRange<int>(0, 15) != 0;

    SiteRecord site;
    site.forward = in.ConsumeBool() ? QStringLiteral("http://") : fuzzedText(in, 10);
    site.url = fuzzedText(in);
    site.title = fuzzedText(in);
    for (int lines = in.ConsumeIntegralInRange<int>(0, 3); lines > 0; --lines)
        site.desc << fuzzedText(in);
    const QStringList& categories = CategoryTable::texts();
    // The category is either one of the table's texts or up to 40 fuzzed units, reaching
    // categories the table does not know.
    site.category = in.ConsumeBool() ? categories.at(in.ConsumeIntegralInRange<int>(0, int(categories.size()) - 1))
                                     : fuzzedText(in, 40);
    for (QString& key : site.keys)
        if (in.ConsumeBool())
            key = fuzzedText(in, 40);
    for (QString* field : {&site.name, &site.company, &site.city, &site.country, &site.email, &site.address,
             &site.state, &site.zip, &site.phone, &site.fax})
        if (in.ConsumeBool())
            *field = fuzzedText(in, 40);
    const QString url = in.ConsumeBool() ? site.fullUrl() : fuzzedText(in);
    QString descriptionLine = fuzzedText(in, 20);

    const QString file = QStringLiteral("data/") + engine + QStringLiteral(".mvz");
    // The folder lasts across runs, so a file left by an earlier run is removed when this run
    // wants none.
    if (fileThere)
        Fuzz::writeFile(file, QByteArray::fromStdString(in.ConsumeRemainingBytesAsString()));
    else
        QFile::remove(Fuzz::folder() + file);

    SubmissionRequest request;
    try {
        request = RequestBuilder(Workspace(Fuzz::folder())).build(engine, url, site, descriptionLine);
    } catch (const MorvexError&) {
        return 0; // an extra-field count that is no whole number
    }

    // Fails when the two sides agree: a missing-file result with a file written, or any other
    // result without one.
    if ((request.kind == SubmissionRequest::Kind::DataFileMissing) == fileThere)
        Fuzz::fail("the missing data file is not what the build says");
    // NoAddress is accepted only for an empty url.
    if (request.kind == SubmissionRequest::Kind::NoAddress && !url.isEmpty())
        Fuzz::fail("an address was taken for none");
    if (!request.built())
        return 0;
    // Each pair is expected to end in "&", so a non-empty body must end in it too.
    if (!request.body.isEmpty() && !request.body.endsWith(u'&'))
        Fuzz::fail("the body does not end with a pair's \"&\"");
    // These fields are read after the build and must all be non-empty, so the build is expected to
    // have filled the empty ones, descriptionLine included.
    for (const QString* field : {&site.title, &site.name, &site.email, &site.company, &site.address, &site.city,
             &site.state, &site.zip, &site.country, &site.phone, &site.fax, &site.keys[0], &descriptionLine})
        if (field->isEmpty())
            Fuzz::fail("a field was left without its placeholder");
    if (BuiltinQueries::engineNames().contains(engine) && !request.requestUrl.startsWith(QStringLiteral("http://")))
        Fuzz::fail("a built-in query is no http address");
    return 0;
}
