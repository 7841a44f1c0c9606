#pragma once

#include <QFile>
#include <QString>

namespace platform {

// Opens a file the user named for reading, without ever waiting on it: the open does not
// block (a FIFO would wait for a writer for good, a device may wait for its hardware) and
// anything but a regular file is refused with "<path> is not a regular file". False with
// the reason when it cannot be had; the file is then closed.
bool OpenRegularFile(QFile &file, QString *reason);

// The reason a user-named file cannot be read as a document, empty when it can.
QString RegularFileProblem(const QString &path);

} // namespace platform
