#pragma once

#include "core/net/HttpClient.h"
#include "core/ranking/FindPosition.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <utility>

// One answer of a search engine as the ranking check reads it: each
// header's value on a line of its own, then the body, decoded as a text file
// is (UTF-8 when the whole body is valid UTF-8, else Windows-1252, a leading
// byte-order mark skipped). The site is looked for as the answer arrives, so
// an answer of any length costs no more memory than what the scan needs and
// the beginning of the page that the debug view shows.
class ResultPage {
public:
    // The most of the body that text() holds: as much as the HTTP trace
    // keeps of an answer.
    static constexpr qsizetype ShownLimit = HttpClient::BodyLimit;

    // room: a buffer of an earlier page that this one may reuse for the
    // bytes it keeps, so that a check of many pages does not take fresh
    // memory from the system for every one; its contents are dropped.
    ResultPage(const QString& marker, const QString& delimiter, const QString& site, QByteArray room = {});

    void addHeader(const QString& value);
    void addBody(QByteArrayView piece);
    // The answer has ended: what is held back is scanned.
    void finish();

    // The site's position on the page (what PositionReference::findPosition
    // gives for the whole text).
    int position() const;
    // The page as the debug view shows it: the headers' lines and the body's
    // first ShownLimit bytes, with a note when the body went on beyond them.
    // Made from the bytes kept, when asked: a page nobody looks at is never
    // decoded whole.
    QString text() const;
    // The buffer of the bytes kept, for a later page to reuse; the page
    // shows no body after it.
    QByteArray takeRoom() { return std::exchange(m_shown, {}); }

private:
    void scanBody(QByteArrayView bytes, bool last);

    // A scan per way the body may turn out to be decoded, the UTF-8 one
    // first. Needles of plain ASCII are found at the same places either way
    // (no byte beyond ASCII decodes to an ASCII character in either), and
    // then one scan over the bytes as Latin-1 serves.
    PositionScan m_scan;
    std::optional<PositionScan> m_cp1252Scan;

    QString m_headerText;
    QByteArray m_start; // the body's first bytes, until a mark can be told
    bool m_bodyBegun = false;
    QByteArray m_utf8Carry; // a character cut at the end of a piece
    bool m_validUtf8 = true;
    QByteArray m_shown; // the body's first ShownLimit bytes
    bool m_shownCut = false;
    bool m_finished = false;
};
