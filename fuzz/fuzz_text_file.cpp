// Decoding of the text and plain list files: the UTF-8 check against Qt's
// own decoder, the splitting into lines, and a list file's round trip.
#include "FuzzSupport.h"

#include "core/io/ListFile.h"
#include "core/io/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);

    // Valid UTF-8 is exactly what Qt's decoder turns into text and back
    // unchanged; anything else would be read as Windows-1252.
    const bool valid = TextFile::isUtf8(bytes);
    if (valid != (TextFile::fromUtf8(bytes).toUtf8() == bytes))
        Fuzz::fail("isUtf8 disagrees with Qt's UTF-8 decoder");

    const QString text = TextFile::decode(bytes);
    const QStringList lines = TextFile::splitLines(text);
    if (TextFile::firstLine(text) != (lines.isEmpty() ? QString() : lines.first()))
        Fuzz::fail("firstLine is not the first of splitLines");
    qsizetype kept = 0;
    for (const QString& line : lines) {
        if (line.contains(u'\r') || line.contains(u'\n'))
            Fuzz::fail("a split line holds a line break");
        kept += line.size();
    }
    qsizetype breaks = 0;
    for (const QChar c : text)
        breaks += (c == u'\r' || c == u'\n') ? 1 : 0;
    if (kept + breaks != text.size())
        Fuzz::fail("splitting lost characters other than line breaks");

    // A list file gives back the items it was written with.
    const QString path = Fuzz::folder() + QStringLiteral("list.mvz");
    ListFile::save(path, lines);
    if (ListFile::load(path) != lines)
        Fuzz::fail("a list file does not read back its items");
    return 0;
}
