#pragma once

#include <QString>

namespace platform {

// The process id a running program wrote into the lock file it holds locked (flock) for as
// long as it runs; 0 when nobody holds the lock or the file cannot be opened.
qint64 LockHolderPid(const QString &lockFile);

} // namespace platform
