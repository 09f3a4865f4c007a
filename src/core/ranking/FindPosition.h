#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <memory>

// Where a site stands on one page of search results.
//
// Every occurrence of marker that is followed somewhere by "http:" opens one
// candidate: the text from that "http:" up to the next delimiter (or to the
// end of the page when no delimiter follows). Markers lying between a marker
// and its "http:" open no candidate of their own; the search for the next
// marker starts at the delimiter that closed the candidate. Candidates are
// counted in page order; the position is the 1-based count of the first one
// that holds site, or 0 when none does.
//
// Marker, delimiter and "http:" are found exactly as written. The site is
// looked for anywhere inside the candidate with the letters A to Z taken
// without regard to case (no other character is folded). An empty marker
// or an empty site gives 0; an empty delimiter makes every candidate run to
// the end of the page.

// The position of a page that arrives in pieces. Each piece is scanned as
// it comes and then dropped, except for a tail shorter than the marker, the
// delimiter and the site together, which a match may still begin in: a page
// of any length costs no more than its largest piece. After the last piece,
// position() is what PositionReference::findPosition gives for the pieces
// joined.
class PositionScan {
public:
    PositionScan(const QString& marker, const QString& delimiter, const QString& site);
    ~PositionScan();
    PositionScan(PositionScan&&) noexcept;
    PositionScan& operator=(PositionScan&&) noexcept;

    void feed(QStringView text);
    // A piece of Latin-1 bytes, each byte the character of its code: when
    // every needle is Latin-1 the bytes are scanned as they are, unconverted.
    void feedLatin1(QByteArrayView bytes);
    // The position on the page fed so far, taken as the whole page.
    int position() const;
    // Whether the position is settled, whatever follows.
    bool settled() const;
    // Characters kept between two pieces.
    qsizetype keptSize() const;

private:
    struct Needles;
    enum class Phase { Marker, Address, Candidate, Settled };
    // Scans text from where the scan stands; gives where the part that the
    // next piece needs begins.
    template <typename Char>
    qsizetype scan(const Char* text, qsizetype length);

    std::unique_ptr<Needles> m_needles;
    // The unscanned tail, from where the scan stands: text, or bytes when
    // the last piece was bytes scanned as such. One of them is empty.
    QString m_kept;
    QByteArray m_keptBytes;
    Phase m_phase = Phase::Marker;
    int m_count = 0;
    int m_position = 0;
};
