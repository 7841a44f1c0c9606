#pragma once

#include "booklayout.h"
#include "bookmodel.h"

#include <QByteArray>
#include <QString>

// Text for XML: the five special characters escaped and characters XML cannot hold left out.
QString XmlEscaped(const QString &text);

// The opening of an XHTML document of the book, up to and including <body>.
QString XhtmlHead(const QString &language, const QString &title, const QString &stylesheet);

// The XHTML content document of `section`: its blocks, then the notes referenced in it.
QByteArray SectionDocument(const book::Book &book, const BookLayout &layout, int section);

// The navigation document: the table of contents nested by heading level, the page list and
// the landmarks (the cover page `coverFile` where there is one, the contents, the body text).
QByteArray NavigationDocument(const book::Book &book, const BookLayout &layout, const QString &coverFile);
