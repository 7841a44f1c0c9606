#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The book's language from the user's locale (LC_ALL, LC_MESSAGES, LANG): "de" for
// de_DE.UTF-8; "en" when the locale names no language ("C", "POSIX", unset).
QString LanguageFromLocale();

// Whether a language tag is well formed enough for a book ("en", "en-GB", "sr-Latn-RS").
bool IsLanguageTag(const QString &tag);

// Whether ebook-convert's arguments already give an option ("--title" or "--title=...").
bool HasOption(const QStringList &arguments, const QString &name);

// Removes "--time-limit=<seconds>" (ours, not ebook-convert's) from the arguments and
// answers its value; defaultSeconds when absent, 0 when it is not a positive number.
int TakeTimeLimit(QStringList &arguments, int defaultSeconds);

// The caller's options (ebook-convert's command line) as the structure path reads them;
// `foreign` lists the options only calibre knows what to do with.
struct CallerOptions {
    std::optional<QString> title;
    std::optional<QString> authors;
    std::optional<QString> language;
    bool noDefaultCover = false;
    QStringList foreign;
};
CallerOptions ParseCallerOptions(const QStringList &arguments);

// The book's language: the caller's, else the PDF's own when it names one ("zxx", "und"
// and "mul" name none), else the user's locale.
QString BookLanguage(const CallerOptions &options, const QString &pdfLanguage);

// The book's title: the caller's, else the PDF's own unless it only repeats the input's file
// name (the printer's "tmp"), else the book's file name.
QString BookTitle(const CallerOptions &options, const QString &pdfTitle, const QString &inputPath, const QString &bookPath);
