#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// One plain-text mail to one recipient.
struct MailMessage {
    QString recipient; // one address as typed: a list is not split
    QString subject;
    QString senderAddress;
    QString senderName;
    QStringList body; // the text's lines

    bool operator==(const MailMessage&) const = default;
};

namespace MailFormat {

// Longest recipient, subject, sender address and sender name a mail takes;
// longer ones are cut.
inline constexpr int FieldLimit = 255;

// The message as it is handed over: line breaks removed from the subject and
// the sender's name (so no text can add a header), then the recipient, the
// subject and the sender's name and address cut to FieldLimit. The addresses
// keep their line breaks: taking them out would send to another address, so
// isUsableAddress() refuses them instead.
MailMessage prepared(const MailMessage& message);

// Whether an address may go into the envelope and the To: header as it
// stands. "<" or ">" would close the envelope's brackets early and add
// parameters to MAIL FROM or RCPT TO; a control character (CR, LF, TAB, a
// NUL) would end the command or reach the header.
bool isUsableAddress(const QString& address);

// Whether an address holds characters outside ASCII, which a server takes
// only when it offers SMTPUTF8.
bool needsUtf8(const QString& address);

// The address as given, its control characters made visible as their
// Unicode pictures (a CR shows as U+240D, a LF as U+240A), for messages that
// name it.
QString visible(const QString& address);

// A new Message-ID for a mail sent at the date, brackets included: unique on
// its left, the sender's domain on its right ("localhost" when the address
// names no plain domain).
QByteArray messageId(const QString& senderAddress, const QDateTime& date);

// The prepared message's text as it goes out: Date, Message-ID, From, To,
// Subject and the MIME headers, an empty line, the body as quoted-printable
// UTF-8; CR LF after every line. Headers that are not plain ASCII are encoded
// words. Leading dots are left to the SMTP layer.
QByteArray compose(const MailMessage& message, const QDateTime& date, const QByteArray& messageId);

} // namespace MailFormat
