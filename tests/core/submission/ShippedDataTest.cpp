/*
 * Copies the shipped data folder into a temporary base directory and checks it against the code's
 * own tables. The category file must match CategoryTable line by line, and the engine index must
 * list each expected engine once. Each indexed engine's definition file must parse, cover every
 * category and build a request for a sample site. Each definition file must also write its form
 * values so they can be sent without further escaping.
 */
#include "support/EngineFixture.h"
#include "core/io/ListFile.h"
#include "core/submission/BuiltinQueries.h"
#include "core/catalogue/CategoryTable.h"
#include "core/catalogue/EngineDefinitionFile.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(ShippedData, CategoryFileHoldsTheTableInOrder)
{
    TempBaseDir dir;
    dir.copyShippedData();
    QByteArray expected;
    for (const QString& t : CategoryTable::texts())
        expected += t.toUtf8() + "\r\n";
    EXPECT_EQ(dir.readBytes("data/categories.mvz"), expected);
}

TEST(ShippedData, EngineIndexNamesTheMajorAndTheBuiltinQueryEngines)
{
    TempBaseDir dir;
    dir.copyShippedData();
    const QStringList index = ListFile::load(dir.path("data/sites.mvz"));
    QSet<QString> expected{"AOL NetFind", "Excite", "HotBot", "Infoseek", "Lycos", "Morvex Search", "Webcrawler",
        "Alta Vista", "Yahoo"};
    for (const QString& e : BuiltinQueries::engineNames())
        expected.insert(e);
    // The nine major engines plus the built-in query engines must come to 23 distinct names; this
    // guard fails first if engineNames overlaps the list or changes size.
    ASSERT_EQ(expected.size(), 23);
    // The set comparison alone would hide a name written twice in sites.mvz; comparing the count
    // as well catches it.
    EXPECT_EQ(index.size(), 23) << "each name once";
    EXPECT_EQ(QSet<QString>(index.begin(), index.end()), expected);
}

TEST(ShippedData, EveryIndexedEngineHasAUsableDefinitionFile)
{
    TempBaseDir dir;
    dir.copyShippedData();
    for (const QString& engine : ListFile::load(dir.path("data/sites.mvz"))) {
        SCOPED_TRACE(engine.toStdString());
        ASSERT_TRUE(EngineDefinitionFile::exists(dir.workspace(), engine));
        const EngineDefinitionFile file(EngineDefinitionFile::pathFor(dir.workspace(), engine));
        EXPECT_FALSE(file.fieldName("URL").isEmpty()) << "every engine takes the address";
        // Every category number from 0 to Count - 1 must map to some value in the file, or a site
        // in that category could not be sent.
        for (int n = 0; n < CategoryTable::Count; ++n)
            EXPECT_FALSE(file.categoryValue(n).isEmpty()) << "category " << n;
        EXPECT_NO_THROW(file.extraFields());
        EXPECT_TRUE(file.action().startsWith("http://"));
        EXPECT_TRUE(file.pageUrl().startsWith("http://"));
        EXPECT_TRUE(file.method() == "POST" || file.method() == "GET") << file.method().toStdString();

        SiteRecord site;
        // The category is given in the "Main => Sub" form so the build has a category to look up.
        site.category = "Computer => Software";
        QString line;
        const SubmissionRequest r = RequestBuilder(dir.workspace()).build(engine, "http://www.example.com/", site, line);
        ASSERT_TRUE(r.built());
        EXPECT_TRUE(r.body.contains("http%3A%2F%2Fwww.example.com%2F&"));
        const QString host = BuiltinQueries::defaultHost(engine);
        // An engine with a built-in default host sends to that host; any other engine sends
        // exactly to its file's ACTION.
        if (host.isEmpty()) {
            EXPECT_EQ(r.requestUrl, file.action()) << engine.toStdString();
        } else {
            EXPECT_TRUE(r.requestUrl.startsWith("http://" + host + "/")) << r.requestUrl.toStdString();
        }
    }
}

// File texts go into the form as written (see FormEncoding), so a raw "&"
// would end the field and start a stray one, a "#" would end a query URL, and
// a "%" that starts no escape would reach the engine as something else.
TEST(ShippedData, EveryDefinitionFileWritesItsFormValuesReadyToSend)
{
    // Matches a raw "&" or "#", or a "%" not followed by two hex digits: "%26" passes, while "%2"
    // or "%zz" fails.
    const QRegularExpression unsafe(QStringLiteral("[&#]|%(?![0-9A-Fa-f]{2})"));
    TempBaseDir dir;
    dir.copyShippedData();
    // These three .mvz files hold the category table, a version and the engine index, not engine
    // definitions.
    const QStringList notEngines{"categories.mvz", "mvversion.mvz", "sites.mvz"};
    int files = 0;
    for (const QString& name : EngineDefinitionFile::dataFileNames(dir.workspace())) {
        if (!name.endsWith(".mvz") || notEngines.contains(name))
            continue;
        ++files;
        SCOPED_TRACE(name.toStdString());
        const EngineDefinitionFile file(EngineDefinitionFile::dataFolder(dir.workspace()) + name);
        for (int n = 0; n < CategoryTable::Count; ++n)
            EXPECT_FALSE(file.categoryValue(n).contains(unsafe))
                << "category " << n << ": " << file.categoryValue(n).toStdString();
        for (const ExtraField& f : file.extraFields()) {
            EXPECT_FALSE(f.name.contains(unsafe)) << f.name.toStdString();
            EXPECT_FALSE(f.value.contains(unsafe)) << f.name.toStdString() << "," << f.value.toStdString();
        }
    }
    // 23 definition files, matching the 23 names the index test requires.
    EXPECT_EQ(files, 23);

    // The file that held raw ones sends its arts categories whole.
    const EngineDefinitionFile scrub(EngineDefinitionFile::locate(dir.workspace(), "Scrub The Web"));
    // Category 1 keeps its "&" as "%26", so the engine receives the whole value as one field
    // instead of a cut one.
    EXPECT_EQ(scrub.categoryValue(1), "Arts %26 Entertainment: Books");
}

} // namespace
