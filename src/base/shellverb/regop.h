#pragma once

#include "base/platform/registryhive.h"

#include <QString>

#include <stdexcept>

// An entry of the classes root that could not be opened or created.
class TRegOpError : public std::runtime_error {
public:
    explicit TRegOpError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The file-manager verb of a document type in the classes-root hive, in the standard
// file-association layout: ".ext" names the class, "<class>\CurVer" the versioned class,
// "<class>\shell\<verb>" holds the caption and "<class>\shell\<verb>\command" the command.
// No state of its own: every operation reads and changes the hive in one locked transaction.
class TRegOp {
public:
    TRegOp();
    explicit TRegOp(platform::RegistryHive &hive);

    // Each of these first creates the extension key when it is missing, as opening it
    // for writing does. An extension is taken with or without its leading dot.
    bool IsVerbInstalled(const QString &extension, const QString &verb);
    // Throws TRegOpError ("Open registry entry error: ...") when a key cannot be written.
    bool InstallVerb(const QString &extension, const QString &verb, const QString &command, const QString &caption);
    bool RemoveVerb(const QString &extension, const QString &verb);

    // The same operations on a hive held in memory.
    static bool IsVerbInstalledIn(platform::RegistryData &data, const QString &extension, const QString &verb);
    static void InstallVerbIn(platform::RegistryData &data, const QString &extension, const QString &verb,
                              const QString &command, const QString &caption);
    static bool RemoveVerbIn(platform::RegistryData &data, const QString &extension, const QString &verb);

    // The class name a type's class name leads to through "CurVer" (followed while the
    // versioned class exists as a key; a loop ends where it would repeat).
    static QString ResolveClassName(const platform::RegistryData &data, const QString &className);
    // ".doc" for "doc" and ".doc".
    static QString ExtensionKey(const QString &extension);
    // The command with a double quote at its start and its end.
    static QString QuotedCommand(const QString &command);

private:
    platform::RegistryHive &m_hive;
};
