#include "MainWindowFixture.h"
#include "core/site/SiteProfileStore.h"
#include "gui/dialogs/NameDialog.h"
#include "gui/widgets/NamePicker.h"
#include "gui/widgets/SortedListWidget.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>

// The six name dialogs driven by the keyboard alone, as a user who types a
// name and tabs on would: the focus passing through the list of saved names
// must not put one of them in place of the typed name.

namespace {

class NameDialogKeys;

// One kind of name dialog: the button that opens it, and what is stored under
// a name (empty when nothing is).
struct DialogKind {
    const char* objectName;
    const char* saveButton;
    const char* loadButton;
    // Stores something under the name, as an earlier save would have.
    std::function<void(NameDialogKeys&, const QString& name)> store;
    std::function<QString(NameDialogKeys&, const QString& name)> storedUnder;
    // Gives the window something new to save.
    std::function<void(NameDialogKeys&)> prepareNew;
};

void PrintTo(const DialogKind& k, std::ostream* os)
{
    *os << k.objectName;
}

class NameDialogKeys : public MainWindowFixture, public ::testing::WithParamInterface<DialogKind> {
protected:
    void SetUp() override
    {
        writeCatalogue();
        open();
        window->show();
    }

    // Opens the dialog with its button; the dialog is shown and active while
    // keys is run on it.
    void withDialog(const char* button, std::function<void(QDialog&)> keys)
    {
        bool handled = false;
        services.dialogHandlers.push_back([&](QDialog* d) {
            d->show();
            QApplication::setActiveWindow(d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            keys(*d);
            handled = true;
            return d->result();
        });
        ui<QPushButton>(button)->click();
        EXPECT_TRUE(handled) << button << ": " << services.texts().join("|").toStdString();
    }

    static void press(Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget(), key);
    }

public:
    using MainWindowFixture::dir;
    using MainWindowFixture::engines;
    using MainWindowFixture::site;
    using MainWindowFixture::sites;

    QStringList linesIfPresent(const QString& relative) const
    {
        return dir.exists(relative) ? dir.readLines(relative) : QStringList();
    }
    QString listedAndLines(const char* namesFile, const QString& listFile, const QString& name) const
    {
        const bool listed = linesIfPresent(QStringLiteral("sites/") + QLatin1String(namesFile)).contains(name);
        return (listed ? QStringLiteral("listed: ") : QString()) + linesIfPresent(listFile).join(u',');
    }
};

const DialogKind Kinds[] = {
    {"profile", "saveSiteButton", "loadSiteButton",
        [](NameDialogKeys& t, const QString& name) {
            SiteRecord r;
            r.forward = "http://";
            r.url = name.toLower().replace(u' ', u'-') + ".example";
            r.title = name + " title";
            SiteProfileStore(t.dir.workspace()).save(name, r.fullUrl(), r);
        },
        [](NameDialogKeys& t, const QString& name) {
            const SiteProfileStore store(t.dir.workspace());
            if (!store.loadLists().names.contains(name))
                return QString();
            const LoadedProfile p = store.load(name);
            return p.fullUrl + u'|' + p.record.title;
        },
        [](NameDialogKeys& t) {
            SiteRecord r;
            r.forward = "http://";
            r.url = "new.example";
            r.title = "New title";
            t.site().setRecord(r);
        }},
    {"batch list", "saveSiteListButton", "loadSiteListButton",
        [](NameDialogKeys& t, const QString& name) {
            QStringList names = t.linesIfPresent("sites/mvzbatch.mvz");
            t.dir.writeLines("sites/mvzbatch.mvz", names << name);
            t.dir.writeLines("sites/" + name + ".mvb", {"http://" + name.toLower().replace(u' ', u'-') + ".example"});
        },
        [](NameDialogKeys& t, const QString& name) {
            return t.listedAndLines("mvzbatch.mvz", "sites/" + name + ".mvb", name);
        },
        [](NameDialogKeys& t) { t.sites().setSites({"http://new.example"}); }},
    {"engine list", "saveEngineListButton", "loadEngineListButton",
        [](NameDialogKeys& t, const QString& name) {
            QStringList names = t.linesIfPresent("sites/englist.mvz");
            t.dir.writeLines("sites/englist.mvz", names << name);
            t.dir.writeLines("sites/" + name + ".mvz", {name + " engine"});
        },
        [](NameDialogKeys& t, const QString& name) {
            return t.listedAndLines("englist.mvz", "sites/" + name + ".mvz", name);
        },
        [](NameDialogKeys& t) { t.engines().setChosen({"Lycos"}); }},
};

// Typed "Brand New", Tab into the list, Tab to OK, Space: the new name is
// saved and the saved name at the top of the list is left alone.
TEST_P(NameDialogKeys, SaveTakesTheTypedNameWhenTheFocusPassesThroughTheList)
{
    const DialogKind& k = GetParam();
    k.store(*this, "Existing Shop");
    const QString existing = k.storedUnder(*this, "Existing Shop");
    ASSERT_FALSE(existing.isEmpty());
    k.prepareNew(*this);

    withDialog(k.saveButton, [](QDialog& d) {
        QTest::keyClicks(QApplication::focusWidget(), "Brand New");
        press(Qt::Key_Tab, 2);
        ASSERT_EQ(QApplication::focusWidget(), d.findChild<QPushButton*>("okButton"));
        press(Qt::Key_Space);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });

    EXPECT_EQ(k.storedUnder(*this, "Existing Shop"), existing);
    const QString saved = k.storedUnder(*this, "Brand New");
    EXPECT_TRUE(saved.contains("new.example") || saved.contains("Lycos")) << saved.toStdString();
    EXPECT_TRUE(services.messages.empty()) << services.texts().join("|").toStdString();
}

// Typed "Beta", tabbed through the list to Delete, Space: Beta goes, Alpha at
// the top of the list stays.
TEST_P(NameDialogKeys, DeleteTakesTheTypedNameWhenTheFocusPassesThroughTheList)
{
    const DialogKind& k = GetParam();
    k.store(*this, "Alpha");
    k.store(*this, "Beta");
    const QString alpha = k.storedUnder(*this, "Alpha");
    ASSERT_FALSE(alpha.isEmpty());
    ASSERT_FALSE(k.storedUnder(*this, "Beta").isEmpty());

    withDialog(k.loadButton, [](QDialog& d) {
        QTest::keyClicks(QApplication::focusWidget(), "Beta");
        press(Qt::Key_Tab, 4);
        ASSERT_EQ(QApplication::focusWidget(), d.findChild<QPushButton*>("deleteButton"));
        press(Qt::Key_Space);
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });

    EXPECT_EQ(k.storedUnder(*this, "Alpha"), alpha);
    EXPECT_EQ(k.storedUnder(*this, "Beta"), QString());
}

// Picking still works from the keyboard: arrow keys in the list, then OK.
TEST_P(NameDialogKeys, ArrowKeysInTheListPickAName)
{
    const DialogKind& k = GetParam();
    k.store(*this, "Alpha");
    k.store(*this, "Beta");
    const QString alpha = k.storedUnder(*this, "Alpha");

    withDialog(k.loadButton, [](QDialog& d) {
        QTest::keyClicks(QApplication::focusWidget(), "Typed");
        press(Qt::Key_Tab);
        press(Qt::Key_Down); // from the entry the focus made current to the next
        press(Qt::Key_Up);
        press(Qt::Key_Tab, 3);
        ASSERT_EQ(QApplication::focusWidget(), d.findChild<QPushButton*>("deleteButton"));
        press(Qt::Key_Space);
        d.reject();
    });

    // Up came back to Alpha, which Delete then removed.
    EXPECT_EQ(k.storedUnder(*this, "Alpha"), QString()) << alpha.toStdString();
    EXPECT_FALSE(k.storedUnder(*this, "Beta").isEmpty());
}

// A click on the entry the focus made current picks it too.
TEST_P(NameDialogKeys, ClickOnTheEntryTheFocusMadeCurrentPicksIt)
{
    const DialogKind& k = GetParam();
    k.store(*this, "Alpha");
    k.store(*this, "Beta");
    withDialog(k.loadButton, [](QDialog& d) {
        auto* box = find<NamePicker>(&d, "nameBox");
        QTest::keyClicks(QApplication::focusWidget(), "Typed");
        press(Qt::Key_Tab);
        ASSERT_EQ(box->list()->currentRow(), 0);
        EXPECT_EQ(box->text(), "Typed");
        SortedListWidget* list = box->list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->rowRect(0).center());
        EXPECT_EQ(box->text(), "Alpha");
        d.reject();
    });
}

INSTANTIATE_TEST_SUITE_P(AllSix, NameDialogKeys, ::testing::ValuesIn(Kinds), [](const auto& info) {
    std::string n = info.param.objectName;
    std::replace(n.begin(), n.end(), ' ', '_');
    return n;
});

} // namespace
