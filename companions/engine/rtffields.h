#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>

#include <optional>

class QIODevice;

// A stretch of a file's bytes, from its first byte up to (not including) `to`.
struct ByteRange {
    qint64 from = 0;
    qint64 to = 0;
    friend bool operator==(const ByteRange &, const ByteRange &) = default;
};

// What an RTF document's field instructions say that matters before LibreOffice reads it.
struct RtfFields {
    // The instructions of fields that fetch something from outside the document (INCLUDEPICTURE,
    // INCLUDETEXT, IMPORT, LINK, DDE, DATABASE), in order and apart: leaving them out makes each
    // such field show only the result the document stored. LibreOffice's RTF import loads an
    // INCLUDEPICTURE's file whatever its profile says.
    QList<ByteRange> outsideInstructions;
    // A FILENAME field: it would show the path of the engine's copy.
    bool namesItsFile = false;
};

// Reads the RTF once from start to end, in time linear in its size and in bounded memory.
// An instruction is read as the text it spells (escaped characters decoded, groups and control
// words left out), so that no spelling slips through. Fields nested deeper than any document
// needs lose their instruction whole. Nothing when the deadline passed before the end.
std::optional<RtfFields> ReadRtfFields(QIODevice &rtf, QDeadlineTimer deadline = QDeadlineTimer::Forever);

// The document without the instructions of its fields that fetch from outside; every other
// byte stays.
QByteArray WithoutOutsideFields(const QByteArray &rtf);
