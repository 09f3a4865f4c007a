// An engine's definition file: every reading call on any bytes, including
// the extra-field count and the extra fields.
#include "FuzzSupport.h"

#include "core/catalogue/CategoryTable.h"
#include "core/catalogue/EngineDefinitionFile.h"
#include "core/io/MorvexError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::writeFile(QStringLiteral("data/Engine.mvz"), Fuzz::bytesOf(data, size));
    const EngineDefinitionFile file(EngineDefinitionFile::pathFor(Workspace(Fuzz::folder()), QStringLiteral("Engine")));

    for (const QString& key : EngineDefinitionFile::fieldKeys())
        file.fieldName(key);
    for (int number = -1; number <= CategoryTable::Count; ++number)
        file.categoryValue(number);
    file.action();
    file.method();
    file.pageUrl();

    int count = -1;
    try {
        count = file.extraFieldCount();
    } catch (const MorvexError&) {
        // Not a whole number: the run reports it. The fields are refused alike.
        try {
            file.extraFields();
        } catch (const MorvexError&) {
            return 0;
        }
        Fuzz::fail("extraFields took a count that extraFieldCount refused");
    }
    if (count < 0 || count > 255)
        Fuzz::fail("the extra-field count is outside its eight bits");
    if (file.extraFields().size() > size_t(count))
        Fuzz::fail("more extra fields than their count");
    return 0;
}
