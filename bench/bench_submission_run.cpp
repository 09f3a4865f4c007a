// One site submitted to 1,000 generated engines through the real main window
// (offscreen) against a loopback server, beside the same 1,000 requests sent
// by a bare libcurl loop in the same process.
#include "core/catalogue/EngineSelection.h"
#include "core/site/CurrentSite.h"
#include "core/site/SiteQueue.h"
#include "gui/MainWindow.h"
#include "gui/UiServices.h"
#include "support/ScriptedHttpServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>

namespace {

constexpr int Engines = 1000;

// Answers every message at once, so the run never waits for a person.
class SilentServices : public QtUiServices {
public:
    void showMessage(QWidget*, const QString&) override {}
    void showError(QWidget*, const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    int execDialog(QDialog*) override { return QDialog::Rejected; } // the first-use offer must not wait for anyone
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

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

size_t discard(char*, size_t size, size_t n, void*) { return size * n; }

double bareRate(const QStringList& urls, const QByteArray& body)
{
    CURL* e = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Morvex");
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.constData());
    QElapsedTimer t;
    t.start();
    for (const QString& url : urls) {
        const QByteArray u = url.toUtf8();
        curl_easy_setopt(e, CURLOPT_URL, u.constData());
        curl_easy_perform(e);
    }
    const double seconds = std::max<qint64>(t.elapsed(), 1) / 1000.0;
    curl_slist_free_all(headers);
    curl_easy_cleanup(e);
    return urls.size() / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    SilentServices services;
    UiServices::install(&services);

    ScriptedHttpServer server;
    QTemporaryDir base;
    QDir().mkpath(base.filePath("data"));
    QStringList engines, urls;
    for (int i = 0; i < Engines; ++i) {
        const QString name = QStringLiteral("Engine %1").arg(i, 4, 10, QLatin1Char('0'));
        const QString url = server.url(QStringLiteral("/add/%1").arg(i));
        engines << name;
        urls << url;
        writeFile(base.filePath("data/" + name + ".mvz"),
            "[Fields]\r\nURL=url\r\nTITLE=title\r\nNAME=name\r\nEMAIL=email\r\nDESC=desc\r\nKEYWORDS=keys\r\n"
            "category=cat\r\n\r\n[Categories]\r\n0=General\r\n\r\n[SITE]\r\nACTION="
                + url.toUtf8() + "\r\nMETHOD=POST\r\nURL=http://engine.example/\r\n");
    }
    writeFile(base.filePath("data/categories.mvz"), "Arts\r\n");
    writeFile(base.filePath("data/sites.mvz"), engines.join("\r\n").toUtf8() + "\r\n");
    writeFile(base.filePath("data/mvversion.mvz"), "[VERSION]\r\nversion=2.35\r\n");
    QDir::setCurrent(base.path());

    double runRate = 0;
    QByteArray body;
    {
        MainWindow window;
        CurrentSite& site = part<CurrentSite>(window, "currentSite");
        SiteRecord record = site.record();
        record.forward = QStringLiteral("http://");
        record.url = QStringLiteral("www.example.com");
        record.title = QStringLiteral("Example Site");
        site.setRecord(record);
        site.recomputeFullUrl();
        part<QComboBox>(window, "timeOutBox").setEditText(QStringLiteral("60"));
        part<EngineSelection>(window, "engineSelection").setChosen(engines); // the run queue follows
        part<SiteQueue>(window, "siteQueue").setSites({QStringLiteral("http://www.example.com")});
        QElapsedTimer t;
        t.start();
        part<QPushButton>(window, "submitButton").click();
        runRate = Engines / (std::max<qint64>(t.elapsed(), 1) / 1000.0);
        if (server.requestCount() != Engines)
            std::fprintf(stderr, "only %d requests arrived\n", server.requestCount());
        body = server.requests().value(0).body;
    }
    const double bare = bareRate(urls, body);

    std::printf("One site, %d engines, loopback server\n", Engines);
    std::printf("%-40s %12s\n", "", "requests/s");
    std::printf("%-40s %12.0f\n", "submission run (main window, offscreen)", runRate);
    std::printf("%-40s %12.0f\n", "bare libcurl loop (reference)", bare);
    std::printf("ratio: %.2f of the bare loop (goal: at least 0.50)\n", runRate / bare);
    UiServices::install(nullptr);
    return 0;
}
