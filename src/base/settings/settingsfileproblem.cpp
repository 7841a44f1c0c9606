/*
 * Turns one checked read of the user hive into a problem kind and the texts shown for it. check
 * classifies the read. message builds a multi-line report from the kind, the reason and the
 * dropped lines. logLine flattens that report for the run log.
 */
#include "base/settings/settingsfileproblem.h"

#include <QStringList>

namespace {

// A damaged line as a message can show it: control characters (a file of garbage has
// plenty) as '?', and a long line cut short.
QString shownText(const QString &text)
{
    constexpr qsizetype Longest = 80;
    // A 100-character line becomes its first 77 characters plus "...", 80 in all; an 80-character
    // line is kept whole.
    QString shown = text.size() > Longest ? text.left(Longest - 3) + QStringLiteral("...") : text;
    for (QChar &c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    return shown;
}

QString describeLine(const platform::RegistryLineError &line)
{
    if (line.text.isEmpty())
        return QStringLiteral("line %1: %2").arg(QString::number(line.line), line.reason);
    return QStringLiteral("line %1: %2 (%3)").arg(QString::number(line.line), shownText(line.text), line.reason);
}

QStringList droppedValueNames(const platform::RegistryDamage &damage)
{
    QStringList names;
    for (const platform::RegistryLineError &line : damage.droppedLines)
        if (!line.valueName.isEmpty() && !names.contains(line.valueName, Qt::CaseInsensitive))
            names << line.valueName;
    return names;
}

} // namespace

SettingsFileProblem SettingsFileProblem::check(const platform::RegistryHive &hive)
{
    SettingsFileProblem problem;
    problem.m_filePath = hive.filePath();
    QString error;
    if (!hive.readChecked(&error, &problem.m_damage)) {
        problem.m_kind = Kind::Unreadable;
        // The reader names the file itself; the reason is what follows.
        const QString prefix = QStringLiteral("cannot read %1: ").arg(problem.m_filePath);
        // An error that does not start with exactly this prefix is kept whole.
        problem.m_reason = error.startsWith(prefix) ? error.mid(prefix.size()) : error;
    } else if (!problem.m_damage.isEmpty()) {
        problem.m_kind = Kind::Damaged;
    }
    return problem;
}

QString SettingsFileProblem::message() const
{
    switch (m_kind) {
    case Kind::None:
        return {};
    case Kind::Unreadable:
        return QStringLiteral("The settings file %1 cannot be read: %2.\n"
                              "Orvalis does not start without its settings, so that it cannot overwrite them. "
                              "Make the file readable for you, or move it away to start with default settings.")
            .arg(m_filePath, m_reason);
    case Kind::Damaged:
        break;
    }
    const QList<platform::RegistryLineError> &lines = m_damage.droppedLines;
    QStringList text;
    text << QStringLiteral("The settings file %1 had %2 damaged line(s). Those lines were left out; every other "
                           "setting was kept.")
                .arg(m_filePath, QString::number(lines.size()));
    const QStringList names = droppedValueNames(m_damage);
    if (!names.isEmpty())
        text << QStringLiteral("These settings are back at their defaults: %1.").arg(names.join(QStringLiteral(", ")));
    text << QStringLiteral("Left out:");
    // With 13 dropped lines, the first 10 are listed and then "and 3 more line(s)".
    for (qsizetype i = 0; i < lines.size() && i < ListedLines; ++i)
        text << QStringLiteral("  ") + describeLine(lines[i]);
    if (lines.size() > ListedLines)
        text << QStringLiteral("  and %1 more line(s)").arg(lines.size() - ListedLines);
    text << (m_damage.keptCopy.isEmpty()
                 ? QStringLiteral("The damaged file could not be copied aside and was left as it is.")
                 : QStringLiteral("The damaged file was kept as %1.").arg(m_damage.keptCopy));
    return text.join(QLatin1Char('\n'));
}

QString SettingsFileProblem::logLine() const
{
    QString line = message();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // simplified also collapses the runs of spaces that the replaced breaks and the two-space
    // indent of listed lines leave behind.
    return line.simplified();
}
