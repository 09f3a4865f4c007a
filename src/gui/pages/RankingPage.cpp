/*
 * Builds the ranking tab and keeps its rows in step with a RankingCheck. The page has site, phrase
 * and depth inputs, a stacked area that shows a depth example or a debug view, one row per engine
 * (a position counter, a check box whose caption shows the engine's status, and a lamp) and the
 * action buttons. follow() copies the check's present state into the rows, then buffers its
 * caption, lamp and position signals in m_toShow. The FramePacer applies these through showRows,
 * while finished and message flush them at once. rankSite copies the proxy and time-out from
 * Options into the check and starts it with the inputs. The reports and the mail request are built
 * from summary().
 */
#include "gui/pages/RankingPage.h"

#include "core/ranking/RankEngines.h"
#include "core/reports/RankingReport.h"
#include "core/ranking/RankingTexts.h"
#include "core/settings/Options.h"
#include "core/site/SiteProfileStore.h"
#include "gui/Guarded.h"
#include "gui/HelpTopics.h"
#include "gui/UiServices.h"
#include "gui/dialogs/RankingInformationDialog.h"
#include "gui/widgets/DropDownComboBox.h"
#include "gui/widgets/FormHelpers.h"
#include "gui/widgets/FramePacer.h"
#include "gui/widgets/LampWidget.h"
#include "gui/widgets/PlainTextView.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "gui/widgets/SiteChoices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

using FormHelpers::labelFor;
using FormHelpers::named;
using FormHelpers::setHint;

namespace {

constexpr int Topic = 6000;

QColor colorOf(RankingTexts::Rgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// The engine as people read it: its check box's caption without "Check ".
QString engineName(RankEngine engine)
{
    QString caption = RankEngines::info(engine).designCaption.toString();
    // Every occurrence of "Check " is removed, not only a leading one.
    return caption.remove(QStringLiteral("Check "));
}

// A name for code from the engine's setting name: "rankingInfoSeekBox".
QString rowObjectName(RankEngine engine, const char* what)
{
    return QStringLiteral("ranking") + RankEngines::info(engine).settingName.toString() + QLatin1String(what);
}

} // namespace

RankingPage::RankingPage(RankingCheck& check, const SiteProfileStore& profiles, const Options& options, QWidget* parent)
    : QWidget(parent)
    , m_check(check)
    , m_profiles(profiles)
    , m_options(options)
{
    setObjectName(QStringLiteral("rankingPage"));
    HelpTopics::set(this, Topic);
    // Created before build() and follow(), because follow's handlers schedule it.
    m_pacer = new FramePacer([this] { showRows(); }, this);
    build();
    // Needs the rows and edits that build() has just made.
    follow();
}

void RankingPage::build()
{
    auto topic = [](QWidget* w) {
        HelpTopics::set(w, Topic);
        return w;
    };
    auto* grid = new QGridLayout(this);

    // The inputs: site, key phrase and depth, in the left-hand column.
    m_siteBox = named(new DropDownComboBox(this), "siteToRankBox");
    m_siteBox->setEditable(true);
    m_siteBox->setInsertPolicy(QComboBox::NoInsert);
    setHint(m_siteBox, QStringLiteral("Enter your website here."));
    topic(m_siteBox);
    m_keyPhraseEdit = named(new QLineEdit(this), "keyPhraseEdit");
    setHint(m_keyPhraseEdit, QStringLiteral("Enter a search phrasee or keyword(s)."));
    topic(m_keyPhraseEdit);
    m_depthBox = named(new QComboBox(this), "depthBox");
    m_depthBox->setEditable(true);
    m_depthBox->setInsertPolicy(QComboBox::NoInsert);
    m_depthBox->addItems(RankingTexts::depthChoices());
    // The depth starts at the default text; since the box is editable, any typed depth is passed
    // to the check as text.
    m_depthBox->setEditText(RankingTexts::DefaultDepth);
    setHint(m_depthBox, QStringLiteral("Selects the number of results you want to check on the search engines."));
    topic(m_depthBox);

    auto* inputs = new QVBoxLayout;
    inputs->addWidget(labelFor(QStringLiteral("Web Site to Rank (Do not enter the http://):"), m_siteBox, this));
    inputs->addWidget(m_siteBox);
    inputs->addWidget(labelFor(QStringLiteral("Enter phrases and/or keywords (As you would in a search Engine):"),
        m_keyPhraseEdit, this));
    inputs->addWidget(m_keyPhraseEdit);
    auto* depthRow = new QHBoxLayout;
    depthRow->addWidget(labelFor(QStringLiteral("Search Depth:"), m_depthBox, this));
    depthRow->addWidget(m_depthBox);
    depthRow->addWidget(new QLabel(QStringLiteral("Results"), this));
    depthRow->addStretch(1);
    inputs->addLayout(depthRow);
    inputs->addStretch(1);
    grid->addLayout(inputs, 0, 0);

    // Top right: the depth example, which the debug view takes the place of.
    auto* example = named(new QWidget(this), "depthExample");
    auto* exampleLayout = new QVBoxLayout(example);
    exampleLayout->setContentsMargins(0, 0, 0, 0);
    exampleLayout->addWidget(new QLabel(QStringLiteral("Search Depth Example:"), example));
    auto* exampleText = new QLabel(QStringLiteral("A depth value of 50 will cause Morvex to look for your site in the "
                                                  "first 50 results of each engine."),
        example);
    exampleText->setWordWrap(true);
    exampleLayout->addWidget(exampleText);
    exampleLayout->addStretch(1);

    auto* debugView = named(new QWidget(this), "debugView");
    auto* debugLayout = new QVBoxLayout(debugView);
    debugLayout->setContentsMargins(0, 0, 0, 0);
    // A page of any length costs memory of the order of its size, and only
    // the rows on screen are laid out.
    m_pageTextView = named(new PlainTextView(debugView), "pageTextView", QStringLiteral("Last result page"));
    topic(m_pageTextView);
    m_altaVistaUrlEdit = named(new QLineEdit(debugView), "altaVistaUrlEdit", QStringLiteral("Last Alta Vista URL"));
    m_altaVistaUrlEdit->setReadOnly(true);
    topic(m_altaVistaUrlEdit);
    debugLayout->addWidget(m_pageTextView, 1);
    debugLayout->addWidget(m_altaVistaUrlEdit);

    m_exampleOrDebug = named(new QStackedWidget(this), "depthExampleOrDebugView");
    m_exampleOrDebug->addWidget(example);
    m_exampleOrDebug->addWidget(debugView);
    // The example is page 0 and the debug view page 1; isDebugViewShown depends on this order.
    m_exampleOrDebug->setCurrentWidget(example);
    grid->addWidget(m_exampleOrDebug, 0, 1);

    // The engine rows, four to a column, in the order of the check.
    auto* engines = new QGridLayout;
    for (RankEngine e : AllRankEngines) {
        const int i = RankEngines::indexOf(e);
        // Four to a column in index order: index 5 lands in row 1, column 1.
        engines->addWidget(buildEngineRow(e), i % 4, i / 4);
    }
    grid->addLayout(engines, 1, 0, 1, 2);

    auto button
        = [&](const char* objectName, const QString& caption, const QString& hint, void (RankingPage::*handler)()) {
              auto* b = named(new QPushButton(caption, this), objectName, caption);
              if (!hint.isEmpty())
                  setHint(b, hint);
              topic(b);
              // The member handler is called through its pointer, so each button runs its own
              // action inside guarded().
              connect(b, &QPushButton::clicked, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
              return b;
          };
    m_rankButton = button("rankSiteButton", QStringLiteral("Rank Site"), QStringLiteral("Start the ranking process."),
        &RankingPage::rankSite);
    m_emailButton = button("rankEmailReportButton", QStringLiteral("EMAIL Report"),
        QStringLiteral("E-Mail a status report"), &RankingPage::requestEmailReport);
    m_textButton = button("rankTextReportButton", QStringLiteral("TEXT Report"),
        QStringLiteral("Generate a status report in ASCII Text"), &RankingPage::saveTextReport);
    m_htmlButton = button("rankHtmlReportButton", QStringLiteral("HTML Report"),
        QStringLiteral("Generate a status report in HTML"), &RankingPage::saveHtmlReport);
    // An empty hint leaves this button with no hint.
    m_informationButton
        = button("searchInformationButton", QStringLiteral("Search Information"), {}, &RankingPage::showInformation);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_rankButton, m_emailButton, m_textButton, m_htmlButton, m_informationButton})
        buttons->addWidget(b);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // Row 3 holds nothing and takes the spare height, keeping the rows above at the top.
    grid->setRowStretch(3, 1);

    // The debug view has no control of its own: Alt+D shows it while this
    // tab is shown.
    m_debugShortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_D), this);
    m_debugShortcut->setObjectName(QStringLiteral("debugShortcut"));
    connect(m_debugShortcut, &QShortcut::activated, this, [this] { guarded(this, [this] { showDebugView(); }); });

    // The site list is refilled from the stored profiles each time it is about to drop down, so it
    // shows profiles saved since the last time.
    connect(m_siteBox, &DropDownComboBox::aboutToDropDown, this, [this] { guarded(this, [this] { refillSites(); }); });
}

QWidget* RankingPage::buildEngineRow(RankEngine engine)
{
    const QString name = engineName(engine);
    // Each row is stored at the engine's index, the same index follow() and showRows() use.
    EngineRow& row = m_rows[RankEngines::indexOf(engine)];
    auto* frame = new QWidget(this);
    frame->setObjectName(rowObjectName(engine, "Row"));
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);

    row.position = new SevenSegmentCounter(frame);
    row.position->setObjectName(rowObjectName(engine, "Position"));
    row.position->setAccessibleName(name + QStringLiteral(" position"));
    setHint(row.position, QStringLiteral("Your Website's position on the search engine with the search you perform"));
    HelpTopics::set(row.position, Topic);

    const QString caption = RankEngines::info(engine).designCaption.toString();
    row.box = new QCheckBox(frame);
    row.box->setObjectName(rowObjectName(engine, "Box"));
    // The caption turns into the engine's status during a check; the name
    // stays the one it was made with.
    row.box->setAccessibleName(caption);
    HelpTopics::set(row.box, Topic);
    // Wide enough for the longest status, so the fixed-size window never
    // cuts one short.
    int widest = 0;
    // Besides the check box caption, the candidates are the engine's status caption for two sample
    // values, its done caption and the shared failed and no-match captions.
    for (const QString& text : {caption, RankEngines::statusCaption(engine, 450),
             RankEngines::statusCaption(engine, 490), RankEngines::info(engine).doneCaption.toString(),
             RankEngines::FailedCaption.toString(), RankEngines::NoMatchCaption.toString()}) {
        row.box->setText(text);
        widest = std::max(widest, row.box->sizeHint().width());
    }
    // The caption is restored only after the widest candidate has been measured.
    row.box->setText(caption);
    row.box->setMinimumWidth(widest);

    row.lamp = new LampWidget(frame);
    row.lamp->setObjectName(rowObjectName(engine, "Lamp"));
    row.lamp->setAccessibleName(name + QStringLiteral(" lamp"));
    row.lamp->setColor(colorOf(RankingTexts::LampLit));
    row.lamp->setMeaning(QStringLiteral("checking"));
    HelpTopics::set(row.lamp, Topic);

    layout->addWidget(row.position);
    layout->addWidget(row.box, 1);
    layout->addWidget(row.lamp);
    return frame;
}

// The rows show what the check says of each engine, from now on.
void RankingPage::follow()
{
    for (RankEngine e : AllRankEngines) {
        EngineRow& row = m_rows[RankEngines::indexOf(e)];
        // A page made while a check is already under way starts from its current captions, lamps
        // and positions.
        row.box->setText(m_check.caption(e));
        row.lamp->setLit(m_check.isLampLit(e));
        row.position->setValue(m_check.position(e));
    }
    connect(&m_check, &RankingCheck::started, this, [this] { setRunning(true); });
    connect(&m_check, &RankingCheck::finished, this, [this] {
        // Buffered changes are painted before the inputs are enabled again, so the last state of
        // the check is on screen when it ends.
        m_pacer->showNow();
        setRunning(false);
    });
    connect(&m_check, &RankingCheck::keyPhraseChanged, m_keyPhraseEdit, &QLineEdit::setText);
    // A page of a fast engine takes well under a frame: the rows show the
    // check's latest state once per frame, not at every step.
    connect(&m_check, &RankingCheck::captionChanged, this, [this](RankEngine e, const QString& caption) {
        // Only the latest value of each kind per engine is kept: positions 3 and then 7 within one
        // frame show only 7.
        m_toShow[RankEngines::indexOf(e)].caption = caption;
        m_pacer->schedule();
    });
    connect(&m_check, &RankingCheck::lampChanged, this, [this](RankEngine e, bool lit) {
        m_toShow[RankEngines::indexOf(e)].lit = lit;
        m_pacer->schedule();
    });
    connect(&m_check, &RankingCheck::positionChanged, this, [this](RankEngine e, int position) {
        m_toShow[RankEngines::indexOf(e)].position = position;
        m_pacer->schedule();
    });
    // The page goes into its view only while the view is open: a page the
    // user never looks at costs no layout.
    connect(&m_check, &RankingCheck::pageTextChanged, this, [this] {
        if (isDebugViewShown())
            m_pageTextView->setText(m_check.pageText());
    });
    // The URL edit follows the check on every change, whether or not the debug view is shown.
    connect(&m_check, &RankingCheck::altaVistaUrlChanged, m_altaVistaUrlEdit, &QLineEdit::setText);
    connect(&m_check, &RankingCheck::message, this, [this](const QString& text) {
        m_pacer->showNow(); // the person asked sees the check as it stands
        UiServices::instance().showMessage(this, text);
    });
}

void RankingPage::showRows()
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const EngineRow& row = m_rows[i];
        RowChanges& changes = m_toShow[i];
        if (changes.caption) {
            row.box->setText(*changes.caption);
            // The status also goes into the accessible description, because the accessible name
            // stays the caption the row was made with.
            row.box->setAccessibleDescription(*changes.caption);
        }
        if (changes.lit)
            row.lamp->setLit(*changes.lit);
        if (changes.position)
            row.position->setValue(*changes.position);
        // Cleared once applied, so the next frame applies only what has changed since.
        changes = {};
    }
}

// The check reads its inputs once, at its start: they take no new text
// until it has ended. The ticks, the reports and the rest stay usable.
void RankingPage::setRunning(bool running)
{
    // Only the Rank button and the three inputs are disabled; the engine boxes, report buttons and
    // information button are left as they are.
    for (QWidget* w : std::initializer_list<QWidget*>{m_rankButton, m_siteBox, m_keyPhraseEdit, m_depthBox})
        w->setEnabled(!running);
}

std::array<bool, 8> RankingPage::ticked() const
{
    std::array<bool, 8> out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = m_rows[i].box->isChecked();
    return out;
}

RankingSummary RankingPage::summary() const
{
    // Built from what the inputs and boxes show at the moment the summary is made.
    return m_check.summary(m_siteBox->currentText(), m_keyPhraseEdit->text(), m_depthBox->currentText(), ticked());
}

void RankingPage::rankSite()
{
    // A press while a check is running does nothing.
    if (m_check.isRunning())
        return;
    // The proxy and time-out are read again at every start, so a change on the Options tab applies
    // to the next check.
    const ProxyValues proxy = m_options.proxy();
    m_check.setProxy(proxy.server, proxy.port);
    m_check.setTimeout(m_options.text(Options::Key::TimeOut));
    RankingCheck::Request request;
    request.site = m_siteBox->currentText();
    request.keyPhrase = m_keyPhraseEdit->text();
    request.depth = m_depthBox->currentText();
    request.ticked = ticked();
    m_check.run(request);
}

void RankingPage::saveTextReport()
{
    saveReport(ReportKind::Text);
}

void RankingPage::saveHtmlReport()
{
    saveReport(ReportKind::Html);
}

void RankingPage::saveReport(ReportKind kind)
{
    const bool text = kind == ReportKind::Text;
    const QString path
        = UiServices::instance().saveFileName(this, text ? RankingReport::textDialog() : RankingReport::htmlDialog());
    // An empty path means the save dialog was cancelled, and no report is written.
    if (path.isEmpty())
        return;
    const QString reportName = m_options.text(Options::Key::ReportName);
    if (text)
        RankingReport::writeText(path, summary(), reportName);
    else
        RankingReport::writeHtml(path, summary(), reportName, m_options.text(Options::Key::ReportUrl));
    UiServices::instance().showMessage(this,
        text ? RankingReport::textSavedMessage() : RankingReport::htmlSavedMessage());
}

void RankingPage::requestEmailReport()
{
    emit emailReportRequested(summary());
}

void RankingPage::showInformation()
{
    RankingInformationDialog dialog(window());
    // The dialog lives on the stack and is shown through execDialog.
    UiServices::instance().execDialog(&dialog);
}

void RankingPage::showDebugView()
{
    // Nothing hides it again while the program runs.
    if (isDebugViewShown())
        return;
    m_exampleOrDebug->setCurrentIndex(1);
    // Filled here because pageTextChanged only loads the view while it is shown.
    m_pageTextView->setText(m_check.pageText());
}

bool RankingPage::isDebugViewShown() const
{
    return m_exampleOrDebug->currentIndex() == 1;
}

void RankingPage::refillSites()
{
    SiteChoices::refill(m_siteBox, m_profiles);
}
