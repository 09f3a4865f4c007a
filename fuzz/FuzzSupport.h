#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What the fuzz harnesses share. Each harness is a libFuzzer program; this
// part gives it a Qt core application, a private folder for the files it
// writes (the settings are kept there too, away from the user's own) and a
// way to report a broken property as a finding.
namespace Fuzz {

// The harness's own folder, with a trailing "/"; removed when it ends.
const QString& folder();

// Replaces a file under folder() with bytes, written plainly for speed.
void writeFile(const QString& relative, const QByteArray& bytes);

// Prints what went wrong and aborts, so libFuzzer keeps the input.
[[noreturn]] void fail(const char* what);

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The bytes read as UTF-16 code units: a way to reach texts that UTF-8
// cannot hold, such as lone surrogates.
QString utf16Of(const QByteArray& bytes);

} // namespace Fuzz
