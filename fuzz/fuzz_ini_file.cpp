// The INI record file: parsing any bytes, the reading calls, writing into the
// parsed file, and the property that a written file reads back as itself.
#include "FuzzSupport.h"

#include "core/io/IniFile.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

// The keys the program writes; section names and values come from users.
const char* const Keys[] = {"TITLE", "desc", "profile", "LASTRUN", "KEY1", "email", "version"};

QString fuzzedText(FuzzedDataProvider& in)
{
    const QByteArray bytes = QByteArray::fromStdString(in.ConsumeRandomLengthString(300));
    return in.ConsumeBool() ? Fuzz::utf16Of(bytes) : QString::fromUtf8(bytes);
}

void readEverything(const IniFile& ini)
{
    for (const QString& section : ini.sections()) {
        ini.sectionExists(section);
        for (const QString& key : ini.keys(section)) {
            ini.valueExists(section, key);
            ini.readString(section, key);
        }
    }
}

// What is written is what the file holds: reading it back gives the same
// sections, keys and values, and writing that again the same bytes.
void checkReadsBackAsWritten(const IniFile& ini)
{
    const QByteArray once = ini.serialise();
    const IniFile back = IniFile::fromBytes(ini.path(), once);
    if (back.serialise() != once)
        Fuzz::fail("a written file does not write back the same");
    if (back.sections() != ini.sections())
        Fuzz::fail("a written file reads back other sections");
    for (const QString& section : ini.sections()) {
        if (back.keys(section) != ini.keys(section))
            Fuzz::fail("a written file reads back other keys");
        for (const QString& key : ini.keys(section))
            if (back.readString(section, key, QStringLiteral("<none>"))
                != ini.readString(section, key, QStringLiteral("<none>")))
                Fuzz::fail("a written file reads back another value");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    struct Write {
        QString section, key, value;
        int kind;
    };
    std::vector<Write> writes(in.ConsumeIntegralInRange<int>(0, 4));
    for (Write& w : writes) {
        w.kind = in.ConsumeIntegralInRange<int>(0, 5);
        w.section = fuzzedText(in);
        w.key = QLatin1String(Keys[in.ConsumeIntegralInRange<size_t>(0, std::size(Keys) - 1)]);
        w.value = fuzzedText(in);
    }
    const QByteArray file = QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());

    IniFile ini = IniFile::fromBytes(Fuzz::folder() + QStringLiteral("f.ini"), file);
    readEverything(ini);
    checkReadsBackAsWritten(ini);

    const QStringList existing = ini.sections();
    for (const Write& w : writes) {
        // Half of the changes go to a section the file already has.
        const bool old = (w.kind & 1) && !existing.isEmpty();
        const QString section = old ? existing.at(int(w.section.size() % existing.size())) : w.section;
        switch (w.kind >> 1) {
        case 0:
            ini.writeString(section, w.key, w.value);
            break;
        case 1:
            ini.deleteKey(section, w.key);
            break;
        default:
            ini.eraseSection(section);
            break;
        }
    }
    readEverything(ini);
    checkReadsBackAsWritten(ini);
    return 0;
}
