#pragma once

#include <QString>

#include <optional>

namespace queue {

// Where the broker is and how to log in. The password never comes from the command line
// (every user of the machine can read it there): it comes from the URL in the environment
// (ORVALIS_BROKER_URL) or from a file only its owner may read.
struct BrokerAddress {
    QString host;
    int port = 5672;
    QString user;
    QString password;
    QString vhost;
    bool tls = false;        // amqps://
    QString caCertificate;   // for amqps: the authority to trust; empty: the system's
    QString display() const; // the URL without its password, for messages
};

// Parses "amqp://[user[:password]@]host[:port][/vhost]" or "amqps://…"; nothing, with the
// reason, for anything else. `hasPassword` tells whether the URL itself carries one.
std::optional<BrokerAddress> ParseBrokerUrl(const QString &url, QString *reason, bool *hasPassword = nullptr);

// Why the file may not hold a password: not a regular file, not the user's own, or readable
// or writable by its group or others. Empty when it may.
QString SecretFileProblem(const QString &path);

// The broker address from the command line's --broker (no password in it) and --broker-file
// (a file of the user's alone holding either the whole URL or only the password), else from
// ORVALIS_BROKER_URL. Nothing, with the reason, when it cannot be had (a login must be given).
std::optional<BrokerAddress> ResolveBrokerAddress(const QString &urlOption, const QString &fileOption, QString *reason);

} // namespace queue
