#include "core/site/LastSite.h"

#include "core/io/IniFile.h"
#include "core/site/SiteProfileStore.h"
#include "core/workspace/Workspace.h"

namespace {
const QString LastSaved = QStringLiteral("LastSaved");
} // namespace

namespace LastSite {

SiteRecord load(const Workspace& workspace)
{
    // The same keys as a profile, with no load defaults: a missing key is empty.
    return readSiteRecord(IniFile(workspace.lastSiteFile()), LastSaved, SiteRecord());
}

void save(const Workspace& workspace, const SiteRecord& s)
{
    // The same keys as a profile; every line holds at most 255 characters, so
    // no value keeps more than its first 255.
    IniFile ini(workspace.lastSiteFile());
    writeSiteRecord(ini, LastSaved, s);
    ini.save();
}

} // namespace LastSite
