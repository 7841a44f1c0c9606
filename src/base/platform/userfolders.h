#pragma once

#include <QString>

namespace platform {

// The per-user folders the program keeps its state in. Every location honours the XDG
// variables at the moment of the call, so a process (or a test) redirects all state by
// setting them. Folders are answered without a trailing separator.
class UserFolders {
public:
    // $XDG_CONFIG_HOME/Korvena (~/.config/Korvena when unset): hives, win.ini.
    static QString config();
    // The common application-data folder, $XDG_DATA_HOME (~/.local/share when unset);
    // callers append "Korvena/Tessivo" themselves.
    static QString data();
    // $XDG_CACHE_HOME (~/.cache when unset).
    static QString cache();
    // A private temporary folder of this user, mode 0700: <$TMPDIR or /tmp>/orvalis-<uid>.
    // When that name is taken by something we cannot trust (another owner, a symlink, a
    // folder others can enter) the user's own cache()/orvalis (made 0700) serves instead,
    // the same one for every run. Empty only when neither can be trusted.
    static QString temp();
    // $XDG_RUNTIME_DIR when it is a private folder of ours, else temp().
    static QString runtime();

    // Creates a folder and its missing parents, each new one with mode 0700.
    static bool makePrivatePath(const QString &path);
};

} // namespace platform
