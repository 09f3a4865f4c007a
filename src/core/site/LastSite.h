#pragma once

#include "core/site/SiteRecord.h"

class Workspace;

// The last edited site, kept in the working folder's sites/last.mvz between
// sessions, with the same keys as a profile.
namespace LastSite {

// A missing file gives an empty record whose description is one empty line.
SiteRecord load(const Workspace& workspace);
// Writes the site into section LastSaved, each value cut to 255 characters,
// the description flattened first; other sections stay.
void save(const Workspace& workspace, const SiteRecord& site);

} // namespace LastSite
