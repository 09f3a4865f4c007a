/*
 * Turns a MailMessage into the bytes an SMTP client hands over, and judges and shows addresses.
 * prepared() strips line breaks from the subject and sender's name and cuts the four text fields;
 * compose() then writes the headers and a quoted-printable body from such a message. Header text
 * that is not printable ASCII becomes UTF-8 encoded words, and mailbox() quotes or encodes the
 * sender's display name. messageId() pairs a time-and-random left part with the sender's domain.
 */
#include "core/mail/MailMessage.h"

#include <QRandomGenerator>

#include <algorithm>

namespace MailFormat {

namespace {

    // Characters per quoted-printable output line, the soft-break "=" included.
    constexpr qsizetype QuotedLineLimit = 76;
    // Bytes of text per encoded word: its base64 and the "=?UTF-8?B?" "?=" around
    // it stay within the 75 characters an encoded word may take.
    constexpr qsizetype EncodedWordBytes = 45;

    QString withoutLineBreaks(QString text)
    {
        text.remove(u'\r');
        text.remove(u'\n');
        return text;
    }

    // The first FieldLimit characters, never half of a surrogate pair.
    QString cut(const QString& text)
    {
        if (text.size() <= FieldLimit)
            return text;
        qsizetype n = FieldLimit;
        // A high surrogate at index 254 would lose its low half, so only 254 characters are kept
        // then.
        if (text.at(n - 1).isHighSurrogate())
            --n;
        return text.left(n);
    }

    // U+2400 to U+241F picture the controls 0 to 31; U+2421 pictures DEL.
    constexpr char16_t ControlPictures = 0x2400;
    constexpr char16_t DeletePicture = 0x2421;

    bool isControl(QChar c)
    {
        return c.unicode() < 0x20 || c.unicode() == 0x7f;
    }

    bool isPlainAscii(const QString& text)
    {
        for (const QChar c : text) {
            // Tab and other controls count as not plain, so such text goes the encoded-word way.
            if (c.unicode() < 0x20 || c.unicode() > 0x7e)
                return false;
        }
        return true;
    }

    // Encoded words, each holding whole characters, folded onto lines of their own.
    QByteArray encodedWords(const QString& text)
    {
        QList<QByteArray> words;
        QByteArray chunk;
        for (qsizetype i = 0; i < text.size(); ++i) {
            qsizetype len = 1;
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                len = 2;
            const QByteArray bytes = text.mid(i, len).toUtf8();
            i += len - 1;
            // A new word starts before a character would pass 45 bytes: 45 bytes give 60 base64
            // characters, and the 12 of "=?UTF-8?B?" and "?=" make 72. Sixteen three-byte
            // characters (48 bytes) thus split 15 and 1.
            if (chunk.size() + bytes.size() > EncodedWordBytes) {
                words << chunk;
                chunk.clear();
            }
            chunk += bytes;
        }
        // At least one word is kept, so the result is never empty.
        if (!chunk.isEmpty() || words.isEmpty())
            words << chunk;
        QByteArray out;
        for (const QByteArray& w : words) {
            // CR LF and a space fold each later word onto a continuation line of the same header.
            if (!out.isEmpty())
                out += "\r\n ";
            out += "=?UTF-8?B?" + w.toBase64() + "?=";
        }
        return out;
    }

    QByteArray headerText(const QString& text)
    {
        return isPlainAscii(text) ? text.toLatin1() : encodedWords(text);
    }

    QByteArray mailbox(const QString& name, const QString& address)
    {
        if (name.isEmpty())
            return address.toUtf8();
        QByteArray display;
        if (isPlainAscii(name)) {
            QString quoted = name;
            // Backslashes are doubled before quotes are escaped, so the backslash added for a
            // quote is not doubled again.
            quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
            display = '"' + quoted.toLatin1() + '"';
        } else {
            display = encodedWords(name);
        }
        return display + " <" + address.toUtf8() + '>';
    }

    // One body line as quoted-printable, with soft breaks keeping each output
    // line within 76 characters.
    QByteArray quotedPrintable(const QString& line)
    {
        static const char hex[] = "0123456789ABCDEF";
        const QByteArray bytes = line.toUtf8();
        QByteArray out;
        qsizetype lineLength = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes.at(i));
            const bool last = i + 1 == bytes.size();
            QByteArray piece;
            // A space or tab ending the line is escaped too, since whitespace at a line's end may
            // be lost in transit; every other byte outside 33 to 126, and "=", becomes "=XX", e.g.
            // "é" gives "=C3=A9".
            if ((b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !last)) {
                piece += char(b);
            } else {
                piece += '=';
                piece += hex[b >> 4];
                piece += hex[b & 15];
            }
            // The soft break "=" itself counts against the limit, unless this
            // piece ends the line.
            const qsizetype room = last ? QuotedLineLimit : QuotedLineLimit - 1;
            // Pieces go whole onto a line: with 74 characters written, a 3-character escape that
            // is not last needs 77 > 75, so a soft break comes first.
            if (lineLength + piece.size() > room) {
                out += "=\r\n";
                lineLength = 0;
            }
            out += piece;
            lineLength += piece.size();
        }
        return out;
    }

    // Letters, digits, hyphens and single dots inside: a name that can stand
    // on the right of a Message-ID as it is.
    bool isPlainDomain(const QString& domain)
    {
        if (domain.isEmpty() || domain.startsWith(u'.') || domain.endsWith(u'.') || domain.contains(QStringLiteral("..")))
            return false;
        for (const QChar c : domain) {
            const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
                || c == u'-' || c == u'.';
            if (!plain)
                return false;
        }
        return true;
    }

} // namespace

bool isUsableAddress(const QString& address)
{
    for (const QChar c : address) {
        // Only angle brackets and controls are refused; characters outside ASCII pass here and are
        // judged by needsUtf8().
        if (c == u'<' || c == u'>' || isControl(c))
            return false;
    }
    return true;
}

bool needsUtf8(const QString& address)
{
    return std::any_of(address.cbegin(), address.cend(), [](QChar c) { return c.unicode() > 0x7f; });
}

QString visible(const QString& address)
{
    QString shown = address;
    for (QChar& c : shown) {
        // Control c becomes U+2400 + c, e.g. LF (10) shows as U+240A.
        if (c.unicode() < 0x20)
            c = QChar(char16_t(ControlPictures + c.unicode()));
        else if (c.unicode() == 0x7f)
            c = QChar(DeletePicture);
    }
    return shown;
}

QByteArray messageId(const QString& senderAddress, const QDateTime& date)
{
    // With no "@" lastIndexOf gives -1 and mid(0) the whole address, which the next test throws
    // away.
    QString domain = senderAddress.mid(senderAddress.lastIndexOf(u'@') + 1);
    if (!senderAddress.contains(u'@') || !isPlainDomain(domain))
        domain = QStringLiteral("localhost");
    // Milliseconds since the epoch and a random 64-bit number, both in base 36; the domain passed
    // isPlainDomain(), so toLatin1() keeps it whole.
    return '<' + QByteArray::number(date.toMSecsSinceEpoch(), 36) + '.'
        + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + '@' + domain.toLatin1() + '>';
}

MailMessage prepared(const MailMessage& message)
{
    MailMessage m = message;
    m.recipient = cut(m.recipient);
    m.subject = cut(withoutLineBreaks(m.subject));
    m.senderAddress = cut(m.senderAddress);
    m.senderName = cut(withoutLineBreaks(m.senderName));
    return m;
}

QByteArray compose(const MailMessage& message, const QDateTime& date, const QByteArray& messageId)
{
    QByteArray out;
    out += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    out += "Message-ID: " + messageId + "\r\n";
    out += "From: " + mailbox(message.senderName, message.senderAddress) + "\r\n";
    // The recipient goes out as UTF-8, not as encoded words: an address outside ASCII needs
    // SMTPUTF8 instead.
    out += "To: " + message.recipient.toUtf8() + "\r\n";
    out += "Subject: " + headerText(message.subject) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: quoted-printable\r\n";
    out += "\r\n";
    // Each element of body is one line and gets its own CR LF.
    for (const QString& line : message.body)
        out += quotedPrintable(line) + "\r\n";
    return out;
}

} // namespace MailFormat
