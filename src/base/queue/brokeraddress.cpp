/*
 * Turns the broker options into one address and login. ParseBrokerUrl reads an amqp or amqps URL
 * through the AMQP library but keeps a user or password only where the URL writes one.
 * ResolveBrokerAddress combines the --broker option, a password file and the environment variable,
 * and refuses any result without both a user and a password. The password file is read through the
 * descriptor OpenSecretFile checked, while SecretFileProblem runs the same checks without reading.
 */
#include "base/queue/brokeraddress.h"

#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <amqp.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace queue {

QString BrokerAddress::display() const
{
    return QStringLiteral("%1://%2@%3:%4/%5")
        .arg(tls ? QStringLiteral("amqps") : QStringLiteral("amqp"), user, host)
        .arg(port)
        .arg(QString::fromUtf8(QUrl::toPercentEncoding(vhost)));
}

std::optional<BrokerAddress> ParseBrokerUrl(const QString &url, QString *reason, bool *hasPassword)
{
    const QString trimmed = url.trimmed();
    if (!trimmed.startsWith(QLatin1String("amqp://")) && !trimmed.startsWith(QLatin1String("amqps://"))) {
        *reason = QStringLiteral("the broker's address must begin with amqp:// or amqps://");
        return std::nullopt;
    }
    // The library fills in guest:guest where the URL names none; only what is written counts.
    const QString authority = trimmed.section(QStringLiteral("://"), 1).section(QLatin1Char('/'), 0, 0);
    const int at = authority.lastIndexOf(QLatin1Char('@'));
    const QString userInfo = at >= 0 ? authority.left(at) : QString();
    if (hasPassword)
        *hasPassword = userInfo.contains(QLatin1Char(':'));
    // amqp_parse_url parses in place and points info's strings into this buffer, so bytes must
    // stay alive until they are copied below.
    QByteArray bytes = trimmed.toUtf8();
    amqp_connection_info info;
    amqp_default_connection_info(&info);
    if (amqp_parse_url(bytes.data(), &info) != AMQP_STATUS_OK) {
        *reason = QStringLiteral("the broker's address cannot be read (amqp://user@host:port/vhost)");
        return std::nullopt;
    }
    BrokerAddress address;
    address.host = QString::fromUtf8(info.host);
    address.port = info.port;
    address.user = at >= 0 ? QString::fromUtf8(info.user) : QString();
    address.password = userInfo.contains(QLatin1Char(':')) ? QString::fromUtf8(info.password) : QString();
    address.vhost = QString::fromUtf8(info.vhost);
    // "amqp://host/" names the default virtual host, as RabbitMQ's own clients read it.
    if (address.vhost.isEmpty())
        address.vhost = QStringLiteral("/");
    address.tls = info.ssl != 0;
    if (address.host.isEmpty()) {
        *reason = QStringLiteral("the broker's address names no host");
        return std::nullopt;
    }
    return address;
}

namespace {

// Opens the password file without following a link and checks what was opened; the
// descriptor, or -1 with the reason.
int OpenSecretFile(const QString &path, QString *reason)
{
    // O_NOFOLLOW fails on a link, and O_NONBLOCK keeps a pipe placed at the path from blocking the
    // open; the file type is checked only after opening.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = QStringLiteral("the password file %1 cannot be opened: %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        *reason = QStringLiteral("the password file %1 is not a regular file").arg(path);
    else if (status.st_uid != ::geteuid())
        *reason = QStringLiteral("the password file %1 belongs to another user").arg(path);
    else if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        *reason = QStringLiteral("the password file %1 may be read or changed by others (mode %2): "
                                 "make it readable by its owner only (chmod 600)")
                      .arg(path)
                      .arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
    else
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

QString SecretFileProblem(const QString &path)
{
    QString reason;
    // The file is opened and closed at once, so the answer can change before use;
    // ResolveBrokerAddress therefore repeats the checks on the descriptor it reads.
    const int fd = OpenSecretFile(path, &reason);
    if (fd >= 0)
        ::close(fd);
    return reason;
}

namespace {

QString FirstLine(const QByteArray &bytes)
{
    // Answers the first line that is not blank after trimming, so leading empty lines, surrounding
    // spaces and a trailing CR are ignored; empty when there is none.
    for (const QByteArray &line : bytes.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace

std::optional<BrokerAddress> ResolveBrokerAddress(const QString &urlOption, const QString &fileOption, QString *reason)
{
    QString url = urlOption;
    if (!urlOption.isEmpty()) {
        bool hasPassword = false;
        // --broker is parsed here only to learn whether it carries a password; the chosen URL is
        // parsed again below.
        if (!ParseBrokerUrl(urlOption, reason, &hasPassword))
            return std::nullopt;
        if (hasPassword) {
            *reason = QStringLiteral("--broker may not carry a password (others can read the command line): "
                                     "put it into ORVALIS_BROKER_URL or a file named by --broker-file");
            return std::nullopt;
        }
    }
    QString filePassword;
    if (!fileOption.isEmpty()) {
        // Read through the descriptor that was checked: the file cannot be swapped in between.
        const int fd = OpenSecretFile(fileOption, reason);
        if (fd < 0)
            return std::nullopt;
        QFile file;
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            *reason = QStringLiteral("the password file %1 cannot be read: %2").arg(fileOption, file.errorString());
            return std::nullopt;
        }
        // At most the first 64 KiB are read; its first non-blank line is taken either as a whole
        // URL or as the password alone.
        const QString line = FirstLine(file.read(64 * 1024));
        if (line.startsWith(QLatin1String("amqp://")) || line.startsWith(QLatin1String("amqps://"))) {
            // A URL in the file conflicts with --broker, whereas a bare password combines with
            // --broker or with the environment's URL.
            if (!urlOption.isEmpty()) {
                *reason = QStringLiteral("both --broker and the file %1 name the broker: give one").arg(fileOption);
                return std::nullopt;
            }
            url = line;
        } else {
            filePassword = line;
        }
    }
    // The environment variable is used only when neither option supplied a URL.
    if (url.isEmpty())
        url = qEnvironmentVariable("ORVALIS_BROKER_URL");
    if (url.isEmpty()) {
        *reason = QStringLiteral("no broker named: give --broker URL or --broker-file FILE, or set ORVALIS_BROKER_URL");
        return std::nullopt;
    }
    std::optional<BrokerAddress> address = ParseBrokerUrl(url, reason);
    if (!address)
        return std::nullopt;
    // A password from the file overrides any password in the URL.
    if (!filePassword.isEmpty())
        address->password = filePassword;
    // No built-in login: the broker's own guest account answers only on its machine.
    if (address->user.isEmpty() || address->password.isEmpty()) {
        *reason = QStringLiteral("no user and password for the broker %1: put them into ORVALIS_BROKER_URL "
                                 "or a file named by --broker-file")
                      .arg(address->display());
        return std::nullopt;
    }
    return address;
}

} // namespace queue
