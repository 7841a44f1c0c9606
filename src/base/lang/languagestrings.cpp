/*
 * Fills the process-wide table of interface texts from a language file: the constructor sizes it
 * to Count empty entries, LoadInterfaceStrings chooses the file and overwrites entries from its
 * "Strings" section, and operator[] answers a shared empty text out of range.
 */
#include "base/lang/languagestrings.h"

#include "base/lang/languagefile.h"
#include "base/util/inifile.h"

InterfaceStrings Strings;

InterfaceStrings::InterfaceStrings()
{
    clear();
}

const QString &InterfaceStrings::operator[](int index) const
{
    static const QString empty;
    if (index < 0 || index >= m_table.size())
        return empty;
    return m_table.at(index);
}

void InterfaceStrings::clear()
{
    m_table = QStringList(Count, QString());
}

QString ExpandLineBreaks(QString value, const QString &lineBreak)
{
    return value.replace(QStringLiteral("||"), lineBreak);
}

void LoadLanguageStrings(QStringList &target, int count, const QString &file, const QString &section)
{
    if (count < 0)
        return;
    IniFile ini;
    ini.load(file);
    // Padding first keeps target[key] in range for every key up to count, so a 10-entry list
    // loaded with count 160 grows to 161 entries.
    while (target.size() <= count)
        target.append(QString());
    for (int key = 0; key <= count; ++key) {
        const QString value = ini.value(section, QString::number(key));
        if (!value.isEmpty())
            target[key] = ExpandLineBreaks(value, QStringLiteral("\r\n"));
    }
}

void LoadInterfaceStrings()
{
    LanguageFile = GetLanguageFile();
    LoadLanguageStrings(Strings.table(), InterfaceStrings::LastIndex, LanguageFile, QStringLiteral("Strings"));
}
