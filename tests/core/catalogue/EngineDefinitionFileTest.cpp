#include "support/EngineFixture.h"
#include "core/io/MorvexError.h"
#include "core/catalogue/EngineDefinitionFile.h"
#include "core/catalogue/SplitAtDelimiter.h"
#include "core/submission/FormEncoding.h"

#include <gtest/gtest.h>

namespace {

const QString A = "http://a.com";
// In [Fields] the value is the form field name and the key picks what that field carries: URL=u
// adds u=, then encodedA, then &.
const QString encodedA = "http%3A%2F%2Fa.com";

struct LineCase {
    const char* name;
    QStringList file;
    QString body;
};

// Lets gtest print a case by its name in failure messages instead of its raw bytes.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class EngineFileLines : public ::testing::TestWithParam<LineCase> { };

TEST_P(EngineFileLines, GiveTheBody)
{
    const LineCase& c = GetParam();
    TempBaseDir dir;
    SiteRecord site;
    const SubmissionRequest r = buildWithFile(dir, c.file, A, site);
    ASSERT_TRUE(r.built());
    EXPECT_EQ(r.body, c.body);
}

QStringList extras(const QString& count, const QStringList& entries)
{
    // Builds an [ExtraFields] section whose extrafields line holds count exactly as written, so
    // bad and out-of-range counts can be tested.
    return QStringList{"[ExtraFields]", "extrafields=" + count} + entries;
}

// Counts wrap to 0..255, so 256 reads as 0 and 257 as 1. Keys match without regard to case, with
// no trimming, and the first match wins. Blanks kept in names and values are encoded as '+'. Each
// instance is named by its index, because gtest names allow only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(LineForm, EngineFileLines,
    ::testing::Values(LineCase{"key matches", {"[Fields]", "URL=u"}, "u=" + encodedA + "&"},
        LineCase{"blank before = matches nothing", {"[Fields]", "URL =u"}, ""},
        LineCase{"lower-case key matches", {"[fields]", "url=u"}, "u=" + encodedA + "&"},
        LineCase{"first matching line wins", {"[Fields]", "URL=u", "url=v"}, "u=" + encodedA + "&"},
        LineCase{"semicolon line is no comment", {"[Fields]", ";URL=x", "URL=u"}, "u=" + encodedA + "&"},
        LineCase{"empty field name sends nothing", {"[Fields]", "URL="}, ""}, LineCase{"no sections at all", {}, ""},
        LineCase{"value kept with its blanks", {"[Fields]", "URL= u "}, "+u+=" + encodedA + "&"},
        LineCase{"count 3 with Extra2 absent", extras("3", {"Extra1=a,1", "Extra3=c,3", "Extra4=d,4"}), "a=1&c=3&"},
        LineCase{"count 256 reads as 0", extras("256", {"Extra1=a,1"}), ""},
        LineCase{"count 257 reads as 1", extras("257", {"Extra1=a,1", "Extra2=b,2"}), "a=1&"},
        LineCase{"empty count reads as 0", extras("", {"Extra1=a,1"}), ""},
        LineCase{"leading blanks and sign", extras(" +2", {"Extra1=a,1", "Extra2=b,2"}), "a=1&b=2&"},
        LineCase{"split at the first comma", extras("1", {"Extra1=a,b,c"}), "a=b,c&"},
        LineCase{"entry without comma", extras("1", {"Extra1=abc"}), ""},
        LineCase{"empty entry", extras("1", {"Extra1="}), ""},
        LineCase{"comma first gives empty name", extras("1", {"Extra1=,v"}), "=v&"},
        LineCase{"comma last gives empty value", extras("1", {"Extra1=n,"}), "n=&"},
        LineCase{"nothing trimmed in entries", extras("1", {"Extra1= n , v "}), "+n+=+v+&"},
        LineCase{"extras after the fields, in number order",
            QStringList{"[ExtraFields]", "Extra2=b,2", "Extra1=a,1", "extrafields=2", "[Fields]", "URL=u"},
            "u=" + encodedA + "&a=1&b=2&"}),
    [](const auto& info) { return std::to_string(info.index); });

// -1 reads as 255, the count modulo 256, so of the 256 entries written only Extra1 to Extra255
// come back.
TEST(EngineDefinitionFile, CountMinusOneReadsTwoHundredFiftyFiveEntries)
{
    TempBaseDir dir;
    QStringList lines{"[ExtraFields]", "extrafields=-1"};
    for (int i = 1; i <= 256; ++i)
        lines << QString("Extra%1=f%1,%1").arg(i);
    dir.writeLines("data/E.mvz", lines);
    const std::vector<ExtraField> f = EngineDefinitionFile(dir.path("data/E.mvz")).extraFields();
    ASSERT_EQ(f.size(), 255u);
    EXPECT_EQ(f.front(), (ExtraField{"f1", "1"}));
    EXPECT_EQ(f.back(), (ExtraField{"f255", "255"}));
}

TEST(EngineDefinitionFile, CountThatIsNoWholeNumberIsAnError)
{
    // '2 ' fails, though ' +2' succeeds in the suite above: leading blanks are allowed, trailing
    // ones are not.
    for (const QString count : {"two", "2 ", "1.5"}) {
        TempBaseDir dir;
        dir.writeLines("data/E.mvz", {"[ExtraFields]", "extrafields=" + count});
        try {
            EngineDefinitionFile(dir.path("data/E.mvz")).extraFields();
            ADD_FAILURE() << "no error for " << count.toStdString();
        } catch (const MorvexError& e) {
            EXPECT_EQ(e.message(), "'" + count + "' is not a valid integer value");
        }
    }
}

// Values come back exactly as written, trailing blank and quotes included. With both 26 and 026
// present, 26 gives 'Law & Order'; a number with no line, such as 27, gives empty.
TEST(EngineDefinitionFile, ReadsCategoriesAndSiteAsWritten)
{
    TempBaseDir dir;
    dir.writeLines("data/E.mvz",
        {"[SITE]", "ACTION=http://e.com/add?x=1 ", "METHOD=post", "URL=\"page\"", "[Categories]", "0=zero",
            "26=Law & Order", "026=padded"});
    const EngineDefinitionFile f(dir.path("data/E.mvz"));
    EXPECT_EQ(f.action(), "http://e.com/add?x=1 ");
    EXPECT_EQ(f.method(), "post");
    EXPECT_EQ(f.pageUrl(), "\"page\"");
    EXPECT_EQ(f.categoryValue(0), "zero");
    EXPECT_EQ(f.categoryValue(26), "Law & Order");
    EXPECT_EQ(f.categoryValue(27), "");
}

TEST(EngineDefinitionFile, NamesThatLeaveTheDataFolderHaveNoPath)
{
    EXPECT_EQ(EngineDefinitionFile::pathFor(Workspace("/b/"), "Lycos UK"), "/b/data/Lycos UK.mvz");
    EXPECT_EQ(EngineDefinitionFile::pathFor(Workspace("/b/"), "...and more"), "/b/data/...and more.mvz");
    // Names with a separator of either kind, absolute paths, and the names . and .. give an empty
    // path. Dots inside a name, as in '...and more', are allowed.
    for (const QString name : {"../x", "a/b", "..\\x", "/etc/passwd", ".", ".."})
        EXPECT_TRUE(EngineDefinitionFile::pathFor(Workspace("/b/"), name).isEmpty()) << name.toStdString();
}

// Catalogues and update archives are made where letter case does not count.
TEST(EngineDefinitionFile, FoundWithoutRegardToCaseWhenTheExactNameIsMissing)
{
    struct Case {
        QString engine;
        QStringList files;
        QString found;
    };
    // The exact name is taken first; otherwise the first match in code order wins. So for YaHoo
    // the match is YAHOO.mvz, since 'A' (65) sorts before 'a' (97). Non-ASCII letters fold too. A
    // folder never matches, and neither does a name that merely starts with the engine's.
    const Case cases[] = {
        {"yahoo", {"Yahoo.mvz"}, "Yahoo.mvz"},
        {"Lycos UK", {"LYCOS uk.MVZ"}, "LYCOS uk.MVZ"},
        {"m\u00fcller", {"M\u00dcLLER.mvz"}, "M\u00dcLLER.mvz"},
        {"yahoo", {"Yahoo.mvz", "yahoo.mvz"}, "yahoo.mvz"}, // the exact name first
        {"YaHoo", {"yahoo.mvz", "Yahoo.mvz", "YAHOO.mvz"}, "YAHOO.mvz"}, // then the first by code
        {"yahoo", {"yahoo.mvz.bak", "yahooo.mvz", "yahoo"}, ""},
        {"yahoo", {"Yahoo.mvz/"}, ""}, // a folder is no file
        {".", {"..MVZ"}, ""}, // the path rules stay
        {"..", {"...MVZ"}, ""},
    };
    for (const Case& c : cases) {
        TempBaseDir dir;
        // A decoy in DATA, which differs from data only in case: every expected path lies under
        // data, so this file must never be the one found.
        dir.writeLines("DATA/" + c.engine + ".mvz", {"[Fields]", "URL=wrong folder"});
        for (const QString& f : c.files) {
            if (f.endsWith('/'))
                QDir().mkpath(dir.path("data/" + f));
            else
                dir.writeLines("data/" + f, {"[Fields]", "URL=" + f});
        }
        const std::string where = (c.engine + " in " + c.files.join(" | ")).toStdString();
        const QString expected = c.found.isEmpty() ? QString() : dir.path("data/" + c.found);
        EXPECT_EQ(EngineDefinitionFile::locate(dir.workspace(), c.engine), expected) << where;
        EXPECT_EQ(EngineDefinitionFile::exists(dir.workspace(), c.engine), !c.found.isEmpty()) << where;

        SiteRecord site;
        QString line;
        // When no file is found, the build reports DataFileMissing instead of giving a body.
        const SubmissionRequest r = RequestBuilder(dir.workspace()).build(c.engine, A, site, line);
        if (c.found.isEmpty()) {
            EXPECT_EQ(r.kind, SubmissionRequest::Kind::DataFileMissing) << where;
        } else {
            // Each found file maps URL to its own file name, so the body proves which file was
            // read.
            EXPECT_EQ(r.body, FormEncoding::asWritten(c.found) + "=" + encodedA + "&") << where;
        }
    }
}

TEST(SplitAtDelimiter, SplitsAtTheFirstDelimiterOnly)
{
    struct Case {
        QString text;
        bool ok;
        QString left, right;
    };
    const Case cases[] = {
        {"a,b", true, "a", "b"},
        {"a,b,c", true, "a", "b,c"},
        {",", true, "", ""},
        {" a , b ", true, " a ", " b "},
        {"abc", false, "L", "R"},
        {"", false, "L", "R"},
    };
    for (const Case& c : cases) {
        // Sentinels: on failure both outputs must keep L and R untouched; on success each side
        // keeps its blanks.
        QString left = "L", right = "R";
        EXPECT_EQ(SplitAtDelimiter(c.text, u',', left, right), c.ok) << c.text.toStdString();
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
}

} // namespace
