#pragma once

#include <QStringView>

// Where a site stands on one page of search results.
//
// Every occurrence of marker that is followed somewhere by "http:" opens one
// candidate: the text from that "http:" up to the next delimiter (or to the
// end of the page when no delimiter follows). Markers lying between a marker
// and its "http:" open no candidate of their own; the search for the next
// marker starts at the delimiter that closed the candidate. Candidates are
// counted in page order, and the 1-based count of the first one that holds
// site is returned, or 0 when none does.
//
// Marker, delimiter and "http:" are found exactly as written. The site is
// looked for anywhere inside the candidate with the letters A to Z taken
// without regard to case (no other character is folded). An empty marker
// or an empty site gives 0; an empty delimiter makes every candidate run to
// the end of the page.
//
// The page is walked by index, never copied, so the time is linear in the
// length of the page (plus the length of the site).
int findPosition(QStringView page, QStringView marker, QStringView delimiter, QStringView site) noexcept;
