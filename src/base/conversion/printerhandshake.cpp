#include "conversion/printerhandshake.h"

#include "lang/languagestrings.h"
#include "runlog/runlog.h"
#include "workfolder/exchangefiles.h"
#include "workfolder/workfolder.h"

std::atomic<bool> PrinterWaiting{false};
std::atomic<bool> PrinterSucceeded{false};
std::atomic<bool> DocumentConverted{false};
std::atomic<bool> CancelRequested{false};

GuardedString LastStatusText;
GuardedString OutputFolder;

namespace {

constexpr int PrinterFailedText = 106;

std::atomic<bool> g_pollRunning{false};

} // namespace

QString PrinterPollIn(const QString &workFolder)
{
    if (g_pollRunning.exchange(true))
        return QString::fromLatin1(ResultNothing);
    const QString answer = ReadProcessResultIn(workFolder).trimmed();
    if (answer == QLatin1String(ResultSucceeded)) {
        PrinterSucceeded = true;
        PrinterWaiting = false;
        WriteRunLog(QStringLiteral("Orvalis:-Get G_CreatePdf OK MSG "));
    } else if (answer == QLatin1String(ResultFailed)) {
        LastStatusText.set(Strings[PrinterFailedText]);
        PrinterSucceeded = false;
        PrinterWaiting = false;
        WriteRunLog(QStringLiteral("Orvalis:-Get G_CreatePdf Failed MSG "));
    }
    g_pollRunning = false;
    return answer;
}

QString PrinterPoll()
{
    return PrinterPollIn(FindExchangeFolder());
}
