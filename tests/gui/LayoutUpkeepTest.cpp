// The lists and the status panel keep up to date with less work than Qt's
// defaults and a plain sort (sizes measured once per entry, lists in order
// not sorted again, texts that leave the panel's size alone not laying out
// the window): what is shown must be exactly what the defaults show.
#include "gui/StatusPanel.h"
#include "gui/widgets/SortedListWidget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Lets delayed layouts and posted layout requests run.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// Where a list shows each of its rows, and how far it scrolls.
struct ListPicture {
    QList<QRect> rows;
    int horizontalRange = 0;
    int verticalRange = 0;
    bool operator==(const ListPicture&) const = default;
};

ListPicture pictureOf(QListWidget& list)
{
    ListPicture p;
    for (int row = 0; row < list.count(); ++row)
        p.rows << list.visualItemRect(list.item(row));
    p.horizontalRange = list.horizontalScrollBar()->maximum();
    p.verticalRange = list.verticalScrollBar()->maximum();
    return p;
}

std::ostream& operator<<(std::ostream& out, const ListPicture& p)
{
    out << "h " << p.horizontalRange << " v " << p.verticalRange << " rows";
    for (const QRect& r : p.rows)
        out << " " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    return out;
}

} // namespace

TEST(SortedListWidget, LaysOutItsRowsAsAPlainListDoesThroughEveryChange)
{
    // The same steps on both lists, shown at one size; after each step every
    // row must be where the plain list has it. Neither takes the focus, which
    // would make its first row current and let it scroll to the current row.
    SortedListWidget ours;
    QListWidget plain;
    for (QListWidget* list : {static_cast<QListWidget*>(&ours), &plain}) {
        list->setFocusPolicy(Qt::NoFocus);
        list->resize(180, 120);
        list->show();
    }
    const QString longName = QStringLiteral("An engine whose name is much wider than the list that shows it");
    struct Step {
        const char* what;
        std::function<void(QListWidget&)> apply;
    };
    const Step steps[] = {
        {"rows added at the end",
            [](QListWidget& l) {
                for (int i = 0; i < 30; ++i)
                    l.addItem(QStringLiteral("Engine %1").arg(i, 2, 10, QLatin1Char('0')));
            }},
        {"a wide row in the middle", [&](QListWidget& l) { l.insertItem(12, longName); }},
        {"the first rows taken",
            [](QListWidget& l) {
                for (int i = 0; i < 5; ++i)
                    delete l.takeItem(0);
            }},
        {"the widest row taken",
            [&](QListWidget& l) { delete l.takeItem(l.row(l.findItems(longName, Qt::MatchExactly).value(0))); }},
        {"a row's text made wider", [&](QListWidget& l) { l.item(20)->setText(longName + longName); }},
        {"the same row narrowed", [](QListWidget& l) { l.item(20)->setText(QStringLiteral("x")); }},
        {"a row in another script", [](QListWidget& l) { l.insertItem(3, QStringLiteral("検索エンジン Ωμέγα")); }},
        // Rows of one height are laid out as rows of one size, the widest's;
        // a higher row must end that, and its going must bring it back.
        {"a row made higher",
            [](QListWidget& l) {
                QFont f = l.font();
                f.setPointSize(f.pointSize() * 3);
                l.item(7)->setFont(f);
            }},
        {"rows added below the higher one",
            [](QListWidget& l) {
                for (int i = 0; i < 4; ++i)
                    l.addItem(QStringLiteral("Later engine %1").arg(i));
            }},
        {"the higher row as high as the others again", [](QListWidget& l) { l.item(7)->setFont(l.font()); }},
        {"a row added at the top", [](QListWidget& l) { l.insertItem(0, QStringLiteral("A first engine")); }},
        {"rows sorted", [](QListWidget& l) { l.sortItems(Qt::DescendingOrder); }},
        {"a larger font",
            [](QListWidget& l) {
                QFont f = l.font();
                f.setPointSize(f.pointSize() + 6);
                l.setFont(f);
            }},
        {"the last row taken", [](QListWidget& l) { delete l.takeItem(l.count() - 1); }},
        {"everything cleared and one row added",
            [](QListWidget& l) {
                l.clear();
                l.addItem(QStringLiteral("Alone"));
            }},
    };
    for (const Step& step : steps) {
        step.apply(ours);
        step.apply(plain);
        settle();
        EXPECT_EQ(pictureOf(ours), pictureOf(plain)) << step.what;
    }
}

TEST(SortedListWidget, SetItemsShowsEntriesInOrderEqualOnesAsGiven)
{
    struct Case {
        const char* what;
        QStringList given;
        QStringList shown;
    };
    const Case cases[] = {
        {"in order", {"alpha", "Beta", "gamma"}, {"alpha", "Beta", "gamma"}},
        {"in order, equal but for case", {"Alpha", "beta", "BETA", "Beta", "gamma"},
            {"Alpha", "beta", "BETA", "Beta", "gamma"}},
        {"out of order", {"gamma", "alpha", "Beta"}, {"alpha", "Beta", "gamma"}},
        {"out of order, equal but for case", {"beta", "Alpha", "BETA", "alpha"}, {"Alpha", "alpha", "beta", "BETA"}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SortedListWidget list;
        list.setSorted(true);
        list.setItems(c.given);
        EXPECT_EQ(list.items(), c.shown) << c.what;
    }
    SortedListWidget unsorted;
    unsorted.setItems({"gamma", "alpha"});
    EXPECT_EQ(unsorted.items(), (QStringList{"gamma", "alpha"})) << "a list that is not sorted keeps the order";
}

namespace {

// A status panel beside a stretching neighbour in a window of fixed width,
// so that the panel's width follows its size hint.
struct PanelWindow {
    QWidget window;
    StatusPanel* panel = new StatusPanel(&window);
    int layoutRequests = 0; // received by the window

    PanelWindow()
    {
        auto* row = new QHBoxLayout(&window);
        row->addWidget(panel);
        row->addWidget(new QLabel(QStringLiteral("neighbour"), &window), 1);
        window.resize(2000, 220);
    }

    QLabel& label(const char* name) { return *panel->findChild<QLabel*>(QLatin1String(name)); }

    // The geometry of the panel and of each of its parts.
    QList<QRect> picture() const
    {
        QList<QRect> out{panel->geometry()};
        for (const QWidget* w : panel->findChildren<QWidget*>())
            out << w->geometry();
        return out;
    }
};

class LayoutRequestCounter : public QObject {
public:
    explicit LayoutRequestCounter(int& count)
        : m_count(count)
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_count += event->type() == QEvent::LayoutRequest;
        return false;
    }

private:
    int& m_count;
};

} // namespace

TEST(StatusPanel, TextsThatKeepItsSizeLeaveTheWindowAloneAndOthersResizeItAsAFreshLayoutWould)
{
    PanelWindow shown;
    shown.window.show();
    settle();
    LayoutRequestCounter counter(shown.layoutRequests);
    shown.window.installEventFilter(&counter);

    // A run shows engine after engine; texts of one width change nothing
    // around the panel.
    for (int i = 1; i <= 20; ++i) {
        shown.label("currentEngineLabel").setText(QStringLiteral("Engine %1").arg(i, 4, 10, QLatin1Char('0')));
        shown.label("statusLabel").setText(i % 2 ? QStringLiteral("Attempting to Post Site") : QStringLiteral("OK"));
        settle();
    }
    EXPECT_EQ(shown.layoutRequests, 0);

    // Texts wide enough to change the panel's size hint lay the window out
    // again, and everything ends where a window laid out afresh puts it.
    struct Texts {
        const char* what;
        QString engine;
        QString site;
    };
    const Texts cases[] = {
        {"a long engine name", QString(90, u'W'), QStringLiteral("http://www.example.com")},
        {"a long site address", QStringLiteral("Engine"), QStringLiteral("http://www.example.com/") + QString(120, u'p')},
        {"short texts again", QStringLiteral("Engine"), QStringLiteral("http://x")},
    };
    for (const Texts& c : cases) {
        shown.layoutRequests = 0;
        const QSize hintBefore = shown.panel->sizeHint();
        shown.label("currentEngineLabel").setText(c.engine);
        shown.label("submittingSiteLabel").setText(c.site);
        settle();
        if (shown.panel->sizeHint() != hintBefore) {
            EXPECT_GT(shown.layoutRequests, 0) << c.what;
        }

        PanelWindow fresh;
        fresh.label("currentEngineLabel").setText(c.engine);
        fresh.label("submittingSiteLabel").setText(c.site);
        fresh.label("statusLabel").setText(shown.label("statusLabel").text());
        fresh.window.show();
        settle();
        EXPECT_EQ(shown.picture(), fresh.picture()) << c.what;
    }
}

TEST(StatusPanel, LaysItsPartsOutWhenShownAfterChangesWhileHidden)
{
    PanelWindow window;
    window.window.show();
    settle();
    window.window.hide();
    window.label("currentEngineLabel").setText(QString(70, u'M'));
    settle();
    window.window.show();
    settle();

    PanelWindow fresh;
    fresh.label("currentEngineLabel").setText(QString(70, u'M'));
    fresh.window.show();
    settle();
    EXPECT_EQ(window.picture(), fresh.picture());
}
