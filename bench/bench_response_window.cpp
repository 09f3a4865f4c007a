// What the "HTTP Responses" window costs a user: a site submitted through the
// real main window, shown on its Submit tab, with the window open, to engines
// that each answer 4 MB (a page of search results: one paragraph of links,
// its source in lines of about 100 characters), from a loopback server in a
// process of its own. For 1 and for 5 engines (a run each, one after the
// other in the same process) it prints:
//   - the resident memory before the run, after it and at its highest (the
//     process's peak so far);
//   - the processor time of the run (user and system);
//   - the longest stall of the event loop: the largest gap between two ticks
//     of a 16 ms timer, and how many gaps were longer than two frames (33 ms).
// Once the last page has been made into text, the resident memory is printed
// again. The window is then scrolled through its answer a page at a time,
// and the same stall figures are printed for that.
//
// Arguments: "no-window" runs without opening the window (the reference).
#include "FastLoopbackServer.h"
#include "MainWindowBench.h"
#include "core/catalogue/CategoryTable.h"
#include "core/catalogue/EngineSelection.h"
#include "core/site/SiteProfileStore.h"
#include "core/site/SiteQueue.h"
#include "core/workspace/Workspace.h"
#include "core/submission/SubmissionRun.h"
#include "gui/MainWindow.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/pages/SubmitPage.h"
#include "gui/widgets/PlainTextView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <sys/resource.h>

namespace {

constexpr qsizetype AnswerSize = qsizetype{4} * 1024 * 1024;
constexpr int FrameMs = 16;

QByteArray answer()
{
    QByteArray page = "<html><head><title>Results</title></head><body><p>";
    int link = 0;
    while (page.size() < AnswerSize - 200) {
        const QByteArray n = QByteArray::number(++link);
        page += "<b>word</b> <a href=\"http://www.result" + n + ".test/\">Result " + n + "</a> for your words\n";
    }
    return page + "</p></body></html>\n";
}

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The gaps between the ticks of a frame timer while it runs.
class StallWatch {
public:
    StallWatch()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(FrameMs);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            const qint64 gap = now - m_last;
            m_longest = std::max(m_longest, gap);
            m_long += gap > 2 * FrameMs + 1;
            m_last = now;
        });
        m_clock.start();
        m_ticker.start();
    }
    qint64 longestMs() const { return m_longest; }
    int longGaps() const { return m_long; }

private:
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    int m_long = 0;
};

} // namespace

int main(int argc, char** argv)
{
    const bool withWindow = !(argc > 1 && std::strcmp(argv[1], "no-window") == 0);
    FastLoopbackServer server(answer(), [](const FastLoopbackServer::Request&) { return true; });

    BenchApplication app(argc, argv);

    QTemporaryDir base;
    QDir().mkpath(base.filePath("data"));
    QDir().mkpath(base.filePath("sites"));
    QStringList engines;
    for (int i = 0; i < 5; ++i) {
        const QString name = QStringLiteral("Engine %1").arg(i);
        engines << name;
        writeFile(base.filePath("data/" + name + ".mvz"),
            "[SITE]\r\nACTION=" + server.url(QStringLiteral("/add?e=%1").arg(i)).toUtf8() + "\r\nMETHOD=GET\r\n");
    }
    writeFile(base.filePath("data/categories.mvz"), CategoryTable::texts().join("\r\n").toUtf8() + "\r\n");
    writeFile(base.filePath("data/sites.mvz"), engines.join("\r\n").toUtf8() + "\r\n");
    writeFile(base.filePath("data/mvversion.mvz"), "[VERSION]\r\nversion=2.35\r\n");
    QDir::setCurrent(base.path());
    SiteRecord site;
    site.forward = QStringLiteral("http://");
    site.url = QStringLiteral("www.example.com");
    site.title = QStringLiteral("Example Site");
    SiteProfileStore(Workspace(base.path())).save(QStringLiteral("Example"), QStringLiteral("http://www.example.com"), site);

    MainWindow window;
    part<QComboBox>(window, "timeOutBox").setEditText(QStringLiteral("60"));
    part<SiteQueue>(window, "siteQueue").setSites({QStringLiteral("http://www.example.com")});
    part<QTabWidget>(window, "tabs").setCurrentWidget(&part<QWidget>(window, "submitPage"));
    if (!showExposed(window)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    if (withWindow)
        part<SubmitPage>(window, "submitPage").openTraceWindow();
    QApplication::processEvents();
    const SubmissionRun& run = part<SubmissionRun>(window, "submissionRun");
    std::printf("%s the window; resident at start %.1f MB\n", withWindow ? "with" : "without", residentMegabytes());
    for (int count : {1, 5}) {
        part<EngineSelection>(window, "engineSelection").setChosen(engines.mid(0, count));
        QApplication::processEvents();
        const double before = residentMegabytes();
        const double cpuBefore = processorSeconds();
        QElapsedTimer wall;
        wall.start();
        {
            StallWatch stalls;
            part<QPushButton>(window, "submitButton").click();
            QApplication::processEvents();
            std::printf("%d answer(s) of 4 MB: resident %.1f -> %.1f MB (peak so far %.1f MB), processor %.2f s, "
                        "wall %.2f s, longest stall %lld ms, %d stalls over two frames\n",
                count, before, residentMegabytes(), residentMegabytes("VmHWM:"), processorSeconds() - cpuBefore,
                double(wall.elapsed()) / 1000.0, qlonglong(stalls.longestMs()), stalls.longGaps());
        }
        if (run.succeeded().size() != count) {
            std::fprintf(stderr, "the run succeeded with %d engines of %d\n", int(run.succeeded().size()), count);
            return 1;
        }
    }
    if (!withWindow)
        return 0;

    auto* trace = window.findChildren<ResponseTraceWindow*>().value(0);
    auto* view = trace ? trace->findChild<PlainTextView*>(QStringLiteral("responseView")) : nullptr;
    if (!view)
        return 0;
    // The last page is made into text and rows a part at a time.
    QElapsedTimer made;
    made.start();
    while ((view->text().isEmpty() || !view->hasAllRows()) && made.elapsed() < 10000)
        QApplication::processEvents();
    std::printf("the last page made into text: resident %.1f MB\n", residentMegabytes());
    const double cpuBefore = processorSeconds();
    StallWatch stalls;
    QScrollBar* bar = view->verticalScrollBar();
    int pages = 0;
    for (int at = 0; at < bar->maximum() && pages < 2000; at += bar->pageStep(), ++pages) {
        bar->setValue(at);
        view->viewport()->repaint();
        QApplication::processEvents();
    }
    std::printf("scrolled %d pages: processor %.2f s, longest stall %lld ms, %d stalls over two frames, resident "
                "%.1f MB\n",
        pages, processorSeconds() - cpuBefore, qlonglong(stalls.longestMs()), stalls.longGaps(), residentMegabytes());
    return 0;
}
