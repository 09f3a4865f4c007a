// Decoding of the text and plain list files: the UTF-8 check against Qt's
// own decoder, for whole buffers and for views with more bytes after them,
// the splitting into lines, and a list file's round trip.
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

    // A view of the front of the buffer, the rest of it still following in
    // memory, is judged on its own bytes alone: so the ranking page judges
    // the complete characters of a piece that ends inside one. The view
    // ends one to three bytes before the buffer does, or where the first
    // byte says.
    const QByteArrayView whole(bytes);
    const auto judgeView = [&](qsizetype length) {
        const QByteArrayView view = whole.first(length);
        if (TextFile::isUtf8(view) != (TextFile::fromUtf8(view).toUtf8() == view))
            Fuzz::fail("isUtf8 of a view disagrees with Qt's UTF-8 decoder");
    };
    for (qsizetype back = 1; back <= 3 && back <= whole.size(); ++back)
        judgeView(whole.size() - back);
    if (!whole.isEmpty())
        judgeView(static_cast<unsigned char>(whole[0]) % (whole.size() + 1));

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
