#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Why the bytes cannot be a document of the kind its name says, or empty when they can be.
// LibreOffice is given no filter name and opens whatever it recognises, so random bytes under
// a document's name would become a book of garbage; this check keeps to what Word itself and
// LibreOffice read under each name:
// - DOCX: an OOXML package whose relationships name a main part that it holds and that is a
//   word-processing part, or an encrypted Office document (an OLE2 file);
// - DOC and DOT: Word's binary formats of every version (OLE2 from Word 6 on, Word for Windows
//   1 and 2, Word for DOS, Word for the Mac), RTF, or an OOXML package under the old name;
// - RTF: begins with "{\rtf"; WRI: Write's file header; TXT: anything.
// An empty file is no document of any kind, and a package with a part whose content fails its
// checksum is damaged: LibreOffice would show what is left of it as if it were the document.
// The file is read a chunk at a time; the content of each part of a package passes through
// `packageContent`.
QString DocumentKindProblem(const QString &path, QIODevice &file,
                            const std::function<void(QByteArrayView)> &packageContent = {});
QString DocumentKindProblem(const QString &path, const QByteArray &bytes);

// The main part an OOXML package's relationships name ("word/document.xml"), or empty with
// the reason: not a package, damaged, or no main part.
QString OoxmlMainPart(const QByteArray &bytes, QString *problem);

// RTF, with or without a UTF-8 byte order mark before it.
bool IsRtfText(const QByteArray &bytes);

// An Office document encrypted with a password: its package stands inside an OLE2 file.
bool IsEncryptedOfficePackage(const QByteArray &bytes);
