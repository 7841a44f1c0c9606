#pragma once

#include <QString>
#include <QStringList>

// The printing system's queue "Orvalis-ePub" that sends the user's prints to the Orvalis
// printer. Added and removed with lpadmin (the printing system's own tool, which asks for
// the rights it needs); read back over IPP from the scheduler CUPS_SERVER names.
namespace printerapp {

struct QueueState {
    bool exists = false;
    bool accepting = false; // accepts jobs and is not stopped
    bool described = false; // the scheduler has made its description from the printer
    QString deviceUri;      // empty when the scheduler does not show it
    QString makeAndModel;
    QString problem; // why the scheduler could not be asked, when it could not
};

QueueState ReadQueue(const QString &queue);

// The paper the queue starts with: Letter where the user's locale prints on it (the
// Americas that use it), A4 elsewhere. As IPP names it.
QString DefaultMedia();
// "A4", "Letter", "iso_a4_210x297mm" … as IPP names it; empty when it is neither paper.
QString MediaNamed(const QString &name);

// lpadmin's arguments for the queue of `owner` sending to `deviceUri`.
QStringList InstallArguments(const QString &queue, const QString &deviceUri, const QString &media,
                             const QString &owner);

enum class QueueChange { Done, Unchanged, NotAllowed, Failed };
struct QueueResult {
    QueueChange change = QueueChange::Failed;
    QString message; // what happened, or exactly what to do
};

// Adds the queue, waits until the scheduler has made its description and checks that it
// exists and accepts jobs. Installing it as it already is changes nothing; a queue of that
// name that sends elsewhere (another user's printer) is left alone and the install fails.
QueueResult InstallQueue(const QString &queue, const QString &deviceUri, const QString &media, const QString &owner);
QueueResult RemoveQueue(const QString &queue);

// Lets a queue that the printing system stopped print again (cupsenable). The printing
// system stops the queue when its printer's socket is missing: the printer did not run
// since the user's session began. Unchanged when it prints already or does not exist.
QueueResult ResumeQueue(const QString &queue);

} // namespace printerapp
