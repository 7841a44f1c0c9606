#include "base/platform/profilefile.h"

#include "base/platform/atomicfile.h"
#include "base/platform/filelock.h"
#include "base/platform/userfolders.h"

#include <QByteArrayList>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

struct Line {
    enum Kind { Other, Section, Entry } kind = Other;
    QString name; // section or key name, trimmed
    QString value; // entries only, trimmed
};

Line classify(const QString &text)
{
    const QString t = text.trimmed();
    Line line;
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
        line.kind = Line::Section;
        line.name = t.mid(1, t.size() - 2).trimmed();
    } else if (const qsizetype eq = t.indexOf(QLatin1Char('=')); eq > 0 && !t.startsWith(QLatin1Char(';'))) {
        line.kind = Line::Entry;
        line.name = t.left(eq).trimmed();
        line.value = t.mid(eq + 1).trimmed();
    }
    return line;
}

QStringList splitLines(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

ProfileFile::ProfileFile(QString filePath) : m_filePath(std::move(filePath)) {}

ProfileFile ProfileFile::winIni()
{
    return ProfileFile(UserFolders::config() + QLatin1String("/win.ini"));
}

QString ProfileFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    QByteArray bytes;
    if (readWholeFile(m_filePath, bytes) != FileReadResult::Read)
        return defaultValue;
    bool inSection = false;
    for (const QString &text : splitLines(bytes)) {
        const Line line = classify(text);
        if (line.kind == Line::Section)
            inSection = line.name.compare(section, Qt::CaseInsensitive) == 0;
        else if (inSection && line.kind == Line::Entry && line.name.compare(key, Qt::CaseInsensitive) == 0)
            return line.value;
    }
    return defaultValue;
}

bool ProfileFile::setValue(const QString &section, const QString &key, const QString &value, QString *error)
{
    if (!UserFolders::makePrivatePath(QFileInfo(m_filePath).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create the folder of %1").arg(m_filePath);
        return false;
    }
    FileLock lock;
    if (!lock.lock(m_filePath + QLatin1String(".lock"), FileLock::Mode::Exclusive, LockTimeoutMs, error))
        return false;
    removeStaleTemporaries(m_filePath);

    QByteArray bytes;
    if (readWholeFile(m_filePath, bytes, error) == FileReadResult::Failed)
        return false;
    QStringList lines = splitLines(bytes);

    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString entry = key + QLatin1Char('=') + flat;

    // Replace the key in the first matching section, or add it at that section's end
    // (before any blank lines that separate it from the next one), or add the section.
    qsizetype sectionAt = -1;
    qsizetype insertAt = -1;
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        const Line line = classify(lines[i]);
        if (line.kind == Line::Section) {
            if (sectionAt >= 0)
                break;
            if (line.name.compare(section, Qt::CaseInsensitive) == 0)
                sectionAt = insertAt = i + 1;
        } else if (sectionAt >= 0) {
            if (line.kind == Line::Entry && line.name.compare(key, Qt::CaseInsensitive) == 0) {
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
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        }
    }

    QByteArray out;
    for (const QString &line : std::as_const(lines))
        out += line.toUtf8() + "\r\n";
    if (out == bytes)
        return true;
    return writeFileAtomically(m_filePath, out, error);
}

} // namespace platform
