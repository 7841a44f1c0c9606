#pragma once

#include <QString>

#include <chrono>
#include <functional>

// The size of a file as a folder listing reports it; 0 when there is no such file.
qint64 ListedFileSize(const QString &path);

// The hot directory's settling time: a document is taken only once it has been neither
// written nor closed for this long. Writers that pause for less (a copy in pieces, an editor
// saving in steps) make one version; a longer pause makes a new version of the document.
constexpr std::chrono::milliseconds HotdirSettlingTime{1000};

// How the wait for a file's copy to end goes.
struct StableSizeWait {
    // Quiet time asked of a document before it is taken, and between two reads of its size.
    std::chrono::milliseconds settlingDelay{HotdirSettlingTime};
    // After this the file counts as never settling.
    std::chrono::milliseconds limit{std::chrono::minutes(10)};
    // Sleeps on the calling thread; tests put their own in place.
    std::function<void(std::chrono::milliseconds)> sleep;
};

// Waits until a file's size stops changing: an empty or missing file answers at once;
// otherwise the size is read again after each settling delay until two reads in a row
// agree. False when the size still changed when the limit was reached.
bool WaitForStableSize(const QString &path, const StableSizeWait &wait = {});
