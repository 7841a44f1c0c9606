/*
 * Holds the application settings: page layout values, four metadata history lists kept newest
 * first, and the program's own path. staticProperties() lists each published member with its
 * default and chains to the base class table. The constructor applies those defaults and only then
 * fills in the program path; the destructor saves before the object goes.
 */
#include "base/settings/appsettings.h"

#include "base/settings/textlines.h"

#include <QCoreApplication>
#include <QFileInfo>

// Null until something assigns it; nothing in this file does.
TAPPSettings *AppSettings = nullptr;

namespace {

constexpr int MaxHistoryEntries = 8;

// The settings are created before the application object exists, so the kernel's link
// to the executable is asked when Qt cannot answer yet.
QString runningProgramFile()
{
    // When /proc/self/exe cannot be resolved, an empty path comes back.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

QString AddToHistory(const QString &history, const QString &text)
{
    if (text.trimmed().isEmpty())
        return history;
    QStringList lines = textlines::split(history);
    // Only the first entry equal to the text is removed, letter case ignored: history "B\r\nA"
    // with the text "a" becomes "a\r\nB".
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).compare(text, Qt::CaseInsensitive) == 0) {
            lines.removeAt(i);
            break;
        }
    }
    lines.prepend(text);
    // The cut to eight comes before blanks are dropped, so blank lines in the old history can
    // leave fewer than eight entries.
    while (lines.size() > MaxHistoryEntries)
        lines.removeLast();
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    return textlines::join(lines).trimmed();
}

const published::Table &TAPPSettings::staticProperties()
{
    using P = TAPPSettings;
    using published::accessor;
    using published::field;
    static const published::Table table("TAPPSettings", &TBaseSettings::staticProperties(), {
        field("PLayoutPageNum", &P::PLayoutPageNum, 1),
        field("PLayoutPageOrder", &P::PLayoutPageOrder, 0),
        field("PGutterSizeX", &P::PGutterSizeX, 0.0),
        field("PGutterSizeY", &P::PGutterSizeY, 0.0),
        field("PMarginLeft", &P::PMarginLeft, 0.0),
        field("PMarginRight", &P::PMarginRight, 0.0),
        field("PMarginTop", &P::PMarginTop, 0.0),
        field("PMarginBottom", &P::PMarginBottom, 0.0),
        accessor("PPDFPropertyTitles", &P::PPDFPropertyTitles, &P::SetPPDFPropertyTitles, QString()),
        accessor("PPDFPropertySubjects", &P::PPDFPropertySubjects, &P::SetPPDFPropertySubjects, QString()),
        accessor("PPDFPropertyAuthor", &P::PPDFPropertyAuthor, &P::SetPPDFPropertyAuthor, QString()),
        accessor("PPDFPropertyKeywords", &P::PPDFPropertyKeywords, &P::SetPPDFPropertyKeywords, QString()),
        // The table default is empty; the constructor puts the program file in.
        field("Applocation", &P::Applocation, QString()),
    });
    return table;
}

TAPPSettings::TAPPSettings()
{
    applyPublishedDefaults();
    // Set after the defaults, which would otherwise leave it empty.
    Applocation = runningProgramFile();
}

TAPPSettings::~TAPPSettings()
{
    saveBeforeDestruction();
}

void TAPPSettings::SetPPDFPropertyTitles(const QString &text)
{
    // The member takes the whole new history, not the text alone.
    m_titles = AddToHistory(m_titles, text);
}

void TAPPSettings::SetPPDFPropertySubjects(const QString &text)
{
    m_subjects = AddToHistory(m_subjects, text);
}

void TAPPSettings::SetPPDFPropertyAuthor(const QString &text)
{
    m_authors = AddToHistory(m_authors, text);
}

void TAPPSettings::SetPPDFPropertyKeywords(const QString &text)
{
    m_keywords = AddToHistory(m_keywords, text);
}
