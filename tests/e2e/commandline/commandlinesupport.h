#pragma once

#include "toolrunner.h"

#include <QProcessEnvironment>
#include <QString>

// The program under test and the world it runs in, for the command-line suites.

QString OrvalisProgram();
QString CorpusPath(const QString &relative);

// The environment with the user folders under home (config, data, runtime, tmp), without
// a display: the command line needs none.
QProcessEnvironment CommandLineEnvironment(const QProcessEnvironment &base, const QString &home);
// The same for folders already set in base (XDG_CONFIG_HOME ...).
QProcessEnvironment CommandLineEnvironment(const QProcessEnvironment &base);

// `orvalis IN OUT`.
ToolResult RunOrvalis(const QString &input, const QString &output, const QProcessEnvironment &environment);

// Every line of the run logs of the work folder on drive C under that data folder.
QString RunLogOf(const QString &dataHome);

// The line of the run log that names the path that made the book ("ebook: path: …"),
// without the time stamp and the "Orvalis:-" prefix and the book's name after it; the
// last one for the book. Empty when there is none.
QString BookPathInRunLog(const QString &runLog, const QString &epub);

// The book is valid EPUB: epubcheck finds no error and no warning.
void ExpectEpubCheckClean(const QString &epub);
