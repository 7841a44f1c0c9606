/*
 * Runs a private RabbitMQ node for the tests out of a temporary folder. The constructor picks
 * three loopback ports, creates the mnesia, log and home folders, and writes a config and an empty
 * plugin list. environment() points the server script and rabbitmqctl at those files and ports, so
 * start, control and messagesIn all reach this node alone. start launches the server detached and
 * polls rabbitmqctl await_startup until the node answers, its process ends or 120 s pass. stop
 * sends SIGTERM, falls back to kill's SIGKILL and then ends the epmd found by its port in its
 * environment.
 */
#include "brokernode.h"

#include "toolrunner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>
#include <QRegularExpression>
#include <QUuid>

#include <array>
#include <csignal>

#include <sys/wait.h>

namespace {

// Free ports for the listener, distribution and epmd; every probe is held until all are
// chosen, or two of them could be the same port.
std::array<int, 3> FreePorts()
{
    // The probes stay open until the function returns, so the system cannot hand one port to two
    // of them; they close together when the array is destroyed, which frees the ports for the
    // broker.
    std::array<QTcpServer, 3> probes;
    std::array<int, 3> ports{};
    for (std::size_t i = 0; i < probes.size(); ++i) {
        // Port 0 asks the system for any free port; serverPort reads back the one it chose.
        probes[i].listen(QHostAddress::LocalHost, 0);
        ports[i] = probes[i].serverPort();
    }
    return ports;
}

// Reads a /proc file of a process whole; a process that ended or cannot be read gives an empty
// array, which endEpmd treats as no match.
QByteArray ProcessFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The node name carries the test process's pid, so two runs on one machine get different nodes;
// Id128 renders the fresh UUID as 32 hex digits without braces or dashes.
BrokerNode::BrokerNode()
    : m_node(QStringLiteral("orvalis-test-%1@localhost").arg(QCoreApplication::applicationPid()))
    , m_password(QUuid::createUuid().toString(QUuid::Id128))
{
    const std::array<int, 3> ports = FreePorts();
    m_port = ports[0];
    m_distPort = ports[1];
    m_epmdPort = ports[2];
    // mkpath also creates m_dir's missing parents, and succeeds when the folder is already there.
    for (const char *folder : {"mnesia", "log", "home"})
        QDir().mkpath(m_dir.filePath(QLatin1String(folder)));
    QFile config(m_dir.filePath(QStringLiteral("rabbitmq.conf")));
    config.open(QIODevice::WriteOnly);
    // Restricted to the owner before the password is written into it.
    config.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    config.write(QStringLiteral("listeners.tcp.1 = 127.0.0.1:%1\n"
                                "default_user = orvalis\n"
                                "default_pass = %2\n"
                                "loopback_users = none\n")
                     .arg(m_port)
                     .arg(m_password)
                     .toUtf8());
    QFile plugins(m_dir.filePath(QStringLiteral("enabled_plugins")));
    plugins.open(QIODevice::WriteOnly);
    // An empty Erlang list: no plugins are enabled.
    plugins.write("[].\n");
}

BrokerNode::~BrokerNode()
{
    stop();
}

QString BrokerNode::sbin(const QString &program) const
{
    // entryList sorts by name, so the last rabbitmq_server-* folder wins: with rabbitmq_server-a
    // and rabbitmq_server-b, b is used. An empty result means no server is installed, which start
    // reports.
    const QStringList servers =
        QDir(QStringLiteral("/usr/lib/rabbitmq/lib")).entryList({QStringLiteral("rabbitmq_server-*")}, QDir::Dirs);
    return servers.isEmpty() ? QString()
                             : QStringLiteral("/usr/lib/rabbitmq/lib/%1/sbin/%2").arg(servers.last(), program);
}

QProcessEnvironment BrokerNode::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME under m_dir keeps the Erlang cookie there, and rabbitmqctl runs with this same
    // environment, so both sides read one cookie.
    env.insert("HOME", m_dir.filePath("home"));
    env.insert("RABBITMQ_NODENAME", m_node);
    env.insert("RABBITMQ_MNESIA_BASE", m_dir.filePath("mnesia"));
    env.insert("RABBITMQ_LOG_BASE", m_dir.filePath("log"));
    env.insert("RABBITMQ_CONFIG_FILE", m_dir.filePath("rabbitmq.conf"));
    env.insert("RABBITMQ_ENABLED_PLUGINS_FILE", m_dir.filePath("enabled_plugins"));
    env.insert("RABBITMQ_PID_FILE", m_dir.filePath("node.pid"));
    // These ports come from FreePorts, keeping this node's distribution and epmd off the default
    // ports; ERL_EPMD_PORT is also the mark endEpmd looks for.
    env.insert("RABBITMQ_DIST_PORT", QString::number(m_distPort));
    env.insert("ERL_EPMD_PORT", QString::number(m_epmdPort));
    // A node that fails to start leaves its crash dump with its logs, not in the test's folder.
    env.insert("ERL_CRASH_DUMP", m_dir.filePath("log/erl_crash.dump"));
    return env;
}

// True once await_startup succeeds; false with *error set when no server script exists, the
// detached start fails, the process vanishes or 120 s pass.
bool BrokerNode::start(QString *error)
{
    const QString server = sbin(QStringLiteral("rabbitmq-server"));
    if (server.isEmpty()) {
        *error = QStringLiteral("no RabbitMQ server is installed (scripts/install-deps.sh)");
        return false;
    }
    QProcess process;
    process.setProgram(server);
    process.setProcessEnvironment(environment());
    // Both streams append to one file, so a start after kill keeps the earlier run's output.
    process.setStandardOutputFile(m_dir.filePath("log/server.out"), QIODevice::Append);
    process.setStandardErrorFile(m_dir.filePath("log/server.out"), QIODevice::Append);
    // startDetached stores the pid in m_pid; the server is not tied to the QProcess object, which
    // is destroyed on return.
    if (!process.startDetached(&m_pid)) {
        *error = QStringLiteral("%1 could not be started").arg(server);
        return false;
    }
    const QDeadlineTimer deadline(std::chrono::seconds(120));
    while (!deadline.hasExpired()) {
        // Signal 0 only asks whether the pid still exists; once the script has ended, no node can
        // come up, so waiting longer is pointless.
        if (::kill(static_cast<pid_t>(m_pid), 0) != 0) {
            *error = QStringLiteral("the broker node ended while starting; see %1").arg(m_dir.filePath("log"));
            // Cleared so stop and kill do not signal this pid again.
            m_pid = 0;
            return false;
        }
        int code = -1;
        // Each call waits up to 10 s inside rabbitmqctl; control reports -1 when the tool did not
        // finish, which counts as not started.
        control({QStringLiteral("await_startup"), QStringLiteral("-t"), QStringLiteral("10")}, &code);
        if (code == 0)
            return true;
        QThread::msleep(500);
    }
    *error = QStringLiteral("the broker node did not start within 120 s; see %1").arg(m_dir.filePath("log"));
    return false;
}

// SIGKILL, then up to 20 s until the pid is gone, so a following start does not run alongside the
// old node; m_pid is cleared even when the wait runs out.
void BrokerNode::kill()
{
    if (m_pid > 0) {
        ::kill(static_cast<pid_t>(m_pid), SIGKILL);
        const QDeadlineTimer deadline(std::chrono::seconds(20));
        while (!deadline.hasExpired() && ::kill(static_cast<pid_t>(m_pid), 0) == 0)
            QThread::msleep(100);
    }
    m_pid = 0;
}

// SIGTERM allows up to 30 s for an orderly shutdown; kill then sends SIGKILL to whatever is left.
// endEpmd runs even when m_pid is 0, as after a failed start.
void BrokerNode::stop()
{
    if (m_pid > 0) {
        ::kill(static_cast<pid_t>(m_pid), SIGTERM);
        const QDeadlineTimer deadline(std::chrono::seconds(30));
        while (!deadline.hasExpired() && ::kill(static_cast<pid_t>(m_pid), 0) == 0)
            QThread::msleep(100);
        kill();
    }
    endEpmd();
}

// The epmd this node started listens on its own port; it is found by that port in its
// environment, never by its name alone.
void BrokerNode::endEpmd()
{
    // Compared with each whole NUL-separated variable, so ERL_EPMD_PORT=4123 does not match a
    // process whose entry is ERL_EPMD_PORT=41234.
    const QByteArray mark = "ERL_EPMD_PORT=" + QByteArray::number(m_epmdPort);
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Non-numeric /proc entries are skipped; the cheap cmdline check comes before reading the
        // environment.
        if (!number || !ProcessFile(pid, "cmdline").contains("epmd"))
            continue;
        if (ProcessFile(pid, "environ").split('\0').contains(mark))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
}

// Matches the config written by the constructor: user orvalis, the generated password, m_port and
// the default vhost "/".
queue::BrokerAddress BrokerNode::address() const
{
    queue::BrokerAddress address;
    address.host = QStringLiteral("127.0.0.1");
    address.port = m_port;
    address.user = QStringLiteral("orvalis");
    address.password = m_password;
    address.vhost = QStringLiteral("/");
    return address;
}

QString BrokerNode::url() const
{
    // The password is hex digits only, so it needs no percent-encoding inside the URL.
    return QStringLiteral("amqp://orvalis:%1@127.0.0.1:%2/").arg(m_password).arg(m_port);
}

QString BrokerNode::control(const QStringList &arguments, int *exitCode) const
{
    // "-n m_node" names the node; environment() supplies the same cookie and epmd port, so
    // rabbitmqctl finds this node and no other.
    const platform::RunResult run = RunTool(sbin(QStringLiteral("rabbitmqctl")),
                                            QStringList{QStringLiteral("-n"), m_node} + arguments, 60, environment());
    if (exitCode)
        *exitCode = run.finished() ? run.exitCode : -1;
    return QString::fromUtf8(run.output);
}

// list_queues -q prints one "name count" line per queue, e.g. "all 3" gives 3. A queue not listed
// counts 0 when the command succeeded and -1 when it failed; a name holding whitespace splits into
// more than two fields and never matches.
int BrokerNode::messagesIn(const QString &queue) const
{
    int code = -1;
    const QString listing = control(
        {QStringLiteral("list_queues"), QStringLiteral("-q"), QStringLiteral("name"), QStringLiteral("messages")},
        &code);
    for (const QString &line : listing.split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.size() == 2 && fields[0] == queue)
            return fields[1].toInt();
    }
    return code == 0 ? 0 : -1;
}
