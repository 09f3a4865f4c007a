// One site submitted to 1,000 generated engines through the real main window
// (made on the offscreen platform, not shown, as the tests drive it) against
// a loopback server in a process of its own, beside the same 1,000 form POSTs
// sent by a bare libcurl loop on one reused easy handle with the client's
// options (HTTP/1.0, a fresh connection per request, the same body). The two
// alternate in paired rounds, the first of each pair taking turns.
//
// The run meets what a user's run meets: the site has a saved profile that
// the run loads through the store (and stamps after the site), an error log
// exists, and every definition file holds the whole category table and a
// realistic Fields and ExtraFields section.
//
// Arguments, in any order:
//   a number     the engines per run (1,000 unless given);
//   "shown"      the window is shown on its Submit tab, so every list and
//                counter change is laid out and painted (the offscreen
//                platform paints too), as a user watching the run sees it;
//   "run-only"   only the run, "bare-only" only the bare loop, each for the
//                same rounds: for instruction counts (valgrind --tool=callgrind)
//                and system call counts (strace -c) per side.
#include "BareCurlPost.h"
#include "LoopbackServerProcess.h"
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

namespace {

int engineCount = 1000; // requests per side and round; an argument may change it
constexpr int RoundCount = 11;
constexpr int ShownRoundCount = 5; // a shown run at 1,000 engines takes seconds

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
    const char* const words[] = {"examples", "samples", "models", "patterns", "templates", "designs", "ideas",
        "guides", "lessons", "tutorials", "demos", "cases", "specimens", "prototypes", "mockups", "drafts",
        "sketches", "outlines"};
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
    f += "\r\n[SITE]\r\nACTION=" + action.toUtf8() + "\r\nMETHOD=POST\r\nURL=http://engine"
        + QByteArray::number(engine) + ".example/add/\r\n";
    return f;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Answers every message at once, so the run never waits for a person; an
// error box ends the benchmark.
class SilentServices : public QtUiServices {
public:
    void showMessage(QWidget*, const QString&) override {}
    void showError(QWidget*, const QString& text) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
        std::exit(1);
    }
    int execDialog(QDialog*) override { return QDialog::Rejected; } // the first-use offer must not wait for anyone
};

// A part of the window by its objectName; the benchmark cannot run without it.
template <typename T>
T& part(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found) {
        std::fprintf(stderr, "no %s in the main window\n", name);
        std::exit(1);
    }
    return *found;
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
// before each.
class BareLoop {
public:
    explicit BareLoop(const QStringList& urls)
        : m_post(Form)
    {
        for (const QString& u : urls)
            m_urls << u.toUtf8();
    }

    double micros()
    {
        QElapsedTimer t;
        t.start();
        for (const QByteArray& url : m_urls) {
            m_post.setUrl(url);
            if (!m_post.post())
                ++m_failures;
        }
        return double(t.nsecsElapsed()) / 1000.0 / m_urls.size();
    }
    int failures() const { return m_failures; }

private:
    QList<QByteArray> m_urls;
    BareCurlPost m_post;
    int m_failures = 0;
};

} // namespace

int main(int argc, char** argv)
{
    bool shown = false;
    bool runSide = true;
    bool bareSide = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "shown") == 0)
            shown = true;
        else if (std::strcmp(argv[i], "run-only") == 0)
            bareSide = false;
        else if (std::strcmp(argv[i], "bare-only") == 0)
            runSide = false;
        else if (std::atoi(argv[i]) > 0)
            engineCount = std::atoi(argv[i]);
        else {
            std::fprintf(stderr, "usage: %s [engines] [shown] [run-only|bare-only]\n", argv[0]);
            return 2;
        }
    }
    const int rounds = shown ? ShownRoundCount : RoundCount;

    // First, before Qt and before any thread: the server's process is forked.
    LoopbackServerProcess server([](ScriptedHttpServer& s) { s.setDefaultReply(ScriptedReply::ok(Answer)); },
        [](const ScriptedHttpServer& s) {
            int wrong = 0;
            for (const RecordedRequest& r : s.requests())
                wrong += r.method != "POST" || r.version != "HTTP/1.0" || r.body != Form
                    || r.header("Content-Type") != "application/x-www-form-urlencoded";
            std::printf("server (own process): %d requests seen, %d not as expected\n", s.requestCount(), wrong);
        });

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    SilentServices services;
    UiServices::install(&services);

    QTemporaryDir base;
    QDir().mkpath(base.filePath("data"));
    QDir().mkpath(base.filePath("sites"));
    QStringList engines, urls;
    for (int i = 0; i < engineCount; ++i) {
        const QString name = QStringLiteral("Engine %1").arg(i, 4, 10, QLatin1Char('0'));
        const QString url = server.url(QStringLiteral("/cgi-bin/add.cgi?engine=%1").arg(i));
        engines << name;
        urls << url;
        writeFile(base.filePath("data/" + name + ".mvz"), definitionFile(url, i));
    }
    writeFile(base.filePath("data/categories.mvz"), CategoryTable::texts().join("\r\n").toUtf8() + "\r\n");
    writeFile(base.filePath("data/sites.mvz"), engines.join("\r\n").toUtf8() + "\r\n");
    writeFile(base.filePath("data/mvversion.mvz"), "[VERSION]\r\nversion=2.35\r\n");
    QDir::setCurrent(base.path());
    SiteProfileStore(Workspace(base.path())).save(QStringLiteral("Example"), SiteAddress, profileRecord());
    ErrorLog::clear(); // so that failures would be logged

    Rounds morvex;
    Rounds reference;
    Rounds speed; // bare time / run time, per round
    BareLoop bare(urls);
    double firstRun = 0;
    double firstBare = 0;
    {
        MainWindow window;
        part<QComboBox>(window, "timeOutBox").setEditText(QStringLiteral("60"));
        part<EngineSelection>(window, "engineSelection").setChosen(engines); // the run queue follows
        part<SiteQueue>(window, "siteQueue").setSites({SiteAddress});
        if (shown) {
            part<QTabWidget>(window, "tabs").setCurrentWidget(&part<QWidget>(window, "submitPage"));
            window.show();
        }
        QApplication::processEvents();
        QPushButton& submit = part<QPushButton>(window, "submitButton");
        const SubmissionRun& run = part<SubmissionRun>(window, "submissionRun");
        const auto runOnce = [&] { return runSide ? runMicros(submit, run) : 0.0; };
        const auto bareOnce = [&] { return bareSide ? bare.micros() : 0.0; };

        // Warms up both sides and the server. The run's first pass also reads
        // every definition file, which later runs take from memory.
        firstRun = runOnce();
        firstBare = bareOnce();
        for (int round = 0; round < rounds; ++round) {
            if (round % 2 == 0) {
                morvex.add(runOnce());
                reference.add(bareOnce());
            } else {
                reference.add(bareOnce());
                morvex.add(runOnce());
            }
            if (runSide && bareSide)
                speed.add(reference.samples.back() / morvex.samples.back());
        }
    }
    UiServices::install(nullptr);

    std::printf("One site with a saved profile, %d engines with full definition files; %d rounds per side,\n"
                "alternating (first of each pair in turn), after one of each to warm up\n",
        engineCount, rounds);
    std::printf("  microseconds per request                   min   median\n");
    if (runSide)
        std::printf("  submission run (main window, %s): %6.1f   %6.1f\n", shown ? "    shown" : "offscreen",
            morvex.min(), morvex.median());
    if (bareSide)
        std::printf("  bare libcurl loop (one easy handle):     %6.1f   %6.1f\n", reference.min(),
            reference.median());
    if (runSide && bareSide)
        std::printf("  run speed / bare, paired per round:      %6.2f   %6.2f   (goal: median at least 0.80)\n",
            speed.min(), speed.median());
    std::printf("  warm-up pair, the run reading every definition file: %.1f against %.1f\n", firstRun, firstBare);
    if (bare.failures())
        std::printf("bare loop: %d requests failed\n", bare.failures());
    server.stop();
    return 0;
}
