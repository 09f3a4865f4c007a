// One site submitted to 100, 1,000 or 10,000 generated engines through the real main window,
// as a user runs it, against a loopback server in a process of its own with
// one thread that answers at once; beside it, the same form POSTs sent by a
// bare libcurl loop on one reused easy handle with the client's options
// (HTTP/1.0, a fresh connection per request, the same body). The two
// alternate in pairs, the first of each pair taking turns, and each pair
// gives a ratio: the run's speed over the bare loop's.
//
// Two modes, each its own pairs: "hidden", the window made but not shown, and
// "shown", the window shown on its Submit tab, so whatever the run changes
// is laid out and painted (the offscreen platform paints too), as a user
// watching the run sees it.
//
// The run meets what a user's run meets: the site has a saved profile that
// the run loads through the store (and stamps after the site), an error log
// exists, and every definition file holds the whole category table and a
// realistic Fields and ExtraFields section.
//
// Arguments, in any order:
//   a number     the engines per run; without one, the benchmark runs
//                itself once for each of 100, 1,000 and 10,000 engines, each
//                in a process of its own so that each size's resident memory
//                is its own;
//   "shown" or "hidden"  only that mode;
//   "run-only"   only the run, "bare-only" only the bare loop, each for the
//                same rounds: for instruction counts (valgrind --tool=callgrind)
//                and system call counts (strace -c) per side.
// The process's resident memory after the runs (the window still open) is
// printed last, to compare runs of different sizes.
#include "BareCurlPost.h"
#include "FastLoopbackServer.h"
#include "MainWindowBench.h"
#include "Rounds.h"
#include "core/catalogue/CategoryTable.h"
#include "core/catalogue/EngineSelection.h"
#include "core/site/SiteProfileStore.h"
#include "core/site/SiteQueue.h"
#include "core/submission/ErrorLog.h"
#include "core/submission/SubmissionRun.h"
#include "core/workspace/Workspace.h"
#include "gui/MainWindow.h"
#include "gui/UiServices.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

int engineCount = 1000; // requests per side and round; an argument may change it
constexpr int PairCount = 7; // per mode

const QString SiteAddress = QStringLiteral("http://www.example.com");
const QByteArray Answer = "<html><body>Thank you for your submission.</body></html>";

// What every engine's form receives for the profile below: the site's texts
// form-encoded, the engine's category value and extra fields as written.
const QByteArray Form = "URL=http%3A%2F%2Fwww.example.com&Title=Example+Site&ContactName=Jane+Doe"
                        "&ContactEmail=webmaster%40example.com&Company=Example+Works+Ltd.&Street=12+Harbour+Road"
                        "&City=Brennmoor&State=NS&Zip=B3H+1A1&Country=Canada&Phone=902-555-0142"
                        "&Description=Examples+of+every+kind%2C+made+to+order.++"
                        "&Keywords=examples%2C+samples%2C+models%2C+patterns%2C+templates%2C+designs%2C+ideas%2C+"
                        "guides%2C+lessons%2C+tutorials%2C+demos%2C+cases%2C+specimens%2C+prototypes%2C+mockups%2C+"
                        "drafts%2C+sketches%2C+outlines"
                        "&Category=Computer/Internet&Mode=suggest&Geography=&";

SiteRecord profileRecord()
{
    SiteRecord r;
    r.forward = QStringLiteral("http://");
    r.url = QStringLiteral("www.example.com");
    r.title = QStringLiteral("Example Site");
    r.desc = QStringList{QStringLiteral("Examples of every kind, made to order.")};
    r.category = QStringLiteral("Computer => Internet");
    const char* const words[] = {"examples", "samples", "models", "patterns", "templates", "designs", "ideas", "guides",
        "lessons", "tutorials", "demos", "cases", "specimens", "prototypes", "mockups", "drafts", "sketches", "outlines"};
    for (int i = 0; i < 18; ++i)
        r.keys[i] = QString::fromLatin1(words[i]);
    r.name = QStringLiteral("Jane Doe");
    r.company = QStringLiteral("Example Works Ltd.");
    r.city = QStringLiteral("Brennmoor");
    r.country = QStringLiteral("Canada");
    r.email = QStringLiteral("webmaster@example.com");
    r.address = QStringLiteral("12 Harbour Road");
    r.state = QStringLiteral("NS");
    r.zip = QStringLiteral("B3H 1A1");
    r.phone = QStringLiteral("902-555-0142");
    r.fax = QStringLiteral("902-555-0143");
    return r;
}

// An engine's category value, in the style of the shipped data files.
QByteArray categoryValue(const QString& text)
{
    QString v = text;
    v.replace(QStringLiteral(" => "), QStringLiteral("/")).replace(QStringLiteral(" & "), QStringLiteral("_and_"));
    v.replace(u' ', u'_');
    return v.toUtf8();
}

QByteArray definitionFile(const QString& action, int engine)
{
    QByteArray f = "[Fields]\r\nURL=URL\r\nTITLE=Title\r\nNAME=ContactName\r\nEMAIL=ContactEmail\r\n"
                   "COMPANY=Company\r\nADDRESS=Street\r\nCITY=City\r\nSTATE=State\r\nZIP=Zip\r\n"
                   "COUNTRY=Country\r\nPHONE=Phone\r\nDESC=Description\r\nKEYWORDS=Keywords\r\n"
                   "category=Category\r\n\r\n[Categories]\r\n";
    const QStringList& categories = CategoryTable::texts();
    for (int i = 0; i < categories.size(); ++i)
        f += QByteArray::number(i) + '=' + categoryValue(categories.at(i)) + "\r\n";
    f += "\r\n[ExtraFields]\r\nextrafields=2\r\nExtra1=Mode,suggest\r\nExtra2=Geography,\r\n";
    f += "\r\n[SITE]\r\nACTION=" + action.toUtf8() + "\r\nMETHOD=POST\r\nURL=http://engine" + QByteArray::number(engine)
        + ".example/add/\r\n";
    return f;
}

// Microseconds per request of one run over every engine, started by the
// "Submit!" button; a run that did not submit to every engine ends the
// benchmark.
double runMicros(QPushButton& submit, const SubmissionRun& run)
{
    QElapsedTimer t;
    t.start();
    submit.click();
    const double micros = double(t.nsecsElapsed()) / 1000.0 / engineCount;
    if (run.succeeded().size() != engineCount) {
        std::fprintf(stderr, "the run succeeded with %d engines of %d\n", int(run.succeeded().size()), engineCount);
        std::exit(1);
    }
    return micros;
}

// The reference: the same requests on one easy handle, the address set
// before each. The addresses are made as they are sent, as the run makes
// them: a list of them kept here would count in the process's memory as if
// the run held it.
class BareLoop {
public:
    explicit BareLoop(const QString& urlBeforeNumber)
        : m_urlBeforeNumber(urlBeforeNumber.toUtf8())
        , m_post(Form)
    {
    }

    double micros()
    {
        QElapsedTimer t;
        t.start();
        QByteArray url;
        for (int i = 0; i < engineCount; ++i) {
            url = m_urlBeforeNumber;
            url += QByteArray::number(i);
            m_post.setUrl(url);
            if (!m_post.post())
                ++m_failures;
        }
        return double(t.nsecsElapsed()) / 1000.0 / engineCount;
    }
    int failures() const { return m_failures; }

private:
    QByteArray m_urlBeforeNumber;
    BareCurlPost m_post;
    int m_failures = 0;
};

void printRatios(const char* mode, const Rounds& morvex, const Rounds& reference, const Rounds& speed, bool both)
{
    std::printf("%s, %d engines: microseconds per request, run %6.1f min %6.1f median; bare loop %6.1f min %6.1f "
                "median\n",
        mode, engineCount, morvex.min(), morvex.median(), reference.min(), reference.median());
    if (!both)
        return;
    std::printf("%s, %d engines: per-pair ratios (run speed / bare loop speed):", mode, engineCount);
    for (double r : speed.samples)
        std::printf(" %.2f", r);
    std::printf("\n%s, %d engines: min %.2f median %.2f\n", mode, engineCount, speed.min(), speed.median());
}

// Runs this program again with the given number of engines and the other
// arguments as they were; false when it failed.
bool runForSize(char** argv, int engines)
{
    std::vector<std::string> args{argv[0], std::to_string(engines)};
    for (char** a = argv + 1; *a; ++a)
        args.emplace_back(*a);
    std::vector<char*> pointers;
    for (std::string& a : args)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(pointers[0], pointers.data());
        std::perror("execv");
        std::_Exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool hiddenMode = true;
    bool shownMode = true;
    bool runSide = true;
    bool bareSide = true;
    bool sizeGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "shown") == 0)
            hiddenMode = false;
        else if (std::strcmp(argv[i], "hidden") == 0)
            shownMode = false;
        else if (std::strcmp(argv[i], "run-only") == 0)
            bareSide = false;
        else if (std::strcmp(argv[i], "bare-only") == 0)
            runSide = false;
        else if (std::atoi(argv[i]) > 0) {
            engineCount = std::atoi(argv[i]);
            sizeGiven = true;
        } else {
            std::fprintf(stderr, "usage: %s [engines] [shown|hidden] [run-only|bare-only]\n", argv[0]);
            return 2;
        }
    }

    if (!sizeGiven) {
        bool ok = true;
        for (int engines : {100, 1000, 10000})
            ok = runForSize(argv, engines) && ok;
        return ok ? 0 : 1;
    }

    // First, before Qt and before any thread: the server's process is forked.
    FastLoopbackServer server(Answer, [](const FastLoopbackServer::Request& r) {
        return r.requestLine().startsWith("POST ") && r.requestLine().endsWith(" HTTP/1.0") && r.body == Form
            && r.header("Content-Type") == "application/x-www-form-urlencoded";
    });

    BenchApplication app(argc, argv);

    QTemporaryDir base;
    QDir().mkpath(base.filePath("data"));
    QDir().mkpath(base.filePath("sites"));
    const QString urlBeforeNumber = server.url(QStringLiteral("/cgi-bin/add.cgi?engine="));
    QStringList engines;
    for (int i = 0; i < engineCount; ++i) {
        const QString name = QStringLiteral("Engine %1").arg(i, 5, 10, QLatin1Char('0'));
        engines << name;
        writeFile(base.filePath("data/" + name + ".mvz"), definitionFile(urlBeforeNumber + QString::number(i), i));
    }
    writeFile(base.filePath("data/categories.mvz"), CategoryTable::texts().join("\r\n").toUtf8() + "\r\n");
    writeFile(base.filePath("data/sites.mvz"), engines.join("\r\n").toUtf8() + "\r\n");
    writeFile(base.filePath("data/mvversion.mvz"), "[VERSION]\r\nversion=2.35\r\n");
    QDir::setCurrent(base.path());
    SiteProfileStore(Workspace(base.path())).save(QStringLiteral("Example"), SiteAddress, profileRecord());
    ErrorLog::clear(); // so that failures would be logged

    struct Mode {
        const char* name;
        bool shown;
        Rounds morvex, reference, speed;
    };
    std::vector<Mode> modes;
    if (hiddenMode)
        modes.push_back({"hidden", false, {}, {}, {}});
    if (shownMode)
        modes.push_back({"shown", true, {}, {}, {}});
    BareLoop bare(urlBeforeNumber);
    double firstRun = 0;
    double firstBare = 0;
    double residentAfterRuns = 0;
    {
        MainWindow window;
        part<QComboBox>(window, "timeOutBox").setEditText(QStringLiteral("60"));
        part<EngineSelection>(window, "engineSelection").setChosen(engines); // the run queue follows
        engines = QStringList(); // the window holds its own
        part<SiteQueue>(window, "siteQueue").setSites({SiteAddress});
        part<QTabWidget>(window, "tabs").setCurrentWidget(&part<QWidget>(window, "submitPage"));
        QApplication::processEvents();
        QPushButton& submit = part<QPushButton>(window, "submitButton");
        const SubmissionRun& run = part<SubmissionRun>(window, "submissionRun");
        const auto runOnce = [&] { return runSide ? runMicros(submit, run) : 0.0; };
        const auto bareOnce = [&] { return bareSide ? bare.micros() : 0.0; };

        // Warms up both sides and the server. The run's first pass also reads
        // every definition file, which later runs take from memory.
        firstRun = runOnce();
        firstBare = bareOnce();
        for (Mode& mode : modes) {
            if (mode.shown) {
                if (!showExposed(window)) {
                    std::fprintf(stderr, "the window was not shown\n");
                    return 1;
                }
            }
            for (int pair = 0; pair < PairCount; ++pair) {
                if (pair % 2 == 0) {
                    mode.morvex.add(runOnce());
                    mode.reference.add(bareOnce());
                } else {
                    mode.reference.add(bareOnce());
                    mode.morvex.add(runOnce());
                }
                if (runSide && bareSide)
                    mode.speed.add(mode.reference.samples.back() / mode.morvex.samples.back());
            }
        }
        residentAfterRuns = residentMegabytes();
    }
    UiServices::install(nullptr);

    std::printf("One site with a saved profile, %d engines with full definition files; %d pairs per mode,\n"
                "alternating (first of each pair in turn), after one of each to warm up\n",
        engineCount, PairCount);
    for (const Mode& mode : modes)
        printRatios(mode.name, mode.morvex, mode.reference, mode.speed, runSide && bareSide);
    std::printf("warm-up pair, the run reading every definition file: %.1f against %.1f microseconds\n", firstRun,
        firstBare);
    if (bare.failures())
        std::printf("bare loop: %d requests failed\n", bare.failures());
    std::printf("resident memory after the runs, the window still open: %.1f MB\n", residentAfterRuns);
    server.stop();
    return 0;
}
