#include "gui/pages/PageBuilderPage.h"

#include "core/settings/Options.h"
#include "gui/HelpTopics.h"
#include "gui/widgets/FormHelpers.h"

#include <QCheckBox>
#include <QVBoxLayout>

PageBuilderPage::PageBuilderPage(Options& options, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
{
    setObjectName(QStringLiteral("pageBuilderPage"));
    auto* layout = new QVBoxLayout(this);
    m_forwardBox = FormHelpers::named(new QCheckBox(QStringLiteral("Auto-Forward to Home Page"), this), "forwardBox");
    HelpTopics::set(m_forwardBox, 4006);
    layout->addWidget(m_forwardBox);
    layout->addStretch(1);

    m_forwardBox->setChecked(m_options.flag(Options::Key::PageForward));
    connect(m_forwardBox, &QCheckBox::toggled, this,
        [this](bool on) { m_options.setFlag(Options::Key::PageForward, on); });
    connect(&m_options, &Options::changed, this, [this](Options::Key key) {
        if (key == Options::Key::PageForward)
            m_forwardBox->setChecked(m_options.flag(key));
    });
}
