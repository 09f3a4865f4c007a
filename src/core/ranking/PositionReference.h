#pragma once

#include <QStringView>

// The position of a site on a page held whole, by the rules that FindPosition.h
// gives. The program never holds a page whole: it scans each page as it
// arrives, with PositionScan. This plain form, which walks the whole page in
// one pass, is the reference that the streamed scan is tested and fuzzed
// against and that the benchmarks time it beside; it is defined beside the
// scan, in FindPosition.cpp, since both use the same needle searches.
namespace PositionReference {

// The page is walked by index, never copied, so the time is linear in the
// length of the page (plus the length of the site).
int findPosition(QStringView page, QStringView marker, QStringView delimiter, QStringView site) noexcept;

} // namespace PositionReference
