/*
 * Turns an HTML page into the text a reader would see. A Converter walks the page once. It hands
 * each '<' to tag(), each '&' to reference() and each run of other characters to visible(). While
 * it builds the output it tracks whether it is at a line start, whether one collapsed blank is
 * owed, and how deeply it sits inside pre. Block elements and br start lines, the contents of
 * script, style and title are skipped, and outside pre each run of blanks becomes one space.
 * visibleText() converts a whole page in one call, while VisibleTextMaker keeps a Converter so the
 * same work can be done in slices.
 */
#include "core/io/HtmlText.h"

#include <array>

namespace {

// A reference name without its '&' and ';', and the single UTF-16 unit it stands for.
struct NamedCharacter {
    const char16_t* name;
    char16_t character;
};

// The names most pages use come first: a page full of them is looked up quickly.
constexpr NamedCharacter Common[] = {{u"amp", u'&'}, {u"nbsp", u'\u00a0'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'},
    {u"apos", u'\''}, {u"euro", u'\u20ac'}, {u"trade", u'\u2122'}, {u"hellip", u'\u2026'}, {u"mdash", u'\u2014'},
    {u"ndash", u'\u2013'}, {u"lsquo", u'\u2018'}, {u"rsquo", u'\u2019'}, {u"sbquo", u'\u201a'}, {u"ldquo", u'\u201c'},
    {u"rdquo", u'\u201d'}, {u"bdquo", u'\u201e'}, {u"bull", u'\u2022'}, {u"dagger", u'\u2020'}, {u"permil", u'\u2030'}};

// The names of U+00A0 to U+00FF, in order.
constexpr std::array<const char16_t*, 96> Latin1 = {u"nbsp", u"iexcl", u"cent", u"pound", u"curren", u"yen", u"brvbar",
    u"sect", u"uml", u"copy", u"ordf", u"laquo", u"not", u"shy", u"reg", u"macr", u"deg", u"plusmn", u"sup2", u"sup3",
    u"acute", u"micro", u"para", u"middot", u"cedil", u"sup1", u"ordm", u"raquo", u"frac14", u"frac12", u"frac34",
    u"iquest", u"Agrave", u"Aacute", u"Acirc", u"Atilde", u"Auml", u"Aring", u"AElig", u"Ccedil", u"Egrave", u"Eacute",
    u"Ecirc", u"Euml", u"Igrave", u"Iacute", u"Icirc", u"Iuml", u"ETH", u"Ntilde", u"Ograve", u"Oacute", u"Ocirc",
    u"Otilde", u"Ouml", u"times", u"Oslash", u"Ugrave", u"Uacute", u"Ucirc", u"Uuml", u"Yacute", u"THORN", u"szlig",
    u"agrave", u"aacute", u"acirc", u"atilde", u"auml", u"aring", u"aelig", u"ccedil", u"egrave", u"eacute", u"ecirc",
    u"euml", u"igrave", u"iacute", u"icirc", u"iuml", u"eth", u"ntilde", u"ograve", u"oacute", u"ocirc", u"otilde",
    u"ouml", u"divide", u"oslash", u"ugrave", u"uacute", u"ucirc", u"uuml", u"yacute", u"thorn", u"yuml"};

// Elements that begin and end a block of their own: what follows them starts a line.
constexpr const char16_t* BlockElements[]
    = {u"p", u"div", u"li", u"tr", u"td", u"th", u"table", u"ul", u"ol", u"h1", u"h2", u"h3", u"h4", u"h5", u"h6",
        u"dl", u"dt", u"dd", u"blockquote", u"center", u"form", u"hr", u"address", u"caption", u"fieldset", u"header",
        u"footer", u"section", u"article", u"aside", u"nav", u"main", u"figure", u"figcaption", u"option"};

// Elements whose contents a reader never sees.
constexpr const char16_t* HiddenElements[] = {u"script", u"style", u"title"};

// The blanks that collapse. A no-break space is not among them, so it stays visible.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Compares without regard to case, so "DIV" matches "div"; the length is checked first as a cheap
// reject.
template <std::size_t N>
bool isOneOf(QStringView name, const char16_t* const (&names)[N])
{
    for (const char16_t* n : names) {
        const QStringView candidate(n);
        if (candidate.size() == name.size() && name.compare(candidate, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The character a reference's name or number stands for; 0 for none.
char32_t referencedCharacter(QStringView name)
{
    // Numeric references: "#65" and "#x41" both give 0x41.
    if (name.startsWith(u'#')) {
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        const QStringView digits = name.sliced(hex ? 2 : 1);
        // "#" or "#x" with no digits, or more than eight digits, gives 0, so the '&' is written as
        // text.
        if (digits.isEmpty() || digits.size() > 8)
            return 0;
        bool ok = false;
        const uint code = digits.toUInt(&ok, hex ? 16 : 10);
        if (!ok)
            return 0;
        // What cannot stand in text is shown as the replacement character.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return 0xFFFD;
        return code;
    }
    // Names match with case counted, so "Amp" is not found, unlike element names. "nbsp" is in
    // both tables and gives the same character from either.
    for (const NamedCharacter& c : Common)
        if (name == QStringView(c.name))
            return c.character;
    // The index gives the character: "copy" is at index 9, so it stands for U+00A9.
    for (std::size_t i = 0; i < Latin1.size(); ++i)
        if (name == QStringView(Latin1[i]))
            return char32_t(0xA0 + i);
    return 0;
}

} // namespace

namespace HtmlText {

class Converter {
public:
    explicit Converter(QStringView html)
        : m_html(html)
    {
        m_out.reserve(html.size());
    }

    bool isDone() const { return m_at >= m_html.size(); }
    qsizetype read() const { return std::min(m_at, m_html.size()); }

    void advance(qsizetype characters)
    {
        const qsizetype size = m_html.size();
        // Written so that m_at + characters cannot overflow: a count that reaches or passes what
        // is left stops at the page's end.
        const qsizetype stop = characters >= size - m_at ? size : m_at + characters;
        qsizetype i = m_at;
        // A tag, reference or word is taken whole, so i may pass stop. For example, advance(1) at
        // a '<' consumes the whole tag.
        while (i < stop) {
            const QChar c = m_html[i];
            if (c == u'<') {
                i = tag(i);
            } else if (c == u'&') {
                i = reference(i);
            } else if (m_preformatted > 0 || isBlank(c)) {
                text(c);
                ++i;
            } else {
                // Words go over whole: most of a page is words.
                qsizetype end = i + 1;
                // A word ends at a blank, '<' or '&', which may lie beyond stop.
                while (end < size && !isBlank(m_html[end]) && m_html[end] != u'<' && m_html[end] != u'&')
                    ++end;
                visible(m_html.sliced(i, end - i));
                i = end;
            }
        }
        m_at = i;
    }

    QString take()
    {
        // Cuts the trailing blanks and line breaks that blocks and pre leave at the end.
        while (!m_out.isEmpty() && isBlank(m_out.back()))
            m_out.chop(1);
        m_out.squeeze();
        return std::move(m_out);
    }

private:
    void text(QChar c)
    {
        if (m_preformatted > 0) {
            // Dropping '\r' turns each CRLF in preformatted text into one '\n'.
            if (c == u'\r')
                return; // the line ends at its \n, or nowhere
            m_out += c;
            m_atLineStart = c == u'\n';
            return;
        }
        if (isBlank(c)) {
            // A blank at a line start owes nothing, so indentation after a break vanishes.
            // Elsewhere a blank owes one space, written only before the next visible text, so
            // blanks before a line break never reach the output.
            m_spaceDue = !m_atLineStart;
            return;
        }
        visible(c);
    }

    void visible(QStringView word)
    {
        if (m_spaceDue)
            m_out += u' ';
        m_spaceDue = false;
        m_out += word;
        m_atLineStart = false;
    }

    void visible(QChar c) { visible(QStringView(&c, 1)); }

    void visible(char32_t code)
    {
        if (QChar::requiresSurrogates(code)) {
            visible(QChar(QChar::highSurrogate(code)));
            visible(QChar(QChar::lowSurrogate(code)));
        } else {
            // A no-break space is a space that does not melt into others.
            visible(code == 0xA0 ? QChar(u' ') : QChar(char16_t(code)));
        }
    }

    void endLine()
    {
        m_out += u'\n';
        m_atLineStart = true;
        m_spaceDue = false;
    }

    void startBlock()
    {
        // Nested blocks such as <div><p> give a single line break, not empty lines.
        if (!m_atLineStart)
            endLine();
    }

    // The markup that starts at `at` (a '<'); gives where the text goes on.
    qsizetype tag(qsizetype at)
    {
        const QStringView rest = m_html.sliced(at);
        // A comment is skipped to its "-->"; an unclosed one hides the rest of the page.
        if (rest.startsWith(u"<!--"))
            return past(u"-->", at + 4);
        // Declarations and processing instructions end at the first '>', with no quote handling.
        if (rest.size() > 1 && (rest[1] == u'!' || rest[1] == u'?'))
            return past(u">", at + 2);
        const bool closing = rest.size() > 1 && rest[1] == u'/';
        const qsizetype nameStart = at + (closing ? 2 : 1);
        // "a < b" and "<3" are written as text.
        if (nameStart >= m_html.size() || !isAsciiLetter(m_html[nameStart])) {
            visible(QChar(u'<')); // a lone '<' is text
            return at + 1;
        }
        qsizetype nameEnd = nameStart;
        while (nameEnd < m_html.size() && (isAsciiLetter(m_html[nameEnd]) || isAsciiDigit(m_html[nameEnd])))
            ++nameEnd;
        const QStringView name = m_html.sliced(nameStart, nameEnd - nameStart);
        const qsizetype end = tagEnd(nameEnd);
        if (name.compare(u"br", Qt::CaseInsensitive) == 0) {
            endLine();
        } else if (name.compare(u"pre", Qt::CaseInsensitive) == 0) {
            startBlock();
            // A close lowers the depth but never below zero, so a stray </pre> leaves it at 0.
            // Each nested <pre> needs its own close.
            m_preformatted = closing ? std::max(0, m_preformatted - 1) : m_preformatted + 1;
        } else if (isOneOf(name, BlockElements)) {
            startBlock();
        }
        // The matching close is searched for without regard to case from the end of the opening
        // tag. closer + 2 + name.size() lies just past the element name, and tagEnd() then finds
        // the '>'. A hidden element that is never closed hides the rest of the page.
        if (!closing && isOneOf(name, HiddenElements)) {
            const qsizetype closer = m_html.indexOf(QStringLiteral("</%1").arg(name), end, Qt::CaseInsensitive);
            return closer < 0 ? m_html.size() : tagEnd(closer + 2 + name.size());
        }
        return end;
    }

    // Past the '>' that ends a tag whose attributes start at `from`; a '>'
    // in a quoted value ends nothing.
    qsizetype tagEnd(qsizetype from) const
    {
        QChar quote;
        for (qsizetype i = from; i < m_html.size(); ++i) {
            const QChar c = m_html[i];
            // Inside a quoted value only the same quote mark ends it; a quote that is never closed
            // runs to the end of the page.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                return i + 1;
            }
        }
        return m_html.size();
    }

    qsizetype past(QStringView closer, qsizetype from) const
    {
        const qsizetype found = m_html.indexOf(closer, from);
        return found < 0 ? m_html.size() : found + closer.size();
    }

    // The character reference that starts at `at` (a '&'), or the '&' itself.
    qsizetype reference(qsizetype at)
    {
        constexpr qsizetype LongestName = 10;
        // The window holds at most twelve characters: the '&', a name of up to ten, and the ';'.
        const qsizetype semicolon = m_html.sliced(at, std::min(m_html.size() - at, LongestName + 2)).indexOf(u';');
        // The index counts from the '&', so more than 1 means a name of at least one character.
        // "&amp;" has its ';' at 4, giving the name "amp" and going on at at + 5.
        if (semicolon > 1) {
            if (const char32_t code = referencedCharacter(m_html.sliced(at + 1, semicolon - 1))) {
                visible(code);
                return at + semicolon + 1;
            }
        }
        // An unknown name or a number that is no usable character leaves the '&' as text, and what
        // follows is read as ordinary text.
        visible(QChar(u'&'));
        return at + 1;
    }

    QStringView m_html;
    qsizetype m_at = 0; // where the page goes on
    QString m_out;
    bool m_atLineStart = true;
    bool m_spaceDue = false;
    int m_preformatted = 0;
};

QString visibleText(QStringView html)
{
    Converter converter(html);
    converter.advance(html.size());
    return converter.take();
}

VisibleTextMaker::VisibleTextMaker(QStringView html)
    : m_converter(std::make_unique<Converter>(html))
{
}

VisibleTextMaker::~VisibleTextMaker() = default;

bool VisibleTextMaker::advance(qsizetype characters)
{
    // At least one character per call, so a loop that calls this until it gives true always moves
    // on.
    m_converter->advance(std::max<qsizetype>(1, characters));
    return m_converter->isDone();
}

bool VisibleTextMaker::isDone() const
{
    return m_converter->isDone();
}

qsizetype VisibleTextMaker::read() const
{
    return m_converter->read();
}

QString VisibleTextMaker::take()
{
    return m_converter->take();
}

} // namespace HtmlText
