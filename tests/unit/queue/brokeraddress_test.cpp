#include "base/queue/brokeraddress.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace queue;

namespace {

QString SecretFile(const QTemporaryDir &dir, const QByteArray &content, mode_t mode)
{
    const QString path = dir.filePath(QStringLiteral("broker-%1").arg(mode, 0, 8));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
}

} // namespace

TEST(BrokerAddress, UrlsAreReadWithTheirParts)
{
    QString reason;
    bool hasPassword = true;
    std::optional<BrokerAddress> address = ParseBrokerUrl("amqp://anna@mq.example:5673/books", &reason, &hasPassword);
    ASSERT_TRUE(address) << reason.toStdString();
    EXPECT_EQ(address->host, "mq.example");
    EXPECT_EQ(address->port, 5673);
    EXPECT_EQ(address->user, "anna");
    EXPECT_TRUE(address->password.isEmpty());
    EXPECT_FALSE(hasPassword);
    EXPECT_EQ(address->vhost, "books");
    EXPECT_FALSE(address->tls);

    address = ParseBrokerUrl("amqps://anna:s%40cret@mq.example", &reason, &hasPassword);
    ASSERT_TRUE(address);
    EXPECT_TRUE(hasPassword);
    EXPECT_EQ(address->password, "s@cret");
    EXPECT_EQ(address->port, 5671);
    EXPECT_TRUE(address->tls);
    EXPECT_FALSE(address->display().contains("cret"));

    EXPECT_FALSE(ParseBrokerUrl("http://mq.example", &reason));
}

TEST(BrokerAddress, APasswordOnTheCommandLineIsRefused)
{
    qunsetenv("ORVALIS_BROKER_URL");
    QString reason;
    EXPECT_FALSE(ResolveBrokerAddress("amqp://anna:secret@localhost", {}, &reason));
    EXPECT_TRUE(reason.contains("may not carry a password"));
    // Without any password there is no log-in to try: no built-in one.
    EXPECT_FALSE(ResolveBrokerAddress("amqp://anna@localhost", {}, &reason));
    EXPECT_TRUE(reason.contains("no user and password"));
    qputenv("ORVALIS_BROKER_URL", "amqp://anna:secret@localhost:5680/");
    const std::optional<BrokerAddress> fromEnvironment = ResolveBrokerAddress({}, {}, &reason);
    qunsetenv("ORVALIS_BROKER_URL");
    ASSERT_TRUE(fromEnvironment) << reason.toStdString();
    EXPECT_EQ(fromEnvironment->password, "secret");
    EXPECT_EQ(fromEnvironment->port, 5680);
}

TEST(BrokerAddress, PasswordFilesMustBeTheOwnersAlone)
{
    qunsetenv("ORVALIS_BROKER_URL");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString reason;
    for (const mode_t mode : {0640, 0604, 0620, 0644}) {
        const QString file = SecretFile(dir, "amqp://anna:secret@localhost\n", mode);
        EXPECT_FALSE(ResolveBrokerAddress({}, file, &reason)) << mode;
        EXPECT_TRUE(reason.contains("may be read or changed by others")) << reason.toStdString();
        EXPECT_TRUE(reason.contains("chmod 600"));
    }
    const QString url = SecretFile(dir, "\namqp://anna:secret@localhost:5690/\n", 0600);
    std::optional<BrokerAddress> address = ResolveBrokerAddress({}, url, &reason);
    ASSERT_TRUE(address) << reason.toStdString();
    EXPECT_EQ(address->password, "secret");
    EXPECT_EQ(address->port, 5690);

    // Only the password in the file, the rest from --broker.
    const QString password = SecretFile(dir, "hidden\n", 0400);
    address = ResolveBrokerAddress("amqp://anna@mq.example", password, &reason);
    ASSERT_TRUE(address) << reason.toStdString();
    EXPECT_EQ(address->user, "anna");
    EXPECT_EQ(address->password, "hidden");

    // A link is not followed to a file of whatever mode.
    const QString link = dir.filePath("link");
    ASSERT_TRUE(QFile::link(url, link));
    EXPECT_FALSE(SecretFileProblem(link).isEmpty());
    EXPECT_TRUE(SecretFileProblem(url).isEmpty());
}

TEST(BrokerAddress, ASlashAloneNamesTheDefaultVirtualHost)
{
    QString reason;
    for (const char *url :
         {"amqp://anna:x@localhost:5672/", "amqp://anna:x@localhost", "amqp://anna:x@localhost/%2F"}) {
        const std::optional<BrokerAddress> address = ParseBrokerUrl(QString::fromUtf8(url), &reason);
        ASSERT_TRUE(address) << url;
        EXPECT_EQ(address->vhost, QStringLiteral("/")) << url << " " << address->vhost.size();
    }
}
