/*
 * Tests the page builder by rendering three sample inputs and comparing each with a stored
 * expected page, byte for byte. It also checks that clearing the image removes just the image
 * line, and which title and home-page pairs are refused. Prefilling from a site record must
 * replace only the title, description and keywords. Writing a page must overwrite an existing file
 * and report a failure to create one as a MorvexError. Expected pages are read from the source
 * tree at run time.
 */
#include "core/io/MorvexError.h"
#include "core/pagebuilder/PageBuilder.h"
#include "support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString Maker = "http://maker.example";

// A missing expected file records a failure and returns the empty result of readAll, so the byte
// comparison fails as well.
QByteArray expectedPage(const QString& name)
{
    QFile f(QStringLiteral(MORVEX_SOURCE_DIR "/tests/core/pagebuilder/expected/") + name);
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing expected page " << name.toStdString();
    return f.readAll();
}

// Sets the forward flag and fills all sixteen keyword slots, so the forward branch of the page is
// rendered.
PageInput acmeWidgets()
{
    PageInput in;
    in.title = "Acme Widgets";
    in.description = "Widgets of every kind.";
    in.keys = {"widget", "gadget", "sprocket", "gear", "cog", "bolt", "nut", "screw", "spring", "lever", "pulley",
        "wheel", "axle", "pin", "rivet", "washer"};
    in.homePage = "http://www.acme.example/";
    in.image = "logo.gif";
    in.forward = true;
    return in;
}

// Quotes, angle brackets and ampersands go in unchanged; a description of
// two lines spans two lines wherever it stands; an empty home page passes.
PageInput joesShop()
{
    PageInput in;
    in.title = "Joe's \"Best\" <Shop> & Co";
    in.description = "First line\nSecond line";
    in.keys[0] = "shoes";
    in.keys[1] = "boots";
    in.keys[3] = "laces & socks";
    in.keys[4] = "a";
    in.keys[5] = "b";
    in.keys[15] = "last";
    in.homePage = "";
    in.image = "pic.jpg";
    return in;
}

// Leaves the image unset, so the image test below takes its branch where both line lists must be
// equal.
PageInput noKeywords()
{
    PageInput in;
    in.title = "Title";
    in.description = "Desc";
    in.homePage = "http://x.example/";
    return in;
}

struct PageCase {
    const char* file;
    PageInput (*input)();
};

// Each test calls the input factory afresh, so changes made to one input never reach another test.
class PageRender : public ::testing::TestWithParam<PageCase> { };

TEST_P(PageRender, PageIsTheExpectedFileByteForByte)
{
    EXPECT_EQ(PageBuilder::pageBytes(GetParam().input(), Maker), expectedPage(GetParam().file));
}

// Without an image name exactly the image line goes, whatever the branch.
TEST_P(PageRender, EmptyImageNameLeavesOutTheImageLineOnly)
{
    PageInput in = GetParam().input();
    const QStringList with = PageBuilder::pageLines(in, Maker);
    in.image.clear();
    QStringList without = PageBuilder::pageLines(in, Maker);
    if (GetParam().input().image.isEmpty()) {
        EXPECT_EQ(without, with);
        return;
    }
    ASSERT_EQ(without.size(), with.size() - 1);
    // The image line is at index 16, or 23 when forward is set, because forward adds seven lines
    // before it. For acmeWidgets, with.at(23) is put back, and the lists must then be equal.
    without.insert(16 + (in.forward ? 7 : 0), with.at(16 + (in.forward ? 7 : 0)));
    EXPECT_EQ(without, with);
    EXPECT_TRUE(with.at(16 + (in.forward ? 7 : 0)).startsWith("<p align=\"center\"><img src=\""));
}

INSTANTIATE_TEST_SUITE_P(Pages, PageRender,
    ::testing::Values(PageCase{"forward-with-image.htm", acmeWidgets}, PageCase{"plain-with-image.htm", joesShop},
        PageCase{"empty-keywords.htm", noKeywords}),
    [](const auto& info) { return std::string(QString(info.param.file).section('.', 0, 0).remove('-').toLatin1()); });

TEST(PageBuilder, GenerateRefusesOnlyAnEmptyTitleAndTheBareScheme)
{
    struct Case {
        QString title, homePage;
        std::optional<QString> refusal;
    };
    const QString noTitle = "You Must Enter a Site Title.";
    const QString noHome = "You Must Enter your home page, or a page this file will link to.";
    const QList<Case> cases = {{"", "http://a.example", noTitle}, {"", "http://", noTitle}, {"T", "http://", noHome},
        {"   ", "http://a.example", std::nullopt}, {"T", "HTTP://", std::nullopt}, {"T", "http:// ", std::nullopt},
        {"T", "", std::nullopt}};
    for (const Case& c : cases) {
        PageInput in;
        in.title = c.title;
        in.homePage = c.homePage;
        EXPECT_EQ(PageBuilder::refusal(in), c.refusal) << c.title.toStdString() << "|" << c.homePage.toStdString();
    }
}

TEST(PageBuilder, EnteringTheTabCopiesTitleSixteenKeywordsAndDescriptionOnly)
{
    SiteRecord site;
    site.title = "Shop";
    site.desc = {"line one", "line two"};
    for (size_t i = 0; i < site.keys.size(); ++i)
        site.keys[i] = QString("k%1").arg(i + 1);
    PageInput current = joesShop();
    current.forward = true;

    const PageInput next = PageBuilder::prefilled(current, site);
    EXPECT_EQ(next.title, "Shop");
    EXPECT_EQ(next.description, "line one\nline two");
    EXPECT_EQ(next.keys[0], "k1");
    EXPECT_EQ(next.keys[15], "k16");
    EXPECT_EQ(next.homePage, current.homePage);
    EXPECT_EQ(next.image, current.image);
    EXPECT_TRUE(next.forward);

    // A default SiteRecord empties all three copied fields, so prefilling overwrites them rather
    // than keeping old values where the record is empty.
    const PageInput emptied = PageBuilder::prefilled(next, SiteRecord());
    EXPECT_EQ(emptied.title, "");
    EXPECT_EQ(emptied.description, "");
    EXPECT_EQ(emptied.keys, (std::array<QString, 16>{}));
}

TEST(PageBuilder, WritePageReplacesTheFileWithTheBuiltInMakerAddress)
{
    TempBaseDir dir;
    // writePage takes no maker argument and reads the address from this setting. The 100000-byte
    // file written first shows that the old content is replaced, not partly overwritten.
    putSetting("MakerURL", "http://maker.example");
    dir.writeBytes("out/siteindex.htm", QByteArray(100000, 'x'));
    PageBuilder::writePage(dir.path("out/siteindex.htm"), acmeWidgets());
    EXPECT_EQ(dir.readBytes("out/siteindex.htm"), expectedPage("forward-with-image.htm"));
    EXPECT_EQ(PageBuilder::createdMessage("/srv/www/siteindex.htm"),
        "An HTML file named: /srv/www/siteindex.htm has been created.  Make sure this is in a directory with your web "
        "documents and add it to your site database for submission.");

    try {
        // The "missing" directory is never created, so the file cannot be opened and writePage
        // must throw.
        PageBuilder::writePage(dir.path("missing/siteindex.htm"), acmeWidgets());
        FAIL() << "no error";
    } catch (const MorvexError& e) {
        EXPECT_TRUE(e.message().startsWith("Cannot create file " + dir.path("missing/siteindex.htm")))
            << e.message().toStdString();
    }
}

} // namespace
