#include "core/ranking/RankingCheck.h"

#include "core/io/Convert.h"
#include "core/net/HttpClient.h"
#include "core/ranking/QueryText.h"
#include "core/ranking/RankEngines.h"
#include "core/ranking/ResultPage.h"

#include <QCoreApplication>

#include <algorithm>

// The state of one engine within a check.
struct RankingCheck::EngineRun {
    RankEngine engine;
    const RankEngines::Info& info;
    QString host;
    int depth;
    const QString& site;
    const QString& encodedPhrase;
    int pageStart = 0;
    int foundOnPage = 0; // F: the position on the last page scanned
    int earlierResults = 0; // O: the results of the pages before it
    Shown before; // what the tab showed before the check
};

RankingCheck::RankingCheck(QObject* parent)
    : QObject(parent)
    , m_client(new HttpClient(this))
{
    m_client->setUserAgent(QStringLiteral("Morvex"));
    // The page is scanned as it arrives; the client keeps none of it. A
    // result page may be long: it comes in pieces of up to 256 KB, each
    // handled in one pass of events rather than sixteen.
    m_client->setKeepBody(false);
    m_client->setReceiveBufferSize(256 * 1024);
    for (RankEngine e : AllRankEngines)
        m_shown[RankEngines::indexOf(e)].caption = RankEngines::info(e).designCaption.toString();
    connect(m_client, &HttpClient::header, this, [this](const QString&, const QString& value) {
        if (m_page)
            m_page->addHeader(value);
    });
    connect(m_client, &HttpClient::transfer, this, [this](qint64, const QByteArray& piece) {
        if (m_page)
            m_page->addBody(piece);
    });
    connect(m_client, &HttpClient::disconnected, this, [this](int code, const QString& text) {
        if (code == HttpClient::AnswerTimedOut)
            m_timedOut = text;
    });
}

RankingCheck::~RankingCheck()
{
    *m_alive = false;
}

void RankingCheck::setProxy(const QString& server, std::uint16_t port)
{
    m_client->setProxyServer(server);
    m_client->setProxyPort(port);
}

void RankingCheck::setTimeout(const QString& seconds)
{
    m_client->setTimeout(Convert::secondsOrNone(seconds));
}

int RankingCheck::searchDepth(const QString& depthText)
{
    int depth = 0;
    if (!Convert::tryToInt(depthText, depth))
        return 100;
    return std::min(depth, 500);
}

QString RankingCheck::caption(RankEngine engine) const
{
    return m_shown[RankEngines::indexOf(engine)].caption;
}

bool RankingCheck::isLampLit(RankEngine engine) const
{
    return m_shown[RankEngines::indexOf(engine)].lampLit;
}

int RankingCheck::position(RankEngine engine) const
{
    return m_shown[RankEngines::indexOf(engine)].position;
}

RankingSummary RankingCheck::summary(const QString& site, const QString& phrase, const QString& depth,
    const std::array<bool, 8>& ticked) const
{
    RankingSummary s;
    s.site = site;
    s.phrase = phrase;
    s.depth = depth;
    for (RankEngine e : AllRankEngines) {
        const int i = RankEngines::indexOf(e);
        s.rows[i] = {e, ticked[i], m_shown[i].position};
    }
    return s;
}

void RankingCheck::cancel()
{
    if (!m_running)
        return;
    m_cancelled = true;
    m_client->abort();
}

bool RankingCheck::stillWanted() const
{
    return !m_cancelled;
}

RankingCheck::Ending RankingCheck::run(const Request& request)
{
    if (m_running)
        return Ending::Refused;
    m_running = true;
    m_cancelled = false;
    const std::shared_ptr<bool> alive = m_alive;
    const auto stop = [&] {
        m_running = false;
        emit finished();
    };

    Ending ending = Ending::Completed;
    try {
        emit started();
        const int depth = searchDepth(request.depth);
        const QString phrase = QueryText::plusForBlanks(request.keyPhrase);
        emit keyPhraseChanged(phrase);
        const QString encodedPhrase = QueryText::encodeValue(phrase);
        for (RankEngine e : AllRankEngines) {
            if (!*alive)
                return Ending::Cancelled;
            if (m_cancelled) {
                ending = Ending::Cancelled;
                break;
            }
            if (request.ticked[RankEngines::indexOf(e)] && !checkEngine(e, depth, request.site, encodedPhrase)) {
                if (!*alive)
                    return Ending::Cancelled;
                ending = Ending::Cancelled;
                break;
            }
        }
    } catch (...) {
        if (*alive)
            stop();
        throw;
    }
    stop();
    return ending;
}

// One engine, from its first page to one of its ends. Returns false when the
// check was cancelled meanwhile.
bool RankingCheck::checkEngine(RankEngine engine, int depth, const QString& site, const QString& encodedPhrase)
{
    const std::shared_ptr<bool> alive = m_alive;
    const RankEngines::Info& info = RankEngines::info(engine);
    EngineRun run{engine, info, RankEngines::host(engine), depth, site, encodedPhrase, 0, 0, 0,
        m_shown[RankEngines::indexOf(engine)]};

    // An engine whose first page is apart asks for it whatever the depth.
    Step step = Step::Continue;
    if (info.firstPageApart)
        step = pageStep(run);
    while (step == Step::Continue && run.pageStart < depth)
        step = pageStep(run);

    if (step == Step::Cancelled) {
        if (*alive) {
            setLamp(engine, false);
            setCaption(engine, run.before.caption);
            setPosition(engine, run.before.position);
        }
        return false;
    }
    // A failed engine and Yahoo's redirect keep the caption they were given.
    if (step != Step::Ended)
        setCaption(engine, info.doneCaption.toString());
    const int found = run.foundOnPage > 0 ? run.foundOnPage + run.earlierResults : 0;
    setPosition(engine, std::min(found, MaxPosition));
    setLamp(engine, false);
    return true;
}

RankingCheck::Step RankingCheck::pageStep(EngineRun& run)
{
    const std::shared_ptr<bool> alive = m_alive;
    const RankEngine engine = run.engine;
    setLamp(engine, true);
    setCaption(engine, RankEngines::statusCaption(engine, run.pageStart));
    // Lets the lamp and the caption show before the request waits.
    QCoreApplication::processEvents();
    if (!*alive || !stillWanted())
        return Step::Cancelled;

    try {
        // The last page's buffer serves this one.
        QByteArray room = m_lastPage ? m_lastPage->takeRoom() : QByteArray();
        m_lastPage.reset();
        m_page = std::make_unique<ResultPage>(run.info.marker.toString(), run.info.delimiter.toString(), run.site,
            std::move(room));
        m_timedOut.clear();
        emit pageTextChanged();
        const QString url
            = QStringLiteral("http://") + run.host + RankEngines::pagePath(engine, run.encodedPhrase, run.pageStart);
        if (engine == RankEngine::AltaVista) {
            m_altaVistaUrl = url;
            emit altaVistaUrlChanged(url);
        }
        if (!*alive || !stillWanted())
            return Step::Cancelled;

        m_client->setUrl(url);
        const auto failed = [&](const QString& message) {
            finishPage();
            return stillWanted() ? pageFailed(run, message) : Step::Cancelled;
        };
        try {
            m_client->get();
        } catch (const HttpError& error) {
            return *alive ? failed(error.message()) : Step::Cancelled;
        }
        if (!*alive)
            return Step::Cancelled;
        // An answer that the time-out cut short is no page.
        if (!m_timedOut.isEmpty())
            return failed(HttpError(HttpClient::AnswerTimedOut, m_timedOut).message());
        const int found = finishPage();
        if (!stillWanted())
            return Step::Cancelled;
        run.foundOnPage = found;
    } catch (const std::exception& error) {
        // Anything that breaks the first page of an engine whose first page
        // is apart only ends that engine; elsewhere it ends the check.
        if (!run.info.firstPageApart || run.pageStart != 0)
            throw;
        if (!*alive)
            return Step::Cancelled;
        return stillWanted() ? pageFailed(run, errorText(error)) : Step::Cancelled;
    }
    run.pageStart += run.info.pageSize;
    if (run.foundOnPage > 0)
        return Step::Found;
    run.earlierResults += run.info.pageSize;
    return Step::Continue;
}

RankingCheck::Step RankingCheck::pageFailed(EngineRun& run, const QString& errorMessage)
{
    const std::shared_ptr<bool> alive = m_alive;
    setLamp(run.engine, false);
    if (run.engine == RankEngine::Yahoo && RankEngines::isNoMatchRedirect(errorMessage)) {
        setCaption(run.engine, RankEngines::NoMatchCaption.toString());
        return Step::Ended;
    }
    setCaption(run.engine, RankEngines::FailedCaption.toString());
    if (run.engine == RankEngine::InfoSeek) {
        emit message(QStringLiteral("Error   : ") + errorMessage);
        if (!*alive)
            return Step::Cancelled;
    }
    return Step::Ended;
}

// The answer's end: the site's position on it; the page is kept for the debug
// view (each header's value on a line of its own, then the body as it
// arrived, up to the limit the view shows).
int RankingCheck::finishPage()
{
    m_page->finish();
    const int position = m_page->position();
    m_lastPage = std::move(m_page);
    emit pageTextChanged();
    return position;
}

QString RankingCheck::pageText() const
{
    return m_lastPage ? m_lastPage->text() : QString();
}

// Changes what the tab shows of an engine, and says so when it did change.
template <typename T, typename Signal>
void RankingCheck::show(RankEngine engine, T Shown::*what, const T& value, Signal changed)
{
    T& shown = m_shown[RankEngines::indexOf(engine)].*what;
    if (shown == value)
        return;
    shown = value;
    emit(this->*changed)(engine, value);
}

void RankingCheck::setCaption(RankEngine engine, const QString& caption)
{
    show(engine, &Shown::caption, caption, &RankingCheck::captionChanged);
}

void RankingCheck::setLamp(RankEngine engine, bool lit)
{
    show(engine, &Shown::lampLit, lit, &RankingCheck::lampChanged);
}

void RankingCheck::setPosition(RankEngine engine, int position)
{
    show(engine, &Shown::position, position, &RankingCheck::positionChanged);
}
