// A client keeps its socket notifiers from one request to the next and
// points them at each new connection's socket; the socket numbers a
// connection gets must not matter.
#include "core/net/HttpClient.h"
#include "support/ScriptedHttpServer.h"

#include <QList>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString sendFailure(HttpClient& client)
{
    try {
        client.get();
        return {};
    } catch (const HttpError& e) {
        return e.message();
    }
}

// Takes the lowest free descriptor numbers, so that the next connection
// gets another socket number than the last one had. They are listening
// sockets that nothing connects to, which are never ready: a notifier left
// watching one of them waits in vain.
class HeldDescriptors {
public:
    ~HeldDescriptors() { release(); }
    void take(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ASSERT_EQ(::listen(fd, 1), 0);
            m_fds << fd;
        }
    }
    void release()
    {
        for (int fd : m_fds)
            ::close(fd);
        m_fds.clear();
    }

private:
    QList<int> m_fds;
};

} // namespace

TEST(HttpClientSockets, EveryRequestIsAnsweredWhateverNumberItsSocketGets)
{
    ScriptedHttpServer server;
    server.setDefaultReply(ScriptedReply::ok("answer"));
    // A port nothing listens on: its connection is refused after its socket
    // was made.
    const QString refusedUrl = QStringLiteral("http://127.0.0.1:%1/").arg(unusedPort());

    HttpClient client;
    client.setTimeout(3); // a socket watched under a wrong number ends in a time-out, not a hang
    HeldDescriptors held;
    // Between requests the lowest free socket number moves up, comes back
    // down, and a refused connection comes in between.
    const struct Step {
        const char* what;
        int take;
        bool release;
        bool refused;
    } steps[] = {
        {"first", 0, false, false},
        {"same number", 0, false, false},
        {"higher", 3, false, false},
        {"higher still", 2, false, false},
        {"back down", 0, true, false},
        {"refused", 0, false, true},
        {"after refused", 0, false, false},
        {"higher after refused", 4, false, true},
        {"last", 0, true, false},
    };
    int answered = 0;
    for (const Step& s : steps) {
        if (s.release)
            held.release();
        held.take(s.take);
        client.setUrl(s.refused ? refusedUrl : server.url("/page"));
        const QString failure = sendFailure(client);
        if (s.refused) {
            EXPECT_EQ(failure, "10061: Connection refused") << s.what;
        } else {
            EXPECT_EQ(failure, "") << s.what;
            EXPECT_EQ(client.transferredData(), "answer") << s.what;
            ++answered;
        }
        EXPECT_FALSE(client.isBusy()) << s.what;
    }
    EXPECT_EQ(server.requestCount(), answered);
}
