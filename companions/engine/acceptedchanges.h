#pragma once

#include <QByteArray>

// A flat OpenDocument text (as LibreOffice stores it) with every tracked change accepted:
// deleted text goes, whether it stands in the body between the change's start and end marks
// (as LibreOffice writes it) or only in the changes' records; inserted text stays as ordinary
// text; the records and all change marks go. An element cut by the end of a deletion keeps its
// tags, so the text around the deletion keeps its paragraphs and styles.
// Answers the document unchanged when it is not well-formed XML.
QByteArray WithChangesAccepted(const QByteArray &flatDocument);
