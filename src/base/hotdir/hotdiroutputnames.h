#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

// The ePub files the service produced, and from which source each came, so two documents
// with the same base name in different subfolders never replace each other's book, and a
// later version of a deleted source never replaces the book of an earlier one.
class HotdirOutputNames {
public:
    // The ePub path to use for a source whose natural ePub path is given: that path when
    // it is free or came from the same source and is not kept; otherwise the first of
    // "<name> (2).epub", "<name> (3).epub" ... that the service has not given out (or gave
    // this source and is not kept) and that does not exist. The answer is claimed for the
    // source.
    QString claim(const QString &naturalEpubPath, const QString &sourcePath);
    // The book's source was deleted: the book is the only copy of that text, so no later
    // conversion writes over it.
    void keepBook(const QString &epubPath);

private:
    // Given out to this source and free to be written again.
    bool reusableFor(const QString &epubPath, const QString &sourcePath) const;

    QMutex m_mutex;
    QHash<QString, QString> m_sourceOf; // ePub path -> source path
    QSet<QString> m_kept;
};
