#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Replaces a file's content so that every reader sees either the old or the new content,
// even across a crash: the bytes go to "<path>.tmp-<pid>" (mode 0600), are synced, the
// temporary is renamed over the file and the folder is synced. The folder must exist.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// writeFileAtomically() after making the file's folder and its missing parents.
bool writeFileInFolder(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Removes the temporaries that writers of this file left behind when they died mid-write.
// Only safe while holding the file's exclusive lock, when no other writer can be busy.
void removeStaleTemporaries(const QString &path);

enum class FileReadResult { Read, Missing, Failed };
// Reads a whole file; Missing when it does not exist (nor the folder it would be in).
// Failed, with the path and the reason, when it is there and cannot be read: no
// permission, a folder in its place, a folder on the way that cannot be entered.
FileReadResult readWholeFile(const QString &path, QByteArray &bytes, QString *error = nullptr);

// "<path>.corrupt-<yyyyMMdd-hhmmss>" (with a counter when that exists already): moves a
// file that cannot be understood out of the way without losing it. Answers the new name,
// empty when the rename failed.
QString moveAsideAsCorrupt(const QString &path);
// Like moveAsideAsCorrupt(), but leaves the file where it is and writes a copy of `bytes`
// (its content as read) under that name. Answers the copy's name, empty (with the reason)
// when it could not be written.
QString copyAsideAsCorrupt(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace platform
