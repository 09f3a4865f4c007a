#include "core/ranking/FindPosition.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstdlib>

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
// to Z lowered as they are read. A letter of a folded needle is compared with
// the text's 0x20 bit set, which takes its capital along.
//
// The fast way tests sixteen starts at once for the needle's least common
// character (with the next least common one unless the first is rare), and
// compares the whole needle where they stand. When
// those comparisons grow out of proportion to the text passed, the rest is
// searched with Knuth-Morris-Pratt, which reads each character a bounded
// number of times: a search never costs more than linear time.
template <bool Folded>
class NeedleSearch {
public:
    explicit NeedleSearch(QStringView needle)
        : m_needle(needle.size()), m_border(needle.size())
    {
        const qsizetype n = needle.size();
        for (qsizetype i = 0; i < n; ++i)
            m_needle[i] = Folded ? lowered(needle[i].unicode()) : needle[i].unicode();
        // The needle in whole blocks of eight, with its fold bits.
        m_blocks.resize((n + 7) / 8 * 8);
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
        m_wantFirst = _mm_set1_epi16(short(n > 0 ? m_needle[m_first] : 0));
        m_wantSecond = _mm_set1_epi16(short(n > 0 ? m_needle[m_second] : 0));
        m_foldFirst = _mm_set1_epi16(short(n > 0 ? fold(m_first) : 0));
        m_foldSecond = _mm_set1_epi16(short(n > 0 ? fold(m_second) : 0));
#endif
    }

    qsizetype size() const noexcept { return m_needle.size(); }

    // Start of the first occurrence lying wholly in [from, to), or -1; the
    // text may be read up to end. An empty needle occurs nowhere.
    [[gnu::always_inline]] qsizetype find(const char16_t* text, qsizetype from, qsizetype to, qsizetype end) const noexcept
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
    char16_t fold(qsizetype i) const noexcept { return m_folds[i]; }

    bool probesHold(const char16_t* text, qsizetype start) const noexcept
    {
        return char16_t(text[start + m_first] | fold(m_first)) == m_needle[m_first]
            && char16_t(text[start + m_second] | fold(m_second)) == m_needle[m_second];
    }

    // The first start in [from, lastStart] where both probe characters
    // stand, or lastStart + 1.
    [[gnu::always_inline]] qsizetype nextProbeHit(const char16_t* text, qsizetype from, qsizetype lastStart,
        qsizetype end) const noexcept
    {
        qsizetype s = from;
#if defined(__SSE2__)
        const auto eightAt = [&](qsizetype at) {
            __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m_first));
            __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m_second));
            if (Folded) {
                first = _mm_or_si128(first, m_foldFirst);
                second = _mm_or_si128(second, m_foldSecond);
            }
            return _mm_and_si128(_mm_cmpeq_epi16(first, m_wantFirst), _mm_cmpeq_epi16(second, m_wantSecond));
        };
        const auto firstAt = [&](qsizetype at) {
            __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + m_first));
            if (Folded)
                first = _mm_or_si128(first, m_foldFirst);
            return _mm_cmpeq_epi16(first, m_wantFirst);
        };
        // Sixteen starts a step, one bit each. A rare character alone
        // leaves few places to compare; a common one is paired.
        const qsizetype stop = std::min(lastStart + 1, end - m_reach - 15);
        if (m_paired) {
            for (; s < stop; s += 16) {
                const unsigned hits = unsigned(_mm_movemask_epi8(_mm_packs_epi16(eightAt(s), eightAt(s + 8))));
                if (hits)
                    return std::min(s + qsizetype(__builtin_ctz(hits)), lastStart + 1);
            }
        } else {
            for (; s < stop; s += 16) {
                const unsigned hits = unsigned(_mm_movemask_epi8(_mm_packs_epi16(firstAt(s), firstAt(s + 8))));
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
    [[gnu::always_inline]] bool matchesAt(const char16_t* text, qsizetype start, qsizetype end,
        qsizetype& allowance) const noexcept
    {
        const qsizetype n = m_needle.size();
#if defined(__SSE2__)
        if (start + m_blocks.size() <= end) {
            for (qsizetype k = 0; k < n; k += 8) {
                allowance -= 8;
                __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + start + k));
                if (Folded)
                    chunk = _mm_or_si128(chunk, _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_folds.data() + k)));
                const __m128i want = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_blocks.data() + k));
                const unsigned equal = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chunk, want)));
                const unsigned needed = n - k >= 8 ? 0xFFFFu : (1u << (2 * (n - k))) - 1;
                if ((equal & needed) != needed)
                    return false;
            }
            return true;
        }
#endif
        qsizetype k = 0;
        while (k < n && char16_t(text[start + k] | fold(k)) == m_needle[k])
            ++k;
        allowance -= k + 1;
        return k == n;
    }

    qsizetype findLinear(const char16_t* text, qsizetype from, qsizetype to) const noexcept
    {
        const qsizetype n = m_needle.size();
        qsizetype matched = 0;
        for (qsizetype i = from; i < to; ++i) {
            const char16_t c = Folded ? lowered(text[i]) : text[i];
            while (matched > 0 && c != m_needle[matched])
                matched = m_border[matched - 1];
            if (c == m_needle[matched] && ++matched == n)
                return i + 1 - n;
        }
        return -1;
    }

    QVarLengthArray<char16_t, 64> m_needle;
    QVarLengthArray<char16_t, 64> m_blocks;
    QVarLengthArray<char16_t, 64> m_folds;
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

} // namespace

int findPosition(QStringView page, QStringView marker, QStringView delimiter, QStringView site) noexcept
{
    // Without a site nothing can match, and nothing but a match is returned.
    if (marker.isEmpty() || site.isEmpty())
        return 0;
    try {
        const NeedleSearch<false> markers(marker);
        const NeedleSearch<false> addressStarts(u"http:");
        const NeedleSearch<false> delimiters(delimiter);
        const NeedleSearch<true> sites(site);
        const char16_t* text = page.utf16();
        const qsizetype length = page.size();

        int count = 0;
        qsizetype at = markers.find(text, 0, length, length);
        while (at >= 0) {
            const qsizetype start = addressStarts.find(text, at + markers.size(), length, length);
            if (start < 0)
                break;
            qsizetype end = delimiters.find(text, start, length, length);
            if (end < 0)
                end = length;
            ++count;
            if (sites.find(text, start, end, length) >= 0)
                return count;
            // The delimiter that closed the candidate is where the next
            // marker is looked for.
            if (end >= length)
                break;
            at = markers.find(text, end, length, length);
        }
    } catch (...) {
        // Only allocation can fail here; a page that cannot be scanned
        // holds no position.
    }
    return 0;
}

struct PositionScan::Needles {
    Needles(const QString& marker, const QString& delimiter, const QString& site)
        : markers(marker), delimiters(delimiter), sites(site)
    {
    }
    NeedleSearch<false> markers;
    NeedleSearch<false> addressStarts{u"http:"};
    NeedleSearch<false> delimiters;
    NeedleSearch<true> sites;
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

// The steps of findPosition, taken as far as the text at hand decides them.
// A needle not found in what is kept may still begin in its last
// (length - 1) characters; only those stay for the next piece.
void PositionScan::feed(QStringView piece)
{
    if (m_phase == Phase::Settled || piece.isEmpty())
        return;
    m_kept.append(piece);
    const char16_t* text = QStringView(m_kept).utf16();
    const qsizetype length = m_kept.size();
    const Needles& n = *m_needles;
    qsizetype at = 0;      // where the scan stands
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
    if (m_phase == Phase::Settled)
        m_kept = QString();
    else
        m_kept.remove(0, keepFrom);
}

int PositionScan::position() const
{
    // A candidate that no delimiter closed runs to the end of the page.
    if (m_phase == Phase::Candidate && m_needles->sites.find(QStringView(m_kept).utf16(), 0, m_kept.size(), m_kept.size()) >= 0)
        return m_count;
    return m_position;
}

bool PositionScan::settled() const
{
    return m_phase == Phase::Settled;
}

qsizetype PositionScan::keptSize() const
{
    return m_kept.size();
}
