#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

// The ePub files the service produced, and from which source each came, so two documents
// with the same base name in different subfolders never replace each other's book.
class HotdirOutputNames {
public:
    // The ePub path to use for a source whose natural ePub path is given: that path when
    // it is free or came from the same source; otherwise the first of "<name> (2).epub",
    // "<name> (3).epub" ... that the service has not given out and that does not exist.
    // The answer is claimed for the source.
    QString claim(const QString &naturalEpubPath, const QString &sourcePath);

private:
    QMutex m_mutex;
    QHash<QString, QString> m_sourceOf; // ePub path -> source path
};
