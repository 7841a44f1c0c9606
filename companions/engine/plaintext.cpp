#include "plaintext.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringDecoder>

#include <functional>

namespace {

constexpr qint64 kChunk = 1 << 20;
const QByteArray kUtf8Mark("\xEF\xBB\xBF");

// The bytes 0x80 to 0x9F of Windows-1252; the rest of the code page is Latin-1. Unassigned
// positions read as U+FFFD.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QString fromWindows1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text.append(byte >= 0x80 && byte < 0xA0 ? QChar(kWindows1252High[byte - 0x80]) : QChar(byte));
    }
    return text;
}

// Passes the device's bytes from its start to `chunk`; false when a read fails or `chunk` says so.
bool readChunks(QIODevice &in, const std::function<bool(const QByteArray &)> &chunk)
{
    if (!in.seek(0))
        return false;
    for (;;) {
        const QByteArray bytes = in.read(kChunk);
        if (bytes.isEmpty())
            return in.atEnd();
        if (!chunk(bytes))
            return false;
    }
}

// How many bytes at the end of the chunk begin a UTF-8 sequence that the next chunk ends.
qsizetype unfinishedSequence(const QByteArray &bytes)
{
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes.at(bytes.size() - back));
        if (byte < 0x80)
            return 0;
        if (byte >= 0xC0) {
            const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return length > back ? back : 0;
        }
    }
    return 0;
}

bool isUtf8Throughout(QIODevice &in)
{
    QByteArray carried;
    bool valid = true;
    const bool read = readChunks(in, [&](const QByteArray &bytes) {
        QByteArray text = carried + bytes;
        const qsizetype unfinished = unfinishedSequence(text);
        carried = text.right(unfinished);
        text.chop(unfinished);
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        // The decoding runs only when its result is taken.
        [[maybe_unused]] const QString decoded = utf8.decode(text);
        valid = !utf8.hasError();
        return valid;
    });
    return read && valid && carried.isEmpty();
}

} // namespace

bool WritePlainTextAsUtf8(QIODevice &in, QIODevice &out)
{
    if (!in.seek(0))
        return false;
    const QByteArray head = in.peek(kUtf8Mark.size());
    const auto write = [&](const QByteArray &bytes) { return out.write(bytes) == bytes.size(); };
    if (head.startsWith(kUtf8Mark))
        return readChunks(in, write);
    if (!write(kUtf8Mark))
        return false;
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringConverter::Utf16);
        return readChunks(in, [&](const QByteArray &bytes) { return write(QString(utf16.decode(bytes)).toUtf8()); });
    }
    if (isUtf8Throughout(in))
        return readChunks(in, write);
    return readChunks(in, [&](const QByteArray &bytes) { return write(fromWindows1252(bytes).toUtf8()); });
}
