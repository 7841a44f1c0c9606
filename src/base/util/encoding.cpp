/*
 * Maps Windows code page numbers to iconv encoding names and decodes byte text into a QString.
 * Latin-1 and UTF-8 are decoded by Qt directly. Every other encoding goes through iconv into UTF-8
 * in 1024-byte chunks, and an undecodable byte is replaced by U+FFFD one byte at a time.
 */
#include "base/util/encoding.h"

#include <cerrno>
#include <iconv.h>

namespace util {

QByteArray CodePageName(int codePage)
{
    switch (codePage) {
    // The system-relative code pages all resolve to UTF-8, which is this system's ANSI code page.
    case 0:  // CP_ACP
    case 1:  // CP_OEMCP
    case 3:  // CP_THREAD_ACP
    case CodePageUtf8:
        return "UTF-8";
    case 20127:
        return "ASCII";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 28603:
        return "ISO-8859-13";
    case 28605:
        return "ISO-8859-15";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 12000:
        return "UTF-32LE";
    case 12001:
        return "UTF-32BE";
    case 10000:
        return "MACINTOSH";
    default:
        break;
    }
    // 28592 gives "ISO-8859-2".
    if (codePage >= 28591 && codePage <= 28599)
        return "ISO-8859-" + QByteArray::number(codePage - 28590);
    // Any other number from 1 to 9999 is passed on as "CP" plus the number (1251 gives "CP1251").
    // Whether iconv knows it shows only at iconv_open. Zero is handled above, and negative numbers
    // give an empty name.
    if (codePage > 0 && codePage < 10000)
        return "CP" + QByteArray::number(codePage); // 437, 850, 866, 874, 932, 936, 949, 950, 1250-1258
    return {};
}

QString AnsiToWide(const QByteArray &text, int codePage)
{
    const QByteArray name = CodePageName(codePage);
    if (name.isEmpty())
        return {};
    return AnsiToWide(text, name.constData());
}

QString AnsiToWide(const QByteArray &text, const char *encodingName)
{
    // The name is compared upper-cased, so "utf-8" and "latin1" also take Qt's fast paths.
    const QByteArray name = QByteArray(encodingName).toUpper();
    if (name == "ISO-8859-1" || name == "LATIN1" || name == "ISO8859-1")
        return QString::fromLatin1(text);
    if (name == "UTF-8" || name == "UTF8")
        return QString::fromUtf8(text);

    iconv_t cd = iconv_open("UTF-8", name.constData());
    // An encoding that iconv does not know gives an empty text, just as an unknown code page does.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};

    static const QByteArray replacement = QString(QChar::ReplacementCharacter).toUtf8();
    QByteArray out;
    out.reserve(text.size() * 2 + 8);
    char buffer[1024];
    char *in = const_cast<char *>(text.constData());
    size_t inLeft = static_cast<size_t>(text.size());
    while (inLeft > 0) {
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
        if (rc != static_cast<size_t>(-1))
            continue;
        // E2BIG only means the buffer filled up. What was converted is already appended, so the
        // loop calls iconv again with a fresh buffer.
        if (errno == E2BIG)
            continue;
        // A byte without a character, or a sequence cut off at the end: one replacement
        // character for it and go on with the next byte.
        out.append(replacement);
        ++in;
        --inLeft;
        // Resets the conversion state so that a stateful encoding starts fresh after the skipped
        // byte.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char *outPtr = buffer;
    size_t outLeft = sizeof buffer;
    // Flushes any output the converter still holds for the end of the input.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
    iconv_close(cd);
    return QString::fromUtf8(out);
}

} // namespace util
