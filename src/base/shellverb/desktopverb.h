#pragma once

#include <QString>
#include <QStringList>

// The Linux side of the file-manager verb: a desktop entry that offers "convert to ePub"
// for the six document types. File managers list it among the programs a document opens
// with; its command starts the program with the file, as the registry verb does.
class DesktopVerbEntry {
public:
    // "orvalis-velltessivo.desktop" in $XDG_DATA_HOME/applications.
    static QString filePath();
    static QStringList mimeTypes();

    // The entry's text for the program and caption.
    static QByteArray entryText(const QString &programPath, const QString &caption);
    // The Exec line's value: the program quoted as the desktop-entry format asks, then %f.
    static QString execValue(const QString &programPath);

    static bool isInstalled();
    // Writes the entry when it is missing (an existing one is left as it is, like the verb).
    static bool install(const QString &programPath, const QString &caption, QString *error = nullptr);
    // Removes the entry; true also when there was none.
    static bool remove(QString *error = nullptr);
};
