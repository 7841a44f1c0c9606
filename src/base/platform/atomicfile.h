#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Who may read a file written by writeFileAtomically.
enum class FileAccess {
    OwnerOnly, // mode 0600: settings, exchange files, caches
    Usual,     // the mode the file had, else what the umask allows: files the user handles
};

// Whether a file written by writeFileAtomically must outlive a power cut.
enum class Durability {
    Lasting,   // the user's own files: settings, lists, books
    Transient, // the work folder's exchange files, made afresh by every conversion: a sync
               // per write costs milliseconds a document and keeps nothing worth keeping
};

// Replaces a file's content so that every reader sees either the old or the new content:
// the bytes are written beside the file and renamed over it. Lasting: they are synced
// before the rename and the folder after it, so the new content survives a crash too.
// The folder must exist. On failure the old file is left as it was and error says
// "cannot write <path>: <reason>".
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                         FileAccess access = FileAccess::OwnerOnly, Durability durability = Durability::Lasting);

// writeFileAtomically() after making the file's folder and its missing parents.
bool writeFileInFolder(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                       FileAccess access = FileAccess::OwnerOnly, Durability durability = Durability::Lasting);

// Puts a finished file that another program wrote (the ePub converter's book) in the place of
// `to` as a Lasting write does: synced, renamed over it, its folder synced. False with
// "cannot write <path>: <reason>" when any step fails. With Placing::KeepExisting a file
// already at `to` stays as it is and the move fails with EEXIST in errno, so that two
// writers choosing free names never take the same one.
enum class Placing { Replace, KeepExisting };
bool moveIntoPlaceDurably(const QString &from, const QString &to, QString *error = nullptr,
                          Placing placing = Placing::Replace);

// Writes all the bytes to a descriptor, going on after an interrupted or partial write;
// false on an error, with errno set.
bool writeAll(int fd, const QByteArray &bytes);

// Removes the temporaries that writers of this file left behind when they died mid-write
// ("<file>.XXXXXX", six letters: QSaveFile's where the system cannot keep it unnamed and
// for the moment before the rename, and a transient write's).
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
