/*
 * Registers a single PAPPL driver. Its data callback sets PDF as the format, so PDF prints reach
 * printFile unchanged, and it makes every raster callback refuse. printFile converts the job
 * through ConvertPrintedJob. A side thread watches for the job being cancelled and turns that into
 * a stop request, and tell then reports the outcome to the run log, the job's message and the
 * setup's callback. Every callback reads g_setup, so AddEpubDriver must run before any print
 * arrives.
 */
#include "epubdriver.h"

#include "base/printerapp/cupsqueue.h"
#include "base/printerapp/printedjob.h"
#include "base/runlog/runlog.h"
#include "base/util/cancellation.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// Null until AddEpubDriver sets it; the job callbacks dereference it without checking.
const EpubDriverSetup *g_setup = nullptr;

// PWG media names, also compared with the configured default in driverData.
const char *const A4 = "iso_a4_210x297mm";
const char *const Letter = "na_letter_8.5x11in";

// Every print's outcome, the same way: the job's state message, the run log and the desktop.
void tell(pappl_job_t *job, const QString &name, const printerapp::PrintedJobOutcome &outcome,
          const QString &jobMessage)
{
    if (outcome.converted)
        WriteRunLog(QStringLiteral("Orvalis printer: \"%1\" became the book %2%3")
                        .arg(name, outcome.bookPath,
                             outcome.howMade.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(outcome.howMade)));
    else
        WriteRunLog(QStringLiteral("Orvalis printer: \"%1\" did not become a book: %2").arg(name, outcome.reason));
    // Passed through "%s", so a percent sign in a job name or reason is not read as a format.
    papplJobSetMessage(job, "%s", jobMessage.toUtf8().constData());
    // told is optional and runs on the thread of the job callback, so a receiver bound to another
    // thread has to queue the call.
    if (g_setup->told)
        g_setup->told(name, outcome.bookPath, outcome.reason);
}

bool printFile(pappl_job_t *job, pappl_pr_options_t *, pappl_device_t *)
{
    const QString name = QString::fromUtf8(papplJobGetName(job));
    printerapp::PrintedJob printed;
    printed.pdfPath = QString::fromUtf8(papplJobGetFilename(job));
    printed.jobName = name;
    // An empty setup folder means the configured folder is read again for each print, so a change
    // to the options applies to the next print.
    printed.bookFolder = g_setup->bookFolder.isEmpty() ? printerapp::ConfiguredBookFolder() : g_setup->bookFolder;
    printed.jobsFolder = g_setup->jobsFolder;
    // A print cancelled on its way (in the print queue or by the printing program) stops too.
    Cancellation stop({g_setup->stop});
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Ends the moment the book is made, so the next print does not wait for the watch.
    std::thread cancelWatch([&] {
        std::unique_lock lock(mutex);
        // wait_for returns false on each 200 ms timeout while done is false, so the job's cancel
        // flag is polled five times a second until the conversion ends.
        while (!finished.wait_for(lock, std::chrono::milliseconds(200), [&] { return done; })) {
            if (papplJobIsCanceled(job))
                stop.request();
        }
    });
    // Blocks this job's thread for the whole conversion; the watch thread is what reacts to a
    // cancel meanwhile.
    const printerapp::PrintedJobOutcome outcome = printerapp::ConvertPrintedJob(printed, stop);
    {
        const std::lock_guard lock(mutex);
        // Set under the mutex, so the watcher cannot check the predicate, miss the change and then
        // sleep through the notify.
        done = true;
    }
    finished.notify_one();
    // Joined before leaving, because the watcher refers to stop, mutex, done and job, which all
    // live in this frame.
    cancelWatch.join();
    tell(job, name, outcome,
         outcome.converted ? QStringLiteral("Book written: ") + outcome.bookPath
                           : QStringLiteral("No book: ") + outcome.reason);
    // The return value tells PAPPL whether the job succeeded.
    return outcome.converted;
}

// A raster print is an image of the pages: there is no text left to make a book of.
bool refuseRaster(pappl_job_t *job, pappl_pr_options_t *, pappl_device_t *)
{
    const QString reason =
        QStringLiteral("Orvalis ePub makes books from PDF prints only; this print came as page images (%1), "
                       "which hold no text. Print again from a program that prints PDF.")
            .arg(QString::fromUtf8(papplJobGetFormat(job)));
    printerapp::PrintedJobOutcome refused;
    refused.reason = reason;
    // The refused outcome is left unconverted with an empty book path, so the run log and the
    // callback report it as a print without a book.
    tell(job, QString::fromUtf8(papplJobGetName(job)), refused, reason);
    return false;
}

// The same refusal for every raster stage after the first.
bool refusePage(pappl_job_t *, pappl_pr_options_t *, pappl_device_t *, unsigned)
{
    return false;
}

bool refuseLine(pappl_job_t *, pappl_pr_options_t *, pappl_device_t *, unsigned, const unsigned char *)
{
    return false;
}

bool printerStatus(pappl_printer_t *)
{
    return true;
}

void setMedia(pappl_media_col_t &media, const char *name)
{
    // Any name other than the A4 name gets Letter's sizes.
    const bool a4 = std::strcmp(name, A4) == 0;
    std::strncpy(media.size_name, name, sizeof media.size_name - 1);
    // PWG sizes are in hundredths of a millimetre: A4 is 210 × 297 mm, and Letter is 8.5 × 11 in,
    // that is 215.9 × 279.4 mm, which gives 21590 × 27940.
    media.size_width = a4 ? 21000 : 21590;
    media.size_length = a4 ? 29700 : 27940;
    std::strncpy(media.source, "main", sizeof media.source - 1);
    std::strncpy(media.type, "stationery", sizeof media.type - 1);
}

bool driverData(pappl_system_t *, const char *, const char *, const char *, pappl_pr_driver_data_t *data, ipp_t **,
                void *)
{
    // The driver's format is PDF, so a PDF print goes to printFile as it arrived.
    data->format = "application/pdf";
    data->printfile_cb = printFile;
    data->rstartjob_cb = refuseRaster;
    data->rstartpage_cb = refusePage;
    data->rendpage_cb = refusePage;
    data->rendjob_cb = [](pappl_job_t *, pappl_pr_options_t *, pappl_device_t *) { return false; };
    data->rwriteline_cb = refuseLine;
    data->status_cb = printerStatus;
    std::strncpy(data->make_and_model, "Orvalis ePub", sizeof data->make_and_model - 1);
    data->ppm = 60;
    data->color_supported = PAPPL_COLOR_MODE_AUTO | PAPPL_COLOR_MODE_COLOR | PAPPL_COLOR_MODE_MONOCHROME;
    data->color_default = PAPPL_COLOR_MODE_COLOR;
    data->raster_types = PAPPL_PWG_RASTER_TYPE_SRGB_8;
    data->force_raster_type = PAPPL_PWG_RASTER_TYPE_SRGB_8;
    data->num_resolution = 1;
    data->x_resolution[0] = data->y_resolution[0] = 300;
    data->x_default = data->y_default = 300;
    data->num_media = 2;
    data->media[0] = A4;
    data->media[1] = Letter;
    data->num_source = 1;
    data->source[0] = "main";
    data->num_type = 1;
    data->type[0] = "stationery";
    // Any configured value other than the A4 name, an empty one included, picks Letter.
    setMedia(data->media_default, printerapp::DefaultMedia() == QLatin1String(A4) ? A4 : Letter);
    // The one source's loaded paper is the default, so the printer reports ready paper that
    // matches its default.
    data->media_ready[0] = data->media_default;
    data->sides_supported = PAPPL_SIDES_ONE_SIDED;
    data->sides_default = PAPPL_SIDES_ONE_SIDED;
    data->orient_default = IPP_ORIENT_NONE;
    data->quality_default = IPP_QUALITY_NORMAL;
    return true;
}

} // namespace

void AddEpubDriver(pappl_system_t *system, const EpubDriverSetup *setup)
{
    g_setup = setup;
    // Static, so the array stays valid after this call returns.
    static pappl_pr_driver_t drivers[] = {{EpubDriverName, "Orvalis ePub", nullptr, nullptr}};
    // driverData is the callback that fills the data for each printer made with this driver.
    papplSystemSetPrinterDrivers(system, 1, drivers, nullptr, nullptr, driverData, nullptr);
}
