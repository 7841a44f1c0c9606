#pragma once

#include <QByteArray>
#include <QString>

// The engine never opens the user's file: it reads it once into a copy in its own folder
// and LibreOffice works on that copy (its lock files and any changes stay there).
// Answers the copy's path, or empty with the reason.
QString MakePrivateCopy(const QString &source, const QString &folder, QString *error);

// Plain text as LibreOffice's text import reads it without guessing: UTF-8 behind a byte
// order mark. UTF-8 and UTF-16 (with its mark) are kept as they are; anything else is taken
// as Windows-1252, the code page such files come from.
QByteArray PlainTextAsUtf8(const QByteArray &bytes);
