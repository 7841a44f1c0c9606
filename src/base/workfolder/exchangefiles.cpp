/*
 * Reads and writes the small line-based files through which this side and the printer side
 * exchange a conversion: the configuration, the result code and the output name. Every write
 * replaces a file whole, readable by its owner only and without forcing it to disk. Every read
 * takes the whole file and splits it into lines. Writing the fresh files records their folder as
 * WorkFolder, and the readers find their folder through FindExchangeFolder or
 * ConversionWorkFolder. Reading a result other than "2" writes "2" back, so each answer is taken
 * once.
 */
#include "base/workfolder/exchangefiles.h"

#include "base/platform/atomicfile.h"
#include "base/platform/findghostscript.h"
#include "base/platform/programfile.h"
#include "base/platform/userfolders.h"
#include "base/util/paths.h"
#include "base/workfolder/converterfolders.h"
#include "base/workfolder/workfolder.h"

#include <QDir>
#include <QThread>

namespace {

// Six attempts with five pauses of 100 ms between them, so at most about half a second is spent
// waiting when the result file cannot be rewritten.
constexpr int SaveAttempts = 6;
constexpr int SaveRetryPauseMs = 100;

// Sets the reason when one is asked for and always answers false, so callers can return its result
// directly.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Made afresh by every conversion: readers see the old or the new content, and nothing
// of it needs to outlive a power cut.
bool saveExchangeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr)
{
    return platform::writeFileAtomically(path, bytes, error, platform::FileAccess::OwnerOnly,
                                         platform::Durability::Transient);
}

bool saveExchangeFile(const QString &path, const QStringList &lines, QString *error)
{
    return saveExchangeFile(path, ExchangeFileBytes(lines), error);
}

// A missing file and an unreadable one get different reasons; the lines are only set on success.
bool loadExchangeFile(const QString &path, QStringList &lines, QString *error)
{
    QByteArray bytes;
    QString reason;
    switch (platform::readWholeFile(path, bytes, &reason)) {
    case platform::FileReadResult::Read:
        lines = ExchangeFileLines(bytes);
        return true;
    case platform::FileReadResult::Missing:
        return fail(error, QStringLiteral("%1 does not exist").arg(path));
    case platform::FileReadResult::Failed:
        break;
    }
    return fail(error, QStringLiteral("%1 cannot be read: %2").arg(path, reason));
}

// A file of the work folder, whether or not the folder was given with its trailing "/".
QString exchangeFilePath(const QString &folder, const char *name)
{
    // Example: "/tmp/w" and "/tmp/w/" both give "/tmp/w/config.dat".
    return util::IncludeTrailingBackslash(folder) + QLatin1String(name);
}

QString withoutTrailingSeparators(QString folder)
{
    // Example: "/out//" becomes "/out", while a lone "/" is kept so that the root folder stays a
    // path.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

QByteArray ExchangeFileBytes(const QStringList &lines)
{
    QByteArray bytes;
    // Each line is encoded as UTF-8 and followed by CR LF, the last one included: "a" and "b" give
    // "a\r\nb\r\n".
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

QStringList ExchangeFileLines(const QByteArray &bytes)
{
    // Splitting on LF alone handles both kinds of line end. The empty piece after a final line end
    // is dropped, then each line loses one trailing CR. Example: "a\r\nb\r\n" gives "a" and "b";
    // an empty file gives no lines.
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

QStringList FreshConfigLines(const QString &programFolder, const QString &ghostscriptFolder,
                             const QString &converterFolder)
{
    return {programFolder, QString::fromLatin1(ProductName), ghostscriptFolder, QStringLiteral(" "),
            converterFolder};
}

bool WriteExchangeFilesTo(const QString &folder, QString *error, const FreshConfig &fresh)
{
    if (folder.isEmpty())
        return fail(error, QStringLiteral("No work folder was found on any drive"));
    const QString converter = ConverterFolder();
    platform::UserFolders::makePrivatePath(converter);
    QStringList config =
        FreshConfigLines(platform::ProgramFolder(),
                         fresh.ghostscriptFolder ? *fresh.ghostscriptFolder : platform::FindGhostscript(), converter);
    if (!fresh.outputFolder.isEmpty())
        config[3] = withoutTrailingSeparators(fresh.outputFolder);
    // The chain stops at the first file that fails; files written before it stay, and WorkFolder
    // is then not set.
    if (!saveExchangeFile(exchangeFilePath(folder, ConfigFileName), config, error)
        || !saveExchangeFile(exchangeFilePath(folder, ProcessResultFileName), {QString::fromLatin1(ResultNothing)}, error)
        || !saveExchangeFile(exchangeFilePath(folder, OutputNameFileName), {QStringLiteral("noname")}, error))
        return false;
    // Set only after all three files are written, and always with the trailing "/".
    WorkFolder.set(util::IncludeTrailingBackslash(folder));
    return true;
}

bool WriteExchangeFiles(QString *error, const FreshConfig &config)
{
    return WriteExchangeFilesTo(FindWorkFolder(), error, config);
}

bool SetConfigOutputFolderIn(const QString &workFolder, const QString &outputFolder, QString *error)
{
    if (workFolder.isEmpty())
        return fail(error, QStringLiteral("No work folder holds %1").arg(QLatin1String(ConfigFileName)));
    const QString path = exchangeFilePath(workFolder, ConfigFileName);
    QStringList lines;
    if (!loadExchangeFile(path, lines, error))
        return false;
    // With fewer than four lines index 3 does not exist, so the file is left unchanged.
    if (lines.size() < 4)
        return fail(error, QStringLiteral("%1 has %2 lines, fewer than four").arg(path).arg(lines.size()));
    lines[3] = withoutTrailingSeparators(outputFolder);
    return saveExchangeFile(path, lines, error);
}

bool SetConfigOutputFolder(const QString &outputFolder, QString *error)
{
    const QString folder = ConversionWorkFolder(error);
    // An empty folder answers false, leaving in error whatever ConversionWorkFolder put there.
    return !folder.isEmpty() && SetConfigOutputFolderIn(folder, outputFolder, error);
}

bool WriteOutputFileName(const QString &workFolder, const QString &baseName, QString *error)
{
    if (workFolder.isEmpty())
        return fail(error, QStringLiteral("No work folder for %1").arg(QLatin1String(OutputNameFileName)));
    return saveExchangeFile(exchangeFilePath(workFolder, OutputNameFileName), {baseName}, error);
}

QString ReadProcessResultIn(const QString &workFolder, const ExchangeFileWriter &write)
{
    // Every way out without a readable answer gives "2", the same as nothing to report.
    QString answer = QString::fromLatin1(ResultNothing);
    if (workFolder.isEmpty())
        return answer;
    const QString path = exchangeFilePath(workFolder, ProcessResultFileName);
    QStringList lines;
    if (!loadExchangeFile(path, lines, nullptr))
        return answer;
    // An empty file has nothing to report yet.
    if (lines.isEmpty())
        return answer;
    // Trimming keeps a stray space from hiding the code. Any text other than "2", not only "0" or
    // "1", is taken as an answer and consumed.
    answer = lines.first().trimmed();
    if (answer == QLatin1String(ResultNothing))
        return answer;

    // Only the first line is reset; any further lines are written back unchanged.
    lines.first() = QString::fromLatin1(ResultNothing);
    const QByteArray bytes = ExchangeFileBytes(lines);
    for (int attempt = 1; attempt <= SaveAttempts; ++attempt) {
        // The injected writer, when one is given, replaces the default owner-only atomic save.
        const bool saved = write ? write(path, bytes) : saveExchangeFile(path, bytes);
        // The answer is returned even when every attempt failed, and then the same answer can be
        // read again on the next call.
        if (saved || attempt == SaveAttempts)
            break;
        QThread::msleep(SaveRetryPauseMs);
    }
    return answer;
}

QString ReadProcessReasonIn(const QString &workFolder)
{
    QStringList lines;
    if (workFolder.isEmpty() || !loadExchangeFile(exchangeFilePath(workFolder, ProcessReasonFileName), lines, nullptr)
        || lines.isEmpty())
        return {};
    return lines.first().trimmed();
}

QString ReadProcessResult()
{
    return ReadProcessResultIn(FindExchangeFolder());
}

QString ReadConfigProduct(QString *error)
{
    const QString folder = ConversionWorkFolder(error);
    if (folder.isEmpty())
        return {};
    QStringList lines;
    if (!loadExchangeFile(exchangeFilePath(folder, ConfigFileName), lines, error))
        return {};
    return lines.size() >= 2 ? lines.at(1) : QString();
}

bool ConfigBelongsToOtherProduct(QString *error)
{
    QString reason;
    const QString product = ReadConfigProduct(&reason);
    // Only a non-empty reason counts as a failure; an empty product with no reason compares as
    // another product.
    if (!reason.isEmpty())
        return fail(error, reason);
    // Both sides are upper-cased, so the comparison ignores letter case.
    return product.toUpper() != QString::fromLatin1(ProductName).toUpper();
}
