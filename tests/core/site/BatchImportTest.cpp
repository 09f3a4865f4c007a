/*
 * Tests BatchImport, which reads files in the workspace's batch folder into a profile name and a
 * site record, lists and deletes those files, and saves what it reads through a SiteProfileStore.
 * Each test makes a fresh TempBaseDir, writes batch files into it, then checks readFile,
 * fileNames, importFiles or deleteFiles against expected records, outcome lists and the bytes of
 * the profile files. Some checks compare an import against the same files saved one at a time
 * through the store, so both paths must leave identical files. A refused file stops importFiles,
 * but profiles read before it stay saved.
 */
#include "core/site/BatchImport.h"
#include "core/site/SiteProfileStore.h"
#include "support/SampleSite.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A batch file holding every field of sampleRecord(tag), keys in capitals as
// other programs write them.
QStringList batchLines(const QString& profile, const QString& tag)
{
    const SiteRecord r = sampleRecord(tag);
    QStringList lines = {"[Morvex Profile]"};
    // A null profile leaves the PROFILE line out, which is how a file that names no profile is
    // written; an empty but non-null profile would still write PROFILE=.
    if (!profile.isNull())
        lines << "PROFILE=" + profile;
    // The description is written as one line through flattenDescription, so reading it back gives
    // a single-line description.
    lines << "FORWARD=" + r.forward << "URL=" + r.url << "TITLE=" + r.title << "DESC=" + flattenDescription(r.desc)
          << "CATEGORY=" + r.category;
    // Keys are numbered from 1, so keys[0] is written as KEY1; the first test relies on KEY18
    // landing in keys[17].
    for (size_t i = 0; i < r.keys.size(); ++i)
        lines << QString("KEY%1=%2").arg(i + 1).arg(r.keys[i]);
    lines << "NAME=" + r.name << "COMPANY=" + r.company << "CITY=" + r.city << "COUNTRY=" + r.country
          << "EMAIL=" + r.email << "ADDRESS=" + r.address << "STATE=" + r.state << "ZIP=" + r.zip << "PHONE=" + r.phone
          << "FAX=" + r.fax;
    return lines;
}

// The record readFile is expected to give for the keys a file leaves out. Fields not set here,
// such as name, url, forward and the keys, stay as a default SiteRecord has them. The email
// default is passed in because the tests expect the PlaceholderEmail setting there, or an empty
// one when the file gives email= with no value.
SiteRecord loadDefaults(const QString& email)
{
    SiteRecord d;
    d.title = d.company = d.city = d.country = d.address = "None Entered";
    d.desc = QStringList{"None Entered"};
    d.category = "Miscellaneous";
    d.email = email;
    d.state = "NA";
    d.zip = "00000";
    d.phone = d.fax = "000-000-0000";
    return d;
}

TEST(BatchImport, ReadsTheSectionWithoutRegardToCaseWithAProfilesDefaults)
{
    TempBaseDir dir;
    putSetting("PlaceholderEmail", "nobody@placeholder.example");
    const SiteProfileStore profiles(dir.workspace());
    const BatchImport import(dir.workspace(), profiles);

    // Lines before the section header are skipped, and the header and keys match in any case:
    // [morvex PROFILE], profile= and Key18 all count. An empty email= still counts as given, so
    // the expected email is empty rather than the placeholder.
    dir.writeLines("batch/full.txt",
        {"ignored=before any section", "[morvex PROFILE]", "profile=Shop", "forward=https://", "url=www.shop1.example",
            "title=Title 1", "desc=a b c ", "category=Shopping", "key1=k1", "Key18=k18", "name=Ann", "email="});
    SiteRecord expected = loadDefaults("");
    expected.forward = "https://";
    expected.url = "www.shop1.example";
    expected.title = "Title 1";
    expected.desc = {"a b c "};
    expected.category = "Shopping";
    expected.keys[0] = "k1";
    expected.keys[17] = "k18";
    expected.name = "Ann";
    EXPECT_EQ(import.readFile("full.txt"), (BatchSite{"full.txt", "Shop", expected}));

    // No section, a vanished file and a name that is not a file name all
    // read as every default without a profile.
    dir.writeLines("batch/other.ini", {"[Other]", "PROFILE=X", "TITLE=T"});
    // "../batch/full.txt" leads back to a real file, yet it reads as defaults, so a name that
    // leaves the folder is not followed.
    for (const QString name : {"other.ini", "gone.txt", "../batch/full.txt"})
        EXPECT_EQ(import.readFile(name), (BatchSite{name, "", loadDefaults("nobody@placeholder.example")}))
            << name.toStdString();
}

TEST(BatchImport, ListsTheFolderFilesInNameOrderAndNeverMakesTheFolder)
{
    TempBaseDir dir;
    const SiteProfileStore profiles(dir.workspace());
    const BatchImport import(dir.workspace(), profiles);
    // Listing before anything is written gives an empty list and does not create the batch folder.
    EXPECT_EQ(import.fileNames(), QStringList());
    EXPECT_FALSE(dir.exists("batch"));

    for (const QString& f :
        QStringList{"b.txt", "A.txt", "c", ".hidden", "sub/inner.txt", "zz", QString::fromUtf8("Émile")})
        dir.writeLines("batch/" + f, {"[Morvex Profile]"});
    // Only plain files directly in the folder are listed: .hidden and the sub folder are left out.
    // The expected order puts Émile between c and zz, which plain byte order would not do.
    EXPECT_EQ(import.fileNames(), (QStringList{"A.txt", "b.txt", "c", QString::fromUtf8("Émile"), "zz"}));
}

// The list holds what the import reads and nothing it would refuse: plain
// files and links to them, and a link whose file is gone, which the import
// then reports. A name that is not UTF-8 is listed too, one character a byte,
// and that name reads and deletes the file.
TEST(BatchImport, ListsWhatTheImportReadsByTheNamesTheFileSystemGives)
{
    TempBaseDir dir;
    const SiteProfileStore profiles(dir.workspace());
    const BatchImport import(dir.workspace(), profiles);
    dir.writeLines("batch/plain.txt", batchLines("Plain", "1"));
    dir.writeLines("outside.txt", batchLines("Out", "2"));
    QDir().mkpath(dir.path("batch/folder"));
    // A named pipe must not be listed, and opening one for reading would wait for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path("batch/pipe")).constData(), 0600), 0);
    const auto link = [&](const QString& target, const QString& name) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dir.path("batch/" + name))), 0);
    };
    // The links to a device, a pipe and a folder must stay unlisted. The links to an outside file
    // and to a missing file are listed.
    link("/dev/null", "device link");
    link(dir.path("batch/pipe"), "pipe link");
    link(dir.path("batch/folder"), "folder link");
    link(dir.path("outside.txt"), "file link");
    link(dir.path("gone.txt"), "dangling link");
    // The bytes added to this path do not form UTF-8, so the file is made through the raw path,
    // and the listing is expected to give it back as latin1Text.
    const QByteArray latin1Name = QFile::encodeName(dir.path("batch/")) + "caf\xE9 \x80.txt";
    {
        const QByteArray bytes = batchLines("Latin", "3").join("\r\n").toUtf8();
        // Qt cannot name such a file: the bytes go straight to the system.
        const int fd = ::open(latin1Name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
    }
    const QString latin1Text = QString::fromUtf8("café €.txt");

    // latin1Text sorts first because c comes before d. The pipe, the folder and the links to a
    // device, a pipe and a folder are absent.
    EXPECT_EQ(import.fileNames(), (QStringList{latin1Text, "dangling link", "file link", "plain.txt"}));

    // Importing by the listed name must reach the raw-byte file and save its profile under the
    // name Latin.
    const ImportOutcome latin = import.importFiles({latin1Text});
    EXPECT_EQ(latin.error, "");
    EXPECT_EQ(latin.saved, QStringList{latin1Text});
    EXPECT_EQ(latin.lastRead->record, asLoaded(sampleRecord("3")));
    EXPECT_EQ(SiteProfileStore(dir.workspace()).load("Latin").record.title, sampleRecord("3").title);

    const ImportOutcome dangling = import.importFiles({"plain.txt", "dangling link"});
    // The message names both the link and the path it points to. plain.txt comes first, so the
    // outcome also shows that what came before the error is kept.
    EXPECT_EQ(dangling.error,
        "Cannot open file " + dir.path("batch/dangling link")
            + ". The file it links to is missing: " + dir.path("gone.txt"));
    EXPECT_EQ(dangling.saved, QStringList{"plain.txt"}) << "the files before it are saved";

    // Deleting by the listed name removes the raw-byte file itself, which lstat then no longer
    // finds.
    const DeleteOutcome deleted = import.deleteFiles({latin1Text, "dangling link"});
    EXPECT_EQ(deleted.notDeleted, QStringList());
    EXPECT_EQ(deleted.remaining, (QStringList{"file link", "plain.txt"}));
    struct stat st { };
    EXPECT_NE(::lstat(latin1Name.constData(), &st), 0);
}

// The edge cases of an import: two files with one profile name, a file
// without PROFILE, a profile without an address, a name too long, a file
// that vanished. The profile files must hold what one save per file leaves.
TEST(BatchImport, ImportSavesInOnePassWhatOneSavePerFileWouldSave)
{
    // The name is 130 copies of one four-byte UTF-8 sequence: 260 UTF-16 units and 520 UTF-8
    // bytes. The store refuses it, which gives the single refusal expected below.
    const QString tooLong = QString(130, QChar(0xD83D)).replace(QChar(0xD83D), QString::fromUtf8("\xF0\x9F\x98\x80"));
    struct File {
        QString name, profile, tag;
    };
    // 2.txt names no profile, 3.txt repeats Shop in another case, and 6.txt holds nothing but its
    // profile.
    const QList<File> files = {{"1.txt", "Shop", "1"}, {"2.txt", QString(), "2"}, {"3.txt", "shop", "3"},
        {"4.txt", "Other", "4"}, {"5.txt", tooLong, "5"}, {"6.txt", "Bare", ""}};

    TempBaseDir viaImport;
    for (const File& f : files) {
        QStringList lines = batchLines(f.profile, f.tag);
        // An empty tag gives a file with only the header and PROFILE, so every other field takes
        // its default.
        if (f.tag.isEmpty())
            lines = {"[Morvex Profile]", "PROFILE=" + f.profile};
        viaImport.writeLines("batch/" + f.name, lines);
    }
    const SiteProfileStore before(viaImport.workspace());
    // The earlier profile uses the same address as 1.txt's record, so the run must deal with an
    // address already in the index.
    before.save("Earlier", "https://www.shop1.example", sampleRecord("0"));
    const QStringList selected = {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt", "gone.txt", "6.txt"};
    const ImportOutcome out
        = BatchImport(viaImport.workspace(), SiteProfileStore(viaImport.workspace())).importFiles(selected);

    TempBaseDir viaSaves;
    const SiteProfileStore store(viaSaves.workspace());
    store.save("Earlier", "https://www.shop1.example", sampleRecord("0"));
    // The reference saves share one lists object from file to file, as a single run would. They
    // skip any file with no profile, including gone.txt, which reads as defaults.
    ProfileLists lists = store.loadLists();
    const SiteProfileStore profiles(viaImport.workspace());
    const BatchImport reader(viaImport.workspace(), profiles);
    QStringList refusals;
    for (const QString& name : selected) {
        const BatchSite site = reader.readFile(name);
        if (!site.profile.isEmpty()) {
            const QString refusal = store.save(site.profile, site.record.fullUrl(), site.record, lists);
            if (!refusal.isEmpty())
                refusals << refusal;
        }
    }

    EXPECT_EQ(out.error, "");
    // The import must write exactly the bytes that the sequence of single saves writes.
    EXPECT_EQ(profileFileBytes(viaImport), profileFileBytes(viaSaves));
    // The name list keeps Shop and shop as two entries, yet load("Shop") below returns the record
    // from 3.txt.
    EXPECT_EQ(viaImport.readLines("sites/mvzplist.mvz"), (QStringList{"Earlier", "Shop", "shop", "Other", "Bare"}));
    EXPECT_EQ(out.saved, (QStringList{"1.txt", "3.txt", "4.txt", "6.txt"}));
    // Each saved file adds its record's full address, in order. 6.txt's default record has no
    // address, hence the empty entry, and the refused 5.txt adds nothing.
    EXPECT_EQ(out.queued,
        (QStringList{"https://www.shop1.example", "https://www.shop3.example", "https://www.shop4.example", ""}));
    ASSERT_EQ(out.refusals.size(), 1);
    EXPECT_EQ(out.refusals, refusals);
    ASSERT_TRUE(out.lastRead.has_value());
    // lastRead is the last selected file, 6.txt, even though it holds only defaults.
    EXPECT_EQ(out.lastRead->fileName, "6.txt");
    EXPECT_EQ(out.lastRead->profile, "Bare");
    // The later of two files with one name wins; the run finds it by address.
    // The description comes in as the memo's one line, and Save adds its blank.
    SiteRecord expected = asLoaded(sampleRecord("3"));
    expected.desc = QStringList{"a b c  "};
    EXPECT_EQ(before.load("Shop").record, expected);
    EXPECT_EQ(before.profileForUrl("https://www.shop3.example"), "shop");
}

TEST(BatchImport, ErrorStopsTheImportAfterSavingTheProfilesReadBeforeIt)
{
    TempBaseDir dir;
    dir.writeLines("batch/a.txt", batchLines("A", "1"));
    // Writing a file inside b.txt makes b.txt a folder, so selecting it fails.
    dir.writeLines("batch/b.txt/inside", {"a folder where a file was listed"});
    dir.writeLines("batch/c.txt", batchLines("C", "3"));
    const ImportOutcome out
        = BatchImport(dir.workspace(), SiteProfileStore(dir.workspace())).importFiles({"a.txt", "b.txt", "c.txt"});

    EXPECT_TRUE(out.error.contains(dir.path("batch/b.txt"))) << out.error.toStdString();
    EXPECT_EQ(out.saved, QStringList{"a.txt"});
    // The error leaves queued empty even though a.txt was saved.
    EXPECT_EQ(out.queued, QStringList());
    ASSERT_TRUE(out.lastRead.has_value());
    EXPECT_EQ(out.lastRead->fileName, "a.txt");

    TempBaseDir single;
    // After the stop, the profile files must match those of a store where only A was ever saved.
    SiteProfileStore(single.workspace()).save("A", "https://www.shop1.example", asLoaded(sampleRecord("1")));
    EXPECT_EQ(profileFileBytes(dir), profileFileBytes(single));
}

// Only plain files are read, and only up to a size no site needs: a link to
// a device or to a pipe is refused at once (never read without end, never
// waited on), as is a file too large, each with its message. Deleting a link
// removes the link alone.
TEST(BatchImport, SpecialAndOversizedFilesAreRefusedWithoutWaiting)
{
    TempBaseDir dir;
    dir.writeLines("batch/a.txt", batchLines("A", "1"));
    dir.writeLines("outside.txt", batchLines("Out", "2"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.path("batch/pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.path("batch/pipe"), dir.path("batch/pipe link")));
    ASSERT_TRUE(QFile::link("/dev/zero", dir.path("batch/zero link")));
    ASSERT_TRUE(QFile::link(dir.path("outside.txt"), dir.path("batch/file link")));
    // The batch text is padded with blanks to exactly MaxFileBytes, so it must be shorter than
    // that. too large.txt is one byte longer.
    QByteArray large = batchLines("Large", "3").join("\r\n").toUtf8() + "\r\n";
    large += QByteArray(BatchImport::MaxFileBytes - large.size(), ' ');
    dir.writeBytes("batch/large.txt", large);
    dir.writeBytes("batch/too large.txt", large + "\n");
    const SiteProfileStore profiles(dir.workspace());
    const BatchImport import(dir.workspace(), profiles);

    struct Case {
        const char* file;
        QString error; // empty: read
    };
    // Each error is expected after the file's full path and a space.
    const Case cases[] = {
        {"pipe", "is not a batch file: only plain files can be imported."},
        {"pipe link", "is not a batch file: only plain files can be imported."},
        {"zero link", "is not a batch file: only plain files can be imported."},
        {"too large.txt", "is not a batch file: it is larger than 1024 KB."},
        {"large.txt", ""},
        {"file link", ""},
    };
    for (const Case& c : cases) {
        QElapsedTimer timer;
        timer.start();
        // a.txt goes first each time, so the outcome also shows that the file before the refused
        // one was saved.
        const ImportOutcome out = import.importFiles({"a.txt", c.file});
        // A pipe with no writer, or /dev/zero read to its end, would hold the import. Five seconds
        // is the bound for a refusal to count as immediate.
        EXPECT_LT(timer.elapsed(), 5000) << c.file;
        if (c.error.isEmpty()) {
            EXPECT_EQ(out.error, "") << c.file;
            EXPECT_EQ(out.saved, (QStringList{"a.txt", c.file}));
        } else {
            EXPECT_EQ(out.error, dir.path("batch/") + c.file + " " + c.error);
            EXPECT_EQ(out.saved, QStringList{"a.txt"}) << "the files before it are saved";
        }
    }

    // Deleting the links must leave their targets, the outside file and /dev/zero, in place.
    const DeleteOutcome out = import.deleteFiles({"pipe link", "zero link", "file link"});
    EXPECT_EQ(out.notDeleted, QStringList());
    EXPECT_TRUE(dir.exists("outside.txt"));
    EXPECT_TRUE(QFileInfo("/dev/zero").exists());
    for (const char* link : {"pipe link", "zero link", "file link"})
        EXPECT_FALSE(QFileInfo(dir.path("batch/") + link).isSymLink()) << link;
}

TEST(BatchImport, FailedWriteIsReportedAndNothingCountsAsSaved)
{
    TempBaseDir dir;
    dir.writeLines("batch/a.txt", batchLines("A", "1"));
    // A plain file named sites stands where the store's folder belongs, so writing the name list
    // under it fails.
    dir.writeLines("sites", {"a file where the folder should be"});
    const ImportOutcome out = BatchImport(dir.workspace(), SiteProfileStore(dir.workspace())).importFiles({"a.txt"});
    EXPECT_TRUE(out.error.startsWith("Cannot create file " + dir.path("sites/mvzplist.mvz"))) << out.error.toStdString();
    EXPECT_EQ(out.saved, QStringList());
    EXPECT_EQ(out.queued, QStringList());
}

TEST(BatchImport, NothingSelectedOrNoProfileNamedWritesNothing)
{
    TempBaseDir dir;
    dir.writeLines("batch/a.txt", batchLines(QString(), "1"));
    const SiteProfileStore profiles(dir.workspace());
    const BatchImport import(dir.workspace(), profiles);
    // An empty selection reads nothing, so lastRead stays empty.
    EXPECT_FALSE(import.importFiles({}).lastRead.has_value());
    // A file without PROFILE is still read into lastRead, but nothing is queued and the sites
    // folder is never made.
    const ImportOutcome out = import.importFiles({"a.txt"});
    EXPECT_EQ(out.lastRead->record, asLoaded(sampleRecord("1")));
    EXPECT_EQ(out.queued, QStringList());
    EXPECT_FALSE(dir.exists("sites"));
}

TEST(BatchImport, DeleteRemovesSelectedFilesAndSaysWhichStayed)
{
    TempBaseDir dir;
    for (const QString f : {"a.txt", "b.txt", "keep.txt", "sub/inner.txt"})
        dir.writeLines("batch/" + f, {"x"});
    dir.writeLines("outside.txt", {"x"});
    const SiteProfileStore profiles(dir.workspace());
    const BatchImport import(dir.workspace(), profiles);

    // A missing file and a name that leaves the folder are not reported as not deleted, and
    // outside.txt survives.
    DeleteOutcome out = import.deleteFiles({"a.txt", "gone.txt", "b.txt", "../outside.txt"});
    EXPECT_EQ(out.remaining, QStringList{"keep.txt"});
    EXPECT_EQ(out.notDeleted, QStringList());
    EXPECT_EQ(out.message, "Files Deleted");
    EXPECT_TRUE(dir.exists("outside.txt"));
    EXPECT_EQ(import.deleteFiles({}).message, "Files Deleted");

    // A folder cannot be deleted and is reported by name. remaining is empty because keep.txt goes
    // and sub, being a folder, is never listed.
    out = import.deleteFiles({"sub", "keep.txt"});
    EXPECT_EQ(out.notDeleted, QStringList{"sub"});
    EXPECT_EQ(out.message, "These files could not be deleted:\nsub");
    EXPECT_EQ(out.remaining, QStringList());
}

} // namespace
