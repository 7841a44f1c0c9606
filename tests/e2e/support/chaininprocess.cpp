#include "chaininprocess.h"

#include "lang/languagestrings.h"
#include "platform/programfile.h"
#include "workfolder/exchangefiles.h"
#include "workfolder/workfolder.h"

bool PrepareChainInProcess(QString *error)
{
    platform::SetProgramFolder(QStringLiteral(ORVALIS_PROGRAM_DIR));
    LoadInterfaceStrings();
    if (!TestWorld::process().installPrinter(error))
        return false;
    const QString work = WorkFolderOnDrive(QLatin1Char('C'));
    return CreateWorkFolder(work, error) && WriteExchangeFilesTo(work, error);
}
