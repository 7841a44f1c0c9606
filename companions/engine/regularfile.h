#pragma once

#include <QString>

class QFile;

// Opens a file the user named for reading. The open never waits (a FIFO or a device under a
// document's name would hold the engine), and only a regular file is taken.
bool OpenRegularFile(const QString &path, QFile &file, QString *error);
