#pragma once

#include <QString>
#include <QStringList>

// The process-wide table of interface texts: Strings[n] is the text with key "n" in the
// language file's section "Strings". Loaded once at start-up, before any worker thread
// exists, and only read afterwards.
class InterfaceStrings {
public:
    static constexpr int Count = 161;
    static constexpr int LastIndex = Count - 1;

    InterfaceStrings();

    // An index outside 0..160 answers an empty text.
    const QString &operator[](int index) const;

    // The 161 entries, for LoadLanguageStrings.
    QStringList &table() { return m_table; }
    const QStringList &table() const { return m_table; }
    void clear();

private:
    QStringList m_table;
};

extern InterfaceStrings Strings;

// A language value with every "||" turned into the given line break.
QString ExpandLineBreaks(QString value, const QString &lineBreak);

// Fills target[0..count] from the keys "0" to the decimal count of the section. A non-empty
// value replaces the entry with every "||" turned into CR LF; a missing or empty value
// leaves the entry as it was. The table grows to count + 1 entries when it is shorter.
void LoadLanguageStrings(QStringList &target, int count, const QString &file, const QString &section);

// The start-up step: chooses LanguageFile and loads Strings from its section "Strings".
void LoadInterfaceStrings();
