/*
 * Builds the Page Builder tab from the field texts in PageBuilder: labelled edits for the title,
 * sixteen keywords in a two-row grid, a description, a home page and an image, plus a forward box
 * bound both ways to the PageForward option and a Generate button. Each time focus enters the
 * page, onEntered passes the current input and the current site's record to PageBuilder::prefilled
 * and writes back the title, keywords and description. Generate collects input(), stops on any
 * refusal PageBuilder gives, then asks for a save path and writes the page.
 */
#include "gui/pages/PageBuilderPage.h"

#include "core/settings/Options.h"
#include "core/site/CurrentSite.h"
#include "gui/Guarded.h"
#include "gui/HelpTopics.h"
#include "gui/UiServices.h"
#include "gui/widgets/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using FormHelpers::labelFor;
using FormHelpers::named;
using FormHelpers::setHint;

namespace {

QString text(QLatin1String s)
{
    return QString(s);
}

QLabel* wrappedLabel(QLabel* label)
{
    label->setWordWrap(true);
    return label;
}

} // namespace

PageBuilderPage::PageBuilderPage(Options& options, const CurrentSite& site, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
    , m_site(site)
{
    setObjectName(QStringLiteral("pageBuilderPage"));
    build();

    // Filled before the connection below so the initial state is not stored back into Options.
    m_forwardBox->setChecked(m_options.flag(Options::Key::PageForward));
    connect(m_forwardBox, &QCheckBox::toggled, this,
        [this](bool on) { m_options.setFlag(Options::Key::PageForward, on); });
    // Only PageForward concerns this tab; every other key is ignored.
    connect(&m_options, &Options::changed, this, [this](Options::Key key) {
        if (key == Options::Key::PageForward)
            m_forwardBox->setChecked(m_options.flag(key));
    });
    connect(m_generateButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { generate(); }); });
    // Once per visit: moving inside the page is no new entry.
    FormHelpers::onEntered(this, [this] { guarded(this, [this] { onEntered(); }); });
}

void PageBuilderPage::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(3);

    auto* about = named(wrappedLabel(new QLabel(text(PageBuilder::Explanation), this)), "pageBuilderExplanation");
    layout->addWidget(about);

    // Each edit below its label; made in the keyboard order.
    auto edit = [&](QLineEdit*& e, const char* objectName, const PageField& field) {
        e = named(new QLineEdit(this), objectName);
        setHint(e, text(field.hint));
        HelpTopics::set(e, field.helpTopic);
        layout->addWidget(wrappedLabel(labelFor(text(field.label), e, this)));
        layout->addWidget(e);
        return e;
    };
    edit(m_titleEdit, "pageTitleEdit", PageBuilder::Title);

    // Two rows of eight keywords, each edit narrow enough for the window.
    auto* keyGrid = new QGridLayout;
    keyGrid->setHorizontalSpacing(3);
    keyGrid->setVerticalSpacing(3);
    QString keysName = text(PageBuilder::Keywords.label);
    // The accessible names below are the keyword label minus its last character, followed by " 1"
    // to " 16".
    keysName.chop(1); // the closing colon
    for (int i = 0; i < 16; ++i) {
        // The object names run from pageKeywordEdit1 to pageKeywordEdit16.
        const QByteArray objectName = "pageKeywordEdit" + QByteArray::number(i + 1);
        QLineEdit*& key = m_keywordEdits[size_t(i)];
        key = named(new QLineEdit(this), objectName.constData(), keysName + QStringLiteral(" %1").arg(i + 1));
        // Ignored horizontally, the grid sets each edit's width, never less than 56.
        key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        key->setMinimumWidth(56);
        setHint(key, text(PageBuilder::Keywords.hint));
        HelpTopics::set(key, PageBuilder::Keywords.helpTopic);
        // Eight to a row: i = 9 goes to row 1, column 1.
        keyGrid->addWidget(key, i / 8, i % 8);
    }
    auto* keyLabel = new QLabel(text(PageBuilder::Keywords.label), this);
    // The label's buddy is the first keyword edit, so the label's shortcut focuses keyword 1.
    keyLabel->setBuddy(m_keywordEdits[0]);
    layout->addWidget(keyLabel);
    layout->addLayout(keyGrid);

    edit(m_descriptionEdit, "pageDescriptionEdit", PageBuilder::Description);
    edit(m_homePageEdit, "homePageEdit", PageBuilder::HomePage);
    // The home page starts from the default a new PageInput carries.
    m_homePageEdit->setText(PageInput().homePage);
    edit(m_imageEdit, "titleImageEdit", PageBuilder::Image);

    m_forwardBox = named(new QCheckBox(text(PageBuilder::Forward.label), this), "forwardBox");
    setHint(m_forwardBox, text(PageBuilder::Forward.hint));
    HelpTopics::set(m_forwardBox, PageBuilder::Forward.helpTopic);
    m_generateButton = named(new QPushButton(text(PageBuilder::GenerateCaption), this), "generateButton");
    auto* row = new QHBoxLayout;
    row->addWidget(m_forwardBox);
    row->addStretch(1);
    row->addWidget(m_generateButton);
    layout->addLayout(row);

    layout->addWidget(named(wrappedLabel(new QLabel(text(PageBuilder::SavedWhere), this)), "pageBuilderSavedWhere"));
    layout->addStretch(1);
}

PageInput PageBuilderPage::input() const
{
    PageInput in;
    in.title = m_titleEdit->text();
    for (size_t i = 0; i < in.keys.size(); ++i)
        in.keys[i] = m_keywordEdits[i]->text();
    in.description = m_descriptionEdit->text();
    in.homePage = m_homePageEdit->text();
    in.image = m_imageEdit->text();
    in.forward = m_forwardBox->isChecked();
    return in;
}

void PageBuilderPage::onEntered()
{
    // The home page, the image and the forward box keep what they hold.
    const PageInput next = PageBuilder::prefilled(input(), m_site.record());
    m_titleEdit->setText(next.title);
    for (size_t i = 0; i < next.keys.size(); ++i)
        m_keywordEdits[i]->setText(next.keys[i]);
    // A description of several lines keeps its line breaks in the one-line
    // edit, so the page carries them.
    m_descriptionEdit->setText(next.description);
}

void PageBuilderPage::generate()
{
    const PageInput in = input();
    // A refusal, when present, is shown and nothing is asked or written.
    if (const auto refusal = PageBuilder::refusal(in)) {
        UiServices::instance().showMessage(this, *refusal);
        return;
    }
    const QString path = UiServices::instance().saveFileName(this, PageBuilder::saveDialog());
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    PageBuilder::writePage(path, in);
    UiServices::instance().showMessage(this, PageBuilder::createdMessage(path));
}
