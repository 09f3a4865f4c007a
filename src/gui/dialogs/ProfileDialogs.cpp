/*
 * Two NameDialog subclasses over a SiteProfileStore. The save dialog stores the site record and
 * full URL under the typed name, and the load dialog loads or deletes the profile named in the
 * picker. Both re-read the saved names on each show through fill and keep them in m_lists. Each
 * save or delete passes m_lists to the store and copies it back into the picker afterwards.
 */
#include "gui/dialogs/ProfileDialogs.h"

#include "gui/widgets/NamePicker.h"

#include <QScopeGuard>

ProfileSaveDialog::ProfileSaveDialog(const SiteProfileStore& profiles, const SiteRecord& site, const QString& fullUrl,
    QWidget* owner)
    : NameDialog({"profileSaveDialog", QStringLiteral("Save Site Profile"),
                     QStringLiteral("Enter a name for this site profile"), QStringLiteral("Saved site profiles"),
                     Frame::Fixed, false, true},
        owner)
    , m_profiles(profiles)
    , m_site(site)
    , m_fullUrl(fullUrl)
{
}

void ProfileSaveDialog::fill()
{
    m_lists = m_profiles.loadLists();
    m_nameBox->setItems(m_lists.names);
}

bool ProfileSaveDialog::accepted()
{
    // What was appended stays in the dialog's lists even when a later write
    // fails, as the files were written in that order.
    const auto shown = qScopeGuard([&] { m_nameBox->setItems(m_lists.names); });
    // The picker's names are taken first, so the store works on the list the user sees.
    m_lists.names = m_nameBox->items();
    const QString refusal = m_profiles.save(name(), m_fullUrl, m_site, m_lists);
    if (!refusal.isEmpty())
        tell(refusal);
    return refusal.isEmpty();
}

ProfileLoadDialog::ProfileLoadDialog(const SiteProfileStore& profiles, QWidget* owner)
    : NameDialog({"profileLoadDialog", QStringLiteral("Load Site Profile"),
                     QStringLiteral("Please select a site to load:"), QStringLiteral("Saved site profiles"),
                     Frame::Fixed, true, true},
        owner)
    , m_profiles(profiles)
{
}

void ProfileLoadDialog::fill()
{
    m_lists = m_profiles.loadLists();
    m_nameBox->setItems(m_lists.names);
}

bool ProfileLoadDialog::accepted()
{
    m_loaded = m_profiles.load(name());
    // Never refuses, so OK closes the dialog; if load throws, NameDialog's guard shows the error
    // and the dialog still closes.
    return true;
}

void ProfileLoadDialog::deleteNamed()
{
    // The guard refreshes the picker from m_lists after the remove, even if remove throws.
    const auto shown = qScopeGuard([&] { m_nameBox->setItems(m_lists.names); });
    m_lists.names = m_nameBox->items();
    m_profiles.remove(name(), m_lists);
}
