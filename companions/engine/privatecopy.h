#pragma once

#include <QString>
#include <QtGlobal>

// The engine never opens the user's file: it reads it once into a copy in its own folder
// and LibreOffice works on that copy (its lock files and any changes stay there). The file is
// read a chunk at a time, so memory stays bounded whatever its size.
struct PrivateCopy {
    QString path;
    // The document may have a field that shows its file name (see filenamefields.h).
    bool namesItsFile = false;
};

// The largest document the engine takes, in bytes: its --document-limit option (MiB), else the
// VELLENGINE_DOCUMENT_LIMIT_MB environment variable, else 1 GiB. 0 when the text is not a
// positive number.
qint64 DocumentLimitBytes(const QString &option);

// Makes the copy; false with the reason when the file is no regular file, is larger than
// `largestBytes` (told before it is read), is not a document of the kind its name says, or
// cannot be copied.
bool MakePrivateCopy(const QString &source, const QString &folder, qint64 largestBytes, PrivateCopy *copy,
                     QString *error);
