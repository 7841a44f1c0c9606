#pragma once

class QIODevice;

// Writes plain text as LibreOffice's text import reads it without guessing: UTF-8 behind a
// byte order mark. UTF-8 and UTF-16 (with its mark) keep their text; anything else is taken
// as Windows-1252, the code page such files come from. Reads the text twice, a chunk at a
// time (is it UTF-8 throughout?). False when a read or a write fails.
bool WritePlainTextAsUtf8(QIODevice &in, QIODevice &out);
