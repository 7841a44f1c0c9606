#include "privatecopy.h"

#include "documentkind.h"
#include "filenamefields.h"
#include "limitsetting.h"
#include "plaintext.h"
#include "regularfile.h"
#include "rtffields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace {

// Larger than any book's document; a larger file is refused before it is read.
constexpr qint64 kDefaultDocumentLimit = 1024 * kMiB;
// Reading an RTF document's fields is linear; a gigabyte takes well under this.
constexpr auto kLongestFieldScan = std::chrono::seconds(120);
constexpr qint64 kChunk = 1 << 20;

bool isPlainText(const QString &path)
{
    return QFileInfo(path).suffix().compare("txt", Qt::CaseInsensitive) == 0;
}

// Copies the device from its start, leaving out the ranges (in order and apart); each byte
// copied passes through the search.
bool copyLeavingOut(QIODevice &in, QIODevice &out, const QList<ByteRange> &leftOut, FileNameFieldSearch &search)
{
    if (!in.seek(0))
        return false;
    qsizetype range = 0;
    for (;;) {
        const qint64 at = in.pos();
        while (range < leftOut.size() && leftOut.at(range).to <= at)
            ++range;
        qint64 wanted = kChunk;
        if (range < leftOut.size()) {
            if (leftOut.at(range).from <= at) {
                if (!in.seek(leftOut.at(range).to))
                    return false;
                continue;
            }
            wanted = std::min(wanted, leftOut.at(range).from - at);
        }
        const QByteArray bytes = in.read(wanted);
        if (bytes.isEmpty())
            return in.atEnd();
        search.add(bytes);
        if (out.write(bytes) != bytes.size())
            return false;
    }
}

QString sizeInMiB(qint64 bytes)
{
    return QString::number(double(bytes) / kMiB, 'f', bytes < 10 * kMiB ? 1 : 0);
}

} // namespace

qint64 DocumentLimitBytes(const QString &option)
{
    return LimitSettingBytes(option, "VELLENGINE_DOCUMENT_LIMIT_MB", kDefaultDocumentLimit);
}

bool MakePrivateCopy(const QString &source, const QString &folder, qint64 largestBytes, PrivateCopy *copy,
                     QString *error)
{
    QFile in;
    QString problem;
    if (!OpenRegularFile(source, in, &problem)) {
        *error = "The document cannot be read: " + problem;
        return false;
    }
    if (in.size() > largestBytes) {
        *error = QString("The document is larger (%1 MiB) than the document engine takes (%2 MiB)")
                     .arg(sizeInMiB(in.size()), sizeInMiB(largestBytes));
        return false;
    }
    FileNameFieldSearch search;
    // LibreOffice takes no filter name here and opens whatever it recognises: random bytes
    // under a document's name would become a book of garbage.
    const QString kindProblem = DocumentKindProblem(source, in, [&](QByteArrayView part) { search.add(part); });
    if (!kindProblem.isEmpty()) {
        *error = kindProblem;
        return false;
    }
    QList<ByteRange> leftOut;
    // Whatever the name, LibreOffice reads RTF as RTF.
    if (in.seek(0) && IsRtfText(in.peek(8))) {
        const std::optional<RtfFields> fields = ReadRtfFields(in, QDeadlineTimer(kLongestFieldScan));
        if (!fields) {
            *error = QString("The document's fields cannot be read within %1 seconds").arg(kLongestFieldScan.count());
            return false;
        }
        leftOut = fields->outsideInstructions;
        copy->namesItsFile = fields->namesItsFile;
    }

    // The copy keeps the document's file name: LibreOffice picks the format partly by its
    // extension, and a template must stay a template.
    if (!QDir().mkpath(folder)) {
        *error = "The engine's folder cannot be made: " + folder;
        return false;
    }
    copy->path = QDir(folder).filePath(QFileInfo(source).fileName());
    QFile out(copy->path);
    const bool opened = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const bool written = opened
        && (isPlainText(source) ? WritePlainTextAsUtf8(in, out) : copyLeavingOut(in, out, leftOut, search))
        && out.flush();
    if (!written) {
        *error = in.error() != QFileDevice::NoError ? "The document cannot be read: " + in.errorString()
                                                    : "The private copy cannot be written: " + out.errorString();
        out.close();
        QFile::remove(copy->path);
        return false;
    }
    copy->namesItsFile = copy->namesItsFile || search.found();
    return true;
}
