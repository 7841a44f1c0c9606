#pragma once

#include "base/watermark/datetimeformat.h"
#include "base/watermark/watermarktypes.h"

#include <QDateTime>
#include <QString>

// Macros in watermark texts, and the Properties page's macros of the document information.
// A watermark's stored text always keeps them; the previews expand a copy
// with placeholder words for the document values, in this order: ExpandDocumentMacros,
// ExpandDateTimeMacros, ExpandPageNumberMacros. Tokens match ignoring letter case and
// every occurrence is replaced. Texts stay Unicode throughout.

// Document properties, file and folder names, the user, the page total, user texts,
// symbols and character codes.
QString ExpandDocumentMacros(const QString &text);
// The same with a given log-on name in place of the current user's.
QString ExpandDocumentMacros(const QString &text, const QString &userAccount);

// "%User:Approved%" -> "Approved"; a "%User:" without a later "%" stays as typed.
QString ExpandUserMacros(const QString &text);

// "{ch:41}" -> "A" (two characters: a hexadecimal code point, 0 when not hexadecimal),
// "{ch:x}" -> "x" (other lengths: the first character, 0 when empty). Stops at a "}" that
// stands before the first "{ch:", leaving the rest of the text as it is.
QString ExpandCharacterCodes(const QString &text);

// "%LocalDate%", "%LocalTime%", "%LocalDate(YY-MM-DD)%" and "%LocalDate(DD-MM-YY)%" with the
// current date and time in the user's locale forms.
QString ExpandDateTimeMacros(const QString &text, TDateMethod dateMethod, TTimeMethod timeMethod,
                             const QString &timeFormat, const QString &dateFormat);
QString ExpandDateTimeMacros(const QString &text, TDateMethod dateMethod, TTimeMethod timeMethod,
                             const QString &timeFormat, const QString &dateFormat,
                             const QDateTime &now, const DateTimeFormatSettings &forms);

// "%PageNumber:5%" counts from 5 (pageNumber + 5 - 1) and then "%PageNumber%" stays;
// otherwise "%PageNumber%" becomes pageNumber.
QString ExpandPageNumberMacros(const QString &text, int pageNumber);

// What the Properties page's macros stand for: the document being converted. A print job
// holds one document, so it is both the first and the last file.
struct DocumentMacroValues {
    QString Title;
    QString Subject;
    QString Author;
    QString Keywords;
    QString FileName;
};

// The Properties page's macros, as the document information is written: "%FirstFile_Title%",
// "%FirstFile_Subject%", "%FirstFile_Author%", "%FirstFile_Keywords%", "%FirstFile_FileName%"
// and the same with "LastFile_" become the document's values, "%Date%" the date in the short
// date form ("ddddd") and "%Time%" the time in the long time form ("tt"). Tokens match
// ignoring letter case; the text is read once from left to right, so a value that itself
// holds a token stays as it is. Other "%" text is left alone.
QString ExpandPropertyMacros(const QString &text, const DocumentMacroValues &document);
QString ExpandPropertyMacros(const QString &text, const DocumentMacroValues &document, const QDateTime &now,
                             const DateTimeFormatSettings &forms);

// The log-on name of the user running the program, without surrounding spaces and control
// characters.
QString CurrentUserAccount();
