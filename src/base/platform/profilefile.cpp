/*
 * Reads and edits single keys of a Windows-style INI file. value reads the whole file and asks
 * IniFile for the key, giving the default on any trouble. setValue holds an exclusive lock on a
 * companion ".lock" file for the whole read-edit-write, so two writers cannot lose each other's
 * change. It rereads the file under that lock, edits its lines in place with the case-insensitive
 * helpers below, and writes atomically only when the rebuilt bytes differ.
 */
#include "base/platform/profilefile.h"

#include "base/platform/atomicfile.h"
#include "base/platform/filelock.h"
#include "base/platform/userfolders.h"
#include "base/util/inifile.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

using Line = IniFile::Line;

bool isSection(const Line &line, const QString &name)
{
    // Case-insensitive, so a "[Windows]" line matches a request for "windows".
    return line.kind == Line::Kind::Section && line.name.compare(name, Qt::CaseInsensitive) == 0;
}

bool isEntry(const Line &line, const QString &key)
{
    return line.kind == Line::Kind::Entry && line.name.compare(key, Qt::CaseInsensitive) == 0;
}

} // namespace

ProfileFile::ProfileFile(QString filePath) : m_filePath(std::move(filePath)) {}

ProfileFile ProfileFile::winIni()
{
    return ProfileFile(UserFolders::config() + QLatin1String("/win.ini"));
}

QString ProfileFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    // Any outcome but Read, a missing file or a failed read, gives defaultValue; a read error is
    // not reported here.
    QByteArray bytes;
    if (readWholeFile(m_filePath, bytes) != FileReadResult::Read)
        return defaultValue;
    IniFile file;
    file.parse(bytes);
    const std::optional<QString> found = file.find(section, key);
    return found ? found->trimmed() : defaultValue;
}

bool ProfileFile::setValue(const QString &section, const QString &key, const QString &value, QString *error)
{
    // The folder is made first, since neither the lock file nor the profile can be created without
    // it.
    if (!UserFolders::makePrivatePath(QFileInfo(m_filePath).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create the folder of %1").arg(m_filePath);
        return false;
    }
    FileLock lock;
    if (!lock.lock(m_filePath + QLatin1String(".lock"), FileLock::Mode::Exclusive, LockTimeoutMs, error))
        return false;
    // Runs only once the lock is held, so no other writer of this file is active at that moment.
    removeStaleTemporaries(m_filePath);

    QByteArray bytes;
    // Only a failed read stops here; a missing file leaves bytes empty, so the section and key are
    // appended to no lines.
    if (readWholeFile(m_filePath, bytes, error) == FileReadResult::Failed)
        return false;
    QStringList lines = IniFile::splitLines(bytes);

    // Keeps the entry on one line: "a\r\nb" becomes "a  b" with two blanks.
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString entry = key + QLatin1Char('=') + flat;

    // Replace the key in the first matching section, or add it at that section's end
    // (before any blank lines that separate it from the next one), or add the section.
    qsizetype sectionAt = -1;
    qsizetype insertAt = -1;
    bool done = false;
    // Searches only the first matching section: the next section line ends the loop. insertAt
    // follows its last non-blank line, so for "[s]", "a=1", "", "[t]" and a new key b, sectionAt
    // is 1, insertAt becomes 2, and "b=…" lands before the blank line.
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        const Line line = IniFile::classify(lines[i]);
        if (line.kind == Line::Kind::Section) {
            if (sectionAt >= 0)
                break;
            if (isSection(line, section))
                sectionAt = insertAt = i + 1;
        } else if (sectionAt >= 0) {
            if (isEntry(line, key)) {
                lines[i] = entry;
                done = true;
            } else if (!lines[i].trimmed().isEmpty()) {
                insertAt = i + 1;
            }
        }
    }
    if (!done) {
        if (sectionAt >= 0) {
            lines.insert(insertAt, entry);
        } else {
            // A blank line parts the new section from earlier text unless the file already ends
            // with one.
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        }
    }

    QByteArray out;
    // Every line is written back with CR LF, whatever line end it had before.
    for (const QString &line : std::as_const(lines))
        out += line.toUtf8() + "\r\n";
    // Skips the write when nothing changed, such as when the key already holds this value.
    if (out == bytes)
        return true;
    return writeFileAtomically(m_filePath, out, error);
}

} // namespace platform
