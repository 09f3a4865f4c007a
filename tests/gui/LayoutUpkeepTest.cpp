// The lists and the status panel keep up to date with less work than Qt's
// defaults and a plain sort (sizes measured once per entry, lists in order
// not sorted again, texts that leave the panel's size alone not laying out
// the window): what is shown must be exactly what the defaults show.
#include "gui/StatusPanel.h"
#include "gui/widgets/SortedListWidget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <string_view>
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

ListPicture pictureOf(QListView& list)
{
    ListPicture p;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        p.rows << list.visualRect(list.model()->index(row, 0));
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

// Puts a row with the text at the row's place.
void insertRow(QAbstractItemModel& m, int row, const QString& text)
{
    m.insertRows(row, 1);
    m.setData(m.index(row, 0), text);
}

int rowOf(const QAbstractItemModel& m, const QString& text)
{
    for (int row = 0; row < m.rowCount(); ++row)
        if (m.index(row, 0).data().toString() == text)
            return row;
    return -1;
}

TEST(SortedListWidget, LaysOutItsRowsAsAPlainListDoesThroughEveryChange)
{
    // The same steps on both lists' rows, shown at one size; after each step
    // every row must be where the plain list has it. Neither takes the
    // focus, which would make its first row current and let it scroll to
    // the current row.
    SortedListWidget ours;
    QListView plain;
    QStringListModel plainRows;
    plain.setModel(&plainRows);
    for (QListView* list : {static_cast<QListView*>(&ours), &plain}) {
        list->setFocusPolicy(Qt::NoFocus);
        list->resize(180, 120);
        list->show();
    }
    const QString longName = QStringLiteral("An engine whose name is much wider than the list that shows it");
    struct Step {
        const char* what;
        std::function<void(QAbstractItemModel&, QListView&)> apply;
    };
    const Step steps[] = {
        {"rows added at the end",
            [](QAbstractItemModel& m, QListView&) {
                for (int i = 0; i < 30; ++i)
                    insertRow(m, m.rowCount(), QStringLiteral("Engine %1").arg(i, 2, 10, QLatin1Char('0')));
            }},
        {"a wide row in the middle", [&](QAbstractItemModel& m, QListView&) { insertRow(m, 12, longName); }},
        {"the first rows taken", [](QAbstractItemModel& m, QListView&) { m.removeRows(0, 5); }},
        {"the widest row taken", [&](QAbstractItemModel& m, QListView&) { m.removeRows(rowOf(m, longName), 1); }},
        {"a row's text made wider",
            [&](QAbstractItemModel& m, QListView&) { m.setData(m.index(20, 0), longName + longName); }},
        {"the same row narrowed",
            [](QAbstractItemModel& m, QListView&) { m.setData(m.index(20, 0), QStringLiteral("x")); }},
        {"a row in another script",
            [](QAbstractItemModel& m, QListView&) { insertRow(m, 3, QStringLiteral("検索エンジン Ωμέγα")); }},
        // Rows of one height are laid out as rows of one size, the widest's;
        // a higher row must end that, and its going must bring it back.
        {"a row made higher",
            [](QAbstractItemModel& m, QListView&) {
                m.setData(m.index(7, 0), QStringLiteral("An engine\nof three\nlines"));
            }},
        {"rows added below the higher one",
            [](QAbstractItemModel& m, QListView&) {
                for (int i = 0; i < 4; ++i)
                    insertRow(m, m.rowCount(), QStringLiteral("Later engine %1").arg(i));
            }},
        {"the higher row as high as the others again",
            [](QAbstractItemModel& m, QListView&) { m.setData(m.index(7, 0), QStringLiteral("An engine")); }},
        {"a row added at the top",
            [](QAbstractItemModel& m, QListView&) { insertRow(m, 0, QStringLiteral("A first engine")); }},
        {"rows sorted", [](QAbstractItemModel& m, QListView&) { m.sort(0, Qt::DescendingOrder); }},
        {"a larger font",
            [](QAbstractItemModel&, QListView& l) {
                QFont f = l.font();
                f.setPointSize(f.pointSize() + 6);
                l.setFont(f);
            }},
        {"the last row taken", [](QAbstractItemModel& m, QListView&) { m.removeRows(m.rowCount() - 1, 1); }},
        {"everything cleared and one row added",
            [](QAbstractItemModel& m, QListView&) {
                m.removeRows(0, m.rowCount());
                insertRow(m, 0, QStringLiteral("Alone"));
            }},
    };
    for (const Step& step : steps) {
        step.apply(*ours.model(), ours);
        step.apply(plainRows, plain);
        settle();
        const ListPicture picture = pictureOf(ours);
        EXPECT_EQ(picture, pictureOf(plain)) << step.what;
        if (std::string_view(step.what) == "a row made higher") {
            ASSERT_GT(picture.rows.value(7).height(), picture.rows.value(6).height()) << "the row is higher";
        }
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
