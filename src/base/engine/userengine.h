#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace engine {

// The user's shared engine: one process per user, found through a socket in the user's
// runtime folder and kept warm between the user's Orvalis processes. Its lock file beside
// the socket holds its process id while it runs.

// "<runtime folder>/orvalis-engine.socket".
QString UserEngineSocket();

// The process id of the engine serving at the socket, 0 when none runs.
qint64 UserEnginePid(const QString &socketPath);

// The folder the user's engine works in (LibreOffice's temporary files, the private copy of
// the open document): "<user temporary folder>/engine".
QString UserEngineFolder();

// Removes what an engine that has ended left in its folder, holding the engine's lock
// meanwhile so that no engine starts in it; nothing happens while an engine runs (it removes
// its own files). True when the folder is gone.
bool RemoveEngineLeftovers(const QString &socketPath, const QString &folder = UserEngineFolder());

// Ends the engine serving at the socket, whatever it is doing: asks it to end, and kills it
// and whatever it started when it has not within the grace. True when none runs afterwards.
bool EndUserEngine(const QString &socketPath, std::chrono::milliseconds grace = std::chrono::seconds(5));

// Starts a program outside this process: a session of its own and not this process's child,
// so it neither ends with it nor is left a zombie; standard input /dev/null, standard output
// and error appended to the log. pid: the started process.
bool StartDetached(const QString &program, const QStringList &arguments, const QString &logPath, qint64 *pid,
                   QString *error);

} // namespace engine
