#pragma once

#include "base/conversion/documentconversion.h"
#include "base/hotdir/hotdirsource.h"
#include "base/hotdir/stablesize.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

class HotdirOutputNames;

// A worker is handling the first queued file: set by the worker, cleared by the done
// handler on the user-interface thread.
extern std::atomic<bool> HotdirBusy;

// The settings one file is converted with, taken on the user-interface thread before the
// worker starts.
struct HotdirFileSettings {
    QString inputFolder;   // the watched folder: what is converted lies inside it
    QString outputFolder;  // hdoutDir
    QString logFolder;     // hdlogfile
    bool deleteSource = false; // hDeleteSourceAfter
};

// What the worker reports, and the pieces a test may put in place. Every hook is optional.
struct HotdirFileHooks {
    std::function<void(const QString &)> status; // status panel 1
    std::function<void(int)> progress;           // the status bar's progress bar
    std::function<void()> done;                  // the file's turn is over (every path)
    // The file's outcome, once known: converted (its book exists) or not. A book is made after
    // the file's turn, so this may come from the converter's thread after `done`; a file
    // that vanished or is still being written has none.
    std::function<void(bool converted)> outcome;
    StableSizeWait stableSize;
    // The file as the dispatch saw it settle: found so still, its copy has ended and it is
    // not waited for again.
    std::optional<HotdirSourceIdentity> settledAs;
    // The conversion; ConvertDocument unless replaced.
    ConvertFunction convert;
    // How long a deletion waits for the ePub converter's outcome: as long as it may take.
    std::chrono::milliseconds epubWaitLimit{EpubConverterLongestRun};
};

// Converts one arrived file on the worker thread: waits until its copy has ended, refuses
// anything but a regular file (both logs say why), converts a private copy taken through a
// descriptor opened without following a link into the output folder (under a free name when
// the service already made that ePub from another source, or from an earlier version of this
// one that it deleted), writes the daily log entry ("Processed file: NAME" once the book is
// made, "Failed: NAME: REASON" otherwise) and, when asked, deletes the source - only once its
// ePub exists and while it is still the file that was copied, unchanged. hooks.done is called
// at the end of every path, errors included. `stop` is the service's: its stop ends the
// conversion under way.
void HotdirConvertFile(const QString &fileName, const QString &filePath, const HotdirFileSettings &settings,
                       HotdirOutputNames &outputNames, const Cancellation &stop, const HotdirFileHooks &hooks = {});
