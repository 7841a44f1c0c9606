#pragma once

#include "bookmodel.h"

#include <QString>

struct EpubOptions {
    bool cover = true; // a generated cover page with the title and authors
};

// Writes the book as an EPUB 3 container (navigation document, NCX for older readers, one
// XHTML file per section, the images) to `path`. False with the reason when it cannot.
bool WriteEpub(const book::Book &book, const QString &path, const EpubOptions &options, QString *error);
