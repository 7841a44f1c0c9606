#pragma once

#include <QList>
#include <QString>

// The processes that use one work folder, and so its exchange files. Each holds an
// exclusive lock on a mark of its own, "<work folder>/users/<pid>.lock", for as long as it
// runs; the kernel lets go of the lock when the process ends, however it ends. Instances
// with other settings (another work folder) never count.
namespace WorkFolderUsers {

// Marks this process as a user of the work folder, and no longer of the one it used
// before. False with the reason when the mark cannot be made.
bool join(const QString &workFolder, QString *error = nullptr);
// The work folder this process has joined; empty when none.
QString joined();
// The process ids of the other live users of the work folder, in ascending order. Marks
// that ended processes left behind are removed on the way.
QList<qint64> others(const QString &workFolder);

} // namespace WorkFolderUsers
