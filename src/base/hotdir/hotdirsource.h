#pragma once

#include <QString>

#include <optional>

// A document of the hot directory as the service examined it. The folder may be shared with
// other users, so a name is trusted only as far as the file behind it: the service reads
// regular files only, opened without following a link, and deletes a source only while it
// is still the very file that was converted, unchanged.

// What makes a file the same version of a document: the file itself and its contents' stamp.
struct HotdirSourceIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const HotdirSourceIdentity &) const = default;
};

// Why the entry at `path` is not a document the service reads ("a symbolic link, not a
// regular file", likewise a FIFO, a device, a socket, a folder); empty for a regular file or
// when there is no entry.
QString HotdirRefusalReason(const QString &path);

// The regular file at `path`, opened without following a link, copied through that one
// descriptor to `copyPath` (replaced when present). With a `folder` given, the file opened
// must lie inside it by its real path too: a subfolder swapped for a link leads elsewhere.
// Answers the identity of what was copied, or nullopt with the reason in `why`.
std::optional<HotdirSourceIdentity> CopyRegularFile(const QString &path, const QString &copyPath, const QString &folder,
                                                    QString *why);

// The identity of the regular file at `path` now, not following a link; nullopt when there is
// none.
std::optional<HotdirSourceIdentity> RegularFileIdentity(const QString &path);
