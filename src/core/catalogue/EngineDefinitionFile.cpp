/*
 * Reads an engine's definition file and answers look-ups in it. The static helpers turn an engine
 * name into a path: pathFor() refuses names that could leave the data folder, and locate() tries
 * that exact path first, listing the data folder for a case-blind match only when the exact file
 * is missing. An object wraps one IniFile read in the constructor. Each accessor is one
 * readString() on a fixed section and key.
 */
#include "core/catalogue/EngineDefinitionFile.h"

#include "core/catalogue/SplitAtDelimiter.h"
#include "core/io/Convert.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The section names the accessors below read from.
const QString kFields = QStringLiteral("Fields");
const QString kCategories = QStringLiteral("Categories");
const QString kExtraFields = QStringLiteral("ExtraFields");
const QString kSite = QStringLiteral("SITE");
} // namespace

// Built once, on the first call, and shared by every later caller.
const QStringList& EngineDefinitionFile::fieldKeys()
{
    static const QStringList keys = {
        QStringLiteral("URL"),
        QStringLiteral("TITLE"),
        QStringLiteral("NAME"),
        QStringLiteral("EMAIL"),
        QStringLiteral("COMPANY"),
        QStringLiteral("ADDRESS"),
        QStringLiteral("CITY"),
        QStringLiteral("STATE"),
        QStringLiteral("ZIP"),
        QStringLiteral("COUNTRY"),
        QStringLiteral("PHONE"),
        QStringLiteral("FAX"),
        QStringLiteral("DESC"),
        QStringLiteral("KEYWORDS"),
        QStringLiteral("category"),
    };
    return keys;
}

QString EngineDefinitionFile::pathFor(const Workspace& workspace, const QString& engine)
{
    // Engine names come from data files and user lists; a separator or a
    // dot name would let one of them read any file on the machine.
    if (engine.contains(u'/') || engine.contains(u'\\') || engine == u"." || engine == u"..")
        return QString();
    return workspace.engineFile(engine);
}

QString EngineDefinitionFile::locate(const Workspace& workspace, const QString& engine)
{
    QString path = pathFor(workspace, engine);
    if (path.isEmpty())
        return QString();
    // Only a regular file counts here. When it is there it wins over any case-blind match, even
    // one that would sort first.
    if (QFileInfo(path).isFile())
        return path;
    // The exact name is missing, so the folder is listed and searched without regard to case.
    const QString name = matchIgnoringCase(dataFileNames(workspace), engine);
    // matchIgnoringCase() gives a bare file name, which is joined onto the data folder's path.
    return name.isEmpty() ? QString() : dataFolder(workspace) + name;
}

QString EngineDefinitionFile::dataFolder(const Workspace& workspace)
{
    return workspace.dataFolder();
}

QStringList EngineDefinitionFile::dataFileNames(const Workspace& workspace)
{
    return QDir(dataFolder(workspace)).entryList(QDir::Files | QDir::Hidden);
}

bool EngineDefinitionFile::exists(const Workspace& workspace, const QString& engine)
{
    return !locate(workspace, engine).isEmpty();
}

QString EngineDefinitionFile::matchIgnoringCase(const QStringList& fileNames, const QString& engine)
{
    // The name the exact path would carry; each listed name is compared to it without regard to
    // case.
    const QString wanted = Workspace::engineFileName(engine);
    QString best;
    for (const QString& name : fileNames) {
        // Code order makes the choice the same whatever order the folder lists.
        if (name.compare(wanted, Qt::CaseInsensitive) == 0 && (best.isEmpty() || name < best))
            best = name;
    }
    return best;
}

EngineDefinitionFile::EngineDefinitionFile(const QString& path)
    : m_ini(path)
{
}

QString EngineDefinitionFile::fieldName(const QString& key) const
{
    return m_ini.readString(kFields, key);
}

QString EngineDefinitionFile::categoryValue(int number) const
{
    return m_ini.readString(kCategories, QString::number(number));
}

int EngineDefinitionFile::extraFieldCount() const
{
    // A missing key reads as empty and is taken as "0", so toInt() throws only on text that is
    // present but no number.
    QString text = m_ini.readString(kExtraFields, QStringLiteral("extrafields"));
    if (text.isEmpty())
        text = QStringLiteral("0");
    // Only the low eight bits are kept: 300 gives 44, and -1 gives 255.
    return Convert::toInt(text) & 0xFF;
}

std::vector<ExtraField> EngineDefinitionFile::extraFields() const
{
    const int count = extraFieldCount();
    std::vector<ExtraField> out;
    // The keys are numbered from 1. An unusable entry is skipped, but later numbers are still
    // read, so a missing Extra2 does not stop Extra3.
    for (int i = 1; i <= count; ++i) {
        ExtraField f;
        // The split is at the first comma only: "src,web,x" gives the name "src" and the value
        // "web,x".
        if (SplitAtDelimiter(m_ini.readString(kExtraFields, QStringLiteral("Extra") + QString::number(i)), u',', f.name,
                f.value))
            out.push_back(std::move(f));
    }
    return out;
}

QString EngineDefinitionFile::action() const
{
    return m_ini.readString(kSite, QStringLiteral("ACTION"));
}

QString EngineDefinitionFile::method() const
{
    return m_ini.readString(kSite, QStringLiteral("METHOD"));
}

QString EngineDefinitionFile::pageUrl() const
{
    return m_ini.readString(kSite, QStringLiteral("URL"));
}
