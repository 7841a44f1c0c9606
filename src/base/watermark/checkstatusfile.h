#pragma once

#include <QList>
#include <QString>

#include <optional>

// The check-status file: one line per item of the Watermark page's list, in display order,
// "1" for a checked item and "0" for an unchecked one, each line ended by CR LF.

// Rewrites the file whole (atomically); false, with the reason, when it cannot be written.
bool WriteCheckStatusFile(const QString &path, const QList<bool> &checked, QString *error = nullptr);

// The stored state of each of `itemCount` items: true for "1", false for "0" and no value
// for any other line (that item is left alone), surrounding spaces ignored. No result at
// all when the file is missing or its line count differs from `itemCount`: the file is
// then ignored as a whole.
std::optional<QList<std::optional<bool>>> ReadCheckStatusFile(const QString &path, int itemCount);
