#pragma once

#include <QString>

// Where the Orvalis printer, the printer application other programs print to, lives for one
// user. The printing system reaches it through a Unix-domain socket in the user's runtime
// folder: no other user can make a file there, so while the printer is stopped nobody else
// can stand in its place and receive the user's prints, and only the user and the printing
// system's backend user may enter the folder.
namespace printerapp {

// The printer as other programs list it.
inline constexpr char PrinterName[] = "Orvalis ePub";
// The printing system's queue that sends to it (queue names take no blanks).
inline constexpr char QueueName[] = "Orvalis-ePub";
// The user the printing system runs its backends as.
inline constexpr char BackendUser[] = "lp";
// The printer application, in the program folder.
inline constexpr char PrinterProgram[] = "orvalis-printer";
// A print larger than this is refused.
inline constexpr qint64 LargestPrint = 500LL * 1000 * 1000;

// The folder below the runtime folder `runtimeFolder` that holds the socket, the process id
// and the jobs' work folders.
QString PrinterFolder(const QString &runtimeFolder);
QString SocketPath(const QString &runtimeFolder);
QString ProcessIdPath(const QString &runtimeFolder);
QString JobsFolder(const QString &runtimeFolder);

// The user's runtime folder ($XDG_RUNTIME_DIR), only when it is a private folder of the
// user; empty with the reason otherwise (a folder in /tmp could be made by anyone first).
QString OwnRuntimeFolder(QString *error = nullptr);

// The printer application's state and spool, in the user's data folder.
QString StateFolder();

// The queue's device address for the socket: "ipp://%2Frun%2Fuser%2F1000%2F…/ipp/print".
QString DeviceUri(const QString &socketPath);

// Lets the backend user enter `folder` (search only, never list) through an access control
// entry, keeping every other permission. False with the reason when the file system takes
// no access control lists.
bool LetBackendEnter(const QString &folder, QString *error = nullptr);

} // namespace printerapp
