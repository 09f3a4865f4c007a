/*
 * Drives the data update dialog end to end against a scripted local HTTP server. Each test queues
 * replies on the server and queues a handler that receives the modal DataUpdateDialog when the
 * main window opens it. The handler presses Start, and the test then checks the window's engine
 * lists, the workspace files and the messages shown. The fixture points the maker setting at the
 * server, seeds a catalogue and one custom engine, opens the window and drops its start-up
 * messages. A handler must be queued before the button or menu item is used, because the dialog
 * runs inside that click.
 */
#include "MainWindowFixture.h"
#include "core/update/DataUpdate.h"
#include "core/update/ZipArchives.h"
#include "gui/dialogs/DataUpdateDialog.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "gui/widgets/SortedListWidget.h"
#include "support/ScriptedHttpServer.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// The Options tab's "Update Engine Data" and the File menu's "Update Data
// Files" against a maker's server on 127.0.0.1.
class UpdateDataFiles : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // Every download is requested from this setting, so all requests reach the scripted
        // server; the tests expect the path /morvex/engines/mveng.zip to be appended to it.
        putSetting("MakerURL", server.url(QString()));
        writeCatalogue({"Arts"}, {"Yahoo", "Lycos", "excite"});
        // custeng.mvz holds the custom engines, so "My Engine" is expected in every reload of the
        // available list alongside whatever index is current.
        dir.writeLines("data/custeng.mvz", {"My Engine"});
        open();
        // Messages from opening the window are dropped so each test counts only those of the
        // update.
        services.messages.clear();
    }

    // The next modal dialog is the update dialog: shown, handed to body, and
    // answered with the result it ended with.
    void nextUpdateDialog(std::function<void(DataUpdateDialog&)> body)
    {
        // The handler runs when the window shows its next modal dialog. A dialog of another class
        // fails the test and is rejected at once, so the body never runs on it.
        services.dialogHandlers.push_back([this, body](QDialog* d) {
            auto* dialog = qobject_cast<DataUpdateDialog*>(d);
            EXPECT_NE(dialog, nullptr) << d->metaObject()->className();
            if (!dialog)
                return int(QDialog::Rejected);
            // The update dialog must be parented to the main window.
            EXPECT_EQ(d->parentWidget(), window.get());
            // Showing it first makes isVisible tell whether the dialog hid itself after Start.
            d->show();
            body(*dialog);
            // The log is copied before the handler returns, because the dialog is freed once it
            // closes (see the menu test below).
            shownLog = logOf(*dialog);
            return d->result();
        });
    }

    static QStringList logOf(const DataUpdateDialog& d)
    {
        QStringList lines;
        const auto* list = find<QListWidget>(&d, "updateLogList");
        // Reads every row of the log list in order, so a row rewritten in place appears once, at
        // its position.
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    static QString statusOf(const DataUpdateDialog& d) { return find<QLabel>(&d, "updateStatusLabel")->text(); }
    static void pressStart(DataUpdateDialog& d) { find<QPushButton>(&d, "startUpdateButton")->click(); }

    void pressUpdateEngineData() { ui<QPushButton>("updateEngineDataButton")->click(); }
    QString availableCaption() const { return ui<QLabel>("availableCaption")->text(); }

    ScriptedHttpServer server;
    QStringList shownLog; // the dialog's log when its handler ended
};

ScriptedReply archiveReply(const QByteArray& zip, int pieces = 1, int delayMs = 0)
{
    QList<QByteArray> chunks;
    // Ceiling division gives pieces of equal size with the remainder in the last one. For 3000
    // bytes in 2 pieces that is 1500 and 1500; for 10 bytes in 3 pieces it is 4, 4 and 2. pieces
    // must be at least 1, and an empty body yields no chunks.
    const qsizetype size = (zip.size() + pieces - 1) / pieces;
    for (qsizetype at = 0; at < zip.size(); at += size)
        chunks << zip.mid(at, size);
    ScriptedReply r = ScriptedReply::slowBody(chunks, delayMs);
    // This header is expected to appear in the dialog's log as "Header:
    // Content-Type:application/zip".
    r.headers = {{"Content-Type", "application/zip"}};
    return r;
}

TEST_F(UpdateDataFiles, UpdateEngineDataRefreshesAvailableEnginesFromTheArchive)
{
    const QByteArray zip = makeZip({{"sites.mvz", "Newcomer\r\nAlta Vista\r\nYahoo\r\n"},
        {"engines/Newcomer.mvz", "[SITE]\r\nACTION=http://new.example/add\r\n"}});
    // Three pieces 120 ms apart make the transfer row change more than once.
    server.script(archiveReply(zip, 3, 120));
    // Each change of a log row, as the dialog's list shows it.
    QList<std::pair<int, QString>> rowChanges;
    bool closedItself = false;
    nextUpdateDialog([&](DataUpdateDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Update Data Files");
        EXPECT_EQ(statusOf(d), "Status:");
        EXPECT_EQ(find<QLabel>(&d, "percentCaption")->text(), "% Complete");
        EXPECT_EQ(find<QPushButton>(&d, "startUpdateButton")->text(), "Start Update");
        EXPECT_EQ(find<SevenSegmentCounter>(&d, "percentCounter")->displayText(), "   ");
        EXPECT_FALSE(find<QListWidget>(&d, "updateLogList")->isVisible()) << "the log is kept out of sight";
        QAbstractItemModel* model = find<QListWidget>(&d, "updateLogList")->model();
        // Records each in-place change of a log row, so the test can check that progress rewrites
        // one row rather than adding rows.
        QObject::connect(model, &QAbstractItemModel::dataChanged, &d, [&, model](const QModelIndex& at) {
            rowChanges.push_back({at.row(), model->data(at).toString()});
        });
        pressStart(d);
        // Read straight after the click. The test expects the whole update, from download through
        // extraction, to have finished and the dialog to have hidden itself before pressStart
        // returns.
        closedItself = !d.isVisible();
        EXPECT_EQ(statusOf(d), "Data Update Complete");
        EXPECT_EQ(find<SevenSegmentCounter>(&d, "percentCounter")->value(), 100);
    });
    pressUpdateEngineData();

    EXPECT_EQ(services.dialogTitles, QStringList{"Update Data Files"});
    EXPECT_TRUE(closedItself);
    EXPECT_EQ(services.texts(), QStringList{"Data File Update Complete"});
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().first().target, "/morvex/engines/mveng.zip");

    // The list shows the new index with the custom engines, and says so.
    const QStringList expected{"Alta Vista", "My Engine", "Newcomer", "Yahoo"};
    // The downloaded index replaces the old one, so Lycos and excite are gone, and the custom My
    // Engine is merged in.
    EXPECT_EQ(engines().available(), expected);
    EXPECT_EQ(ui<SortedListWidget>("availableList")->items(), expected);
    EXPECT_EQ(availableCaption(), "4 Search Engines Available");
    // The archive's engines/Newcomer.mvz is expected directly under data/, and the downloaded
    // mveng.zip must not be left behind.
    EXPECT_TRUE(dir.exists("data/Newcomer.mvz"));
    EXPECT_FALSE(dir.exists("mveng.zip"));

    // The dialog showed the log that was saved, the transfer line counting
    // up in place of the last header line.
    EXPECT_EQ(shownLog, dir.readLines("update.log"));
    // Finds the progress row by its final text, which carries the full archive size.
    const qsizetype transferRow = shownLog.indexOf(QString::number(zip.size()) + " bytes written");
    // indexOf gives -1 when the row is absent. Requiring more than 0 also guarantees a row above
    // it for the header check.
    ASSERT_GT(transferRow, 0) << shownLog.join('|').toStdString();
    EXPECT_EQ(shownLog.mid(0, 3), (QStringList{"Starting Update", "About to Get file", "Connected: OK"}));
    EXPECT_EQ(shownLog.value(transferRow - 1), "Header: Content-Type:application/zip");
    EXPECT_EQ(shownLog.mid(transferRow + 1, 4),
        (QStringList{"Disconnected: OK", "Got File", "About to Unzip", "Dir Update"}));
    ASSERT_GE(rowChanges.size(), 2) << "the archive came in pieces";
    // Starts below zero so that a first report of 0 bytes still counts as an increase.
    qint64 before = -1;
    for (const auto& [row, text] : rowChanges) {
        EXPECT_EQ(row, transferRow) << text.toStdString();
        // The leading number of "N bytes written".
        const qint64 count = text.section(' ', 0, 0).toLongLong();
        EXPECT_GT(count, before) << text.toStdString();
        before = count;
    }
}

TEST_F(UpdateDataFiles, StatusLineAndCounterFollowTheTransfer)
{
    const struct {
        const char* name;
        qint64 contentLength;
        QString lastStatus;
        QString lastCounter;
    } cases[] = {
        {"announced", -1, "Received 2K of 2K", "100"},
        {"not announced", -2, "Received 2K of 2097151K", "   "},
    };
    // 3000 bytes shows as 2K because 3000 / 1024 truncates to 2.
    const QByteArray zip = zipOfSize(3000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two pieces of 1500 bytes, 50 ms apart.
        ScriptedReply reply = archiveReply(zip, 2, 50);
        // With -1 the test expects the bar maximum to be the 3000 bytes sent and the counter to
        // end at 100. With -2 it expects a maximum of 2147483647, the largest int, and a blank
        // counter. The 2097151K in that case's status is 2147483647 / 1024, truncated.
        reply.contentLength = c.contentLength;
        server.script(reply);
        // The status line and the counter as shown at each change of the percentage.
        QList<std::pair<QString, QString>> shown;
        int barMaximum = 0;
        nextUpdateDialog([&](DataUpdateDialog& d) {
            auto* update = find<DataUpdate>(&d, "dataUpdate");
            // Samples the status label and the counter at each percentChanged, so the last sample
            // is what the dialog showed when the transfer ended.
            QObject::connect(update, &DataUpdate::percentChanged, &d, [&] {
                shown.push_back({statusOf(d), find<SevenSegmentCounter>(&d, "percentCounter")->displayText()});
                barMaximum = find<QProgressBar>(&d, "updateProgressBar")->maximum();
            });
            pressStart(d);
        });
        pressUpdateEngineData();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last().first, c.lastStatus);
        EXPECT_EQ(shown.last().second, c.lastCounter);
        EXPECT_EQ(barMaximum, c.contentLength == -1 ? 3000 : 2147483647);
    }
}

TEST_F(UpdateDataFiles, FailedDownloadShowsItsErrorAndLeavesTheDialogOpenForAnotherTry)
{
    const QByteArray zip = makeZip({{"sites.mvz", "Only\r\n"}});
    ScriptedReply cutShort = archiveReply(zip);
    // Announces 1000 bytes more than are sent, so the connection ends before the promised length.
    cutShort.contentLength = zip.size() + 1000;
    // The Options tab's time-out bounds the download as it bounds a request.
    ui<QComboBox>("timeOutBox")->setEditText("2");
    // The "a byte a second" case sends one-byte chunks a second apart, so with a time-out of 2 the
    // download is expected to time out even though bytes keep arriving.
    const struct {
        const char* name;
        ScriptedReply reply;
        QString error;
        bool errorPage;
    } cases[] = {
        {"not found", ScriptedReply::withStatus("404 Not Found", "no such file"), "151: 404 Not Found", true},
        {"cut short", cutShort, "153: Connection closed before the answer was complete", false},
        {"stalled", ScriptedReply::neverAnswer(), "154: Timed out waiting for the answer", false},
        {"a byte a second", archiveReply(zip, int(zip.size()), 1000), "154: Timed out waiting for the answer", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restores the old index, removes the log and clears the messages, so what one
        // case leaves behind cannot satisfy the next case's checks.
        dir.writeLines("data/sites.mvz", {"Yahoo", "Lycos", "excite"});
        QFile::remove(dir.path("update.log"));
        services.messages.clear();
        const int requestsBefore = server.requestCount();
        // The failing reply answers the first press inside the handler, and the good archive
        // answers the second.
        server.script(c.reply);
        server.script(archiveReply(zip));
        nextUpdateDialog([&](DataUpdateDialog& d) {
            pressStart(d);
            // A failed download leaves the dialog open, with Start enabled again.
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(services.errors(), QStringList{c.error});
            EXPECT_FALSE(logOf(d).contains("Got File")) << logOf(d).join('|').toStdString();
            EXPECT_EQ(logOf(d).mid(0, 2), (QStringList{"Starting Update", "About to Get file"}));
            EXPECT_NE(statusOf(d), "Unzipping Data Files...");
            if (c.errorPage) {
                // The error page is not counted as the archive.
                EXPECT_EQ(statusOf(d), "Logging in to Brennmoor Server");
                EXPECT_EQ(find<SevenSegmentCounter>(&d, "percentCounter")->displayText(), "   ");
            }
            // On failure no log or partial archive is kept, and the old index is untouched.
            EXPECT_FALSE(dir.exists("update.log"));
            EXPECT_FALSE(dir.exists("mveng.zip"));
            EXPECT_EQ(dir.readLines("data/sites.mvz"), (QStringList{"Yahoo", "Lycos", "excite"}));
            EXPECT_TRUE(find<QPushButton>(&d, "startUpdateButton")->isEnabled());

            // The second press starts afresh.
            pressStart(d);
            EXPECT_FALSE(d.isVisible());
            // The second attempt clears the log: "Starting Update" appears once, as the first row,
            // rather than after the failed attempt's rows.
            EXPECT_EQ(logOf(d).first(), "Starting Update");
            EXPECT_EQ(logOf(d).count("Starting Update"), 1);
        });
        pressUpdateEngineData();
        // One request for each press.
        EXPECT_EQ(server.requestCount(), requestsBefore + 2);
        // Only the second, good archive reached the index.
        EXPECT_EQ(engines().available(), (QStringList{"My Engine", "Only"}));
        EXPECT_EQ(services.texts().last(), "Data File Update Complete");
    }
}

TEST_F(UpdateDataFiles, ExtractionErrorIsShownAndTheUpdateStillCompletes)
{
    // A body that is not a zip archive at all.
    server.script(archiveReply("this is no zip archive"));
    nextUpdateDialog([&](DataUpdateDialog& d) { pressStart(d); });
    pressUpdateEngineData();
    const QStringList texts = services.texts();
    ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
    // The extraction error comes first and the completion message second, because the update goes
    // on after the error.
    EXPECT_TRUE(texts[0].startsWith("Error Msg from DLL: Cannot open ")) << texts[0].toStdString();
    EXPECT_EQ(texts[1], "Data File Update Complete");
    EXPECT_FALSE(dir.exists("mveng.zip"));
    // The old index stayed, and the list was reloaded from it.
    EXPECT_EQ(engines().available(), (QStringList{"excite", "Lycos", "My Engine", "Yahoo"}));
}

// Closing without an update still reloads the list from the files as they
// are now; the menu item opens the same dialog, and only once at a time.
TEST_F(UpdateDataFiles, MenuOpensTheDialogAndClosingItUnusedStillReloadsTheList)
{
    // The order excite, Lycos, My Engine, Yahoo shows that the list is sorted without regard to
    // case.
    EXPECT_EQ(engines().available(), (QStringList{"excite", "Lycos", "My Engine", "Yahoo"}));
    nextUpdateDialog([&](DataUpdateDialog& d) {
        // The files change while the dialog is open. Closing the dialog must read them as they are
        // now, not as the window loaded them at start.
        dir.writeLines("data/custeng.mvz", {"Custom A", "custom b"});
        QFile::remove(dir.path("data/sites.mvz"));
        // Triggering the menu again while the dialog is up must not open a second dialog.
        ui<QAction>("updateDataFilesAction")->trigger();
        EXPECT_EQ(services.dialogTitles.size(), 1) << "no second dialog from inside the first";
        d.close();
        EXPECT_FALSE(d.isVisible());
    });
    ui<QAction>("updateDataFilesAction")->trigger();
    EXPECT_EQ(services.dialogTitles, QStringList{"Update Data Files"});
    // No request was made because Start was never pressed.
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(engines().available(), (QStringList{"Custom A", "custom b"}));
    EXPECT_EQ(availableCaption(), "2 Search Engines Available");
    EXPECT_TRUE(services.messages.empty()) << services.texts().join('|').toStdString();
    EXPECT_TRUE(window->findChildren<DataUpdateDialog*>().isEmpty()) << "freed when it closed";

    // A later opening works again.
    nextUpdateDialog([](DataUpdateDialog& d) { d.close(); });
    pressUpdateEngineData();
    EXPECT_EQ(services.dialogTitles.size(), 2);
}

TEST_F(UpdateDataFiles, DownloadGoesThroughTheSubmissionProxy)
{
    // The .invalid domain never resolves, so the archive can only arrive through the proxy.
    putSetting("MakerURL", "http://maker.invalid");
    options().setText(Options::Key::ProxyServer, "127.0.0.1");
    options().setText(Options::Key::ProxyPort, QString::number(server.port()));
    server.script(archiveReply(makeZip({{"sites.mvz", "Proxied\r\n"}})));
    nextUpdateDialog([](DataUpdateDialog& d) { pressStart(d); });
    pressUpdateEngineData();
    ASSERT_EQ(server.requestCount(), 1);
    // Through a proxy, the request line carries the absolute URL rather than the path alone.
    EXPECT_EQ(server.requests().first().target, "http://maker.invalid/morvex/engines/mveng.zip");
    EXPECT_EQ(engines().available(), (QStringList{"My Engine", "Proxied"}));
}

// Closing the main window while the archive comes in stops the download,
// lets the dialog close, and then closes the window with its usual shutdown.
TEST_F(UpdateDataFiles, ClosingTheWindowDuringADownloadStopsItFirst)
{
    // Forty pieces 100 ms apart keep the transfer running for about four seconds, which leaves
    // time to close the window during it.
    const QByteArray zip = makeZip({{"sites.mvz", QByteArray(200000, 'x'), true}});
    server.script(archiveReply(zip, 40, 100));
    window->show();
    bool windowClosedAtOnce = true;
    bool dialogClosed = false;
    nextUpdateDialog([&](DataUpdateDialog& d) {
        auto* update = find<DataUpdate>(&d, "dataUpdate");
        // Fires once, at the first in-place progress update, and tries to close the window then. A
        // false return from close shows that the window held off while the download ran.
        QObject::connect(
            update, &DataUpdate::lastLogLineReplaced, &d,
            [&] {
                if (windowClosedAtOnce)
                    windowClosedAtOnce = window->close();
            },
            Qt::SingleShotConnection);
        pressStart(d);
        dialogClosed = !d.isVisible();
        // Stopping the download for the window's close ends the dialog as rejected.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_TRUE(window->isVisible()) << "not while the dialog is still inside its handler";
    });
    pressUpdateEngineData();

    EXPECT_FALSE(windowClosedAtOnce);
    EXPECT_TRUE(dialogClosed);
    EXPECT_TRUE(services.messages.empty()) << services.texts().join('|').toStdString();
    // A byte comparison shows the old index is exactly as written, CRLF endings included.
    EXPECT_TRUE(dir.readBytes("data/sites.mvz") == "Yahoo\r\nLycos\r\nexcite\r\n") << "nothing was extracted";
    EXPECT_FALSE(dir.exists("update.log"));
    EXPECT_FALSE(dir.exists("mveng.zip")) << "no partial archive is left";
    // The window is expected to close on its own after the handler returns. The FirstTime value of
    // "0" is what the shutdown writes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    EXPECT_EQ(getSetting("FirstTime").toString(), "0") << "the shutdown ran";
}

} // namespace
