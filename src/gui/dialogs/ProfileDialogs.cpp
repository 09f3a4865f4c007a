#include "gui/dialogs/ProfileDialogs.h"

#include "core/workspace/Workspace.h"
#include "gui/widgets/NamePicker.h"

#include <QScopeGuard>

ProfileSaveDialog::ProfileSaveDialog(
    const Workspace& workspace, const SiteRecord& site, const QString& fullUrl, QWidget* owner)
    : NameDialog({"profileSaveDialog", QStringLiteral("Save Site Profile"),
                     QStringLiteral("Enter a name for this site profile"), QStringLiteral("Saved site profiles"),
                     Frame::Fixed, false, true},
          owner)
    , m_workspace(workspace)
    , m_site(site)
    , m_fullUrl(fullUrl)
{
}

void ProfileSaveDialog::fill()
{
    m_lists = SiteProfileStore(m_workspace).loadLists();
    m_nameBox->setItems(m_lists.names);
}

bool ProfileSaveDialog::accepted()
{
    // What was appended stays in the dialog's lists even when a later write
    // fails, as the files were written in that order.
    const auto shown = qScopeGuard([&] { m_nameBox->setItems(m_lists.names); });
    m_lists.names = m_nameBox->items();
    const QString refusal = SiteProfileStore(m_workspace).save(name(), m_fullUrl, m_site, m_lists);
    if (!refusal.isEmpty())
        tell(refusal);
    return refusal.isEmpty();
}

ProfileLoadDialog::ProfileLoadDialog(const Workspace& workspace, QWidget* owner)
    : NameDialog({"profileLoadDialog", QStringLiteral("Load Site Profile"),
                     QStringLiteral("Please select a site to load:"), QStringLiteral("Saved site profiles"),
                     Frame::Fixed, true, true},
          owner)
    , m_workspace(workspace)
{
}

void ProfileLoadDialog::fill()
{
    m_lists = SiteProfileStore(m_workspace).loadLists();
    m_nameBox->setItems(m_lists.names);
}

bool ProfileLoadDialog::accepted()
{
    m_loaded = SiteProfileStore(m_workspace).load(name());
    return true;
}

void ProfileLoadDialog::deleteNamed()
{
    const auto shown = qScopeGuard([&] { m_nameBox->setItems(m_lists.names); });
    m_lists.names = m_nameBox->items();
    SiteProfileStore(m_workspace).remove(name(), m_lists);
}
