#pragma once

#include "core/ranking/RankingSummary.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

class HttpClient;
class ResultPage;

// The ranking check: for every ticked engine, in the order of
// AllRankEngines, fetches its result pages one after another, finds the
// site on each, and stops at the first page that holds it, at the search
// depth, or when the engine fails. It owns what the Ranking tab shows of each
// engine (caption, lamp, position), which stays between checks until a later
// check that includes the engine, and reports every change by a signal.
//
// run() returns only when the check has ended; Qt's events flow while a page
// is fetched, so the tab stays usable and cancel() can be called from it.
class RankingCheck : public QObject {
    Q_OBJECT
public:
    // The tab's inputs when "Rank Site" is pressed.
    struct Request {
        QString site; // the site box's text, as typed
        QString keyPhrase; // the key-phrase edit's text
        QString depth; // the depth box's text
        std::array<bool, 8> ticked{}; // per engine, in AllRankEngines order
    };
    enum class Ending {
        Completed, // every ticked engine was checked
        Cancelled, // cancel() ended it (or the check was destroyed)
        Refused, // a check was already running; nothing was done
    };

    explicit RankingCheck(QObject* parent = nullptr);
    ~RankingCheck() override;

    // The proxy the page requests go through; an empty server connects
    // directly.
    void setProxy(const QString& server, std::uint16_t port);
    // Seconds each page request may take, as the Options tab's time-out
    // holds them; a request that takes longer fails its engine. No number,
    // or 0, waits for as long as the engine takes.
    void setTimeout(const QString& seconds);

    // Runs the whole check. The key phrase is taken once, with "+" for each
    // blank (keyPhraseChanged gives that text back for the edit); the widgets
    // should not take new input while the check runs.
    //
    // Every failure of a page request ends only that engine. An exception of
    // another kind (a handler of these signals throwing) ends the whole check
    // and leaves run(); the engine being checked keeps its lit lamp and its
    // status caption.
    Ending run(const Request& request);

    // Ends a running check at once: the engine being checked shows again
    // what it showed before the check, later engines are not asked.
    void cancel();
    bool isRunning() const { return m_running; }

    // What the tab shows of an engine.
    QString caption(RankEngine engine) const;
    bool isLampLit(RankEngine engine) const;
    int position(RankEngine engine) const; // 1 to 999, or 0 (shown blank)
    // The debug view: the last answer (each header's value on a line of
    // its own, then the body up to its first 4 MB), empty while a page is
    // being fetched, and the URL of the last Alta Vista request. The text is
    // made when asked, from the bytes the check kept of the page.
    QString pageText() const;
    QString altaVistaUrl() const { return m_altaVistaUrl; }

    // What the reports and the mail are written from: the tab's texts and
    // ticks as they are now, with the positions the checks left.
    RankingSummary summary(const QString& site, const QString& phrase, const QString& depth,
        const std::array<bool, 8>& ticked) const;

    // The depth a depth text asks for: its whole number, at most 500, or
    // 100 when it is none.
    static int searchDepth(const QString& depthText);

    // The largest position the panels hold.
    static constexpr int MaxPosition = 999;

signals:
    void started();
    void keyPhraseChanged(const QString& phrase);
    void captionChanged(RankEngine engine, const QString& caption);
    void lampChanged(RankEngine engine, bool lit);
    void positionChanged(RankEngine engine, int position);
    // pageText() changed: emptied as a page is asked for, filled when its
    // answer has ended.
    void pageTextChanged();
    void altaVistaUrlChanged(const QString& url);
    // A message box to show (InfoSeek's failed requests).
    void message(const QString& text);
    void finished();

private:
    struct EngineRun;
    enum class Step { Continue, Found, Ended, Cancelled };

    bool checkEngine(RankEngine engine, int depth, const QString& site, const QString& encodedPhrase);
    Step pageStep(EngineRun& run);
    Step pageFailed(EngineRun& run, const QString& errorMessage);
    int finishPage();
    bool stillWanted() const;

    // What the tab shows of one engine.
    struct Shown {
        QString caption;
        bool lampLit = false;
        int position = 0;
    };
    template <typename T, typename Signal>
    void show(RankEngine engine, T Shown::*what, const T& value, Signal changed);
    void setCaption(RankEngine engine, const QString& caption);
    void setLamp(RankEngine engine, bool lit);
    void setPosition(RankEngine engine, int position);

    HttpClient* m_client = nullptr;
    std::array<Shown, 8> m_shown;
    std::unique_ptr<ResultPage> m_page; // the answer being received
    std::unique_ptr<ResultPage> m_lastPage; // the last one that ended
    QString m_timedOut; // how the time-out ended it, if it did
    QString m_altaVistaUrl;
    bool m_running = false;
    bool m_cancelled = false;
    // Cleared when the check is destroyed, which a handler running inside a
    // request may do; the running check then returns without touching it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
