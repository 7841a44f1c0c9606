#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Fields that show the document's file name. LibreOffice takes the name and the path from the
// file it loaded, which is the engine's private copy; the book must show the user's document
// name instead, and never a path of the engine's.

// Tells whether bytes, given a chunk at a time, may hold such a field: the word FILENAME in
// any case, in single bytes or in UTF-16 (a Word binary document's text).
class FileNameFieldSearch {
public:
    void add(QByteArrayView chunk);
    bool found() const { return m_found; }

private:
    QByteArray m_tail;
    bool m_found = false;
};

// A flat OpenDocument text whose file-name fields show the name of the user's document as
// fixed text, whatever part of the path they were to show: a folder says nothing to a reader
// of the book and may tell things about the user's machine.
QByteArray WithUsersFileName(const QByteArray &flatDocument, const QString &documentPath);
