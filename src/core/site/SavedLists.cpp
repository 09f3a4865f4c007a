#include "core/site/SavedLists.h"
#include "core/workspace/Workspace.h"

#include "core/site/SiteProfileStore.h"
#include "core/io/ListFile.h"

#include <QFile>
#include <QFileInfo>

#include <climits>

namespace {

// ".mvb" and ".mvz" alike.
constexpr int ListExtensionLength = 4;

} // namespace

SavedLists::SavedLists(Kind kind, const Workspace& workspace)
    : m_kind(kind)
    , m_workspace(workspace)
{
}

SavedLists SavedLists::batchLists(const Workspace& workspace)
{
    return SavedLists(Kind::Batch, workspace);
}

SavedLists SavedLists::engineLists(const Workspace& workspace)
{
    return SavedLists(Kind::Engine, workspace);
}

QString SavedLists::namesPath() const
{
    return m_kind == Kind::Batch ? m_workspace.batchListNamesFile() : m_workspace.engineListNamesFile();
}

QString SavedLists::listPath(const QString& name) const
{
    return m_kind == Kind::Batch ? m_workspace.batchListFile(name) : m_workspace.engineListFile(name);
}

bool SavedLists::namesExist() const
{
    return QFileInfo::exists(namesPath());
}

QStringList SavedLists::loadNames() const
{
    return namesExist() ? ListFile::load(namesPath()) : QStringList();
}

QString SavedLists::nameProblem(const QString& name, Kind kind)
{
    // A control character cannot be seen or typed back; a line break would
    // also split the name in the names file, and the system cuts a path at a
    // NUL, so the file written would be another one.
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("A list name cannot contain a tab, a line break or another control character.");
    // Both separators are refused: the backslash is the separator such names
    // were typed with, and a file named with one would not carry over.
    if (name.contains(u'/') || name.contains(u'\\'))
        return QStringLiteral("A list name cannot contain \"/\" or \"\\\": \"%1\" would name a file outside "
                              "the sites folder.")
            .arg(name);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" cannot be used as a list name.").arg(name);
    // Checked before anything is written, so a refused name is not left in
    // the names file without its list.
    if (name.toUtf8().size() + ListExtensionLength > NAME_MAX)
        return QStringLiteral("A list name can have at most %1 characters (fewer with accented letters or "
                              "symbols); this one is too long for a file name.")
            .arg(NAME_MAX - ListExtensionLength);
    // Batch lists end in .mvb and cannot meet the program's own files. Letter
    // case is ignored here, so the sites folder stays safe on a file system
    // that ignores it.
    if (kind == Kind::Engine)
        for (const QString& reserved : Workspace::ownSitesFileBaseNames())
            if (name.compare(reserved, Qt::CaseInsensitive) == 0)
                return QStringLiteral("\"%1\" is the name of one of Morvex's own files and cannot be used as a "
                                      "list name.")
                    .arg(name);
    return QString();
}

QString SavedLists::nameProblem(const QString& name) const
{
    return nameProblem(name, m_kind);
}

QString SavedLists::save(const QString& name, const QStringList& items, QStringList& names) const
{
    if (QString problem = nameProblem(name); !problem.isEmpty())
        return problem;
    if (!name.isEmpty() && !isListed(name, names))
        names << name;
    if (m_kind == Kind::Batch) {
        ListFile::save(namesPath(), names);
        ListFile::save(listPath(name), items);
    } else {
        ListFile::save(listPath(name), items);
        ListFile::save(namesPath(), names);
    }
    return QString();
}

ListResult SavedLists::load(const QString& name) const
{
    if (QString problem = nameProblem(name); !problem.isEmpty())
        return ListResult{problem, true, std::nullopt};
    const QString path = listPath(name);
    if (m_kind == Kind::Engine && !QFileInfo::exists(path)) {
        if (name.isEmpty())
            return ListResult{};
        return ListResult{QStringLiteral("There is no engine list by that name"), false, std::nullopt};
    }
    // A missing batch list fails here with the platform's error, before the
    // caller has replaced anything.
    return ListResult{QString(), false, ListFile::load(path)};
}

QString SavedLists::remove(const QString& name, QStringList& names) const
{
    if (QString problem = nameProblem(name); !problem.isEmpty())
        return problem;
    const QString path = listPath(name);
    if (QFileInfo::exists(path))
        QFile::remove(path);
    names.removeOne(name);
    ListFile::save(namesPath(), names);
    return QString();
}
