#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The three exchange files in the work folder, plain text with CR LF after every line:
// "config.dat" (program folder, product, Ghostscript folder, output folder, converter
// folder), "ProcessResult.dat" ("2" nothing to report, "0" PDF made, "1" failed) and
// "Outputfile.dat" (base name of the PDF to make). Beside them the printer side leaves
// "ProcessReason.dat", one line, its reason for the last "1" it answered.

inline constexpr char ProductName[] = "Orvalis";
inline constexpr char ConfigFileName[] = "config.dat";
inline constexpr char ProcessResultFileName[] = "ProcessResult.dat";
inline constexpr char OutputNameFileName[] = "Outputfile.dat";
inline constexpr char ProcessReasonFileName[] = "ProcessReason.dat";

inline constexpr char ResultNothing[] = "2";
inline constexpr char ResultSucceeded[] = "0";
inline constexpr char ResultFailed[] = "1";

// Lines joined with CR LF after each, the last one too.
QByteArray ExchangeFileBytes(const QStringList &lines);
// The lines of an exchange file; CR LF or LF line ends, no entry after the last line end.
QStringList ExchangeFileLines(const QByteArray &bytes);

// The fresh "config.dat": program folder, "Orvalis", Ghostscript folder (empty line when
// none), " ", converter folder.
QStringList FreshConfigLines(const QString &programFolder, const QString &ghostscriptFolder,
                             const QString &converterFolder);

// What a fresh "config.dat" says that its writer may know already.
struct FreshConfig {
    // The Ghostscript folder (FindGhostscript's answer); looked up when not given.
    std::optional<QString> ghostscriptFolder;
    // Line 4, the output folder, when the writer knows it: the file is then written once.
    QString outputFolder;
};

// Writes the three files fresh into a folder (config.dat, then ProcessResult.dat "2", then
// Outputfile.dat "noname") and makes it the WorkFolder. The converter folder is created
// first when missing.
bool WriteExchangeFilesTo(const QString &folder, QString *error = nullptr, const FreshConfig &config = {});

// The same into the writer's lookup (FindWorkFolder); fails when there is no work folder.
bool WriteExchangeFiles(QString *error = nullptr, const FreshConfig &config = {});

// Replaces line 4 of "config.dat" in the readers' work folder with the output folder of the
// current job (without a trailing "/"); the other lines stay. Fails when there is no
// exchange folder or the file has fewer than four lines.
bool SetConfigOutputFolder(const QString &outputFolder, QString *error = nullptr);
bool SetConfigOutputFolderIn(const QString &workFolder, const QString &outputFolder, QString *error = nullptr);

// Writes "Outputfile.dat" in the work folder with one line, the base name of the PDF.
bool WriteOutputFileName(const QString &workFolder, const QString &baseName, QString *error = nullptr);

// Saves a file's bytes; the default replaces the file atomically.
using ExchangeFileWriter = std::function<bool(const QString &path, const QByteArray &bytes)>;

// The printer's answer from "ProcessResult.dat" in the readers' work folder, first line
// trimmed; "2" when there is no such folder or file. Any other answer is consumed: the
// first line is set back to "2", with up to 6 attempts 100 ms apart when saving fails.
QString ReadProcessResult();
QString ReadProcessResultIn(const QString &workFolder, const ExchangeFileWriter &write = {});

// The printer side's reason for its failure from "ProcessReason.dat" in the work folder, its
// first line trimmed; empty when it gave none.
QString ReadProcessReasonIn(const QString &workFolder);

// Line 2 of "config.dat" in the readers' work folder as stored; empty with the reason when
// the file cannot be read.
QString ReadConfigProduct(QString *error = nullptr);

// True when line 2 of "config.dat" names another product than "Orvalis" (compared in upper
// case). False with the reason when the file cannot be read.
bool ConfigBelongsToOtherProduct(QString *error = nullptr);
