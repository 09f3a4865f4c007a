/*
 * Tests EngineSelection, which holds the available engines, the chosen ones and a queue remade
 * from the chosen, and also tests SiteQueue, a sorted list of addresses. Engine names sort without
 * regard to case, keeping input order among equals, yet contains compares exactly. Addresses both
 * sort and compare by code.
 */
#include "core/catalogue/EngineSelection.h"
#include "core/site/SiteQueue.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(EngineSelection, ChoosingAddsOnlyNamesNotHeldAndKeepsTheSortStable)
{
    EngineSelection s;
    s.setAvailable({"Yahoo", "lycos", "Excite", "Lycos"});
    EXPECT_EQ(s.available(), (QStringList{"Excite", "lycos", "Lycos", "Yahoo"}));
    s.choose({"Lycos"});
    // A name selected twice goes in once; equal names without regard to case
    // keep the order they came in, after those already there.
    s.choose({"Yahoo", "lycos", "Lycos", "Yahoo", "LYCOS"});
    // Lycos was already chosen, so the second Lycos and the second Yahoo are skipped; lycos and
    // LYCOS go in after Lycos, in the order given.
    EXPECT_EQ(s.chosen(), (QStringList{"Lycos", "lycos", "LYCOS", "Yahoo"}));
    EXPECT_TRUE(s.contains("LYCOS"));
    EXPECT_FALSE(s.contains("yahoo"));
}

TEST(EngineSelection, EveryChangeOfChosenRemakesTheQueue)
{
    EngineSelection s;
    s.setAvailable({"B", "A", "A"});
    QSignalSpy chosen(&s, &EngineSelection::chosenChanged);
    QSignalSpy reset(&s, &EngineSelection::queueReset);
    s.chooseAll();
    EXPECT_EQ(s.chosen(), (QStringList{"A", "A", "B"}));
    EXPECT_EQ(s.queue(), s.chosen());
    s.dropQueueHead();
    EXPECT_EQ(s.queue(), (QStringList{"A", "B"}));
    // Index 2 named twice removes only one entry: from A, A, B, indices 0 and 2 go, leaving A.
    s.removeChosen({2, 0, 2});
    EXPECT_EQ(s.chosen(), QStringList{"A"});
    EXPECT_EQ(s.queue(), QStringList{"A"});
    s.setChosen({"z", "Y", "x"});
    EXPECT_EQ(s.chosen(), (QStringList{"x", "Y", "z"}));
    s.chooseMajor();
    EXPECT_EQ(s.chosen(),
        (QStringList{"Alta Vista", "AOL NetFind", "Excite", "HotBot", "Infoseek", "Lycos", "Morvex Search",
            "Webcrawler", "Yahoo"}));
    s.clear();
    EXPECT_TRUE(s.queue().isEmpty());
    // chooseAll, removeChosen, setChosen, chooseMajor and clear each send both signals once;
    // dropQueueHead sends neither.
    EXPECT_EQ(chosen.count(), 5);
    EXPECT_EQ(reset.count(), 5);
}

TEST(EngineSelection, DroppingFromAnEmptyQueueIsStillAnnounced)
{
    EngineSelection s;
    QSignalSpy dropped(&s, &EngineSelection::queueHeadDropped);
    s.dropQueueHead();
    EXPECT_EQ(dropped.count(), 1);
    EXPECT_TRUE(s.queue().isEmpty());
}

TEST(EngineSelection, AddedAvailableEnginesGoToTheirPlace)
{
    EngineSelection s;
    s.setAvailable({"Alpha", "Gamma"});
    s.addAvailable("beta");
    s.addAvailable("alpha");
    EXPECT_EQ(s.available(), (QStringList{"Alpha", "alpha", "beta", "Gamma"}));
}

TEST(SiteQueue, KeepsAddressesSortedAndComparesThemExactly)
{
    SiteQueue q;
    q.setSites({"http://b.example", "http://A.example"});
    EXPECT_EQ(q.add("http://a.example"), 1);
    EXPECT_EQ(q.sites(), (QStringList{"http://A.example", "http://a.example", "http://b.example"}));
    EXPECT_TRUE(q.contains("http://a.example"));
    EXPECT_FALSE(q.contains("http://B.example"));
    q.removeAt(0);
    // An index past the end removes nothing.
    q.removeAt(7);
    EXPECT_EQ(q.sites(), (QStringList{"http://a.example", "http://b.example"}));
}
