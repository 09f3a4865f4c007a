// The Page Builder tab in the real main window: its controls, the pre-fill
// from Site Data when the focus comes into the tab, and Generate with its
// checks, the save dialog, the page file and the message.

#include "MainWindowFixture.h"
#include "core/pagebuilder/PageBuilder.h"
#include "core/settings/BuiltinSettings.h"
#include "gui/HelpTopics.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Fixture on the real main window with the catalogue written before it opens; the helpers reach
// the tab's controls by their object names.
class PageBuilderTab : public MainWindowFixture {
protected:
    void SetUp() override
    {
        writeCatalogue();
        open();
    }

    QLineEdit* edit(const char* name) const { return ui<QLineEdit>(name); }
    // Keyword edits are numbered from 1, so keyword(1) is pageKeywordEdit1 and keyword(16) is
    // pageKeywordEdit16; the number is appended to the name as decimal text.
    QLineEdit* keyword(int i) const { return ui<QLineEdit>(("pageKeywordEdit" + QByteArray::number(i)).constData()); }
    QCheckBox* forwardBox() const { return ui<QCheckBox>("forwardBox"); }
    // Clicks Generate without showing the window: the save dialog and the messages go through the
    // scripted services, so the results can be checked as soon as the click returns.
    void generate() const { ui<QPushButton>("generateButton")->click(); }

    // The window shown and active, so focus moves as the user moves it.
    void activate() const
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        // An ASSERT in a void helper only leaves this helper, so a failure here is reported but
        // the calling test still goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // From a Site Data field to the Page Builder tab, by its tab.
    void enterTab() const
    {
        auto* tabs = ui<QTabWidget>("tabs");
        QTabBar* bar = tabs->tabBar();
        // Tab 0 is the Site Data page. Giving titleEdit the focus there makes the later click on
        // tab 3 move the focus into the Page Builder tab from outside it, which is the entry that
        // brings the pre-fill.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        ui("titleEdit")->setFocus();
        // Events are processed after each step, so the focus change and the tab switch have taken
        // effect before the next click.
        QApplication::processEvents();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
        QApplication::processEvents();
        ASSERT_EQ(tabs->currentWidget(), ui("pageBuilderPage"));
    }

    // Types the tab's values as the user would.
    void fill(const PageInput& in) const
    {
        edit("pageTitleEdit")->setText(in.title);
        // keys is indexed from 0 and the edits are numbered from 1: edit i takes keys[i - 1], so
        // pageKeywordEdit16 takes keys[15].
        for (int i = 1; i <= 16; ++i)
            keyword(i)->setText(in.keys[size_t(i - 1)]);
        edit("pageDescriptionEdit")->setText(in.description);
        edit("homePageEdit")->setText(in.homePage);
        edit("titleImageEdit")->setText(in.image);
        forwardBox()->setChecked(in.forward);
    }

    QStringList filesIn(const QString& relative) const
    {
        // Returns only plain files, by name; the cancel test passes an empty path to compare the
        // workspace before and after.
        return QDir(dir.path(relative)).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
};

PageInput sampleInput(bool forward, const QString& image)
{
    PageInput in;
    // The title holds an ampersand and double quotes, so the page checks can show whether they
    // reach the TITLE element as typed.
    in.title = "Tea & \"Cakes\"";
    for (size_t i = 0; i < in.keys.size(); ++i)
        in.keys[i] = i % 5 == 4 ? QString() : QString("key <%1>").arg(i + 1);
    in.description = "Fine teas, since 1901";
    in.homePage = "http://tea.example/";
    in.image = image;
    in.forward = forward;
    return in;
}

TEST_F(PageBuilderTab, ControlsCarryTheirLabelsHintsAndHelpTopicsInKeyboardOrder)
{
    struct Row {
        const char* control;
        PageField field;
    };
    // Each control is compared with its PageField from PageBuilder, so its label, hint and help
    // topic all come from the core.
    const Row rows[] = {{"pageTitleEdit", PageBuilder::Title}, {"pageDescriptionEdit", PageBuilder::Description},
        {"homePageEdit", PageBuilder::HomePage}, {"titleImageEdit", PageBuilder::Image}};
    for (const Row& r : rows) {
        QWidget* c = ui(r.control);
        QString label = r.field.label;
        bool labelled = false;
        // A control counts as labelled when some QLabel in the window has it as buddy and shows
        // exactly the field's label text.
        for (const QLabel* l : window->findChildren<QLabel*>())
            labelled = labelled || (l->buddy() == c && l->text() == label);
        EXPECT_TRUE(labelled) << r.control;
        // The accessible name is the label without its trailing colon; a label that has no colon
        // is used whole.
        if (label.endsWith(':'))
            label.chop(1);
        EXPECT_EQ(c->accessibleName(), label) << r.control;
        EXPECT_EQ(c->toolTip(), QString(r.field.hint)) << r.control;
        EXPECT_EQ(HelpTopics::of(c), r.field.helpTopic) << r.control;
    }
    EXPECT_EQ(edit("pageTitleEdit")->accessibleName(), "Site Title - Be Descriptive");
    EXPECT_EQ(HelpTopics::of(ui("homePageEdit")), 4004);
    // The sixteen keyword edits share one hint and one help topic; only the trailing number in the
    // accessible name tells them apart.
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(keyword(i)->accessibleName(), QString("Keywords - Don't repeat them %1").arg(i));
        EXPECT_EQ(keyword(i)->toolTip(), "Enter a Keyword or phrase");
        EXPECT_EQ(HelpTopics::of(keyword(i)), 4002);
    }
    EXPECT_EQ(forwardBox()->text(), "Auto-Forward to Home Page");
    EXPECT_EQ(forwardBox()->toolTip(),
        "If selected, the generated HTML page will automatically send the user to your home page without "
        "clicking on a hyperlink.");
    EXPECT_EQ(HelpTopics::of(forwardBox()), 4006);
    EXPECT_EQ(ui<QPushButton>("generateButton")->text(), "Generate");
    EXPECT_EQ(edit("homePageEdit")->text(), "http://");
    EXPECT_EQ(edit("pageTitleEdit")->text(), "");

    activate();
    QStringList expected{"pageTitleEdit"};
    for (int i = 1; i <= 16; ++i)
        expected << QString("pageKeywordEdit%1").arg(i);
    expected << "pageDescriptionEdit"
             << "homePageEdit"
             << "titleImageEdit"
             << "forwardBox";
    // The tab is made current directly and the focus is put on the title edit with a Tab reason,
    // as if the user had tabbed into it.
    ui<QTabWidget>("tabs")->setCurrentWidget(ui("pageBuilderPage"));
    edit("pageTitleEdit")->setFocus(Qt::TabFocusReason);
    QStringList visited;
    // The focused widget is recorded before each Tab press, so 21 presses visit the title, the 16
    // keyword edits, the description, the home page, the image and the forward box in that order.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(PageBuilderTab, EnteringTheTabTakesTitleKeywordsAndDescriptionFromSiteData)
{
    activate();
    // Site Data gets a title, keys k1 to k16 and a two-line description, so each pre-filled field
    // differs from what sampleInput types.
    SiteRecord r = site().record();
    r.title = "Tea House";
    for (size_t i = 0; i < r.keys.size(); ++i)
        r.keys[i] = QString("k%1").arg(i + 1);
    r.desc = {"first line", "second line"};
    site().setRecord(r);
    // What the user typed here before: replaced, except home page, image and
    // forward box.
    fill(sampleInput(true, "logo.gif"));

    // Entering the tab replaces the title, all keywords and the description from Site Data, with
    // the description lines joined by a newline; the home page, image and forward box keep
    // sampleInput's values.
    enterTab();
    EXPECT_EQ(edit("pageTitleEdit")->text(), "Tea House");
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(keyword(i)->text(), QString("k%1").arg(i)) << i;
    EXPECT_EQ(edit("pageDescriptionEdit")->text(), "first line\nsecond line");
    EXPECT_EQ(edit("homePageEdit")->text(), "http://tea.example/");
    EXPECT_EQ(edit("titleImageEdit")->text(), "logo.gif");
    EXPECT_TRUE(forwardBox()->isChecked());

    // Moving about inside the tab is no new entry: typed values stay.
    edit("pageTitleEdit")->setText("Typed here");
    // Moving the focus to keyword 3 stays inside the tab, so nothing is refilled and the typed
    // title survives.
    keyword(3)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit("pageTitleEdit")->text(), "Typed here");

    // The next visit shows Site Data as it is then; an empty Site Data
    // empties the three.
    site().setRecord(SiteRecord());
    // With an empty record the three pre-filled fields become empty, keyword 16 included, while
    // the home page keeps what sampleInput typed.
    enterTab();
    EXPECT_EQ(edit("pageTitleEdit")->text(), "");
    EXPECT_EQ(keyword(16)->text(), "");
    EXPECT_EQ(edit("pageDescriptionEdit")->text(), "");
    EXPECT_EQ(edit("homePageEdit")->text(), "http://tea.example/");
}

TEST_F(PageBuilderTab, GenerateWritesThePageChosenInTheSaveDialogAndSaysWhere)
{
    struct Case {
        const char* name;
        bool forward;
        const char* image;
    };
    // Between them, the two cases have the forward script and the image tag both present and both
    // absent.
    const Case cases[] = {{"forward with image", true, "title.gif"}, {"plain without image", false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages and file requests are cleared on each round, so the counts below refer to this
        // Generate only; one file name is queued per round to answer the save dialog.
        services.messages.clear();
        services.fileRequests.clear();
        const PageInput in = sampleInput(c.forward, c.image);
        fill(in);
        // An older, longer file of that name is replaced whole.
        const QString path = dir.path("web/siteindex.htm");
        // A 20000-byte file of x is put at the target first, so the whole-page comparison below
        // also shows that no leftover tail of the old file remains.
        dir.writeBytes("web/siteindex.htm", QByteArray(20000, 'x'));
        services.fileNames.push_back(path);
        generate();

        ASSERT_EQ(services.fileRequests.size(), 1u);
        const FileDialogRequest& asked = services.fileRequests[0];
        EXPECT_EQ(asked.title, "Save Page to your Web Server");
        EXPECT_EQ(asked.filter, "HTML files|*.HTM;*.HTML");
        // qtFileFilter turns the 'description|*.A;*.B' form into Qt's 'description (*.A *.B)'
        // form.
        EXPECT_EQ(qtFileFilter(asked.filter), "HTML files (*.HTM *.HTML)");
        EXPECT_EQ(asked.defaultSuffix, "HTM");
        EXPECT_EQ(asked.fileName, "siteindex.htm");

        const QByteArray page = dir.readBytes("web/siteindex.htm");
        // The written file must match, byte for byte, what PageBuilder::pageBytes makes from the
        // same input and the built-in maker URL, CRLF line ends included.
        EXPECT_EQ(page, PageBuilder::pageBytes(in, BuiltinSettings::makerUrl()));
        EXPECT_EQ(page.contains("window.location=\"http://tea.example/\";\r\n"), c.forward);
        // The image tag appears exactly when the image name is not empty.
        EXPECT_EQ(page.contains("<img src="), *c.image != '\0');
        EXPECT_TRUE(page.contains("<TITLE>Tea & \"Cakes\"</TITLE>\r\n"));
        EXPECT_TRUE(page.endsWith("</html>\r\n"));
        EXPECT_EQ(services.texts(),
            QStringList{"An HTML file named: " + path
                + " has been created.  Make sure this is in a directory with your web documents and add it to your "
                  "site database for submission."});
        EXPECT_EQ(filesIn("web"), QStringList{"siteindex.htm"}); // no temporary left behind
    }
}

TEST_F(PageBuilderTab, ADescriptionOfSeveralLinesFromSiteDataSpansLinesOfThePage)
{
    activate();
    SiteRecord r = site().record();
    r.title = "Tea";
    r.desc = {"one", "two"};
    site().setRecord(r);
    enterTab();
    // Only the bare scheme is refused, so an emptied home page passes the check and gives an empty
    // link.
    edit("homePageEdit")->setText("");
    services.fileNames.push_back(dir.path("page.htm"));
    generate();
    const QByteArray page = dir.readBytes("page.htm");
    // The description lines, joined by a newline in the edit, are written with CRLF between them,
    // both in the meta tag and in the visible text.
    EXPECT_TRUE(page.contains("<META name=\"description\" content=\"one\r\ntwo\">\r\n"));
    EXPECT_TRUE(page.contains("<small>one\r\ntwo</small>")); // the visible description too
    EXPECT_TRUE(page.contains("<a href=\"\">Click here</a>")); // the empty home page passes
}

TEST_F(PageBuilderTab, GenerateRefusesAnEmptyTitleOrTheBareSchemeAndAsksForNoFile)
{
    struct Case {
        const char* title;
        const char* homePage;
        const char* message; // nullptr: passes the checks
    };
    const Case cases[] = {
        {"", "http://x.example", "You Must Enter a Site Title."}, {"", "http://", "You Must Enter a Site Title."},
        {"Tea", "http://", "You Must Enter your home page, or a page this file will link to."},
        {" ", "http://", "You Must Enter your home page, or a page this file will link to."}, // blanks pass
        {"Tea", "HTTP://", nullptr}, // compared with case counted
        {"Tea", "http:// ", nullptr}, // and whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("title '") + c.title + "', home page '" + c.homePage + "'");
        services.messages.clear();
        services.fileRequests.clear();
        edit("pageTitleEdit")->setText(c.title);
        edit("homePageEdit")->setText(c.homePage);
        generate(); // no file name scripted: a dialog, if asked, is cancelled
        // A refused case shows one message and never opens the save dialog; a passing case opens
        // it once, and because it is cancelled, nothing is said.
        if (c.message) {
            EXPECT_EQ(services.texts(), QStringList{c.message});
            EXPECT_TRUE(services.fileRequests.empty());
        } else {
            EXPECT_EQ(services.texts(), QStringList());
            EXPECT_EQ(services.fileRequests.size(), 1u);
        }
    }
}

TEST_F(PageBuilderTab, CancellingTheSaveDialogWritesNothingAndSaysNothing)
{
    fill(sampleInput(false, ""));
    // The workspace files are listed before and after, so any page or temporary file written
    // despite the cancel would show up.
    const QStringList before = filesIn("");
    services.fileNames.push_back(QString()); // cancelled
    generate();
    EXPECT_EQ(services.fileRequests.size(), 1u);
    EXPECT_TRUE(services.messages.empty());
    EXPECT_EQ(filesIn(""), before);
}

TEST_F(PageBuilderTab, AFileThatCannotBeWrittenGoesToTheErrorBoxWithoutTheCreatedMessage)
{
    fill(sampleInput(false, ""));
    // A plain file named blocker stands where the page's folder would be, so blocker/page.htm
    // cannot be written, and the blocker itself must be left as it was.
    dir.writeBytes("blocker", "a file where a folder would be");
    services.fileNames.push_back(dir.path("blocker/page.htm"));
    generate();
    // Exactly one message is shown, of kind error and with some text; the created message does not
    // appear alongside it.
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].kind, "error");
    EXPECT_FALSE(services.messages[0].text.isEmpty());
    EXPECT_EQ(dir.readBytes("blocker"), "a file where a folder would be");
}

} // namespace
