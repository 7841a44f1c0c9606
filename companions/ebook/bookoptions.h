#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The book's language from the user's locale (LC_ALL, LC_MESSAGES, LANG): "de" for
// de_DE.UTF-8; "en" when the locale names no language ("C", "POSIX", unset).
QString LanguageFromLocale();

// Whether ebook-convert's arguments already give an option ("--title" or "--title=...").
bool HasOption(const QStringList &arguments, const QString &name);

// Removes "--time-limit=<seconds>" (ours, not ebook-convert's) from the arguments and
// answers its value; defaultSeconds when absent, 0 when it is not a positive number.
int TakeTimeLimit(QStringList &arguments, int defaultSeconds);

// The Title and Author lines of pdfinfo's report (empty when the PDF has none).
struct PdfInfo {
    QString title;
    QString author;
};
PdfInfo ParsePdfInfo(const QByteArray &report);
