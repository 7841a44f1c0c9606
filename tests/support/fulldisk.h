#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Runs work in a child process with a mount namespace of its own, in which folder is a
// 16 KB disk. FillDisk takes what is left of it. Answers what work answered, or nothing with
// *skipped set when no private mount namespace can be made here (needs root).
QByteArray OnASmallDisk(const QString &folder, const std::function<QByteArray()> &work, bool *skipped);
// The same with folder mounted read-only over itself: what it holds stays readable, nothing
// can be written there, whatever the user (root ignores a folder's mode, not a mount's).
QByteArray OnAReadOnlyFolder(const QString &folder, const std::function<QByteArray()> &work, bool *skipped);

// Writes a file in folder until the disk has no block left.
void FillDisk(const QString &folder);
