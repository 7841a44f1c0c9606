#pragma once

#include <QString>

namespace queue {

// The folder every worker and submitter shares (an NFS or SMB mount, say); jobs name their
// document and book relative to it. A path that would leave it (an absolute path, "..", a
// link that points out of it) is refused with a reason and never opened.
class StorageRoot {
public:
    explicit StorageRoot(const QString &folder);

    // Empty when the root is a folder that can be entered, else why not (storage gone).
    QString problem() const;
    QString folder() const { return m_folder; }

    // The absolute path of an existing document inside the root; empty, with the reason,
    // when the relative path leaves the root or resolves to a place outside it.
    QString document(const QString &relative, QString *reason) const;
    // The absolute path of a book inside the root, its folder made when missing; empty,
    // with the reason, when the path leaves the root or its folder lies outside it.
    QString book(const QString &relative, QString *reason) const;

    // The path relative to the root of an absolute path inside it; empty, with the reason,
    // when it is outside.
    QString relativePath(const QString &absolute, QString *reason) const;

private:
    QString checkedJoin(const QString &relative, QString *reason) const;
    bool inside(const QString &canonical) const;

    QString m_folder;    // absolute, as given
    QString m_canonical; // links resolved
};

} // namespace queue
