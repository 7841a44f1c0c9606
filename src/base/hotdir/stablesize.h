#pragma once

#include <QString>

#include <chrono>
#include <functional>

// The size of a file as a folder listing reports it; 0 when there is no such file.
qint64 ListedFileSize(const QString &path);

// How the wait for a file's copy to end goes.
struct StableSizeWait {
    // Between two reads of the size.
    std::chrono::milliseconds settlingDelay{1000};
    // After this the file counts as never settling.
    std::chrono::milliseconds limit{std::chrono::minutes(10)};
    // Sleeps on the calling thread; tests put their own in place.
    std::function<void(std::chrono::milliseconds)> sleep;
};

// Waits until a file's size stops changing: an empty or missing file answers at once;
// otherwise the size is read again after each settling delay until two reads in a row
// agree. False when the size still changed when the limit was reached.
bool WaitForStableSize(const QString &path, const StableSizeWait &wait = {});
