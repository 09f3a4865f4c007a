// Any bytes as a mail server's replies (MailClient over libcurl, from a
// peer on 127.0.0.1 that answers each command with the next reply of the
// input and then closes). Besides the sanitizers: a send either delivers,
// with its events in their order, or fails with one failure event and the
// text the error carries, a text of one line.
#include "FuzzSupport.h"
#include "LoopbackPeer.h"

#include "core/io/MorvexError.h"
#include "core/mail/MailClient.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

bool isOneLine(const QString& text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fuzz::LoopbackPeer peer;
    FuzzedDataProvider input(data, size);
    const int pieceSize = input.ConsumeIntegralInRange(0, 8);
    // The greeting, then a reply to each command: EHLO, MAIL, RCPT, DATA,
    // the end of the text, QUIT; a client that sends other commands gets
    // the replies in the same order.
    QList<Fuzz::LoopbackPeer::Step> steps;
    for (int i = 0; i < 7 && input.remaining_bytes() > 0; ++i) {
        const std::string reply = input.ConsumeRandomLengthString(200);
        steps.append({QByteArray(reply.data(), qsizetype(reply.size())), i == 5 ? "\r\n.\r\n" : "\n"});
    }
    peer.setScript(steps, true, pieceSize);

    MailClient client;
    client.setServer(QStringLiteral("127.0.0.1:%1").arg(peer.port()));
    client.setTimeout(5);
    QStringList events;
    QString failure;
    QObject::connect(&client, &MailClient::opening, [&] { events << "opening"; });
    QObject::connect(&client, &MailClient::mailSent, [&] { events << "mailSent"; });
    QObject::connect(&client, &MailClient::closed, [&] { events << "closed"; });
    QObject::connect(&client, &MailClient::failed, [&](const QString& text) {
        events << "failed";
        failure = text;
    });
    QObject::connect(&client, &MailClient::addressRejected, [&](const QString&, const QString& reply) {
        events << "failed";
        failure = reply;
    });
    const MailMessage message{"bob@garden.example", "Report", "ann@brennmoor.example", "Ann", {"Dear Bob,", ".", ""}};
    try {
        client.send(message);
        if (events != QStringList({"opening", "mailSent", "closed"}))
            Fuzz::fail("a delivered mail without its events in order");
    } catch (const MorvexError& e) {
        if (events.value(0) != "opening" || events.count("failed") != 1 || events.last() != "failed"
            || events.contains("closed"))
            Fuzz::fail("a failed mail without exactly one failure event, last");
        if (e.message() != failure)
            Fuzz::fail("the error's text is not the failure's");
        if (e.message().isEmpty() || !isOneLine(e.message()))
            Fuzz::fail("a failure's text is empty or more than one line");
    }
    return 0;
}
