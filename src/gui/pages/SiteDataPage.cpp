/*
 * Edits the current site's record. Each field change calls takeFields, which builds a SiteRecord
 * from every widget and gives it to CurrentSite; CurrentSite's recordChanged comes back through
 * showSite, which writes only the fields that differ. m_showing breaks that loop: while showSite
 * or setCategories writes widgets, the change signals they raise are not passed on to the site.
 * Leaving the address field recomputes the full URL, and the buttons clear the record or load and
 * save it as a profile through dialogs.
 */
#include "gui/pages/SiteDataPage.h"

#include "core/site/CurrentSite.h"
#include "gui/Guarded.h"
#include "gui/HelpTopics.h"
#include "gui/UiServices.h"
#include "gui/dialogs/ProfileDialogs.h"
#include "gui/widgets/FormHelpers.h"
#include "gui/widgets/LinesEdit.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using FormHelpers::labelFor;
using FormHelpers::named;
using FormHelpers::setHint;

SiteDataPage::SiteDataPage(CurrentSite& site, const SiteProfileStore& profiles, QWidget* parent)
    : QWidget(parent)
    , m_site(site)
    , m_profiles(profiles)
{
    setObjectName(QStringLiteral("siteDataPage"));
    // build must run first, since showSite and the connections below reach into the widgets it
    // creates.
    build();
    // Runs before the field signals are connected, so filling the widgets at start sends nothing
    // back to the site.
    showSite();
    connect(&m_site, &CurrentSite::recordChanged, this, &SiteDataPage::showSite);
    // The last-run text lies outside the record, so it has its own signal and goes straight to the
    // label.
    connect(&m_site, &CurrentSite::lastRunChanged, this, [this] { m_lastRunLabel->setText(m_site.lastRun()); });

    // Whatever the user changes goes into the current site at once.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textChanged, this, &SiteDataPage::takeFields);
    // The two combo boxes report through editTextChanged and the description through its own
    // signal; the line edits are found by the loop above.
    for (QComboBox* b : {m_schemeBox, m_categoryBox})
        connect(b, &QComboBox::editTextChanged, this, &SiteDataPage::takeFields);
    connect(m_descriptionEdit, &LinesEdit::textChanged, this, &SiteDataPage::takeFields);
}

void SiteDataPage::build()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(3);
    // With unequal gaps the grid has no single spacing to hand down, and a
    // nested row left to inherit one gets none: each sets its own.
    const int gap = grid->horizontalSpacing();

    // Creates a line edit, names it, gives it its hint and help topic, and stores it through the
    // reference, so each call fills the member it is handed.
    auto edit = [&](QLineEdit*& e, const char* objectName, const char* hint, int topic) {
        e = named(new QLineEdit(this), objectName);
        setHint(e, QString::fromUtf8(hint));
        HelpTopics::set(e, topic);
        return e;
    };

    m_schemeBox = FormHelpers::makePickOnly(named(new QComboBox(this), "schemeBox"));
    m_schemeBox->addItems({QStringLiteral("http://"), QStringLiteral("https://")});
    setHint(m_schemeBox,
        QStringLiteral("Choose http:// if the page you are submitting is a normal web page.  https:// should be "
                       "selected for submitting secure websites."));
    HelpTopics::set(m_schemeBox, 1001);
    edit(m_addressEdit, "webPageEdit", "Enter the web page you wish to submit.  Do not use http://", 1001);
    // Lets eventFilter see the address field losing focus, which is when the full URL is
    // recomputed.
    m_addressEdit->installEventFilter(this);
    auto* addressRow = new QHBoxLayout;
    addressRow->setSpacing(gap);
    addressRow->addWidget(m_schemeBox);
    addressRow->addWidget(m_addressEdit, 1);
    grid->addWidget(labelFor(QStringLiteral("Web Page:"), m_addressEdit, this), 0, 0);
    m_schemeBox->setAccessibleName(QStringLiteral("Web Page scheme"));
    // The scheme box and the address share one row that spans grid columns 1 to 5.
    grid->addLayout(addressRow, 0, 1, 1, 5);

    edit(m_titleEdit, "titleEdit", "Enter the Title of your Web Page.  Be short and descriptive.", 1002);
    grid->addWidget(labelFor(QStringLiteral("Site Title:"), m_titleEdit, this), 1, 0);
    grid->addWidget(m_titleEdit, 1, 1, 1, 5);

    m_descriptionEdit = named(new LinesEdit(this), "descriptionEdit");
    // The description is capped at 256 characters.
    m_descriptionEdit->setMaxLength(256);
    setHint(m_descriptionEdit, QStringLiteral("Enter a brief description of this site."));
    m_descriptionEdit->setFixedHeight(48);
    HelpTopics::set(m_descriptionEdit, 1003);
    grid->addWidget(labelFor(QStringLiteral("Description:"), m_descriptionEdit, this), 2, 0, Qt::AlignTop);
    grid->addWidget(m_descriptionEdit, 2, 1, 1, 5);

    m_categoryBox = FormHelpers::makePickOnly(named(new QComboBox(this), "categoryBox"), FormHelpers::TypeAhead::On);
    setHint(m_categoryBox, QStringLiteral("Select the most appropriate category for this site."));
    m_categoryBox->setMaxVisibleItems(20);
    HelpTopics::set(m_categoryBox, 1004);
    grid->addWidget(labelFor(QStringLiteral("Category:"), m_categoryBox, this), 3, 0);
    grid->addWidget(m_categoryBox, 3, 1, 1, 5);

    auto* keyGrid = new QGridLayout;
    keyGrid->setHorizontalSpacing(3);
    keyGrid->setVerticalSpacing(grid->verticalSpacing());
    // Eighteen keyword fields, six per row: i / 6 picks the row and i % 6 the column, so i = 7
    // goes to row 1, column 1 and is named keywordEdit8.
    for (int i = 0; i < 18; ++i) {
        const QByteArray objectName = "keywordEdit" + QByteArray::number(i + 1);
        QLineEdit*& key = m_keywordEdits[i];
        key = named(new QLineEdit(this), objectName.constData(), QStringLiteral("Keyword %1").arg(i + 1));
        setHint(key, QStringLiteral("Enter a Keyword or phrase"));
        HelpTopics::set(key, 1005);
        keyGrid->addWidget(key, i / 6, i % 6);
    }
    auto* keyLabel = new QLabel(QStringLiteral("Keywords:"), this);
    // The Keywords label points at the first keyword field, since it labels all eighteen.
    keyLabel->setBuddy(m_keywordEdits[0]);
    grid->addWidget(keyLabel, 4, 0, Qt::AlignTop);
    grid->addLayout(keyGrid, 4, 1, 1, 5);

    // Contact data: two columns.
    edit(m_nameEdit, "nameEdit", "Enter your name, or the name of the webmaster", 1006);
    edit(m_companyEdit, "companyEdit", "Enter the company name", 1008);
    edit(m_cityEdit, "cityEdit", "Enter the city the company is located in, if applicable.", 1009);
    edit(m_countryEdit, "countryEdit", "Enter your country", 1010);
    edit(m_emailEdit, "emailEdit", "Enter the webmaster's e-mail address", 1007);
    edit(m_streetEdit, "addressEdit", "Enter your address.", 1009);
    edit(m_stateEdit, "stateEdit", "Enter your state.", 1009);
    edit(m_postalEdit, "postalEdit", "Enter your Zip/Postal code", 1009);
    edit(m_phoneEdit, "phoneEdit", "Enter your phone number.", 1011);
    edit(m_faxEdit, "faxEdit", "Enter your fax number.", 1011);
    // Contact fields form two columns: labels in grid column 0 with fields across 1 and 2, then
    // labels in column 3 with fields across 4 and 5.
    grid->addWidget(labelFor(QStringLiteral("Your Name:"), m_nameEdit, this), 5, 0);
    grid->addWidget(m_nameEdit, 5, 1, 1, 2);
    grid->addWidget(labelFor(QStringLiteral("Company Name:"), m_companyEdit, this), 6, 0);
    grid->addWidget(m_companyEdit, 6, 1, 1, 2);
    grid->addWidget(labelFor(QStringLiteral("City:"), m_cityEdit, this), 7, 0);
    grid->addWidget(m_cityEdit, 7, 1, 1, 2);
    grid->addWidget(labelFor(QStringLiteral("Country:"), m_countryEdit, this), 8, 0);
    grid->addWidget(m_countryEdit, 8, 1, 1, 2);

    grid->addWidget(labelFor(QStringLiteral("E-Mail:"), m_emailEdit, this), 5, 3);
    grid->addWidget(m_emailEdit, 5, 4, 1, 2);
    grid->addWidget(labelFor(QStringLiteral("Address:"), m_streetEdit, this), 6, 3);
    grid->addWidget(m_streetEdit, 6, 4, 1, 2);
    auto* stateRow = new QHBoxLayout;
    stateRow->setSpacing(gap);
    stateRow->addWidget(m_stateEdit);
    stateRow->addWidget(labelFor(QStringLiteral("Postal:"), m_postalEdit, this));
    stateRow->addWidget(m_postalEdit);
    grid->addWidget(labelFor(QStringLiteral("State:"), m_stateEdit, this), 7, 3);
    grid->addLayout(stateRow, 7, 4, 1, 2);
    auto* phoneRow = new QHBoxLayout;
    phoneRow->setSpacing(gap);
    phoneRow->addWidget(m_phoneEdit);
    phoneRow->addWidget(labelFor(QStringLiteral("Fax:"), m_faxEdit, this));
    phoneRow->addWidget(m_faxEdit);
    grid->addWidget(labelFor(QStringLiteral("Phone:"), m_phoneEdit, this), 8, 3);
    grid->addLayout(phoneRow, 8, 4, 1, 2);

    // Starts with the site's last run; the lastRunChanged connection keeps it current afterwards.
    m_lastRunLabel = named(new QLabel(m_site.lastRun(), this), "lastRunLabel");
    m_clearButton = named(new QPushButton(QStringLiteral("Clear All Fields"), this), "clearFieldsButton");
    setHint(m_clearButton, QStringLiteral("Clears all fields on this page."));
    m_loadButton = named(new QPushButton(QStringLiteral("Load Saved Site"), this), "loadSiteButton");
    setHint(m_loadButton, QStringLiteral("Loads a saved website profile."));
    m_saveButton = named(new QPushButton(QStringLiteral("Save Current Site"), this), "saveSiteButton");
    setHint(m_saveButton, QStringLiteral("Saves the current website profile."));
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(gap);
    bottom->addWidget(m_lastRunLabel, 1);
    bottom->addWidget(m_clearButton);
    bottom->addWidget(m_loadButton);
    bottom->addWidget(m_saveButton);
    grid->addLayout(bottom, 9, 0, 1, 6);
    // Empty row 10 takes the spare height so the form stays at the top, and the two field columns
    // 1 and 4 share the spare width.
    grid->setRowStretch(10, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    // Each button's work runs inside guarded.
    connect(m_clearButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { clearFields(); }); });
    connect(m_loadButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { loadProfile(); }); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { saveProfile(); }); });

    // Keyboard order: the address first, the scheme box last.
    QList<QWidget*> order{m_addressEdit, m_titleEdit, m_descriptionEdit, m_categoryBox};
    for (QLineEdit* k : m_keywordEdits)
        order << k;
    order << m_nameEdit << m_emailEdit << m_companyEdit << m_streetEdit << m_cityEdit << m_stateEdit << m_postalEdit
          << m_countryEdit << m_phoneEdit << m_faxEdit << m_schemeBox;
    // Chains each widget to the next in the list, so Tab moves down the form and ends on the
    // scheme box.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// Reads every widget into a fresh record: the scheme and category as their current text, the
// description as its lines, all 18 keywords by index.
SiteRecord SiteDataPage::fieldsRecord() const
{
    SiteRecord s;
    s.forward = m_schemeBox->currentText();
    s.url = m_addressEdit->text();
    s.title = m_titleEdit->text();
    s.desc = m_descriptionEdit->lines();
    s.category = m_categoryBox->currentText();
    for (int i = 0; i < 18; ++i)
        s.keys[i] = m_keywordEdits[i]->text();
    s.name = m_nameEdit->text();
    s.company = m_companyEdit->text();
    s.city = m_cityEdit->text();
    s.country = m_countryEdit->text();
    s.email = m_emailEdit->text();
    s.address = m_streetEdit->text();
    s.state = m_stateEdit->text();
    s.zip = m_postalEdit->text();
    s.phone = m_phoneEdit->text();
    s.fax = m_faxEdit->text();
    return s;
}

// Skipped while the page itself is writing the widgets; otherwise every keystroke hands the whole
// record to the site.
void SiteDataPage::takeFields()
{
    if (!m_showing)
        m_site.setRecord(fieldsRecord());
}

void SiteDataPage::showSite()
{
    // Only what differs is set: a run hands the site back after every engine,
    // and an unchanged field keeps its cursor and costs nothing.
    m_showing = true;
    // A reference into the site's record, read field by field while m_showing is set.
    const SiteRecord& s = m_site.record();
    auto set = [](QLineEdit* e, const QString& text) {
        if (e->text() != text)
            e->setText(text);
    };
    // Combo boxes are compared by current text and set through setEditText, the same text
    // fieldsRecord reads back.
    auto setBox = [](QComboBox* b, const QString& text) {
        if (b->currentText() != text)
            b->setEditText(text);
    };
    setBox(m_schemeBox, s.forward);
    set(m_addressEdit, s.url);
    set(m_titleEdit, s.title);
    setBox(m_categoryBox, s.category);
    for (int i = 0; i < 18; ++i)
        set(m_keywordEdits[i], s.keys[i]);
    set(m_nameEdit, s.name);
    set(m_companyEdit, s.company);
    set(m_cityEdit, s.city);
    set(m_countryEdit, s.country);
    set(m_emailEdit, s.email);
    set(m_streetEdit, s.address);
    set(m_stateEdit, s.state);
    set(m_postalEdit, s.zip);
    set(m_phoneEdit, s.phone);
    set(m_faxEdit, s.fax);
    // The description is compared as lines, matching how fieldsRecord reads it.
    if (m_descriptionEdit->lines() != s.desc)
        m_descriptionEdit->setLines(s.desc);
    // Cleared only after every field is written, so none of the signals raised above reach
    // takeFields.
    m_showing = false;
}

// New category choices keep what the box showed: the text is saved, the list replaced, and the
// text put back.
void SiteDataPage::setCategories(const QStringList& categories)
{
    const QString keep = m_categoryBox->currentText();
    // Clearing the box changes its text for a moment; m_showing keeps that passing state from
    // reaching the site.
    m_showing = true;
    m_categoryBox->clear();
    m_categoryBox->addItems(categories);
    m_categoryBox->setEditText(keep);
    m_showing = false;
    // A single takeFields at the end hands the site the record as the box now shows it.
    takeFields();
}

void SiteDataPage::onFirstShow()
{
    if (m_schemeBox->currentText().isEmpty())
        m_schemeBox->setEditText(QStringLiteral("http://"));
}

bool SiteDataPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the address field losing focus is handled here.
    if (watched == m_addressEdit && event->type() == QEvent::FocusOut) {
        // Leaving the field for another control, not a window switch.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A window switch or a popup taking focus doesn't count as leaving the field, so the URL
        // is recomputed only on a real move to another control.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            guarded(this, [this] { m_site.recomputeFullUrl(); });
    }
    // The event is always passed on and never consumed here.
    return QWidget::eventFilter(watched, event);
}

void SiteDataPage::saveProfile()
{
    // An empty address is refused with a message, and no dialog opens.
    if (m_addressEdit->text().isEmpty()) {
        UiServices::instance().showMessage(this, QStringLiteral("You must at least have a web site entered to save."));
        return;
    }
    // Recomputed first, so the dialog gets a full URL that matches the record it saves.
    m_site.recomputeFullUrl();
    ProfileSaveDialog dialog(m_profiles, m_site.record(), m_site.fullUrl(), window());
    UiServices::instance().execDialog(&dialog);
}

void SiteDataPage::loadProfile()
{
    // With no profile store yet, there is nothing to choose from, so the user is told instead.
    if (!m_profiles.storeExists()) {
        UiServices::instance().showMessage(this, QStringLiteral("You cannot load a site profile until you save one."));
        return;
    }
    // The address is taken afresh even when the dialog fails or loads nothing.
    struct Recompute {
        CurrentSite& site;
        ~Recompute() { site.recomputeFullUrl(); }
    } recompute{m_site};
    ProfileLoadDialog dialog(m_profiles, window());
    UiServices::instance().execDialog(&dialog);
    // Runs only when the dialog yields a profile. The last run, record and full URL are set in
    // that order, and then the destructor recomputes the full URL.
    if (const auto& loaded = dialog.loaded()) {
        m_site.setLastRun(loaded->lastRun);
        m_site.setRecord(loaded->record);
        m_site.setFullUrl(loaded->fullUrl);
    }
}

void SiteDataPage::clearFields()
{
    // A default record with only the category set to its prompt text; setRecord then reaches
    // showSite, which empties the fields that differ.
    SiteRecord cleared;
    cleared.category = QStringLiteral("SELECT A CATEGORY");
    m_site.setRecord(cleared);
    // Recomputed straight after, so the full URL follows the emptied address.
    m_site.recomputeFullUrl();
}
