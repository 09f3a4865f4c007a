#pragma once

#include "core/ranking/RankingCheck.h"
#include "core/ranking/RankingSummary.h"

#include <QWidget>
#include <array>
#include <optional>

class DropDownComboBox;
class FramePacer;
class LampWidget;
class Options;
class PlainTextView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QShortcut;
class QStackedWidget;
class SevenSegmentCounter;
class SiteProfileStore;

// The Ranking tab: the site, key phrase and depth of a ranking check, a row
// per engine (position, check box, lamp) that shows what the check reports,
// and the report buttons. The check itself belongs to the main window; the
// page starts it and shows it.
class RankingPage : public QWidget {
    Q_OBJECT
public:
    RankingPage(RankingCheck& check, const SiteProfileStore& profiles, const Options& options, QWidget* parent = nullptr);

    // "Rank Site": runs the check with the tab's inputs and returns when it
    // has ended. Does nothing while a check is running.
    void rankSite();
    // "TEXT Report" and "HTML Report": the ranking report in a file the
    // user names.
    void saveTextReport();
    void saveHtmlReport();
    // "EMAIL Report": hands the ranking as it stands to whoever mails it.
    void requestEmailReport();
    // "Search Information": the Ranking Information dialog.
    void showInformation();
    // Alt+D: shows the last page and the last Alta Vista URL.
    void showDebugView();
    // The site box's choices afresh from the saved addresses.
    void refillSites();

    // The tab's texts and ticks with the positions the checks left.
    RankingSummary summary() const;

signals:
    void emailReportRequested(const RankingSummary& summary);

private:
    struct EngineRow {
        SevenSegmentCounter* position = nullptr;
        QCheckBox* box = nullptr;
        LampWidget* lamp = nullptr;
    };

    void build();
    QWidget* buildEngineRow(RankEngine engine);
    void follow();
    // Puts what the check last said of each engine into its row.
    void showRows();
    bool isDebugViewShown() const;
    void setRunning(bool running);
    std::array<bool, 8> ticked() const;
    enum class ReportKind { Text, Html };
    void saveReport(ReportKind kind);

    RankingCheck& m_check;
    const SiteProfileStore& m_profiles;
    const Options& m_options;

    DropDownComboBox* m_siteBox = nullptr;
    QLineEdit* m_keyPhraseEdit = nullptr;
    QComboBox* m_depthBox = nullptr;
    std::array<EngineRow, 8> m_rows{};
    QPushButton* m_rankButton = nullptr;
    QPushButton* m_emailButton = nullptr;
    QPushButton* m_textButton = nullptr;
    QPushButton* m_htmlButton = nullptr;
    QPushButton* m_informationButton = nullptr;
    QShortcut* m_debugShortcut = nullptr;
    // The depth example, or in its place the debug view.
    QStackedWidget* m_exampleOrDebug = nullptr;
    PlainTextView* m_pageTextView = nullptr;
    QLineEdit* m_altaVistaUrlEdit = nullptr;
    FramePacer* m_pacer = nullptr; // shows the rows once per frame
    // What the check said of each engine since its row was last shown.
    struct RowChanges {
        std::optional<QString> caption;
        std::optional<bool> lit;
        std::optional<int> position;
    };
    std::array<RowChanges, 8> m_toShow{};
};
