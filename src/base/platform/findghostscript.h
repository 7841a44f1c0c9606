#pragma once

#include <QList>
#include <QString>

namespace platform {

// One Ghostscript found on this system: the version it reports and the folder holding
// its "gs" executable.
struct GhostscriptInstallation {
    QString version;
    QString folder;
};

// The Ghostscript installations of this system: every "gs" on PATH and in /usr/bin,
// /usr/local/bin and /opt/*/bin, each counted once, with the version "gs --version"
// reports (run with a time limit). One that does not answer is left out.
QList<GhostscriptInstallation> DiscoverGhostscript();

// The newest-first walk over installations: versions sorted as plain text ("10.0" <
// "8.54" < "9.10"), visited from last to first; the first whose folder holds an executable
// "gs" is the answer, as that folder with a trailing "/". Empty when none passes.
QString PickGhostscriptFolder(QList<GhostscriptInstallation> installations);

// The folder of the Ghostscript to use, with a trailing "/", or empty when there is none.
QString FindGhostscript();

} // namespace platform
