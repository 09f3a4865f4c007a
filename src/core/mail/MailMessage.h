#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// One plain-text mail to one recipient.
struct MailMessage {
    QString recipient;     // one address as typed: a list is not split
    QString subject;
    QString senderAddress;
    QString senderName;
    QStringList body;      // the text's lines

    bool operator==(const MailMessage&) const = default;
};

namespace MailFormat {

// Longest recipient, subject, sender address and sender name a mail takes;
// longer ones are cut.
inline constexpr int FieldLimit = 255;

// The message as it is handed over: line breaks removed from the recipient,
// the subject and the sender's name and address (so no text can add a
// header or an SMTP command), then each of them cut to FieldLimit.
MailMessage prepared(const MailMessage& message);

// The prepared message's text as it goes out: Date, From, To, Subject and the
// MIME headers, an empty line, the body as quoted-printable UTF-8; CR LF
// after every line. Headers that are not plain ASCII are encoded words.
// Leading dots are left to the SMTP layer.
QByteArray compose(const MailMessage& message, const QDateTime& date);

} // namespace MailFormat
