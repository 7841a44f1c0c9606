#pragma once

#include "toolrunner.h"

#include <QProcessEnvironment>
#include <QString>

// The program under test and the world it runs in, for the command-line suites.

QString OrvalisProgram();
QString CorpusPath(const QString &relative);

// `orvalis IN OUT`.
platform::RunResult RunOrvalis(const QString &input, const QString &output, const QProcessEnvironment &environment);

// The line of the run log that names the path that made the book ("ebook: path: …"),
// without the time stamp and the "Orvalis:-" prefix and the book's name after it; the
// last one for the book. Empty when there is none.
QString BookPathInRunLog(const QString &runLog, const QString &epub);

// The book is valid EPUB: epubcheck finds no error and no warning.
void ExpectEpubCheckClean(const QString &epub);
