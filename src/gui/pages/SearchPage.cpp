#include "gui/pages/SearchPage.h"

#include "core/io/ListFile.h"
#include "core/workspace/Workspace.h"
#include "gui/HelpTopics.h"
#include "gui/widgets/FormHelpers.h"

#include <QComboBox>
#include <QFileInfo>
#include <QRadioButton>
#include <QVBoxLayout>

SearchPage::SearchPage(const Workspace& workspace, QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
{
    setObjectName(QStringLiteral("searchPage"));
    HelpTopics::set(this, 5000);
    auto* layout = new QVBoxLayout(this);
    m_searchBox = FormHelpers::named(new QComboBox(this), "searchBox");
    m_searchBox->setEditable(true);
    m_searchBox->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(FormHelpers::labelFor(QStringLiteral("Site or words to search for:"), m_searchBox, this));
    layout->addWidget(m_searchBox);
    m_infoseekButton = FormHelpers::named(new QRadioButton(QStringLiteral("Infoseek"), this), "infoseekButton");
    layout->addWidget(m_infoseekButton);
    layout->addStretch(1);
}

void SearchPage::refillSites()
{
    const QString urls = m_workspace.savedUrlsFile();
    if (!QFileInfo::exists(urls))
        return;
    const QString keep = m_searchBox->currentText();
    m_searchBox->clear();
    m_searchBox->addItems(ListFile::load(urls));
    m_searchBox->setEditText(keep);
}

void SearchPage::chooseFirstEngine()
{
    m_infoseekButton->setChecked(true);
}
