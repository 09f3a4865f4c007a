// Any bytes as a server's answer to a GET (HttpClient over libcurl, from a
// peer on 127.0.0.1 that writes them in pieces and closes). Besides the
// sanitizers: a request returns only for a status beginning with "2" and
// otherwise fails with one of the client's codes and a one-line text; a
// status error names the status line; the signals come in their order,
// each ending after its start; the body kept is the pieces handed over, up
// to the limits.
#include "FuzzSupport.h"
#include "LoopbackPeer.h"

#include "core/net/HttpClient.h"

#include <QSet>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

bool isOneLine(const QString& text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

const QSet<int> KnownCodes = {HttpClient::StatusError, HttpClient::ClosedBeforeAnswer, HttpClient::ClosedDuringAnswer,
    HttpClient::AnswerTimedOut, HttpClient::InvalidAnswer, HttpClient::InvalidUrl, HttpClient::LocalFileError,
    HttpClient::BodyTooLarge, HttpClient::OtherFailure, HttpClient::Interrupted, ConnectionFailure::NetworkUnreachable,
    ConnectionFailure::ConnectionReset, ConnectionFailure::ConnectTimedOut, ConnectionFailure::ConnectionRefused,
    ConnectionFailure::HostUnreachable, ConnectionFailure::HostNotFound};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fuzz::LoopbackPeer peer;
    FuzzedDataProvider input(data, size);
    const int pieceSize = input.ConsumeIntegralInRange(0, 16);
    const bool keepBody = input.ConsumeBool();
    const qint64 bodyLimit = input.ConsumeBool() ? input.ConsumeIntegralInRange(1, 256) : 0;
    const std::string answer = input.ConsumeRemainingBytesAsString();
    peer.setScript({{QByteArray(answer.data(), qsizetype(answer.size())), "\r\n\r\n"}}, false, pieceSize);

    HttpClient client;
    client.setUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(peer.port()));
    client.setKeepBody(keepBody);
    client.setBodySizeLimit(bodyLimit);
    client.setTimeout(20);

    // 0 nothing yet, 1 connected, 2 transfer started, 3 transfer ended,
    // 4 disconnected.
    int stage = 0;
    QByteArray pieces;
    qint64 lastTotal = 0;
    QObject::connect(&client, &HttpClient::connected, [&] {
        if (stage != 0)
            Fuzz::fail("connected out of order");
        stage = 1;
    });
    QObject::connect(&client, &HttpClient::header, [&](const QString&, const QString&) {
        if (stage != 1)
            Fuzz::fail("a header outside the answer's head");
    });
    QObject::connect(&client, &HttpClient::startTransfer, [&] {
        if (stage != 1)
            Fuzz::fail("startTransfer out of order");
        stage = 2;
    });
    QObject::connect(&client, &HttpClient::transfer, [&](qint64 total, const QByteArray& piece) {
        if (stage != 2)
            Fuzz::fail("a body piece outside the transfer");
        if (total != lastTotal + piece.size())
            Fuzz::fail("the running total does not count the pieces");
        lastTotal = total;
        pieces += piece;
    });
    QObject::connect(&client, &HttpClient::endTransfer, [&] {
        if (stage != 2)
            Fuzz::fail("endTransfer without startTransfer");
        stage = 3;
    });
    QObject::connect(&client, &HttpClient::disconnected, [&](int, const QString& text) {
        if (stage != 1 && stage != 3)
            Fuzz::fail("disconnected out of order");
        if (!isOneLine(text))
            Fuzz::fail("the ending's text is not one line");
        stage = 4;
    });

    try {
        client.get();
        const QString line = client.statusLine();
        const qsizetype blank = line.indexOf(u' ');
        if (blank < 0 || !line.sliced(blank + 1).startsWith(u'2'))
            Fuzz::fail("a request returned without a status beginning with 2");
    } catch (const HttpError& e) {
        if (!KnownCodes.contains(e.code()))
            Fuzz::fail("a failure with a code of none of the client's");
        if (!isOneLine(e.message()))
            Fuzz::fail("a failure's text is not one line");
        if (e.code() == HttpClient::StatusError) {
            const QString line = singleLineText(client.statusLine());
            if (!line.endsWith(e.text()) || e.text().startsWith(u'2'))
                Fuzz::fail("a status error that is not the status line");
        }
    }
    if (stage != 4)
        Fuzz::fail("the request ended without disconnected");
    if (bodyLimit > 0 && pieces.size() > bodyLimit)
        Fuzz::fail("more body handed over than the limit");
    if (keepBody ? client.transferredData() != pieces : !client.transferredData().isEmpty())
        Fuzz::fail("the body kept is not the pieces handed over");
    return 0;
}
