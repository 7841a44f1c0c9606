#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Documents a test makes for itself, small enough to show one fault.

struct Colour {
    int red = 0, green = 0, blue = 0;
};

// A PNG picture of one colour.
QByteArray OneColourPng(int width, int height, Colour colour);

// A DOCX package: the body of its word/document.xml (the w:, r:, wp:, a:, pic:, v: and o:
// prefixes are declared), relationships of the main document (Id, type, target; a target
// with "://" is external) and media members ("word/media/x.png").
struct DocxRelationship {
    QString id;
    QString type; // the last part of the relationship type: "image", "subDocument" ...
    QString target;
};
struct DocxMember {
    QString name;
    QByteArray bytes;
};
// For a DOCX body: a paragraph of text, and one holding a picture whose a:blip has the
// attribute given (r:embed="rId…" for a picture in the package, r:link="rId…" for a linked one).
QByteArray DocxParagraph(const QByteArray &text);
QByteArray DocxPictureParagraph(const QByteArray &blipAttribute);

bool WriteDocx(const QString &path, const QByteArray &body, const QList<DocxRelationship> &relationships = {},
               const QList<DocxMember> &media = {});

// A DOCX whose document.xml holds textBytes of paragraphs, compressed about a thousand to
// one: a small file that LibreOffice must expand in memory.
bool WriteExpandingDocx(const QString &path, qint64 textBytes);

// How many pixels of a PNG picture (8 bits a channel, grey or RGB, with or without alpha, not
// interlaced) have the colour (each channel within a few steps of it); -1 when the picture
// cannot be read so.
qsizetype PngPixelsOfColour(const QByteArray &png, Colour colour);

// How many pixels of a PDF's pages, drawn at a low resolution, have the colour (each
// channel within a few steps of it).
qsizetype PdfPixelsOfColour(const QString &pdf, Colour colour);
