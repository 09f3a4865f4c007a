#include "core/workspace/Workspace.h"
#include "gui/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// One window per working folder, between starts in one process: the lock
// and the socket are the same for two processes.

namespace {

using Role = SingleInstance::Role;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid() && folders.isValid());
        m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_previousRuntime); }

    Workspace folder(const QString& name) const
    {
        QDir().mkpath(folders.filePath(name));
        return Workspace(folders.filePath(name));
    }
    QString runtimePath(const Workspace& ws, const char* ending) const
    {
        return runtime.filePath(SingleInstance::nameFor(ws) + QLatin1String(ending));
    }

    QTemporaryDir runtime;
    QTemporaryDir folders;

private:
    QByteArray m_previousRuntime;
};

// A second start on the folder hands over to the first, whose window comes
// to the front from the task bar; the second opens nothing.
TEST_F(SingleInstanceTest, SecondStartOnTheFolderBringsTheFirstForward)
{
    SingleInstance first(folder("site"));
    ASSERT_EQ(first.role(), Role::First);
    QWidget window;
    window.showMinimized();
    first.bringForward(&window);
    QSignalSpy asked(&first, &SingleInstance::raiseRequested);

    {
        SingleInstance second(folder("site"));
        EXPECT_EQ(second.role(), Role::Forwarded);
    }
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 5000);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());

    // Again, while the first still runs.
    SingleInstance third(folder("site"));
    EXPECT_EQ(third.role(), Role::Forwarded);
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 2, 5000);
}

// The folder is the same however it is written: a link to it, a "..".
TEST_F(SingleInstanceTest, TheFolderIsKnownByItsCanonicalPath)
{
    const Workspace site = folder("site");
    ASSERT_TRUE(QFile::link(folders.filePath("site"), folders.filePath("link")));
    folder("other");
    SingleInstance first(site);
    ASSERT_EQ(first.role(), Role::First);
    for (const QString& same : {folders.filePath("link"), folders.filePath("other/../site/")}) {
        SingleInstance again{Workspace(same)};
        EXPECT_EQ(again.role(), Role::Forwarded) << same.toStdString();
    }
    EXPECT_EQ(SingleInstance::nameFor(Workspace(folders.filePath("link"))), SingleInstance::nameFor(site));
    EXPECT_NE(SingleInstance::nameFor(folder("other")), SingleInstance::nameFor(site));
}

// A start on another folder opens its own window.
TEST_F(SingleInstanceTest, StartsOnOtherFoldersAreEachFirst)
{
    SingleInstance one(folder("one"));
    SingleInstance two(folder("two"));
    EXPECT_EQ(one.role(), Role::First);
    EXPECT_EQ(two.role(), Role::First);
}

// Once the first has ended, the next start holds the folder; a socket that
// a crashed start left behind does not stand in its way.
TEST_F(SingleInstanceTest, NextStartHoldsTheFolderAfterTheFirstEnded)
{
    const Workspace site = folder("site");
    {
        SingleInstance first(site);
    }
    {
        QFile leftOver(runtimePath(site, ".socket"));
        ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    }
    SingleInstance next(site);
    ASSERT_EQ(next.role(), Role::First);
    QSignalSpy asked(&next, &SingleInstance::raiseRequested);
    SingleInstance later(site);
    EXPECT_EQ(later.role(), Role::Forwarded);
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 5000);
}

// A request that comes while the window is still being made brings it
// forward once it is given.
TEST_F(SingleInstanceTest, RequestBeforeTheWindowIsKept)
{
    SingleInstance first(folder("site"));
    QSignalSpy asked(&first, &SingleInstance::raiseRequested);
    SingleInstance second(folder("site"));
    ASSERT_EQ(second.role(), Role::Forwarded);
    QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 5000);
    QWidget window;
    window.showMinimized();
    first.bringForward(&window);
    EXPECT_FALSE(window.isMinimized());
}

// A start that holds the folder but does not listen is not taken to have
// answered: the caller is told, and opens no second window.
TEST_F(SingleInstanceTest, HolderThatDoesNotListenIsUnanswered)
{
    const Workspace site = folder("site");
    QLockFile holder(runtimePath(site, ".lock"));
    ASSERT_TRUE(holder.tryLock(0));
    SingleInstance second(site);
    EXPECT_EQ(second.role(), Role::Unanswered);
}

} // namespace
