#include "privatecopy.h"

#include "documentkind.h"
#include "rtffields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// The bytes 0x80 to 0x9F of Windows-1252; the rest of the code page is Latin-1. Unassigned
// positions read as U+FFFD.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QString fromWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text.append(byte >= 0x80 && byte < 0xA0 ? QChar(kWindows1252High[byte - 0x80]) : QChar(byte));
    }
    return text;
}

bool isPlainText(const QString &path)
{
    return QFileInfo(path).suffix().compare("txt", Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray PlainTextAsUtf8(const QByteArray &bytes)
{
    static const QByteArray utf8Mark("\xEF\xBB\xBF");
    QString text;
    if (bytes.startsWith(utf8Mark))
        return bytes;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringConverter::Utf16);
        text = utf16.decode(bytes);
    } else {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = fromWindows1252(bytes);
    }
    return utf8Mark + text.toUtf8();
}

QString MakePrivateCopy(const QString &source, const QString &folder, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = "The document cannot be read: " + in.errorString();
        return {};
    }
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        *error = "The document cannot be read: " + in.errorString();
        return {};
    }
    in.close();
    // LibreOffice takes no filter name here and opens whatever it recognises: random bytes
    // under a document's name would become a book of garbage.
    const QString kindProblem = DocumentKindProblem(source, bytes);
    if (!kindProblem.isEmpty()) {
        *error = kindProblem;
        return {};
    }
    if (isPlainText(source))
        bytes = PlainTextAsUtf8(bytes);
    // Whatever the name, LibreOffice reads RTF as RTF.
    if (IsRtfText(bytes))
        bytes = WithoutOutsideFields(bytes);

    // The copy keeps the document's file name: LibreOffice picks the format partly by its
    // extension, and a template must stay a template.
    if (!QDir().mkpath(folder)) {
        *error = "The engine's folder cannot be made: " + folder;
        return {};
    }
    const QString copy = QDir(folder).filePath(QFileInfo(source).fileName());
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush()) {
        *error = "The private copy cannot be written: " + out.errorString();
        QFile::remove(copy);
        return {};
    }
    return copy;
}
