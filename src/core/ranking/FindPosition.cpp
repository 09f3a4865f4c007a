#include "core/ranking/FindPosition.h"
#include "core/ranking/PositionReference.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isSmallLetter(char16_t c) noexcept
{
    return c >= u'a' && c <= u'z';
}

char16_t lowered(char16_t c) noexcept
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// A character this rare is looked for alone.
constexpr int RareEnoughAlone = 4;

// How often a character turns up in a result page, roughly. A search looks
// for its needle's two least common characters at their distance, so that
// few places need a full comparison.
int commonness(char16_t c) noexcept
{
    if (c == u' ')
        return 14;
    if (isSmallLetter(c))
        return 12;
    if (c == u'<' || c == u'>' || c == u'/' || c == u'"' || c == u'=')
        return 10;
    if (c == u'.')
        return 9;
    if (c >= u'0' && c <= u'9')
        return 7;
    if (c >= u'A' && c <= u'Z')
        return 6;
    if (c > 0x7F)
        return 4;
    return 2;
}

// One needle, found exactly as written or (Folded) with the text's letters A
// to Z lowered as they are read, in text of UTF-16 units or of Latin-1 bytes
// (Char). A needle searched for in bytes holds no character beyond Latin-1.
// A byte beyond ASCII keeps its high bit when folded, so it never passes for
// a letter. A letter of a folded needle is compared with
// the text's 0x20 bit set, which takes its capital along.
//
// The fast way tests sixteen starts at once for the needle's least common
// character (with the next least common one unless the first is rare), and
// compares the whole needle where they stand. When
// those comparisons grow out of proportion to the text passed, the rest is
// searched with Knuth-Morris-Pratt, which reads each character a bounded
// number of times: a search never costs more than linear time.
template <typename Char, bool Folded>
class NeedleSearch {
    static_assert(sizeof(Char) == 1 || sizeof(Char) == 2);
    // Characters in one 16-byte register, and starts tested a step.
    static constexpr qsizetype Lanes = 16 / qsizetype(sizeof(Char));
    static constexpr qsizetype Step = 2 * Lanes;

public:
    explicit NeedleSearch(QStringView needle)
        : m_needle(needle.size())
        , m_border(needle.size())
    {
        const qsizetype n = needle.size();
        for (qsizetype i = 0; i < n; ++i)
            m_needle[i] = Char(Folded ? lowered(needle[i].unicode()) : needle[i].unicode());
        // The needle in whole registers, with its fold bits.
        m_blocks.resize((n + Lanes - 1) / Lanes * Lanes);
        m_folds.resize(m_blocks.size());
        for (qsizetype i = 0; i < m_blocks.size(); ++i) {
            m_blocks[i] = i < n ? m_needle[i] : 0;
            m_folds[i] = (Folded && i < n && isSmallLetter(m_needle[i])) ? 0x20 : 0;
        }
        // The rarest character, then the rarest of the others, the farther
        // the better.
        for (qsizetype i = 0; i < n; ++i)
            if (commonness(m_needle[i]) < commonness(m_needle[m_first]))
                m_first = i;
        m_second = m_first;
        for (qsizetype i = 0; i < n; ++i) {
            if (i == m_first)
                continue;
            const int c = commonness(m_needle[i]);
            const int best = m_second == m_first ? 1000 : commonness(m_needle[m_second]);
            if (c < best || (c == best && std::abs(i - m_first) > std::abs(m_second - m_first)))
                m_second = i;
        }
        m_reach = std::max(m_first, m_second);
        m_paired = m_second != m_first && commonness(m_needle[m_first]) > RareEnoughAlone;
        // m_border[i]: length of the longest proper border of m_needle[0..i].
        if (n > 0)
            m_border[0] = 0;
        qsizetype k = 0;
        for (qsizetype i = 1; i < n; ++i) {
            while (k > 0 && m_needle[i] != m_needle[k])
                k = m_border[k - 1];
            if (m_needle[i] == m_needle[k])
                ++k;
            m_border[i] = k;
        }
#if defined(__SSE2__)
        m_wantFirst = splat(n > 0 ? m_needle[m_first] : 0);
        m_wantSecond = splat(n > 0 ? m_needle[m_second] : 0);
        m_foldFirst = splat(n > 0 ? fold(m_first) : 0);
        m_foldSecond = splat(n > 0 ? fold(m_second) : 0);
#endif
    }

    qsizetype size() const noexcept
    {
        return m_needle.size();
    }

    // Start of the first occurrence lying wholly in [from, to), or -1; the
    // text may be read up to end. An empty needle occurs nowhere.
    [[gnu::always_inline]] qsizetype find(const Char* text, qsizetype from, qsizetype to, qsizetype end) const noexcept
    {
        const qsizetype n = m_needle.size();
        const qsizetype lastStart = to - n;
        if (n == 0 || from > lastStart)
            return -1;
        qsizetype allowance = 2 * n + 64;
        for (qsizetype start = from; start <= lastStart;) {
            const qsizetype at = nextProbeHit(text, start, lastStart, end);
            if (at > lastStart)
                return -1;
            allowance += 2 * (at - start);
            // The probes may be the whole needle.
            if (n == 1 || (n == 2 && m_paired) || matchesAt(text, at, end, allowance))
                return at;
            if (allowance < 0)
                return findLinear(text, at + 1, to);
            start = at + 1;
        }
        return -1;
    }

private:
    Char fold(qsizetype i) const noexcept
    {
        return m_folds[i];
    }

#if defined(__SSE2__)
    static __m128i splat(Char c) noexcept
    {
        if constexpr (sizeof(Char) == 1)
            return _mm_set1_epi8(char(c));
        else
            return _mm_set1_epi16(short(c));
    }
    // One byte of the mask per equal byte, two per equal UTF-16 unit.
    static __m128i equal(__m128i a, __m128i b) noexcept
    {
        if constexpr (sizeof(Char) == 1)
            return _mm_cmpeq_epi8(a, b);
        else
            return _mm_cmpeq_epi16(a, b);
    }
    // One bit per start of two registers' worth of lanes.
    static unsigned startBits(__m128i low, __m128i high) noexcept
    {
        if constexpr (sizeof(Char) == 1)
            return unsigned(_mm_movemask_epi8(low)) | (unsigned(_mm_movemask_epi8(high)) << 16);
        else
            return unsigned(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
    }
#endif

    bool probesHold(const Char* text, qsizetype start) const noexcept
    {
        return Char(text[start + m_first] | fold(m_first)) == m_needle[m_first]
            && Char(text[start + m_second] | fold(m_second)) == m_needle[m_second];
    }

    // The first start in [from, lastStart] where both probe characters
    // stand, or lastStart + 1.
    [[gnu::always_inline]] qsizetype nextProbeHit(const Char* text, qsizetype from, qsizetype lastStart,
        qsizetype end) const noexcept
    {
        qsizetype s = from;
#if defined(__SSE2__)
        const auto bothAt = [&](qsizetype at) {
            __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m_first));
            __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m_second));
            if (Folded) {
                first = _mm_or_si128(first, m_foldFirst);
                second = _mm_or_si128(second, m_foldSecond);
            }
            return _mm_and_si128(equal(first, m_wantFirst), equal(second, m_wantSecond));
        };
        const auto firstAt = [&](qsizetype at) {
            __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m_first));
            if (Folded)
                first = _mm_or_si128(first, m_foldFirst);
            return equal(first, m_wantFirst);
        };
        // Two registers of starts a step, one bit each. A rare character
        // alone leaves few places to compare; a common one is paired.
        const qsizetype stop = std::min(lastStart + 1, end - m_reach - (Step - 1));
        if (m_paired) {
            for (; s < stop; s += Step) {
                const unsigned hits = startBits(bothAt(s), bothAt(s + Lanes));
                if (hits)
                    return std::min(s + qsizetype(__builtin_ctz(hits)), lastStart + 1);
            }
        } else {
            for (; s < stop; s += Step) {
                const unsigned hits = startBits(firstAt(s), firstAt(s + Lanes));
                if (hits)
                    return std::min(s + qsizetype(__builtin_ctz(hits)), lastStart + 1);
            }
        }
#endif
        for (; s <= lastStart; ++s)
            if (probesHold(text, s))
                return s;
        return lastStart + 1;
    }

    // Whether the needle stands at start; what the comparison read is taken
    // off the allowance.
    [[gnu::always_inline]] bool matchesAt(const Char* text, qsizetype start, qsizetype end,
        qsizetype& allowance) const noexcept
    {
        const qsizetype n = m_needle.size();
#if defined(__SSE2__)
        if (start + m_blocks.size() <= end) {
            for (qsizetype k = 0; k < n; k += Lanes) {
                allowance -= Lanes;
                __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + start + k));
                if (Folded)
                    chunk = _mm_or_si128(chunk, _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_folds.data() + k)));
                const __m128i want = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_blocks.data() + k));
                const unsigned same = unsigned(_mm_movemask_epi8(equal(chunk, want)));
                const unsigned needed = n - k >= Lanes ? 0xFFFFu : (1u << (sizeof(Char) * (n - k))) - 1;
                if ((same & needed) != needed)
                    return false;
            }
            return true;
        }
#endif
        qsizetype k = 0;
        while (k < n && Char(text[start + k] | fold(k)) == m_needle[k])
            ++k;
        allowance -= k + 1;
        return k == n;
    }

    qsizetype findLinear(const Char* text, qsizetype from, qsizetype to) const noexcept
    {
        const qsizetype n = m_needle.size();
        qsizetype matched = 0;
        for (qsizetype i = from; i < to; ++i) {
            const Char c = Folded ? Char(lowered(text[i])) : text[i];
            while (matched > 0 && c != m_needle[matched])
                matched = m_border[matched - 1];
            if (c == m_needle[matched] && ++matched == n)
                return i + 1 - n;
        }
        return -1;
    }

    QVarLengthArray<Char, 64> m_needle;
    QVarLengthArray<Char, 64> m_blocks;
    QVarLengthArray<Char, 64> m_folds;
    QVarLengthArray<qsizetype, 64> m_border;
    qsizetype m_first = 0;
    qsizetype m_second = 0;
    qsizetype m_reach = 0;
    bool m_paired = true;
#if defined(__SSE2__)
    __m128i m_wantFirst;
    __m128i m_wantSecond;
    __m128i m_foldFirst;
    __m128i m_foldSecond;
#endif
};

// The needles of one search, in text of one kind of character.
template <typename Char>
struct NeedleSet {
    NeedleSet(QStringView marker, QStringView delimiter, QStringView site)
        : markers(marker)
        , delimiters(delimiter)
        , sites(site)
    {
    }
    NeedleSearch<Char, false> markers;
    NeedleSearch<Char, false> addressStarts{u"http:"};
    NeedleSearch<Char, false> delimiters;
    NeedleSearch<Char, true> sites;
};

bool isLatin1(QStringView text) noexcept
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

} // namespace

namespace PositionReference {

int findPosition(QStringView page, QStringView marker, QStringView delimiter, QStringView site) noexcept
{
    // Without a site nothing can match, and nothing but a match is returned.
    if (marker.isEmpty() || site.isEmpty())
        return 0;
    try {
        const NeedleSet<char16_t> n(marker, delimiter, site);
        const char16_t* text = page.utf16();
        const qsizetype length = page.size();

        int count = 0;
        qsizetype at = n.markers.find(text, 0, length, length);
        while (at >= 0) {
            const qsizetype start = n.addressStarts.find(text, at + n.markers.size(), length, length);
            if (start < 0)
                break;
            qsizetype end = n.delimiters.find(text, start, length, length);
            if (end < 0)
                end = length;
            ++count;
            if (n.sites.find(text, start, end, length) >= 0)
                return count;
            // The delimiter that closed the candidate is where the next
            // marker is looked for.
            if (end >= length)
                break;
            at = n.markers.find(text, end, length, length);
        }
    } catch (...) {
        // Only allocation can fail here; a page that cannot be scanned
        // holds no position.
    }
    return 0;
}

} // namespace PositionReference

struct PositionScan::Needles {
    Needles(const QString& marker, const QString& delimiter, const QString& site)
        : wide(marker, delimiter, site)
    {
        if (isLatin1(marker) && isLatin1(delimiter) && isLatin1(site))
            bytes.emplace(marker, delimiter, site);
    }
    NeedleSet<char16_t> wide;
    // The same needles for Latin-1 bytes, when every character is one.
    std::optional<NeedleSet<unsigned char>> bytes;

    const NeedleSet<char16_t>& of(const char16_t*) const { return wide; }
    const NeedleSet<unsigned char>& of(const unsigned char*) const { return *bytes; }
};

PositionScan::PositionScan(const QString& marker, const QString& delimiter, const QString& site)
    : m_needles(std::make_unique<Needles>(marker, delimiter, site))
{
    // Without a site nothing can match, and nothing but a match is returned.
    if (marker.isEmpty() || site.isEmpty())
        m_phase = Phase::Settled;
}

PositionScan::~PositionScan() = default;
PositionScan::PositionScan(PositionScan&&) noexcept = default;
PositionScan& PositionScan::operator=(PositionScan&&) noexcept = default;

void PositionScan::feed(QStringView piece)
{
    if (m_phase == Phase::Settled || piece.isEmpty())
        return;
    if (!m_keptBytes.isEmpty())
        m_kept = QString::fromLatin1(std::exchange(m_keptBytes, {}));
    m_kept.append(piece);
    const qsizetype keepFrom = scan(QStringView(m_kept).utf16(), m_kept.size());
    if (m_phase == Phase::Settled)
        m_kept = QString();
    else
        m_kept.remove(0, keepFrom);
}

namespace {

const unsigned char* bytesOf(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

// How much of a piece of bytes is joined to what is kept from before; the
// rest of the piece is scanned where it stands, unless a needle is longer.
constexpr qsizetype JoinedBytes = 4096;

} // namespace

void PositionScan::feedLatin1(QByteArrayView piece)
{
    if (m_phase == Phase::Settled || piece.isEmpty())
        return;
    // Bytes are scanned as they stand while every needle and what is kept
    // from text before are Latin-1; else they join the text as characters.
    if (!m_needles->bytes || !isLatin1(m_kept)) {
        feed(QString::fromLatin1(piece));
        return;
    }
    if (!m_kept.isEmpty())
        m_keptBytes = std::exchange(m_kept, {}).toLatin1();
    if (!m_keptBytes.isEmpty()) {
        // What is kept is a needle's length at most: it is scanned with the
        // head of the piece, and the tail left then lies in the head unless
        // a needle is longer than the head.
        const qsizetype head = std::min(piece.size(), JoinedBytes);
        m_keptBytes.append(piece.first(head));
        qsizetype keepFrom = scan(bytesOf(m_keptBytes), m_keptBytes.size());
        if (m_phase == Phase::Settled) {
            m_keptBytes = QByteArray();
            return;
        }
        const qsizetype tail = m_keptBytes.size() - keepFrom;
        if (head == piece.size() || tail > head) {
            m_keptBytes.remove(0, keepFrom);
            if (head == piece.size())
                return;
            m_keptBytes.append(piece.sliced(head));
            keepFrom = scan(bytesOf(m_keptBytes), m_keptBytes.size());
            if (m_phase == Phase::Settled)
                m_keptBytes = QByteArray();
            else
                m_keptBytes.remove(0, keepFrom);
            return;
        }
        m_keptBytes.clear();
        piece = piece.sliced(head - tail);
    }
    const qsizetype keepFrom = scan(bytesOf(piece), piece.size());
    if (m_phase != Phase::Settled)
        m_keptBytes = piece.sliced(keepFrom).toByteArray();
}

// The steps of PositionReference::findPosition, taken as far as the text at
// hand decides them; gives where the text that the next piece needs begins.
// A needle not found may still begin in the text's last (length - 1)
// characters.
template <typename Char>
qsizetype PositionScan::scan(const Char* text, qsizetype length)
{
    const auto& n = m_needles->of(text);
    qsizetype at = 0; // where the scan stands
    qsizetype keepFrom = 0; // what the next piece needs of this text
    for (;;) {
        if (m_phase == Phase::Marker) {
            const qsizetype marker = n.markers.find(text, at, length, length);
            if (marker < 0) {
                keepFrom = std::max(at, length - (n.markers.size() - 1));
                break;
            }
            at = marker + n.markers.size();
            m_phase = Phase::Address;
        }
        if (m_phase == Phase::Address) {
            const qsizetype start = n.addressStarts.find(text, at, length, length);
            if (start < 0) {
                keepFrom = std::max(at, length - (n.addressStarts.size() - 1));
                break;
            }
            at = start;
            ++m_count;
            m_phase = Phase::Candidate;
        }
        // The candidate runs from at to its delimiter; an empty delimiter
        // occurs nowhere.
        const qsizetype end = n.delimiters.find(text, at, length, length);
        if (end < 0) {
            // A delimiter still to come begins in the last (size - 1)
            // characters at the earliest: a site ending before them is in
            // the candidate.
            const qsizetype surelyIn = std::max(at, length - std::max<qsizetype>(n.delimiters.size() - 1, 0));
            if (n.sites.find(text, at, surelyIn, length) >= 0) {
                m_position = m_count;
                m_phase = Phase::Settled;
            }
            keepFrom = std::max(at, surelyIn - (n.sites.size() - 1));
            break;
        }
        if (n.sites.find(text, at, end, length) >= 0) {
            m_position = m_count;
            m_phase = Phase::Settled;
            break;
        }
        // The delimiter that closed the candidate is where the next marker
        // is looked for.
        at = end;
        m_phase = Phase::Marker;
    }
    return m_phase == Phase::Settled ? length : keepFrom;
}

int PositionScan::position() const
{
    // A candidate that no delimiter closed runs to the end of the page.
    if (m_phase != Phase::Candidate)
        return m_position;
    const bool inKept = m_keptBytes.isEmpty()
        ? m_needles->wide.sites.find(QStringView(m_kept).utf16(), 0, m_kept.size(), m_kept.size()) >= 0
        : m_needles->bytes->sites.find(bytesOf(m_keptBytes), 0, m_keptBytes.size(), m_keptBytes.size()) >= 0;
    return inKept ? m_count : m_position;
}

bool PositionScan::settled() const
{
    return m_phase == Phase::Settled;
}

qsizetype PositionScan::keptSize() const
{
    return m_kept.size() + m_keptBytes.size();
}
