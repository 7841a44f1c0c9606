#pragma once

#include <QJsonValue>
#include <QtGlobal>

class EngineChannel;

// The engine's memory limit. LibreOffice holds a whole document in memory, so a small file
// that expands to gigabytes (a package of highly compressed text) would take the machine's
// memory. A watch reads the engine's resident size; past the limit it answers the request
// being worked on with the reason and ends the engine at once (LibreOffice cannot be
// stopped in the middle of a load), so the client's next request starts a new one. The data
// the process may map is capped at twice the limit, should memory grow faster than the watch
// looks, and an allocation that fails there ends the engine the same way.
namespace MemoryGuard {

// The limit the engine was given, in MiB: its --memory-limit option, else the
// VELLENGINE_MEMORY_LIMIT_MB environment variable, else the default. 0 when the text is not
// a positive number.
qint64 LimitBytes(const QString &option);

// Starts the watch; once for the process.
void Watch(qint64 limitBytes);

// The request being worked on while it lives: the one the reason answers.
class Request {
public:
    Request(EngineChannel &channel, const QJsonValue &id);
    ~Request();
    Request(const Request &) = delete;
    Request &operator=(const Request &) = delete;
};

} // namespace MemoryGuard
