#pragma once

#include "core/site/SiteProfileStore.h"
#include "gui/dialogs/NameDialog.h"

#include <optional>

// "Save Site Profile": saves the given site under the name typed or picked.
class ProfileSaveDialog : public NameDialog {
    Q_OBJECT
public:
    ProfileSaveDialog(const SiteProfileStore& profiles, const SiteRecord& site, const QString& fullUrl, QWidget* owner);

protected:
    void fill() override;
    bool accepted() override;

private:
    const SiteProfileStore& m_profiles;
    SiteRecord m_site;
    QString m_fullUrl;
    ProfileLists m_lists;
};

// "Load Site Profile": loads the named profile (the result), or deletes it.
class ProfileLoadDialog : public NameDialog {
    Q_OBJECT
public:
    ProfileLoadDialog(const SiteProfileStore& profiles, QWidget* owner);

    // The profile OK loaded; nothing when OK was not pressed or the load failed.
    const std::optional<LoadedProfile>& loaded() const { return m_loaded; }

protected:
    void fill() override;
    bool accepted() override;
    void deleteNamed() override;

private:
    const SiteProfileStore& m_profiles;
    ProfileLists m_lists;
    std::optional<LoadedProfile> m_loaded;
};
