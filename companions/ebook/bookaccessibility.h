#pragma once

#include <QString>

// Gives a book calibre made what it lacks for readers of assistive technology: the package's
// accessibility metadata (what holds for a book made without the document's structure) and
// the book's language on every page. Edits the container in place; empty on success, else
// the reason.
QString DeclareAccessibility(const QString &epub);

// `page` with `lang` and `xml:lang` on its <html> element where they are missing.
QString WithPageLanguage(QString page, const QString &language);

// `page` with the ARIA role of its epub:type on each element that has none.
QString WithMatchingRoles(QString page);

// `page` with an alternate text on each picture that has none or an empty one, saying that it
// has no description.
QString WithNamedPictures(QString page);
