/*
 * Drives DataUpdate end to end against a ScriptedHttpServer: each test scripts one reply, builds a
 * DataUpdate over a TempBaseDir workspace, calls start() and checks the Result, the files left in
 * the base and data folders, and the signals the dialog would receive. Shown records those signals
 * into plain lists, so a test can compare the shown log with log() and with the saved update.log.
 * Download failures must leave the data, update.log and the base folder unchanged. Extraction
 * problems are reported through extractionError while the update still completes. Two tests use
 * ZipExtractor directly or fork a child to bound its memory.
 */
#include "core/update/DataUpdate.h"
#include "core/update/ZipExtractor.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestEnv.h"
#include "ZipArchives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <tuple>

namespace {

// What the dialog would show, kept from the signals alone.
struct Shown {
    // Rebuilt from logCleared, logLineAdded and lastLogLineReplaced in order, so it should end
    // equal to update.log().
    QStringList log;
    // Every text passed to lastLogLineReplaced, in order; the byte counter's climb is read from
    // these.
    QStringList replacements;
    QStringList statuses;
    QList<int> percents;
    // Each progressChanged as (lo, hi, value), matching the lambda's argument order.
    QList<std::tuple<int, int, int>> bars;
    // One entry per extractionError, i.e. per message box the dialog would raise.
    QStringList errorBoxes;

    explicit Shown(DataUpdate& update)
    {
        QObject::connect(&update, &DataUpdate::logCleared, [this] { log.clear(); });
        QObject::connect(&update, &DataUpdate::logLineAdded, [this](const QString& l) { log << l; });
        QObject::connect(&update, &DataUpdate::lastLogLineReplaced, [this](const QString& l) {
            // Assumes a line was added before any replacement; on an empty list last() would be
            // undefined.
            log.last() = l;
            replacements << l;
        });
        QObject::connect(&update, &DataUpdate::statusChanged, [this](const QString& s) { statuses << s; });
        QObject::connect(&update, &DataUpdate::percentChanged, [this](int p) { percents << p; });
        QObject::connect(&update, &DataUpdate::progressChanged,
            [this](int lo, int hi, int v) { bars << std::make_tuple(lo, hi, v); });
        QObject::connect(&update, &DataUpdate::extractionError, [this](const QString& m) { errorBoxes << m; });
    }
};

// A 200 reply carrying the given bytes, with Content-Type as its only scripted header, which the
// expected logs rely on.
ScriptedReply archiveReply(const QByteArray& zip)
{
    ScriptedReply r = ScriptedReply::ok(zip);
    r.headers = {{"Content-Type", "application/zip"}};
    return r;
}

QStringList filesIn(const QString& folder)
{
    // Includes hidden entries so dot-named temporaries would show up, and sorts by name so lists
    // compare in a fixed order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class DataUpdateTest : public ::testing::Test {
protected:
    // Points the update's base URL at the scripted server, so every DataUpdate built in these
    // tests downloads from it unless a test overrides the setting.
    void SetUp() override { putSetting(QStringLiteral("MakerURL"), server.url(QString())); }

    TempBaseDir base;
    ScriptedHttpServer server;
};

TEST_F(DataUpdateTest, CompleteUpdateReplacesDataFilesDeletesTheArchiveAndSavesItsLog)
{
    base.writeLines("data/Yahoo.mvz", {"old Yahoo"});
    base.writeLines("data/Kept.mvz", {"not in the archive"});
    base.writeLines("update.log", {"an earlier update"});
    const QByteArray yahoo = "[Fields]\r\nURL=u\r\n";
    const QByteArray index = "Yahoo\r\nLycos\r\n";
    const QByteArray zip = makeZip({{"Yahoo.mvz", yahoo}, {"sites.mvz", index}});
    // The body is left empty because it is sent through chunks below instead.
    ScriptedReply reply = archiveReply({});
    // Two halves 150 ms apart make the transfer line update more than once, which the replacement
    // checks below need.
    reply.chunks = {zip.left(zip.size() / 2), zip.mid(zip.size() / 2)};
    reply.chunkDelayMs = 150;
    server.script(reply);
    // Captured so the test can show the update restores the working directory it may change.
    const QString folderBefore = QDir::currentPath();

    DataUpdate update(base.workspace(), QString(), 80);
    Shown shown(update);
    const DataUpdate::Result result = update.start();

    EXPECT_EQ(result.outcome, DataUpdate::Outcome::Completed);
    EXPECT_TRUE(result.closesDialog());
    // Exactly one GET for the fixed archive path, identified by the User-Agent.
    ASSERT_EQ(server.requestCount(), 1);
    const RecordedRequest request = server.requests().first();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/morvex/engines/mveng.zip");
    EXPECT_EQ(request.header("User-Agent"), "Morvex");

    EXPECT_EQ(base.readBytes("data/Yahoo.mvz"), yahoo);
    EXPECT_EQ(base.readBytes("data/sites.mvz"), index);
    EXPECT_EQ(base.readLines("data/Kept.mvz"), QStringList{"not in the archive"});
    // Sites not in the archive stay, and listed ones are replaced or added, with no other name in
    // data/.
    EXPECT_EQ(filesIn(base.path("data")), (QStringList{"Kept.mvz", "Yahoo.mvz", "sites.mvz"}))
        << "no temporary file is left behind";
    EXPECT_FALSE(base.exists("mveng.zip"));
    EXPECT_EQ(QDir::currentPath(), folderBefore);

    // The final transfer line must report the exact archive size, e.g. "N bytes written" with N
    // the zip's byte count.
    const QString total = QString::number(zip.size());
    const QStringList expectedLog{"Starting Update", "About to Get file", "Connected: OK",
        "Header: Content-Type:application/zip", total + " bytes written", "Disconnected: OK", "Got File",
        "About to Unzip", "Dir Update", "Extracting Yahoo.mvz", "Extracting sites.mvz", "Files extracted: 2"};
    EXPECT_EQ(update.log(), expectedLog);
    EXPECT_EQ(shown.log, expectedLog);
    EXPECT_EQ(base.readLines("update.log"), expectedLog);
    // The transfer line counts up in place of the last header line.
    ASSERT_GE(shown.replacements.size(), 2);
    // Each replacement's leading number must be strictly larger than the one before, so the
    // counter only climbs.
    for (qsizetype i = 1; i < shown.replacements.size(); ++i)
        EXPECT_LT(shown.replacements[i - 1].section(' ', 0, 0).toInt(), shown.replacements[i].section(' ', 0, 0).toInt());
    EXPECT_EQ(shown.replacements.last(), total + " bytes written");

    // The first status is the login text; from "Unzipping Data Files..." on, the statuses must
    // follow exactly one line per extracted file, then the deletion and completion.
    EXPECT_EQ(shown.statuses.first(), "Logging in to Brennmoor Server");
    EXPECT_EQ(shown.statuses.mid(shown.statuses.indexOf("Unzipping Data Files...")),
        (QStringList{"Unzipping Data Files...", "Extracting Yahoo.mvz", "Extracting sites.mvz", "Files extracted: 2",
            "Deleting Archive...", "Data Update Complete"}));
    EXPECT_EQ(update.status(), "Data Update Complete");
    EXPECT_EQ(update.percent(), 100);
    EXPECT_TRUE(shown.errorBoxes.isEmpty());
}

TEST_F(DataUpdateTest, StatusLineAndCounterWithAndWithoutContentLength)
{
    const struct {
        const char* name;
        qint64 contentLength;
        int expectedSize;
        QString status;
        int percent;
    } cases[] = {
        {"announced", -1, 3000, "Received 2K of 2K", 100},
        {"not announced", -2, 2147483647, "Received 2K of 2097151K", 0},
    };
    const QByteArray zip = zipOfSize(3000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedReply reply = archiveReply(zip);
        reply.contentLength = c.contentLength;
        server.script(reply);
        DataUpdate update(base.workspace(), QString(), 80);
        Shown shown(update);

        EXPECT_EQ(update.start().outcome, DataUpdate::Outcome::Completed);
        EXPECT_EQ(update.expectedSize(), c.expectedSize);
        const QStringList received = shown.statuses.filter(QStringLiteral("Received "));
        ASSERT_FALSE(received.isEmpty());
        EXPECT_EQ(received.last(), c.status);
        EXPECT_EQ(shown.percents.last(), c.percent);
        EXPECT_EQ(update.percent(), c.percent);
        EXPECT_TRUE(update.log().contains("3000 bytes written"));
        // The Content-Length header line is overwritten by the transfer line, so none remains in
        // the log.
        EXPECT_EQ(update.log().filter("Header: Content-Length:").size(), 0) << "replaced by the transfer line";
        // The extracted entry's size is the archive size minus the overhead of an archive holding
        // an empty Sized.mvz.
        EXPECT_EQ(base.readBytes("data/Sized.mvz").size(), 3000 - makeZip({{"Sized.mvz", {}, true}}).size());
    }
}

TEST(DataUpdatePercentage, WholeNumberShareOfTheAnnouncedSize)
{
    const struct {
        qint64 received;
        int expected;
        int percent;
    } cases[] = {
        {1500, 3000, 50}, {2999, 3000, 99}, {3000, 3000, 100},
        {21474836, DataUpdate::UnknownSize, 0}, // received × 100 still below the unknown size
        {21474837, DataUpdate::UnknownSize, 1}, {10, 0, 0}, // a Content-Length of 0
        {4000, 3000, 100}, // more than announced: the counter ends at 100
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataUpdate::percentOf(c.received, c.expected), c.percent) << c.received << " of " << c.expected;
    // Both sizes are shown in whole KiB rounded down: 2047/1024 = 1 and 2147483647/1024 = 2097151.
    EXPECT_EQ(DataUpdate::receivedText(2047, DataUpdate::UnknownSize), "Received 1K of 2097151K");
}

TEST_F(DataUpdateTest, EntriesLandDirectlyInTheDataFolderAndUnusableNamesAreSkipped)
{
    // Mixes folder prefixes, parent references in both slash styles, an absolute path, a folder
    // entry, bare dots, an empty name and a name to be given an embedded NUL.
    QByteArray zip = makeZip({
        {"engines/Yahoo.mvz", "yahoo"},
        {"../escape.mvz", "escape"},
        {"..\\..\\windows.mvz", "windows"},
        {"/absolute/root.mvz", "root"},
        {"a/../../up.mvz", "up"},
        {"folder/", ""},
        {"sub/..", "dots"},
        {".", "dot"},
        {"", "empty"},
        {"nul#name.mvz", "nul"},
    });
    // Replaces the placeholder '#' with a NUL byte inside the archive, because the name cannot be
    // built with a NUL directly.
    zip = patched(zip, "nul#name.mvz", QByteArray("nul\0name.mvz", 12));
    server.script(archiveReply(zip));

    DataUpdate update(base.workspace(), QString(), 80);
    Shown shown(update);
    EXPECT_EQ(update.start().outcome, DataUpdate::Outcome::Completed);

    // Only the last path part is kept, so ../escape.mvz and ..\..\windows.mvz land in data/. Names
    // with no usable last part are skipped.
    EXPECT_EQ(filesIn(base.path("data")), (QStringList{"Yahoo.mvz", "escape.mvz", "root.mvz", "up.mvz", "windows.mvz"}));
    EXPECT_EQ(base.readBytes("data/escape.mvz"), "escape");
    EXPECT_EQ(base.readBytes("data/windows.mvz"), "windows");
    // The base folder gains only update.log, so no entry was written outside data/.
    EXPECT_EQ(filesIn(base.base()), (QStringList{"data", "update.log"}));
    EXPECT_FALSE(QFile::exists(base.path("../escape.mvz")));
    const QStringList log = update.log();
    for (const QString line : {"Extracting engines/Yahoo.mvz as Yahoo.mvz", "Extracting ../escape.mvz as escape.mvz",
             "Skipped folder folder/", "Skipped sub/..: not a usable file name", "Skipped .: not a usable file name",
             "Skipped : not a usable file name", "Skipped nul name.mvz: not a usable file name", "Files extracted: 5"})
        EXPECT_TRUE(log.contains(line)) << line.toStdString();
    EXPECT_TRUE(shown.errorBoxes.isEmpty()) << "skipping is no error";
}

TEST_F(DataUpdateTest, ExtractionErrorsAreShownAndTheUpdateStillCompletes)
{
    const QByteArray badData = QByteArray("BADDATA-").repeated(20);
    // Swaps the first eight bytes of Bad.mvz's contents inside the archive for a different text,
    // so the entry no longer matches its checksum and extraction reports a CRC error.
    const QByteArray damaged
        = patched(makeZip({{"Bad.mvz", badData, true}, {"Good.mvz", "good"}}), badData.left(8), "BADDATA!");
    const struct {
        const char* name;
        QByteArray archive;
        QStringList boxes;
        QByteArray good;
    } cases[] = {
        {"damaged entry", damaged, {"Error Msg from DLL: Cannot extract Bad.mvz: CRC error"}, "good"},
        {"not an archive", "<html>sorry</html>",
            {"Error Msg from DLL: Cannot open " + base.path("mveng.zip") + ": Not a zip archive"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each case, so every case starts from the same old Bad.mvz and no Good.mvz
        // or update.log.
        base.writeLines("data/Bad.mvz", {"old"});
        QFile::remove(base.path("data/Good.mvz"));
        QFile::remove(base.path("update.log"));
        server.script(archiveReply(c.archive));
        DataUpdate update(base.workspace(), QString(), 80);
        Shown shown(update);

        // Even an unreadable archive completes; its error is shown in a box and update.log is
        // still written.
        EXPECT_EQ(update.start().outcome, DataUpdate::Outcome::Completed);
        EXPECT_EQ(shown.errorBoxes, c.boxes);
        // A failed entry must not touch the existing file, and no .mvtmp temporary may remain.
        EXPECT_EQ(base.readLines("data/Bad.mvz"), QStringList{"old"}) << "a file that failed keeps its old text";
        EXPECT_EQ(base.readBytes("data/Good.mvz"), c.good);
        EXPECT_FALSE(base.exists("mveng.zip"));
        EXPECT_EQ(base.readLines("update.log"), update.log());
        EXPECT_EQ(update.status(), "Data Update Complete");
        EXPECT_EQ(filesIn(base.path("data")).filter(".mvtmp").size(), 0);
    }
}

// Only a whole answer beginning with "2", within the archive limit, is an
// archive: any other ending leaves the data, update.log and the base folder
// as they were, and the dialog open.
TEST_F(DataUpdateTest, FailedDownloadChangesNothingAndTheDialogStaysOpen)
{
    base.writeLines("data/Yahoo.mvz", {"old"});
    base.writeLines("update.log", {"an earlier update"});
    constexpr qint64 limit = 64 * 1024;
    const QByteArray zip = makeZip({{"Yahoo.mvz", "new"}});
    ScriptedReply cutShort = archiveReply(zip);
    // Announces 1000 more bytes than are sent, so the connection closes early.
    cutShort.contentLength = zip.size() + 1000;
    ScriptedReply reset = ScriptedReply::resetAfter("200 OK", {zip}, 50);
    // No length is announced, so only the reset after the body can show that the answer is
    // incomplete.
    reset.contentLength = -2;
    ScriptedReply announcedTooLarge = archiveReply(zip);
    // The announced length alone is over the limit, so the download can be refused before the
    // body.
    announcedTooLarge.contentLength = limit + 1;
    const struct {
        const char* name;
        ScriptedReply reply;
        bool refused;
        QString error;
    } cases[] = {
        {"not found", ScriptedReply::withStatus("404 Not Found", "missing"), false, "151: 404 Not Found"},
        {"no server", {}, true, "10061: Connection refused"},
        {"closed before the announced length", cutShort, false, "153: Connection closed before the answer was complete"},
        {"reset after the body", reset, false, "10054: Connection reset by peer"},
        {"endless", ScriptedReply::endlessBody(QByteArray(4096, 'x')), false,
            "160: The answer is larger than 65536 bytes"},
        {"announced larger than the limit", announcedTooLarge, false, "160: The answer is larger than 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The refused case points at a port with nothing listening; the rest use the scripted
        // server.
        putSetting("MakerURL", c.refused ? "http://127.0.0.1:" + QString::number(unusedPort()) : server.url(QString()));
        if (!c.refused)
            server.script(c.reply);
        DataUpdate update(base.workspace(), QString(), 80);
        // A 64 KiB limit keeps the endless and oversized cases short.
        update.setArchiveLimit(limit);
        Shown shown(update);
        qint64 largest = 0;
        // Tracks the highest byte count shown. Past 16 times the limit it aborts, so a missing
        // limit check fails the test instead of hanging it.
        QObject::connect(&update, &DataUpdate::lastLogLineReplaced, [&](const QString& line) {
            largest = std::max(largest, line.section(' ', 0, 0).toLongLong());
            if (largest > 16 * limit) // an endless answer that nothing stopped
                update.abort();
        });

        const DataUpdate::Result result = update.start();
        EXPECT_EQ(result.outcome, DataUpdate::Outcome::DownloadFailed);
        EXPECT_FALSE(result.closesDialog());
        EXPECT_EQ(result.error, c.error);
        // No transfer line may report more bytes than the limit.
        EXPECT_LE(largest, limit);
        EXPECT_FALSE(update.log().contains("Got File"));
        EXPECT_FALSE(shown.statuses.contains("Unzipping Data Files..."));
        if (c.refused) {
            // With no connection the status never moves past the login text.
            EXPECT_EQ(update.status(), "Logging in to Brennmoor Server");
        }
        EXPECT_EQ(base.readLines("data/Yahoo.mvz"), QStringList{"old"});
        EXPECT_EQ(base.readLines("update.log"), QStringList{"an earlier update"});
        EXPECT_EQ(filesIn(base.base()), (QStringList{"data", "update.log"})) << "no partial archive is left";
        EXPECT_FALSE(update.isRunning());

        // Start Update may be pressed again.
        putSetting("MakerURL", server.url(QString()));
        server.script(archiveReply(makeZip({{"Yahoo.mvz", "new"}})));
        DataUpdate again(base.workspace(), QString(), 80);
        EXPECT_EQ(again.start().outcome, DataUpdate::Outcome::Completed);
        EXPECT_EQ(base.readBytes("data/Yahoo.mvz"), "new");
        base.writeLines("data/Yahoo.mvz", {"old"});
        base.writeLines("update.log", {"an earlier update"});
    }
}

// An error page is not the archive: it moves neither the status line, the
// counter nor the bar.
TEST_F(DataUpdateTest, AnErrorPageCountsForNoProgress)
{
    // A 5000-byte error body, so any progress counting it would be visible.
    ScriptedReply notFound = ScriptedReply::withStatus("404 Not Found", QByteArray(5000, 'e'));
    server.script(notFound);
    DataUpdate update(base.workspace(), QString(), 80);
    Shown shown(update);

    EXPECT_EQ(update.start().outcome, DataUpdate::Outcome::DownloadFailed);
    EXPECT_EQ(update.status(), "Logging in to Brennmoor Server");
    EXPECT_EQ(shown.statuses.filter("Received").size(), 0) << shown.statuses.join('|').toStdString();
    EXPECT_TRUE(shown.percents.isEmpty() || shown.percents.last() == 0);
    EXPECT_EQ(update.percent(), 0);
    // The error page's Content-Length must not be taken as the expected size.
    EXPECT_EQ(update.expectedSize(), DataUpdate::UnknownSize);
    EXPECT_EQ(update.progressValue(), 0);
    EXPECT_EQ(update.log().filter("bytes written").size(), 0) << update.log().join('|').toStdString();
    // Its headers are still logged as received.
    EXPECT_TRUE(update.log().contains("Header: Content-Length:5000")) << "its headers are still logged";
}

TEST_F(DataUpdateTest, DownloadGoesThroughTheGivenProxy)
{
    // The .invalid domain never resolves, so the download can only succeed through the proxy.
    putSetting("MakerURL", "http://maker.invalid");
    server.script(archiveReply(makeZip({{"Yahoo.mvz", "via proxy"}})));
    DataUpdate update(base.workspace(), QStringLiteral("127.0.0.1"), server.port());

    EXPECT_EQ(update.archiveUrl(), "http://maker.invalid/morvex/engines/mveng.zip");
    EXPECT_EQ(update.start().outcome, DataUpdate::Outcome::Completed);
    ASSERT_EQ(server.requestCount(), 1);
    // A proxied request carries the absolute URL as its target instead of a path.
    EXPECT_EQ(server.requests().first().target, "http://maker.invalid/morvex/engines/mveng.zip");
    EXPECT_EQ(base.readBytes("data/Yahoo.mvz"), "via proxy");
}

TEST_F(DataUpdateTest, ArchiveGoneAfterTheDownloadStopsBeforeTheExtraction)
{
    server.script(archiveReply(makeZip({{"Yahoo.mvz", "new"}})));
    DataUpdate update(base.workspace(), QString(), 80);
    // Deletes the downloaded archive the moment the download is reported done, before extraction
    // opens it.
    QObject::connect(&update, &DataUpdate::logLineAdded, [&](const QString& line) {
        if (line == "Got File")
            QFile::remove(update.archivePath());
    });

    const DataUpdate::Result result = update.start();
    EXPECT_EQ(result.outcome, DataUpdate::Outcome::ArchiveMissing);
    EXPECT_FALSE(result.closesDialog());
    // The run stops at the unzip stage without writing update.log or any data file, and the dialog
    // stays open.
    EXPECT_EQ(update.status(), "Unzipping Data Files...");
    EXPECT_EQ(update.log().last(), "About to Unzip");
    EXPECT_FALSE(base.exists("update.log"));
    EXPECT_FALSE(base.exists("data/Yahoo.mvz"));
}

TEST_F(DataUpdateTest, SecondStartIsRefusedAndAbortEndsTheDownloadWithoutExtracting)
{
    const QByteArray zip = makeZip({{"Yahoo.mvz", "new"}});
    ScriptedReply reply = archiveReply({});
    // Three pieces 100 ms apart keep the download running long enough to call start() again from
    // inside it.
    reply.chunks = {zip.left(10), zip.mid(10, 10), zip.mid(20)};
    reply.chunkDelayMs = 100;
    server.script(reply);
    DataUpdate update(base.workspace(), QString(), 80);
    QList<bool> running;
    QObject::connect(&update, &DataUpdate::runningChanged, [&](bool r) { running << r; });
    DataUpdate::Outcome second{};
    // Acts once: only while running and before runningChanged has reported its end. The nested
    // start() must be refused; abort() then ends the first run.
    QObject::connect(&update, &DataUpdate::lastLogLineReplaced, [&](const QString&) {
        if (!update.isRunning() || running.size() > 1)
            return;
        second = update.start().outcome;
        update.abort();
    });

    EXPECT_EQ(update.start().outcome, DataUpdate::Outcome::Aborted);
    EXPECT_EQ(second, DataUpdate::Outcome::AlreadyRunning);
    // One true on start and one false on the end; the refused start emits nothing.
    EXPECT_EQ(running, (QList<bool>{true, false}));
    EXPECT_EQ(update.log().first(), "Starting Update") << "the refused start left the log alone";
    EXPECT_FALSE(update.log().contains("Got File"));
    EXPECT_FALSE(base.exists("data/Yahoo.mvz"));
    EXPECT_FALSE(base.exists("update.log"));
    // An aborted download leaves no archive, data file or update.log.
    EXPECT_FALSE(base.exists("mveng.zip")) << "no partial archive is left";
}

TEST_F(DataUpdateTest, ProgressBarFollowsTheDownloadThenEachFile)
{
    // 100000 bytes are three steps of 32 KiB; a small file fills its bar at once.
    QByteArray big(100000, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char('a' + (i * 7919) % 26);
    const QByteArray zip = makeZip({{"Big.mvz", big}, {"Small.mvz", "small"}});
    server.script(archiveReply(zip));
    DataUpdate update(base.workspace(), QString(), 80);
    Shown shown(update);
    EXPECT_EQ(update.start().outcome, DataUpdate::Outcome::Completed);

    using Bar = std::tuple<int, int, int>;
    const int size = int(zip.size());
    // Download bars run from 0 to the archive size; the finished value must be followed at once by
    // a reset to 0.
    const qsizetype downloaded = shown.bars.indexOf(Bar{0, size, size});
    // Extraction bars start at 1: Big.mvz goes from 1 of 3 to 3 of 3, and later Small.mvz is 1 of
    // 1.
    const qsizetype bigStart = shown.bars.indexOf(Bar{1, 3, 1});
    const qsizetype bigEnd = shown.bars.indexOf(Bar{1, 3, 3});
    const qsizetype small = shown.bars.indexOf(Bar{1, 1, 1}, bigEnd);
    EXPECT_GE(downloaded, 0);
    EXPECT_EQ(shown.bars.indexOf(Bar{0, size, 0}, downloaded), downloaded + 1) << "set back to 0 before the extraction";
    EXPECT_GT(bigStart, downloaded);
    EXPECT_GT(bigEnd, bigStart);
    EXPECT_GT(small, bigEnd);
    // The last bar the tests require is (1, 10, 1), and progressValue stays at 1 after completion.
    EXPECT_EQ(shown.bars.last(), (Bar{1, 10, 1}));
    EXPECT_EQ(update.progressValue(), 1);
}

// Every entry, however far it expands, is written to its temporary file as
// it is read, never held whole.
TEST_F(DataUpdateTest, EachEntryStreamsIntoItsTemporaryFile)
{
    const QByteArray big(300000, 'z'); // a few hundred bytes packed
    server.script(archiveReply(makeZip({{"Big.mvz", big}})));
    DataUpdate update(base.workspace(), QString(), 80);
    qint64 largestTemporary = 0;
    // On every progress signal, records the largest hidden .mvtmp.* file in data/. This shows the
    // entry is written out while it is still being read.
    QObject::connect(&update, &DataUpdate::progressChanged, [&] {
        const QFileInfoList temporaries = QDir(base.path("data")).entryInfoList({".mvtmp.*"}, QDir::Files | QDir::Hidden);
        for (const QFileInfo& t : temporaries)
            largestTemporary = std::max(largestTemporary, t.size());
    });

    EXPECT_EQ(update.start().outcome, DataUpdate::Outcome::Completed);
    EXPECT_EQ(base.readBytes("data/Big.mvz"), big);
    // Seen before the last pieces of the entry had been read.
    EXPECT_GE(largestTemporary, big.size() / 2);
    EXPECT_EQ(filesIn(base.path("data")), QStringList{"Big.mvz"});
}

// The archive's comment may hold what looks like a second end record, with a
// directory size the file cannot hold. libzip passes it over; the names
// are then read from the record libzip used, or not at all, never by
// reserving the size the false record claims: with the memory of the
// process bounded to its size plus 512 MiB, extraction still works.
TEST(ZipExtractor, AFalseEndRecordInTheCommentReservesNoMemoryForIt)
{
    TempBaseDir dir;
    QByteArray archive = makeZip({{"A.mvz", "[SITE]"}});
    // Finds the end record by its signature; with no comment the record is the last 22 bytes.
    const qsizetype end = archive.lastIndexOf(QByteArrayView("PK\x05\x06", 4));
    ASSERT_EQ(archive.size() - end, 22) << "an archive without a comment";
    const QByteArray falseRecord("PK\x05\x06\0\0\0\0\x01\0\x01\0\xf0\xff\xff\x7f\0\0\0\0\0\0", 22);
    // Sets the comment length to the false record's size and appends it, so the false record
    // becomes the comment.
    archive[end + 20] = char(falseRecord.size()); // the comment's length
    archive += falseRecord;
    dir.writeBytes("update.zip", archive);

    // Forked so that the memory limit applies only to the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QFile statm("/proc/self/statm");
        statm.open(QIODevice::ReadOnly);
        // The first field of statm is the process's total size in pages; the limit is that size
        // plus 512 MiB.
        const rlim_t pages = statm.readAll().split(' ').value(0).toULongLong();
        const rlim_t limit = pages * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(512) << 20);
        const rlimit bound{limit, limit};
        ::setrlimit(RLIMIT_AS, &bound);
        ZipExtractor extractor;
        const int written = extractor.extractAll(dir.path("update.zip"), dir.path("out"));
        ::_exit(written == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A signal exit, such as from a failed allocation, fails the test separately from a wrong
    // count.
    EXPECT_TRUE(WIFEXITED(status)) << "the extraction died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the entry was not extracted";
}

// An entry beyond the file limit is refused, and the extraction stops where
// the files together would pass the total limit; each refusal is an error
// line in update.log, and nothing of a refused file is left in data/.
TEST_F(DataUpdateTest, EntriesBeyondTheSizeLimitsAreRefused)
{
    constexpr qint64 fileLimit = 100000;
    constexpr qint64 totalLimit = 250000;
    const QByteArray part(90000, 'p');
    // A stated size that is a lie is caught while the entry is read.
    const QByteArray hidden(fileLimit + 1, 'h');
    QByteArray lying = makeZip({{"Lying.mvz", hidden}});
    const QByteArray statedSize("\xa1\x86\x01\x00", 4); // 100001, little-endian
    // Ensures the stated size is present, so the patch below really lowers it rather than silently
    // doing nothing.
    ASSERT_TRUE(lying.contains(statedSize));
    lying = patched(lying, statedSize, QByteArray("\x10\x00\x00\x00", 4));
    const struct {
        const char* name;
        QByteArray archive;
        QStringList extracted;
        QString refusal;
    } cases[] = {
        {"one file too large", makeZip({{"A.mvz", "a"}, {"Big.mvz", QByteArray(fileLimit + 1, 'b')}, {"C.mvz", "c"}}),
            {"A.mvz", "C.mvz"}, "Refused Big.mvz: larger than 100000 bytes"},
        {"a file of the limit's size", makeZip({{"Big.mvz", QByteArray(fileLimit, 'b')}}), {"Big.mvz"}, ""},
        {"too much in all", makeZip({{"A.mvz", part}, {"B.mvz", part}, {"C.mvz", part}, {"D.mvz", "d"}}),
            {"A.mvz", "B.mvz"}, "Stopped at C.mvz: the files would be larger than 250000 bytes in all"},
        {"a stated size that lies", lying, {}, "Refused Lying.mvz: larger than 100000 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty data/ holding only an old Big.mvz, which is why Big.mvz
        // is always expected in the listing.
        QDir(base.path("data")).removeRecursively();
        base.writeLines("data/Big.mvz", {"old"});
        server.script(archiveReply(c.archive));
        DataUpdate update(base.workspace(), QString(), 80);
        update.setExtractionLimits(fileLimit, totalLimit);
        Shown shown(update);

        EXPECT_EQ(update.start().outcome, DataUpdate::Outcome::Completed);
        QStringList expected = c.extracted;
        if (!expected.contains("Big.mvz"))
            expected << "Big.mvz";
        expected.sort();
        // Refused or stopped files leave neither temporaries nor partial output; the old Big.mvz
        // keeps its text unless Big.mvz was extracted.
        EXPECT_EQ(filesIn(base.path("data")), expected) << "no partial file is left";
        if (!c.extracted.contains("Big.mvz")) {
            EXPECT_EQ(base.readLines("data/Big.mvz"), QStringList{"old"});
        }
        const QStringList saved = base.readLines("update.log");
        // An entry exactly at the file limit is accepted, so the limit is inclusive.
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(shown.errorBoxes.isEmpty()) << shown.errorBoxes.join('|').toStdString();
        } else {
            EXPECT_TRUE(saved.contains(c.refusal)) << saved.join('|').toStdString();
            // Each refusal appears once in update.log and once as a message box with the prefix
            // shown here.
            EXPECT_EQ(shown.errorBoxes, QStringList{"Error Msg from DLL: " + c.refusal});
        }
        EXPECT_TRUE(saved.contains(QStringLiteral("Files extracted: %1").arg(c.extracted.size())));
        EXPECT_FALSE(base.exists("mveng.zip"));
    }
}

} // namespace

// A link already standing in data/ under an entry's name is replaced by the
// entry's file: the update writes nothing outside data/, whatever the link
// names (a file, a folder, nothing).
TEST_F(DataUpdateTest, ALinkInTheDataFolderIsReplacedByItsFileNeverWrittenThrough)
{
    // Files under outside/ stand in for the user's own data that the links point at.
    base.writeLines("outside/Yahoo.mvz", {"the user's own file"});
    QDir().mkpath(base.path("outside/folder"));
    QDir().mkpath(base.path("data"));
    // Three links named like entries: to a file, to a folder and to a path that does not exist.
    ASSERT_TRUE(QFile::link(base.path("outside/Yahoo.mvz"), base.path("data/Yahoo.mvz")));
    ASSERT_TRUE(QFile::link(base.path("outside/folder"), base.path("data/Lycos.mvz")));
    ASSERT_TRUE(QFile::link(base.path("outside/gone.mvz"), base.path("data/Excite.mvz")));
    const QStringList outsideBefore = filesIn(base.path("outside"));
    server.script(archiveReply(makeZip({{"Yahoo.mvz", "yahoo"}, {"Lycos.mvz", "lycos"}, {"Excite.mvz", "excite"}})));

    DataUpdate update(base.workspace(), QString(), 80);
    Shown shown(update);
    EXPECT_EQ(update.start().outcome, DataUpdate::Outcome::Completed);
    EXPECT_EQ(shown.errorBoxes, QStringList());
    // Each link must be replaced by a regular file holding the entry's bytes.
    for (const auto& [name, bytes] : {std::pair{"Yahoo.mvz", "yahoo"}, {"Lycos.mvz", "lycos"}, {"Excite.mvz", "excite"}}) {
        const QFileInfo file(base.path("data/") + name);
        EXPECT_FALSE(file.isSymLink()) << name;
        EXPECT_TRUE(file.isFile()) << name;
        EXPECT_EQ(base.readBytes(QString("data/") + name), bytes) << name;
    }
    // The linked targets must be unchanged: no file rewritten, created or put into the folder.
    EXPECT_EQ(base.readLines("outside/Yahoo.mvz"), QStringList{"the user's own file"});
    EXPECT_EQ(filesIn(base.path("outside")), outsideBefore);
    EXPECT_EQ(filesIn(base.path("outside/folder")), QStringList());
}
