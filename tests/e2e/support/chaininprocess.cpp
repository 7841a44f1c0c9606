#include "chaininprocess.h"

#include "base/lang/languagestrings.h"
#include "base/platform/programfile.h"
#include "base/workfolder/exchangefiles.h"
#include "base/workfolder/workfolder.h"

bool PrepareChainInProcess(QString *error)
{
    platform::SetProgramFolder(QStringLiteral(ORVALIS_PROGRAM_DIR));
    LoadInterfaceStrings();
    if (!TestWorld::process().installPrinter(error))
        return false;
    const QString work = WorkFolderOnDrive(QLatin1Char('C'));
    return CreateWorkFolder(work, error) && WriteExchangeFilesTo(work, error);
}
