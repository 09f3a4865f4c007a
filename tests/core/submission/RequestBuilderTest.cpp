/*
 * Checks RequestBuilder, which reads an engine's data file and turns a site and an address into a
 * SubmissionRequest. The body holds encoded pairs in a fixed field order; the URL, method and
 * engine page come from [SITE], and a category value from [Categories]. Building also fills empty
 * site fields with placeholders and sets the description line. It ends early on a missing file or
 * empty address. One builder keeps each file's text and reads it again when size, modification
 * time or the file found changes.
 */
#include "support/EngineFixture.h"
#include "core/io/MorvexError.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The address is passed to build on its own; encodedA is how it appears in the body.
const QString A = "http://www.example.com/";
const QString encodedA = "http%3A%2F%2Fwww.example.com%2F";

// Only keys 0, 1 and 17 are filled, so the keyword value shows the empty keys in between as bare
// separators.
SiteRecord fullSite()
{
    SiteRecord s;
    s.forward = "http://";
    s.url = "www.example.com/";
    s.title = "Tom & Jerry";
    s.desc = QStringList{"Best shop", "ever"};
    s.category = "Business => Law";
    s.keys[0] = "cats";
    s.keys[1] = "a=b";
    s.keys[17] = "last";
    s.name = "Ann";
    s.company = "T&J";
    s.address = "1 Main St";
    s.city = "Springfield";
    s.state = "IL";
    s.zip = "62701";
    s.country = "USA";
    s.email = "ann+web@example.com";
    s.phone = "555-0100";
    s.fax = "555-0101";
    return s;
}

// Seventeen encoded ", " separators.
QString separators(int n)
{
    // Eighteen keys give seventeen separators. Each is written even when the key beside it is
    // empty.
    return QString("%2C+").repeated(n);
}

TEST(RequestBuilder, FieldsFileWithUrlAndEmailAndOneExtra)
{
    TempBaseDir dir;
    SiteRecord site = fullSite();
    const SubmissionRequest r = buildWithFile(dir,
        {"[Fields]", "URL=u", "EMAIL=e", "[ExtraFields]", "extrafields=1", "Extra1=src,tool", "[SITE]",
            "ACTION=http://engine.example/add.cgi", "METHOD=POST", "URL=http://engine.example/add.html"},
        A, site);
    ASSERT_TRUE(r.built());
    // The fields go in the builder's own order, then the extras. "src,tool" splits at its comma
    // into a name and a value, sent as written.
    EXPECT_EQ(r.body, "u=" + encodedA + "&e=ann%2Bweb%40example.com&src=tool&");
    EXPECT_EQ(r.requestUrl, "http://engine.example/add.cgi");
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.enginePageUrl, "http://engine.example/add.html");
}

TEST(RequestBuilder, AddressAloneFillsTheFirstKeywordAndSeventeenSeparators)
{
    TempBaseDir dir;
    SiteRecord site;
    // With the site empty, the first keyword is set to the address and stays in the site
    // afterwards. URL still comes first in the body, though the file lists KEYWORDS first.
    const SubmissionRequest r = buildWithFile(dir, {"[Fields]", "KEYWORDS=k", "URL=u"}, A, site);
    ASSERT_TRUE(r.built());
    EXPECT_EQ(site.keys[0], A);
    // The keyword value is the encoded address followed by 17 separators with nothing between
    // them, since keys 1 to 17 are empty.
    EXPECT_EQ(r.body, "u=" + encodedA + "&k=" + encodedA + separators(17) + "&");
}

TEST(RequestBuilder, AllFifteenFieldsGoInFixedOrderThenExtras)
{
    TempBaseDir dir;
    SiteRecord site = fullSite();
    QString line;
    // Written in reverse, so the order of the body cannot come from the file.
    const SubmissionRequest r = buildWithFile(dir, "Engine",
        {"[ExtraFields]", "extrafields=1", "Extra1=x,y", "[Categories]", "26=Law %26 Order", "[Fields]", "category=c",
            "KEYWORDS=k", "DESC=d", "FAX=fx", "PHONE=ph", "COUNTRY=co", "ZIP=z", "STATE=st", "CITY=ci", "ADDRESS=ad",
            "COMPANY=cm", "EMAIL=e", "NAME=n", "TITLE=t", "URL=u"},
        A, site, line);
    ASSERT_TRUE(r.built());
    // Each memo line is followed by one blank: {"Best shop", "ever"} gives "Best shop ever ".
    EXPECT_EQ(line, "Best shop ever ");
    // categoryValue is the [Categories] entry as written; only in the body do its blanks become
    // '+'.
    EXPECT_EQ(r.categoryValue, "Law %26 Order");
    // The fixed order is URL, TITLE, NAME, EMAIL, COMPANY, ADDRESS, CITY, STATE, ZIP, COUNTRY,
    // PHONE, FAX, DESC, KEYWORDS, category, then extras. The keywords read "cats", a separator,
    // "a=b", 16 more separators, then "last".
    EXPECT_EQ(r.body,
        "u=" + encodedA
            + "&t=Tom+%26+Jerry&n=Ann&e=ann%2Bweb%40example.com&cm=T%26J&ad=1+Main+St"
              "&ci=Springfield&st=IL&z=62701&co=USA&ph=555-0100&fx=555-0101&d=Best+shop+ever+"
              "&k=cats%2C+a%3Db"
            + separators(16) + "last&c=Law+%26+Order&x=y&");
    EXPECT_EQ(site, fullSite()) << "a filled site keeps every value";
}

TEST(RequestBuilder, PlaceholdersGoIntoEmptyFieldsOnly)
{
    TempBaseDir dir;
    SiteRecord site;
    site.city = " "; // blanks are not empty
    site.keys[2] = "third";
    QString line = "old";
    const SubmissionRequest r = buildWithFile(dir, "Engine", {"[SITE]", "METHOD=GET"}, A, site, line);
    ASSERT_TRUE(r.built());
    // Without [Fields] the body stays empty, yet the placeholders below are still written into the
    // site.
    EXPECT_EQ(r.body, "") << "placeholders do not depend on the file naming the field";

    SiteRecord expected;
    // Empty single fields get "None Entered", "None@Entered", "NA", "00000" or "000-000-0000". The
    // first keyword gets the address.
    expected.title = expected.name = expected.company = expected.address = "None Entered";
    expected.city = " ";
    expected.email = "None@Entered";
    expected.state = expected.country = "NA";
    expected.zip = "00000";
    expected.phone = expected.fax = "000-000-0000";
    expected.keys[0] = A;
    expected.keys[2] = "third";
    EXPECT_EQ(site, expected) << "memo, category and key2 to key18 get no placeholder";
    // The placeholder goes only into the description line; site.desc stays empty.
    EXPECT_EQ(line, "No Description Entered");
}

TEST(RequestBuilder, DescriptionLineFromTheMemo)
{
    struct Case {
        QStringList memo;
        QString line;
        QString sent;
    };
    // A memo holding one empty line gives a single blank, not the placeholder; only a memo with no
    // lines gets it. In every case the site's memo is left as it was.
    const Case cases[] = {
        {{"a", "b"}, "a b ", "a+b+"},
        {{""}, " ", "+"},
        {{}, "No Description Entered", "No+Description+Entered"},
        {{"x&y"}, "x&y ", "x%26y+"},
    };
    for (const Case& c : cases) {
        TempBaseDir dir;
        SiteRecord site;
        site.desc = c.memo;
        QString line;
        const SubmissionRequest r = buildWithFile(dir, "Engine", {"[Fields]", "DESC=d"}, A, site, line);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(site.desc, c.memo);
        EXPECT_EQ(r.body, "d=" + c.sent + "&");
    }
}

TEST(RequestBuilder, CategoryValueByTheSiteCategoryNumber)
{
    struct Case {
        QString category;
        QStringList entries;
        QString value;
    };
    // Category text with no number uses entry 0. A category whose number has no entry gives an
    // empty value rather than entry 0.
    const Case cases[] = {
        {"Travel => Agents", {"0=general", "138=agents"}, "agents"},
        {"Unknown => Text", {"0=general", "138=agents"}, "general"},
        {"", {"0=general"}, "general"},
        {"Travel => Agents", {"0=general"}, ""},
    };
    for (const Case& c : cases) {
        TempBaseDir dir;
        SiteRecord site;
        site.category = c.category;
        const SubmissionRequest r
            = buildWithFile(dir, QStringList{"[Fields]", "category=cat", "[Categories]"} + c.entries, A, site);
        EXPECT_EQ(r.categoryValue, c.value) << c.category.toStdString();
        EXPECT_EQ(r.body, "cat=" + c.value + "&") << "the pair is sent even with an empty value";
        // The category value is looked up only; the site's category text is never changed.
        EXPECT_EQ(site.category, c.category);
    }
}

TEST(RequestBuilder, SecondEngineSendsThePlaceholdersOfTheFirst)
{
    TempBaseDir dir;
    SiteRecord site;
    site.title = "Mine";
    QString line;
    // The builder exists before either file is written, because files are read at build time.
    const RequestBuilder builder(dir.workspace());
    dir.writeLines("data/First.mvz", {"[Fields]", "URL=u"});
    dir.writeLines("data/Second.mvz", {"[Fields]", "TITLE=t", "EMAIL=e", "KEYWORDS=k"});

    ASSERT_TRUE(builder.build("First", A, site, line).built());
    // The address changed between engines: the first keyword keeps the old one.
    const SubmissionRequest second = builder.build("Second", "http://b.com", site, line);
    ASSERT_TRUE(second.built());
    // "Mine" was filled, so it stays. The email got its placeholder in the first build and now
    // counts as a site value, encoded like one.
    EXPECT_EQ(second.body, "t=Mine&e=None%40Entered&k=" + encodedA + separators(17) + "&");
}

TEST(RequestBuilder, MissingFileEndsEarlyWithItsMessage)
{
    // Names that reach outside the data folder, or are made only of dots, find no file even where
    // such paths would reach one. They report the same missing-file message as an unknown name.
    for (const QString engine : {"Nowhere", "../outside", "data/../outside", ".", ".."}) {
        TempBaseDir dir;
        // Files a careless path would reach.
        dir.writeLines("outside.mvz", {"[Fields]", "URL=u"});
        dir.writeLines("data/..mvz", {"[Fields]", "URL=u"});
        dir.writeLines("data/...mvz", {"[Fields]", "URL=u"});
        SiteRecord site;
        QString line = "kept";
        const SubmissionRequest r = RequestBuilder(dir.workspace()).build(engine, A, site, line);
        EXPECT_EQ(r.kind, SubmissionRequest::Kind::DataFileMissing) << engine.toStdString();
        EXPECT_EQ(r.message, "Data file for " + engine + " missing.");
        EXPECT_EQ(r.body, "");
        // An early end leaves both the site and the description line as they were.
        EXPECT_EQ(site, SiteRecord());
        EXPECT_EQ(line, "kept");
    }
}

TEST(RequestBuilder, EmptyAddressEndsEarlySilentlyBeforeAnyPlaceholder)
{
    TempBaseDir dir;
    SiteRecord site;
    site.desc = QStringList{"text"};
    QString line;
    // The broken count is never reached.
    const SubmissionRequest r
        = buildWithFile(dir, "Engine", {"[Fields]", "URL=u", "[ExtraFields]", "extrafields=many"}, "", site, line);
    EXPECT_EQ(r.kind, SubmissionRequest::Kind::NoAddress);
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(r.body, "");
    // The description line is set before the address check, but no placeholder has been applied
    // yet.
    EXPECT_EQ(line, "text ");

    SiteRecord untouched;
    untouched.desc = QStringList{"text"};
    EXPECT_EQ(site, untouched);

    site.desc.clear();
    buildWithFile(dir, "Engine", {"[Fields]", "URL=u"}, "", site, line);
    EXPECT_EQ(line, "") << "the description placeholder comes only with a request";
}

TEST(RequestBuilder, BadExtraCountIsAnErrorAfterThePlaceholders)
{
    TempBaseDir dir;
    SiteRecord site;
    try {
        // The trailing blank makes the count invalid, and the message quotes the raw text.
        buildWithFile(dir, {"[ExtraFields]", "extrafields=3 "}, A, site);
        FAIL() << "no error";
    } catch (const MorvexError& e) {
        EXPECT_EQ(e.message(), "'3 ' is not a valid integer value");
    }
    // Placeholders are applied before the count is parsed, so the site is changed even though the
    // build throws.
    EXPECT_EQ(site.title, "None Entered");
}

// What the engine file supplies is sent as written (a blank becomes "+");
// what the user typed, and the placeholders standing in for it, is encoded.
TEST(RequestBuilder, FileTextGoesAsWrittenSiteTextEncoded)
{
    struct Case {
        const char* what;
        QStringList file;
        QString title;
        QString body;
    };
    // Extras split at the first comma only: "a b,c,d" gives name "a+b" and value "c,d". File text
    // such as "%zz", "100%", '&' and '=' passes unchanged, and " c " becomes "+c+".
    const Case cases[] = {
        {"extra value with a blank", {"[ExtraFields]", "extrafields=1", "Extra1=src,acc tool"}, "", "src=acc+tool&"},
        {"ready-encoded category and extra",
            {"[Fields]", "category=Rubrik", "[Categories]", "0=Kunst+Kultur", "[ExtraFields]", "extrafields=1",
                "Extra1=CAT,Add%2FUpdate+URL"},
            "", "Rubrik=Kunst+Kultur&CAT=Add%2FUpdate+URL&"},
        {"field names as written", {"[Fields]", "TITLE=site[title]", "EMAIL=e-mail addr"}, "Mine",
            "site[title]=Mine&e-mail+addr=None%40Entered&"},
        {"site text encoded", {"[Fields]", "TITLE=t"}, "a+b 100% & c=d", "t=a%2Bb+100%25+%26+c%3Dd&"},
        {"placeholder encoded", {"[Fields]", "TITLE=t", "ZIP=z"}, "", "t=None+Entered&z=00000&"},
        {"file text kept, blanks and all",
            {"[Fields]", "category= c ", "[Categories]", "0=B\u00fccher & Co=1", "[ExtraFields]", "extrafields=2",
                "Extra1=a b,c,d", "Extra2=%zz,100%"},
            "", "+c+=B\u00fccher+&+Co=1&a+b=c,d&%zz=100%&"},
    };
    // A fresh directory per case keeps one case's file from serving the next.
    for (const Case& c : cases) {
        TempBaseDir dir;
        SiteRecord site;
        site.title = c.title;
        const SubmissionRequest r = buildWithFile(dir, c.file, A, site);
        ASSERT_TRUE(r.built()) << c.what;
        EXPECT_EQ(r.body, c.body) << c.what;
    }

    // The same split in a built-in query: the category value is the file's,
    // the title the user's.
    TempBaseDir dir;
    SiteRecord site;
    site.title = "Tom & Jerry";
    QString line;
    const SubmissionRequest r
        = buildWithFile(dir, "Euro Seek Links", {"[Categories]", "0=Kunst+Kultur 2"}, A, site, line);
    // A built-in engine still reads its file, which gives the category; the query then goes into
    // requestUrl.
    ASSERT_TRUE(r.built());
    EXPECT_TRUE(r.requestUrl.contains("&sitename=Tom+%26+Jerry&")) << r.requestUrl.toStdString();
    EXPECT_TRUE(r.requestUrl.contains("&cat=Kunst+Kultur+2&")) << r.requestUrl.toStdString();
}

// The run keeps one builder: an engine's file is read once, and again only
// when its size or modification time changed. A new builder reads it anew.
TEST(RequestBuilder, ReadsAFileAgainOnlyWhenItChanged)
{
    struct Case {
        const char* what;
        std::function<void(const TempBaseDir&)> change;
        QString kept; // the body of the builder that read the file before
        QString fresh; // the body of a new builder
    };
    // Same size and time leave the kept text in use, so only a new builder sees "t2". A new size,
    // a new time, or a file found again under another spelling makes the kept builder read anew.
    const Case cases[] = {
        {"new text, same size and time",
            [](const TempBaseDir& d) {
                swapBytesKeepingStamp(d, "data/E.mvz", {"[Fields]", "TITLE=t2"});
            },
            "t1=B&", "t2=B&"},
        {"longer",
            [](const TempBaseDir& d) {
                d.writeLines("data/E.mvz", {"[Fields]", "TITLE=longer"});
            },
            "longer=B&", "longer=B&"},
        {"same size, new time",
            [](const TempBaseDir& d) {
                swapBytesKeepingStamp(d, "data/E.mvz", {"[Fields]", "TITLE=t2"});
                QFile f(d.path("data/E.mvz"));
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                ASSERT_TRUE(f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(-60),
                    QFileDevice::FileModificationTime));
            },
            "t2=B&", "t2=B&"},
        {"removed and made again",
            [](const TempBaseDir& d) {
                ASSERT_TRUE(QFile::remove(d.path("data/E.mvz")));
                d.writeLines("data/e.mvz", {"[Fields]", "TITLE=other"});
            },
            "other=B&", "other=B&"},
    };
    for (const Case& c : cases) {
        TempBaseDir dir;
        const RequestBuilder builder(dir.workspace());
        dir.writeLines("data/E.mvz", {"[Fields]", "TITLE=t1"});
        SiteRecord site;
        site.title = "A";
        QString line;
        // This first build reads the file and keeps its text.
        ASSERT_EQ(builder.build("E", A, site, line).body, "t1=A&");
        c.change(dir);
        site.title = "B"; // the site is always the one of now
        EXPECT_EQ(builder.build("E", A, site, line).body, c.kept) << c.what;
        EXPECT_EQ(RequestBuilder(dir.workspace()).build("E", A, site, line).body, c.fresh) << c.what;
    }
}

TEST(RequestBuilder, FollowsTheFileItFindsWithoutRegardToCase)
{
    TempBaseDir dir;
    const RequestBuilder builder(dir.workspace());
    SiteRecord site;
    site.title = "A";
    QString line;
    dir.writeLines("data/Yahoo.mvz", {"[Fields]", "TITLE=t1"});
    // An engine name finds a file whose name differs only in case.
    EXPECT_EQ(builder.build("yahoo", A, site, line).body, "t1=A&");

    ASSERT_TRUE(QFile::remove(dir.path("data/Yahoo.mvz")));
    dir.writeLines("data/yAhoo.mvz", {"[Fields]", "TITLE=t2"});
    EXPECT_EQ(builder.build("yahoo", A, site, line).body, "t2=A&") << "the other spelling, read";

    dir.writeLines("data/yahoo.mvz", {"[Fields]", "TITLE=t3"});
    // When both spellings exist, the exact one is read.
    EXPECT_EQ(builder.build("yahoo", A, site, line).body, "t3=A&") << "the exact name wins once it is there";

    ASSERT_TRUE(QFile::remove(dir.path("data/yahoo.mvz")));
    ASSERT_TRUE(QFile::remove(dir.path("data/yAhoo.mvz")));
    // With both files gone, the builder reports the file missing rather than use the text it kept.
    EXPECT_EQ(builder.build("yahoo", A, site, line).kind, SubmissionRequest::Kind::DataFileMissing);
}

// What a builder kept of one file is not taken for another file the engine
// finds later, even when that one has the same size and modification time.
TEST(RequestBuilder, AFileFoundUnderAnotherSpellingIsReadThoughItsStampIsTheSame)
{
    struct Case {
        const char* first; // the file found first
        const char* then; // the file found after, with the first's stamp
        bool removeFirst;
    };
    const Case cases[] = {
        {"data/yAhoo.mvz", "data/yahoo.mvz", false}, // the exact name wins once it is there
        {"data/yahoo.mvz", "data/yAhoo.mvz", true}, // the exact name gone, another spelling found
        {"data/yAhoo.mvz", "data/YAHOO.mvz", true}, // one other spelling for another
    };
    for (const Case& c : cases) {
        TempBaseDir dir;
        const RequestBuilder builder(dir.workspace());
        SiteRecord site;
        site.title = "A";
        QString line;
        dir.writeLines(c.first, {"[Fields]", "TITLE=t1"});
        ASSERT_EQ(builder.build("yahoo", A, site, line).body, "t1=A&") << c.then;
        dir.writeLines(c.then, {"[Fields]", "TITLE=t2"});
        // The first file's time to the nanosecond, as the builder sees it.
        struct stat first { };
        // stat and utimensat copy both times with nanosecond precision, so only which file is
        // found tells the two apart.
        ASSERT_EQ(::stat(QFile::encodeName(dir.path(c.first)).constData(), &first), 0);
        const struct timespec times[2] = {first.st_atim, first.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir.path(c.then)).constData(), times, 0), 0);
        // "t1" and "t2" are the same length, so the sizes match too.
        ASSERT_EQ(QFileInfo(dir.path(c.then)).size(), qint64(first.st_size));
        if (c.removeFirst) {
            ASSERT_TRUE(QFile::remove(dir.path(c.first)));
        }
        // The builder must read the newly found file rather than reuse the first file's text.
        EXPECT_EQ(builder.build("yahoo", A, site, line).body, "t2=A&") << c.then;
    }
}

TEST(RequestBuilder, RemovedFileIsMissingAndABadCountFailsEveryTime)
{
    TempBaseDir dir;
    const RequestBuilder builder(dir.workspace());
    SiteRecord site;
    QString line;
    dir.writeLines("data/E.mvz", {"[Fields]", "URL=u"});
    ASSERT_TRUE(builder.build("E", A, site, line).built());
    ASSERT_TRUE(QFile::remove(dir.path("data/E.mvz")));
    const SubmissionRequest gone = builder.build("E", A, site, line);
    EXPECT_EQ(gone.kind, SubmissionRequest::Kind::DataFileMissing);
    // A file removed after being read counts as missing; the kept text is not used.
    EXPECT_EQ(gone.message, "Data file for E missing.");

    dir.writeLines("data/Bad.mvz", {"[ExtraFields]", "extrafields=x"});
    // The invalid count throws on each build, not just the first.
    for (int i = 0; i < 2; ++i)
        EXPECT_THROW(builder.build("Bad", A, site, line), MorvexError) << "build " << i + 1;
}

TEST(RequestBuilder, BuiltinQueryReplacesOnlyTheRequestUrl)
{
    TempBaseDir dir;
    SiteRecord site;
    QString line;
    const QStringList file{"[Fields]", "URL=url", "[SITE]", "ACTION=http://file.example/add", "METHOD=POST",
        "URL=http://file.example/page"};
    const SubmissionRequest r = buildWithFile(dir, "Lycos Sweden", file, A, site, line);
    ASSERT_TRUE(r.built());
    // The built-in name replaces only requestUrl; the method, engine page and body still come from
    // the file.
    EXPECT_EQ(r.requestUrl, "http://www.lycos.se/cgi-bin/urlSave?url=" + encodedA);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.enginePageUrl, "http://file.example/page");
    EXPECT_EQ(r.body, "url=" + encodedA + "&");

    // A name off by a blank, by case or by an extra character keeps the file's ACTION.
    for (const QString engine : {"HotBot ", "hotBot", "Lycos Swedenx"}) {
        const SubmissionRequest other = buildWithFile(dir, engine, file, A, site, line);
        EXPECT_EQ(other.requestUrl, "http://file.example/add") << engine.toStdString();
    }
}

// A builder serves every engine of a run, and the run's owner keeps it for
// later runs: whatever of the site changes between two builds is in the next
// body, as a new builder would send it.
TEST(RequestBuilder, AKeptBuilderFollowsEveryChangeOfTheSite)
{
    TempBaseDir dir;
    dir.writeLines("data/E.mvz",
        {"[Fields]", "URL=u", "TITLE=t", "EMAIL=e", "DESC=d", "KEYWORDS=k", "category=c", "[Categories]", "0=general",
            "26=law"});
    // One builder serves every step. After each change it is compared with a new builder building
    // from a copy of the same site.
    const RequestBuilder kept(dir.workspace());
    SiteRecord site = fullSite();
    QString url = A;
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"nothing", [] {}},
        {"title", [&] { site.title = "Other & Co"; }},
        {"category", [&] { site.category = "Unknown => Text"; }},
        {"address", [&] { url = "http://b.example/"; }},
        {"description",
            [&] {
                site.desc = QStringList{"new", "text"};
            }},
        {"a keyword", [&] { site.keys[5] = "sixth"; }},
        {"a field emptied", [&] { site.email.clear(); }},
    };
    for (const Step& step : steps) {
        step.change();
        // The copy is taken before building, since a build may write placeholders into the site it
        // is given.
        SiteRecord freshSite = site;
        QString line, freshLine;
        const SubmissionRequest r = kept.build("E", url, site, line);
        const SubmissionRequest fresh = RequestBuilder(dir.workspace()).build("E", url, freshSite, freshLine);
        ASSERT_TRUE(r.built()) << step.what;
        EXPECT_EQ(r.body, fresh.body) << step.what;
        EXPECT_EQ(r.categoryValue, fresh.categoryValue) << step.what;
        EXPECT_EQ(line, freshLine) << step.what;
        // Both builds leave the site the same, so placeholders, like the emptied email, are filled
        // alike.
        EXPECT_EQ(site, freshSite) << step.what;
    }
}

} // namespace

// A request line carries printable ASCII only: each other byte of the
// target is sent as "%" and the hex of the file's own byte, Windows-1252 or
// UTF-8 as the file is; the scheme and host stay, and so does the body.
TEST(SubmissionRequest, TheTargetCarriesEachByteBeyondPrintableAsciiPercentEncoded)
{
    // The same address text is sent under each encoding, so the expected bytes differ only by the
    // file's encoding flag.
    const struct {
        const char* what;
        QString url;
        bool windows1252;
        QByteArray sent;
    } cases[] = {
        {"Windows-1252 query", u"http://h.example/add?s=M\u00fcller"_qs, true, "http://h.example/add?s=M%FCller"},
        {"UTF-8 query", u"http://h.example/add?s=M\u00fcller"_qs, false, "http://h.example/add?s=M%C3%BCller"},
        {"Windows-1252 path, euro", u"http://h.example/\u20ac/a"_qs, true, "http://h.example/%80/a"},
        {"blank, tab and DEL", "http://h.example/a b?c=\td\x7f", false, "http://h.example/a%20b?c=%09d%7F"},
        {"printable ASCII as written", "http://h.example/a?x=%2F+y~&z=[1]", true, "http://h.example/a?x=%2F+y~&z=[1]"},
        {"the host stays", u"http://m\u00fcller.example?q=\u00fc"_qs, false, "http://m\xc3\xbcller.example?q=%C3%BC"},
        {"no scheme", u"h.example/\u00e4"_qs, true, "h.example/%E4"},
        {"nothing after the host", "http://h.example", true, "http://h.example"},
    };
    // The body is the same in each case and is converted without percent escapes: 'ü' becomes byte
    // FC under Windows-1252 and C3 BC under UTF-8.
    for (const auto& c : cases) {
        SubmissionRequest r;
        r.requestUrl = c.url;
        r.body = u"s=\u00fc&"_qs;
        r.fileIsWindows1252 = c.windows1252;
        EXPECT_EQ(r.requestUrlAsSent(), c.sent) << c.what;
        EXPECT_EQ(r.bodyAsSent(), c.windows1252 ? QByteArray("s=\xfc&") : QByteArray("s=\xc3\xbc&")) << c.what;
    }
}
