#pragma once

#include "core/io/IniFile.h"

#include "core/workspace/Workspace.h"

#include <QString>
#include <vector>

// One fixed form field that goes with every submission to an engine.
struct ExtraField {
    QString name;
    QString value;
    bool operator==(const ExtraField&) const = default;
};

// An engine's definition file, data/<engine>.mvz: which form field receives
// each site value (section Fields), the engine's value for every category
// number (Categories), fixed extra fields (ExtraFields) and where and how the
// form goes (SITE). The whole file is read once when the object is made and
// never written. Absent sections and keys read as the empty text.
class EngineDefinitionFile {
public:
    // The keys of section Fields, in the order their pairs go into the body.
    static const QStringList& fieldKeys();

    // The data folder + engine + ".mvz"; the empty text when the name
    // could reach outside the data folder (it holds "/" or "\", or is "."
    // or ".."), since no engine can be named so.
    static QString pathFor(const Workspace& workspace, const QString& engine);

    // The file an engine reads: pathFor() when that file is there; else the
    // file in the data folder whose name equals engine + ".mvz" without
    // regard to letter case, the first of them in code order of their names
    // when several do (capitals before small letters, so "Yahoo.mvz" before
    // "yahoo.mvz"). The empty text when there is none, or no path.
    static QString locate(const Workspace& workspace, const QString& engine);
    // True when locate() finds a file.
    static bool exists(const Workspace& workspace, const QString& engine);

    // The part of locate() after the exact name: from the names of the files
    // in the data folder, the one that is engine + ".mvz" without regard to
    // case, first in code order; empty when none is.
    static QString matchIgnoringCase(const QStringList& fileNames, const QString& engine);
    // The data folder, and the names of the files in it.
    static QString dataFolder(const Workspace& workspace);
    static QStringList dataFileNames(const Workspace& workspace);

    // Reads the file; throws MorvexError when it exists but cannot be read.
    explicit EngineDefinitionFile(const QString& path);

    // The engine's form field name for a key of section Fields ("URL",
    // "TITLE", ..., "KEYWORDS", "category"); empty means "not sent".
    QString fieldName(const QString& key) const;

    // The engine's value for a category number (Categories, key in decimal).
    QString categoryValue(int number) const;

    // The count of section ExtraFields, key extrafields: an empty or absent
    // text is 0; only the low eight bits count, so 256 is 0 and -1 is 255.
    // Throws MorvexError("'<text>' is not a valid integer value").
    int extraFieldCount() const;

    // The usable entries Extra1 to ExtraN in order, each split at its first
    // comma; an entry that is empty, absent or holds no comma gives nothing.
    // Throws like extraFieldCount().
    std::vector<ExtraField> extraFields() const;

    // Section SITE, as written: the URL that receives the form, the method
    // text and the address of the engine's own submission page.
    QString action() const;
    QString method() const;
    QString pageUrl() const;

    // Whether the file is an old Windows-1252 one (its bytes are not UTF-8):
    // its texts then stand for those bytes, not for their UTF-8 form.
    bool isWindows1252() const { return m_ini.readAsWindows1252(); }

private:
    IniFile m_ini;
};
