/*
 * Tests the single-instance channel over a local socket. A later start asks the running instance
 * to raise itself, or hands it documents, and the running instance's listener answers or drops the
 * connection. The parser is checked directly on raw request bytes, for both the raise word and the
 * add request. The fixture's listener and raw client then check the wire behaviour end to end: the
 * socket's permissions, time-outs, a stale socket file and handing documents over.
 */
#include "base/platform/instancechannel.h"

#include "testenv.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace platform;
using namespace std::chrono_literals;
using Request = InstanceChannel::Request;

namespace {

// The bytes of a literal, its NULs included.
template <std::size_t N> QByteArray Raw(const char (&text)[N])
{
    // N - 1 drops only the literal's final terminator, so NULs inside the text are kept.
    return QByteArray(text, N - 1);
}

class InstanceChannelTest : public ::testing::Test {
protected:
    QString path() const { return m_folder.filePath("Orvalis.socket"); }

    // Counts the raise requests a listener signals.
    void listen(InstanceListener &listener)
    {
        // Every raiseRequested signal adds one to raises, which the tests then wait on.
        QObject::connect(&listener, &InstanceListener::raiseRequested, [this] { ++raises; });
        QString error;
        EXPECT_TRUE(listener.listen(path(), &error)) << error.toStdString();
    }

    // A connection of a client that sends its own bytes; answers what it got back before the
    // listener hung up (or the time ran out).
    QByteArray sendRaw(const QByteArray &bytes)
    {
        // Nothing is written when bytes is empty, which stands for a client that stays silent.
        QLocalSocket socket;
        socket.connectToServer(path());
        EXPECT_TRUE(socket.waitForConnected(1000));
        if (!bytes.isEmpty())
            socket.write(bytes);
        QByteArray answer;
        // Reads on every poll, because the answer may arrive before the hang-up. The final readAll
        // picks up whatever is left after the disconnect.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            answer += socket.readAll();
            return socket.state() == QLocalSocket::UnconnectedState;
        }, 5000)) << "the listener kept a client of " << bytes.toStdString() << " waiting";
        return answer + socket.readAll();
    }

    QTemporaryDir m_folder{TestEnvironment::root() + "/channel-XXXXXX"};
    int raises = 0;
};

} // namespace

TEST(InstanceChannelRequest, OnlyTheOneWordAsksAndNothingMayFollowIt)
{
    // Any proper prefix of "raise\n" is still Incomplete. Anything else is Refused: a repeat,
    // CRLF, another case or a leading NUL.
    const std::pair<QByteArray, Request> cases[] = {
        {"", Request::Incomplete},     {"rai", Request::Incomplete},         {"raise", Request::Incomplete},
        {"raise\n", Request::Raise},   {"raise\nraise\n", Request::Refused}, {"raise\r\n", Request::Refused},
        {"RAISE\n", Request::Refused}, {"quit\n", Request::Refused},         {Raw("\0raise\n"), Request::Refused},
    };
    for (const auto &[bytes, expected] : cases)
        EXPECT_EQ(InstanceChannel::ParseRequest(bytes), expected) << bytes.toStdString();
}

TEST_F(InstanceChannelTest, TheRunningOneAnswersAndIsAskedOnce)
{
    InstanceListener listener;
    listen(listener);
    // The socket file must have no read or write bits for group or others.
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions()) << "only this user may connect";

    EXPECT_TRUE(InstanceChannel::AskToBringForward(path()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return raises == 1; }, 10000));
    // The extra 100 ms shows that one request gives exactly one raise.
    QTest::qWait(100);
    EXPECT_EQ(raises, 1);
    EXPECT_TRUE(InstanceChannel::AskToBringForward(path()));
    EXPECT_TRUE(QTest::qWaitFor([this] { return raises == 2; }, 10000));
}

TEST_F(InstanceChannelTest, AnythingButTheWordIsDroppedUnansweredAndASilentClientIsNotWaitedFor)
{
    InstanceListener listener;
    listen(listener);
    // Each of these, including 4096 bytes that cannot start a request, is dropped without any
    // answer.
    for (const QByteArray &bytes : {QByteArray("quit\n"), QByteArray("raise\nmore"), QByteArray(4096, 'x')})
        EXPECT_EQ(sendRaw(bytes), QByteArray()) << bytes.left(16).toStdString();
    // Says nothing at all: the listener hangs up after its time-out.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(sendRaw({}), QByteArray());
    // The listener's time-out must end the connection well before sendRaw's own 5 s limit.
    EXPECT_LT(clock.elapsed(), 4000);
    QTest::qWait(100);
    EXPECT_EQ(raises, 0);
    // And still answers a proper request afterwards.
    EXPECT_EQ(sendRaw(InstanceChannel::RaiseRequest), QByteArray(InstanceChannel::RaiseAnswer));
}

TEST_F(InstanceChannelTest, NobodyListeningOrASilentListenerIsNotReachedWithinTheBound)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(InstanceChannel::AskToBringForward(path()));
    // When there is no socket file, the connect fails at once.
    EXPECT_LT(clock.elapsed(), 1200) << "a missing socket fails at once, well before the 1.5 s bound";

    // The connection is accepted, but no answer ever comes, so only the given 300 ms bound can end
    // the ask.
    QLocalServer silent; // accepts, never answers
    ASSERT_TRUE(silent.listen(path()));
    clock.restart();
    EXPECT_FALSE(InstanceChannel::AskToBringForward(path(), 300ms));
    // The ask took about 300 ms, not the default bound and not indefinitely.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST_F(InstanceChannelTest, ASocketFileLeftByADeadHolderNeitherHangsTheAskerNorBlocksTheNextListener)
{
    // What a holder killed with SIGKILL leaves behind: a bound socket file nobody listens on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path());
    // The path must fit with room for a terminating NUL, which the zeroed address provides.
    ASSERT_LT(size_t(native.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    // Closing without unlinking leaves the socket file behind, bound to nothing.
    ASSERT_TRUE(QFileInfo::exists(path()));

    QElapsedTimer clock;
    clock.start();
    // Connecting to the stale file is refused at once.
    EXPECT_FALSE(InstanceChannel::AskToBringForward(path()));
    EXPECT_LT(clock.elapsed(), 1200) << "refused at once, well before the 1.5 s bound";

    InstanceListener listener;
    // The listener takes over the path even though the stale file is still there.
    listen(listener);
    EXPECT_TRUE(InstanceChannel::AskToBringForward(path()));
    EXPECT_TRUE(QTest::qWaitFor([this] { return raises == 1; }, 10000));
}

TEST(InstanceChannelRequest, AnAddRequestIsCompleteAtItsEmptyEntryAndNothingMayFollow)
{
    // After "add\n" come NUL-terminated paths, and an empty entry, meaning one extra NUL, ends the
    // list. "add\n\0" is the empty list. Anything after that end is Refused, as is a request
    // longer than MaxRequestSize that never ends.
    const std::pair<QByteArray, Request> cases[] = {
        {"ad", Request::Incomplete},
        {"add\n", Request::Incomplete},
        {Raw("add\n\0"), Request::Add},
        {Raw("add\n/a.doc\0"), Request::Incomplete},
        {Raw("add\n/a.doc\0\0"), Request::Add},
        {Raw("add\n/a.doc\0/b c.rtf\0\0"), Request::Add},
        {Raw("add\n/a.doc\0\0raise\n"), Request::Refused},
        {Raw("add\n\0\0"), Request::Refused},
        {Raw("ADD\n\0"), Request::Refused},
        {QByteArray("add\n") + QByteArray(InstanceChannel::MaxRequestSize, 'x'), Request::Refused},
    };
    for (const auto &[bytes, expected] : cases)
        EXPECT_EQ(InstanceChannel::ParseRequest(bytes), expected) << bytes.left(24).toStdString();

    // Paths with spaces, non-ASCII letters and a newline must come back unchanged.
    const QStringList paths{"/home/anna/Report.docx", "/tmp/a b/ünï.rtf", "/x\ny.txt"};
    const QByteArray request = InstanceChannel::AddRequest(paths);
    EXPECT_EQ(InstanceChannel::ParseRequest(request), Request::Add);
    EXPECT_EQ(InstanceChannel::AddedPaths(request), paths);
    EXPECT_EQ(InstanceChannel::AddedPaths(InstanceChannel::AddRequest({})), QStringList());
}

TEST_F(InstanceChannelTest, DocumentsAreHandedOverOnlyToAListenerThatTakesThem)
{
    InstanceListener listener;
    listen(listener);
    QList<QStringList> handed;
    QObject::connect(&listener, &InstanceListener::documentsHandedOver, [&](const QStringList &p) { handed << p; });
    const QStringList paths{"/d/one.docx", "/d/two words.rtf"};

    // The options dialog alone lists no documents: the second start is not answered.
    EXPECT_FALSE(InstanceChannel::HandDocumentsOver(path(), paths));
    QTest::qWait(100);
    EXPECT_TRUE(handed.isEmpty());

    listener.setTakesDocuments(true);
    EXPECT_TRUE(InstanceChannel::HandDocumentsOver(path(), paths));
    ASSERT_TRUE(QTest::qWaitFor([&] { return handed.size() == 1; }, 10000));
    EXPECT_EQ(handed.first(), paths);
    // Handing documents over does not count as a raise.
    EXPECT_EQ(raises, 0);
    // A request that says more than it may is dropped unanswered.
    EXPECT_EQ(sendRaw(Raw("add\n/a\0\0/b\0\0")), QByteArray());
    QTest::qWait(100);
    EXPECT_EQ(handed.size(), 1);
}
