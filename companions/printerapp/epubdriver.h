#pragma once

#include <QString>

#include <functional>
#include <memory>

#include <pappl/pappl.h>

class Cancellation;

// The driver of the printer "Orvalis ePub": it takes PDF as the printing program sent it and
// makes a book of each print; a raster print (an image of the pages, without their text) is
// refused with a message that says why.
struct EpubDriverSetup {
    QString bookFolder; // empty: the folder the options name, read for each print
    QString jobsFolder;
    std::shared_ptr<const Cancellation> stop; // the printer is ending

    // Told each print's outcome: the job's name, the book (empty when none) and the reason.
    std::function<void(const QString &jobName, const QString &book, const QString &reason)> told;
};

// Hands the driver to the system; the setup must outlive it.
void AddEpubDriver(pappl_system_t *system, const EpubDriverSetup *setup);
// The one driver's name.
inline constexpr char EpubDriverName[] = "orvalis_epub";
