#pragma once

#include "base/util/cancellation.h"

#include <QString>

// One print that another program sent to the Orvalis printer, made into a book: the same
// printer side and ePub converter as a conversion of a document, in a work folder of the
// job's own (never the user's, where a conversion of the window may wait for its answer).
namespace printerapp {

struct PrintedJob {
    QString pdfPath;    // the print as the printing system sent it
    QString jobName;    // the title the printing program gave the job
    QString bookFolder; // where the book goes
    QString jobsFolder; // where the job's work folder is made
};

struct PrintedJobOutcome {
    bool converted = false;
    QString bookPath; // the finished book
    QString reason;   // why there is no book, one line
    QString howMade;  // the converter's line on how it made the book
};

// The folder books printed to Orvalis go to by default: the user's documents folder,
// subfolder "ePub books".
QString DefaultBookFolder();

// The folder the options name for printed books, else DefaultBookFolder(); read from the
// settings at each call, so that a change applies to the next print.
QString ConfiguredBookFolder();

// The book's file name for a job title: the title without a ".pdf" ending, each character a
// file name cannot hold (or that would make it a hidden or relative name) replaced, at most
// 120 characters, "Printed book" when nothing is left. Never a path.
QString BookFileStem(const QString &jobName);

// The job's title for the book when the user's document properties set none.
QString BookTitle(const QString &jobName);

// Puts the finished book `finished` into `folder` under `stem`.epub, or "stem (2).epub" …
// when that name is taken; never replaces a file. Answers the path, empty with the reason.
QString PlaceUnderFreeName(const QString &finished, const QString &folder, const QString &stem,
                           QString *error = nullptr);

// Makes the book; waits at most as long as a conversion's steps may take, or until `stop`.
PrintedJobOutcome ConvertPrintedJob(const PrintedJob &job, const Cancellation &stop);

} // namespace printerapp
